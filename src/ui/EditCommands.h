#pragma once
// The steps of a font document's history: one QUndoCommand class per kind of edit. Each works on
// the document's model (or its picture) only, never on widgets; redo() makes the change, undo()
// restores exactly what was there before. A step that touches a character makes it the
// selected one (FCurrentChar), so the window shows the character the step changed.

#include <QString>
#include <QUndoCommand>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/DefinitionKeys.h"
#include "document/FontModel.h"
#include "slicing/Slicer.h"
#include "platform/StringList.h"
#include "ui/FontDocument.h"

namespace kalligon {

// The ids of the steps that merge (QUndoCommand::id).
enum TEditCommandId { kSetParameterId = 1, kSetPositionId, kRenameCharId };

// The kinds of step, each with a name of its own in the undo and redo hints. The steps that
// change a numeric parameter follow FirstParameter, one kind per TFontParameter, named as
// kParameterInfos names them.
enum class TStepKind {
    FontType,
    Move,
    Add,
    Insert,
    Delete,
    Rename,
    Clear,
    DefinitionText,
    Picture,
    Slice,
    EightBit,
    Pencil,
    Eraser,
    Line,
    Rectangle,
    Fill,
    Paste,
    Cut,
    DeletePixels,
    MovePixels,
    FlipPixels,
    InsertColumns,
    DeleteColumns,
    AddWithCell,
    DeleteWithCell,
    ResizeCell,
    ShiftGlyph,
    Palette,
    Recolour,
    FirstParameter,
};
inline constexpr std::size_t kStepKindCount =
    static_cast<std::size_t>(TStepKind::FirstParameter) + kParameterCount;

// The kind of the step that changes `parameter`.
constexpr TStepKind ParameterStep(TFontParameter parameter) {
    return static_cast<TStepKind>(static_cast<std::size_t>(TStepKind::FirstParameter) +
                                  static_cast<std::size_t>(parameter));
}

// A kind's name: its language file key and its English text, where "%1" stands for the
// character the step changed, quoted ("move of %1").
struct TStepNameText {
    TStepKind Kind;
    const char* Key;
    const char* English;
};
extern const std::array<TStepNameText, kStepKindCount> kStepNameTexts;

// The names of the kinds in one language, indexed by TStepKind.
struct TStepNames {
    std::array<QString, kStepKindCount> Texts;
    static TStepNames English();
    QString& operator[](TStepKind kind) { return Texts[static_cast<std::size_t>(kind)]; }
    const QString& operator[](TStepKind kind) const {
        return Texts[static_cast<std::size_t>(kind)];
    }
};

// A step that knows its kind, so that the window names it in the user's language; text() is
// the English name.
class TEditStep : public QUndoCommand {
public:
    // `subject`: the character the step changed, as shown ('A'), for the "%1" of the name.
    explicit TEditStep(TStepKind kind, QString subject = {});
    QString Name(const TStepNames& names) const;

private:
    TStepKind FKind;
    QString FSubject;
};

class TSetParameterCommand : public TEditStep {
public:
    TSetParameterCommand(TFontDocument& document, TFontParameter parameter, std::int32_t value,
                         int session);
    void redo() override;
    void undo() override;
    int id() const override { return kSetParameterId; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    TFontDocument& FDocument;
    TFontParameter FParameter;
    std::int32_t FOld;
    std::int32_t FNew;
    int FSession;
};

class TSetFontTypeCommand : public TEditStep {
public:
    TSetFontTypeCommand(TFontDocument& document, TFontType type);
    void redo() override;
    void undo() override;

private:
    TFontDocument& FDocument;
    TFontType FOld;
    TFontType FNew;
    TList<TfntChar> FOldChars;
};

// A start pixel and width typed or dragged.
class TSetPositionCommand : public TEditStep {
public:
    TSetPositionCommand(TFontDocument& document, int index, std::int32_t start, std::int32_t width,
                        int session);
    void redo() override;
    void undo() override;
    int id() const override { return kSetPositionId; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    void Set(std::int32_t start, std::int32_t width);
    TFontDocument& FDocument;
    int FIndex;
    std::int32_t FOldStart, FOldWidth, FNewStart, FNewWidth;
    int FSession;
};

// Add and Insert: one entry put before `index`.
class TInsertCharCommand : public TEditStep {
public:
    TInsertCharCommand(TFontDocument& document, int index, TfntChar entry);
    void redo() override;
    void undo() override;

private:
    TFontDocument& FDocument;
    int FIndex;
    TfntChar FEntry;
    std::int32_t FOldCurrent;
};

class TDeleteCharCommand : public TEditStep {
public:
    TDeleteCharCommand(TFontDocument& document, int index);
    void redo() override;
    void undo() override;

private:
    TFontDocument& FDocument;
    int FIndex;
    TfntChar FEntry;
};

class TRenameCharCommand : public TEditStep {
public:
    TRenameCharCommand(TFontDocument& document, int index, std::string glyph, int session);
    void redo() override;
    void undo() override;
    int id() const override { return kRenameCharId; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    TFontDocument& FDocument;
    int FIndex;
    std::string FOld;
    std::string FNew;
    int FSession;
};

// Clear: the whole table at once, one step.
class TClearCharsCommand : public TEditStep {
public:
    explicit TClearCharsCommand(TFontDocument& document);
    void redo() override;
    void undo() override;

private:
    TFontDocument& FDocument;
    TList<TfntChar> FOld;
    std::int32_t FOldCurrent;
};

// The definition text dialog's OK: lines and model before and after.
class TReplaceDefinitionCommand : public TEditStep {
public:
    TReplaceDefinitionCommand(TFontDocument& document, TStringList lines, TFontModel model);
    void redo() override;
    void undo() override;

private:
    void Swap();
    TFontDocument& FDocument;
    TStringList FLines;
    TFontModel FModel;
};

// Slicing: the characters, in map order, take the glyphs found in the picture as start and
// width, and the font becomes variable. Undo gives back the table and the type as they were.
class TSliceCommand : public TEditStep {
public:
    TSliceCommand(TFontDocument& document, const std::vector<engine::TSlice>& slices);
    void redo() override;
    void undo() override;

private:
    void Set(const TList<TfntChar>& chars, TFontType type, std::int32_t current);
    TFontDocument& FDocument;
    TList<TfntChar> FOldChars;
    TList<TfntChar> FNewChars;
    TFontType FOldType;
    std::int32_t FOldCurrent;
};

// Open image, and Make Picture 8-bit (`kind` EightBit). The step holds the one picture that is
// not the font's (the new one before redo, the old one after), taken over and never copied,
// and only as its compressed file bytes: its raster is decoded again when it comes back.
class TReplacePictureCommand : public TEditStep {
public:
    TReplacePictureCommand(TFontDocument& document, TPCX&& picture,
                           TStepKind kind = TStepKind::Picture);
    void redo() override;
    void undo() override;

    // The picture the step holds aside, for tests.
    const TPCX& Aside() const { return *FAside; }

private:
    // Puts the picture held aside in the font, and the font's aside.
    void Exchange() noexcept;

    TFontDocument& FDocument;
    std::unique_ptr<TPCX> FAside;
};

}  // namespace kalligon
