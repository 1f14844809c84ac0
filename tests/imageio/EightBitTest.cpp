// Any picture as one the game reads: palettes kept, everything else made 8-bit with index 0 for
// the background.

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "imageio/BitmapConvert.h"
#include "imageio/EightBit.h"
#include "raster/Bitmap.h"

namespace kalligon::testing {
namespace {

QRgb ColourOf(const TBitmap& bitmap, int x, int y) {
    const TPaletteEntry e = bitmap.Palette().at(bitmap.PixelIndex(x, y));
    return qRgb(e.Red, e.Green, e.Blue);
}

// Pixels of `image` blended onto black, as the game will see them.
QRgb Blended(const QImage& image, int x, int y) {
    const QRgb p = qPremultiply(image.pixel(x, y));
    return qRgb(qRed(p), qGreen(p), qBlue(p));
}

// Index 0 exactly where `background` says, and, for exact colours, each other pixel's own.
void ExpectBackgroundAndColours(const QImage& image, const TBitmap& bitmap,
                                const std::function<bool(int, int)>& background, bool exact) {
    ASSERT_EQ(bitmap.BitCount(), 8);
    ASSERT_EQ(bitmap.Width(), image.width());
    ASSERT_EQ(bitmap.Height(), image.height());
    ASSERT_LE(bitmap.Palette().size(), 256u);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool isBackground = background(x, y);
            ASSERT_EQ(bitmap.PixelIndex(x, y) == 0, isBackground) << x << "," << y;
            if (exact && !isBackground) {
                ASSERT_EQ(ColourOf(bitmap, x, y), Blended(image, x, y)) << x << "," << y;
            }
        }
    }
}

// A picture and where its background is.
struct TCase {
    std::string name;
    QImage image;
    std::function<bool(int, int)> background;
    std::vector<TPaletteEntry> firstColours = {};  // the palette's start, when checked
};

// The picture made 8-bit, checked for `expected` and for its background (and, for exact
// colours, every other pixel's colour).
TBitmap Converted(const TCase& c, TColourReduction expected) {
    TColourReduction reduction = TColourReduction::Kept;
    const TBitmap bitmap = PaletteBitmapFromQImage(c.image, &reduction);
    EXPECT_EQ(reduction, expected);
    ExpectBackgroundAndColours(c.image, bitmap, c.background,
                               expected == TColourReduction::ExactColours);
    return bitmap;
}

// `count` different colours, one a pixel, in a picture 16 pixels wide.
QImage ManyColours(int count, QImage::Format format) {
    QImage image(16, (count + 15) / 16, format);
    image.fill(qRgb(1, 2, 3));
    for (int i = 0; i < count; ++i) {
        image.setPixel(i % 16, i / 16, qRgb(i % 256, (i * 7) / 256 * 40, 100 + i / 256 * 20));
    }
    return image;
}

TEST(EightBit, PicturesWithAPaletteOrGreyKeepThem) {
    QImage indexed(5, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 255), qRgb(0, 0, 0), qRgb(0, 0, 0)});
    indexed.fill(2);
    indexed.setPixel(0, 0, 1);
    QImage mono(9, 1, QImage::Format_MonoLSB);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(9, 9, 9)});
    mono.fill(1);
    QImage grey(3, 3, QImage::Format_Grayscale8);
    grey.fill(40);
    for (const QImage& image : {indexed, mono, grey}) {
        SCOPED_TRACE(image.format());
        TColourReduction reduction = TColourReduction::Quantised;
        const TBitmap bitmap = PaletteBitmapFromQImage(image, &reduction);
        EXPECT_EQ(reduction, TColourReduction::Kept);
        const TBitmap plain = BitmapFromQImage(image);
        EXPECT_EQ(bitmap.BitCount(), plain.BitCount());
        EXPECT_EQ(bitmap.Bits(), plain.Bits());
        EXPECT_EQ(bitmap.Palette(), plain.Palette());
    }
    TColourReduction reduction = TColourReduction::Quantised;
    EXPECT_TRUE(PaletteBitmapFromQImage(QImage(), &reduction).Empty());
    EXPECT_EQ(reduction, TColourReduction::Kept);
}

TEST(EightBit, FewColoursAreKeptExactlyBesideTheBackground) {
    // Opaque: the top-left colour is the background wherever it occurs.
    QImage opaque(6, 3, QImage::Format_RGB32);
    opaque.fill(qRgb(0, 128, 0));
    opaque.setPixel(1, 1, qRgb(0, 0, 0));
    opaque.setPixel(2, 1, qRgb(255, 255, 255));
    opaque.setPixel(5, 2, qRgb(0, 0, 0));

    // Transparent pixels are the background, whatever colour they carry; opaque black stays a
    // colour of its own, and a translucent pixel is blended onto black.
    QImage alpha(4, 2, QImage::Format_ARGB32);
    alpha.fill(qRgba(255, 0, 255, 0));
    alpha.setPixel(0, 0, qRgba(0, 0, 0, 255));
    alpha.setPixel(1, 0, qRgba(200, 100, 50, 255));
    alpha.setPixel(2, 1, qRgba(200, 100, 50, 128));

    // 256 colours, the top-left one among them: exactly what fits.
    const QImage full = ManyColours(256, QImage::Format_RGB32);

    const std::vector<TCase> cases = {
        {"opaque",
         opaque,
         [&](int x, int y) { return opaque.pixel(x, y) == qRgb(0, 128, 0); },
         {{0, 128, 0}, {0, 0, 0}, {255, 255, 255}}},
        {"alpha",
         alpha,
         [&](int x, int y) { return qAlpha(alpha.pixel(x, y)) == 0; },
         {{0, 0, 0}, {0, 0, 0}, {200, 100, 50}}},
        {"256 colours", full, [](int x, int y) { return x == 0 && y == 0; }, {{0, 0, 100}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TBitmap bitmap = Converted(c, TColourReduction::ExactColours);
        ASSERT_GE(bitmap.Palette().size(), c.firstColours.size());
        EXPECT_EQ(std::vector<TPaletteEntry>(bitmap.Palette().begin(),
                                             bitmap.Palette().begin() + c.firstColours.size()),
                  c.firstColours);
    }
    EXPECT_EQ(PaletteBitmapFromQImage(full).Palette().size(), 256u);
}

TEST(EightBit, ManyColoursAreQuantisedAroundTheBackground) {
    // A smooth gradient of far more than 256 colours on a dark-blue background.
    QImage gradient(96, 64, QImage::Format_RGB32);
    gradient.fill(qRgb(0, 0, 40));
    for (int y = 8; y < 56; ++y) {
        for (int x = 8; x < 88; ++x) {
            gradient.setPixel(x, y, qRgb(x * 255 / 96, y * 4, 255 - x * 2));
        }
    }
    // 256 opaque colours, black among them, besides transparent pixels: one too many for the
    // palette although Qt alone would keep them exactly.
    QImage tight(16, 17, QImage::Format_ARGB32);
    tight.fill(qRgba(0, 0, 0, 0));
    const QImage colours = ManyColours(256, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            tight.setPixel(x, y, colours.pixel(x, y));
        }
    }
    tight.setPixel(5, 3, qRgb(0, 0, 0));

    const std::vector<TCase> cases = {
        {"gradient", gradient,
         [&](int x, int y) { return gradient.pixel(x, y) == qRgb(0, 0, 40); }},
        {"256 colours and transparency", tight,
         [&](int x, int y) { return qAlpha(tight.pixel(x, y)) == 0; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TBitmap bitmap = Converted(c, TColourReduction::Quantised);

        // The quantised colours stay close to the picture's on average.
        double error = 0;
        int pixels = 0;
        for (int y = 0; y < c.image.height(); ++y) {
            for (int x = 0; x < c.image.width(); ++x) {
                if (!c.background(x, y)) {
                    const QRgb want = Blended(c.image, x, y);
                    const QRgb got = ColourOf(bitmap, x, y);
                    error += std::abs(qRed(want) - qRed(got)) +
                             std::abs(qGreen(want) - qGreen(got)) +
                             std::abs(qBlue(want) - qBlue(got));
                    ++pixels;
                }
            }
        }
        EXPECT_LT(error / (3.0 * pixels), 20.0) << "mean error per channel";
    }
}

// The rules for the transparent colour on pictures without a palette: each decides which pixels
// become index 0, every other pixel keeping its exact colour.
TEST(EightBit, TheChosenRuleDecidesTheBackgroundOfColourPictures) {
    // Top-left opaque green; transparent pixels elsewhere; red in two places.
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(qRgb(0, 128, 0));
    picture.setPixel(1, 0, qRgba(9, 9, 9, 0));
    picture.setPixel(2, 2, qRgba(0, 0, 0, 0));
    picture.setPixel(3, 1, qRgb(255, 0, 0));
    picture.setPixel(0, 2, qRgb(255, 0, 0));
    // The same picture opaque; and one whose top-left pixel is transparent.
    QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
    QImage clearCorner = picture;
    clearCorner.setPixel(0, 0, qRgba(0, 128, 0, 0));

    const auto pixelIs = [](const QImage& image, QRgb colour) {
        return [&image, colour](int x, int y) { return image.pixel(x, y) == colour; };
    };
    const auto transparentIn = [](const QImage& image) {
        return [&image](int x, int y) { return qAlpha(image.pixel(x, y)) == 0; };
    };
    struct TRuleCase {
        const char* name;
        const QImage& image;
        TBackgroundChoice choice;
        std::function<bool(int, int)> background;
        TPaletteEntry indexZero;
    };
    const std::vector<TRuleCase> cases = {
        {"top-left, opaque corner", picture, {}, pixelIs(picture, qRgb(0, 128, 0)), {0, 128, 0}},
        {"top-left, transparent corner", clearCorner, {}, transparentIn(clearCorner), {0, 0, 0}},
        {"own transparency",
         picture,
         {TBackgroundRule::OwnTransparency, 0},
         transparentIn(picture),
         {0, 0, 0}},
        {"own transparency of an opaque picture: none",
         opaque,
         {TBackgroundRule::OwnTransparency, 0},
         [](int, int) { return false; },
         {0, 0, 0}},
        {"picked red, alpha ignored",
         picture,
         {TBackgroundRule::PickedColour, qRgba(255, 0, 0, 7)},
         pixelIs(picture, qRgb(255, 0, 0)),
         {255, 0, 0}},
        {"picked colour absent: none",
         opaque,
         {TBackgroundRule::PickedColour, qRgb(1, 2, 3)},
         [](int, int) { return false; },
         {1, 2, 3}},
    };
    for (const TRuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        TColourReduction reduction = TColourReduction::Kept;
        const TBitmap bitmap = EightBitFromQImage(c.image, c.choice, &reduction);
        EXPECT_EQ(reduction, TColourReduction::ExactColours);
        ExpectBackgroundAndColours(c.image, bitmap, c.background, true);
        EXPECT_EQ(bitmap.Palette().at(0), c.indexZero);
        // A bitmap of the same colours (a decoded 24-bit PCX) gives the same picture, where no
        // transparency is in play.
        if (c.image.format() == QImage::Format_RGB32) {
            const TBitmap fromBitmap = EightBitFromBitmap(BitmapFromQImage(c.image), c.choice);
            EXPECT_EQ(fromBitmap.Bits(), bitmap.Bits());
            EXPECT_EQ(fromBitmap.Palette(), bitmap.Palette());
        }
    }
}

// 1 and 4 bits become 8 with their own colours and indices; only the background's index and
// index 0 trade places, in the pixels and in the palette.
TEST(EightBit, PalettePicturesAreWidenedWithTheBackgroundAtIndexZero) {
    TBitmap four(3, 2, 4);
    four.SetPalette({{10, 0, 0}, {0, 20, 0}, {0, 0, 30}, {40, 40, 40}});
    four.SetPixelIndex(0, 0, 2);
    four.SetPixelIndex(1, 0, 0);
    four.SetPixelIndex(2, 0, 1);
    four.SetPixelIndex(0, 1, 2);
    four.SetPixelIndex(1, 1, 3);
    four.SetPixelIndex(2, 1, 0);
    TBitmap mono(10, 1, 1);  // more than 8 pixels: a second byte of the line
    mono.SetPalette({{0, 0, 0}, {255, 255, 255}});
    mono.SetPixelIndex(0, 0, 1);
    mono.SetPixelIndex(9, 0, 1);

    struct TWidenCase {
        const char* name;
        const TBitmap& bitmap;
        TBackgroundChoice choice;
        std::uint8_t background;  // the index that trades places with 0
    };
    const std::vector<TWidenCase> cases = {
        {"4 bits, top-left", four, {}, 2},
        {"4 bits, own transparency: a PCX has none, index 0 stays",
         four,
         {TBackgroundRule::OwnTransparency, 0},
         0},
        {"4 bits, picked", four, {TBackgroundRule::PickedColour, qRgb(40, 40, 40)}, 3},
        {"4 bits, picked colour absent", four, {TBackgroundRule::PickedColour, qRgb(1, 1, 1)}, 0},
        {"1 bit, top-left white", mono, {}, 1},
        {"1 bit, picked black", mono, {TBackgroundRule::PickedColour, qRgb(0, 0, 0)}, 0},
    };
    for (const TWidenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TColourReduction reduction = TColourReduction::Kept;
        const TBitmap wide = EightBitFromBitmap(c.bitmap, c.choice, &reduction);
        EXPECT_EQ(reduction, TColourReduction::Widened);
        ASSERT_EQ(wide.BitCount(), 8);
        ASSERT_EQ(wide.Width(), c.bitmap.Width());
        ASSERT_EQ(wide.Height(), c.bitmap.Height());
        const std::vector<TPaletteEntry> colours = ColorTable(c.bitmap);
        for (int y = 0; y < wide.Height(); ++y) {
            for (int x = 0; x < wide.Width(); ++x) {
                const std::uint8_t before = c.bitmap.PixelIndex(x, y);
                const std::uint8_t after = wide.PixelIndex(x, y);
                EXPECT_EQ(after == 0, before == c.background) << x << "," << y;
                EXPECT_EQ(wide.Palette().at(after), colours.at(before)) << x << "," << y;
            }
        }
        EXPECT_EQ(wide.Palette().size(), colours.size());
    }

    // A 1-bit image whose second colour is transparent: that one is its own transparency.
    QImage clear(3, 1, QImage::Format_Mono);
    clear.setColorTable({qRgb(0, 0, 0), qRgba(255, 255, 255, 0)});
    clear.fill(1);
    clear.setPixel(1, 0, 0);
    const TBitmap wide = EightBitFromQImage(clear, {TBackgroundRule::OwnTransparency, 0});
    ASSERT_EQ(wide.BitCount(), 8);
    EXPECT_EQ(wide.PixelIndex(0, 0), 0);
    EXPECT_EQ(wide.PixelIndex(1, 0), 1);
    EXPECT_EQ(wide.Palette().at(1), (TPaletteEntry{0, 0, 0}));

    // 8 bits with a palette are what the game reads already: kept, whatever the rule.
    TBitmap eight(2, 1, 8);
    eight.SetPalette({{1, 1, 1}, {2, 2, 2}});
    eight.SetPixelIndex(0, 0, 1);
    TColourReduction reduction = TColourReduction::Quantised;
    const TBitmap kept =
        EightBitFromBitmap(eight, {TBackgroundRule::PickedColour, qRgb(2, 2, 2)}, &reduction);
    EXPECT_EQ(reduction, TColourReduction::Kept);
    EXPECT_EQ(kept.Bits(), eight.Bits());
    EXPECT_EQ(kept.Palette(), eight.Palette());
    EXPECT_TRUE(EightBitFromBitmap(TBitmap(), {}).Empty());
}

}  // namespace
}  // namespace kalligon::testing
