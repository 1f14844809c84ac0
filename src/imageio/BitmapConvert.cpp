#include "imageio/BitmapConvert.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "raster/Image.h"

namespace kalligon {

namespace {

std::vector<TPaletteEntry> PaletteOf(const QImage& image) {
    std::vector<TPaletteEntry> palette;
    for (const QRgb color : image.colorTable()) {
        palette.push_back({static_cast<std::uint8_t>(qRed(color)),
                           static_cast<std::uint8_t>(qGreen(color)),
                           static_cast<std::uint8_t>(qBlue(color))});
    }
    return palette;
}

// Copies the pixel bytes of each line; the bits after the last pixel of a 1-bit line are
// cleared, Qt leaves them undefined.
TBitmap CopyLines(const QImage& image, std::int32_t bits) {
    TBitmap bitmap(image.width(), image.height(), bits);
    const auto pixelBytes = static_cast<std::size_t>(PaddedRowBytes(image.width(), bits, 8));
    const int spare = (image.width() * bits) % 8;
    for (std::int32_t y = 0; y < image.height(); ++y) {
        std::uint8_t* line = bitmap.ScanLine(y);
        std::memcpy(line, image.constScanLine(y), pixelBytes);
        if (spare != 0) {
            line[pixelBytes - 1] &= static_cast<std::uint8_t>(0xFF << (8 - spare));
        }
    }
    return bitmap;
}

// A QImage of `height` rows in the layout of TBitmap's scan lines, `rowAt(y)` giving row y
// (0 = top); `colors` is the colour table for 1, 4 and 8 bits. Built one row at a time, so the
// image is the only full-size buffer made.
template <typename RowAt>
QImage ImageOfRows(int width, int height, int bits, const std::vector<TPaletteEntry>& colors,
                   RowAt rowAt) {
    QImage::Format format = QImage::Format_RGB32;
    switch (bits) {
        case 1:
            format = QImage::Format_Mono;
            break;
        case 4:  // Qt has no 4-bit format
        case 8:
            format = QImage::Format_Indexed8;
            break;
        case 16:
            format = QImage::Format_RGB555;
            break;
        case 24:
            format = QImage::Format_RGB888;
            break;
        default:
            break;
    }
    QImage image(width, height, format);
    if (image.isNull()) {
        return image;  // Qt could not allocate it
    }
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* line = rowAt(y);
        uchar* target = image.scanLine(y);
        switch (bits) {
            case 4:  // left pixel in the high nibble
                for (int x = 0; x < width; ++x) {
                    target[x] = static_cast<uchar>((line[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F);
                }
                break;
            case 24:
                for (int x = 0; x < width; ++x) {  // blue, green, red -> red, green, blue
                    target[3 * x] = line[3 * x + 2];
                    target[3 * x + 1] = line[3 * x + 1];
                    target[3 * x + 2] = line[3 * x];
                }
                break;
            case 32:
                for (int x = 0; x < width; ++x) {
                    reinterpret_cast<QRgb*>(target)[x] =
                        qRgb(line[4 * x + 2], line[4 * x + 1], line[4 * x]);
                }
                break;
            default:  // 1, 8 and 16 bits: the same bytes
                std::memcpy(target, line, static_cast<std::size_t>(PaddedRowBytes(width, bits, 8)));
                break;
        }
    }
    if (bits <= 8) {
        QList<QRgb> table;
        for (const TPaletteEntry& e : colors) {
            table.append(qRgb(e.Red, e.Green, e.Blue));
        }
        image.setColorTable(table);
    }
    return image;
}

}  // namespace

TBitmap BitmapFromQImage(const QImage& image) {
    if (image.isNull()) {
        return TBitmap();
    }
    switch (image.format()) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB: {
            const QImage mono = image.convertToFormat(QImage::Format_Mono);
            TBitmap bitmap = CopyLines(mono, 1);
            bitmap.SetPalette(PaletteOf(mono));
            return bitmap;
        }
        case QImage::Format_Indexed8: {
            TBitmap bitmap = CopyLines(image, 8);
            bitmap.SetPalette(PaletteOf(image));
            return bitmap;
        }
        case QImage::Format_Grayscale8: {
            TBitmap bitmap = CopyLines(image, 8);
            std::vector<TPaletteEntry> ramp(256);
            for (std::size_t i = 0; i < ramp.size(); ++i) {
                const auto grey = static_cast<std::uint8_t>(i);
                ramp[i] = {grey, grey, grey};
            }
            bitmap.SetPalette(std::move(ramp));
            return bitmap;
        }
        default:
            break;
    }
    // Premultiplied colour is the colour blended onto black; taken as it is, without its alpha,
    // it is Qt's blue, green, red byte order, our 24-bit rows.
    QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    argb.reinterpretAsFormat(QImage::Format_RGB32);
    return CopyLines(std::move(argb).convertToFormat(QImage::Format_BGR888), 24);
}

QImage QImageFromBitmap(const TBitmap& bitmap) {
    if (bitmap.Empty()) {
        return QImage();
    }
    return ImageOfRows(bitmap.Width(), bitmap.Height(), bitmap.BitCount(), ColorTable(bitmap),
                       [&](int y) { return bitmap.ScanLine(y); });
}

QImage QImageFromRaster(const TImage& raster) {
    if (raster.Empty()) {
        return QImage();
    }
    std::vector<TPaletteEntry> colors(static_cast<std::size_t>(raster.PaletteSize() / 4));
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const std::uint8_t* bgr0 = raster.Palette() + 4 * i;
        colors[i] = {bgr0[2], bgr0[1], bgr0[0]};
    }
    const std::uint8_t* data = raster.Data();
    const auto rowBytes = static_cast<std::size_t>(raster.RowBytes());
    const int height = raster.Height();
    return ImageOfRows(raster.Width(), height, raster.BitCount(), colors, [&](int y) {
        return data + static_cast<std::size_t>(height - 1 - y) * rowBytes;  // rows bottom-up
    });
}

QImage QImageTakingRaster(TImage& raster) {
    const int bits = raster.BitCount();
    if (raster.Empty() || (bits != 1 && bits != 8 && bits != 24)) {
        return QImageFromRaster(raster);
    }
    // The colour table is read before the raster gives up its pixels; the palette stays.
    QList<QRgb> table;
    for (std::int32_t i = 0; i < raster.PaletteSize() / 4; ++i) {
        const std::uint8_t* bgr0 = raster.Palette() + 4 * i;
        table.append(qRgb(bgr0[2], bgr0[1], bgr0[0]));
    }
    const int width = raster.Width();
    const int height = raster.Height();
    const auto rowBytes = static_cast<std::size_t>(raster.RowBytes());
    std::shared_ptr<std::uint8_t[]> pixels = raster.TakeData();
    if (pixels == nullptr) {
        return QImageFromRaster(raster);  // shared with a display: not ours to change
    }
    std::uint8_t* data = pixels.get();
    // Top line first: swap the rows pairwise from both ends, through one row of scratch.
    std::vector<std::uint8_t> scratch(rowBytes);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = data + static_cast<std::size_t>(top) * rowBytes;
        std::uint8_t* b = data + static_cast<std::size_t>(bottom) * rowBytes;
        std::memcpy(scratch.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, scratch.data(), rowBytes);
    }
    if (bits == 24) {
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = data + static_cast<std::size_t>(y) * rowBytes;
            for (int x = 0; x < width; ++x) {
                std::swap(row[3 * x], row[3 * x + 2]);
            }
        }
    }
    // The image owns the buffer from here on: its cleanup lets go of it.
    auto* owner = new std::shared_ptr<std::uint8_t[]>(std::move(pixels));
    QImage image(
        data, width, height, static_cast<qsizetype>(rowBytes),
        bits == 1   ? QImage::Format_Mono
        : bits == 8 ? QImage::Format_Indexed8
                    : QImage::Format_RGB888,
        [](void* info) { delete static_cast<std::shared_ptr<std::uint8_t[]>*>(info); }, owner);
    if (image.isNull()) {
        delete owner;
        return image;
    }
    if (bits <= 8) {
        image.setColorTable(table);
    }
    return image;
}

}  // namespace kalligon
