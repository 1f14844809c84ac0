// The picture conversions shared by the editor and kalligon-cli: QImage to and from the core's
// bitmap, and the GIF reader and writer.

#include <QImage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "SameColors.h"
#include "document/Fnt.h"
#include "imageio/BitmapConvert.h"
#include "imageio/GifWriter.h"
#include "imageio/QtPictures.h"
#include "pcx/Pcx.h"
#include "platform/Exceptions.h"
#include "raster/Bitmap.h"

namespace kalligon::testing {
namespace {

using ::testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

// GIF writer

TEST(GifWriter, QtReadsBackEveryDepth) {
    // A fixed seed makes every run encode the same pixels, so a failure repeats.
    std::mt19937 random(11);
    struct Case {
        int bits, width, height;
    };
    // The large 8-bit noise fills the code table several times over (table resets).
    const std::vector<Case> cases = {{1, 1, 1},   {1, 17, 5},   {4, 9, 4},  {8, 1, 1},
                                     {8, 64, 64}, {8, 301, 97}, {24, 7, 3}, {32, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        TBitmap bitmap(c.width, c.height, c.bits);
        for (int y = 0; y < c.height; ++y) {
            // Fills RowBytes bytes per line, so at 1 and 4 bits each byte holds several pixels.
            for (int i = 0; i < bitmap.RowBytes(); ++i) {
                // Noise for the large pictures, runs for the small ones.
                bitmap.ScanLine(y)[i] = static_cast<std::uint8_t>(
                    c.bits > 8 ? (random() % 4) * 60 : (c.width > 100 ? random() : i / 3));
            }
        }
        if (c.bits <= 8) {
            // 2, 16 or 256 entries, one per possible index.
            std::vector<TPaletteEntry> palette(std::size_t{1} << c.bits);
            for (std::size_t i = 0; i < palette.size(); ++i) {
                // The cast wraps i * 3 past 255, so colours need not be distinct.
                palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), 9};
            }
            bitmap.SetPalette(palette);
        }
        const Bytes gif = EncodeGif(bitmap);
        QImage image;
        // Qt is an independent decoder of the written bytes.
        ASSERT_TRUE(image.loadFromData(gif.data(), static_cast<int>(gif.size()), "GIF"));
        ASSERT_EQ(image.width(), c.width);
        ASSERT_EQ(image.height(), c.height);
        // Compares colours, since Qt's decoded format and indices need not match the source.
        ExpectSameColors(BitmapFromQImage(image), bitmap);
    }
}

TEST(GifReader, KeepsThePaletteIndicesOfTheFirstFrame) {
    // 8 colours of which several are equal: only the indices tell the pixels apart.
    TBitmap bitmap(9, 11, 8);
    // Indices 1 and 7 share red and the rest share black, so a reader that matched colours instead
    // of keeping indices would fail.
    std::vector<TPaletteEntry> palette(256, {0, 0, 0});
    palette[1] = {255, 0, 0};
    palette[7] = {255, 0, 0};
    bitmap.SetPalette(palette);
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 9; ++x) {
            // Indices cycle through 0 to 7, shifted by three per row.
            bitmap.ScanLine(y)[x] = static_cast<std::uint8_t>((x + 3 * y) % 8);
        }
    }
    const auto asBytes = [](const Bytes& gif) {
        return QByteArray(reinterpret_cast<const char*>(gif.data()),
                          static_cast<qsizetype>(gif.size()));
    };
    const TBitmap plain = ReadBitmap(asBytes(EncodeGif(bitmap)), nullptr);
    EXPECT_EQ(plain.Bits(), bitmap.Bits());
    // The whole 256-entry palette comes back, not just the used entries.
    EXPECT_EQ(plain.Palette(), palette);

    // The same lines stored interlaced: rows 0, 8, then 4, then 2, 6, 10, then the odd ones.
    TBitmap stored(9, 11, 8);
    stored.SetPalette(palette);
    int next = 0;
    // The four GIF interlace passes in order; next counts stored rows.
    for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
        for (int row = start; row < 11; row += step) {
            // Nine bytes is one 8-bit row of width 9.
            std::copy_n(bitmap.ScanLine(row), 9, stored.ScanLine(next++));
        }
    }
    Bytes interlaced = EncodeGif(stored);
    // 13 bytes of header and screen descriptor, then the 256-entry global table, then byte 9 of
    // the image descriptor, its packed flags; this offset holds only while the writer puts nothing
    // between table and descriptor.
    interlaced[13 + 3 * 256 + 9] |= 0x40;  // the image descriptor's interlace flag
    const TBitmap fromInterlaced = ReadBitmap(asBytes(interlaced), nullptr);
    // The reader puts the rows back in display order.
    EXPECT_EQ(fromInterlaced.Bits(), bitmap.Bits());

    QString error;
    // Truncated data gives an empty bitmap and fills the message.
    EXPECT_TRUE(ReadBitmap(QByteArray("GIF89a broken"), &error).Empty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(GifWriter, RefusesWhatGifCannotHold) {
    // Blue is x's low byte and green its high byte, giving 300 distinct colours, more than a GIF
    // palette holds.
    TBitmap many(300, 1, 24);
    for (int x = 0; x < 300; ++x) {
        many.ScanLine(0)[3 * x] = static_cast<std::uint8_t>(x);
        many.ScanLine(0)[3 * x + 1] = static_cast<std::uint8_t>(x >> 8);
    }
    EXPECT_THROW(EncodeGif(many), Exception);
    EXPECT_THROW(EncodeGif(TBitmap()), Exception);
    // GIF stores width in 16 bits, and 70000 exceeds 65535.
    EXPECT_THROW(EncodeGif(TBitmap(70000, 1, 1)), Exception);
}

// ---------------------------------------------------------------------------------------------
// QImage conversion

TEST(BitmapConvert, KeepsDepthAndPaletteAndBlendsAlphaOntoBlack) {
    QImage mono(10, 2, QImage::Format_MonoLSB);
    mono.setColorTable({qRgb(1, 2, 3), qRgb(4, 5, 6)});
    mono.fill(0);
    mono.setPixel(9, 1, 1);
    const TBitmap one = BitmapFromQImage(mono);
    EXPECT_EQ(one.BitCount(), 1);
    EXPECT_EQ(one.PixelIndex(9, 1), 1);
    // Byte 1 of the row holds pixels 8 and 9; pixel 9 set gives 0x40, so bits run most significant
    // first and the six unused bits are zero.
    EXPECT_EQ(one.ScanLine(1)[1], 0x40) << "bits after the last pixel are cleared";
    EXPECT_THAT(one.Palette(), ElementsAre(TPaletteEntry{1, 2, 3}, TPaletteEntry{4, 5, 6}));

    QImage grey(3, 1, QImage::Format_Grayscale8);
    grey.fill(77);
    const TBitmap g = BitmapFromQImage(grey);
    EXPECT_EQ(g.BitCount(), 8);
    EXPECT_EQ(g.PixelIndex(2, 0), 77);
    // Grey becomes an indexed picture whose index is the grey level.
    EXPECT_EQ(g.Palette()[77], (TPaletteEntry{77, 77, 77}));

    QImage alpha(3, 1, QImage::Format_ARGB32);
    alpha.setPixel(0, 0, qRgba(200, 100, 50, 0));
    alpha.setPixel(1, 0, qRgba(200, 100, 50, 255));
    alpha.setPixel(2, 0, qRgba(200, 100, 50, 128));
    const QRgb half = qPremultiply(alpha.pixel(2, 0));
    const TBitmap c = BitmapFromQImage(alpha);
    EXPECT_EQ(c.BitCount(), 24);
    // Bytes are blue, green, red; the fully transparent pixel becomes black.
    EXPECT_THAT(Bytes(c.ScanLine(0), c.ScanLine(0) + 9),
                ElementsAre(0, 0, 0, 50, 100, 200, qBlue(half), qGreen(half), qRed(half)));
    // 200 at alpha 128 premultiplies to 200 * 128 / 255, about 100.
    EXPECT_EQ(qRed(half), 100) << "half covered: half the colour";

    EXPECT_TRUE(BitmapFromQImage(QImage()).Empty());
    EXPECT_TRUE(QImageFromBitmap(TBitmap()).isNull());
}

// The picture straight from a decoded raster is the picture of its bitmap: every depth the
// reader shows, real fonts' strips among them.
TEST(BitmapConvert, RasterGivesTheImageOfItsBitmap) {
    const std::string data = KALLIGON_TEST_DATA;
    // Those the reader shows (cga-2x1, at 2 bits, and icondoc-1x3 it does not).
    const std::vector<std::string> pictures = {"mono-1x1", "ega16-1x4", "icon-8x1", "rgb-8x3",
                                               "indexed4-4x1"};
    // Bit counts seen, checked at the end so every depth is covered.
    std::vector<std::string> tried;
    const auto check = [&](TImage& raster, const std::string& name) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(raster.Empty());
        const QImage direct = QImageFromRaster(raster);
        EXPECT_EQ(direct, QImageFromBitmap(BitmapFromRaster(raster)));
        tried.push_back(std::to_string(raster.BitCount()));

        // Taking the raster: the same picture, in the raster's own buffer where Qt has the
        // depth; with a display sharing the rows, a copy that leaves them alone.
        const std::uint8_t* rows = raster.Data();
        // A second holder of the rows, as a display would be, so taking must copy.
        const TSharedPixels shown = raster.SharedData();
        const QImage copied = QImageTakingRaster(raster);
        EXPECT_EQ(copied, direct);
        EXPECT_NE(copied.constBits(), rows);
        EXPECT_EQ(raster.Data(), rows);
        std::vector<std::uint8_t> before(shown.get(), shown.get() + raster.DataSize());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), raster.Data()));
    };
    const auto take = [&](TImage& raster, const std::string& name) {
        SCOPED_TRACE(name + " taken");
        const QImage expected = QImageFromRaster(raster);
        const std::uint8_t* rows = raster.Data();
        const QImage taken = QImageTakingRaster(raster);
        EXPECT_EQ(taken, expected);
        // Qt has no 4-bit format, so the raster is converted and kept.
        if (raster.BitCount() == 4) {
            EXPECT_FALSE(raster.Empty());
        } else {
            EXPECT_EQ(taken.constBits(), rows) << "no second buffer";
            EXPECT_TRUE(raster.Empty());
        }
    };
    for (const std::string& name : pictures) {
        TPCX pcx;
        pcx.LoadFromFile(data + "/fixtures/pcx/" + name + ".pcx");
        check(pcx, name);
        // Runs after check has dropped its shared handle, so the buffer can be handed over.
        take(pcx, name);
    }
    for (const std::string name : {"f-4x6", "jg"}) {
        TFNT font;
        font.LoadFromFile(data + "/fixtures/fonts/" + name + ".fnt");
        check(font.FPCX, name);
        take(font.FPCX, name);
    }
    // Every depth was met by some fixture.
    for (const char* bits : {"1", "4", "8", "24"}) {
        EXPECT_NE(std::find(tried.begin(), tried.end(), bits), tried.end()) << bits << " bits";
    }
    TPCX none;
    // An empty raster gives a null image either way.
    EXPECT_TRUE(QImageFromRaster(none).isNull());
    EXPECT_TRUE(QImageTakingRaster(none).isNull());
}

}  // namespace
}  // namespace kalligon::testing
