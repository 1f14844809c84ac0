// Decoding of PCX bytes built in the test: header checks, the three run-length decoders, the
// palette rules and hostile input.

#include <gtest/gtest.h>

#include <cstring>

#include "PcxTestUtil.h"
#include "pcx/Pcx.h"
#include "platform/Exceptions.h"

namespace kalligon {
namespace {

using namespace testing;

// Takes a width and a height and stores them as XMax = width - 1 and YMax = height - 1. The other
// PcxLayout fields keep their defaults unless a test overrides them.
PcxLayout Layout(std::uint8_t bitsPerPixel, std::uint8_t planes, std::uint16_t width,
                 std::uint16_t height, std::uint16_t bytesPerLine) {
    PcxLayout layout;
    layout.bitsPerPixel = bitsPerPixel;
    layout.planes = planes;
    layout.xMax = static_cast<std::uint16_t>(width - 1);
    layout.yMax = static_cast<std::uint16_t>(height - 1);
    layout.bytesPerLine = bytesPerLine;
    return layout;
}

TEST(PcxDecode, EightBitRunsAndFillBytes) {
    TPCX pcx;
    // Traced: 07 07 07 41 09 fill the first 5-byte line and the next 09 lands in its fill byte. 05
    // C8 00 00 00 fill line two and the last 00 is that line's fill.
    LoadBytes(pcx, MakePcx(Layout(8, 1, 5, 2, 6),
                           {0xC3, 0x07, 0x41, 0xC2, 0x09, 0x05, 0xC1, 0xC8, 0xC4, 0x00}));
    ASSERT_FALSE(pcx.Empty());
    EXPECT_EQ(pcx.Width(), 5);
    EXPECT_EQ(pcx.Height(), 2);
    // A 5-pixel row is padded to the next multiple of 4, which is 8 bytes, so DataSize is 8 * 2
    // rows = 16.
    EXPECT_EQ(pcx.RowBytes(), 8);
    EXPECT_EQ(pcx.DataSize(), 16u);
    // Rows are stored bottom-up, so raster row 1 is the file's first line. The fill byte 09 is
    // dropped and the padding is zero.
    EXPECT_EQ(RasterRow(pcx, 1), (Bytes{0x07, 0x07, 0x07, 0x41, 0x09, 0, 0, 0}));  // top line
    EXPECT_EQ(RasterRow(pcx, 0), (Bytes{0x05, 0xC8, 0x00, 0x00, 0x00, 0, 0, 0}));
}

TEST(PcxDecode, FourBitPlanesCombineIntoNibbles) {
    TPCX pcx;
    // The plane lines decode as 80 00, C0 00, 00 00 and 01 00, and plane k supplies bit k of each
    // pixel. Pixel 0 has bits from planes 0 and 1, so it is 3. Pixel 1 has plane 1 only, so it is
    // 2, which together give 0x32. Pixel 7 has plane 3 only, so it is 8.
    LoadBytes(pcx, MakePcx(Layout(1, 4, 8, 1, 2),
                           {0x80, 0x00, 0xC1, 0xC0, 0x00, 0xC2, 0x00, 0x01, 0x00}));
    ASSERT_FALSE(pcx.Empty());
    EXPECT_EQ(pcx.BitCount(), 4);
    EXPECT_EQ(pcx.ColorCount(), 16);
    EXPECT_EQ(RasterRow(pcx, 0), (Bytes{0x32, 0x00, 0x00, 0x08}));
}

TEST(PcxDecode, ColourPlanesBecomeBlueGreenRed) {
    // Two pixels, one line; the count byte 0xC2 starts on the last byte of the red plane line
    // and carries on into the green one.
    TPCX pcx;
    LoadBytes(pcx, MakePcx(Layout(8, 3, 2, 1, 2), {0x10, 0xC2, 0x20, 0xC3, 0x30}));
    ASSERT_FALSE(pcx.Empty());
    EXPECT_EQ(pcx.BitCount(), 24);
    // A picture built from planes has no colour table, so both counts are 0.
    EXPECT_EQ(pcx.ColorCount(), 0);
    EXPECT_EQ(pcx.PaletteSize(), 0);
    // red 10 20, green 20 30, blue 30 30
    EXPECT_EQ(RasterRow(pcx, 0), (Bytes{0x30, 0x20, 0x10, 0x30, 0x30, 0x20, 0, 0}));
}

TEST(PcxDecode, TwentyFourBitsInOnePlaneAreCopiedAsStored) {
    TPCX pcx;
    // 2 pixels of 3 bytes fill the 6 bytes of a line exactly. The bytes are kept in their stored
    // order, not swapped as separate planes are. C6 09 fills the second line with six 9s.
    LoadBytes(pcx, MakePcx(Layout(24, 1, 2, 2, 6), {1, 2, 3, 4, 5, 6, 0xC6, 9}));
    ASSERT_FALSE(pcx.Empty());
    EXPECT_EQ(RasterRow(pcx, 1), (Bytes{1, 2, 3, 4, 5, 6, 0, 0}));
    EXPECT_EQ(RasterRow(pcx, 0), (Bytes{9, 9, 9, 9, 9, 9, 0, 0}));
}

TEST(PcxDecode, OneAndFourBitLinesKeepTheirPacking) {
    TPCX mono;
    // The value bytes 0xF0 and 0xC0 need a count byte of C1 because they are 192 or more. The rows
    // stay packed 1 bit per pixel and padded to 4 bytes.
    LoadBytes(mono, MakePcx(Layout(1, 1, 10, 2, 2), {0xC1, 0xF0, 0xC1, 0xC0, 0x81, 0x7F}));
    ASSERT_FALSE(mono.Empty());
    EXPECT_EQ(RasterRow(mono, 1), (Bytes{0xF0, 0xC0, 0, 0}));
    EXPECT_EQ(RasterRow(mono, 0), (Bytes{0x81, 0x7F, 0, 0}));

    TPCX nibbles;
    // Three 4-bit pixels fill 12 30. The low nibble of 0x30 lies beyond the width and is not a
    // pixel.
    LoadBytes(nibbles, MakePcx(Layout(4, 1, 3, 1, 2), {0x12, 0x30}));
    ASSERT_FALSE(nibbles.Empty());
    EXPECT_EQ(TopDownPixels(nibbles), (Bytes{1, 2, 3}));
}

TEST(PcxDecode, WhichHeadersAreShown) {
    struct Case {
        std::uint8_t bitsPerPixel, planes;
        bool shown;
        std::int32_t bitCount, colorCount;
    };
    const Case cases[] = {
        {1, 1, true, 1, 2},   {4, 1, true, 4, 16}, {1, 4, true, 4, 16},  {8, 1, true, 8, 256},
        {24, 1, true, 24, 0}, {8, 3, true, 24, 0}, {2, 2, false, 0, 0},  {2, 1, false, 0, 0},
        {1, 3, false, 0, 0},  {8, 4, false, 0, 0}, {4, 4, false, 0, 0},  {1, 2, false, 0, 0},
        {8, 0, false, 0, 0},  {0, 1, false, 0, 0}, {12, 2, false, 0, 0}, {3, 8, false, 0, 0},
    };
    for (const Case& c : cases) {
        TPCX pcx;
        // 64 bytes of data are enough for 2 lines of 24 bytes in any layout tried here. The
        // header's BytesPerLine of 24 covers 8 pixels at every depth.
        const Bytes file = MakePcx(Layout(c.bitsPerPixel, c.planes, 8, 2, 24), Bytes(64, 0x01));
        // A depth and plane combination that cannot be shown never throws. The picture just stays
        // empty, while its stored bytes and its plane count still come from the file.
        EXPECT_NO_THROW(LoadBytes(pcx, file));
        EXPECT_EQ(!pcx.Empty(), c.shown) << int(c.bitsPerPixel) << "x" << int(c.planes);
        EXPECT_EQ(StoredBytes(pcx), file);
        EXPECT_EQ(pcx.Planes(), c.planes);
        if (c.shown) {
            EXPECT_EQ(pcx.BitCount(), c.bitCount);
            EXPECT_EQ(pcx.ColorCount(), c.colorCount);
        }
    }
}

TEST(PcxDecode, UnusableBytesAreKeptUndecoded) {
    PcxLayout wrongMaker = Layout(8, 1, 2, 2, 2);
    wrongMaker.manufacturer = 11;
    const Bytes full = MakePcx(Layout(8, 1, 2, 2, 2), {1, 2, 3, 4});
    const Bytes cases[] = {
        Bytes(full.begin(), full.begin() + 127),  // shorter than a header
        Bytes{10},
        MakePcx(wrongMaker, {1, 2, 3, 4}),
        MakePcx(Layout(2, 2, 2, 2, 2), {1, 2, 3, 4}),
    };
    for (const Bytes& file : cases) {
        TPCX pcx;
        // Each case reloads over a decoded picture, which shows that a refused load clears the
        // earlier raster and palette instead of keeping them.
        LoadBytes(pcx, full);  // a decoded picture first: it must not survive the next load
        ASSERT_FALSE(pcx.Empty());
        EXPECT_NO_THROW(LoadBytes(pcx, file));
        EXPECT_TRUE(pcx.Empty());
        EXPECT_EQ(pcx.Data(), nullptr);
        EXPECT_EQ(pcx.Palette(), nullptr);
        EXPECT_EQ(StoredBytes(pcx), file);
        TMemoryStream out;
        // Even an unusable file is written back exactly as it was read.
        pcx.SaveToStream(out);
        EXPECT_EQ(out.Bytes(), file);
    }
}

TEST(PcxDecode, SpecialHeaderValues) {
    // Encoding 0 is still run-length decoded.
    PcxLayout raw = Layout(8, 1, 2, 1, 2);
    // Encoding 0 is still read as runs: 0xC2 0x33 gives two pixels of 0x33.
    raw.encoding = 0;
    TPCX encodingZero;
    LoadBytes(encodingZero, MakePcx(raw, {0xC2, 0x33}));
    EXPECT_EQ(TopDownPixels(encodingZero), (Bytes{0x33, 0x33}));

    // XMax before XMin: the picture is |XMax - XMin + 1| wide.
    PcxLayout reversed = Layout(8, 1, 1, 1, 2);
    reversed.xMin = 10;
    // 7 - 10 + 1 = -2, and its absolute value gives the width of 2. That is not |7 - 10| + 1,
    // which would be 4.
    reversed.xMax = 7;
    TPCX narrow;
    LoadBytes(narrow, MakePcx(reversed, {5, 6}));
    EXPECT_EQ(narrow.Width(), 2);
    EXPECT_EQ(TopDownPixels(narrow), (Bytes{5, 6}));

    // A window that does not start at 0.
    PcxLayout offset = Layout(8, 1, 1, 1, 4);
    offset.xMin = 100;
    offset.xMax = 103;
    offset.yMin = 50;
    offset.yMax = 51;
    TPCX moved;
    LoadBytes(moved, MakePcx(offset, {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(moved.Width(), 4);
    EXPECT_EQ(moved.Height(), 2);
    EXPECT_EQ(TopDownPixels(moved), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(PcxDecode, RunLengthEdgeCases) {
    struct Case {
        const char* what;
        Bytes data;
        Bytes pixels;  // 4 x 1, 8 bits, BytesPerLine 4
    };
    // Count 0xC0 repeats nothing but still consumes 0x55. 0xFF asks for 63 copies and is cut off
    // at the picture's 4 bytes. Missing or cut-short data leaves zeros.
    const Case cases[] = {
        {"count 0 stores nothing but eats its value", {0xC0, 0x55, 1, 2, 3, 4}, {1, 2, 3, 4}},
        {"value bytes of 192 and more",
         {0xC1, 0xC0, 0xC1, 0xFF, 0xC2, 0xC5},
         {0xC0, 0xFF, 0xC5, 0xC5}},
        {"a run longer than the picture", {0xFF, 0x07}, {7, 7, 7, 7}},
        {"data ending early", {1, 2}, {1, 2, 0, 0}},
        {"a count byte at the very end", {1, 2, 0xC3}, {1, 2, 0, 0}},
        {"no data at all", {}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TPCX pcx;
        LoadBytes(pcx, MakePcx(Layout(8, 1, 4, 1, 4), c.data));
        ASSERT_FALSE(pcx.Empty()) << c.what;
        EXPECT_EQ(TopDownPixels(pcx), c.pixels) << c.what;
    }
}

TEST(PcxDecode, DataEndingEarlyLeavesLowerRowsZero) {
    TPCX pcx;
    // The data fills line one (four 9s) and half of line two. Line two ends in zeros, and line
    // three is zero throughout.
    LoadBytes(pcx, MakePcx(Layout(8, 1, 4, 3, 4), {0xC4, 9, 0xC2, 8}));
    ASSERT_FALSE(pcx.Empty());
    EXPECT_EQ(TopDownPixels(pcx), (Bytes{9, 9, 9, 9, 8, 8, 0, 0, 0, 0, 0, 0}));
}

TEST(PcxDecode, RunsCrossLineEnds) {
    // Width 3 with BytesPerLine 4: the fourth byte of each line is a fill byte, and a run
    // goes on into the next line.
    TPCX pcx;
    // Traced: 1 2, then 0xC4 0x07 writes pixel 2, the fill byte, and pixels 0 and 1 of line two.
    // The final 3 is pixel 2 of line two.
    LoadBytes(pcx, MakePcx(Layout(8, 1, 3, 2, 4), {1, 2, 0xC4, 7, 3}));
    ASSERT_FALSE(pcx.Empty());
    EXPECT_EQ(TopDownPixels(pcx), (Bytes{1, 2, 7, 7, 7, 3}));
    EXPECT_EQ(RasterRow(pcx, 1), (Bytes{1, 2, 7, 0}));  // the fill byte is dropped
}

// A plane line shorter than the pixels of a picture line (BytesPerLine 0 above all) cannot
// give the picture; such a header is refused before any raster is obtained, the bytes kept.
TEST(PcxDecode, LinesShorterThanThePictureAreRefused) {
    struct Case {
        const char* what;
        PcxLayout layout;
        bool shown;
    };
    const Case cases[] = {
        {"8 bits, 2 bytes a line for 4 pixels", Layout(8, 1, 4, 2, 2), false},
        {"8 bits, BytesPerLine 0", Layout(8, 1, 4, 2, 0), false},
        {"three planes, BytesPerLine 0", Layout(8, 3, 2, 2, 0), false},
        {"four 1-bit planes, 1 byte a line for 12 pixels", Layout(1, 4, 12, 1, 1), false},
        {"24 bits in one plane, a line of 2 pixels short by one byte", Layout(24, 1, 2, 1, 5),
         false},
        {"the largest picture with BytesPerLine 0", Layout(8, 3, 0xFFFF, 0xFFFF, 0), false},
        {"exactly the pixels", Layout(8, 1, 4, 2, 4), true},
        {"1 bit, 9 pixels in 2 bytes", Layout(1, 1, 9, 1, 2), true},
        {"24 bits in one plane, 2 pixels in 6 bytes", Layout(24, 1, 2, 1, 6), true},
    };
    const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const Case& c : cases) {
        TPCX pcx;
        const Bytes file = MakePcx(c.layout, data);
        LoadBytes(pcx, file);
        EXPECT_EQ(!pcx.Empty(), c.shown) << c.what;
        EXPECT_EQ(StoredBytes(pcx), file) << c.what;
    }
}

// Palettes ------------------------------------------------------------------------------------

Bytes Grey() {
    Bytes rgb;
    for (int i = 0; i < 256; ++i) {
        rgb.insert(rgb.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
    }
    return rgb;
}

TEST(PcxPalette, EightBitTakesTheBlockAtTheEnd) {
    const Bytes block = PaletteBlock();
    TPCX pcx;
    LoadBytes(pcx, MakePcx(Layout(8, 1, 2, 1, 2), {1, 2}, block));
    // 256 entries of 4 bytes each make 1024. PaletteRgb is compared with the block minus its
    // leading marker byte.
    ASSERT_EQ(pcx.PaletteSize(), 1024);
    EXPECT_EQ(PaletteRgb(pcx), Bytes(block.begin() + 1, block.end()));
    // Entries are held as blue, green, red and a zero fourth byte, the reverse of the file's RGB
    // order.
    const std::uint8_t* entry1 = pcx.Palette() + 4;  // red 1, green 254, blue 3
    EXPECT_EQ(Bytes(entry1, entry1 + 4), (Bytes{3, 254, 1, 0}));
    EXPECT_EQ(TopDownPixels(pcx), (Bytes{1, 2}));  // the block is not picture data
}

TEST(PcxPalette, EightBitWithoutABlockIsGrey) {
    Bytes shifted = PaletteBlock();
    shifted.push_back(0);  // the marker now stands 770 bytes before the end
    // These fall back to grey: a file with no block, a block made by PaletteBlock(11) instead of
    // the default, and a valid block pushed one byte too early. The marker is looked for at only
    // one spot.
    const Bytes cases[] = {
        MakePcx(Layout(8, 1, 2, 1, 2), {1, 2}),
        MakePcx(Layout(8, 1, 2, 1, 2), {1, 2}, PaletteBlock(11)),
        MakePcx(Layout(8, 1, 2, 1, 2), {1, 2}, shifted),
    };
    for (const Bytes& file : cases) {
        TPCX pcx;
        LoadBytes(pcx, file);
        ASSERT_FALSE(pcx.Empty());
        EXPECT_EQ(PaletteRgb(pcx), Grey()) << file.size();
    }
}

TEST(PcxPalette, MarkerIsLookedForOnly769BytesBeforeTheEnd) {
    // A 770-byte file: the marker byte is byte 1 (Version) of the header itself.
    PcxLayout layout = Layout(8, 1, 1, 1, 1);
    layout.version = 12;
    Bytes file = MakePcx(layout, {});
    // Filling the file out to 770 bytes puts byte 1 exactly 769 bytes before the end. A version of
    // 12 there acts as the marker, so the palette is taken from byte 2 onward, inside the header.
    file.resize(770, 0x40);
    TPCX pcx;
    LoadBytes(pcx, file);
    ASSERT_EQ(pcx.PaletteSize(), 1024);
    Bytes expected(file.begin() + 2, file.end());
    EXPECT_EQ(PaletteRgb(pcx), expected);
}

// The fixed 16-colour RGB table expected whenever a 1-bit-plane or 4-bit picture cannot use its
// header colours.
const std::uint8_t kWin16[48] = {
    0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x80, 0x00, 0x80, 0x80, 0x00, 0x00, 0x00, 0x80, 0x80,
    0x00, 0x80, 0x00, 0x80, 0x80, 0xC0, 0xC0, 0xC0, 0xC0, 0xDC, 0xC0, 0xA6, 0xCA, 0xF0, 0xFF, 0xFB,
    0xF0, 0xA0, 0xA0, 0xA4, 0x80, 0x80, 0x80, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00,
};

TEST(PcxPalette, HeaderPaletteRules) {
    std::array<std::uint8_t, 48> colours{};
    for (int i = 0; i < 48; ++i) {
        colours[i] = static_cast<std::uint8_t>(0x20 + i);
    }
    std::array<std::uint8_t, 48> onlyThirdEntry{};
    onlyThirdEntry[6] = 0x99;  // beyond the two colours of a 1-bit picture

    const Bytes headerColours(colours.begin(), colours.end());
    const Bytes blackWhite{0, 0, 0, 255, 255, 255};
    const Bytes win16(kWin16, kWin16 + 48);
    struct Case {
        const char* what;
        std::uint8_t bitsPerPixel, planes, version;
        std::array<std::uint8_t, 48> colorMap;
        Bytes expected;
    };
    // A 1-bit picture takes its first two header colours unless the version is 3 or both colours
    // are black. 4-bit and 4-plane pictures take all 16 header colours unless the version is 3 or
    // the whole table is zero. Other versions, including 2, use the header colours.
    const Case cases[] = {
        {"1 bit, header colours", 1, 1, 5, colours, Bytes(colours.begin(), colours.begin() + 6)},
        {"1 bit, version 3", 1, 1, 3, colours, blackWhite},
        {"1 bit, first two zero", 1, 1, 5, onlyThirdEntry, blackWhite},
        {"4 bits, header colours", 4, 1, 5, colours, headerColours},
        {"4 bits, version 3", 4, 1, 3, colours, win16},
        {"4 bits, all zero", 4, 1, 5, {}, win16},
        {"4 planes, header colours", 1, 4, 2, colours, headerColours},
        {"4 planes, version 3", 1, 4, 3, colours, win16},
    };
    for (const Case& c : cases) {
        PcxLayout layout = Layout(c.bitsPerPixel, c.planes, 8, 1, 4);
        layout.version = c.version;
        layout.colorMap = c.colorMap;
        TPCX pcx;
        LoadBytes(pcx, MakePcx(layout, {0, 0, 0, 0}));
        ASSERT_FALSE(pcx.Empty()) << c.what;
        EXPECT_EQ(PaletteRgb(pcx), c.expected) << c.what;
        // The fourth byte of every entry is zero, and the loop covers only ColorCount entries.
        for (int i = 0; i < pcx.ColorCount(); ++i) {
            EXPECT_EQ(pcx.Palette()[4 * i + 3], 0) << c.what;
        }
        // The header copy keeps what the file says.
        EXPECT_EQ(0, std::memcmp(pcx.Header().ColorMap, c.colorMap.data(), 48)) << c.what;
        EXPECT_EQ(pcx.Header().Version, c.version) << c.what;
    }
}

TEST(PcxPalette, TwentyFourBitsHaveNone) {
    TPCX pcx;
    // A 24-bit picture ignores an appended palette block and has no palette at all.
    LoadBytes(pcx, MakePcx(Layout(24, 1, 1, 1, 4), {1, 2, 3, 0}, PaletteBlock()));
    ASSERT_FALSE(pcx.Empty());
    EXPECT_EQ(pcx.PaletteSize(), 0);
    EXPECT_EQ(pcx.Palette(), nullptr);
}

// Hostile input -------------------------------------------------------------------------------

TEST(PcxHostile, OversizedPictureIsOutOfMemoryAndLeavesNoRaster) {
    struct Case {
        const char* what;
        std::uint8_t bitsPerPixel, planes;
        std::uint16_t xMax, yMax;
    };
    const Case cases[] = {
        // The widest lines a BytesPerLine of 65535 holds.
        {"65535 x 65535 at 24 bits", 8, 3, 65534, 65534},
        {"65535 x 65536 at 24 bits, 12 GiB", 8, 3, 65534, 65535},
        {"21845 x 65536 in one 24-bit plane", 24, 1, 21844, 65535},
        {"65535 x 65536 at 8 bits, rows of 65536: 4 GiB, 0 in 32 bits", 8, 1, 65534, 65535},
        {"one row past the limit", 8, 1, 16383, 16384},
    };
    for (const Case& c : cases) {
        // BytesPerLine 65535 is large enough that the line-length check passes, so every case
        // reaches the allocation size check. 16384 pixels by 16385 rows is one 16 KiB row more
        // than 256 MiB. 65536-byte rows times 65536 rows wrap to 0 in 32 bits and must still be
        // refused.
        PcxLayout layout = Layout(c.bitsPerPixel, c.planes, 1, 1, 0xFFFF);
        layout.xMax = c.xMax;
        layout.yMax = c.yMax;
        const Bytes file = MakePcx(layout, {0xFF, 0x01, 0xFF, 0x02});
        TMemoryStream stream = StreamOf(file);
        // Loading starts at offset 3. After the throw, the stream must be back at that same
        // position, and the stored bytes must still equal the whole file.
        stream.SetPosition(3);
        TPCX pcx;
        EXPECT_THROW(pcx.LoadFromStream(stream), EOutOfMemory) << c.what;
        EXPECT_TRUE(pcx.Empty());
        EXPECT_EQ(pcx.Data(), nullptr);
        EXPECT_EQ(pcx.PaletteSize(), 0);
        EXPECT_EQ(pcx.Palette(), nullptr);
        EXPECT_EQ(stream.Position(), 3u) << c.what;
        EXPECT_EQ(StoredBytes(pcx), file) << c.what;
    }
}

TEST(PcxHostile, WidePictureFromATinyFileDecodes) {
    // 65535 x 4000 at 8 bits (250 MiB, under the limit) from a few bytes: decoded, bounded by
    // the data, and only the pages written cost memory.
    PcxLayout layout = Layout(8, 1, 1, 1, 0xFFFF);
    layout.xMax = 0xFFFE;
    layout.yMax = 3999;
    TPCX pcx;
    // Traced on the top row: 0xC3 0x2A gives three 0x2A pixels, 0x01 gives the fourth, and
    // everything after is zero.
    LoadBytes(pcx, MakePcx(layout, {0xC3, 0x2A, 0x01}));
    ASSERT_FALSE(pcx.Empty());
    EXPECT_EQ(pcx.Width(), 65535);
    EXPECT_EQ(pcx.Height(), 4000);
    const Bytes top = RasterRow(pcx, 3999);
    EXPECT_EQ(Bytes(top.begin(), top.begin() + 5), (Bytes{0x2A, 0x2A, 0x2A, 0x01, 0}));
}

}  // namespace
}  // namespace kalligon
