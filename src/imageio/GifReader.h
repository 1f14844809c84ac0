#pragma once
// The palette indices of a GIF picture. Qt reads GIF but hands every picture over as 32-bit
// colour, which loses which of two equal colours a pixel used; this reader keeps them.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "raster/Bitmap.h"

namespace kalligon {

// The first frame of the GIF file `data` as an 8-bit bitmap: its palette indices, and its own
// colour table (else the global one) as the palette. Nothing when that frame does not cover the
// whole picture (Qt's compositing is then needed), or when the bytes hold anything this reader
// does not follow. Pixels after LZW data that ends early stay 0.
std::optional<TBitmap> ReadGifIndices(const std::uint8_t* data, std::size_t size);

}  // namespace kalligon
