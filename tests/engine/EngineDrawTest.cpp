/*
 * Tests the engine's text drawing from end to end. ReadEngineFont reads a definition text with
 * [Def] and [Map] sections, a strip of glyph columns becomes a TEnginePicture, and DrawText turns
 * both, plus a string and TDrawOptions, into a raster with an origin. Hand-made fonts over the
 * tiny kStrip pin down each rule with exact rows. Fixture fonts loaded from KALLIGON_TEST_DATA
 * check that every glyph is its strip columns and that the picture shares the loaded raster. Text
 * width, bank palettes, MeasureText and DrawTextBand are each held to what DrawText itself gives.
 */
#include "engine/EngineDraw.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Fnt.h"

namespace kalligon::engine {
namespace {

using Rows = std::vector<std::string>;

// A picture from rows of digits ('.' is 0); palette entry i is (i, 0, 0).
TEnginePicture Picture(const Rows& rows) {
    // Width comes from the first row alone, so rows must be non-empty and of equal length. Because
    // each entry's red is its own number, a bank palette test can read which entry ended up where.
    TEnginePicture picture;
    picture.Height = static_cast<std::int32_t>(rows.size());
    picture.Width = static_cast<std::int32_t>(rows[0].size());
    for (const std::string& row : rows) {
        for (const char c : row) {
            picture.Pixels.push_back(c == '.' ? 0 : static_cast<std::uint8_t>(c - '0'));
        }
    }
    for (int i = 0; i < 256; ++i) {
        picture.Palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), 0, 0};
    }
    return picture;
}

// The inverse of Picture for a raster: index 0 prints as '.', and 1 to 9 print as digits.
Rows RowsOf(const TTextRaster& raster) {
    Rows rows;
    for (std::int32_t y = 0; y < raster.Height; ++y) {
        std::string row;
        for (std::int32_t x = 0; x < raster.Width; ++x) {
            const std::uint8_t index = raster.At(x, y);
            row += index == 0 ? '.' : static_cast<char>('0' + index);
        }
        rows.push_back(row);
    }
    return rows;
}

// The strip every hand-made font below cuts its glyphs from:
//   A = columns 0-1, B = 2-4, C = 6-9 (two columns past the edge), D = 20-21 (all past it),
//   E = width 0.
const TEnginePicture kStrip = Picture({
    "1122..45",
    "112.3.54",
});

// Each Map line gives a character, its first strip column and its width, and 0xE9 maps a character
// by its code. extraMap is appended after these, as with "0x20 0 2" or "F 6 3".
std::string HandFont(const std::string& extraDef, const std::string& extraMap = "") {
    // The first line of a key wins: extra lines go first.
    return "[Def]\n" + extraDef + "Size = 2,2\nSpacing = 1,0\nColors = 16\nOffset = 0,0\n" +
           "[Map]\nA 0 2\nB 2 3\nC 6 4\nD 20 2\nE 0 0\n0xE9 0 2\n" + extraMap;
}

TEST(EngineDraw, HandWorkedRasters) {
    struct Case {
        const char* name;
        std::string font;
        std::string text;
        TDrawOptions options;
        Rows rows;
        std::int32_t originX, originY;
    };
    // TDrawOptions is {bank, alignment, scale}; left is default-constructed, and the cases show
    // that it aligns left at scale 1.
    const TDrawOptions left;
    const TDrawOptions center{0, TAlign::Center, 1};
    const TDrawOptions right{0, TAlign::Right, 1};
    // Worked: for "AB", A advances its width 2 plus spacing 1, so B starts at x 3 and ends at 6
    // with no spacing after it. Centred, the origin moves to half of 6, which is 3; right-aligned,
    // it moves to the full 6; B alone is 3 wide and centres at 1.
    const std::vector<Case> cases = {
        {"advance is width, then spacing", HandFont(""), "AB", left, {"11.22.", "11.2.3"}, 0, 1},
        {"space and unmapped characters advance Size width",
         HandFont(""),
         "A Z",
         left,
         {"11......", "11......"},
         0,
         1},
        {"centre moves left by half the width",
         HandFont(""),
         "AB",
         center,
         {"11.22.", "11.2.3"},
         3,
         1},
        {"an odd half pixel rounds left", HandFont(""), "B", center, {"22.", "2.3"}, 1, 1},
        {"right moves left by the width", HandFont(""), "AB", right, {"11.22.", "11.2.3"}, 6, 1},
        {"offset moves the pen and the baseline",
         HandFont("Offset = 1,1\n"),
         "A",
         left,
         {"11", "11"},
         -1,
         0},
        {"scale multiplies pixels and every length",
         HandFont(""),
         "AB",
         {0, TAlign::Left, 2},
         {"1111..2222..", "1111..2222..", "1111..22..33", "1111..22..33"},
         0,
         2},
        {"lines step Size height + Spacing y",
         HandFont("Spacing = 1,1\n"),
         "A\nB",
         left,
         {"11.", "11.", "...", "22.", "2.3"},
         0,
         1},
        {"each line aligned on its own",
         HandFont(""),
         "AB\nA",
         right,
         {"11.22.", "11.2.3", "....11", "....11"},
         6,
         1},
        {"negative spacing overlaps; colour 0 leaves what is beneath",
         HandFont("Spacing = -2,0\n"),
         "AB",
         left,
         {"22.", "213"},
         0,
         1},
        {"width 0 draws nothing and advances only the spacing",
         HandFont(""),
         "EA",
         left,
         {".11", ".11"},
         0,
         1},
        {"columns past the strip are transparent", HandFont(""), "C", left, {"45..", "54.."}, 0, 1},
        {"a glyph wholly past the strip still advances",
         HandFont(""),
         "DA",
         left,
         {"...11", "...11"},
         0,
         1},
        {"a mapped space is never drawn",
         HandFont("", "0x20 0 2\n"),
         " A",
         left,
         {"...11", "...11"},
         0,
         1},
        {"an unmapped UTF-8 character: a space, then a stray byte advancing only the spacing",
         HandFont(""),
         "\xC3\xB6"
         "A",
         left,
         {"....11", "....11"},
         0,
         1},
        {"a code point mapped by its hex code; its second byte is not the last",
         HandFont(""),
         "\xC3\xA9",
         left,
         {"11.", "11."},
         0,
         1},
        {"a Latin-1 byte in the text is no character",
         HandFont(""),
         "\xE9",
         left,
         {"..", ".."},
         0,
         1},
        {"sprite banks above 0 turn everything into spaces",
         HandFont("BankType = sprite\n"),
         "AB",
         {1, TAlign::Left, 1},
         {".....", "....."},
         0,
         1},
    };
    // Each case reads its font text, draws on kStrip, and checks both the rows and the origin.
    for (const Case& c : cases) {
        const TTextRaster raster = DrawText(ReadEngineFont(c.font), kStrip, c.text, c.options);
        EXPECT_EQ(RowsOf(raster), c.rows) << c.name;
        EXPECT_EQ(raster.OriginX, c.originX) << c.name;
        EXPECT_EQ(raster.OriginY, c.originY) << c.name;
    }
    EXPECT_TRUE(DrawText(ReadEngineFont(HandFont("")), kStrip, "", left).Empty());
}

TEST(EngineDraw, TextWidthKeepsTheEnginesQuirks) {
    const TEngineFont font = ReadEngineFont(HandFont(""));
    // For "AB": 2 + 1 + 3 = 6, A's width and spacing, then B's width alone.
    EXPECT_EQ(EngineTextWidth(font, "AB", 0), 6) << "no spacing after the last character";
    // A's 2 + 1, then 2 for é from the 0xE9 entry, plus one more spacing of 1, makes 6.
    EXPECT_EQ(EngineTextWidth(font, "A\xC3\xA9", 0), 6)
        << "a last character of two bytes starts before the last byte: spacing follows it";
    const TEngineFont tight = ReadEngineFont(HandFont("Spacing = -2,0\n"));
    // Each A gives 2 - 2 = 0 and so adds nothing; the last character, B, adds its width 3 with no
    // spacing.
    EXPECT_EQ(EngineTextWidth(tight, "AAB", 0), 3)
        << "characters whose width plus spacing is not positive count nothing";
}

TEST(EngineDraw, BankPalettes) {
    const TEngineFont font = ReadEngineFont(HandFont(""));  // Colors 16: 15 banks of 16
    const auto red = [&](std::int32_t bank, int entry) {
        return BankPalette(font, kStrip.Palette, bank)[static_cast<std::size_t>(entry)].Red;
    };
    // For a bank b from 1 to 14, entry 240 + k takes the colour of entry 240 + k - 16b. Bank 1
    // turns 240 into 224 and 255 into 239; bank 14 turns 255 into 255 - 224 = 31. Entries below
    // 240 stay as they are.
    EXPECT_EQ(red(0, 240), 240);
    EXPECT_EQ(red(1, 239), 239) << "below the bank's block nothing changes";
    EXPECT_EQ(red(1, 240), 224);
    EXPECT_EQ(red(1, 255), 239);
    EXPECT_EQ(red(14, 255), 31);
    EXPECT_EQ(red(15, 240), 240) << "a bank the font lacks is bank 0";
    EXPECT_EQ(red(-1, 240), 240);

    const TTextRaster raster = DrawText(font, kStrip, "A", {3, TAlign::Left, 1});
    EXPECT_EQ(raster.Palette, BankPalette(font, kStrip.Palette, 3));
    EXPECT_EQ(RowsOf(raster), (Rows{"11", "11"})) << "the bank changes colours, not indices";
}

// The picture reads the decoded raster in place (a strip may be hundreds of MiB), top row first,
// and keeps the rows alive when the font lets go of them.
TEST(EngineDraw, PictureSharesTheRasterRows) {
    TFNT file;
    file.LoadFromFile(std::string(KALLIGON_TEST_DATA) + "/fixtures/fonts/f-4x6.fnt");
    const TPCX& pcx = file.FPCX;
    const std::int32_t height = pcx.Height();
    // The PCX keeps its rows bottom row first, each RowBytes apart; picture row y is stored row
    // height - 1 - y, and only its first Width bytes are taken.
    std::vector<std::uint8_t> expected;  // the raster's rows, top first
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = pcx.Data() + static_cast<std::size_t>(height - 1 - y) *
                                                   static_cast<std::size_t>(pcx.RowBytes());
        expected.insert(expected.end(), row, row + pcx.Width());
    }
    const TEnginePicture picture = EnginePictureFromRaster(pcx);
    // Picture row height - 1 is the first stored row, so its pointer must be the raster's own
    // data.
    EXPECT_EQ(picture.Row(height - 1), pcx.Data()) << "no copy of the raster";
    file.FPCX.FreeBuffers();
    std::vector<std::uint8_t> seen;
    for (std::int32_t y = 0; y < picture.Height; ++y) {
        seen.insert(seen.end(), picture.Row(y), picture.Row(y) + picture.Width);
    }
    EXPECT_EQ(seen, expected);
}

TEST(EngineDraw, EveryFixtureGlyphIsItsColumnsOfTheStrip) {
    // Each glyph is drawn alone with default options. Spaces and width-0 glyphs are skipped,
    // because neither draws anything.
    for (const char* name : {"f-4x6", "il_combo", "jg", "name1", "rush", "wins"}) {
        TFNT file;
        file.LoadFromFile(std::string(KALLIGON_TEST_DATA) + "/fixtures/fonts/" + name + ".fnt");
        const TEngineFont font = ReadEngineFont(file.FDefinition.Text());
        const TEnginePicture picture = EnginePictureFromRaster(file.FPCX);
        ASSERT_GT(picture.Width, 0) << name;
        ASSERT_FALSE(font.Glyphs().empty()) << name;
        std::string everything;
        for (const auto& [code, glyph] : font.Glyphs()) {
            // Since every code is below 0x80, one byte of text is exactly that character.
            ASSERT_TRUE(code > 0 && code < 0x80) << name << ": the fixtures map ASCII only";
            const std::string text(1, static_cast<char>(code));
            everything += text;
            const TTextRaster raster = DrawText(font, picture, text, {});
            if (code == ' ' || glyph.Width == 0) {
                continue;
            }
            ASSERT_EQ(raster.Height, picture.Height) << name << " " << text;
            ASSERT_EQ(raster.Width, glyph.Width) << name << " " << text;
            for (std::int32_t y = 0; y < raster.Height; ++y) {
                for (std::int32_t x = 0; x < raster.Width; ++x) {
                    const std::int32_t column = glyph.Start + x;
                    // A column at or past the strip's width reads as 0, as case C showed with the
                    // hand-made strip.
                    const std::uint8_t want = column < picture.Width ? picture.At(column, y) : 0;
                    ASSERT_EQ(raster.At(x, y), want) << name << " " << text << " " << x << "," << y;
                }
            }
        }
        // All of the glyphs together, centred at scale 2, in every bank the font has: each drawing
        // must contain something.
        for (std::int32_t bank = 0; bank < font.BankCount(); ++bank) {
            const TTextRaster all = DrawText(font, picture, everything, {bank, TAlign::Center, 2});
            EXPECT_FALSE(all.Empty()) << name;
        }
    }
}

// A band is the same rectangle of the whole drawing, wherever it lies: over glyph edges, over a
// scaled pixel's middle, over the strip's right edge (C), half outside the drawing, wholly
// outside it.
TEST(EngineDraw, ABandIsItsRectangleOfTheWholeDrawing) {
    // F maps columns 6 to 8 of the 8-wide strip, so its last column lies past the edge; the text
    // also holds a space and a second line, which gives the bands gaps and rows to cut through.
    const TEngineFont font = ReadEngineFont(HandFont("", "F 6 3\n"));
    const std::string text = "ABC F\nCA";
    for (const TDrawOptions options : {TDrawOptions{0, TAlign::Left, 1}, {0, TAlign::Right, 3}}) {
        const TTextRaster whole = DrawText(font, kStrip, text, options);
        // MeasureText must agree with DrawText on size and origin without drawing anything.
        const TTextSize size = MeasureText(font, kStrip, text, options);
        ASSERT_EQ(size.Width, whole.Width);
        ASSERT_EQ(size.Height, whole.Height);
        EXPECT_EQ(size.OriginX, whole.OriginX);
        EXPECT_EQ(size.OriginY, whole.OriginY);
        // Bands are {left, top, width, height} in the whole raster's pixels: the whole raster, an
        // inner patch, one running past the right and bottom, one starting above and left of 0, a
        // single pixel, and one lying wholly to the right.
        const TBand bands[] = {
            {0, 0, whole.Width, whole.Height},
            {1, 1, 4, 2},
            {whole.Width - 5, 2, 7, 30},
            {-3, -2, 5, 4},
            {7, 0, 1, 1},
            {whole.Width + 2, 0, 3, 3},
        };
        for (const TBand& band : bands) {
            SCOPED_TRACE(testing::Message()
                         << "scale " << options.Scale << " band " << band.Left << "," << band.Top
                         << " " << band.Width << "x" << band.Height);
            // Three stale 9s: any left unwritten, or kept beyond the band's size, fail the checks
            // below, which want the whole raster's pixel inside the drawing and 0 outside it.
            std::vector<std::uint8_t> pixels(3, 9);  // resized and overwritten
            DrawTextBand(font, kStrip, text, options, band, pixels);
            ASSERT_EQ(pixels.size(), static_cast<std::size_t>(band.Width * band.Height));
            for (std::int32_t y = 0; y < band.Height; ++y) {
                for (std::int32_t x = 0; x < band.Width; ++x) {
                    const std::int32_t wx = band.Left + x;
                    const std::int32_t wy = band.Top + y;
                    const bool inside = wx >= 0 && wy >= 0 && wx < whole.Width && wy < whole.Height;
                    ASSERT_EQ(pixels[static_cast<std::size_t>(y * band.Width + x)],
                              inside ? whole.At(wx, wy) : 0)
                        << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kalligon::engine
