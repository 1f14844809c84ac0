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

#include <QByteArray>
#include <QImage>
#include <QString>

#include "raster/Bitmap.h"

namespace kalligon {

// A null image gives an empty bitmap.
TBitmap BitmapFromQImage(const QImage& image);
// An empty bitmap gives a null image.
QImage QImageFromBitmap(const TBitmap& bitmap);

// Reads the bytes of a picture file in any format Qt reads (PNG, BMP, GIF, ...), the content
// deciding the format, into a bitmap as BitmapFromQImage does. Qt hands GIF pictures over as
// 32-bit colour; for them the first frame's own palette indices are decoded here instead, so that
// a GIF keeps its palette like an indexed PNG (a frame smaller than the picture, which needs
// Qt's compositing, is taken as Qt gives it). Returns an empty bitmap and sets `error` when the
// bytes cannot be read.
TBitmap ReadBitmap(const QByteArray& bytes, QString* error);

}  // namespace kalligon
