#pragma once
// PNG, BMP and GIF files through Qt's image plugins: reading any of them into a bitmap, and
// writing PNG and BMP (Qt has no GIF writer; GifWriter.h writes GIF).

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "imageio/EightBit.h"
#include "raster/Bitmap.h"

namespace kalligon {

// Reads the bytes of a picture file in any format Qt reads (PNG, BMP, GIF, ...), the content
// deciding the format, into a bitmap as BitmapFromQImage does. Qt hands GIF pictures over as
// 32-bit colour; for them the first frame's own palette indices are read instead
// (ReadGifIndices), so that a GIF keeps its palette like an indexed PNG. Returns an empty
// bitmap and sets `error` when the bytes cannot be read.
TBitmap ReadBitmap(const QByteArray& bytes, QString* error);
// Reads as ReadBitmap, but a picture without a palette becomes an 8-bit one as
// PaletteBitmapFromQImage makes it, so that the game can read it; `reduction` says how.
TBitmap ReadPaletteBitmap(const QByteArray& bytes, QString* error,
                          TColourReduction* reduction = nullptr);
// Reads as ReadBitmap, and makes the picture 8-bit as EightBitFromQImage does (GIF indices and
// other 8-bit pictures as they are). `choose` is asked for the background only when the
// picture has to be made 8-bit, with the top-left pixel's colour; when it gives nothing, so
// does this (no error). An empty bitmap, with `error`, when the bytes cannot be read.
std::optional<TBitmap> ReadEightBitBitmap(
    const QByteArray& bytes, QString* error,
    const std::function<std::optional<TBackgroundChoice>(QRgb topLeft)>& choose,
    TColourReduction* reduction = nullptr);

// The bytes of `image` as a file of `format` ("png" or "bmp"). Raises Exception when the image
// is null or Qt cannot encode it.
std::vector<std::uint8_t> EncodeWithQt(const QImage& image, const char* format);

}  // namespace kalligon
