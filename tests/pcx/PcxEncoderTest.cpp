#include "pcx/PcxEncoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "pcx/Pcx.h"
#include "platform/Exceptions.h"
#include "raster/Bitmap.h"
#include "raster/Image.h"

namespace kalligon {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAreArray;

Bytes StreamBytes(const TPCXEncoder& encoder) {
    return encoder.Stream.Bytes();
}

Bytes Coded(const Bytes& input) {
    TPCXEncoder encoder;
    for (std::uint8_t b : input) {
        encoder.PutByte(b);
    }
    encoder.FlushRun();
    return StreamBytes(encoder);
}

// Run-length decoding written independently of the reader: the whole data part as one sequence.
Bytes Expand(const Bytes& coded) {
    Bytes out;
    for (std::size_t i = 0; i < coded.size(); ++i) {
        if (coded[i] >= 0xC0) {
            EXPECT_LT(i + 1, coded.size()) << "count byte without value";
            if (i + 1 >= coded.size()) {
                break;
            }
            out.insert(out.end(), coded[i] & 0x3F, coded[i + 1]);
            ++i;
        } else {
            out.push_back(coded[i]);
        }
    }
    return out;
}

unsigned U16(const Bytes& file, std::size_t at) {
    return file[at] | (file[at + 1] << 8);
}

TBitmap Filled(std::int32_t width, std::int32_t height, std::int32_t bits, std::uint8_t value) {
    TBitmap bitmap(width, height, bits);
    for (std::int32_t row = 0; row < height; ++row) {
        std::fill_n(bitmap.ScanLine(row), bitmap.RowBytes(), value);
    }
    return bitmap;
}

// Random pixel bytes; the fill bytes at the end of each scan line stay 0.
TBitmap Random(std::int32_t width, std::int32_t height, std::int32_t bits, std::uint32_t seed) {
    std::mt19937 random(seed);
    TBitmap bitmap(width, height, bits);
    const std::int32_t pixelBytes = (width * bits + 7) / 8;
    for (std::int32_t row = 0; row < height; ++row) {
        std::uint8_t* line = bitmap.ScanLine(row);
        for (std::int32_t i = 0; i < pixelBytes; ++i) {
            // Low values repeat often enough to make runs, high ones exercise the C1 pairs.
            line[i] = static_cast<std::uint8_t>(random() % 3 == 0 ? random() : random() % 4);
        }
        if (bits < 8 && width * bits % 8 != 0) {
            line[pixelBytes - 1] &= static_cast<std::uint8_t>(0xFF << (8 - width * bits % 8));
        }
    }
    return bitmap;
}

std::vector<TPaletteEntry> RandomPalette(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<TPaletteEntry> palette(count);
    for (TPaletteEntry& e : palette) {
        e = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
             static_cast<std::uint8_t>(random())};
    }
    return palette;
}

// ---------------------------------------------------------------------------------------------
// The run-length coder

struct RunCase {
    const char* name;
    Bytes input;
    Bytes expected;
};

TEST(PcxRunCoder, WritesRunsAsCountValuePairs) {
    const std::vector<RunCase> cases = {
        {"mixed runs and a high single", {5, 5, 5, 200, 7}, {0xC3, 0x05, 0xC1, 0xC8, 0x07}},
        {"130 zeros: two full runs and the rest", Bytes(130, 0), {0xFF, 0, 0xFF, 0, 0xC4, 0}},
        {"single 192 is a pair", {192}, {0xC1, 0xC0}},
        {"single 255 is a pair", {255}, {0xC1, 0xFF}},
        {"single 191 stands alone", {191}, {0xBF}},
        {"two equal bytes are a run", {1, 1}, {0xC2, 0x01}},
        {"exactly 63", Bytes(63, 9), {0xFF, 0x09}},
        {"64 leaves a single", Bytes(64, 9), {0xFF, 0x09, 0x09}},
        {"64 high bytes leave a pair", Bytes(64, 0xE0), {0xFF, 0xE0, 0xC1, 0xE0}},
        {"alternating bytes", {1, 2, 1, 2}, {1, 2, 1, 2}},
        {"first byte zero starts a run", {0}, {0}},
        {"nothing fed writes nothing", {}, {}},
    };
    for (const RunCase& c : cases) {
        EXPECT_THAT(Coded(c.input), ElementsAreArray(c.expected)) << c.name;
    }
}

TEST(PcxRunCoder, LongRandomSequencesDecodeBack) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        Bytes input(static_cast<std::size_t>(random() % 2000));
        for (std::uint8_t& b : input) {
            // Long stretches of one value mixed with noise.
            b = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : 0xC0 + round);
        }
        const Bytes coded = Coded(input);
        EXPECT_EQ(Expand(coded), input) << "round " << round;
        // No run longer than 63 and no count byte 192 (a run of nothing).
        for (std::size_t i = 0; i < coded.size(); ++i) {
            if (coded[i] >= 0xC0) {
                EXPECT_NE(coded[i], 0xC0);
                ++i;
            }
        }
    }
}

// A line of adjacent bytes is coded by scanning for each run's end: the very runs the byte-by-byte
// coder makes, the fill's zeros included.
TEST(PcxRunCoder, ALineOfAdjacentBytesCodesAsByteByByte) {
    struct LineCase {
        const char* name;
        Bytes line;
        std::int32_t fill;
    };
    std::vector<LineCase> cases = {
        {"one byte", {7}, 0},
        {"one zero and a fill zero", {0}, 1},
        {"zeros running into the fill past 63", Bytes(62, 0), 3},
        {"a high byte before the fill", {1, 2, 0xC5}, 1},
        {"exactly 63 then the fill", Bytes(63, 4), 1},
        {"130 equal high bytes", Bytes(130, 0xF0), 0},
    };
    std::mt19937 random(11);
    for (int round = 0; round < 30; ++round) {
        Bytes line(1 + random() % 700);
        for (std::uint8_t& b : line) {
            b = static_cast<std::uint8_t>(random() % 3 == 0 ? random() : (round % 2 ? 0 : 0xC7));
        }
        cases.push_back({"random", line, static_cast<std::int32_t>(random() % 3)});
    }
    for (const LineCase& c : cases) {
        Bytes bytes = c.line;
        bytes.insert(bytes.end(), static_cast<std::size_t>(c.fill), 0);
        TPCXEncoder encoder;
        encoder.EncodeLine(c.line.data(), static_cast<std::int32_t>(c.line.size()), 1, c.fill);
        EXPECT_EQ(StreamBytes(encoder), Coded(bytes)) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// Header and layout

TEST(PcxEncoder, HeaderFields) {
    struct Case {
        std::int32_t bits, width, height;
        unsigned bitsPerPixel, planes, bytesPerLine;
    };
    const std::vector<Case> cases = {
        // BytesPerLine: the pixel bytes of a plane line rounded up to an even number.
        {24, 5, 2, 8, 3, 6},    // a fill sample after 5 in each plane line
        {24, 1, 1, 8, 3, 2},    //
        {24, 7, 1, 8, 3, 8},    //
        {24, 8, 3, 8, 3, 8},    //
        {8, 10, 2, 8, 1, 10},   // even already: no fill byte
        {8, 9, 1, 8, 1, 10},    //
        {8, 1, 1, 8, 1, 2},     //
        {8, 6, 1, 8, 1, 6},     //
        {4, 3, 1, 4, 1, 2},     //
        {4, 5, 1, 4, 1, 4},     //
        {1, 100, 1, 1, 1, 14},  //
        {1, 33, 2, 1, 1, 6},    //
        {1, 8, 1, 1, 1, 2},     //
        {16, 3, 2, 16, 1, 6},   // not shown by the reader, but written as the bitmap says
        {32, 3, 2, 32, 1, 12},  //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, width " + std::to_string(c.width));
        TPCXEncoder encoder;
        encoder.Encode(Filled(c.width, c.height, c.bits, 0x11));
        const Bytes file = StreamBytes(encoder);
        ASSERT_GE(file.size(), 128u);
        EXPECT_EQ(encoder.Stream.Position(), 0u);
        EXPECT_EQ(file[0], 10);  // Manufacturer
        EXPECT_EQ(file[1], 5);   // Version
        EXPECT_EQ(file[2], 1);   // Encoding
        EXPECT_EQ(file[3], c.bitsPerPixel);
        EXPECT_EQ(U16(file, 4), 0u);
        EXPECT_EQ(U16(file, 6), 0u);
        EXPECT_EQ(U16(file, 8), static_cast<unsigned>(c.width - 1));
        EXPECT_EQ(U16(file, 10), static_cast<unsigned>(c.height - 1));
        EXPECT_EQ(U16(file, 12), 0u);  // HDpi
        EXPECT_EQ(U16(file, 14), 0u);  // VDpi
        EXPECT_EQ(file[64], 0);        // Reserved
        EXPECT_EQ(file[65], c.planes);
        EXPECT_EQ(U16(file, 66), c.bytesPerLine);
        EXPECT_EQ(U16(file, 68), 1u);  // PaletteInfo
        EXPECT_THAT(Bytes(file.begin() + 70, file.begin() + 128), ::testing::Each(0));

        // Every scan line gives exactly planes x BytesPerLine samples, fill bytes included.
        const std::size_t trailer = c.bits == 8 ? 769 : 0;
        const Bytes data(file.begin() + 128, file.end() - static_cast<std::ptrdiff_t>(trailer));
        EXPECT_EQ(Expand(data).size(),
                  static_cast<std::size_t>(c.height) * c.planes * c.bytesPerLine);
        if (c.bits > 8) {
            EXPECT_THAT(Bytes(file.begin() + 16, file.begin() + 64), ::testing::Each(0))
                << "no palette above 8 bits";
        }
    }
}

TEST(PcxEncoder, PackedDataIsTheScanLinesTopFirstWithFillBytes) {
    for (std::int32_t width : {10, 9}) {
        TBitmap bitmap(width, 3, 8);
        for (std::int32_t row = 0; row < 3; ++row) {
            for (std::int32_t x = 0; x < width; ++x) {
                bitmap.ScanLine(row)[x] = static_cast<std::uint8_t>(row * 40 + x * 3);
            }
            bitmap.ScanLine(row)[width] = 0xEE;  // a fill byte is taken as it is
            bitmap.ScanLine(row)[11] = 0xEF;     // the word's last byte is not in the file
        }
        TPCXEncoder encoder;
        encoder.Encode(bitmap);
        const Bytes file = StreamBytes(encoder);
        const Bytes data(file.begin() + 128, file.end() - 769);
        Bytes expected;
        for (std::int32_t row = 0; row < 3; ++row) {
            expected.insert(expected.end(), bitmap.ScanLine(row), bitmap.ScanLine(row) + 10);
        }
        EXPECT_EQ(Expand(data), expected) << width;
    }
}

TEST(PcxEncoder, RunsEndWithEveryPlaneLine) {
    struct Case {
        const char* name;
        TBitmap bitmap;
        Bytes data;  // after the header, palette block left out
    };
    TBitmap joined(4, 2, 8);  // line 0 ends and line 1 starts with 7
    const std::uint8_t line0[4] = {1, 2, 7, 7};
    const std::uint8_t line1[4] = {7, 3, 3, 3};
    std::copy(line0, line0 + 4, joined.ScanLine(0));
    std::copy(line1, line1 + 4, joined.ScanLine(1));
    const std::vector<Case> cases = {
        {"one value everywhere", Filled(4, 3, 8, 9), {0xC4, 9, 0xC4, 9, 0xC4, 9}},
        {"equal bytes either side of a line end", joined, {1, 2, 0xC2, 7, 7, 0xC3, 3}},
        // 64 bytes a line: a full run of 63, then the line's last byte on its own.
        {"63 and the rest",
         Filled(64, 2, 8, 0xD0),
         {0xFF, 0xD0, 0xC1, 0xD0, 0xFF, 0xD0, 0xC1, 0xD0}},
        // Every colour plane line is a line of its own: BytesPerLine 4 here.
        {"colour planes", Filled(4, 1, 24, 5), {0xC4, 5, 0xC4, 5, 0xC4, 5}},
    };
    for (const Case& c : cases) {
        TPCXEncoder encoder;
        encoder.Encode(c.bitmap);
        const Bytes file = StreamBytes(encoder);
        const std::size_t trailer = c.bitmap.BitCount() == 8 ? 769 : 0;
        EXPECT_THAT(Bytes(file.begin() + 128, file.end() - static_cast<std::ptrdiff_t>(trailer)),
                    ElementsAreArray(c.data))
            << c.name;
    }
}

// Walks the data of an encoded file plane line by plane line, as a reader that decodes each
// line on its own does; fails the test when a run reaches past the end of its line. Returns the
// decoded lines one after another.
Bytes ExpandLineByLine(const Bytes& file, std::size_t lines) {
    const std::size_t bytesPerLine = U16(file, 66);
    Bytes out;
    std::size_t at = 128;
    for (std::size_t line = 0; line < lines; ++line) {
        std::size_t left = bytesPerLine;
        while (left > 0) {
            if (at >= file.size()) {
                ADD_FAILURE() << "data ends in line " << line;
                return out;
            }
            std::size_t count = 1;
            std::uint8_t value = file[at++];
            if (value >= 0xC0) {
                count = value & 0x3F;
                value = file.at(at++);
            }
            if (count > left) {
                ADD_FAILURE() << "a run of " << count << " crosses the end of line " << line
                              << " with " << left << " bytes left";
                return out;
            }
            out.insert(out.end(), count, value);
            left -= count;
        }
    }
    return out;
}

TEST(PcxEncoder, NoRunCrossesALine) {
    std::uint32_t seed = 40;
    for (std::int32_t bits : {1, 4, 8, 24}) {
        for (std::int32_t width : {1, 3, 7, 8, 13, 64, 130, 333}) {
            const std::int32_t height = 1 + width % 4;
            for (const TBitmap& bitmap :
                 {Filled(width, height, bits, 0), Filled(width, height, bits, 0xC5),
                  Random(width, height, bits, ++seed)}) {
                SCOPED_TRACE(std::to_string(bits) + " bits, width " + std::to_string(width));
                TPCXEncoder encoder;
                encoder.Encode(bitmap);
                const Bytes file = StreamBytes(encoder);
                const std::size_t planes = file[65];
                const Bytes lines =
                    ExpandLineByLine(file, planes * static_cast<std::size_t>(height));
                // The lines hold the scan lines: packed as they are, colour planes red, green,
                // blue.
                Bytes expected;
                const std::size_t bytesPerLine = U16(file, 66);
                for (std::int32_t row = 0; row < height; ++row) {
                    const std::uint8_t* line = bitmap.ScanLine(row);
                    if (bits != 24) {
                        expected.insert(expected.end(), line, line + bytesPerLine);
                        continue;
                    }
                    for (int channel : {2, 1, 0}) {
                        for (std::int32_t i = 0; i < width; ++i) {
                            expected.push_back(line[3 * i + channel]);
                        }
                        expected.resize(
                            expected.size() + bytesPerLine - static_cast<std::size_t>(width), 0);
                    }
                }
                EXPECT_EQ(lines, expected);
            }
        }
    }
}

TEST(PcxEncoder, ColorPlanesAreRedGreenBluePerLine) {
    // Width 7: BytesPerLine 8, the eighth sample of each plane is a fill sample 0 whatever the
    // scan line's fill bytes hold.
    TBitmap bitmap(7, 2, 24);
    for (std::int32_t row = 0; row < 2; ++row) {
        std::uint8_t* line = bitmap.ScanLine(row);
        for (std::int32_t x = 0; x < 7; ++x) {
            line[3 * x] = static_cast<std::uint8_t>(0x10 + x + 8 * row);      // blue
            line[3 * x + 1] = static_cast<std::uint8_t>(0x40 + x + 8 * row);  // green
            line[3 * x + 2] = static_cast<std::uint8_t>(0x70 + x + 8 * row);  // red
        }
        line[21] = 0xA1;
        line[22] = 0xA2;
        line[23] = 0xA3;
    }
    TPCXEncoder encoder;
    encoder.Encode(bitmap);
    const Bytes file = StreamBytes(encoder);
    Bytes expected;
    for (std::int32_t row = 0; row < 2; ++row) {
        const std::uint8_t* line = bitmap.ScanLine(row);
        for (int channel : {2, 1, 0}) {
            for (int i = 0; i < 7; ++i) {
                expected.push_back(line[3 * i + channel]);
            }
            expected.push_back(0);
        }
    }
    EXPECT_EQ(file.size() - 128, Coded(expected).size()) << "no palette after 24-bit data";
    EXPECT_EQ(Expand(Bytes(file.begin() + 128, file.end())), expected);
}

TEST(PcxEncoder, SmallPictureByteForByte) {
    // 2 x 1 at 24 bits, BytesPerLine 2: red plane 10 20, green 30 30, blue C8 00.
    TBitmap bitmap(2, 1, 24);
    const std::uint8_t line[8] = {0xC8, 0x30, 0x10, 0x00, 0x30, 0x20, 0, 0};
    std::copy(line, line + 8, bitmap.ScanLine(0));
    TPCXEncoder encoder;
    encoder.Encode(bitmap);
    const Bytes file = StreamBytes(encoder);
    EXPECT_EQ(U16(file, 66), 2u);
    EXPECT_THAT(Bytes(file.begin() + 128, file.end()),
                ElementsAreArray({0x10, 0x20, 0xC2, 0x30, 0xC1, 0xC8, 0x00}));
}

// ---------------------------------------------------------------------------------------------
// Palette

Bytes ColorMap(const Bytes& file) {
    return Bytes(file.begin() + 16, file.begin() + 64);
}

TEST(PcxEncoder, OneBitWithoutPaletteIsBlackAndWhite) {
    TPCXEncoder encoder;
    encoder.Encode(Filled(9, 2, 1, 0xAA));
    const Bytes file = StreamBytes(encoder);
    Bytes expected(48, 0);
    expected[3] = expected[4] = expected[5] = 0xFF;
    EXPECT_EQ(ColorMap(file), expected);
    EXPECT_EQ(Expand(Bytes(file.begin() + 128, file.end())).size(), 2u * 2);  // 9 bits: 2 bytes
}

TEST(PcxEncoder, HeaderPaletteTakesTheBitmapsColours) {
    TBitmap mono = Filled(3, 1, 1, 0);
    mono.SetPalette({{1, 2, 3}, {250, 251, 252}});
    TBitmap short16 = Filled(3, 1, 4, 0);
    short16.SetPalette({{9, 8, 7}, {6, 5, 4}, {3, 2, 1}});  // the other 13 stay black
    Bytes monoMap(48, 0);
    const std::uint8_t monoRgb[6] = {1, 2, 3, 250, 251, 252};
    std::copy(monoRgb, monoRgb + 6, monoMap.begin());
    Bytes shortMap(48, 0);
    const std::uint8_t shortRgb[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    std::copy(shortRgb, shortRgb + 9, shortMap.begin());

    TPCXEncoder encoder;
    encoder.Encode(mono);
    EXPECT_EQ(ColorMap(StreamBytes(encoder)), monoMap);
    encoder.Encode(short16);
    EXPECT_EQ(ColorMap(StreamBytes(encoder)), shortMap);
}

TEST(PcxEncoder, FourBitsWithoutPaletteGetTheDefaultColoursAndNoTrailer) {
    TPCXEncoder encoder;
    encoder.Encode(Filled(8, 1, 4, 0x01));  // 4 bytes of 01: C4 01
    const Bytes file = StreamBytes(encoder);
    EXPECT_EQ(file.size(), 130u) << "no palette block after 4-bit data";
    const Bytes expected = {
        0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x80, 0x00, 0x80, 0x80, 0x00,
        0x00, 0x00, 0x80, 0x80, 0x00, 0x80, 0x00, 0x80, 0x80, 0xC0, 0xC0, 0xC0,
        0xC0, 0xDC, 0xC0, 0xA6, 0xCA, 0xF0, 0xFF, 0xFB, 0xF0, 0xA0, 0xA0, 0xA4,
        0x80, 0x80, 0x80, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00,
    };
    EXPECT_EQ(ColorMap(file), expected);
}

TEST(PcxEncoder, EightBitsEndWithMarkerAndPalette) {
    TBitmap bitmap = Filled(10, 2, 8, 3);
    const std::vector<TPaletteEntry> palette = RandomPalette(256, 3);
    bitmap.SetPalette(palette);
    TPCXEncoder encoder;
    encoder.Encode(bitmap);
    const Bytes file = StreamBytes(encoder);
    ASSERT_GE(file.size(), 128u + 769u);
    const std::size_t marker = file.size() - 769;
    EXPECT_EQ(file[marker], 12);
    for (std::size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(file[marker + 1 + 3 * i], palette[i].Red);
        EXPECT_EQ(file[marker + 2 + 3 * i], palette[i].Green);
        EXPECT_EQ(file[marker + 3 + 3 * i], palette[i].Blue);
    }
    EXPECT_THAT(ColorMap(file), ::testing::Each(0)) << "header palette unused at 8 bits";
    EXPECT_EQ(Expand(Bytes(file.begin() + 128, file.begin() + marker)).size(), 20u);
}

TEST(PcxEncoder, EightBitsWithoutPaletteGetAGreyRamp) {
    TPCXEncoder encoder;
    encoder.Encode(Filled(4, 1, 8, 0));
    const Bytes file = StreamBytes(encoder);
    ASSERT_EQ(file.size(), 128u + 2 + 769);
    for (std::size_t i = 0; i < 256; ++i) {
        const std::size_t at = file.size() - 768 + 3 * i;
        EXPECT_EQ(file[at], i);
        EXPECT_EQ(file[at + 1], i);
        EXPECT_EQ(file[at + 2], i);
    }
}

TEST(PcxEncoder, ReadsThePaletteWhateverIgnorePaletteSaysAndLeavesIt) {
    TBitmap bitmap = Filled(2, 1, 1, 0);
    bitmap.SetPalette({{10, 20, 30}, {40, 50, 60}});
    bitmap.IgnorePalette = true;
    TPCXEncoder encoder;
    encoder.Encode(bitmap);
    const Bytes file = StreamBytes(encoder);
    EXPECT_THAT(Bytes(file.begin() + 16, file.begin() + 22),
                ElementsAreArray({10, 20, 30, 40, 50, 60}));
    EXPECT_TRUE(bitmap.IgnorePalette);
}

// ---------------------------------------------------------------------------------------------
// Stream handling and limits

TEST(PcxEncoder, EmptyBitmapLeavesTheStreamAsItWas) {
    TPCXEncoder encoder;
    EXPECT_NO_THROW(encoder.Encode(TBitmap()));
    EXPECT_EQ(encoder.Stream.Size(), 0u);

    encoder.Encode(Filled(3, 3, 8, 1));
    const Bytes before = StreamBytes(encoder);
    encoder.Encode(TBitmap(5, 0, 8));
    encoder.Encode(TBitmap(0, 5, 24));
    EXPECT_EQ(StreamBytes(encoder), before);
}

TEST(PcxEncoder, EncodingAgainReplacesTheEarlierFile) {
    TPCXEncoder fresh;
    fresh.Encode(Filled(1, 1, 4, 0x50));
    TPCXEncoder reused;
    reused.Encode(Random(200, 50, 24, 1));
    reused.Encode(Filled(1, 1, 4, 0x50));
    EXPECT_EQ(StreamBytes(reused), StreamBytes(fresh));
    EXPECT_EQ(reused.Stream.Position(), 0u);
}

TEST(PcxEncoder, RefusesPicturesTheHeaderCannotDescribe) {
    TPCXEncoder encoder;
    EXPECT_THROW(encoder.Encode(TBitmap(70000, 1, 1)), Exception);
    EXPECT_THROW(encoder.Encode(TBitmap(1, 65537, 1)), Exception);
    EXPECT_EQ(encoder.Stream.Size(), 0u) << "nothing written for a refused picture";
    // The largest sizes that fit are written.
    EXPECT_NO_THROW(encoder.Encode(TBitmap(65536, 1, 1)));
    EXPECT_EQ(U16(StreamBytes(encoder), 8), 0xFFFFu);
    EXPECT_NO_THROW(encoder.Encode(TBitmap(1, 65536, 1)));
    EXPECT_EQ(U16(StreamBytes(encoder), 10), 0xFFFFu);
}

// ---------------------------------------------------------------------------------------------
// Round trip through the reader

// The raster's row r (bottom-up) must hold the bitmap's scan line height - 1 - r; only the
// bytes that carry pixels are compared (the reader leaves fill bytes alone).
void ExpectSamePicture(const TPCX& pcx, const TBitmap& bitmap) {
    ASSERT_FALSE(pcx.Empty());
    ASSERT_EQ(pcx.Width(), bitmap.Width());
    ASSERT_EQ(pcx.Height(), bitmap.Height());
    ASSERT_EQ(pcx.BitCount(), bitmap.BitCount());
    ASSERT_EQ(pcx.RowBytes(), bitmap.RowBytes());
    const std::int32_t pixelBytes = (bitmap.Width() * bitmap.BitCount() + 7) / 8;
    for (std::int32_t r = 0; r < pcx.Height(); ++r) {
        const std::uint8_t* raster = pcx.Data() + static_cast<std::size_t>(r) * pcx.RowBytes();
        const std::uint8_t* line = bitmap.ScanLine(bitmap.Height() - 1 - r);
        ASSERT_EQ(Bytes(raster, raster + pixelBytes), Bytes(line, line + pixelBytes))
            << "raster row " << r;
    }
}

void ExpectPalette(const TPCX& pcx, const std::vector<TPaletteEntry>& palette) {
    ASSERT_EQ(pcx.ColorCount(), static_cast<std::int32_t>(palette.size()));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::uint8_t* bgr0 = pcx.Palette() + 4 * i;
        EXPECT_EQ(bgr0[0], palette[i].Blue) << "entry " << i;
        EXPECT_EQ(bgr0[1], palette[i].Green) << "entry " << i;
        EXPECT_EQ(bgr0[2], palette[i].Red) << "entry " << i;
        EXPECT_EQ(bgr0[3], 0) << "entry " << i;
    }
}

TEST(PcxEncoderRoundTrip, EveryDepthTheReaderShows) {
    struct Case {
        std::int32_t bits;
        std::uint8_t planes;
    };
    const std::vector<Case> depths = {{1, 1}, {4, 1}, {8, 1}, {24, 3}};
    const std::vector<std::int32_t> widths = {1, 2, 3, 5, 7, 8, 9, 31, 33, 64, 101};
    std::uint32_t seed = 100;
    for (const Case& depth : depths) {
        for (std::int32_t width : widths) {
            SCOPED_TRACE(std::to_string(depth.bits) + " bits, width " + std::to_string(width));
            TBitmap bitmap = Random(width, 1 + width % 5, depth.bits, ++seed);
            std::vector<TPaletteEntry> palette;
            if (depth.bits <= 8) {
                palette = RandomPalette(std::size_t{1} << depth.bits, seed);
                bitmap.SetPalette(palette);
            }
            TPCX pcx;
            pcx.Assign(bitmap);
            EXPECT_EQ(pcx.Planes(), depth.planes);
            ExpectSamePicture(pcx, bitmap);
            ExpectPalette(pcx, palette);

            // The object keeps exactly the encoder's bytes.
            TPCXEncoder encoder;
            encoder.Encode(bitmap);
            EXPECT_EQ(pcx.PCXData().Bytes(), StreamBytes(encoder));
            // Its raster is the one those bytes decode to, fill bytes and all (an 8-bit
            // bitmap's rows are copied rather than decoded).
            TPCX decoded;
            decoded.LoadFromStream(encoder.Stream);
            EXPECT_EQ(Bytes(pcx.Data(), pcx.Data() + pcx.DataSize()),
                      Bytes(decoded.Data(), decoded.Data() + decoded.DataSize()));
            EXPECT_EQ(Bytes(pcx.Palette(), pcx.Palette() + 4 * pcx.ColorCount()),
                      Bytes(decoded.Palette(), decoded.Palette() + 4 * decoded.ColorCount()));

            // And the raster turned back into a bitmap is the bitmap encoded.
            const TBitmap back = BitmapFromRaster(pcx);
            EXPECT_EQ(back.Bits(), bitmap.Bits());
            EXPECT_EQ(back.Palette(), palette);

            // Taken with its lines encoded later: the same raster at once, and the same bytes
            // when asked for, also after the raster was put aside and brought back.
            TPCX later;
            later.AssignPixels(bitmap);
            EXPECT_EQ(Bytes(later.Data(), later.Data() + later.DataSize()),
                      Bytes(pcx.Data(), pcx.Data() + pcx.DataSize()));
            EXPECT_EQ(Bytes(later.HeaderBytes().begin(), later.HeaderBytes().end()),
                      Bytes(pcx.PCXData().Bytes().begin(), pcx.PCXData().Bytes().begin() + 128));
            later.ReleaseRaster();
            EXPECT_TRUE(later.Empty());
            later.RestoreRaster();
            EXPECT_EQ(Bytes(later.Data(), later.Data() + later.DataSize()),
                      Bytes(pcx.Data(), pcx.Data() + pcx.DataSize()));
            EXPECT_EQ(later.PCXData().Bytes(), pcx.PCXData().Bytes());
        }
    }
}

TEST(PcxEncoderRoundTrip, DefaultColoursAreThoseTheReaderShows) {
    // Without a palette, the colours written are the ones the reader would pick itself for a
    // file without a palette: encoding and decoding agree.
    for (std::int32_t bits : {1, 4, 8}) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        const TBitmap bitmap = Random(12, 3, bits, 5);
        TPCX encoded;
        encoded.Assign(bitmap);
        ExpectSamePicture(encoded, bitmap);

        // The same picture's file with its palette left out: Version 3 removes the header
        // palette, a cut-off trailer the 256-colour block.
        Bytes bare = encoded.PCXData().Bytes();
        if (bits == 8) {
            bare.resize(bare.size() - 769);
        } else {
            bare[1] = 3;
        }
        TMemoryStream stream;
        stream.WriteBuffer(bare.data(), bare.size());
        TPCX reread;
        reread.LoadFromStream(stream);
        ASSERT_EQ(reread.PaletteSize(), encoded.PaletteSize());
        EXPECT_EQ(Bytes(reread.Palette(), reread.Palette() + reread.PaletteSize()),
                  Bytes(encoded.Palette(), encoded.Palette() + encoded.PaletteSize()));
    }
}

TEST(PcxEncoderRoundTrip, UnshownDepthsAreKeptUndecoded) {
    for (std::int32_t bits : {16, 32}) {
        TPCX pcx;
        const TBitmap bitmap = Random(5, 2, bits, 9);
        pcx.Assign(bitmap);
        EXPECT_TRUE(pcx.Empty()) << bits << " bits";
        TPCXEncoder encoder;
        encoder.Encode(bitmap);
        EXPECT_EQ(pcx.PCXData().Bytes(), StreamBytes(encoder)) << "bytes kept";
    }
}

TEST(PcxEncoderRoundTrip, EmptyBitmapEmptiesTheObject) {
    TPCX pcx;
    pcx.Assign(Filled(4, 4, 8, 1));
    ASSERT_FALSE(pcx.Empty());
    pcx.Assign(TBitmap());
    EXPECT_TRUE(pcx.Empty());
    EXPECT_EQ(pcx.PCXData().Bytes().size(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Other readers: Pillow decodes line by line and refuses a run that crosses a line end

namespace fs = std::filesystem;

// Pixels top line first, as pillow_decode.py writes them: an index a pixel, or red, green, blue.
Bytes TopDown(const TBitmap& bitmap) {
    Bytes out;
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* line = bitmap.ScanLine(y);
        for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
            if (bitmap.BitCount() == 24) {
                out.insert(out.end(), {line[3 * x + 2], line[3 * x + 1], line[3 * x]});
            } else {
                out.push_back(bitmap.PixelIndex(x, y));
            }
        }
    }
    return out;
}

// The picture stored in a fixture: a PCX file, or the image section of a font (offset and size
// at bytes 16 and 20 of its header), decoded.
TBitmap FixturePicture(const std::string& name) {
    Bytes bytes = test::ReadBytes(fs::path(KALLIGON_TEST_DATA) / "fixtures" / name);
    if (name.ends_with(".fnt") && bytes.size() >= 24) {
        const std::size_t offset = U16(bytes, 16) | (U16(bytes, 18) << 16);
        const std::size_t size = U16(bytes, 20) | (U16(bytes, 22) << 16);
        bytes = Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
    }
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), bytes.size());
    TPCX pcx;
    pcx.LoadFromStream(stream);
    return BitmapFromRaster(pcx);
}

// The line length Pillow reads with: it ignores BytesPerLine beyond rounding the pixel bytes
// of a plane line up to an even number when the two differ. The encoder's BytesPerLine must be
// that length, or Pillow misreads every line after the first.
std::size_t PillowLineLength(const TBitmap& bitmap, std::size_t bytesPerLine) {
    const std::size_t bits = bitmap.BitCount() == 24 ? 8 : bitmap.BitCount();
    std::size_t stride = (static_cast<std::size_t>(bitmap.Width()) * bits + 7) / 8;
    if (stride != bytesPerLine) {
        stride += stride % 2;
    }
    return stride;
}

TEST(PcxEncoderInPillow, EveryPictureDecodesAlike) {
    // Pillow reads 1 and 8 bits in one plane and 24 bits as three planes.
    std::vector<std::pair<std::string, TBitmap>> pictures;
    std::uint32_t seed = 70;
    const std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> widths = {
        {1, {9, 17, 24, 32, 50, 64, 250}},
        {8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 64, 130, 131}},
        {24, {1, 2, 5, 7, 8, 9, 33, 64, 130}},
    };
    for (const auto& [bits, list] : widths) {
        for (std::int32_t width : list) {
            const std::string name = std::to_string(bits) + "bit-w" + std::to_string(width);
            const std::int32_t height = 1 + width % 3;
            pictures.emplace_back(name + "-zero", Filled(width, height, bits, 0));
            pictures.emplace_back(name + "-full", Filled(width, height, bits, 0xFF));
            pictures.emplace_back(name + "-random", Random(width, height, bits, ++seed));
        }
    }
    // Real strips, and pictures of each depth from elsewhere.
    for (const char* fixture :
         {"fonts/f-4x6.fnt", "fonts/il_combo.fnt", "fonts/jg.fnt", "fonts/name1.fnt",
          "fonts/rush.fnt", "fonts/wins.fnt", "pcx/mono-1x1.pcx", "pcx/rgb-8x3.pcx"}) {
        TBitmap bitmap = FixturePicture(fixture);
        ASSERT_FALSE(bitmap.Empty()) << fixture;
        std::string name = fixture;
        std::replace(name.begin(), name.end(), '/', '-');
        pictures.emplace_back(name, std::move(bitmap));
    }

    const test::TempFolder folder("kalligon-pillow");
    for (const auto& [name, bitmap] : pictures) {
        TPCXEncoder encoder;
        encoder.Encode(bitmap);
        const Bytes file = StreamBytes(encoder);
        ASSERT_EQ(PillowLineLength(bitmap, U16(file, 66)), U16(file, 66)) << name;
        test::WriteBytes(folder.Path() / (name + ".pcx"), file);
    }
    const std::string command = std::string("/usr/bin/python3 '") + KALLIGON_PILLOW_DECODE + "' '" +
                                folder.Path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command << " (needs python3-pil)";

    for (const auto& [name, bitmap] : pictures) {
        // Pillow splits a line of three planes at BytesPerLine only when the line's length is no
        // multiple of the width: at 24 bits, widths 1 and 3 (lines of 6 and 12 bytes with their
        // fill samples) come out one sample off in green and blue. Its fault, left out.
        if (bitmap.BitCount() == 24 && 3 % bitmap.Width() == 0) {
            continue;
        }
        const fs::path error = folder.Path() / (name + ".error");
        EXPECT_FALSE(fs::exists(error)) << name << ": Pillow refuses it: " << test::ReadAll(error);
        if (!fs::exists(error)) {
            EXPECT_EQ(test::ReadBytes(folder.Path() / (name + ".pixels")), TopDown(bitmap)) << name;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The bitmap itself

TEST(Bitmap, GeometryAndPixelAccess) {
    TBitmap bitmap(9, 2, 1);
    EXPECT_EQ(bitmap.RowBytes(), 4);
    EXPECT_EQ(bitmap.Bits().size(), 8u);
    bitmap.SetPixelIndex(0, 1, 1);
    bitmap.SetPixelIndex(8, 1, 1);
    EXPECT_EQ(bitmap.ScanLine(1)[0], 0x80);
    EXPECT_EQ(bitmap.ScanLine(1)[1], 0x80);
    EXPECT_EQ(bitmap.PixelIndex(8, 1), 1);
    EXPECT_EQ(bitmap.PixelIndex(7, 1), 0);

    TBitmap nibbles(3, 1, 4);
    nibbles.SetPixelIndex(0, 0, 0xA);
    nibbles.SetPixelIndex(1, 0, 0x5);
    nibbles.SetPixelIndex(2, 0, 0xF);
    EXPECT_EQ(nibbles.ScanLine(0)[0], 0xA5);
    EXPECT_EQ(nibbles.ScanLine(0)[1], 0xF0);

    EXPECT_THROW(bitmap.ScanLine(2), EListError);
    EXPECT_THROW(bitmap.PixelIndex(9, 0), EListError);
    EXPECT_THROW(TBitmap(2, 2, 24).PixelIndex(0, 0), EListError);
    EXPECT_THROW(TBitmap(2, 2, 2), Exception);
    EXPECT_THROW(TBitmap(-1, 2, 8), Exception);
    EXPECT_THROW(TBitmap(65536, 65536, 32), EOutOfMemory);
}

TEST(Bitmap, ColorTableHasOneEntryPerValue) {
    TBitmap partial(1, 1, 4);
    partial.SetPalette({{1, 2, 3}});
    const std::vector<TPaletteEntry> table = ColorTable(partial);
    ASSERT_EQ(table.size(), 16u);
    EXPECT_EQ(table[0], (TPaletteEntry{1, 2, 3}));
    EXPECT_EQ(table[15], (TPaletteEntry{0, 0, 0}));

    TBitmap wide(1, 1, 1);
    wide.SetPalette(std::vector<TPaletteEntry>(256, {9, 9, 9}));
    EXPECT_EQ(ColorTable(wide).size(), 2u);
    EXPECT_EQ(ColorTable(TBitmap(1, 1, 8))[200], (TPaletteEntry{200, 200, 200}));
    EXPECT_TRUE(ColorTable(TBitmap(1, 1, 24)).empty());
}

TEST(Bitmap, FromAnEmptyRasterIsEmpty) {
    TPCX empty;
    EXPECT_TRUE(BitmapFromRaster(empty).Empty());
}

}  // namespace
}  // namespace kalligon
