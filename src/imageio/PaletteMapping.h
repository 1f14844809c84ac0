#pragma once
// A picture put into a font's palette, for a glyph pasted or read from a file into the strip:
// the strip's palette stays as it is, and every pixel takes the index of its colour there.

#include <QImage>

#include <vector>

#include "raster/Bitmap.h"

namespace kalligon {

// `image` as an 8-bit bitmap in `palette` (which it carries):
//   - a picture with 8-bit indices in the very same colours keeps its indices;
//   - otherwise each pixel takes the entry nearest its colour (red, green and blue distance
//     squared; the lowest index among equals), and a pixel at least half transparent takes
//     index 0, the one the game leaves transparent.
// A null image or an empty palette gives an empty bitmap.
TBitmap MapToPalette(const QImage& image, const std::vector<TPaletteEntry>& palette);

}  // namespace kalligon
