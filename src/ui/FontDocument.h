#pragma once
// TFontDocument: the font being edited - the font file (TFNT: picture and definition lines), the
// font model and the history of edits. Every edit goes through one of the edit methods below and
// becomes one step of the history (QUndoStack), which the window undoes and redoes; the
// history's clean state is the document's saved state. Views observe the two signals and show
// the model; they never change it themselves.
//
// Error contract: an edit that raises (an index that names no entry) changes nothing.

#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/DefinitionKeys.h"
#include "document/DefinitionText.h"
#include "document/Fnt.h"
#include "document/FontModel.h"
#include "drawing/PixelPatch.h"
#include "palette/PaletteFiles.h"
#include "platform/StringList.h"
#include "slicing/Slicer.h"
#include "strip/StripEdits.h"
#include "ui/FontText.h"

class QUndoStack;

namespace kalligon {

enum class TStepKind;  // ui/EditCommands.h

class TFontDocument : public QObject {
    Q_OBJECT
public:
    explicit TFontDocument(QObject* parent = nullptr);
    ~TFontDocument() override;

    TFontModel& Model() { return *FModel; }
    const TFontModel& Model() const { return *FModel; }
    TFNT& Fnt() { return *FFnt; }
    QUndoStack& History() { return *FHistory; }

    // Replaces the whole font (Open, New) and starts a fresh history, clean.
    void Reset(std::unique_ptr<TFNT> fnt, TFontModel model);
    // Before another font is read: the picture's decoded raster is given back (its file bytes
    // stay) and the views let go of it, so that two decoded pictures are never held at once.
    // RestorePicture decodes it again when the other font cannot be read.
    void SetPictureAside();
    void RestorePicture() noexcept;
    // The font was written to its file: the present state is the saved one.
    void MarkSaved();
    // The font was made here and has never been saved (New from Font, a version-2 font read
    // in): it counts as changed until it is, whatever is undone.
    void MarkUnsaved();
    bool Modified() const;
    // True while Reset reports the new picture: a model change follows at once, and a view
    // that shows both may wait for it.
    bool ModelChangeFollows() const { return FModelChangeFollows; }
    // True while PictureChanged tells that the picture was set aside (SetPictureAside).
    bool PictureSetAside() const { return FPictureSetAside; }

    // The encoding the font's glyph names are shown and typed in: the one chosen for its file
    // in this session, Windows-1252 until one is. Choosing one changes no byte of the font.
    TGlyphEncoding GlyphEncoding() const;
    void SetGlyphEncoding(TGlyphEncoding encoding);
    // Save As wrote the font to `path`: it is the font's file from now on, and its names keep
    // their encoding.
    void Rename(const std::string& path);

    // --- Edits: each one step of the history ---
    // Typing steps that share `session` (not 0) with the step before merge into it, so one
    // visit to an edit is one step however many keys were typed.
    void SetParameter(TFontParameter parameter, std::int32_t value, int session = 0);
    void SetFontType(TFontType type);
    void SetPosition(int index, std::int32_t start, std::int32_t width, int session = 0);
    // Inserts `entry` before `index` (index = count appends).
    void InsertChar(int index, TfntChar entry);
    void DeleteChar(int index);
    void RenameChar(int index, std::string glyph, int session = 0);
    void ClearChars();
    // The definition text dialog's OK: the definition lines and the model they were read into.
    void ReplaceDefinition(TStringList lines, TFontModel model);
    // Open image: the picture, already read and checked to be displayable. The document takes
    // it over (`picture` is left empty): nothing of it is copied.
    void ReplacePicture(TPCX&& picture);
    // Make Picture 8-bit: the font's picture as `eightBit`, made from it; taken over as above.
    void MakePictureEightBit(TPCX&& eightBit);
    // Slicing: the characters in map order take `slices` as start and width (engine::ApplySlices)
    // and the font becomes variable.
    void Slice(const std::vector<engine::TSlice>& slices);
    // A pixel tool's change of an 8-bit picture: the pixels of `patch.Rect` become
    // `patch.After` (`patch.Before` being what they are now); nothing when they are the same.
    // Steps of one `session` (not 0) in a row join into one: a stroke is one step.
    void ChangePixels(TPixelPatch patch, TStepKind kind, int session = 0);
    // Strip edits (strip/StripEdits.h), each one step that changes the picture and the entries
    // the edit moves (StripSteps.h). Each raises EStripError, changing nothing, for an edit that
    // does not fit the picture or the font.
    void InsertColumns(std::int32_t at, std::int32_t count);
    void DeleteColumns(std::int32_t at, std::int32_t count);
    // Returns the new character's index.
    int AddCharWithCell(std::string glyph, std::int32_t width, int after,
                        const TBitmap* pixels = nullptr);
    void DeleteCharWithColumns(int index);
    void ResizeCell(int index, TCellEdge edge, std::int32_t delta);
    void ShiftGlyph(int index, std::int32_t dx, std::int32_t dy);
    // The picture's 256 colours become `palette` (PaletteSteps.h); raises EPaletteError, with
    // nothing changed, for a picture that is not an 8-bit PCX with its palette.
    void SetPalette(const TPalette& palette);
    // Recolour: the font's picture as `recoloured`, its pixels moved between palette indices;
    // taken over as ReplacePicture's.
    void Recolour(TPCX&& recoloured);

    // The definition text of the model as it is now: what TFontModel::ComposeDefinition
    // writes, kept up to date by every edit, line by line where the edit allows.
    const TStringList& DefinitionLines() const { return FText.Lines(); }
    // The same text with what changed in it edit by edit (TDefinitionText::ChangesSince).
    const TDefinitionText& DefinitionText() const { return FText; }
    // The lines the text would have if entry `index` had `start` and `width` (a drag under
    // way); nothing changes. False when only writing the whole text again could say.
    bool PendingPosition(int index, std::int32_t start, std::int32_t width, TTextChange& change,
                         TStringList& lines) const;

    // For the edit steps: the model changed (as a whole, or only where they say), or the
    // picture changed.
    void NotifyModelChanged();
    void NotifyEntryChanged(int index);
    void NotifyEntryInserted(int index);
    void NotifyEntryDeleted(int index);
    void NotifyParameterChanged(TFontParameter parameter);
    void NotifyPictureChanged() { emit PictureChanged(); }
    void NotifyPixelsChanged(const TPixelRect& rect) {
        emit PixelsChanged(rect.X, rect.Y, rect.Width, rect.Height);
    }
    // A strip edit changed the picture, then put in the entry `inserted` or removed the entry
    // `deleted` (-1 for none) and moved the entries `changed` (their indices after it).
    void NotifyStripEdit(int inserted, int deleted, const std::vector<int>& changed);

signals:
    void ModelChanged();
    void PictureChanged();
    // Pixels of the picture changed in place (a pixel tool's step), within the rectangle of
    // `width` x `height` pixels at (x, y); the picture is the same object.
    void PixelsChanged(int x, int y, int width, int height);

private:
    std::unique_ptr<TFNT> FFnt;
    std::unique_ptr<TFontModel> FModel;
    QUndoStack* FHistory;
    bool FModelChangeFollows = false;
    bool FPictureSetAside = false;
    TDefinitionText FText;
    std::map<std::string, TGlyphEncoding> FGlyphEncodings;  // by font file ("": untitled)
};

}  // namespace kalligon
