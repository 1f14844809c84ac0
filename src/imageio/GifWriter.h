#pragma once
// A GIF writer for pictures of at most 256 colours (Qt reads GIF but cannot write it).
// Writes one GIF89a image: a global colour table, no transparency, no animation, LZW-coded.

#include <cstdint>
#include <vector>

#include "raster/Bitmap.h"

namespace kalligon {

// The GIF file of `bitmap`. 1, 4 and 8-bit pictures keep their pixel values and colours
// (ColorTable); 16, 24 and 32-bit pictures are written with an exact palette of their colours.
// Raises Exception when such a picture holds more than 256 colours, when it is wider or higher
// than 65535 pixels, or when it is empty.
std::vector<std::uint8_t> EncodeGif(const TBitmap& bitmap);

// `bitmap` with at most 256 colours as an 8-bit picture whose palette lists its colours in the
// order they first appear (top line first). 1, 4 and 8-bit pictures are returned unchanged.
// Raises Exception for more than 256 colours.
TBitmap ToIndexed(const TBitmap& bitmap);

}  // namespace kalligon
