#pragma once
// The strip edits (strip/StripEdits.h) as steps of a font document's history: each changes the
// picture and the starts and widths the edit moves, in one step. The step holds the picture that
// is not the font's (the old one after redo, the new one after undo) as its compressed PCX bytes
// only, and of the map only the entries the edit changed, so that a column inserted into a strip
// of 65000 columns keeps next to nothing decoded in the history. The definition text follows
// line by line: the lines of the entries that moved, and the line of the character added or
// deleted; every other line stays byte for byte.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/FontModel.h"
#include "pcx/Pcx.h"
#include "raster/Bitmap.h"
#include "strip/ColumnPatch.h"
#include "ui/EditCommands.h"

namespace kalligon {

class TStripStep : public TEditStep {
public:
    // The edit on the font's characters and picture; returns the index of the character it
    // added (-1 for none).
    using TEdit = std::function<int(TFontModel& model, TBitmap& picture)>;

    // Works the edit out at once on a copy of the characters and of the picture: whatever it
    // raises (EStripError for an edit that does not fit) leaves the font as it was. `deleted`:
    // the character the edit deletes (-1 for none). `selected`: the character selected after
    // the edit (-1: the one it adds, or the one now at the deleted one's place).
    TStripStep(TFontDocument& document, TStepKind kind, QString subject, int deleted, int selected,
               const TEdit& edit);
    void redo() override;
    void undo() override;

    // The picture the step holds aside, and the bytes the step holds in all (the picture aside,
    // the columns that differ and the entries), for tests and the benchmark.
    const TPCX& Aside() const { return *FAside; }
    std::size_t HeldBytes() const;

private:
    struct TMoved {
        int Index;  // in the map after the edit
        std::int32_t OldStart, OldWidth, NewStart, NewWidth;
    };
    // The font's picture and the one aside change places: the one coming in gets its pixels
    // back, the one going aside lets them go. `toBefore`: the picture before the edit comes in.
    void ExchangePicture(bool toBefore);

    TFontDocument& FDocument;
    std::unique_ptr<TPCX> FAside;
    // How the two pictures differ, when only in a band of columns: each is then made from the
    // other, and the one aside holds no pixels. Otherwise the one aside is held as PCX bytes.
    TColumnPatch FPatch;
    std::vector<TMoved> FMoved;
    int FAdded = -1;
    int FDeleted = -1;
    TfntChar FEntry;  // the character added or deleted
    std::int32_t FOldCurrent = 0;
    std::int32_t FNewCurrent = 0;
};

}  // namespace kalligon
