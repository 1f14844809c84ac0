#include "pcx/PcxEncoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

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

// ---------------------------------------------------------------------------------------------
// Header and layout

TEST(PcxEncoder, HeaderFields) {
    struct Case {
        std::int32_t bits, width, height;
        unsigned bitsPerPixel, planes, bytesPerLine;
    };
    const std::vector<Case> cases = {
        {24, 5, 2, 8, 3, 5},    // odd BytesPerLine, 5 samples per plane line
        {24, 7, 1, 8, 3, 8},    // the 3 fill bytes give an eighth sample
        {24, 8, 3, 8, 3, 8},    //
        {8, 10, 2, 8, 1, 12},   //
        {4, 3, 1, 4, 1, 4},     //
        {1, 100, 1, 1, 1, 16},  //
        {1, 33, 2, 1, 1, 8},    //
        {16, 3, 2, 16, 1, 8},   // not shown by the reader, but written as the bitmap says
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
    TBitmap bitmap(10, 3, 8);
    for (std::int32_t row = 0; row < 3; ++row) {
        for (std::int32_t x = 0; x < 10; ++x) {
            bitmap.ScanLine(row)[x] = static_cast<std::uint8_t>(row * 40 + x * 3);
        }
        bitmap.ScanLine(row)[10] = 0xEE;  // fill bytes are taken as they are
    }
    TPCXEncoder encoder;
    encoder.Encode(bitmap);
    const Bytes file = StreamBytes(encoder);
    const Bytes data(file.begin() + 128, file.end() - 769);
    EXPECT_EQ(Expand(data), bitmap.Bits());
}

TEST(PcxEncoder, RunCarriesAcrossScanLines) {
    // 4 bytes a line, every byte 9: one run of 12 for three lines.
    TPCXEncoder encoder;
    encoder.Encode(Filled(4, 3, 8, 9));
    const Bytes file = StreamBytes(encoder);
    EXPECT_THAT(Bytes(file.begin() + 128, file.end() - 769), ElementsAreArray({0xCC, 0x09}));

    // The last bytes of line 0 and the first of line 1 are one run.
    TBitmap bitmap(4, 2, 8);
    const std::uint8_t line0[4] = {1, 2, 7, 7};
    const std::uint8_t line1[4] = {7, 3, 3, 3};
    std::copy(line0, line0 + 4, bitmap.ScanLine(0));
    std::copy(line1, line1 + 4, bitmap.ScanLine(1));
    encoder.Encode(bitmap);
    const Bytes second = StreamBytes(encoder);
    EXPECT_THAT(Bytes(second.begin() + 128, second.end() - 769),
                ElementsAreArray({0x01, 0x02, 0xC3, 0x07, 0xC3, 0x03}));
}

TEST(PcxEncoder, ColorPlanesAreRedGreenBluePerLine) {
    // Width 7: BytesPerLine 8, the eighth sample of each plane comes from the fill bytes.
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
            for (int i = 0; i < 8; ++i) {
                expected.push_back(line[3 * i + channel]);
            }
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
    EXPECT_EQ(Expand(Bytes(file.begin() + 128, file.end())).size(), 2u * 4);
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
    EXPECT_EQ(Expand(Bytes(file.begin() + 128, file.begin() + marker)).size(), 24u);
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

            // And the raster turned back into a bitmap is the bitmap encoded.
            const TBitmap back = BitmapFromRaster(pcx);
            EXPECT_EQ(back.Bits(), bitmap.Bits());
            EXPECT_EQ(back.Palette(), palette);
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
