#pragma once
// Edits of the picture strip that keep the map right. The picture is an 8-bit bitmap (top line
// first, palette kept); columns added are index 0 (transparent). In a Variable font every start
// at or after a change moves with it, and a cell the change cuts through grows or shrinks; in a
// Fixed font, whose cells follow from the characters' order, columns come and go by whole cells
// (Size width). Only the characters whose start or width change are touched, so that the
// definition text changes in their lines only. Each raises EStripError, changing nothing, for
// an edit that does not fit the picture or the font.

#include <cstdint>
#include <string>

#include "document/FontModel.h"
#include "platform/Exceptions.h"
#include "raster/Bitmap.h"

namespace kalligon {

class EStripError : public Exception {
public:
    using Exception::Exception;
};

// The widest strip an edit makes.
inline constexpr std::int32_t kMaxStripWidth = 65535;

// `count` empty columns before column `at` (0 to the width).
void InsertColumns(TFontModel& model, TBitmap& picture, std::int32_t at, std::int32_t count);

// Columns `at` to `at + count - 1`, which must lie inside the picture and leave at least one.
void DeleteColumns(TFontModel& model, TBitmap& picture, std::int32_t at, std::int32_t count);

// A character `glyph` with a new cell of `width` empty columns: after the character `after`
// (its cell's end; its place in the map right after it), or at the end of the strip and of the
// map for -1. `pixels`, when given, is copied into the new cell from its top left (what falls
// outside the cell is left out). Returns the new character's index.
std::int32_t AddCharWithCell(TFontModel& model, TBitmap& picture, std::string glyph,
                             std::int32_t width, std::int32_t after,
                             const TBitmap* pixels = nullptr);

// The character `index` and the columns of its cell (the part inside the picture); the cells
// after it close up. The columns stay when another character is drawn from the very same cell.
void DeleteCharWithColumns(TFontModel& model, TBitmap& picture, std::int32_t index);

enum class TCellEdge { Left, Right };

// The cell of a Variable font's character `index` made `delta` columns wider (empty columns at
// that edge) or, for a negative delta, narrower (its columns at that edge deleted, at most its
// whole width); the cells after the edge move. Every character drawn from the very same cell
// (a font often gives 'w' and 'W' one cell) keeps it.
void ResizeCell(TFontModel& model, TBitmap& picture, std::int32_t index, TCellEdge edge,
                std::int32_t delta);

// The pixels of character `index`'s cell moved by (dx, dy) within the cell: what leaves the
// cell is lost, what comes in is index 0.
void ShiftGlyph(const TFontModel& model, TBitmap& picture, std::int32_t index, std::int32_t dx,
                std::int32_t dy);

}  // namespace kalligon
