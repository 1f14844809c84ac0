#pragma once
// The pixels of an 8-bit picture as the drawing tools see them: one palette index a pixel,
// addressed by column and row from the top left, whatever order the buffer keeps its rows in.
// The drawing functions work in the picture's coordinates and leave out whatever falls outside
// the canvas, so that a canvas over a small part of a picture (a patch's pixels) draws exactly
// that part of a shape.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kalligon {

// A rectangle of pixels: columns X .. X + Width - 1, rows Y .. Y + Height - 1.
struct TPixelRect {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    bool Empty() const { return Width <= 0 || Height <= 0; }
    std::int32_t Right() const { return X + Width; }    // one past the last column
    std::int32_t Bottom() const { return Y + Height; }  // one past the last row
    bool Contains(std::int32_t x, std::int32_t y) const {
        return x >= X && x < Right() && y >= Y && y < Bottom();
    }
    std::size_t Area() const {
        return Empty() ? 0 : static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height);
    }
    bool operator==(const TPixelRect&) const = default;
};

// The pixels both hold (empty when none).
TPixelRect Intersection(const TPixelRect& a, const TPixelRect& b);
// The smallest rectangle holding both; an empty one adds nothing.
TPixelRect Union(const TPixelRect& a, const TPixelRect& b);
// The rectangle with corners (x0, y0) and (x1, y1), both inside it, in any order.
TPixelRect RectBetween(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

class TPixelCanvas {
public:
    // `top`: the first pixel of the canvas's top row; `stride`: from one row to the next one
    // down (negative for a bottom-up raster). (originX, originY): the picture coordinates of
    // the canvas's top left pixel.
    TPixelCanvas(std::uint8_t* top, std::int32_t width, std::int32_t height, std::ptrdiff_t stride,
                 std::int32_t originX = 0, std::int32_t originY = 0);
    // A canvas over `pixels`, which hold the pixels of `rect` row by row from its top.
    static TPixelCanvas Over(std::vector<std::uint8_t>& pixels, const TPixelRect& rect);

    TPixelRect Bounds() const { return {FOriginX, FOriginY, FWidth, FHeight}; }
    bool Contains(std::int32_t x, std::int32_t y) const { return Bounds().Contains(x, y); }
    // The pixel at (x, y), which must lie inside the canvas.
    std::uint8_t At(std::int32_t x, std::int32_t y) const { return *Address(x, y); }
    // Sets the pixel at (x, y); nothing outside the canvas.
    void Set(std::int32_t x, std::int32_t y, std::uint8_t value) {
        if (Contains(x, y)) {
            *Address(x, y) = value;
        }
    }

    // The pixels of `rect` (within the canvas: Intersection(rect, Bounds()) is what is meant)
    // row by row from its top.
    std::vector<std::uint8_t> Copy(const TPixelRect& rect) const;
    // Writes `pixels` (as Copy gives them) into `rect`, which must lie inside the canvas.
    void Paste(const TPixelRect& rect, const std::uint8_t* pixels);
    // Every pixel of `rect` (clipped to the canvas) becomes `value`.
    void Fill(const TPixelRect& rect, std::uint8_t value);

private:
    std::uint8_t* Address(std::int32_t x, std::int32_t y) const {
        return FTop + static_cast<std::ptrdiff_t>(y - FOriginY) * FStride + (x - FOriginX);
    }

    std::uint8_t* FTop;
    std::int32_t FWidth;
    std::int32_t FHeight;
    std::ptrdiff_t FStride;
    std::int32_t FOriginX;
    std::int32_t FOriginY;
};

// A straight line from (x0, y0) to (x1, y1), both ends included, one pixel wide (each step
// moves to one of the eight neighbours, so that a line has no gaps and no doubled pixels).
void DrawLine(TPixelCanvas& canvas, std::int32_t x0, std::int32_t y0, std::int32_t x1,
              std::int32_t y1, std::uint8_t value);
// The outline of `rect`, one pixel wide.
void DrawRectangle(TPixelCanvas& canvas, const TPixelRect& rect, std::uint8_t value);

// The pixels a flood fill from (x, y) reaches: the seed's colour, joined to it by their four
// neighbours. Nothing when the seed lies outside the canvas. Reads the canvas only.
struct TFillRegion {
    TPixelRect Bounds;
    // Per row of Bounds (from its top), the runs of reached columns as (first, one past last).
    std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> Runs;
};
TFillRegion FloodRegion(const TPixelCanvas& canvas, std::int32_t x, std::int32_t y);

// A block of pixels cut out of a picture (a selection's contents): Width x Height indices, row
// by row from the top.
struct TPixelBlock {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint8_t> Pixels;

    bool Empty() const { return Width <= 0 || Height <= 0; }
    std::uint8_t At(std::int32_t x, std::int32_t y) const {
        return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                      static_cast<std::size_t>(x)];
    }
    bool operator==(const TPixelBlock&) const = default;
};
// The pixels of `rect` (clipped to the canvas) as a block.
TPixelBlock CopyBlock(const TPixelCanvas& canvas, const TPixelRect& rect);
// The block's pixels written with its top left at (x, y); what falls outside is left out.
void PasteBlock(TPixelCanvas& canvas, const TPixelBlock& block, std::int32_t x, std::int32_t y);
// The block mirrored left to right, or top to bottom.
TPixelBlock FlippedHorizontally(const TPixelBlock& block);
TPixelBlock FlippedVertically(const TPixelBlock& block);

}  // namespace kalligon
