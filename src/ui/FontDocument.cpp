/*
 * Keeps the font file, its model and a QUndoStack, and makes every edit a command pushed onto that
 * stack, which is the only route by which the model or picture changes. The header hands the
 * Notify methods to those steps: each first brings the cached definition text FText up to date,
 * whole or for one entry or parameter, and only then emits ModelChanged, so a slot that reads
 * DefinitionLines sees the new text. Edit methods that can see the value is unchanged push
 * nothing, so the history and its clean mark stay as they were. Saved state is the stack's clean
 * index.
 */
#include "ui/FontDocument.h"

#include <QUndoStack>

#include <exception>
#include <utility>

#include "ui/EditCommands.h"
#include "ui/PixelSteps.h"
#include "ui/PaletteSteps.h"

namespace kalligon {

TFontDocument::TFontDocument(QObject* parent)
    : QObject(parent),
      FFnt(std::make_unique<TFNT>()),
      FModel(std::make_unique<TFontModel>()),
      FHistory(new QUndoStack(this)) {
    // Composed before any signal can be emitted, so DefinitionLines is valid even for the initial
    // empty model.
    FText.Compose(*FModel);
}

TFontDocument::~TFontDocument() = default;

void TFontDocument::Reset(std::unique_ptr<TFNT> fnt, TFontModel model) {
    // Clearing first leaves no step from the previous font to be undone or redone against the new
    // one.
    FHistory->clear();
    // clear() leaves an empty history as it was, unsaved too (MarkUnsaved).
    FHistory->setClean();
    // The file object is replaced, but the model is assigned into its existing object, so
    // references from Model() survive while those from Fnt() must be fetched again.
    FFnt = std::move(fnt);
    *FModel = std::move(model);
    // The text is composed after both the file and the model are in place and before either
    // signal, so every slot sees matching text.
    FText.Compose(*FModel);
    // The flag is true only while PictureChanged is emitted; ModelChanged comes right after it, in
    // that order.
    FModelChangeFollows = true;
    emit PictureChanged();
    FModelChangeFollows = false;
    emit ModelChanged();
}

void TFontDocument::NotifyModelChanged() {
    FText.Compose(*FModel);
    emit ModelChanged();
}

// Index-based notices let FText rewrite only what that entry touches instead of composing the
// whole text again.
void TFontDocument::NotifyEntryChanged(int index) {
    FText.EntryChanged(*FModel, index);
    emit ModelChanged();
}

void TFontDocument::NotifyEntryInserted(int index) {
    FText.EntryInserted(*FModel, index);
    emit ModelChanged();
}

void TFontDocument::NotifyEntryDeleted(int index) {
    FText.EntryDeleted(*FModel, index);
    emit ModelChanged();
}

void TFontDocument::NotifyParameterChanged(TFontParameter parameter) {
    FText.ParameterChanged(*FModel, parameter);
    emit ModelChanged();
}

bool TFontDocument::PendingPosition(int index, std::int32_t start, std::int32_t width,
                                    TTextChange& change, TStringList& lines) const {
    // An index outside the model gives false, the same answer as a change only a full rewrite
    // could describe, so the caller takes its fallback.
    if (index < 0 || index >= FModel->FChars.Count()) {
        return false;
    }
    // A copy is changed, never the model: for index 3, start 40 and width 12, entry 3 is passed to
    // PendingEntry with StartX 40 and Width 12.
    TfntChar pending = FModel->FChars[index];
    pending.StartX = start;
    pending.Width = width;
    return FText.PendingEntry(*FModel, index, pending, change, lines);
}

// The raster is released before the signal, and the flag is raised only for that emission, so
// slots can tell a set-aside picture from a missing one.
void TFontDocument::SetPictureAside() {
    FFnt->FPCX.ReleaseRaster();
    FPictureSetAside = true;
    emit PictureChanged();
    FPictureSetAside = false;
}

void TFontDocument::RestorePicture() noexcept {
    try {
        FFnt->FPCX.RestoreRaster();
    } catch (const std::exception&) {
        // Too large to decode now: shown as no picture, its bytes kept and saved as they are.
    }
    // Emitted whether or not decoding succeeded, so views that dropped the raster pick up whatever
    // there is now.
    emit PictureChanged();
}

void TFontDocument::MarkSaved() {
    FHistory->setClean();
}

// With no clean index, isClean stays false however far the stack is undone, until MarkSaved sets
// one.
void TFontDocument::MarkUnsaved() {
    FHistory->resetClean();
}

bool TFontDocument::Modified() const {
    return !FHistory->isClean();
}

TGlyphEncoding TFontDocument::GlyphEncoding() const {
    // The lookup is keyed by the model's current file name, so a new name has no entry and gets
    // Windows-1252.
    const auto found = FGlyphEncodings.find(FModel->FFileName);
    return found == FGlyphEncodings.end() ? TGlyphEncoding::Windows1252 : found->second;
}

void TFontDocument::SetGlyphEncoding(TGlyphEncoding encoding) {
    FGlyphEncodings[FModel->FFileName] = encoding;
}

void TFontDocument::Rename(const std::string& path) {
    // The encoding is copied before FFileName changes, because GlyphEncoding looks it up by the
    // current name; the old name keeps its entry.
    FGlyphEncodings[path] = GlyphEncoding();
    FModel->FFileName = path;
}

void TFontDocument::SetParameter(TFontParameter parameter, std::int32_t value, int session) {
    // Comparing first keeps a no-op from becoming a step and from making the document count as
    // modified.
    if (ParameterValue(*FModel, parameter) != value) {
        FHistory->push(new TSetParameterCommand(*this, parameter, value, session));
    }
}

void TFontDocument::SetFontType(TFontType type) {
    if (FModel->FFontType != type) {
        FHistory->push(new TSetFontTypeCommand(*this, type));
    }
}

void TFontDocument::SetPosition(int index, std::int32_t start, std::int32_t width, int session) {
    const TfntChar& entry = FModel->FChars[index];
    if (entry.StartX != start || entry.Width != width) {
        FHistory->push(new TSetPositionCommand(*this, index, start, width, session));
    }
}

void TFontDocument::InsertChar(int index, TfntChar entry) {
    // Count itself is allowed (append); any other index is probed before the push. With 5 entries:
    // 5 appends, 2 is checked, 6 raises and nothing is pushed.
    if (index != FModel->FChars.Count()) {
        (void)FModel->FChars[index];  // raises for an index that names no entry
    }
    FHistory->push(new TInsertCharCommand(*this, index, std::move(entry)));
}

void TFontDocument::DeleteChar(int index) {
    FHistory->push(new TDeleteCharCommand(*this, index));
}

void TFontDocument::RenameChar(int index, std::string glyph, int session) {
    if (FModel->FChars[index].Glyph != glyph) {
        FHistory->push(new TRenameCharCommand(*this, index, std::move(glyph), session));
    }
}

void TFontDocument::ClearChars() {
    FHistory->push(new TClearCharsCommand(*this));
}

void TFontDocument::ReplaceDefinition(TStringList lines, TFontModel model) {
    // QUndoStack::push runs the command's redo at once, so the change is applied here as well as
    // recorded.
    FHistory->push(new TReplaceDefinitionCommand(*this, std::move(lines), std::move(model)));
}

void TFontDocument::ReplacePicture(TPCX&& picture) {
    FHistory->push(new TReplacePictureCommand(*this, std::move(picture)));
}

void TFontDocument::MakePictureEightBit(TPCX&& eightBit) {
    // The same picture-replacing command as ReplacePicture, told apart by its step kind.
    FHistory->push(new TReplacePictureCommand(*this, std::move(eightBit), TStepKind::EightBit));
}

void TFontDocument::SetPalette(const TPalette& palette) {
    FHistory->push(new TPaletteStep(*this, palette));
}

void TFontDocument::Recolour(TPCX&& recoloured) {
    FHistory->push(new TReplacePictureCommand(*this, std::move(recoloured), TStepKind::Recolour));
}

void TFontDocument::Slice(const std::vector<engine::TSlice>& slices) {
    FHistory->push(new TSliceCommand(*this, slices));
}

void TFontDocument::ChangePixels(TPixelPatch patch, TStepKind kind, int session) {
    // A patch with no change returns early, so a click that alters no pixel adds no step.
    if (!patch.Changes()) {
        return;
    }
    FHistory->push(new TPixelStep(*this, std::move(patch), kind, session));
}

}  // namespace kalligon
