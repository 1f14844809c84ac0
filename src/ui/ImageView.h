#pragma once
// The picture of the main window: the font image as a display bitmap and the control that shows
// it enlarged.
//
// Pictures can be very wide (a font strip of 65000 pixels shown at 10x makes a control 650000
// pixels wide), so the bitmap keeps its pixels in the compact DIB form it was handed (rows
// bottom-up, padded to 32-bit words, palette indices for 1, 4 and 8 bits per pixel) and the view
// never builds an enlarged copy: each paint samples only the exposed part.

#include <QImage>
#include <QRgb>
#include <QWidget>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "raster/Image.h"

namespace kalligon {

// "Bitmap image is not valid.": the data handed to a display bitmap does not describe a picture
// it can show. The bitmap keeps what it showed before.
class EInvalidGraphic : public Exception {
public:
    EInvalidGraphic();
};

// The displayed picture: filled only from the raster, exactly as handed over. From a raster
// (LoadFromRaster) it keeps the raster's own pixel rows, shared, and copies nothing; a BMP file
// image (LoadFromStream) or a BITMAPINFO block with pixel bytes (LoadFromDIB) is copied.
// Accepted: uncompressed 1, 4, 8, 24 and 32 bits per pixel, rows bottom-up or top-down. Both
// loads check every size against the bytes actually handed over before taking anything, and
// raise EInvalidGraphic when the data is malformed; the picture is then left as it was.
class TDisplayBitmap : public TBitmapTarget {
public:
    // Reads a BMP file image from the stream's current position.
    void LoadFromStream(TStream& stream) override;
    void LoadFromDIB(const std::vector<std::uint8_t>& info, const std::uint8_t* bits,
                     std::size_t bitsSize) override;
    void LoadFromRaster(const std::vector<std::uint8_t>& info, TSharedPixels bits,
                        std::size_t bitsSize) override;
    void Clear();  // empties the picture (New)
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Colour at (x, y), (0,0) = top-left, always opaque; 0 outside the picture.
    QRgb Pixel(int x, int y) const;

    int BitCount() const { return FBitCount; }
    // The stored pixel rows (null when empty): the raster's own when it came from one.
    const std::uint8_t* Bits() const { return FBits.get(); }

private:
    friend class TImageView;

    // Where one source column's pixel sits within a stored row.
    struct TColumn {
        std::uint32_t Offset;  // byte within the row
        std::uint8_t Shift;    // right shift of that byte that brings a palette index down
    };
    // columns[i] := position of source column sourceX[i] (each within 0 .. Width() - 1).
    void MapColumns(const std::int64_t* sourceX, std::size_t count, TColumn* columns) const;
    // line[i] := colour of picture row y (0 = top) at columns[i], for i < count.
    void SampleRow(int y, const TColumn* columns, std::size_t count, QRgb* line) const;

    // Takes the picture described by the checked info block `info` (info header and colour
    // table) with its pixel rows `bits`.
    void Load(const std::uint8_t* info, std::size_t infoSize, TSharedPixels bits);
    const std::uint8_t* Row(int y) const;

    int FWidth = 0;
    int FHeight = 0;
    int FBitCount = 0;
    bool FTopDown = false;             // rows stored top line first (negative height in the header)
    std::size_t FRowBytes = 0;         // bytes per stored row, padding included
    TSharedPixels FBits;               // the pixel rows as handed over, FRowBytes x FHeight
    std::array<QRgb, 256> FPalette{};  // entries beyond the colour table stay opaque black
};

// Image1: paints its bitmap stretched to the widget's own size (nearest neighbour), painting only
// the part of the widget that is exposed. Never builds a scaled copy of the whole picture.
// Destination pixel dx shows source column floor(dx * bitmap width / widget width), likewise
// for rows.
class TImageView : public QWidget {
    Q_OBJECT
public:
    explicit TImageView(QWidget* parent = nullptr);
    TDisplayBitmap& Bitmap() { return FBitmap; }
    const TDisplayBitmap& Bitmap() const { return FBitmap; }
    void PictureChanged();  // call after the bitmap changed: repaints

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintRect(class QPainter& painter, const QRect& rect);

    TDisplayBitmap FBitmap;
    // Scratch kept between paints so scrolling does not allocate: the source columns of one
    // strip of the exposed area and the small buffer it is sampled into.
    std::vector<std::int64_t> FSourceX;
    std::vector<TDisplayBitmap::TColumn> FColumns;
    QImage FTile;
};

}  // namespace kalligon
