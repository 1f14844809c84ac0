/*
 * Tests conversion between version-1 fonts (a TFNT with definition text and a picture) and
 * version-2 fonts (definition text and an SFF sprite file). ExportFontV2 writes a definition and
 * sprites from an engine font and picture; MakeFontV2 joins the read definition with the read SFF;
 * ImportFontV2 builds a TFNT back and adds a note for what it cannot keep. Fonts are compared by
 * what they draw: the same text through engine::DrawText and DrawTextV2, in every bank, reduced by
 * Shown to coloured places. Further tests cover refused fonts and codes, and how the version-2
 * definition is read.
 */
#include "fontv2/FontV2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "document/Fnt.h"
#include "fontv2/ConvertV2.h"
#include "platform/Encoding.h"

namespace kalligon::fontv2 {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts the bytes into a string unchanged, for the text readers.
std::string Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// What a drawing shows: every drawn pixel's place from the origin and colour, row by row (so
// that two drawings of the same pixels give equal lists, whatever their boxes).
struct TDot {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    TPaletteEntry Color;
    bool operator==(const TDot&) const = default;
};
using TShown = std::vector<TDot>;

// Walks the raster row by row, so equal drawings give lists in the same order.
TShown Shown(const engine::TTextRaster& raster) {
    TShown shown;
    for (std::int32_t y = 0; y < raster.Height; ++y) {
        for (std::int32_t x = 0; x < raster.Width; ++x) {
            const std::uint8_t index = raster.At(x, y);
            // Index 0 is taken as undrawn; other indexes are replaced by their palette colour, so
            // rasters with different boxes, origins or palette layouts still compare equal.
            if (index != 0) {
                shown.push_back({x - raster.OriginX, y - raster.OriginY, raster.Palette[index]});
            }
        }
    }
    return shown;
}

// A version-1 font read as the engine reads it, with its picture.
struct TV1 {
    TFNT File;
    engine::TEngineFont Font;
    engine::TEnginePicture Picture;
};

// File must be loaded or imported first; the font and picture are read again from it on each call.
void Load(TV1& v1) {
    v1.Font = engine::ReadEngineFont(v1.File.FDefinition.Text());
    v1.Picture = engine::EnginePictureFromRaster(v1.File.FPCX);
}

// Every character of the font in one text (UTF-8), over two lines, with a space and a
// character the font does not have.
std::string EveryCharacter(const std::vector<std::int32_t>& codes) {
    // Newlines and negative codes are skipped; a skipped code sitting at the middle index also
    // skips the inserted break.
    std::string text;
    for (std::size_t k = 0; k < codes.size(); ++k) {
        if (codes[k] == '\n' || codes[k] < 0) {
            continue;
        }
        AppendUtf8(text, static_cast<char32_t>(codes[k]));
        // The break, a space and 0x7F go in after the middle code: with 5 codes, after the third.
        if (k == codes.size() / 2) {
            text += "\n \x7F";
        }
    }
    return text;
}

// Draws `text` with both fonts in every bank either has (and one past), and in bank 0 with
// every alignment and two scales, and expects the same colours on the same pixels.
void ExpectSameDrawing(const engine::TEngineFont& v1, const engine::TEnginePicture& picture,
                       const TFontV2& v2, const std::string& text, std::int32_t banks) {
    // Banks run from 0 to `banks` inclusive, so one bank past the count is drawn too; only bank 0
    // gets all three alignments at both scales.
    for (std::int32_t bank = 0; bank <= banks; ++bank) {
        for (const engine::TAlign align :
             {engine::TAlign::Left, engine::TAlign::Center, engine::TAlign::Right}) {
            for (const std::int32_t scale : {1, 2}) {
                if (bank != 0 && (align != engine::TAlign::Left || scale != 1)) {
                    continue;
                }
                SCOPED_TRACE("bank " + std::to_string(bank) + " scale " + std::to_string(scale) +
                             " align " + std::to_string(static_cast<int>(align)));
                const engine::TDrawOptions options{bank, align, scale};
                const TShown one = Shown(engine::DrawText(v1, picture, text, options));
                const TShown two = Shown(DrawTextV2(v2, text, options));
                // An empty drawing would match an empty one, so the first font must draw
                // something.
                EXPECT_FALSE(one.empty());
                // Sizes are checked first so that a length mismatch stops here instead of at the
                // element comparison.
                ASSERT_EQ(one.size(), two.size());
                EXPECT_TRUE(one == two);
            }
        }
    }
}

// Sorted, so the text lists the characters in code order.
std::vector<std::int32_t> CodesOf(const engine::TEngineFont& font) {
    std::vector<std::int32_t> codes;
    for (const auto& [code, glyph] : font.Glyphs()) {
        codes.push_back(code);
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

const std::vector<std::string> kFixtureFonts = {"f-4x6", "il_combo", "jg", "name1", "rush", "wins"};

// Each fixture goes out to version 2 and back, and must draw the same pixels at every step with no
// import notes.
TEST(FontV2RoundTrip, EveryFixtureFontGoesOutAndBackDrawingTheSamePixelsInEveryBank) {
    for (const std::string& name : kFixtureFonts) {
        SCOPED_TRACE(name);
        TV1 original;
        original.File.LoadFromFile(std::string(KALLIGON_TEST_DATA) + "/fixtures/fonts/" + name +
                                   ".fnt");
        Load(original);
        const TExportedV2 exported = ExportFontV2(original.Font, original.Picture, name, "x.sff");
        const TFontV2 v2 = MakeFontV2(engine::ReadEngineFontV2(exported.Definition),
                                      sff::ReadSff(exported.Sprites));
        EXPECT_EQ(v2.Banks.size(), static_cast<std::size_t>(original.Font.BankCount()));
        const std::string text = EveryCharacter(CodesOf(original.Font));
        ExpectSameDrawing(original.Font, original.Picture, v2, text, original.Font.BankCount());

        TV1 back;
        std::vector<std::string> notes;
        ImportFontV2(v2, back.File, notes);
        EXPECT_THAT(notes, ::testing::IsEmpty());
        Load(back);
        ExpectSameDrawing(back.Font, back.Picture, v2, text, original.Font.BankCount());
        // Widened to 64 bits before adding the 16-bit height and the 32-bit spacing, so the line
        // step cannot overflow.
        EXPECT_EQ(std::int64_t{back.Font.SizeHeight} + back.Font.SpacingY,
                  std::int64_t{original.Font.SizeHeight} + original.Font.SpacingY);
    }
}

TEST(FontV2RoundTrip, GlyphsInTheBankColoursKeepTheirPixelsAndEveryBank) {
    // Colors 16: 15 banks, each a different block of 16 colours under the top one.
    const engine::TEngineFont font = engine::ReadEngineFont(
        "[Def]\nSize = 2,3\nColors = 16\nSpacing = 1,0\n[Map]\nA 0 2\nB 2 2\n");
    engine::TEnginePicture picture;
    picture.Width = 4;
    picture.Height = 3;
    // A 4x3 picture in rows: A covers columns 0-1 and B columns 2-3; the non-zero values lie in
    // 240..255, the top block of 16 colours.
    picture.Pixels = {240, 0, 255, 250, 0, 241, 0, 0, 245, 245, 248, 0};
    // A distinct colour for each index, so any shift between banks shows as a different colour.
    for (std::size_t i = 0; i < 256; ++i) {
        picture.Palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7),
                              static_cast<std::uint8_t>(255 - i)};
    }
    const TExportedV2 exported = ExportFontV2(font, picture, "n", "n.sff");
    const TFontV2 v2 =
        MakeFontV2(engine::ReadEngineFontV2(exported.Definition), sff::ReadSff(exported.Sprites));
    ASSERT_EQ(v2.Banks.size(), 15u);
    // Banks 0 to 15 are drawn, the 15 banks plus one past.
    ExpectSameDrawing(font, picture, v2, "AB BA", 15);
    TV1 back;
    std::vector<std::string> notes;
    ImportFontV2(v2, back.File, notes);
    EXPECT_THAT(notes, ::testing::IsEmpty());
    Load(back);
    EXPECT_EQ(back.Font.Colors, 16);
    EXPECT_EQ(back.Picture.At(0, 0), 240);  // the pixels as they were
    ExpectSameDrawing(back.Font, back.Picture, v2, "AB BA", 15);
}

TEST(FontV2RoundTrip, EngineFontsComeInDrawingAsTheVersion2ReadingDraws) {
    for (const char* name : {"default-3x5", "default-3x5-bold"}) {
        SCOPED_TRACE(name);
        const std::string base = std::string(KALLIGON_TEST_DATA) + "/v2/" + name;
        const TFontV2 v2 = MakeFontV2(engine::ReadEngineFontV2(Text(ReadAll(base + ".def"))),
                                      sff::ReadSff(ReadAll(base + ".sff")));
        ASSERT_EQ(v2.Glyphs.size(), 94u);
        TV1 imported;
        std::vector<std::string> notes;
        ImportFontV2(v2, imported.File, notes);
        EXPECT_THAT(notes, ::testing::IsEmpty());
        Load(imported);
        EXPECT_EQ(imported.Font.BankCount(), 1);
        std::vector<std::int32_t> codes;
        for (const auto& [key, glyph] : v2.Glyphs) {
            // The second half of each glyph key is the character code.
            codes.push_back(key.second);
        }
        // Passing 1 draws bank 0 and bank 1, one past the single bank.
        ExpectSameDrawing(imported.Font, imported.Picture, v2, EveryCharacter(codes), 1);
        // The line step stays; glyphs the axis moves down fit in the strip.
        EXPECT_EQ(std::int64_t{imported.Font.SizeHeight} + imported.Font.SpacingY,
                  std::int64_t{v2.Def.SizeHeight} + v2.Def.SpacingY);
    }
}

// A tiny version-2 font: glyphs 'A' and 'B' with their own axes.
sff::TSffFile TwoGlyphs(std::int16_t axisA, std::int16_t axisB) {
    // Two 2x2 sprites numbered by their character codes; B copies A and then changes its number,
    // axis and pixels.
    sff::TSffFile file;
    sff::TSffSprite a;
    a.Number = 'A';
    a.Width = 2;
    a.Height = 2;
    a.AxisY = axisA;
    a.HasPixels = true;
    a.Pixels = {1, 2, 2, 1};
    sff::TSffSprite b = a;
    b.Number = 'B';
    b.AxisY = axisB;
    b.Pixels = {3, 0, 0, 3};
    file.Sprites = {a, b};
    return file;
}

sff::TSffPalette Palette(std::int16_t number, std::uint8_t shade) {
    sff::TSffPalette palette;
    palette.Number = number;
    // Index 0 is left unset; every other index gets its own red, and `shade` in green tells the
    // banks apart.
    for (std::size_t i = 1; i < 256; ++i) {
        palette.Colors[i] = {static_cast<std::uint8_t>(i), shade, 0, 255};
    }
    return palette;
}

// Size height 4 plus Spacing 2 gives the line step 6 that each import must keep.
constexpr const char* kDef = "[Def]\nType = bitmap\nSize = 3,4\nSpacing = 1,2\nFile = x.sff\n";

TEST(FontV2Import, AxesMoveSizeAndSpacingSoThatGlyphsLandWhereTheyWereAndBanksKeepTheirColours) {
    struct TCase {
        const char* Name;
        std::int16_t AxisA;
        std::int16_t AxisB;
        std::int16_t Banks;
    };
    // Axes up, down, level and mixed, with one to three palettes, one bank each.
    const TCase cases[] = {
        {"level", 0, 0, 1},        {"one up", 3, 0, 1},     {"both down", -2, -5, 1},
        {"three banks", 1, -1, 3}, {"far down", -9, -9, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        sff::TSffFile file = TwoGlyphs(c.AxisA, c.AxisB);
        for (std::int16_t b = 0; b < c.Banks; ++b) {
            file.Palettes.push_back(Palette(b, static_cast<std::uint8_t>(40 * b)));
        }
        const TFontV2 v2 = MakeFontV2(engine::ReadEngineFontV2(kDef), file);
        TV1 v1;
        std::vector<std::string> notes;
        ImportFontV2(v2, v1.File, notes);
        EXPECT_THAT(notes, ::testing::IsEmpty());
        Load(v1);
        // At least as many banks as palettes; more are allowed.
        EXPECT_GE(v1.Font.BankCount(), c.Banks);
        EXPECT_EQ(v1.Font.SizeHeight + v1.Font.SpacingY, 6);
        ExpectSameDrawing(v1.Font, v1.Picture, v2, "AB\nBA A", c.Banks);
    }
}

TEST(FontV2Import, TooManyColoursForTheBanksKeepsBankZeroAndSaysSo) {
    sff::TSffFile file = TwoGlyphs(0, 0);
    file.Sprites[0].Width = 200;
    file.Sprites[0].Height = 1;
    file.Sprites[0].Pixels.clear();
    // A 200x1 glyph using 200 different indexes, 1 to 200, with four palettes.
    for (int i = 1; i <= 200; ++i) {
        file.Sprites[0].Pixels.push_back(static_cast<std::uint8_t>(i));
    }
    for (std::int16_t b = 0; b < 4; ++b) {
        file.Palettes.push_back(Palette(b, static_cast<std::uint8_t>(40 * b)));
    }
    const TFontV2 v2 = MakeFontV2(engine::ReadEngineFontV2(kDef), file);
    TV1 v1;
    std::vector<std::string> notes;
    ImportFontV2(v2, v1.File, notes);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_THAT(notes[0], ::testing::HasSubstr("only bank 0 is kept"));
    Load(v1);
    // Passing 0 draws only bank 0, the one the import kept.
    ExpectSameDrawing(v1.Font, v1.Picture, v2, "AB", 0);
}

TEST(FontV2Import, BadFontsAreErrors) {
    sff::TSffFile file = TwoGlyphs(0, 0);
    file.Palettes.push_back(Palette(0, 0));
    // A definition with no [Def] section, and one with Size alone, are both refused.
    EXPECT_THROW(MakeFontV2(engine::ReadEngineFontV2("[FNT v2]\n"), file), EFontV2Error);
    EXPECT_THROW(MakeFontV2(engine::ReadEngineFontV2("[Def]\nSize = 3,4\n"), file), EFontV2Error);
    // Each sprite becomes 40000x2 pixels; the import refuses the result.
    file.Sprites[0].Width = 40000;
    file.Sprites[1].Width = 40000;
    file.Sprites[0].Pixels.assign(80000, 1);
    file.Sprites[1].Pixels.assign(80000, 1);
    TFNT out;
    std::vector<std::string> notes;
    EXPECT_THROW(ImportFontV2(MakeFontV2(engine::ReadEngineFontV2(kDef), file), out, notes),
                 EFontV2Error);
}

TEST(FontV2Export, CodesOutsideSpriteNumbersAreErrors) {
    // The second map line reads as code -1, and 0x8000 is the other code tried; both make the
    // export fail.
    for (const char* map : {"0x8000 0 1", "0xFFFFFFFF 0 1"}) {
        SCOPED_TRACE(map);
        const engine::TEngineFont font =
            engine::ReadEngineFont(std::string("[Def]\nSize = 1,1\n[Map]\n") + map + "\n");
        engine::TEnginePicture picture;
        picture.Width = 1;
        picture.Height = 1;
        picture.Pixels = {1};
        EXPECT_THROW(ExportFontV2(font, picture, "n", "n.sff"), EFontV2Error);
    }
}

TEST(FontV2Reading, DefinitionReadsEveryDefSectionAndDropsAByteOrderMark) {
    // Both [Def] sections are read, unlike the version-1 reader, which keeps only the first; the
    // leading UTF-8 byte order mark is dropped.
    const engine::TEngineFont def = engine::ReadEngineFontV2(
        "\xEF\xBB\xBF[Def]\nType = bitmap\nSize = 5,8\nFile = a.sff\n[Def]\nSpacing = -1,0\n");
    EXPECT_TRUE(def.HasDef);
    EXPECT_EQ(def.SizeWidth, 5);
    EXPECT_EQ(def.SpacingX, -1);
    EXPECT_EQ(def.Type, "");  // the second [Def] names no Type
    EXPECT_EQ(def.File, "a.sff");
}

}  // namespace
}  // namespace kalligon::fontv2
