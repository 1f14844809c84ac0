/*
 * Carries out column edits on an 8-bit picture strip and keeps the character map's starts and
 * widths in step with them. Each public edit checks its input first: bit depth, font type, index
 * and range. It then builds the changed picture with ChangedColumns while the model is still
 * untouched, so a throw up to that point leaves both as they were. Only then does it move the
 * cells with MoveForInsert or MoveForDelete and swap the new picture in. ResizeCell is built on
 * InsertColumns and DeleteColumns and afterwards restores the start of every character that shares
 * the resized cell.
 */
#include "strip/StripEdits.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace kalligon {

namespace {

// An empty picture passes, since the edits that can start from nothing build an 8-bit one
// themselves.
void RequireEightBit(const TBitmap& picture) {
    if (!picture.Empty() && picture.BitCount() != 8) {
        throw EStripError("the picture is not 8 bits per pixel");
    }
}

// Used by the edits that move cells by hand; AddCharWithCell and DeleteCharWithColumns handle a
// Fixed font on their own.
void RequireVariable(const TFontModel& model, const char* what) {
    if (model.FFontType == TFontType::Fixed) {
        throw EStripError(std::string("a Fixed font's cells follow from the order of its "
                                      "characters: ") +
                          what + " only in a Variable font; add or delete characters instead");
    }
}

void RequireIndex(const TFontModel& model, std::int32_t index) {
    if (index < 0 || index >= model.FChars.Count()) {
        throw EStripError("there is no character " + std::to_string(index));
    }
}

// `picture` with `count` columns of index 0 before `at` (count > 0), or with its columns `at`
// to `at - count - 1` left out (count < 0). An empty picture becomes `height` lines tall.
TBitmap ChangedColumns(const TBitmap& picture, std::int32_t at, std::int32_t count,
                       std::int32_t height) {
    // For a deletion `count` is negative, so only an insertion can pass the limit; e.g. 65530
    // columns plus 10 gives 65540 and throws.
    const std::int32_t width = picture.Width() + count;
    if (width > kMaxStripWidth) {
        throw EStripError("the picture would be " + std::to_string(width) +
                          " columns wide; a strip holds at most " + std::to_string(kMaxStripWidth));
    }
    // `height` is used only when there is nothing to copy; otherwise the new picture keeps the old
    // row count.
    const std::int32_t rows = picture.Empty() ? height : picture.Height();
    TBitmap changed(width, rows, 8);
    // Palette and the IgnorePalette flag carry over, so the strip keeps its colours.
    changed.SetPalette(picture.Palette());
    changed.IgnorePalette = picture.IgnorePalette;
    if (picture.Empty()) {
        return changed;
    }
    const auto before = static_cast<std::size_t>(at);
    // Columns after the change: e.g. width 10, at 3, count -2 gives 10 - 3 - 2 = 5 kept (old 5..9
    // to new 3..7); count +2 gives 7 kept (old 3..9 to new 5..11).
    const std::size_t kept = static_cast<std::size_t>(picture.Width()) - before -
                             static_cast<std::size_t>(count < 0 ? -count : 0);
    for (std::int32_t y = 0; y < rows; ++y) {
        const std::uint8_t* from = picture.ScanLine(y);
        std::uint8_t* to = changed.ScanLine(y);
        // Columns left of `at` stay in place for both an insert and a delete.
        std::memcpy(to, from, before);
        if (count > 0) {
            // The gap from `before` to `before + count` is not written here and keeps what the new
            // bitmap holds.
            std::memcpy(to + before + static_cast<std::size_t>(count), from + before, kept);
        } else {
            // The source skips the deleted columns, so the columns after them close up at
            // `before`.
            std::memcpy(to + before, from + before + static_cast<std::size_t>(-count), kept);
        }
    }
    return changed;
}

// The height a picture made from nothing takes: Size height.
std::int32_t NewPictureHeight(const TFontModel& model, const TBitmap& picture) {
    if (!picture.Empty()) {
        return picture.Height();
    }
    // Only a picture made from nothing needs the Size height; a zero or negative one cannot give
    // it rows.
    if (model.FCharHeight <= 0) {
        throw EStripError("the font has no picture, and no Size height to make one");
    }
    return model.FCharHeight;
}

// Starts and widths of a Variable font after `count` columns were inserted before `at`.
void MoveForInsert(TFontModel& model, std::int32_t at, std::int32_t count) {
    for (int i = 0; i < model.FChars.Count(); ++i) {
        TfntChar& c = model.FChars[i];
        // A cell starting exactly at `at` moves right whole; a cell ending exactly at `at` is left
        // as it is.
        if (c.StartX >= at) {
            c.StartX += count;
        } else if (at < std::int64_t{c.StartX} + c.Width) {
            c.Width += count;  // the cell spans the new columns
        }
    }
}

// Starts and widths of a Variable font after columns [at, at + count) were deleted.
void MoveForDelete(TFontModel& model, std::int32_t at, std::int32_t count) {
    const std::int64_t end = std::int64_t{at} + count;
    for (int i = 0; i < model.FChars.Count(); ++i) {
        TfntChar& c = model.FChars[i];
        const std::int64_t start = c.StartX;
        const std::int64_t cellEnd = start + c.Width;
        // The columns of the cell that fall in the deleted range; e.g. a cell at 5 of width 5
        // (5..9) with 8..11 deleted overlaps by min(10, 12) - max(5, 8) = 2 and becomes 3 wide.
        const std::int64_t overlap =
            std::max<std::int64_t>(0, std::min(cellEnd, end) - std::max(start, std::int64_t{at}));
        // Zero-width cells are never narrowed.
        if (c.Width > 0 && overlap > 0) {
            c.Width -= static_cast<std::int32_t>(overlap);
        }
        // Cells past the range slide left by `count`; a cell starting inside the range now starts
        // at `at`, where its remaining columns begin.
        if (start >= end) {
            c.StartX -= count;
        } else if (start > at) {
            c.StartX = at;
        }
    }
}

void CheckCount(std::int32_t count) {
    if (count <= 0) {
        throw EStripError("the number of columns must be at least 1, not " + std::to_string(count));
    }
}

}  // namespace

void InsertColumns(TFontModel& model, TBitmap& picture, std::int32_t at, std::int32_t count) {
    RequireEightBit(picture);
    RequireVariable(model, "columns are inserted");
    CheckCount(count);
    // `at` may equal the width, which appends at the right end.
    if (at < 0 || at > picture.Width()) {
        throw EStripError("column " + std::to_string(at) + " is outside the picture (0 to " +
                          std::to_string(picture.Width()) + ")");
    }
    // NewPictureHeight throws for an empty picture when the font gives no Size height.
    TBitmap changed = ChangedColumns(picture, at, count, NewPictureHeight(model, picture));
    MoveForInsert(model, at, count);
    picture = std::move(changed);
}

void DeleteColumns(TFontModel& model, TBitmap& picture, std::int32_t at, std::int32_t count) {
    RequireEightBit(picture);
    RequireVariable(model, "columns are deleted");
    CheckCount(count);
    // Deleting the whole width is refused, so a picture keeps at least one column; the 64-bit sum
    // keeps `at + count` from overflowing.
    if (at < 0 || std::int64_t{at} + count > picture.Width() || count >= picture.Width()) {
        throw EStripError("columns " + std::to_string(at) + " to " +
                          std::to_string(std::int64_t{at} + count - 1) +
                          " are not inside the picture, or are all of it");
    }
    TBitmap changed = ChangedColumns(picture, at, -count, picture.Height());
    MoveForDelete(model, at, count);
    picture = std::move(changed);
}

std::int32_t AddCharWithCell(TFontModel& model, TBitmap& picture, std::string glyph,
                             std::int32_t width, std::int32_t after, const TBitmap* pixels) {
    RequireEightBit(picture);
    // -1 appends at the end of the strip and of the map; any other value must name an existing
    // character.
    if (after != -1) {
        RequireIndex(model, after);
    }
    const bool fixed = model.FFontType == TFontType::Fixed;
    if (fixed) {
        // The caller's width is ignored for a Fixed font.
        width = model.FCharWidth;  // a Fixed font's cells are Size wide
    }
    CheckCount(width);
    // The new character goes right after `after`, and later indices move up by one.
    const std::int32_t index = after == -1 ? model.FChars.Count() : after + 1;
    std::int64_t at = picture.Width();
    if (fixed) {
        // A Fixed cell follows from the index: e.g. Size width 8 and index 3 give column 24, which
        // must not lie past the current width.
        at = std::int64_t{index} * model.FCharWidth;
    } else if (after != -1) {
        const TCharCell cell = model.CharCell(after);
        // Right after the end of `after`'s cell; e.g. a cell at 10 of width 6 puts the new one at
        // 16.
        at = cell.Start + cell.Width;
    }
    if (at < 0 || at > picture.Width()) {
        throw EStripError("the new cell would start at column " + std::to_string(at) +
                          ", outside the picture");
    }
    const auto column = static_cast<std::int32_t>(at);
    TBitmap changed = ChangedColumns(picture, column, width, NewPictureHeight(model, picture));
    // This check comes after the picture is built but before the model changes, so a throw still
    // changes nothing.
    if (pixels != nullptr) {
        if (pixels->BitCount() != 8) {
            throw EStripError("the new glyph's picture is not 8 bits per pixel");
        }
        // Only the overlap of `pixels` and the new cell is copied, in columns and in rows,
        // starting at the cell's top left.
        const std::int32_t copyWidth = std::min(width, pixels->Width());
        for (std::int32_t y = 0; y < std::min(changed.Height(), pixels->Height()); ++y) {
            std::memcpy(changed.ScanLine(y) + column, pixels->ScanLine(y),
                        static_cast<std::size_t>(std::max(copyWidth, 0)));
        }
    }
    if (!fixed) {
        // The new entry is inserted only after this move, so its own start is not shifted.
        MoveForInsert(model, column, width);
    }
    TfntChar entry;
    entry.Glyph = std::move(glyph);
    // A Fixed entry keeps start and width 0, because its cell follows from its place in the map.
    entry.StartX = fixed ? 0 : column;
    entry.Width = fixed ? 0 : width;
    model.FChars.Insert(index, std::move(entry));
    picture = std::move(changed);
    return index;
}

void DeleteCharWithColumns(TFontModel& model, TBitmap& picture, std::int32_t index) {
    RequireEightBit(picture);
    RequireIndex(model, index);
    const TCharCell cell = model.CharCell(index);
    // The cell is clipped to the picture, so only its columns inside it are deleted; a negative
    // width counts as 0.
    const std::int64_t first = std::clamp<std::int64_t>(cell.Start, 0, picture.Width());
    const std::int64_t end = std::clamp<std::int64_t>(
        cell.Start + std::max<std::int64_t>(cell.Width, 0), 0, picture.Width());
    auto count = static_cast<std::int32_t>(end - first);
    // Compared against every other entry's cell; e.g. 'w' and 'W' on the same start and width keep
    // the columns.
    for (int i = 0; i < model.FChars.Count(); ++i) {
        if (i != index && model.CharCell(i).Start == cell.Start &&
            model.CharCell(i).Width == cell.Width) {
            count = 0;  // another character is drawn from the same cell: its columns stay
        }
    }
    // Checked only when columns would go, because a shared cell deletes nothing.
    if (count >= picture.Width() && count > 0) {
        throw EStripError("the character's cell is the whole picture; a picture keeps a column");
    }
    // With nothing to delete, the picture is kept as it was.
    TBitmap changed = picture;
    if (count > 0) {
        changed =
            ChangedColumns(picture, static_cast<std::int32_t>(first), -count, picture.Height());
    }
    // The entry goes before the cells move, so MoveForDelete adjusts only the remaining
    // characters; a Fixed font needs no move, since its cells follow from order.
    model.FChars.Delete(index);
    if (model.FFontType == TFontType::Variable && count > 0) {
        MoveForDelete(model, static_cast<std::int32_t>(first), count);
    }
    picture = std::move(changed);
}

void ResizeCell(TFontModel& model, TBitmap& picture, std::int32_t index, TCellEdge edge,
                std::int32_t delta) {
    RequireEightBit(picture);
    RequireVariable(model, "a cell is widened or narrowed");
    RequireIndex(model, index);
    if (delta == 0) {
        return;
    }
    // A copy, because the insert or delete below changes FChars[index].
    const TfntChar entry = model.FChars[index];
    // Narrowing by exactly the whole width passes here; DeleteColumns still refuses it when the
    // cell is the whole picture.
    if (delta < 0 && -std::int64_t{delta} > entry.Width) {
        throw EStripError("the cell is " + std::to_string(entry.Width) +
                          " columns wide; it cannot lose " + std::to_string(-std::int64_t{delta}));
    }
    const std::int64_t edgeColumn =
        edge == TCellEdge::Left ? entry.StartX : std::int64_t{entry.StartX} + entry.Width;
    if (edgeColumn < 0 || edgeColumn > picture.Width()) {
        throw EStripError("the cell's edge is outside the picture");
    }
    const auto at = static_cast<std::int32_t>(edgeColumn);
    // Snapshot of every start and width before the edit moves them; the glyph is left empty
    // because only the cell is compared.
    std::vector<TfntChar> sharing;  // the cells as they were
    sharing.reserve(static_cast<std::size_t>(model.FChars.Count()));
    for (int i = 0; i < model.FChars.Count(); ++i) {
        sharing.push_back({{}, model.FChars[i].StartX, model.FChars[i].Width});
    }
    if (delta > 0) {
        InsertColumns(model, picture, at, delta);
    } else {
        // On the right edge the deleted columns end at the edge: e.g. edge 15 and delta -2 delete
        // 13 and 14; on the left edge they start at it.
        DeleteColumns(model, picture, edge == TCellEdge::Left ? at : at + delta, -delta);
    }
    // The cell takes the new columns or loses its own, and keeps its start: for every character
    // drawn from it (a font often gives 'w' and 'W' one cell).
    for (int i = 0; i < model.FChars.Count(); ++i) {
        // e.g. a cell at 10 of width 5 widened by 3 on the left: the insert at 10 moves its start
        // to 13, and this loop puts it back at 10 with width 8.
        const TfntChar& before = i == index ? entry : sharing[static_cast<std::size_t>(i)];
        if (before.StartX == entry.StartX && before.Width == entry.Width) {
            model.FChars[i].StartX = entry.StartX;
            model.FChars[i].Width = entry.Width + delta;
        }
    }
}

void ShiftGlyph(const TFontModel& model, TBitmap& picture, std::int32_t index, std::int32_t dx,
                std::int32_t dy) {
    RequireEightBit(picture);
    RequireIndex(model, index);
    const TCharCell cell = model.CharCell(index);
    // Clipped to the picture as in DeleteCharWithColumns; a cell wholly outside it, or with no
    // width, changes nothing.
    const std::int64_t first = std::clamp<std::int64_t>(cell.Start, 0, picture.Width());
    const std::int64_t end = std::clamp<std::int64_t>(cell.Start + cell.Width, 0, picture.Width());
    if (end <= first) {
        return;
    }
    const auto width = static_cast<std::size_t>(end - first);
    const std::int32_t height = picture.Height();
    // The cell is copied first so that each pixel is read from the unshifted picture, whichever
    // way it moves.
    std::vector<std::uint8_t> cellPixels(width * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        std::memcpy(&cellPixels[static_cast<std::size_t>(y) * width], picture.ScanLine(y) + first,
                    width);
    }
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = picture.ScanLine(y) + first;
        // Each pixel takes its value from (x - dx, y - dy): with dx 2, column 5 takes old column
        // 3, and columns 0 and 1 become 0.
        const std::int64_t fromY = std::int64_t{y} - dy;
        for (std::size_t x = 0; x < width; ++x) {
            const std::int64_t fromX = static_cast<std::int64_t>(x) - dx;
            const bool inside = fromY >= 0 && fromY < height && fromX >= 0 &&
                                fromX < static_cast<std::int64_t>(width);
            row[x] = inside ? cellPixels[static_cast<std::size_t>(fromY) * width +
                                         static_cast<std::size_t>(fromX)]
                            : 0;
        }
    }
}

}  // namespace kalligon
