// The display bitmap filled from a raster, and the view that shows it enlarged.

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "ExpectedDecode.h"
#include "QtTestApplication.h"
#include "TestImage.h"
#include "pcx/Pcx.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "raster/Image.h"
#include "ui/ImageView.h"

namespace kalligon {
namespace {

// A raster filled by hand, pixel by pixel, in the DIB layout (rows bottom-up, MSB first).
class TTestRaster : public test::TTestImage {
public:
    void SetColor(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* entry = FPalette + 4 * index;
        entry[0] = b;
        entry[1] = g;
        entry[2] = r;
        entry[3] = 0;
    }
    // Palette index (1, 4, 8 bits) or 0xRRGGBB (24 bits) at (x, y), y = 0 the top line.
    void SetPixel(int x, int y, std::uint32_t value) {
        // Rows are stored bottom-up, so top line y lives in stored row FHeight - 1 - y; with a
        // height of 3, y = 0 starts at 2 * FRowBytes.
        std::uint8_t* row = FData + static_cast<std::size_t>(FHeight - 1 - y) * FRowBytes;
        switch (FBitCount) {
            case 1:
                // Bits are ORed into the byte, so a pixel can be set on a cleared byte but not
                // overwritten. For example, x = 10 goes to byte 1, shifted by 7 - 2 = 5.
                row[x / 8] |= static_cast<std::uint8_t>((value & 1) << (7 - x % 8));
                break;
            case 4:
                // An even x takes the high nibble and an odd x the low one; x = 3 lands in the low
                // nibble of byte 1.
                row[x / 2] |= static_cast<std::uint8_t>((value & 15) << (x % 2 == 0 ? 4 : 0));
                break;
            case 8:
                row[x] = static_cast<std::uint8_t>(value);
                break;
            // Covers 24 bits: three bytes a pixel, in blue, green, red order, so the low byte of
            // 0xRRGGBB comes first.
            default:
                row[3 * x + 0] = static_cast<std::uint8_t>(value);
                row[3 * x + 1] = static_cast<std::uint8_t>(value >> 8);
                row[3 * x + 2] = static_cast<std::uint8_t>(value >> 16);
                break;
        }
    }
};

// Keeps what the raster hands over, to be replayed or damaged.
class TRecorder : public TBitmapTarget {
public:
    // The buffer is sized from the whole stream but filled from its current position, so it
    // captures every byte only when the stream is handed over rewound; BmpOf then treats these
    // bytes as a BMP file image.
    void LoadFromStream(TStream& stream) override {
        Bytes.resize(static_cast<std::size_t>(stream.Size()));
        stream.ReadBuffer(Bytes.data(), Bytes.size());
    }
    // Keeps the info block and a copy of bitsSize pixel bytes, so MalformedInfoBlockIsRefused can
    // feed them back to a bitmap, intact or cut.
    void LoadFromDIB(const std::vector<std::uint8_t>& info, const std::uint8_t* bits,
                     std::size_t bitsSize) override {
        Info = info;
        Bytes.assign(bits, bits + bitsSize);
    }
    std::vector<std::uint8_t> Info;
    std::vector<std::uint8_t> Bytes;
};

// Colours chosen so that red and blue never agree: a swapped channel shows.
QRgb PaletteColor(int index) {
    // Index 0 gives (255, 2, 0) and index 3 gives (252, 41, 21); each channel stays within a byte
    // through the modulo.
    return qRgb(255 - index, (index * 13 + 2) % 256, index * 7 % 256);
}

// One depth and size for the pattern; Name serves both as the gtest parameter name and as the
// printed value.
struct TPictureCase {
    const char* Name;
    int BitCount;
    int Width;
    int Height;
};

// The pixel the test pattern puts at (x, y): a palette index, or 0xRRGGBB for 24 bits.
std::uint32_t PatternValue(const TPictureCase& c, int x, int y) {
    // Red comes from x * 40 + y, green from y * 80 + x and blue from 200 - x; at (2, 1) that is
    // 81, 82, 198, packed as 0x5152C6.
    if (c.BitCount == 24) {
        return static_cast<std::uint32_t>((x * 40 + y) % 256) << 16 |
               static_cast<std::uint32_t>((y * 80 + x) % 256) << 8 |
               static_cast<std::uint32_t>(200 - x);
    }
    const int colors = 1 << c.BitCount;
    // Indices wrap at 2 to the depth; with 4 bits, (2, 1) gives (6 + 5 + 2 + 1) % 16 = 14, and
    // with 1 bit, (0, 0) gives 1.
    return static_cast<std::uint32_t>((x * 3 + y * 5 + x * y + 1) % colors);
}

// The colour a correct decode must show: the 24-bit value unpacked into channels, or the palette
// entry for the index.
QRgb PatternColor(const TPictureCase& c, int x, int y) {
    const std::uint32_t value = PatternValue(c, x, y);
    return c.BitCount == 24 ? qRgb(value >> 16, (value >> 8) & 255, value & 255)
                            : PaletteColor(static_cast<int>(value));
}

void FillPattern(TTestRaster& raster, const TPictureCase& c) {
    // 24 bits gets a colour count of 0, so Allocate reserves no table and the palette loop does
    // not run.
    const int colors = c.BitCount <= 8 ? 1 << c.BitCount : 0;
    raster.Allocate(c.Width, c.Height, c.BitCount, colors);
    for (int i = 0; i < colors; ++i) {
        const QRgb color = PaletteColor(i);
        raster.SetColor(i, qRed(color), qGreen(color), qBlue(color));
    }
    for (int y = 0; y < c.Height; ++y) {
        for (int x = 0; x < c.Width; ++x) {
            raster.SetPixel(x, y, PatternValue(c, x, y));
        }
    }
}

// The image is filled magenta first, so any pixel the view leaves unpainted stays magenta. An
// empty region renders the whole widget; otherwise the image is sized to the region's bounding
// box, and the region's top-left lands at the image origin.
QImage Render(TImageView& view, const QRegion& region = QRegion()) {
    const QRect bounds = region.isEmpty() ? view.rect() : region.boundingRect();
    QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    view.render(&image, QPoint(), region, QWidget::RenderFlags());
    return image;
}

// ---------------------------------------------------------------------------------------------

void PrintTo(const TPictureCase& c, std::ostream* os) {
    *os << c.Name;
}

class PictureDepthTest : public ::testing::TestWithParam<TPictureCase> {};

// Widths leave partly used bytes and row padding for every depth.
INSTANTIATE_TEST_SUITE_P(Depths, PictureDepthTest,
                         ::testing::Values(TPictureCase{"Bits1", 1, 11, 3},
                                           TPictureCase{"Bits4", 4, 5, 3},
                                           TPictureCase{"Bits8", 8, 5, 4},
                                           TPictureCase{"Bits24", 24, 5, 3}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_P(PictureDepthTest, BitmapShowsTheRasterTopLineFirstInItsColours) {
    const TPictureCase c = GetParam();
    TTestRaster raster;
    FillPattern(raster, c);
    TDisplayBitmap bitmap;
    // Hands the raster's rows to the bitmap; its rows are bottom-up, while Pixel counts y from the
    // top line.
    raster.AssignToBitmap(bitmap);

    ASSERT_FALSE(bitmap.Empty());
    EXPECT_EQ(bitmap.Width(), c.Width);
    EXPECT_EQ(bitmap.Height(), c.Height);
    for (int y = 0; y < c.Height; ++y) {
        for (int x = 0; x < c.Width; ++x) {
            EXPECT_EQ(bitmap.Pixel(x, y), PatternColor(c, x, y)) << "at " << x << "," << y;
        }
    }
    // Coordinates outside the picture, on either side, read as 0 instead of reaching into the
    // buffer.
    EXPECT_EQ(bitmap.Pixel(-1, 0), 0u);
    EXPECT_EQ(bitmap.Pixel(c.Width, 0), 0u);
    EXPECT_EQ(bitmap.Pixel(0, c.Height), 0u);
}

// The display holds the raster's own rows, not a copy, and keeps them when the raster lets go
// of them (as the image object does when the next picture is loaded).
TEST_P(PictureDepthTest, BitmapSharesTheRastersRowsAndOutlivesTheRaster) {
    const TPictureCase c = GetParam();
    TDisplayBitmap bitmap;
    {
        TTestRaster raster;
        FillPattern(raster, c);
        raster.AssignToBitmap(bitmap);
        // Equal pointers show the bitmap took the raster's own buffer rather than a copy.
        EXPECT_EQ(bitmap.Bits(), raster.Data());
        // After the raster releases its buffers and goes out of scope, every pixel read below must
        // come from the bitmap's share of the rows.
        raster.FreeBuffers();
    }
    for (int y = 0; y < c.Height; ++y) {
        for (int x = 0; x < c.Width; ++x) {
            ASSERT_EQ(bitmap.Pixel(x, y), PatternColor(c, x, y)) << "at " << x << "," << y;
        }
    }
}

TEST_P(PictureDepthTest, ViewShowsEachPixelAsAZoomSquare) {
    const TPictureCase c = GetParam();
    TTestRaster raster;
    FillPattern(raster, c);
    // Destination (x, y) must show source (x / zoom, y / zoom); at zoom 3, x = 7 shows column 2,
    // and at zoom 10 it shows column 0.
    for (const int zoom : {3, 10}) {
        TImageView view;
        raster.AssignToBitmap(view.Bitmap());
        // The view is told of the new bitmap before it is sized and rendered.
        view.PictureChanged();
        view.resize(c.Width * zoom, c.Height * zoom);
        const QImage image = Render(view);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                ASSERT_EQ(image.pixel(x, y), PatternColor(c, x / zoom, y / zoom))
                    << "zoom " << zoom << " at " << x << "," << y;
            }
        }
    }
}

// Sizes that are no whole multiple of the picture, larger and smaller: destination pixel d
// shows source pixel floor(d * picture size / view size).
TEST(ImageViewTest, StretchesToAnySizeByNearestNeighbour) {
    const TPictureCase c{"Bits8", 8, 5, 4};
    TTestRaster raster;
    FillPattern(raster, c);
    TImageView view;
    raster.AssignToBitmap(view.Bitmap());
    view.PictureChanged();
    // Covers sizes larger, smaller, equal and of one pixel. At 7 x 9 from 5 x 4, x = 6 shows
    // column 6 * 5 / 7 = 4 and y = 8 shows row 8 * 4 / 9 = 3; at 1 x 1 only (0, 0) shows.
    for (const QSize size : {QSize(7, 9), QSize(13, 5), QSize(3, 2), QSize(1, 1), QSize(5, 4)}) {
        view.resize(size);
        const QImage image = Render(view);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                ASSERT_EQ(image.pixel(x, y),
                          PatternColor(c, x * c.Width / size.width(), y * c.Height / size.height()))
                    << size.width() << "x" << size.height() << " at " << x << "," << y;
            }
        }
    }
}

// The widest strip a font holds, at the largest zoom: only the exposed part is painted, and it
// shows the right columns anywhere along the 650000 pixels.
TEST(ImageViewTest, PaintsAnyPartOfAVeryWideStrip) {
    const TPictureCase c{"Strip", 8, 65000, 2};
    TTestRaster raster;
    FillPattern(raster, c);
    TImageView view;
    raster.AssignToBitmap(view.Bitmap());
    view.PictureChanged();
    const int zoom = 10;
    view.resize(c.Width * zoom, c.Height * zoom);
    // 65000 columns at zoom 10 must give the full 650000-pixel width, or the offsets below would
    // miss the far end.
    ASSERT_EQ(view.width(), 650000);

    // Covers the start, an odd middle offset, one near the end and the last 630 columns (from
    // 649370). At left 123457, x = 3 shows column 123460 / 10 = 12346.
    for (const int left : {0, 123457, 640003, 650000 - 630}) {
        const QRect part(left, 0, 630, 20);
        // Only a 630 x 20 region is rendered, so the image stays small while the view is 650000
        // wide.
        const QImage image = Render(view, QRegion(part));
        ASSERT_EQ(image.size(), part.size());
        for (int y = 0; y < part.height(); ++y) {
            for (int x = 0; x < part.width(); ++x) {
                ASSERT_EQ(image.pixel(x, y), PatternColor(c, (left + x) / zoom, y / zoom))
                    << "at " << left + x << "," << y;
            }
        }
    }
}

// An exposed area larger than one scratch strip is painted in pieces that join seamlessly.
TEST(ImageViewTest, PaintsLargeExposedAreasInPieces) {
    const TPictureCase c{"Bits4", 4, 700, 120};
    TTestRaster raster;
    FillPattern(raster, c);
    TImageView view;
    raster.AssignToBitmap(view.Bitmap());
    view.PictureChanged();
    // The whole 2800 x 480 widget is rendered in one call, so any seam between painted pieces
    // would show as a wrong or magenta pixel.
    view.resize(c.Width * 4, c.Height * 4);  // 2800 x 480
    const QImage image = Render(view);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(image.pixel(x, y), PatternColor(c, x / 4, y / 4)) << x << "," << y;
        }
    }
}

TEST(ImageViewTest, ClearEmptiesThePictureAndTheViewPaintsNothing) {
    const TPictureCase c{"Bits8", 8, 5, 4};
    TTestRaster raster;
    FillPattern(raster, c);
    TImageView view;
    raster.AssignToBitmap(view.Bitmap());
    // The bitmap is cleared after being filled, to check that Clear drops a real picture and not
    // only a fresh one.
    view.Bitmap().Clear();
    view.PictureChanged();

    EXPECT_TRUE(view.Bitmap().Empty());
    EXPECT_EQ(view.Bitmap().Width(), 0);
    EXPECT_EQ(view.Bitmap().Height(), 0);
    EXPECT_EQ(view.Bitmap().Pixel(0, 0), 0u);
    view.resize(50, 40);
    const QImage image = Render(view);
    // Opposite corners keep the magenta fill, so the view painted nothing at all.
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::magenta).rgb());
    EXPECT_EQ(image.pixel(49, 39), QColor(Qt::magenta).rgb());

    // An empty raster hands nothing over: the picture stays as it was.
    TTestRaster empty;
    empty.Allocate(5, 0, 8, 256);
    // The 5 x 4 picture is assigned again first, so the width check below can see it survive the
    // zero-height raster.
    raster.AssignToBitmap(view.Bitmap());
    empty.AssignToBitmap(view.Bitmap());
    EXPECT_EQ(view.Bitmap().Width(), 5);
}

// ---------------------------------------------------------------------------------------------
// What the bitmap accepts beyond the raster's own output.

std::vector<std::uint8_t> BmpOf(const TPictureCase& c) {
    // The bytes the raster hands to a target; the tests below load or damage them as a BMP file
    // image.
    TTestRaster raster;
    FillPattern(raster, c);
    TRecorder recorder;
    raster.AssignToBitmap(recorder);
    return recorder.Bytes;
}

// Writes little-endian; a value of 3 at 46 gives the bytes 03 00 00 00 at 46 to 49.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The bytes are written to a memory stream, and then its position is set, because the bitmap reads
// from the current position onwards.
void LoadBytes(TDisplayBitmap& bitmap, const std::vector<std::uint8_t>& bytes,
               std::size_t position = 0) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), bytes.size());
    stream.SetPosition(position);
    bitmap.LoadFromStream(stream);
}

TEST(DisplayBitmapTest, ReadsFromTheStreamsCurrentPosition) {
    const TPictureCase c{"Bits8", 8, 5, 4};
    // Seven filler bytes come before the BMP, and loading from position 7 must skip them.
    std::vector<std::uint8_t> bytes(7, 0xEE);
    const std::vector<std::uint8_t> bmp = BmpOf(c);
    bytes.insert(bytes.end(), bmp.begin(), bmp.end());
    TDisplayBitmap bitmap;
    LoadBytes(bitmap, bytes, 7);
    ASSERT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.Pixel(4, 3), PatternColor(c, 4, 3));
}

TEST(DisplayBitmapTest, NegativeHeightMeansRowsTopDown) {
    const TPictureCase c{"Bits4", 4, 5, 3};
    std::vector<std::uint8_t> bmp = BmpOf(c);
    // Offset 22 is the height field of the info header. A negative height reads the stored rows
    // top-down, so displayed line y shows pattern line Height - 1 - y.
    PutU32(bmp, 22, static_cast<std::uint32_t>(-c.Height));
    TDisplayBitmap bitmap;
    LoadBytes(bitmap, bmp);
    ASSERT_EQ(bitmap.Height(), c.Height);
    for (int y = 0; y < c.Height; ++y) {
        for (int x = 0; x < c.Width; ++x) {
            EXPECT_EQ(bitmap.Pixel(x, y), PatternColor(c, x, c.Height - 1 - y));
        }
    }
}

TEST(DisplayBitmapTest, IndicesBeyondAShortColourTableAreBlack) {
    const TPictureCase c{"Bits4", 4, 5, 3};
    std::vector<std::uint8_t> bmp = BmpOf(c);
    PutU32(bmp, 46, 3);  // biClrUsed: only entries 0..2 count
    TDisplayBitmap bitmap;
    LoadBytes(bitmap, bmp);
    for (int y = 0; y < c.Height; ++y) {
        for (int x = 0; x < c.Width; ++x) {
            const auto index = PatternValue(c, x, y);
            // With 4 bits, indices 3 to 15 fall outside the three-entry table and must show black.
            EXPECT_EQ(bitmap.Pixel(x, y),
                      index < 3 ? PaletteColor(static_cast<int>(index)) : qRgb(0, 0, 0));
        }
    }
}

// A named change to a BMP file image; the name gives the test its name and its printed value.
struct TDamage {
    const char* Name;
    std::function<void(std::vector<std::uint8_t>&)> Apply;
};

void PrintTo(const TDamage& damage, std::ostream* os) {
    *os << damage.Name;
}

class MalformedBmpTest : public ::testing::TestWithParam<TDamage> {};

// Each damages the BMP file image of a 5 x 4, 8-bit picture (colour table of 256 entries,
// pixel bytes from offset 1078, 4 rows of 8).
INSTANTIATE_TEST_SUITE_P(
    Damages, MalformedBmpTest,
    ::testing::Values(
        TDamage{"Empty", [](auto& b) { b.clear(); }},
        TDamage{"ShorterThanTheHeaders", [](auto& b) { b.resize(53); }},
        TDamage{"WrongSignature", [](auto& b) { b[1] = 'N'; }},
        TDamage{"PixelOffsetInsideTheHeaders", [](auto& b) { PutU32(b, 10, 53); }},
        TDamage{"PixelOffsetPastTheEnd", [](auto& b) { PutU32(b, 10, 0xFFFFFFF0u); }},
        TDamage{"PixelOffsetInsideTheColourTable", [](auto& b) { PutU32(b, 10, 54 + 100); }},
        TDamage{"CoreHeader", [](auto& b) { PutU32(b, 14, 12); }},
        TDamage{"InfoHeaderLargerThanItsRoom", [](auto& b) { PutU32(b, 14, 2000); }},
        TDamage{"ZeroWidth", [](auto& b) { PutU32(b, 18, 0); }},
        TDamage{"NegativeWidth", [](auto& b) { PutU32(b, 18, static_cast<std::uint32_t>(-5)); }},
        TDamage{"ZeroHeight", [](auto& b) { PutU32(b, 22, 0); }},
        TDamage{"LowestHeight", [](auto& b) { PutU32(b, 22, 0x80000000u); }},
        TDamage{"TwoPlanes", [](auto& b) { b[26] = 2; }},
        TDamage{"SixteenBits", [](auto& b) { b[28] = 16; }},
        TDamage{"TwoBits", [](auto& b) { b[28] = 2; }},
        TDamage{"RunLengthCompressed", [](auto& b) { PutU32(b, 30, 1); }},
        TDamage{"MoreColoursThanTheDepthHolds", [](auto& b) { PutU32(b, 46, 257); }},
        TDamage{"PixelBytesCutShort", [](auto& b) { b.pop_back(); }},
        TDamage{"HeightBeyondTheBytes", [](auto& b) { PutU32(b, 22, 0x7FFFFFFFu); }},
        TDamage{"WidthBeyondAnyRaster", [](auto& b) { PutU32(b, 18, 0x7FFFFFFFu); }},
        TDamage{"WidthWrappingTheRowSize", [](auto& b) { PutU32(b, 18, 0x20000001u); }}),
    [](const auto& info) { return std::string(info.param.Name); });

// The bitmap first holds an 11 x 3, 1-bit picture; each damaged load must throw and leave that
// picture as it was.
TEST_P(MalformedBmpTest, IsRefusedAndThePictureStaysAsItWas) {
    const TPictureCase before{"Bits1", 1, 11, 3};
    TDisplayBitmap bitmap;
    LoadBytes(bitmap, BmpOf(before));

    std::vector<std::uint8_t> bmp = BmpOf(TPictureCase{"Bits8", 8, 5, 4});
    // 14 + 40 + 256 * 4 = 1078 bytes of headers and colour table, plus 4 rows of 5 pixels each
    // padded to 8 bytes.
    ASSERT_EQ(bmp.size(), 1078u + 32u);
    GetParam().Apply(bmp);
    EXPECT_THROW(LoadBytes(bitmap, bmp), Exception);

    ASSERT_EQ(bitmap.Width(), before.Width);
    ASSERT_EQ(bitmap.Height(), before.Height);
    // (10, 2) is the last pixel of the earlier picture, so its content is checked, not only its
    // size.
    EXPECT_EQ(bitmap.Pixel(10, 2), PatternColor(before, 10, 2));
}

// Four bytes a pixel (blue, green, red, unused), rows bottom-up.
TEST(DisplayBitmapTest, TakesThirtyTwoBitPixels) {
    // A 40-byte header: width 2 at 4, height 2 at 8, one plane at 12 and 32 bits at 14; all other
    // fields are zero.
    std::vector<std::uint8_t> info(44, 0);
    PutU32(info, 0, 40);
    PutU32(info, 4, 2);
    PutU32(info, 8, 2);
    info[12] = 1;
    info[14] = 32;
    // Two rows of 8 bytes with no padding. The first row in memory is the bottom line (y = 1), and
    // its bytes 1, 2, 3 give qRgb(3, 2, 1); the fourth byte is ignored, whether 0xFF or 0.
    const std::uint8_t bits[] = {1, 2, 3, 0xFF, 4, 5, 6, 0xFF, 7, 8, 9, 0, 10, 11, 12, 0};
    TDisplayBitmap bitmap;
    bitmap.LoadFromDIB(info, bits, sizeof bits);
    EXPECT_EQ(bitmap.Pixel(0, 0), qRgb(9, 8, 7));
    EXPECT_EQ(bitmap.Pixel(1, 0), qRgb(12, 11, 10));
    EXPECT_EQ(bitmap.Pixel(0, 1), qRgb(3, 2, 1));
    EXPECT_EQ(bitmap.Pixel(1, 1), qRgb(6, 5, 4));
}

TEST(DisplayBitmapTest, MalformedInfoBlockIsRefused) {
    const TPictureCase c{"Bits24", 24, 5, 3};
    TTestRaster raster;
    FillPattern(raster, c);
    TRecorder recorder;
    raster.AssignToBitmap(recorder);
    // For 24 bits the raster's info block is 44 bytes, and it carries no colour table.
    ASSERT_EQ(recorder.Info.size(), 44u);
    const std::vector<std::uint8_t> bits = recorder.Bytes;

    TDisplayBitmap bitmap;
    bitmap.LoadFromDIB(recorder.Info, bits.data(), bits.size());
    ASSERT_EQ(bitmap.Pixel(4, 0), PatternColor(c, 4, 0));

    // 39 bytes, one short of the 40-byte header.
    std::vector<std::uint8_t> shortInfo(recorder.Info.begin(), recorder.Info.begin() + 39);
    EXPECT_THROW(bitmap.LoadFromDIB(shortInfo, bits.data(), bits.size()), Exception);
    // Pixel bytes one short of the rows the header describes.
    EXPECT_THROW(bitmap.LoadFromDIB(recorder.Info, bits.data(), bits.size() - 1), Exception);
    EXPECT_THROW(bitmap.LoadFromDIB(recorder.Info, nullptr, 0), Exception);
    std::vector<std::uint8_t> eightBit = recorder.Info;
    eightBit[14] = 8;  // a palette picture needs its 256-entry table in the block
    EXPECT_THROW(bitmap.LoadFromDIB(eightBit, bits.data(), bits.size()), Exception);

    // After four refused loads, the 24-bit picture loaded first is still shown.
    EXPECT_EQ(bitmap.Width(), c.Width);
    EXPECT_EQ(bitmap.Pixel(4, 0), PatternColor(c, 4, 0));
}

// ---------------------------------------------------------------------------------------------
// Real pictures: the image of each PCX fixture and font, read by TPCX and handed to the bitmap,
// shows the colours of an independent decode (tests/data/pcx-expected), top line first.

struct TExpectedDecode {
    std::string Source;
    std::uint64_t Offset = 0;
    std::uint64_t Size = 0;
    int Width = 0;
    int Height = 0;
    bool Indexed = false;
    std::vector<QRgb> Palette;
    std::vector<std::uint8_t> Pixels;  // top line first: indices, or red, green, blue

    // The pixels are row-major with the top line first; at width 4, (1, 2) is entry 9, or bytes 27
    // to 29 for RGB. Using at makes an index outside the data or the palette throw
    // std::out_of_range instead of reading past the end.
    QRgb Color(int x, int y) const {
        const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                        static_cast<std::size_t>(x);
        if (Indexed) {
            return Palette.at(Pixels.at(at));
        }
        return qRgb(Pixels.at(3 * at), Pixels.at(3 * at + 1), Pixels.at(3 * at + 2));
    }
};

TExpectedDecode ReadExpected(const std::string& name) {
    // KALLIGON_TEST_DATA is the data folder given to the build.
    const std::string folder = std::string(KALLIGON_TEST_DATA) + "/pcx-expected/";
    const test::ExpectedDecode read = test::ReadExpectedDecode(folder + name + ".txt");
    TExpectedDecode expected;
    expected.Source = read.source;
    expected.Offset = read.offset;
    expected.Size = read.size;
    expected.Width = read.width;
    expected.Height = read.height;
    // Only the kind "indices" reads the pixels as palette indices; any other kind reads them as
    // red, green, blue triples.
    expected.Indexed = read.kind == "indices";
    // The palette is a flat list of red, green, blue values; an incomplete trailing triple is
    // dropped.
    for (std::size_t i = 0; i + 2 < read.palette.size(); i += 3) {
        expected.Palette.push_back(qRgb(read.palette[i], read.palette[i + 1], read.palette[i + 2]));
    }
    std::ifstream pixels(folder + read.pixelsFile, std::ios::binary);
    // A file that cannot be opened yields no bytes, and the size check in the test then fails for
    // any non-empty picture.
    expected.Pixels.assign(std::istreambuf_iterator<char>(pixels), {});
    return expected;
}

class FixtureTest : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Files, FixtureTest,
                         ::testing::Values("pcx-mono-1x1", "pcx-indexed4-4x1", "pcx-ega16-1x4",
                                           "pcx-icon-8x1", "pcx-rgb-8x3", "font-f-4x6", "font-jg",
                                           "font-il_combo", "font-wins", "font-rush", "font-name1"),
                         [](const auto& info) {
                             // gtest names allow only letters, digits and underscores, so
                             // "pcx-mono-1x1" becomes "pcx_mono_1x1".
                             std::string name = info.param;
                             for (char& ch : name) {
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

TEST_P(FixtureTest, BitmapShowsTheDecodedPicture) {
    const TExpectedDecode expected = ReadExpected(GetParam());
    // An empty Source means the description file gave no picture to read.
    ASSERT_FALSE(expected.Source.empty());
    // One byte a pixel for indices, three for RGB; with a 4 x 6 indexed picture, 24 bytes.
    ASSERT_EQ(expected.Pixels.size(), static_cast<std::size_t>(expected.Width) *
                                          static_cast<std::size_t>(expected.Height) *
                                          (expected.Indexed ? 1u : 3u));

    TMemoryStream file;
    file.LoadFromFile(std::string(KALLIGON_TEST_DATA) + "/fixtures/" + expected.Source);
    // The section from Offset for Size bytes must lie inside the fixture file.
    ASSERT_LE(expected.Offset + expected.Size, file.Size());
    TMemoryStream section;
    // Only the picture's section is copied into its own stream, so TPCX decodes just those bytes.
    section.WriteBuffer(file.Memory() + expected.Offset, static_cast<std::size_t>(expected.Size));
    TPCX pcx;
    pcx.LoadFromStream(section);
    TDisplayBitmap bitmap;
    pcx.AssignTo(bitmap);

    ASSERT_EQ(bitmap.Width(), expected.Width);
    ASSERT_EQ(bitmap.Height(), expected.Height);
    for (int y = 0; y < expected.Height; ++y) {
        for (int x = 0; x < expected.Width; ++x) {
            ASSERT_EQ(bitmap.Pixel(x, y), expected.Color(x, y)) << "at " << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace kalligon
