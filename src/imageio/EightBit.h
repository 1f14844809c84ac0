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
    Widened,       // 1 or 4 bits made 8: its own palette and indices, the background's moved to 0
};

// Which colour becomes index 0, the one the game leaves transparent, when a picture is made
// 8-bit.
enum class TBackgroundRule {
    TopLeftPixel,     // the top-left pixel's colour (its palette index, for a picture with one)
    OwnTransparency,  // the picture's fully transparent pixels or transparent palette entry
    PickedColour,     // one colour the user picked
};

struct TBackgroundChoice {
    TBackgroundRule Rule = TBackgroundRule::TopLeftPixel;
    QRgb Colour = 0;  // for PickedColour; its alpha is not looked at

    bool operator==(const TBackgroundChoice&) const = default;
};

// Whether the game reads `bitmap` as it is: 8 bits a pixel with a palette.
bool IsEightBitWithPalette(const TBitmap& bitmap);

// `image` as a bitmap with a palette. A picture with a palette (1 bit, 8 bits indexed) or a
// grey one keeps it, as BitmapFromQImage gives it. Any other becomes 8 bits:
//   - index 0 is the background: if any pixel is fully transparent, every such pixel, in black
//     (what transparent pixels blend to); otherwise every pixel of the top-left pixel's colour;
//   - the other pixels keep their exact colours (translucent ones blended onto black) when they
//     have at most 255 besides the background, in the order they first appear, top line first;
//   - otherwise Qt's quantiser (diffusion dither over its colour cube) picks them, never index 0.
// `reduction`, when given, says which of these happened. A null image gives an empty bitmap.
TBitmap PaletteBitmapFromQImage(const QImage& image, TColourReduction* reduction = nullptr);

// `image` as the game reads it, index 0 the background as `choice` says:
//   - Indexed8 and Grayscale8 pictures are 8-bit already: kept as BitmapFromQImage gives them;
//   - 1-bit pictures keep their two colours and indices (Widened), the background's index
//     trading places with index 0: the top-left pixel's; the first fully transparent colour,
//     else index 0 (OwnTransparency); the first entry of the picked colour, else index 0;
//   - any other picture becomes 8-bit as PaletteBitmapFromQImage makes it, its background being
//     every pixel of the top-left pixel's colour (every fully transparent pixel, when that one
//     is); every fully transparent pixel (none, for an opaque picture: index 0 is then black
//     and unused); or every pixel of the picked colour, translucent ones blended onto black.
// A null image gives an empty bitmap.
TBitmap EightBitFromQImage(const QImage& image, const TBackgroundChoice& choice,
                           TColourReduction* reduction = nullptr);
// `bitmap` (a decoded PCX) as EightBitFromQImage makes a picture: 8 bits with a palette kept as
// it is; 1 and 4 bits widened with the background's index moved to 0 (a PCX has no
// transparency of its own: index 0 stays for OwnTransparency); more bits made 8-bit from its
// colours. An empty bitmap gives an empty bitmap.
TBitmap EightBitFromBitmap(const TBitmap& bitmap, const TBackgroundChoice& choice,
                           TColourReduction* reduction = nullptr);

}  // namespace kalligon
