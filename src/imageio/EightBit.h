#pragma once
// Any picture as one the game reads: the engine takes only 8-bit PCX strips with a palette, and
// draws index 0 as transparent.

#include <QImage>

#include "raster/Bitmap.h"

namespace kalligon {

// What became of a picture's colours.
enum class TColourReduction {
    Kept,          // it had a palette (or was grey): depth, indices and colours as they were
    ExactColours,  // made 8-bit with its own colours, at most 256 of them
    Quantised,     // made 8-bit with 255 colours chosen by Qt's quantiser, plus index 0
};

// `image` as a bitmap with a palette. A picture with a palette (1 bit, 8 bits indexed) or a
// grey one keeps it, as BitmapFromQImage gives it. Any other becomes 8 bits:
//   - index 0 is the background: if any pixel is fully transparent, every such pixel, in black
//     (what transparent pixels blend to); otherwise every pixel of the top-left pixel's colour;
//   - the other pixels keep their exact colours (translucent ones blended onto black) when they
//     have at most 255 besides the background, in the order they first appear, top line first;
//   - otherwise Qt's quantiser (diffusion dither over its colour cube) picks them, never index 0.
// `reduction`, when given, says which of these happened. A null image gives an empty bitmap.
TBitmap PaletteBitmapFromQImage(const QImage& image, TColourReduction* reduction = nullptr);

}  // namespace kalligon
