#pragma once
// Pictures between Qt's QImage and TBitmap, the picture type the PCX encoder reads.
//
// QImage -> TBitmap keeps what a font needs:
//   - Mono and MonoLSB: 1 bit per pixel with their two colours;
//   - Indexed8: 8 bits per pixel, the same indices and the colour table as the palette (colour 0,
//     the font's transparent colour, stays entry 0; the colours' alpha is dropped);
//   - Grayscale8: 8 bits per pixel with a grey ramp palette (entry i = (i, i, i));
//   - every other format: 24 bits per pixel (blue, green, red). Translucent pixels are blended
//     onto black, so fully transparent ones become black, the usual font background.
// TBitmap -> QImage: 1 bit as Mono, 4 and 8 bits as Indexed8 with their colours (ColorTable),
// 16 bits as RGB555, 24 bits as RGB888, 32 bits as RGB32.

#include <QImage>

#include "raster/Bitmap.h"

namespace kalligon {

class TImage;

// A null image gives an empty bitmap.
TBitmap BitmapFromQImage(const QImage& image);
// An empty bitmap gives a null image.
QImage QImageFromBitmap(const TBitmap& bitmap);
// The picture of a decoded raster, top line first, as QImageFromBitmap gives it for the
// raster's bitmap, built row by row straight from the raster. An empty raster, or one Qt
// cannot allocate, gives a null image.
QImage QImageFromRaster(const TImage& raster);
// The same picture made in the raster's own pixel buffer, so that it is never held twice: at 1,
// 8 and 24 bits the rows are turned top line first (and 24-bit pixels from blue, green, red to
// red, green, blue) where they are, the image wraps them, and the raster is left without
// pixels (TImage::TakeData). At 4 bits, which Qt has no format for, or when a display shares
// the rows, the image is a copy as QImageFromRaster makes it and the raster stays as it was.
QImage QImageTakingRaster(TImage& raster);

}  // namespace kalligon
