#include "generate/Generator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "doctor/FontDoctor.h"
#include "document/Fnt.h"
#include "engine/EngineDraw.h"
#include "engine/EngineFont.h"
#include "platform/Streams.h"

namespace kalligon::generate {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";
const std::string kSans = kDejaVu + "DejaVuSans.ttf";
const std::string kSerif = kDejaVu + "DejaVuSerif.ttf";
const std::string kMono = kDejaVu + "DejaVuSansMono.ttf";
const std::string kTerminus = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";

// FreeType's own drawing, opened apart from the generator's.
class TReference {
public:
    TReference(const std::string& file, int pixels) {
        EXPECT_EQ(FT_Init_FreeType(&FLibrary), 0);
        EXPECT_EQ(FT_New_Face(FLibrary, file.c_str(), 0, &FFace), 0) << file;
        EXPECT_EQ(FT_Set_Pixel_Sizes(FFace, 0, static_cast<FT_UInt>(pixels)), 0);
    }
    ~TReference() {
        FT_Done_Face(FFace);
        FT_Done_FreeType(FLibrary);
    }
    TReference(const TReference&) = delete;
    TReference& operator=(const TReference&) = delete;

    // The glyph slot after drawing `code`.
    FT_GlyphSlot Draw(char32_t code, bool mono) {
        const FT_Int32 flags =
            FT_LOAD_RENDER | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
        EXPECT_EQ(FT_Load_Char(FFace, code, flags), 0);
        return FFace->glyph;
    }
    // Coverage of a pixel of the glyph drawn last, 0 to 255 (1-bit pictures: 0 or 255).
    static int Coverage(FT_GlyphSlot slot, int x, int y) {
        const FT_Bitmap& b = slot->bitmap;
        const unsigned char* row = b.buffer + y * b.pitch;
        if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
            return (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
        }
        return row[x];
    }
    int Pixels(FT_Pos value) const { return static_cast<int>((value + 32) >> 6); }
    FT_Face Face() const { return FFace; }

private:
    FT_Library FLibrary = nullptr;
    FT_Face FFace = nullptr;
};

TGeneratedFont Make(const std::string& file, const TGenerateOptions& options) {
    TFontFace face = TFontFace::Open(file);
    return GenerateFont(face, options);
}

TGenerateOptions Options(int pixels, bool mono,
                         std::vector<char32_t> characters = CharsetCharacters(TCharset::Latin1)) {
    TGenerateOptions options;
    options.PixelSize = pixels;
    options.Mono = mono;
    options.Characters = std::move(characters);
    return options;
}

std::string DefinitionText(const TGeneratedFont& font) {
    TStringList lines;
    font.Model.ComposeDefinition(lines);
    return lines.Text();
}

// Every finding the font doctor has on the font as it is stored: the definition text and the
// picture read back from its PCX bytes.
std::vector<engine::TFinding> Findings(const TGeneratedFont& font) {
    TFNT file;
    StoreFont(font, file);
    TMemoryStream stream;
    file.SaveToStream(stream);
    TFNT read;
    read.LoadFromBytes("generated.fnt", stream.Bytes());
    const engine::TEnginePicture picture = engine::EnginePictureFromRaster(read.FPCX);
    const std::string text = read.FDefinition.Text();
    return engine::DiagnoseDefinition(text, {picture.Width, picture.Height, &picture});
}

std::string Describe(const std::vector<engine::TFinding>& findings) {
    std::string text;
    for (const engine::TFinding& f : findings) {
        text += f.Message + "\n";
    }
    return text;
}

struct TCase {
    std::string file;
    int pixels;
    bool mono;
};

std::string Name(const TCase& c) {
    return c.file.substr(c.file.rfind('/') + 1) + " at " + std::to_string(c.pixels) +
           (c.mono ? " px, mono" : " px, anti-aliased");
}

// Each glyph's ink lands where FreeType draws it relative to the pen and the baseline (row
// Size.h - 1), pixel for pixel, with nothing else in its cell; the cell is the advance, widened
// only by the ink that overhangs; brighter coverage never gives a darker colour; the engine's
// reading finds every character at its cell.
TEST(Generator, MatchesFreeTypeGlyphForGlyph) {
    const std::vector<TCase> cases = {
        {kSans, 9, false},      {kSans, 16, true},     {kSans, 33, false}, {kSerif, 11, true},
        {kSerif, 24, false},    {kMono, 13, false},    {kMono, 20, true},  {kTerminus, 12, true},
        {kTerminus, 16, false}, {kTerminus, 32, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Name(c));
        const TGeneratedFont font = Make(c.file, Options(c.pixels, c.mono));
        TReference ft(c.file, c.pixels);
        const TBitmap& picture = font.Picture;
        const int baseline = font.Model.FCharHeight - 1;
        ASSERT_EQ(font.Glyphs.size(), static_cast<std::size_t>(font.Model.FChars.Count()));
        // Coverage against the palette's brightness, over the whole font.
        std::map<int, std::pair<int, int>> brightness;  // coverage -> least, most
        int checked = 0;
        for (const TGlyphPlacement& place : font.Glyphs) {
            SCOPED_TRACE(CodePointName(place.Code));
            const FT_GlyphSlot slot = ft.Draw(place.Code, c.mono);
            const FT_Bitmap& bitmap = slot->bitmap;
            const int advance = ft.Pixels(slot->advance.x);
            std::vector<std::vector<bool>> expected(
                static_cast<std::size_t>(picture.Height()),
                std::vector<bool>(static_cast<std::size_t>(place.Width), false));
            int inkLeft = 1 << 20;
            int inkRight = -(1 << 20);
            for (int y = 0; y < static_cast<int>(bitmap.rows); ++y) {
                for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
                    const int coverage = TReference::Coverage(slot, x, y);
                    if (coverage == 0) {
                        continue;
                    }
                    inkLeft = std::min(inkLeft, slot->bitmap_left + x);
                    inkRight = std::max(inkRight, slot->bitmap_left + x + 1);
                    const int column = place.InkShift + slot->bitmap_left + x;
                    const int row = baseline - slot->bitmap_top + 1 + y;
                    ASSERT_TRUE(column >= 0 && column < place.Width && row >= 0 &&
                                row < picture.Height())
                        << "ink at " << column << "," << row << " is outside the cell";
                    expected[row][column] = true;
                    const TPaletteEntry colour =
                        picture.Palette()[picture.PixelIndex(place.Start + column, row)];
                    auto [range, fresh] =
                        brightness.emplace(coverage, std::make_pair(colour.Red, colour.Red));
                    range->second.first = std::min(range->second.first, int{colour.Red});
                    range->second.second = std::max(range->second.second, int{colour.Red});
                }
            }
            for (int row = 0; row < picture.Height(); ++row) {
                for (int column = 0; column < place.Width; ++column) {
                    ASSERT_EQ(picture.PixelIndex(place.Start + column, row) != 0,
                              expected[row][column])
                        << "column " << column << ", row " << row;
                }
            }
            const bool ink = inkLeft < inkRight;
            EXPECT_EQ(place.InkShift, ink ? std::max(0, -inkLeft) : 0);
            EXPECT_EQ(place.Width,
                      std::max(1, place.InkShift + std::max(advance, ink ? inkRight : 0)));
            if (!ink || (inkLeft >= 0 && inkRight <= advance)) {
                EXPECT_EQ(place.Width, std::max(advance, 1));  // no overhang: the advance
                ++checked;
            }
        }
        EXPECT_GT(checked, static_cast<int>(font.Glyphs.size()) / 2);
        int lastMost = -1;
        for (const auto& [coverage, range] : brightness) {
            EXPECT_GE(range.first, lastMost) << "coverage " << coverage;
            lastMost = range.second;
        }
        // The engine's reading: each character at its cell, the space as Size width.
        const engine::TEngineFont engine = engine::ReadEngineFont(DefinitionText(font));
        for (const TGlyphPlacement& place : font.Glyphs) {
            const engine::TEngineGlyph* glyph = engine.Find(static_cast<std::int32_t>(place.Code));
            ASSERT_NE(glyph, nullptr) << CodePointName(place.Code);
            EXPECT_EQ(glyph->Start, place.Start);
            EXPECT_EQ(glyph->Width, place.Width);
        }
        EXPECT_EQ(engine.Find(' '), nullptr);
        EXPECT_EQ(font.Model.FCharWidth, ft.Pixels(ft.Draw(U' ', c.mono)->advance.x));
        EXPECT_THAT(Findings(font), IsEmpty()) << Describe(Findings(font));
    }
}

// The bottom of 'H' sits on row Size.h - 1, 'g' hangs below it, and Size.h plus Spacing y is
// the font's line height.
TEST(Generator, BaselineAndLineStep) {
    for (const TCase& c :
         std::vector<TCase>{{kSans, 20, false}, {kSerif, 15, true}, {kTerminus, 16, true}}) {
        SCOPED_TRACE(Name(c));
        const TGeneratedFont font = Make(c.file, Options(c.pixels, c.mono, {U'H', U'g'}));
        const auto lowestInk = [&](const TGlyphPlacement& place) {
            int lowest = -1;
            for (int row = 0; row < font.Picture.Height(); ++row) {
                for (int x = 0; x < place.Width; ++x) {
                    if (font.Picture.PixelIndex(place.Start + x, row) != 0) {
                        lowest = row;
                    }
                }
            }
            return lowest;
        };
        EXPECT_EQ(lowestInk(font.Glyphs[0]), font.Model.FCharHeight - 1);
        EXPECT_EQ(lowestInk(font.Glyphs[1]), font.Picture.Height() - 1);
        EXPECT_GT(font.Picture.Height(), font.Model.FCharHeight);
        TReference ft(c.file, c.pixels);
        EXPECT_EQ(font.Model.FCharHeight + font.Model.FSpacingY,
                  ft.Pixels(ft.Face()->size->metrics.height));
    }
}

// A fixed font: every cell as wide as the widest glyph, the glyphs moved right together by the
// largest left overhang; Size width is the cell.
TEST(Generator, FixedCellsAreAllAlike) {
    TGenerateOptions options = Options(14, false);
    options.Type = TFontType::Fixed;
    const TGeneratedFont font = Make(kMono, options);
    ASSERT_FALSE(font.Glyphs.empty());
    const TGlyphPlacement& first = font.Glyphs[0];
    for (std::size_t i = 0; i < font.Glyphs.size(); ++i) {
        EXPECT_EQ(font.Glyphs[i].Start, static_cast<int>(i) * first.Width);
        EXPECT_EQ(font.Glyphs[i].Width, first.Width);
        EXPECT_EQ(font.Glyphs[i].InkShift, first.InkShift);
    }
    EXPECT_EQ(font.Model.FCharWidth, first.Width);
    EXPECT_EQ(font.Model.FFontType, TFontType::Fixed);
    TReference ft(kMono, 14);
    EXPECT_GE(first.Width, ft.Pixels(ft.Draw(U'M', false)->advance.x));
    EXPECT_THAT(Findings(font), IsEmpty()) << Describe(Findings(font));
}

// Banks recolour the glyph: a fully covered pixel shows the bank's colour in each bank the
// engine makes of Colors, the outline's colour stays; every pixel lies in the swapped entries.
TEST(Generator, BanksRecolourTheGlyphsOnly) {
    TGenerateOptions options = Options(28, false, {U'H', U'g', U'['});
    options.Color = {255, 255, 255};
    options.Outline = 2;
    options.OutlineColor = {0, 0, 255};
    options.ShadowX = 2;
    options.ShadowY = 3;
    options.ShadowColor = {40, 40, 40};
    options.Banks = {{255, 0, 0}, {0, 255, 0}};
    const TGeneratedFont font = Make(kSans, options);
    const int colors = font.Model.FColors;
    EXPECT_EQ(colors % 16, 0);
    EXPECT_GE(255 / colors, 3);
    const auto& palette = font.Picture.Palette();
    // The 'H' stem's middle pixel, and the outline just left of the stem.
    const TGlyphPlacement& h = font.Glyphs[0];
    const int row = font.Model.FCharHeight / 2;
    int stem = -1;
    for (int x = 0; x < h.Width && stem < 0; ++x) {
        const TPaletteEntry c = palette[font.Picture.PixelIndex(h.Start + x, row)];
        if (c == TPaletteEntry{255, 255, 255}) {
            stem = x;
        }
    }
    ASSERT_GT(stem, 1);
    const int glyphIndex = font.Picture.PixelIndex(h.Start + stem, row);
    const int outlineIndex = font.Picture.PixelIndex(h.Start + stem - 2, row);
    const std::vector<TPaletteEntry> colours = {{255, 255, 255}, {255, 0, 0}, {0, 255, 0}};
    for (int bank = 0; bank < 255 / colors; ++bank) {
        SCOPED_TRACE(bank);
        EXPECT_EQ(palette[glyphIndex - colors * bank], colours[bank < 3 ? bank : 0]);
        EXPECT_EQ(palette[outlineIndex - colors * bank], (TPaletteEntry{0, 0, 255}));
    }
    for (int y = 0; y < font.Picture.Height(); ++y) {
        for (int x = 0; x < font.Picture.Width(); ++x) {
            const int index = font.Picture.PixelIndex(x, y);
            ASSERT_TRUE(index == 0 || index >= 256 - colors) << x << "," << y;
        }
    }
    EXPECT_THAT(Findings(font), IsEmpty()) << Describe(Findings(font));
}

// The ink's box in a picture: left, top, right, bottom (exclusive).
std::array<int, 4> InkBox(const TBitmap& picture) {
    std::array<int, 4> box = {picture.Width(), picture.Height(), 0, 0};
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            if (picture.PixelIndex(x, y) != 0) {
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1),
                       std::max(box[3], y + 1)};
            }
        }
    }
    return box;
}

// A gradient runs from the top colour down to the bottom one; the outline adds its width on
// every side of the ink and nothing is cut off.
TEST(Generator, GradientAndOutline) {
    TGenerateOptions plainOptions = Options(30, false, {U'I'});
    TGenerateOptions options = plainOptions;
    options.Gradient = std::make_pair(TRgb{255, 0, 0}, TRgb{0, 0, 255});
    options.Outline = 3;
    const TGeneratedFont plain = Make(kSans, plainOptions);
    const TGeneratedFont font = Make(kSans, options);
    const std::array<int, 4> plainBox = InkBox(plain.Picture);
    const std::array<int, 4> box = InkBox(font.Picture);
    EXPECT_EQ(box[2] - box[0], plainBox[2] - plainBox[0] + 6);
    EXPECT_EQ(box[3] - box[1], plainBox[3] - plainBox[1] + 6);
    // The outlined 'I' stands on the baseline as the plain one does.
    EXPECT_EQ(plainBox[3], plain.Model.FCharHeight);
    EXPECT_EQ(box[3], font.Model.FCharHeight);
    EXPECT_EQ(font.Model.FCharHeight + font.Model.FSpacingY,
              plain.Model.FCharHeight + plain.Model.FSpacingY);
    // The stem's colour along its middle column: red fades into blue downwards.
    const int column = (box[0] + box[2]) / 2;
    int lastRed = 256;
    int lastBlue = -1;
    for (int y = box[1]; y < box[3]; ++y) {
        const TPaletteEntry c = font.Picture.Palette()[font.Picture.PixelIndex(column, y)];
        if (c.Red + c.Blue < 200) {
            continue;  // the outline or an edge
        }
        EXPECT_LE(c.Red, lastRed) << y;
        EXPECT_GE(c.Blue, lastBlue) << y;
        lastRed = c.Red;
        lastBlue = c.Blue;
    }
    EXPECT_LT(lastRed, 128);
    EXPECT_GT(lastBlue, 128);
    EXPECT_THAT(Findings(font), IsEmpty()) << Describe(Findings(font));
}

// Characters the font lacks are left out and named; the map holds the others in order, the
// space and repeats left out, '[' ';' and anything outside printable ASCII as codes.
TEST(Generator, MissingCharactersAndMapTokens) {
    const TGeneratedFont font =
        Make(kSans, Options(12, false, CharactersOfText("A\xe4\xb8\x80[ ;A\xc3\xa9\xe2\x82\xac")));
    EXPECT_THAT(font.Missing, ElementsAre(U'\u4E00'));
    std::vector<std::string> glyphs;
    for (const TfntChar& entry : font.Model.FChars) {
        glyphs.push_back(entry.Glyph);
    }
    EXPECT_THAT(glyphs, ElementsAre("A", "0x5B", "0x3B", "0xE9", "0x20AC"));
    EXPECT_THAT(Findings(font), IsEmpty()) << Describe(Findings(font));
}

TEST(Generator, MapTokens) {
    const std::vector<std::pair<char32_t, std::string>> cases = {
        {U'A', "A"},    {U'!', "!"},        {U'~', "~"},          {U'[', "0x5B"},
        {U';', "0x3B"}, {U' ', "0x20"},     {0x7F, "0x7F"},       {0x0A, "0x0A"},
        {0xE9, "0xE9"}, {0x20AC, "0x20AC"}, {0x1F600, "0x1F600"},
    };
    for (const auto& [code, token] : cases) {
        EXPECT_EQ(MapToken(code), token);
        if (token.size() > 1) {
            ASSERT_TRUE(engine::IsHexToken(token)) << token;
            EXPECT_EQ(engine::HexCode(token), static_cast<std::int32_t>(code)) << token;
        }
    }
}

TEST(Generator, CharacterSources) {
    EXPECT_EQ(CharsetCharacters(TCharset::Ascii).size(), 95u);
    EXPECT_EQ(CharsetCharacters(TCharset::Latin1).size(), 95u + 96u);
    // UTF-8, and a byte that starts no UTF-8 character as Latin-1.
    EXPECT_THAT(CharactersOfText("a\xc3\xa9\xe9"), ElementsAre(U'a', 0xE9, 0xE9));
    EXPECT_THAT(CharactersOfMap("[Def]\nSize = 4,4\n[Map]\nB 0 4\n0x5B 4 4\n\xe9 8 4\n"),
                ElementsAre(U'B', U'[', 0xE9));
    EXPECT_EQ(ParseColor("#ff8000"), (TRgb{255, 128, 0}));
    EXPECT_EQ(ParseColor("00FFaa"), (TRgb{0, 255, 170}));
    for (const char* bad : {"", "#fff", "#ff80001", "#gg0000", "red"}) {
        EXPECT_FALSE(ParseColor(bad).has_value()) << bad;
    }
}

// A BDF font of one 8-pixel strike: 'A' stands on the baseline, 'g' hangs two rows below it.
const char* const kTinyBdf =
    "STARTFONT 2.1\n"
    "FONT -test-tiny-medium-r-normal--8-80-75-75-c-60-iso10646-1\n"
    "SIZE 8 75 75\n"
    "FONTBOUNDINGBOX 6 8 0 -2\n"
    "STARTPROPERTIES 3\n"
    "PIXEL_SIZE 8\n"
    "FONT_ASCENT 6\n"
    "FONT_DESCENT 2\n"
    "ENDPROPERTIES\n"
    "CHARS 3\n"
    "STARTCHAR space\nENCODING 32\nSWIDTH 750 0\nDWIDTH 4 0\nBBX 1 1 0 0\nBITMAP\n00\nENDCHAR\n"
    "STARTCHAR A\nENCODING 65\nSWIDTH 750 0\nDWIDTH 6 0\nBBX 5 6 0 0\nBITMAP\n"
    "20\n50\n88\nF8\n88\n88\nENDCHAR\n"
    "STARTCHAR g\nENCODING 103\nSWIDTH 750 0\nDWIDTH 6 0\nBBX 5 6 0 -2\nBITMAP\n"
    "78\n88\n88\n78\n08\n70\nENDCHAR\n"
    "ENDFONT\n";

// A bitmap strike comes out bit for bit: each glyph at its place against the baseline, the
// cells its advances, Size width the space's.
TEST(Generator, BitmapStrikeBitForBit) {
    const std::string bdf = kTinyBdf;
    TFontFace face = TFontFace::FromBytes({bdf.begin(), bdf.end()}, "tiny.bdf");
    EXPECT_FALSE(face.Scalable());
    EXPECT_THAT(face.StrikeSizes(), ElementsAre(8));
    for (const bool mono : {true, false}) {
        const TGeneratedFont font = GenerateFont(face, Options(8, mono, {U'A', U'g', U'x'}));
        EXPECT_THAT(font.Missing, ElementsAre(U'x'));
        const std::vector<std::string> expected = {
            "..#.........",  //
            ".#.#........",  //
            "#...#..####.",  //
            "#####.#...#.",  //
            "#...#.#...#.",  //
            "#...#..####.",  // row Size.h - 1: the baseline
            "..........#.",  //
            ".......###..",  //
        };
        ASSERT_EQ(font.Picture.Width(), 12);
        ASSERT_EQ(font.Picture.Height(), 8);
        EXPECT_EQ(font.Model.FCharWidth, 4);
        EXPECT_EQ(font.Model.FCharHeight, 6);
        for (int y = 0; y < 8; ++y) {
            std::string row;
            for (int x = 0; x < 12; ++x) {
                row += font.Picture.PixelIndex(x, y) != 0 ? '#' : '.';
            }
            EXPECT_EQ(row, expected[static_cast<std::size_t>(y)])
                << "row " << y << (mono ? ", mono" : "");
        }
    }
    try {
        GenerateFont(face, Options(9, true, {U'A'}));
        ADD_FAILURE() << "a size the font has no strike of";
    } catch (const EGenerate& e) {
        EXPECT_THAT(e.what(), HasSubstr("tiny.bdf: a bitmap font without a 9-pixel size; its "
                                        "sizes are 8"));
    }
}

// Options that make no font are refused, naming what is wrong.
TEST(Generator, RefusesWhatMakesNoFont) {
    struct Case {
        std::string file;
        TGenerateOptions options;
        const char* message;
    };
    const auto with = [](auto change) {
        TGenerateOptions options = Options(12, false, {U'A'});
        change(options);
        return options;
    };
    const std::vector<Case> cases = {
        {kSans, with([](auto& o) { o.PixelSize = 0; }), "size must be from 1 to 1000"},
        {kSans, with([](auto& o) { o.PixelSize = 1001; }), "not 1001"},
        {kSans, with([](auto& o) { o.Characters.clear(); }), "character set is empty"},
        {kSans, with([](auto& o) { o.Characters = {U' '}; }), "space alone"},
        {kSans, with([](auto& o) {
             o.Characters = {0x4E00, 0x4E01};
         }),
         "none of the 2 characters"},
        {kSans, with([](auto& o) { o.Colors = 20; }), "multiple of 16"},
        {kSans, with([](auto& o) {
             o.Colors = 128;
             o.Banks = {{1, 2, 3}};
         }),
         "leaves room for 1 bank"},
        {kSans, with([](auto& o) { o.Banks.assign(15, TRgb{}); }), "at most 15 banks"},
        {kSans, with([](auto& o) {
             o.PixelSize = 1000;
             o.Characters = CharsetCharacters(TCharset::Latin1);
         }),
         "a font's picture is at most 65535"},
        {kTerminus, with([](auto& o) { o.PixelSize = 13; }),
         "without a 13-pixel size; its sizes are 12, 14, 16"},
    };
    for (const Case& c : cases) {
        try {
            Make(c.file, c.options);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const EGenerate& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
    EXPECT_THROW(TFontFace::Open("/nonexistent/font.ttf"), EFOpenError);
    EXPECT_THROW(TFontFace::FromBytes({'n', 'o', 't'}, "bytes"), EGenerate);
}

TEST(Generator, InstalledFamilies) {
    EXPECT_EQ(FindInstalledFont("DejaVu Sans"), kSans);
    EXPECT_EQ(FindInstalledFont("DejaVu Sans Mono"), kMono);
    EXPECT_THAT(FindInstalledFont("DejaVu Sans:bold"), HasSubstr("DejaVuSans-Bold"));
    EXPECT_THROW(FindInstalledFont("No Such Family Anywhere"), EGenerate);
    const std::vector<std::string> families = InstalledFamilies();
    EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Serif"), families.end());
}

}  // namespace
}  // namespace kalligon::generate
