#pragma once
// The steps of a font document's history: one QUndoCommand class per kind of edit. Each works on
// the document's model (or its picture) only, never on widgets; redo() makes the change, undo()
// restores exactly what was there before. A step that touches a character makes it the
// selected one (FCurrentChar), so the window shows the character the step changed.

#include <QUndoCommand>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/FontModel.h"
#include "engine/Slicer.h"
#include "platform/StringList.h"
#include "ui/FontDocument.h"

namespace kalligon {

// The ids of the steps that merge (QUndoCommand::id).
enum TEditCommandId { kSetParameterId = 1, kSetPositionId, kRenameCharId };

class TSetParameterCommand : public QUndoCommand {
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

class TSetFontTypeCommand : public QUndoCommand {
public:
    TSetFontTypeCommand(TFontDocument& document, TFontType type);
    void redo() override;
    void undo() override;

private:
    TFontDocument& FDocument;
    TFontType FOld;
    TFontType FNew;
};

// A start pixel and width typed or dragged.
class TSetPositionCommand : public QUndoCommand {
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
class TInsertCharCommand : public QUndoCommand {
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

class TDeleteCharCommand : public QUndoCommand {
public:
    TDeleteCharCommand(TFontDocument& document, int index);
    void redo() override;
    void undo() override;

private:
    TFontDocument& FDocument;
    int FIndex;
    TfntChar FEntry;
};

class TRenameCharCommand : public QUndoCommand {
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
class TClearCharsCommand : public QUndoCommand {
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
class TReplaceDefinitionCommand : public QUndoCommand {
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
class TSliceCommand : public QUndoCommand {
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

// Open image.
class TReplacePictureCommand : public QUndoCommand {
public:
    TReplacePictureCommand(TFontDocument& document, const TPCX& picture);
    void redo() override;
    void undo() override;

private:
    TFontDocument& FDocument;
    std::unique_ptr<TPCX> FOld;
    std::unique_ptr<TPCX> FNew;
};

}  // namespace kalligon
