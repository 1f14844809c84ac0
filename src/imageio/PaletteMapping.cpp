/*
 * Turns a Qt image into an 8-bit bitmap in a given palette. MapToPalette first asks
 * SameIndexedColours whether the image's indices already mean the same colours, and if so copies
 * them row by row. Otherwise it converts the image to 32-bit ARGB and asks Nearest for each
 * distinct colour, caching the answer per ARGB value so that a repeated colour is looked up once.
 */
#include "imageio/PaletteMapping.h"

#include <QColor>

#include <array>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace kalligon {

namespace {

// Whether `image` is 8-bit indexed in exactly the colours of `palette` (entry by entry).
bool SameIndexedColours(const QImage& image, const std::vector<TPaletteEntry>& palette) {
    // Only Qt's 8-bit indexed format has indices that can be copied byte for byte.
    if (image.format() != QImage::Format_Indexed8) {
        return false;
    }
    const QList<QRgb> table = image.colorTable();
    // A shorter colour table is accepted as long as each of its entries matches the palette entry
    // of the same index; alpha is not compared.
    if (table.size() > static_cast<qsizetype>(palette.size())) {
        return false;
    }
    for (qsizetype i = 0; i < table.size(); ++i) {
        const TPaletteEntry& entry = palette[static_cast<std::size_t>(i)];
        if (qRed(table[i]) != entry.Red || qGreen(table[i]) != entry.Green ||
            qBlue(table[i]) != entry.Blue) {
            return false;
        }
    }
    return true;
}

std::uint8_t Nearest(QRgb colour, const std::vector<TPaletteEntry>& palette) {
    std::size_t best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    // The 256 cap keeps the result inside an 8-bit index, and the strict < keeps the first entry
    // on a tie. Example: colour (10, 20, 30) is 1400 from (0, 0, 0) and 56 from (16, 16, 32), so
    // the latter wins.
    for (std::size_t i = 0; i < palette.size() && i < 256; ++i) {
        const int red = qRed(colour) - palette[i].Red;
        const int green = qGreen(colour) - palette[i].Green;
        const int blue = qBlue(colour) - palette[i].Blue;
        const int distance = red * red + green * green + blue * blue;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<std::uint8_t>(best);
}

}  // namespace

TBitmap MapToPalette(const QImage& image, const std::vector<TPaletteEntry>& palette) {
    if (image.isNull() || palette.empty()) {
        return TBitmap();
    }
    TBitmap out(image.width(), image.height(), 8);
    out.SetPalette(palette);
    if (SameIndexedColours(image, palette)) {
        for (int y = 0; y < image.height(); ++y) {
            const uchar* from = image.constScanLine(y);
            std::copy(from, from + image.width(), out.ScanLine(y));
        }
        return out;
    }
    // ARGB32 is not premultiplied, so qRed, qGreen and qBlue give the straight colour even of
    // half-transparent pixels.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    std::unordered_map<QRgb, std::uint8_t> found;  // a glyph has few colours
    for (int y = 0; y < argb.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        std::uint8_t* to = out.ScanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb colour = from[x];
            if (qAlpha(colour) < 128) {
                to[x] = 0;
                continue;
            }
            // The cache key is the full ARGB value, so one colour at two alpha levels is looked up
            // twice, though both times it maps to the same entry.
            const auto known = found.find(colour);
            to[x] = known != found.end()
                        ? known->second
                        : found.emplace(colour, Nearest(colour, palette)).first->second;
        }
    }
    return out;
}

}  // namespace kalligon
