/*
 * Turns any QImage or TBitmap into an 8-bit bitmap with a palette whose index 0 is the background.
 * The public functions choose a path by format. Pictures that already have a palette, or grey
 * ones, go through BitmapFromQImage unchanged. 1- and 4-bit bitmaps go through WidenedFor and
 * Widened, which trade the background's index with 0. Every other picture goes through
 * FromColours, which first tries to keep its exact colours and otherwise falls back to Qt's
 * quantiser, using FitBesideIndexZero to cut its table to 255 entries. Each public function sets
 * `*reduction` to Kept before anything else, so any early return leaves Kept.
 */
#include "imageio/EightBit.h"

#include <QList>

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "imageio/BitmapConvert.h"

namespace kalligon {

namespace {

// An 8-bit palette's limit. Index 0 is kept for the background, so other colours get at most
// kColours - 1.
constexpr std::size_t kColours = 256;

TPaletteEntry EntryOf(QRgb colour) {
    return {static_cast<std::uint8_t>(qRed(colour)), static_cast<std::uint8_t>(qGreen(colour)),
            static_cast<std::uint8_t>(qBlue(colour))};
}

// Squared RGB distance with alpha ignored. The largest value, 3 * 255 * 255 = 195075, fits easily
// in an int.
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
    // Starts as the identity: Qt index i maps to position i until a merge changes it.
    std::vector<std::uint8_t> remap(static_cast<std::size_t>(table.size()));
    for (std::size_t i = 0; i < remap.size(); ++i) {
        remap[i] = static_cast<std::uint8_t>(i);
    }
    // Each pass removes one entry, so a 256-entry table needs exactly one pass.
    while (table.size() > static_cast<qsizetype>(kColours - 1)) {
        qsizetype keep = 0;
        qsizetype drop = 1;
        int best = std::numeric_limits<int>::max();
        for (qsizetype i = 0; i < table.size(); ++i) {
            for (qsizetype j = i + 1; j < table.size(); ++j) {
                const int d = Distance(table[i], table[j]);
                // The strict `<` keeps the first closest pair found, so ties go to lower indices.
                // Because j > i, `keep` is always below `drop`, and removing `drop` never moves
                // `keep`.
                if (d < best) {
                    best = d;
                    keep = i;
                    drop = j;
                }
            }
        }
        table.removeAt(drop);
        // The dropped index now points at `keep`, and every index after it moves down one. For
        // example, with drop = 5 and keep = 2, Qt index 5 becomes 2 and index 6 becomes 5.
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

// Which pixels of a picture without a palette become index 0.
enum class TBackgroundPixels {
    Automatic,    // the transparent ones if there are any, else those of the top-left colour
    TopLeft,      // those of the top-left pixel's colour, or the transparent ones when it is
    Transparent,  // the fully transparent ones (perhaps none)
    Colour,       // those of one colour
};

// A picture without a palette made 8-bit, `rule` saying where its background is.
TBitmap FromColours(const QImage& image, TBackgroundPixels rule, QRgb picked,
                    TColourReduction* reduction) {
    // Colours blended onto black (premultiplied), alpha still there to find transparent pixels.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = argb.width();
    const int height = argb.height();
    // Reads the premultiplied ARGB32 pixel at (x, y) as a QRgb.
    const auto pixel = [&](int x, int y) {
        return reinterpret_cast<const QRgb*>(argb.constScanLine(y))[x];
    };
    // True means background pixels are matched by alpha 0; false means they are matched by colour.
    bool transparent = false;
    switch (rule) {
        case TBackgroundPixels::Automatic:
            // Stops scanning at the first fully transparent pixel.
            for (int y = 0; y < height && !transparent; ++y) {
                for (int x = 0; x < width && !transparent; ++x) {
                    transparent = qAlpha(pixel(x, y)) == 0;
                }
            }
            break;
        case TBackgroundPixels::TopLeft:
            transparent = qAlpha(pixel(0, 0)) == 0;
            break;
        case TBackgroundPixels::Transparent:
            transparent = true;
            break;
        case TBackgroundPixels::Colour:
            break;
    }
    // A fully transparent premultiplied pixel has zero colour, so the transparent background is
    // black. Otherwise alpha is forced to 0xFF so that comparisons ignore it; this is why a picked
    // colour's alpha does not matter.
    const QRgb background = transparent                         ? qRgb(0, 0, 0)
                            : rule == TBackgroundPixels::Colour ? picked | 0xFF000000u
                                                                : pixel(0, 0) | 0xFF000000u;
    const auto isBackground = [&](QRgb p) {
        // In colour mode a translucent pixel matches only when its colour blended onto black
        // equals `background` exactly.
        return transparent ? qAlpha(p) == 0 : (p | 0xFF000000u) == background;
    };

    TBitmap bitmap(width, height, 8);
    // Index 0 holds the background. Each new colour is appended and its index recorded in
    // `indexOf`, keyed by the colour with alpha forced opaque.
    std::vector<TPaletteEntry> palette = {EntryOf(background)};
    std::unordered_map<QRgb, std::uint8_t> indexOf;
    bool exact = true;
    // Stops at the first row where `exact` turns false. That row is left partly filled, but the
    // quantised pass below rewrites every row.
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
                // A size of 256 means 255 colours plus the background are already taken, so the
                // next new colour forces quantisation.
                if (palette.size() == kColours) {
                    exact = false;
                    break;
                }
                // The new index is the size before the push: the first colour gets 1, the next
                // gets 2, and so on.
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
    // For Indexed8, Qt's table has at most 256 entries. FitBesideIndexZero makes every remapped
    // value at most 254, so 1 + remap never goes past 255.
    QList<QRgb> table = quantised.colorTable();
    const std::vector<std::uint8_t> remap = FitBesideIndexZero(table);
    // Drops the exact colours gathered so far and keeps only the background entry at index 0.
    palette.resize(1);
    for (const QRgb colour : table) {
        palette.push_back(EntryOf(colour));
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = bitmap.ScanLine(y);
        const uchar* indices = quantised.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            // Background is decided from the original pixels, not the quantised ones. The
            // quantiser's own index for background pixels is ignored, although that colour may
            // still take a table entry.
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

// `bitmap` of 1, 4 or 8 bits with a palette as 8 bits, index `background` and index 0 trading
// places (pixels and palette entries).
TBitmap Widened(const TBitmap& bitmap, std::uint8_t background) {
    TBitmap wide(bitmap.Width(), bitmap.Height(), 8);
    // Trades `background` and 0 and leaves every other index alone. When `background` is 0 the
    // mapping does nothing.
    const auto swapped = [background](std::uint8_t index) {
        return index == background ? std::uint8_t{0} : index == 0 ? background : index;
    };
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint8_t* line = wide.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            line[x] = swapped(bitmap.PixelIndex(x, y));
        }
    }
    std::vector<TPaletteEntry> palette = ColorTable(bitmap);
    // Swaps the palette entries in the same way, so each pixel keeps its colour.
    std::swap(palette[0], palette[background]);
    wide.SetPalette(std::move(palette));
    return wide;
}

// The palette index of the picked colour's first entry, or 0.
std::uint8_t IndexOfColour(const std::vector<TPaletteEntry>& palette, QRgb colour) {
    const TPaletteEntry wanted = EntryOf(colour);
    // Looks at no more than 256 entries and returns the first match, so duplicates resolve to the
    // lowest index. With no match it returns 0, which moves nothing.
    for (std::size_t i = 0; i < palette.size() && i < kColours; ++i) {
        if (palette[i] == wanted) {
            return static_cast<std::uint8_t>(i);
        }
    }
    return 0;
}

// A bitmap of 1 or 4 bits made 8-bit; `transparentIndex` is its own transparent entry.
TBitmap WidenedFor(const TBitmap& bitmap, const TBackgroundChoice& choice,
                   std::uint8_t transparentIndex, TColourReduction* reduction) {
    std::uint8_t background = 0;
    switch (choice.Rule) {
        case TBackgroundRule::TopLeftPixel:
            // The top-left pixel's own palette index, whatever colour it has.
            background = bitmap.PixelIndex(0, 0);
            break;
        case TBackgroundRule::OwnTransparency:
            background = transparentIndex;
            break;
        case TBackgroundRule::PickedColour:
            background = IndexOfColour(ColorTable(bitmap), choice.Colour);
            break;
    }
    // Set to Widened even when the background is already 0 and nothing moves.
    if (reduction != nullptr) {
        *reduction = TColourReduction::Widened;
    }
    return Widened(bitmap, background);
}

// TopLeftPixel, and any value not listed, maps to TopLeft. That rule still turns to the
// transparent pixels when the top-left pixel is fully transparent.
TBackgroundPixels PixelsOf(TBackgroundRule rule) {
    switch (rule) {
        case TBackgroundRule::OwnTransparency:
            return TBackgroundPixels::Transparent;
        case TBackgroundRule::PickedColour:
            return TBackgroundPixels::Colour;
        case TBackgroundRule::TopLeftPixel:
            break;
    }
    return TBackgroundPixels::TopLeft;
}

}  // namespace

bool IsEightBitWithPalette(const TBitmap& bitmap) {
    // Checks only the depth and that a palette exists, not its size.
    return bitmap.BitCount() == 8 && bitmap.HasPalette();
}

TBitmap PaletteBitmapFromQImage(const QImage& image, TColourReduction* reduction) {
    if (reduction != nullptr) {
        *reduction = TColourReduction::Kept;
    }
    switch (image.format()) {
        // A null image reaches BitmapFromQImage, which gives an empty bitmap. Mono pictures stay
        // at 1 bit here, unlike in EightBitFromQImage.
        case QImage::Format_Invalid:
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
        case QImage::Format_Indexed8:
        case QImage::Format_Grayscale8:
            return BitmapFromQImage(image);
        default:
            break;
    }
    // `picked` is not looked at under Automatic.
    return FromColours(image, TBackgroundPixels::Automatic, 0, reduction);
}

TBitmap EightBitFromQImage(const QImage& image, const TBackgroundChoice& choice,
                           TColourReduction* reduction) {
    if (reduction != nullptr) {
        *reduction = TColourReduction::Kept;
    }
    switch (image.format()) {
        case QImage::Format_Invalid:
        case QImage::Format_Indexed8:
        case QImage::Format_Grayscale8:
            return BitmapFromQImage(image);
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB: {
            std::uint8_t transparentIndex = 0;
            const QList<QRgb> table = image.colorTable();
            // The first of the two entries with alpha 0 becomes the transparent index. With none,
            // it stays 0.
            for (qsizetype i = 0; i < table.size() && i < 2; ++i) {
                if (qAlpha(table[i]) == 0) {
                    transparentIndex = static_cast<std::uint8_t>(i);
                    break;
                }
            }
            return WidenedFor(BitmapFromQImage(image), choice, transparentIndex, reduction);
        }
        default:
            break;
    }
    return FromColours(image, PixelsOf(choice.Rule), choice.Colour, reduction);
}

TBitmap EightBitFromBitmap(const TBitmap& bitmap, const TBackgroundChoice& choice,
                           TColourReduction* reduction) {
    if (reduction != nullptr) {
        *reduction = TColourReduction::Kept;
    }
    if (bitmap.Empty()) {
        return TBitmap();
    }
    // An 8-bit bitmap keeps its pixels. One without a palette gets the colours ColorTable gives
    // it.
    if (bitmap.BitCount() == 8) {
        TBitmap kept = bitmap;
        if (!kept.HasPalette()) {
            kept.SetPalette(ColorTable(bitmap));
        }
        return kept;
    }
    if (bitmap.BitCount() < 8) {
        // A bitmap has no transparent entry of its own, so index 0 is passed for OwnTransparency.
        return WidenedFor(bitmap, choice, 0, reduction);
    }
    // 16-, 24- and 32-bit bitmaps go through a QImage and then through FromColours.
    return FromColours(QImageFromBitmap(bitmap), PixelsOf(choice.Rule), choice.Colour, reduction);
}

}  // namespace kalligon
