/*
 * Checks and holds a BMP or DIB picture in its stored form and paints it enlarged by nearest
 * neighbour. The stream, DIB and raster load paths each run ParseInfo over the header and the
 * bytes handed over before allocating or taking anything; Load then parses again, builds the
 * palette and assigns the fields. Because every check throws before Load assigns anything, a
 * failed load leaves the previous picture in place. At paint time the view splits each exposed
 * rectangle into strips, maps destination columns to source columns once per strip with
 * MapColumns, samples rows with SampleRow into a reused tile image, and draws the tile unscaled.
 */
#include "ui/ImageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/Endian.h"

namespace kalligon {

namespace {

constexpr std::uint32_t kRgbCompression = 0;  // BI_RGB: uncompressed

// Largest strip of the exposed area sampled at once: bounds the scratch buffer when a large
// part of a very wide control is exposed (4 bytes a pixel).
constexpr int kTileWidth = 2048;
// 524288 pixels, 2 MiB in the RGB32 tile; a strip 2048 wide gets 256 rows.
constexpr int kTilePixels = 1 << 19;

// The same four bytes as GetU32, read as signed, because the BMP width and height fields are
// signed.
std::int32_t GetS32(const std::uint8_t* at) {
    return static_cast<std::int32_t>(GetU32(at));
}

// The geometry a BITMAPINFOHEADER describes, checked.
struct TLayout {
    int Width = 0;
    int Height = 0;
    bool TopDown = false;
    int BitCount = 0;
    std::size_t ColorCount = 0;  // entries of the colour table that are read
    std::size_t RowBytes = 0;
    std::size_t ImageBytes = 0;
};

// Checks the info header at the start of `info` (and that its colour table lies within
// `infoSize`). Raises EInvalidGraphic, or EOutOfMemory for a picture beyond kMaxRasterBytes.
TLayout ParseInfo(const std::uint8_t* info, std::size_t infoSize) {
    // The fixed header must fit before any field is read.
    if (infoSize < kBmpInfoHeaderSize) {
        throw EInvalidGraphic();
    }
    const std::uint32_t headerSize = GetU32(info);
    // A longer header is accepted as long as it lies within the block; the colour table follows
    // it.
    if (headerSize < kBmpInfoHeaderSize || headerSize > infoSize) {
        throw EInvalidGraphic();
    }
    TLayout layout;
    // biWidth, biHeight, biPlanes, biBitCount, biCompression and biClrUsed at their
    // BITMAPINFOHEADER offsets.
    const std::int32_t width = GetS32(info + 4);
    const std::int32_t height = GetS32(info + 8);
    const std::uint16_t planes = GetU16(info + 12);
    layout.BitCount = GetU16(info + 14);
    const std::uint32_t compression = GetU32(info + 16);
    const std::uint32_t colorsUsed = GetU32(info + 32);

    // The lowest int32 is refused because negating it for a top-down picture would overflow.
    if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min() ||
        planes != 1 || compression != kRgbCompression) {
        throw EInvalidGraphic();
    }
    switch (layout.BitCount) {
        case 1:
        case 4:
        case 8: {
            // E.g. 4 bits allow at most 16 entries; biClrUsed 0 means the full table, so 8 bits
            // then need 256 entries.
            const std::size_t maxColors = std::size_t{1} << layout.BitCount;
            if (colorsUsed > maxColors) {
                throw EInvalidGraphic();
            }
            layout.ColorCount = colorsUsed == 0 ? maxColors : colorsUsed;
            // Dividing instead of multiplying cannot overflow; an 8-bit picture with a full table
            // needs 1024 bytes after the header.
            if ((infoSize - headerSize) / 4 < layout.ColorCount) {
                throw EInvalidGraphic();
            }
            break;
        }
        case 24:
        case 32:
            // ColorCount stays 0 here: direct colour never reads the palette.
            break;  // direct colour; a colour table, if any, only serves palette devices
        default:
            throw EInvalidGraphic();
    }
    layout.Width = width;
    layout.TopDown = height < 0;
    layout.Height = layout.TopDown ? -height : height;

    // Rows are padded to 32-bit words: e.g. 10 pixels at 24 bits are 30 bytes, stored as 32.
    const std::uint64_t rowBytes = PaddedRowBytes(static_cast<std::uint64_t>(layout.Width),
                                                  static_cast<std::uint64_t>(layout.BitCount));
    // Comparing the height with the quotient keeps the product below kMaxRasterBytes without
    // computing it; rowBytes is at least 4 here, since width and bit count are both positive.
    if (rowBytes > kMaxRasterBytes ||
        static_cast<std::uint64_t>(layout.Height) > kMaxRasterBytes / rowBytes) {
        throw EOutOfMemory();
    }
    layout.RowBytes = static_cast<std::size_t>(rowBytes);
    // Cannot overflow: the check above bounds this product.
    layout.ImageBytes = layout.RowBytes * static_cast<std::size_t>(layout.Height);
    return layout;
}

}  // namespace

EInvalidGraphic::EInvalidGraphic() : Exception("Bitmap image is not valid.") {}

// ---------------------------------------------------------------------------------------------
// TDisplayBitmap

void TDisplayBitmap::LoadFromStream(TStream& stream) {
    const std::uint64_t size = stream.Size();
    const std::uint64_t position = stream.Position();
    // A position beyond the end counts as no bytes available.
    const std::uint64_t available = size > position ? size - position : 0;
    if (available < kBmpFileHeaderSize + kBmpInfoHeaderSize) {
        throw EInvalidGraphic();
    }
    std::uint8_t fileHeader[kBmpFileHeaderSize];
    stream.ReadBuffer(fileHeader, sizeof fileHeader);
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') {
        throw EInvalidGraphic();
    }
    // Everything between the file header and the pixel bytes: info header and colour table.
    // bfSize is not looked at; the pixel bytes only have to be there.
    const std::uint32_t offBits = GetU32(fileHeader + 10);
    // offBits counts from the file header's start, which is the stream position on entry, so the
    // pixel bytes must begin within what is available.
    if (offBits < kBmpFileHeaderSize + kBmpInfoHeaderSize || offBits > available) {
        throw EInvalidGraphic();
    }
    // The block read holds the info header, the colour table and any gap before the pixels.
    std::vector<std::uint8_t> info(offBits - kBmpFileHeaderSize);
    stream.ReadBuffer(info.data(), info.size());
    const TLayout layout = ParseInfo(info.data(), info.size());
    // After the offBits bytes already read, every pixel row must follow in full.
    if (available - offBits < layout.ImageBytes) {
        throw EInvalidGraphic();
    }
    // Not value-initialised: the pixel bytes overwrite it at once, and a second pass over a
    // fresh picture of many megabytes is what opening a large font would wait for.
    auto bits = std::make_unique_for_overwrite<std::uint8_t[]>(layout.ImageBytes);
    stream.ReadBuffer(bits.get(), layout.ImageBytes);
    // Load parses the same info bytes again and reaches the same layout.
    Load(info.data(), info.size(), TSharedPixels(std::move(bits)));
}

void TDisplayBitmap::LoadFromDIB(const std::vector<std::uint8_t>& info, const std::uint8_t* bits,
                                 std::size_t bitsSize) {
    const TLayout layout = ParseInfo(info.data(), info.size());
    if (bits == nullptr || bitsSize < layout.ImageBytes) {
        throw EInvalidGraphic();
    }
    // Exactly ImageBytes are copied; any bytes beyond are ignored.
    auto copy = std::make_unique_for_overwrite<std::uint8_t[]>(layout.ImageBytes);
    std::memcpy(copy.get(), bits, layout.ImageBytes);
    Load(info.data(), info.size(), TSharedPixels(std::move(copy)));
}

void TDisplayBitmap::LoadFromRaster(const std::vector<std::uint8_t>& info, TSharedPixels bits,
                                    std::size_t bitsSize) {
    const TLayout layout = ParseInfo(info.data(), info.size());
    if (bits == nullptr || bitsSize < layout.ImageBytes) {
        throw EInvalidGraphic();
    }
    // The shared rows are taken as handed over; nothing is copied.
    Load(info.data(), info.size(), std::move(bits));
}

void TDisplayBitmap::Load(const std::uint8_t* info, std::size_t infoSize, TSharedPixels bits) {
    const TLayout layout = ParseInfo(info, infoSize);
    std::array<QRgb, 256> palette;
    palette.fill(qRgb(0, 0, 0));
    // The table starts right after the header, at an offset ParseInfo checked lies within the
    // block.
    const std::uint8_t* table = info + GetU32(info);
    for (std::size_t i = 0; i < layout.ColorCount; ++i) {
        const std::uint8_t* entry = table + 4 * i;  // blue, green, red, reserved
        palette[i] = qRgb(entry[2], entry[1], entry[0]);
    }
    // Fields change only here, after every step that could throw.
    FWidth = layout.Width;
    FHeight = layout.Height;
    FTopDown = layout.TopDown;
    FBitCount = layout.BitCount;
    FRowBytes = layout.RowBytes;
    FBits = std::move(bits);
    FPalette = palette;
}

void TDisplayBitmap::Clear() {
    FWidth = 0;
    FHeight = 0;
    FBitCount = 0;
    FTopDown = false;
    FRowBytes = 0;
    FBits.reset();
    FPalette.fill(qRgb(0, 0, 0));
}

const std::uint8_t* TDisplayBitmap::Row(int y) const {
    // Bottom-up rows store the top line last: with height 100, y 0 is stored row 99.
    const auto stored = static_cast<std::size_t>(FTopDown ? y : FHeight - 1 - y);
    return FBits.get() + stored * FRowBytes;
}

QRgb TDisplayBitmap::Pixel(int x, int y) const {
    // Returns 0 without touching the rows, which also covers an empty picture.
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) {
        return 0;
    }
    const std::int64_t sourceX = x;
    TColumn column;
    MapColumns(&sourceX, 1, &column);
    QRgb colour;
    SampleRow(y, &column, 1, &colour);
    return colour;
}

void TDisplayBitmap::MapColumns(const std::int64_t* sourceX, std::size_t count,
                                TColumn* columns) const {
    if (FBitCount <= 8) {
        for (std::size_t i = 0; i < count; ++i) {
            // E.g. 4 bits at x 3: bit 12, so byte 1, shift 0; x 2: bit 8, byte 1, shift 4.
            const auto bit = static_cast<std::uint64_t>(sourceX[i]) * FBitCount;
            columns[i].Offset = static_cast<std::uint32_t>(bit >> 3);
            // Leftmost pixel in the most significant bits of its byte.
            columns[i].Shift = static_cast<std::uint8_t>(8 - FBitCount - (bit & 7));
        }
    } else {
        // 3 bytes for 24 bits, 4 for 32; SampleRow reads only the first three.
        const auto bytesPerPixel = static_cast<std::uint64_t>(FBitCount / 8);
        for (std::size_t i = 0; i < count; ++i) {
            columns[i].Offset =
                static_cast<std::uint32_t>(static_cast<std::uint64_t>(sourceX[i]) * bytesPerPixel);
            columns[i].Shift = 0;
        }
    }
}

void TDisplayBitmap::SampleRow(int y, const TColumn* columns, std::size_t count, QRgb* line) const {
    const std::uint8_t* row = Row(y);
    if (FBitCount <= 8) {
        // E.g. 1 bit gives mask 1 and 8 bits give 255, so the index always lies within the
        // 256-entry palette.
        const auto mask = static_cast<unsigned>((1 << FBitCount) - 1);
        for (std::size_t i = 0; i < count; ++i) {
            line[i] = FPalette[(row[columns[i].Offset] >> columns[i].Shift) & mask];
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* pixel = row + columns[i].Offset;  // blue, green, red
            line[i] = qRgb(pixel[2], pixel[1], pixel[0]);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TImageView

TImageView::TImageView(QWidget* parent) : QWidget(parent) {}

void TImageView::PictureChanged() {
    // A picture covers the whole control, so nothing behind it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent, !FBitmap.Empty());
    update();
}

void TImageView::paintEvent(QPaintEvent* event) {
    if (FBitmap.Empty() || width() <= 0 || height() <= 0) {
        return;
    }
    QPainter painter(this);
    for (const QRect& exposed : event->region()) {
        // Exposed rectangles can extend past the widget; only the part inside is sampled.
        const QRect area = exposed.intersected(rect());
        if (!area.isEmpty()) {
            PaintRect(painter, area);
        }
    }
}

// Samples `area` strip by strip into the scratch tile and draws each strip 1:1.
void TImageView::PaintRect(QPainter& painter, const QRect& area) {
    const std::int64_t viewWidth = width();
    const std::int64_t viewHeight = height();
    const std::int64_t bitmapWidth = FBitmap.Width();
    const std::int64_t bitmapHeight = FBitmap.Height();

    // E.g. an area of 5000 x 300 gives 2048-wide strips 256 rows high; an area 100 wide gets up to
    // 5242 rows.
    const int tileWidth = std::min(area.width(), kTileWidth);
    const int tileHeight = std::max(1, std::min(area.height(), kTilePixels / tileWidth));
    // The tile only grows, so later paints reuse it without allocating.
    if (FTile.width() < tileWidth || FTile.height() < tileHeight) {
        FTile = QImage(std::max(tileWidth, FTile.width()), std::max(tileHeight, FTile.height()),
                       QImage::Format_RGB32);
    }
    FSourceX.resize(static_cast<std::size_t>(tileWidth));
    FColumns.resize(static_cast<std::size_t>(tileWidth));

    const int right = area.left() + area.width();
    const int bottom = area.top() + area.height();
    for (int x0 = area.left(); x0 < right; x0 += tileWidth) {
        const int columns = std::min(tileWidth, right - x0);
        for (int i = 0; i < columns; ++i) {
            // E.g. a picture 100 wide in a view 1000 wide: columns 0 to 9 show source 0, column 15
            // shows 1. 64-bit arithmetic keeps 650000 x 65000 from overflowing.
            FSourceX[static_cast<std::size_t>(i)] = (x0 + i) * bitmapWidth / viewWidth;
        }
        // Mapped once per strip and reused for every row band below.
        FBitmap.MapColumns(FSourceX.data(), static_cast<std::size_t>(columns), FColumns.data());

        for (int y0 = area.top(); y0 < bottom; y0 += tileHeight) {
            const int rows = std::min(tileHeight, bottom - y0);
            // Reset for each band, since each band writes from tile row 0.
            std::int64_t previousY = -1;
            const QRgb* previousLine = nullptr;
            for (int j = 0; j < rows; ++j) {
                auto* line = reinterpret_cast<QRgb*>(FTile.scanLine(j));
                // The same floor mapping as for columns.
                const std::int64_t sourceY = (y0 + j) * bitmapHeight / viewHeight;
                if (sourceY == previousY) {
                    // Enlarged rows repeat: copy the line above instead of sampling again.
                    std::memcpy(line, previousLine, static_cast<std::size_t>(columns) * 4);
                } else {
                    FBitmap.SampleRow(static_cast<int>(sourceY), FColumns.data(),
                                      static_cast<std::size_t>(columns), line);
                }
                // Always follows a row just written, so the copy source is valid.
                previousY = sourceY;
                previousLine = line;
            }
            // Only the filled part of the tile is drawn, at 1:1, at the strip's position.
            painter.drawImage(QPoint(x0, y0), FTile, QRect(0, 0, columns, rows));
        }
    }
}

}  // namespace kalligon
