/*
 * Tests the SFF sprite codecs, the reader and the writer. CodedCases lists hand-made coded sprites
 * with the pixels they must decode to. The codec test decodes them directly; the reader test wraps
 * each one with Coded, packs them into a file with TBuilder and reads them back. TBuilder lays out
 * a version-2 file: a 68-byte header, a 16-byte entry per palette, a 28-byte entry per sprite,
 * then every palette's and sprite's data in entry order. Damaged files must raise ESffError whose
 * message contains a given phrase. The last test decodes font files from the KALLIGON_TEST_DATA
 * folder.
 */
#include "sff/Sff.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Endian.h"

namespace kalligon::sff {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Hand-made coded sprites and the pixels the engine decodes from them.
struct TCodedCase {
    const char* Name;
    std::uint8_t Format;
    Bytes Coded;
    Bytes Pixels;
};

// RLE5 whose last byte, read again and again once the data is spent, is a run of colour 0
// (35 pixels) and 34 packed runs of colour 2 (2 pixels each).
Bytes SpentRle5(std::size_t size) {
    // The three pixels decoded before the data runs out. Each later cycle adds 35 zeros and 68
    // twos (103 pixels), and resize cuts the last cycle. For size 1000: 3 + 9 cycles make 930
    // pixels, and a tenth cycle is cut to 35 zeros and 35 twos.
    Bytes pixels = {3, 2, 2};
    while (pixels.size() < size) {
        pixels.insert(pixels.end(), 35, 0);
        pixels.insert(pixels.end(), 68, 2);
    }
    pixels.resize(size);
    return pixels;
}

std::vector<TCodedCase> CodedCases() {
    // Each case is decoded with the length of its Pixels as the requested pixel count.
    return {
        // RLE8: runs of 3 x 1 and 4 x 0, and 0x45 (a run byte's value) as a run of one.
        {"rle8", kFormatRle8, {0x43, 0x01, 0x41, 0x45, 0x44, 0x00}, {1, 1, 1, 0x45, 0, 0, 0, 0}},
        // RLE8: literal bytes, and data that ends early repeats its last byte.
        {"rle8-short", kFormatRle8, {0x07, 0x80}, {7, 0x80, 0x80, 0x80}},
        // RLE5: colour 7 three times (run 2), then one packed run: colour 5 four times.
        {"rle5", kFormatRle5, {0x02, 0x81, 0x07, 0x65}, {7, 7, 7, 5, 5, 5, 5}},
        // RLE5 without a colour byte: colour 0.
        {"rle5-zero", kFormatRle5, {0x01, 0x00}, {0, 0}},
        // RLE5: colour 3 once, colour 2 twice, then the last byte again and again.
        {"rle5-spent", kFormatRle5, {0x00, 0x81, 0x03, 0x22}, SpentRle5(1000)},
        // LZ5: literal runs (3 x 3, 1 x 5), then a short copy of 4 from 4 back.
        {"lz5-short", kFormatLz5, {0x04, 0x63, 0x25, 0x03, 0x03}, {3, 3, 3, 5, 3, 3, 3, 5}},
        // LZ5: a long copy (distance 2, 3 pixels).
        {"lz5-long", kFormatLz5, {0x04, 0x21, 0x22, 0x00, 0x01, 0x00}, {1, 2, 1, 2, 1}},
        // LZ5: a long literal run (count byte + 8).
        {"lz5-run", kFormatLz5, {0x00, 0x07, 0x02}, Bytes(10, 7)},
    };
}

TEST(SffCodecs, DecodeHandMadeSprites) {
    for (const TCodedCase& c : CodedCases()) {
        SCOPED_TRACE(c.Name);
        // Picks the decoder by format; any format other than RLE8 or RLE5 goes to LZ5.
        const Bytes pixels = c.Format == kFormatRle8   ? DecodeRle8(c.Coded, c.Pixels.size())
                             : c.Format == kFormatRle5 ? DecodeRle5(c.Coded, c.Pixels.size())
                                                       : DecodeLz5(c.Coded, c.Pixels.size());
        EXPECT_EQ(pixels, c.Pixels);
    }
}

TEST(SffCodecs, DataTheEngineWouldLoopOnOrReadBeforeTheStartIsAnError) {
    EXPECT_THROW(DecodeRle8(Bytes{0x40}, 4), ESffError);             // an empty run, for ever
    EXPECT_THROW(DecodeLz5(Bytes{0x01, 0x01, 0x05}, 4), ESffError);  // copy from 6 back at 0
    EXPECT_TRUE(DecodeRle8(Bytes{}, 4).empty());                     // no data: no picture
}

TEST(SffCodecs, Rle8EncoderRoundTripsEveryByteValueAndLongRuns) {
    Bytes pixels;
    for (int v = 0; v < 256; ++v) {
        pixels.push_back(static_cast<std::uint8_t>(v));
    }
    pixels.insert(pixels.end(), 200, 0x41);
    pixels.insert(pixels.end(), 70, 0);
    // The 256 distinct values plus runs of 200 and 70 make 526 input bytes, and the coded form
    // must come out shorter.
    const Bytes coded = EncodeRle8(pixels);
    EXPECT_EQ(DecodeRle8(coded, pixels.size()), pixels);
    EXPECT_LT(coded.size(), pixels.size());
}

// A small SFF file built field by field.
struct TBuilder {
    // Fields are laid out in the 28-byte entry in the order Build writes them. Link is the index
    // of another sprite, and Palette the index of a palette entry.
    struct Sprite {
        std::int16_t Group = 0, Number = 0;
        std::uint16_t Width = 0, Height = 0;
        std::int16_t AxisX = 0, AxisY = 0;
        std::uint16_t Link = 0;
        std::uint8_t Format = kFormatRaw, Depth = 8;
        Bytes Data;
        std::uint16_t Palette = 0;
    };
    // A palette with empty Data and a Link is read as linked to that earlier palette.
    struct Palette {
        std::int16_t Group = 0, Number = 0, Colors = 256;
        std::uint16_t Link = 0;
        Bytes Data;  // RGBA
    };
    std::uint8_t Patch = 1, Major = 2;
    std::vector<Sprite> Sprites;
    std::vector<Palette> Palettes;

    Bytes Build() const {
        Bytes data;
        Bytes out(68, 0);
        const char* signature = "ElecbyteSpr";
        // Twelve bytes are copied: the eleven letters and the terminating NUL.
        std::copy(signature, signature + 12, out.begin());
        out[13] = Patch;
        out[15] = Major;
        const std::size_t paletteAt = out.size();
        // The sprite table follows the palette table; with two palettes it starts at 68 + 32 =
        // 100.
        const std::size_t spriteAt = paletteAt + 16 * Palettes.size();
        const std::size_t dataAt = spriteAt + 28 * Sprites.size();
        // The header and both tables are zero-filled up front. Data collects separately and is
        // appended at the end, so entry offsets count from dataAt.
        out.resize(dataAt, 0);
        for (std::size_t i = 0; i < Palettes.size(); ++i) {
            const Palette& p = Palettes[i];
            std::uint8_t* h = out.data() + paletteAt + 16 * i;
            PutU16(h, static_cast<std::uint16_t>(p.Group));
            PutU16(h + 2, static_cast<std::uint16_t>(p.Number));
            PutU16(h + 4, static_cast<std::uint16_t>(p.Colors));
            PutU16(h + 6, p.Link);
            // The offset is the data length before this palette's bytes are added. The first block
            // starts at 0; after an 8-byte palette the next starts at 8.
            PutU32(h + 8, static_cast<std::uint32_t>(data.size()));
            PutU32(h + 12, static_cast<std::uint32_t>(p.Data.size()));
            data.insert(data.end(), p.Data.begin(), p.Data.end());
        }
        for (std::size_t i = 0; i < Sprites.size(); ++i) {
            const Sprite& s = Sprites[i];
            std::uint8_t* h = out.data() + spriteAt + 28 * i;
            PutU16(h, static_cast<std::uint16_t>(s.Group));
            PutU16(h + 2, static_cast<std::uint16_t>(s.Number));
            PutU16(h + 4, s.Width);
            PutU16(h + 6, s.Height);
            PutU16(h + 8, static_cast<std::uint16_t>(s.AxisX));
            PutU16(h + 10, static_cast<std::uint16_t>(s.AxisY));
            PutU16(h + 12, s.Link);
            h[14] = s.Format;
            h[15] = s.Depth;
            // Sprite data continues in the same block after all palette data.
            PutU32(h + 16, static_cast<std::uint32_t>(data.size()));
            PutU32(h + 20, static_cast<std::uint32_t>(s.Data.size()));
            PutU16(h + 24, s.Palette);
            data.insert(data.end(), s.Data.begin(), s.Data.end());
        }
        PutU32(out.data() + 36, static_cast<std::uint32_t>(spriteAt));
        PutU32(out.data() + 40, static_cast<std::uint32_t>(Sprites.size()));
        PutU32(out.data() + 44, static_cast<std::uint32_t>(paletteAt));
        PutU32(out.data() + 48, static_cast<std::uint32_t>(Palettes.size()));
        PutU32(out.data() + 52, static_cast<std::uint32_t>(dataAt));
        // The data block's end, which is also the end of the file.
        PutU32(out.data() + 60, static_cast<std::uint32_t>(dataAt + data.size()));
        out.insert(out.end(), data.begin(), data.end());
        return out;
    }
};

Bytes Colours(std::initializer_list<std::uint8_t> rgba) {
    return Bytes(rgba);
}

Bytes Coded(const Bytes& coded) {
    // The reader skips these four bytes, so zeros suffice.
    Bytes data(4, 0);  // the decoded length, not read
    data.insert(data.end(), coded.begin(), coded.end());
    return data;
}

TEST(SffReader, ReadsEachFormatLinksAndBothVersions) {
    TBuilder b;
    b.Palettes.push_back({0, 0, 256, 0, Colours({10, 20, 30, 0, 40, 50, 60, 128})});
    // Empty data with Link 0: the reader copies palette 0's colours.
    b.Palettes.push_back({0, 1, 256, 0, {}});  // linked to palette 0
    int number = 0;
    for (const TCodedCase& c : CodedCases()) {
        // Sprites are numbered in case order, one row high, as wide as their pixel count, using
        // palette 0.
        b.Sprites.push_back({0, static_cast<std::int16_t>(number++),
                             static_cast<std::uint16_t>(c.Pixels.size()), 1, 0, 0, 0, c.Format, 8,
                             Coded(c.Coded), 0});
    }
    b.Sprites.push_back({0, 50, 2, 2, 1, -3, 0, kFormatRaw, 8, Bytes{1, 2, 3, 4}, 1});
    // The raw sprite is pushed right after the coded cases, so its index equals their count (8).
    const auto raw = static_cast<std::uint16_t>(CodedCases().size());
    // Empty data with Link set to the raw sprite's index.
    b.Sprites.push_back({0, 51, 9, 9, 5, 6, raw, kFormatRle8, 8, {}, 0});  // link to the raw one
    // Link raw + 2 is this sprite's own index.
    b.Sprites.push_back({0,
                         52,
                         3,
                         3,
                         0,
                         0,
                         static_cast<std::uint16_t>(raw + 2),
                         kFormatRle8,
                         8,
                         {},
                         0});  // a link to itself: nothing
    b.Sprites.push_back({0, 53, 2, 2, 0, 0, 0, kFormatRaw, 8, Bytes{1, 2, 3}, 0});  // wrong size

    for (const std::uint8_t patch : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(patch);
        b.Patch = patch;
        const TSffFile file = ReadSff(b.Build());
        ASSERT_EQ(file.Palettes.size(), 2u);
        // With patch 0 the stored alpha is ignored and colours come out opaque; with patch 1 the
        // stored alpha is kept.
        const TSffColor opaque0{10, 20, 30, std::uint8_t(patch == 0 ? 255 : 0)};
        EXPECT_EQ(file.Palettes[0].Colors[0], opaque0);
        EXPECT_EQ(file.Palettes[0].Colors[1].Alpha, patch == 0 ? 255 : 128);
        EXPECT_EQ(file.Palettes[0].Colors[2], TSffColor{});  // not given
        EXPECT_EQ(file.Palettes[1].Colors, file.Palettes[0].Colors);
        // The coded cases plus the raw, linked, self-linked and wrong-sized sprites.
        ASSERT_EQ(file.Sprites.size(), CodedCases().size() + 4);
        for (std::size_t i = 0; i < CodedCases().size(); ++i) {
            EXPECT_TRUE(file.Sprites[i].HasPixels);
            EXPECT_EQ(file.Sprites[i].Pixels, CodedCases()[i].Pixels) << CodedCases()[i].Name;
        }
        const TSffSprite& rawSprite = file.Sprites[raw];
        EXPECT_EQ(rawSprite.Pixels, (Bytes{1, 2, 3, 4}));
        EXPECT_EQ(rawSprite.AxisY, -3);
        const TSffSprite& linked = file.Sprites[raw + 1u];
        EXPECT_TRUE(linked.HasPixels);
        EXPECT_EQ(linked.Width, 2);  // the source's size and pixels, its own axis
        EXPECT_EQ(linked.Pixels, rawSprite.Pixels);
        EXPECT_EQ(linked.AxisX, 5);
        EXPECT_EQ(linked.LinkedTo, raw);
        // The self-link and the 3-byte raw data for a 2x2 sprite give no pixels, not an error.
        EXPECT_FALSE(file.Sprites[raw + 2u].HasPixels);
        EXPECT_FALSE(file.Sprites[raw + 3u].HasPixels);
    }
}

TEST(SffReader, DamagedFilesAreErrorsThatSayWhy) {
    TBuilder good;
    good.Palettes.push_back({0, 0, 256, 0, Colours({1, 2, 3, 4})});
    good.Sprites.push_back({0, 65, 2, 1, 0, 0, 0, kFormatRle8, 8, Coded({0x42, 0x01}), 0});
    ASSERT_NO_THROW(ReadSff(good.Build()));

    struct TCase {
        const char* Name;
        Bytes File;
        const char* Message;
    };
    std::vector<TCase> cases;
    // One hundred bytes of 'x' lack the signature.
    cases.push_back({"not sff", Bytes(100, 'x'), "not an SFF sprite file"});
    {
        TBuilder b = good;
        b.Major = 1;
        cases.push_back({"version 1", b.Build(), "version 1"});
    }
    {
        Bytes file = good.Build();
        // Dropping the last byte leaves the sprite's data running past the end; cutting to 70
        // bytes reaches into the tables.
        file.resize(file.size() - 1);
        cases.push_back({"truncated data", file, "outside the file"});
        file.resize(70);
        cases.push_back({"truncated tables", file, "outside the file"});
    }
    {
        Bytes file = good.Build();
        // Offset 40 holds the sprite count that Build writes.
        PutU32(file.data() + 40, 1000);  // sprite count
        cases.push_back({"lying count", file, "sprite table lies outside"});
    }
    {
        TBuilder b = good;
        // Only palette 0 exists.
        b.Sprites[0].Palette = 3;
        cases.push_back({"missing palette", b.Build(), "names palette 3"});
    }
    {
        TBuilder b = good;
        // A palette link must name an earlier palette; index 1 linking to 1 names itself.
        b.Palettes.push_back({0, 1, 256, 1, {}});  // linked to itself
        cases.push_back({"palette link", b.Build(), "does not come before it"});
    }
    {
        TBuilder b = good;
        b.Sprites[0].Format = kFormatPng8;
        cases.push_back({"png", b.Build(), "PNG"});
        b.Sprites[0].Format = 7;
        cases.push_back({"unknown format", b.Build(), "unknown data format"});
        b.Sprites[0] = {0, 65, 1, 1, 0, 0, 0, kFormatRaw, 32, Bytes(4, 0), 0};
        cases.push_back({"true colour", b.Build(), "true-colour"});
        // 60000 x 60000 pixels exceeds the reader's size limit.
        b.Sprites[0] = {0, 65, 60000, 60000, 0, 0, 0, kFormatRle8, 8, Coded({0x01}), 0};
        cases.push_back({"huge sprite", b.Build(), "larger than the pictures"});
        b.Sprites[0] = {0, 65, 4, 1, 0, 0, 0, kFormatRle8, 8, Coded({0x40}), 0};
        // The message names the sprite's index and its group and number.
        cases.push_back({"endless run", b.Build(), "sprite 0 (0,65): the sprite's data ends"});
    }
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            ReadSff(c.File);
            ADD_FAILURE() << "no error";
        } catch (const ESffError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.Message));
        }
    }
}

TEST(SffWriter, WritesVersion201ThatReadsBackWithRawWhereSmallerAndLinkedPalettes) {
    TSffFile file;
    TSffPalette palette;
    palette.Colors[1] = {255, 0, 0, 255};
    // Two palettes with equal colours; the writer stores the second as a link.
    file.Palettes = {palette, palette};
    file.Palettes[1].Number = 1;
    TSffSprite flat;  // compresses well: RLE8
    flat.Number = 65;
    flat.Width = 40;
    flat.Height = 2;
    flat.AxisY = -4;
    flat.HasPixels = true;
    flat.Pixels.assign(80, 1);
    TSffSprite noisy;  // does not: raw
    noisy.Number = 66;
    noisy.Width = 4;
    noisy.Height = 1;
    noisy.HasPixels = true;
    noisy.Pixels = {0x41, 0x42, 0x43, 0x44};
    // No pixels: read back with HasPixels false.
    TSffSprite empty;
    empty.Number = 67;
    file.Sprites = {flat, noisy, empty};

    const Bytes bytes = WriteSff(file);
    // Byte 13 holds the patch, 1, and byte 15 the major version, 2.
    EXPECT_EQ(bytes[13], 1);
    EXPECT_EQ(bytes[15], 2);
    const TSffFile back = ReadSff(bytes);
    ASSERT_EQ(back.Sprites.size(), 3u);
    EXPECT_EQ(back.Sprites[0].Format, kFormatRle8);
    EXPECT_EQ(back.Sprites[0].Pixels, flat.Pixels);
    EXPECT_EQ(back.Sprites[0].AxisY, -4);
    EXPECT_EQ(back.Sprites[1].Format, kFormatRaw);
    EXPECT_EQ(back.Sprites[1].Pixels, noisy.Pixels);
    EXPECT_FALSE(back.Sprites[2].HasPixels);
    ASSERT_EQ(back.Palettes.size(), 2u);
    EXPECT_EQ(back.Palettes[1].Colors, palette.Colors);
    // The writer puts the palette table at 512; the second 16-byte entry's length field, at +12,
    // is 0, marking a link.
    EXPECT_EQ(GetU32(bytes.data() + 512 + 16 + 12), 0u);  // the second palette: a link
}

TEST(SffReader, EngineFontsDecode) {
    for (const char* name : {"default-3x5", "default-3x5-bold"}) {
        SCOPED_TRACE(name);
        const TSffFile file =
            ReadSff(ReadAll(std::string(KALLIGON_TEST_DATA) + "/v2/" + name + ".sff"));
        EXPECT_EQ(file.Major, 2);
        EXPECT_TRUE(file.StoresAlpha());
        ASSERT_EQ(file.Sprites.size(), 94u);
        ASSERT_EQ(file.Palettes.size(), 1u);
        EXPECT_EQ(file.Palettes[0].ColorCount, 32);
        int linked = 0;
        for (const TSffSprite& sprite : file.Sprites) {
            // Sprites with LinkedTo of 0 or more are linked; each of the others is LZ5-coded.
            if (sprite.LinkedTo >= 0) {
                ++linked;
            } else {
                EXPECT_EQ(sprite.Format, kFormatLz5);
            }
            EXPECT_EQ(sprite.Group, 0);
            EXPECT_TRUE(sprite.HasPixels);
            for (const std::uint8_t index : sprite.Pixels) {
                // Every pixel index falls within the palette's 32 colours.
                EXPECT_LT(index, 32);
            }
        }
        EXPECT_GT(linked, 0);  // glyphs drawn alike share their pixels
    }
}

}  // namespace
}  // namespace kalligon::sff
