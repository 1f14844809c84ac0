#include "imageio/EightBit.h"

#include <QList>

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "imageio/BitmapConvert.h"

namespace kalligon {

namespace {

constexpr std::size_t kColours = 256;

TPaletteEntry EntryOf(QRgb colour) {
    return {static_cast<std::uint8_t>(qRed(colour)), static_cast<std::uint8_t>(qGreen(colour)),
            static_cast<std::uint8_t>(qBlue(colour))};
}

int Distance(QRgb a, QRgb b) {
    const int r = qRed(a) - qRed(b);
    const int g = qGreen(a) - qGreen(b);
    const int bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

// Qt's quantiser keeps a picture's exact colours when it has at most 256, which can leave one
// too many beside index 0: the two closest colours then become one. `table` is cut to at most
// 255 entries; the result maps Qt's indices to positions in it.
std::vector<std::uint8_t> FitBesideIndexZero(QList<QRgb>& table) {
    std::vector<std::uint8_t> remap(static_cast<std::size_t>(table.size()));
    for (std::size_t i = 0; i < remap.size(); ++i) {
        remap[i] = static_cast<std::uint8_t>(i);
    }
    while (table.size() > static_cast<qsizetype>(kColours - 1)) {
        qsizetype keep = 0;
        qsizetype drop = 1;
        int best = std::numeric_limits<int>::max();
        for (qsizetype i = 0; i < table.size(); ++i) {
            for (qsizetype j = i + 1; j < table.size(); ++j) {
                const int d = Distance(table[i], table[j]);
                if (d < best) {
                    best = d;
                    keep = i;
                    drop = j;
                }
            }
        }
        table.removeAt(drop);
        for (std::uint8_t& index : remap) {
            if (index == drop) {
                index = static_cast<std::uint8_t>(keep);
            } else if (index > drop) {
                --index;
            }
        }
    }
    return remap;
}

}  // namespace

TBitmap PaletteBitmapFromQImage(const QImage& image, TColourReduction* reduction) {
    if (reduction != nullptr) {
        *reduction = TColourReduction::Kept;
    }
    switch (image.format()) {
        case QImage::Format_Invalid:
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
        case QImage::Format_Indexed8:
        case QImage::Format_Grayscale8:
            return BitmapFromQImage(image);
        default:
            break;
    }
    // Colours blended onto black (premultiplied), alpha still there to find transparent pixels.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = argb.width();
    const int height = argb.height();
    const auto pixel = [&](int x, int y) {
        return reinterpret_cast<const QRgb*>(argb.constScanLine(y))[x];
    };
    bool transparent = false;
    for (int y = 0; y < height && !transparent; ++y) {
        for (int x = 0; x < width && !transparent; ++x) {
            transparent = qAlpha(pixel(x, y)) == 0;
        }
    }
    const QRgb background = transparent ? qRgb(0, 0, 0) : pixel(0, 0) | 0xFF000000u;
    const auto isBackground = [&](QRgb p) {
        return transparent ? qAlpha(p) == 0 : (p | 0xFF000000u) == background;
    };

    TBitmap bitmap(width, height, 8);
    std::vector<TPaletteEntry> palette = {EntryOf(background)};
    std::unordered_map<QRgb, std::uint8_t> indexOf;
    bool exact = true;
    for (int y = 0; y < height && exact; ++y) {
        std::uint8_t* line = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const QRgb p = pixel(x, y);
            if (isBackground(p)) {
                line[x] = 0;
                continue;
            }
            const QRgb colour = p | 0xFF000000u;
            auto found = indexOf.find(colour);
            if (found == indexOf.end()) {
                if (palette.size() == kColours) {
                    exact = false;
                    break;
                }
                found = indexOf.emplace(colour, static_cast<std::uint8_t>(palette.size())).first;
                palette.push_back(EntryOf(colour));
            }
            line[x] = found->second;
        }
    }
    if (exact) {
        bitmap.SetPalette(std::move(palette));
        if (reduction != nullptr) {
            *reduction = TColourReduction::ExactColours;
        }
        return bitmap;
    }

    // Too many colours: Qt's quantiser picks the palette for everything but the background.
    const QImage quantised = argb.convertToFormat(QImage::Format_RGB32)
                                 .convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    QList<QRgb> table = quantised.colorTable();
    const std::vector<std::uint8_t> remap = FitBesideIndexZero(table);
    palette.resize(1);
    for (const QRgb colour : table) {
        palette.push_back(EntryOf(colour));
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = bitmap.ScanLine(y);
        const uchar* indices = quantised.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            line[x] = isBackground(pixel(x, y)) ? std::uint8_t{0}
                                                : static_cast<std::uint8_t>(1 + remap[indices[x]]);
        }
    }
    bitmap.SetPalette(std::move(palette));
    if (reduction != nullptr) {
        *reduction = TColourReduction::Quantised;
    }
    return bitmap;
}

}  // namespace kalligon
