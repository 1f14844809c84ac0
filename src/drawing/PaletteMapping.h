#pragma once
// A picture in colours of its own (one from the system clipboard) made of a palette's indices,
// so that it can be pasted into an 8-bit picture without changing that picture's palette.

#include <array>
#include <cstddef>
#include <cstdint>

#include "drawing/PixelCanvas.h"
#include "raster/Bitmap.h"

namespace kalligon {

// The index of the palette colour nearest to (red, green, blue): the smallest sum of squared
// differences of the three, the lowest index among equals (so a colour that is exactly entry 0,
// the transparent one, stays transparent).
std::uint8_t NearestIndex(const std::array<TPaletteEntry, 256>& palette, std::uint8_t red,
                          std::uint8_t green, std::uint8_t blue);

// `width` x `height` pixels of red, green, blue and alpha bytes, rows `stride` bytes apart from
// the top: a pixel less than half opaque becomes index 0 (transparent), any other the index of
// its nearest colour.
TPixelBlock MapToPalette(const std::uint8_t* rgba, std::int32_t width, std::int32_t height,
                         std::size_t stride, const std::array<TPaletteEntry, 256>& palette);

}  // namespace kalligon
