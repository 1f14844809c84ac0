/*
 * Carries out the undo steps declared with it. Most steps read what they will overwrite from the
 * document's model in their constructor, and redo and undo write the new or the old values back.
 * Each then calls one of the document's Notify methods so the views follow. Each step's text is
 * set once, at construction, from a shared table of English names in which "%1" becomes the quoted
 * glyph of the character concerned. Three kinds fold later edits of the same session into one
 * step, and the picture step keeps one picture aside and trades it with the font's on both redo
 * and undo.
 */
#include "ui/EditCommands.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "ui/FontText.h"

namespace kalligon {

namespace {

// Wraps the glyph, converted by FontTextToQString, in single quotes for the "%1" of a step's name:
// glyph A gives 'A'.
QString Quoted(const std::string& glyph) {
    return QLatin1Char('\'') + FontTextToQString(glyph) + QLatin1Char('\'');
}

}  // namespace

// Built once, before first use, by an immediately invoked lambda. The written rows give the kinds
// before FirstParameter, and the parameter kinds are filled in after them from kParameterInfos.
const std::array<TStepNameText, kStepKindCount> kStepNameTexts = [] {
    constexpr std::size_t kOwnKinds = static_cast<std::size_t>(TStepKind::FirstParameter);
    // Rows must stay in TStepKind order, because the copy below puts row i at index i of the full
    // table.
    const std::array<TStepNameText, kOwnKinds> own = {{
        {TStepKind::FontType, "zStepFontType", "change of the font type"},
        {TStepKind::Move, "zStepMove", "move of %1"},
        {TStepKind::Add, "zStepAdd", "adding a character"},
        {TStepKind::Insert, "zStepInsert", "insertion before %1"},
        {TStepKind::Delete, "zStepDelete", "deletion of %1"},
        {TStepKind::Rename, "zStepRename", "renaming of %1"},
        {TStepKind::Clear, "zStepClear", "clearing the characters"},
        {TStepKind::DefinitionText, "zStepText", "definition text"},
        {TStepKind::Picture, "zStepImage", "opening an image"},
        {TStepKind::Slice, "zStepSlice", "slicing"},
        {TStepKind::EightBit, "zStepEightBit", "making the picture 8-bit"},
        {TStepKind::Pencil, "zStepPencil", "drawing with the pencil"},
        {TStepKind::Eraser, "zStepEraser", "erasing"},
        {TStepKind::Line, "zStepLine", "drawing a line"},
        {TStepKind::Rectangle, "zStepRectangle", "drawing a rectangle"},
        {TStepKind::Fill, "zStepFill", "filling"},
        {TStepKind::Paste, "zStepPaste", "pasting"},
        {TStepKind::Cut, "zStepCut", "cutting"},
        {TStepKind::DeletePixels, "zStepDeletePixels", "deleting pixels"},
        {TStepKind::MovePixels, "zStepMovePixels", "moving pixels"},
        {TStepKind::FlipPixels, "zStepFlipPixels", "flipping pixels"},
        {TStepKind::InsertColumns, "zStepInsertColumns", "inserting columns"},
        {TStepKind::DeleteColumns, "zStepDeleteColumns", "deleting columns"},
        {TStepKind::AddWithCell, "zStepAddWithCell", "adding a character with its cell"},
        {TStepKind::DeleteWithCell, "zStepDeleteWithCell", "deletion of %1 with its columns"},
        {TStepKind::ResizeCell, "zStepResizeCell", "resizing the cell of %1"},
        {TStepKind::ShiftGlyph, "zStepShiftGlyph", "moving the pixels of %1"},
        {TStepKind::Palette, "zStepPalette", "change of the palette"},
        {TStepKind::Recolour, "zStepRecolour", "recolouring"},
    }};
    std::array<TStepNameText, kStepKindCount> texts{};
    std::copy(own.begin(), own.end(), texts.begin());
    for (const TParameterInfo& info : kParameterInfos) {
        // A parameter numbered 2 lands at kOwnKinds + 2, the same kind ParameterStep gives it,
        // since both add the parameter's number to FirstParameter.
        texts[kOwnKinds + static_cast<std::size_t>(info.Parameter)] = {
            ParameterStep(info.Parameter), info.StepKey, info.StepEnglish};
    }
    return texts;
}();

TStepNames TStepNames::English() {
    TStepNames names;
    // Each name is placed by its row's own Kind, not by the row's position in the table.
    for (const TStepNameText& text : kStepNameTexts) {
        names[text.Kind] = QString::fromLatin1(text.English);
    }
    return names;
}

TEditStep::TEditStep(TStepKind kind, QString subject) : FKind(kind), FSubject(std::move(subject)) {
    // The English names are built on the first construction only and then shared by every later
    // step.
    static const TStepNames english = TStepNames::English();
    // The stack shows this text, with the subject already filled in, because the step is named
    // when it is created.
    setText(Name(english));
}

QString TEditStep::Name(const TStepNames& names) const {
    QString name = names[FKind];
    // Replaces every "%1" with the subject. A name without "%1", such as "slicing", comes back
    // unchanged.
    return name.replace(QStringLiteral("%1"), FSubject);
}

// --- Parameters and type ---

TSetParameterCommand::TSetParameterCommand(TFontDocument& document, TFontParameter parameter,
                                           std::int32_t value, int session)
    : TEditStep(ParameterStep(parameter)),
      FDocument(document),
      FParameter(parameter),
      FOld(ParameterValue(document.Model(), parameter)),
      FNew(value),
      FSession(session) {}

void TSetParameterCommand::redo() {
    // ParameterField gives a writable reference to the parameter's field. Redo and undo therefore
    // write the same place the constructor read through ParameterValue.
    ParameterField(FDocument.Model(), FParameter) = FNew;
    FDocument.NotifyParameterChanged(FParameter);
}

void TSetParameterCommand::undo() {
    ParameterField(FDocument.Model(), FParameter) = FOld;
    FDocument.NotifyParameterChanged(FParameter);
}

bool TSetParameterCommand::mergeWith(const QUndoCommand* other) {
    // QUndoStack only offers a command with the same id(), so the cast is to this class.
    const auto* next = static_cast<const TSetParameterCommand*>(other);
    // Session 0 never merges. Otherwise only a later value for the same parameter in the same
    // session folds in, and this step keeps its FOld.
    if (FSession == 0 || next->FSession != FSession || next->FParameter != FParameter) {
        return false;
    }
    FNew = next->FNew;
    // If the value comes back to where it started (10 typed to 12, then back to 10), the step is
    // marked obsolete and the stack drops it.
    setObsolete(FNew == FOld);
    return true;
}

TSetFontTypeCommand::TSetFontTypeCommand(TFontDocument& document, TFontType type)
    : TEditStep(TStepKind::FontType),
      FDocument(document),
      FOld(document.Model().FFontType),
      FNew(type),
      FOldChars(document.Model().FChars) {}

void TSetFontTypeCommand::redo() {
    // The switch may move every character into its cell: the step keeps the table before it.
    FDocument.Model().SetFontType(FNew);
    FDocument.NotifyModelChanged();
}

void TSetFontTypeCommand::undo() {
    TFontModel& model = FDocument.Model();
    model.FFontType = FOld;
    // The saved table is restored along with the type, which undoes any moves SetFontType made to
    // the characters' places.
    model.FChars = FOldChars;
    FDocument.NotifyModelChanged();
}

// --- Characters ---

TSetPositionCommand::TSetPositionCommand(TFontDocument& document, int index, std::int32_t start,
                                         std::int32_t width, int session)
    : TEditStep(TStepKind::Move, Quoted(document.Model().FChars[index].Glyph)),
      FDocument(document),
      FIndex(index),
      FOldStart(document.Model().FChars[index].StartX),
      FOldWidth(document.Model().FChars[index].Width),
      FNewStart(start),
      FNewWidth(width),
      FSession(session) {}

// Shared by redo and undo. It also selects the entry so that the window shows the character that
// changed.
void TSetPositionCommand::Set(std::int32_t start, std::int32_t width) {
    TFontModel& model = FDocument.Model();
    TfntChar& entry = model.FChars[FIndex];
    entry.StartX = start;
    entry.Width = width;
    model.FCurrentChar = FIndex;
    FDocument.NotifyEntryChanged(FIndex);
}

void TSetPositionCommand::redo() {
    Set(FNewStart, FNewWidth);
}

void TSetPositionCommand::undo() {
    Set(FOldStart, FOldWidth);
}

bool TSetPositionCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const TSetPositionCommand*>(other);
    // Same rule as for parameters: only the same session and the same entry fold into this step.
    if (FSession == 0 || next->FSession != FSession || next->FIndex != FIndex) {
        return false;
    }
    FNewStart = next->FNewStart;
    FNewWidth = next->FNewWidth;
    // Obsolete only when both the start and the width are back at their old values.
    setObsolete(FNewStart == FOldStart && FNewWidth == FOldWidth);
    return true;
}

// An index equal to Count() appends, named "adding a character" with no subject. Any other index
// names the character that will be pushed on one place: inserting at 3 names the glyph now at 3.
TInsertCharCommand::TInsertCharCommand(TFontDocument& document, int index, TfntChar entry)
    : TEditStep(index == document.Model().FChars.Count() ? TStepKind::Add : TStepKind::Insert,
                index == document.Model().FChars.Count()
                    ? QString()
                    : Quoted(document.Model().FChars[index].Glyph)),
      FDocument(document),
      FIndex(index),
      FEntry(std::move(entry)),
      FOldCurrent(document.Model().FCurrentChar) {}

void TInsertCharCommand::redo() {
    TFontModel& model = FDocument.Model();
    model.FChars.Insert(FIndex, FEntry);
    model.FCurrentChar = FIndex;
    FDocument.NotifyEntryInserted(FIndex);
}

void TInsertCharCommand::undo() {
    TFontModel& model = FDocument.Model();
    // Removes the entry at the same index. This holds because the stack undoes later steps first,
    // leaving the table as redo left it.
    model.FChars.Delete(FIndex);
    model.FCurrentChar = FOldCurrent;
    FDocument.NotifyEntryDeleted(FIndex);
}

// The entry is copied here so that undo can put it back, unchanged, at the same index.
TDeleteCharCommand::TDeleteCharCommand(TFontDocument& document, int index)
    : TEditStep(TStepKind::Delete, Quoted(document.Model().FChars[index].Glyph)),
      FDocument(document),
      FIndex(index),
      FEntry(document.Model().FChars[index]) {}

void TDeleteCharCommand::redo() {
    TFontModel& model = FDocument.Model();
    // Deleting index 4 of 5 leaves 4 entries, and min(4, 3) selects index 3. Deleting the only
    // entry gives min(0, -1) = -1, which max raises to 0.
    model.FChars.Delete(FIndex);
    // The character now at the deleted one's place, or the new last one.
    model.FCurrentChar = std::max(0, std::min(FIndex, model.FChars.Count() - 1));
    FDocument.NotifyEntryDeleted(FIndex);
}

void TDeleteCharCommand::undo() {
    TFontModel& model = FDocument.Model();
    model.FChars.Insert(FIndex, FEntry);
    model.FCurrentChar = FIndex;
    FDocument.NotifyEntryInserted(FIndex);
}

// The name uses the glyph before the rename, since the name is fixed at construction.
TRenameCharCommand::TRenameCharCommand(TFontDocument& document, int index, std::string glyph,
                                       int session)
    : TEditStep(TStepKind::Rename, Quoted(document.Model().FChars[index].Glyph)),
      FDocument(document),
      FIndex(index),
      FOld(document.Model().FChars[index].Glyph),
      FNew(std::move(glyph)),
      FSession(session) {}

void TRenameCharCommand::redo() {
    FDocument.Model().FChars[FIndex].Glyph = FNew;
    FDocument.Model().FCurrentChar = FIndex;
    FDocument.NotifyEntryChanged(FIndex);
}

void TRenameCharCommand::undo() {
    FDocument.Model().FChars[FIndex].Glyph = FOld;
    FDocument.Model().FCurrentChar = FIndex;
    FDocument.NotifyEntryChanged(FIndex);
}

bool TRenameCharCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const TRenameCharCommand*>(other);
    // Folds only later renames of the same entry in the same session; the step keeps its first
    // FOld.
    if (FSession == 0 || next->FSession != FSession || next->FIndex != FIndex) {
        return false;
    }
    FNew = next->FNew;
    setObsolete(FNew == FOld);
    return true;
}

TClearCharsCommand::TClearCharsCommand(TFontDocument& document)
    : TEditStep(TStepKind::Clear),
      FDocument(document),
      FOld(document.Model().FChars),
      FOldCurrent(document.Model().FCurrentChar) {}

void TClearCharsCommand::redo() {
    FDocument.Model().Clear();
    // The selection goes to the first place of the emptied table.
    FDocument.Model().FCurrentChar = 0;
    FDocument.NotifyModelChanged();
}

void TClearCharsCommand::undo() {
    FDocument.Model().FChars = FOld;
    FDocument.Model().FCurrentChar = FOldCurrent;
    FDocument.NotifyModelChanged();
}

// --- Whole definition and picture ---

TReplaceDefinitionCommand::TReplaceDefinitionCommand(TFontDocument& document, TStringList lines,
                                                     TFontModel model)
    : TEditStep(TStepKind::DefinitionText),
      FDocument(document),
      FLines(std::move(lines)),
      FModel(std::move(model)) {}

// Redo and undo are the same exchange. The document's definition lines and model trade places with
// the ones held here, so after redo the step holds the old pair, and after undo the new pair
// again.
void TReplaceDefinitionCommand::Swap() {
    std::swap(FDocument.Fnt().FDefinition, FLines);
    // The file the font belongs to is no part of its definition.
    FModel.FFileName = FDocument.Model().FFileName;
    // The file name was copied in first, so the model going into the document keeps the document's
    // current file name whichever way the swap runs.
    std::swap(FDocument.Model(), FModel);
    FDocument.NotifyModelChanged();
}

void TReplaceDefinitionCommand::redo() {
    Swap();
}

void TReplaceDefinitionCommand::undo() {
    Swap();
}

TSliceCommand::TSliceCommand(TFontDocument& document, const std::vector<engine::TSlice>& slices)
    : TEditStep(TStepKind::Slice),
      FDocument(document),
      FOldChars(document.Model().FChars),
      FOldType(document.Model().FFontType),
      FOldCurrent(document.Model().FCurrentChar) {
    // Worked out on a copy of the table: the step only ever swaps whole tables.
    TFontModel sliced;
    // The scratch model takes only the character width, the font type and the table from the
    // document; its other fields keep their defaults.
    sliced.FCharWidth = document.Model().FCharWidth;
    sliced.FFontType = FOldType;
    sliced.FChars = FOldChars;
    engine::ApplySlices(sliced, slices);
    // Only the resulting table is kept; the type redo sets is always Variable.
    FNewChars = std::move(sliced.FChars);
}

void TSliceCommand::Set(const TList<TfntChar>& chars, TFontType type, std::int32_t current) {
    TFontModel& model = FDocument.Model();
    model.FChars = chars;
    model.FFontType = type;
    model.FCurrentChar = current;
    FDocument.NotifyModelChanged();
}

void TSliceCommand::redo() {
    // The selection stays the one saved at construction in both directions.
    Set(FNewChars, TFontType::Variable, FOldCurrent);
}

void TSliceCommand::undo() {
    Set(FOldChars, FOldType, FOldCurrent);
}

TReplacePictureCommand::TReplacePictureCommand(TFontDocument& document, TPCX&& picture,
                                               TStepKind kind)
    : TEditStep(kind), FDocument(document), FAside(std::make_unique<TPCX>()) {
    // Moves the picture's contents into the step by swapping, so the caller's object is left with
    // what a new TPCX holds.
    FAside->Swap(picture);
}

// Decodes the raster of the picture held aside before it goes into the font. It then swaps the two
// and drops the raster of the picture now aside, so the step keeps only its file bytes.
void TReplacePictureCommand::Exchange() noexcept {
    try {
        FAside->RestoreRaster();
    } catch (const std::exception&) {
        // Too large to decode now: the font gets the picture's bytes without a raster, shown
        // as no picture, and saved as they are.
    }
    FDocument.Fnt().FPCX.Swap(*FAside);
    FAside->ReleaseRaster();
    FDocument.NotifyPictureChanged();
}

void TReplacePictureCommand::redo() {
    // Redo and undo make the same exchange: each one hands back the picture the other took.
    Exchange();
}

void TReplacePictureCommand::undo() {
    Exchange();
}

}  // namespace kalligon
