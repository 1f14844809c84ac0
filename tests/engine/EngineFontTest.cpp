/*
 * Tests ReadEngineFont, which turns font definition text into parameters from [Def], glyph places
 * from [Map], and records of the sections and lines it met. Map results are checked against
 * hand-traced tables and against the editor's own parse of the same text. The RereadMapLines and
 * RereadDefLines tests start from a font read from the old text and update it from a few edited
 * lines. They then expect what a fresh read of the whole new text gives, or a refusal that leaves
 * the font as it was. Smaller tests cover bank sizing and the helpers EngineAtoi, EngineTrim and
 * DecodeRune.
 */
#include "engine/EngineFont.h"

#include "document/FontModel.h"
#include "platform/StringList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kalligon::engine {
namespace {

using Glyphs = std::map<std::int32_t, TEngineGlyph>;

// Copies the glyphs into a map ordered by code, so that two fonts compare with == and print the
// same way, whatever order Glyphs() yields them in.
Glyphs AllGlyphs(const TEngineFont& font) {
    return Glyphs(font.Glyphs().begin(), font.Glyphs().end());
}

// A font text: "[Def]", the given key lines, "[Map]", the map lines, joined by CR LF.
std::string Font(const std::vector<std::string>& def, const std::vector<std::string>& map) {
    // [Def] comes first so that Size is known when the map lines are placed; the "[Map] before
    // [Def]" case below writes its text by hand to get the other order.
    std::string text = "[Def]\r\n";
    for (const std::string& line : def) {
        text += line + "\r\n";
    }
    text += "[Map]\r\n";
    for (const std::string& line : map) {
        text += line + "\r\n";
    }
    return text;
}

TEST(EngineMap, RunningPositionCodesAndTokens) {
    // Size width 3 is the step of the running position wherever a line gives no start, and the
    // width of a glyph whose line gives none.
    const std::vector<std::string> size3 = {"Size = 3,5"};
    struct Case {
        const char* name;
        std::string text;
        Glyphs glyphs;
    };
    // Traces: "A","B","C" land at 0, 3, 6; in "A 10 2","B","C 20","D" B follows at 10+2=12 and
    // moves the position to 15, C starts at 20 and D follows at 23; "A 10 -2" stores width 2 and B
    // lands at 24; 70000 clamps to 65535, -5 to 0, "9px" reads 9; "0x4g" reads 4, "0x" reads 0,
    // nine F's give -1; the lone byte 0xE9 counts as 233, not as a negative char.
    const std::vector<Case> cases = {
        {"each line moves by Size width",
         Font(size3, {"A", "B", "C"}),
         {{'A', {0, 3}}, {'B', {3, 3}}, {'C', {6, 3}}}},
        {"blank and comment lines move it too",
         Font(size3, {"A", "", "; note", "B"}),
         {{'A', {0, 3}}, {'B', {9, 3}}}},
        {"a start sets it, a width moves it past the glyph",
         Font(size3, {"A 10 2", "B", "C 20", "D"}),
         {{'A', {10, 2}}, {'B', {12, 3}}, {'C', {20, 3}}, {'D', {23, 3}}}},
        {"a negative width is taken whole but pushes the position to 2 x (start + width)",
         Font(size3, {"A 10 -2", "B"}),
         {{'A', {10, 2}}, {'B', {24, 3}}}},
        {"numbers clamp to 16 bits and read leading digits",
         Font(size3, {"A 70000 2", "B -5 9px", "C 4 -0"}),
         {{'A', {65535, 2}}, {'B', {0, 9}}, {'C', {4, 0}}}},
        {"hex codes, in either case, up to the first non-digit",
         Font(size3, {"0x41 0 1", "0X5b 1 1", "0x4g 2 1", "0x 3 1", "0xFFFFFFFFF 4 1"}),
         {{'A', {0, 1}}, {'[', {1, 1}}, {4, {2, 1}}, {0, {3, 1}}, {-1, {4, 1}}}},
        {"a literal token counts its first byte only",
         Font(size3, {"AB 0 1", "\xC3\xA9 1 1", "\xE9 2 1"}),
         {{'A', {0, 1}}, {0xC3, {1, 1}}, {0xE9, {2, 1}}}},
        {"tabs, comments after the tokens, a fourth token ignored",
         Font(size3, {"A\t1\t2", "B 5 1 ; wide", "C 8 1 9"}),
         {{'A', {1, 2}}, {'B', {5, 1}}, {'C', {8, 1}}}},
        {"a later line for the same character replaces the earlier one",
         Font(size3, {"A 0 1", "0x41 4 2"}),
         {{'A', {4, 2}}}},
        {"a line starting with '[' ends the map",
         Font(size3, {"A", "[ 3 3", "B"}),
         {{'A', {0, 3}}}},
        {"a second [Map] is not read", Font(size3, {"A", "[Map]", "B"}), {{'A', {0, 3}}}},
        {"[Map] before [Def]: Size width is still 0",
         "[Map]\nA\nB 4\nC 8 2\nD\n[Def]\nSize = 3,5\n",
         {{'A', {0, 0}}, {'B', {4, 0}}, {'C', {8, 2}}, {'D', {10, 0}}}},
        {"white space trimmed from the lines, Unicode spaces included",
         "[Def]\n  Size = 3,5 \t\n\t[Map]  \nA 0 2\xC2\xA0\n",
         {{'A', {0, 2}}}},
    };
    // Each case reads its own text afresh, and the name tags any failure.
    for (const Case& c : cases) {
        const TEngineFont font = ReadEngineFont(c.text);
        EXPECT_EQ(AllGlyphs(font), c.glyphs) << c.name;
    }
}

TEST(EngineMap, RecordsEveryLineOfTheMapWithItsPlace) {
    const TEngineFont font = ReadEngineFont(Font({"Size=3,5"}, {"A 4", "", "0x42 ; b", "[x", "C"}));
    EXPECT_EQ(font.MapLine, 2);
    EXPECT_EQ(font.MapEndLine, 6);
    ASSERT_EQ(font.MapLines.size(), 3u);
    EXPECT_EQ(font.MapLines[0].Line, 3);
    EXPECT_TRUE(font.MapLines[0].HasStart);
    EXPECT_FALSE(font.MapLines[0].HasWidth);
    EXPECT_FALSE(font.MapLines[1].HasGlyph);
    EXPECT_EQ(font.MapLines[2].Token, "0x42");
    EXPECT_TRUE(font.MapLines[2].HexCode);
    // A starts at 4 and, with no width, moves the position to 4+3=7; the blank line moves it to
    // 10; so 0x42 gets start 10 and the Size width 3.
    EXPECT_EQ(font.MapLines[2].Glyph, (TEngineGlyph{10, 3}));
}

// The editor puts a variable font's characters where the engine draws them, also where a
// [Map] line leaves out the start or the width.
TEST(EngineMap, TheEditorReadsEveryVariableLineWhereTheEngineDrawsIt) {
    // One map of bare characters, one mixing starts, widths, a comment, a blank line and a hex
    // code, and one whose start clamps from 70000.
    const std::vector<std::vector<std::string>> maps = {
        {"A", "B", "C"},
        {"A 0 6", "B", "; gap", "", "C", "D 20", "E ; e", "F 2 3", "G", "0x48", "J"},
        {"0x41 70000", "B", "C 3"},
    };
    for (const auto& map : maps) {
        // The same text goes to both readers, the engine directly and the editor through a string
        // list.
        const std::string text = Font({"Size = 4,8", "Type = Variable"}, map);
        const TEngineFont engine = ReadEngineFont(text);
        TStringList lines;
        lines.SetText(text);
        TFontModel editor;
        editor.New();
        editor.ParseDefinition(lines);
        // Both readers must find the same number of characters before the places are compared one
        // by one.
        ASSERT_EQ(editor.FChars.Count(), static_cast<int>(engine.Glyphs().size()));
        for (const TfntChar& entry : editor.FChars) {
            // Turns the editor's token into the engine's code the way the engine does: hex digits
            // after "0x", or the unsigned value of the first byte.
            const std::int32_t code = entry.Glyph.starts_with("0x")
                                          ? std::stoi(entry.Glyph.substr(2), nullptr, 16)
                                          : static_cast<unsigned char>(entry.Glyph[0]);
            const TEngineGlyph* glyph = engine.Find(code);
            ASSERT_NE(glyph, nullptr) << entry.Glyph;
            EXPECT_EQ(entry.StartX, glyph->Start) << entry.Glyph << " in " << text;
            EXPECT_EQ(entry.Width, glyph->Width) << entry.Glyph << " in " << text;
        }
    }
}

// Each case gives the parameters expected after reading; keys match in any case, numbers read
// leading digits, missing parts read 0, values clamp (Size to 0..65535, Colors to 1..255), and the
// first line of a key counts even without '=', so "Size 3,4" leaves Size at 0,0.
TEST(EngineDef, ParametersAsTheEngineReadsThem) {
    struct Case {
        const char* name;
        std::string text;
        std::uint16_t sizeW, sizeH;
        std::int32_t spacingX, spacingY, offsetX, offsetY, colors;
    };
    const std::vector<Case> cases = {
        {"ordinary", Font({"Size = 8,9", "Spacing = -1,2", "Colors = 32", "Offset = 3,-4"}, {}), 8,
         9, -1, 2, 3, -4, 32},
        {"lower case keys, no spaces", "[def]\nsize=8,9\nspacing=1,1\ncolors=16\n", 8, 9, 1, 1, 0,
         0, 16},
        {"leading digits only, missing parts 0",
         Font({"Size = 12px, 8x8", "Spacing = 2", "Offset = ,5"}, {}), 12, 8, 2, 0, 0, 5, 1},
        {"clamps", Font({"Size = 70000,-3", "Colors = 300"}, {}), 65535, 0, 0, 0, 0, 0, 255},
        {"Colors 0 or missing reads 1", Font({"Colors = 0"}, {}), 0, 0, 0, 0, 0, 0, 1},
        {"the first line of a key wins, even one without '='",
         Font({"Size 3,4", "Size = 5,5", "Colors = 16", "colors = 48"}, {}), 0, 0, 0, 0, 0, 0, 16},
        {"comments, tabs and a value with spaces",
         Font({"Size\t=\t4 , 6 ; cell", "Spacing = 1 , 2"}, {}), 4, 6, 1, 2, 0, 0, 1},
        {"a key ends at the first space: 'Colours' is another key, 'Size x' is Size",
         Font({"Colours = 32", "Size x = 4,4"}, {}), 4, 4, 0, 0, 0, 0, 1},
        {"a section header with a space is another section", "[Def ]\nSize = 4,4\n", 0, 0, 0, 0, 0,
         0, 0},
        {"CR-only line breaks make one line and no [Def]", "[Def]\rSize = 4,4\rColors = 16\r", 0, 0,
         0, 0, 0, 0, 0},
        {"numbers past 32 bits saturate", Font({"Spacing = 99999999999,-99999999999"}, {}), 0, 0,
         2147483647, -2147483647 - 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        const TEngineFont font = ReadEngineFont(c.text);
        EXPECT_EQ(font.SizeWidth, c.sizeW) << c.name;
        EXPECT_EQ(font.SizeHeight, c.sizeH) << c.name;
        EXPECT_EQ(font.SpacingX, c.spacingX) << c.name;
        EXPECT_EQ(font.SpacingY, c.spacingY) << c.name;
        EXPECT_EQ(font.OffsetX, c.offsetX) << c.name;
        EXPECT_EQ(font.OffsetY, c.offsetY) << c.name;
        EXPECT_EQ(font.Colors, c.colors) << c.name;
        // A text whose [Def] is never found, the "[Def ]" and CR-only cases, keeps Colors at 0;
        // any read [Def] gives at least 1, so Colors tells whether [Def] was read.
        EXPECT_EQ(font.HasDef, c.colors != 0) << c.name;
    }
}

TEST(EngineDef, SectionsTypeAndFile) {
    const TEngineFont font = ReadEngineFont(
        "; comment\n[DEF] ; params\nType = TrueType\nBankType = Sprite\nFile = x.sff\n"
        "[Def]\nSize = 9,9\n[Other thing]\n[map]\n");
    EXPECT_EQ(font.DefLine, 1);
    EXPECT_EQ(font.MapLine, 8);
    // Type and BankType come back lower-cased, while File keeps its case.
    EXPECT_EQ(font.Type, "truetype");
    EXPECT_EQ(font.BankType, "sprite");
    EXPECT_EQ(font.File, "x.sff");
    EXPECT_EQ(font.SizeWidth, 0) << "only the first [Def] counts";
    std::vector<std::string> names;
    for (const TSectionLine& s : font.Sections) {
        names.push_back(s.Name);
    }
    // Every header is recorded with its name lower-cased, the repeated [Def] included.
    EXPECT_THAT(names, ::testing::ElementsAre("def", "def", "other ", "map"));
}

// The table fits a block equal to Colors rounded up to a multiple of 16, at most 255, and a count
// of 255 divided by the block: Colors 17 gives block 32 and 255/32 = 7 banks, and 256 clamps to
// 255, giving one block of 255.
TEST(EngineBanks, BlockAndCountFromColors) {
    struct Case {
        std::string colors;
        std::int32_t block, count;
    };
    const std::vector<Case> cases = {{"1", 16, 15},   {"16", 16, 15},  {"17", 32, 7},
                                     {"48", 48, 5},   {"49", 64, 3},   {"80", 80, 3},
                                     {"112", 112, 2}, {"113", 128, 1}, {"256", 255, 1}};
    for (const Case& c : cases) {
        const TEngineFont font = ReadEngineFont("[Def]\nColors = " + c.colors + "\n");
        EXPECT_EQ(font.BankColors(), c.block) << c.colors;
        EXPECT_EQ(font.BankCount(), c.count) << c.colors;
    }
    const TEngineFont none = ReadEngineFont("[Map]\nA\n");
    EXPECT_EQ(none.BankCount(), 0) << "no [Def]: no banks (the engine divides by zero)";
}

// EngineAtoi skips leading white space, takes one sign and then digits up to the first non-digit,
// so "- 7" and "0x10" read 0.
TEST(EngineText, AtoiTrimAndRunes) {
    EXPECT_EQ(EngineAtoi(" -12abc"), -12);
    EXPECT_EQ(EngineAtoi("+7"), 7);
    EXPECT_EQ(EngineAtoi("- 7"), 0);
    EXPECT_EQ(EngineAtoi("0x10"), 0);
    // Trimming drops Unicode white space, here U+0085 and U+3000, as well as ASCII.
    EXPECT_EQ(EngineTrim("\v\xC2\x85 a b\xE3\x80\x80\t"), "a b");
    EXPECT_EQ(EngineTrim("a\xA0"), "a\xA0") << "a lone Latin-1 byte is no space";
    struct Case {
        std::string text;
        char32_t code;
        std::size_t size;
    };
    // Valid sequences of 1 to 4 bytes decode with their length; a bare continuation-range byte, a
    // truncated lead, an overlong form, a surrogate and a code above U+10FFFF each give U+FFFD and
    // consume 1 byte.
    const std::vector<Case> runes = {
        {"A", 'A', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xE9", 0xFFFD, 1},
        {"\xC3", 0xFFFD, 1},
        {"\xC0\x80", 0xFFFD, 1},
        {"\xED\xA0\x80", 0xFFFD, 1},
        {"\xF4\x90\x80\x80", 0xFFFD, 1},
    };
    for (const Case& c : runes) {
        const TRune rune = DecodeRune(c.text, 0);
        EXPECT_EQ(rune.Code, c.code) << c.text;
        EXPECT_EQ(rune.Size, c.size) << c.text;
    }
}

// Map lines read again after an edit of a few lines give what reading the whole new text gives:
// the lines' glyphs, the running position handed on to the lines that take their start from it,
// and a code's glyph from the last line naming it.
TEST(EngineReread, EditedMapLinesReadAsTheWholeText) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;  // the text before, split at LF
        int from;
        std::vector<std::string> edited;  // lines from `from` on, after
    };
    // Line indexes count from 0, so "[Map]" is 2 and the first map line is 3 in both texts.
    const std::vector<std::string> fixed = {"[Def]", "Size = 4,6", "[Map]", "A", "; note",
                                            "B",     "C",          "",      "D"};
    const std::vector<std::string> variable = {"[Def]", "Size = 4,6", "[Map]", "A 0 4",   "; note",
                                               "B 4 4", "A 12 2",     "C",     "D 20 -3", "E"};
    const std::vector<Case> cases = {
        {"a start moved", variable, 5, {"B 6 5"}},
        {"the lines without a start follow it", variable, 6, {"A 30 9"}},
        {"a negative width", variable, 8, {"D 2 -7"}},
        {"a code's later line wins", variable, 3, {"A 1 1"}},
        {"the later line renamed: the earlier one wins again", variable, 6, {"Z 12 2"}},
        {"a comment names a character", variable, 4, {"F 40 4"}},
        {"a character becomes a comment", variable, 5, {"; B 4 4"}},
        {"a fixed font's lines all move", fixed, 3, {"A 7"}},
        {"a blank line gets a width", fixed, 7, {"Q 0 9"}},
        {"two lines at once", variable, 6, {"0x41 3 3", "C 1"}},
        {"the last line", variable, 9, {"E 50 50"}},
        {"a line left as it was", variable, 5, {"B 4 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines join with CR LF and no break after the last one, so the texts have exactly as many
        // lines as the vector.
        const auto join = [](const std::vector<std::string>& lines) {
            std::string text;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                text += lines[i] + (i + 1 < lines.size() ? "\r\n" : "");
            }
            return text;
        };
        std::vector<std::string> after = c.lines;
        // The edited lines overwrite the old ones in place, so both texts have the same number of
        // lines.
        std::copy(c.edited.begin(), c.edited.end(), after.begin() + c.from);
        TEngineFont font = ReadEngineFont(join(c.lines));
        // The font read from the old text is updated in place; the arguments are the first edited
        // line, how many were edited, the new line count, and a getter for any line of the new
        // text.
        ASSERT_TRUE(RereadMapLines(font, c.from, static_cast<int>(c.edited.size()),
                                   static_cast<int>(after.size()),
                                   [&](int i) { return std::string_view(after[i]); }));
        const TEngineFont whole = ReadEngineFont(join(after));
        EXPECT_EQ(AllGlyphs(font), AllGlyphs(whole));
        // The named records must match field by field, and the total count of records must match
        // too.
        ASSERT_EQ(font.MapLines.Named().size(), whole.MapLines.Named().size());
        EXPECT_EQ(font.MapLines.size(), whole.MapLines.size());
        for (std::size_t i = 0; i < whole.MapLines.Named().size(); ++i) {
            const TMapLine& got = font.MapLines.Named()[i];
            const TMapLine& want = whole.MapLines.Named()[i];
            EXPECT_EQ(got.Line, want.Line);
            EXPECT_EQ(got.Token, want.Token);
            EXPECT_EQ(got.Code, want.Code);
            EXPECT_EQ(got.Glyph, want.Glyph) << "line " << want.Line;
            EXPECT_EQ(got.PositionAfter, want.PositionAfter);
            EXPECT_EQ(got.HasStart, want.HasStart);
            EXPECT_EQ(got.RawWidth, want.RawWidth);
        }
    }
}

// What lines read again cannot follow is refused, the reading left as it was.
TEST(EngineReread, RefusesChangesOutsideTheMap) {
    const std::vector<std::string> lines = {"[Def]", "Size = 4,6", "[Map]", "A 0 4",
                                            "B 4 4", "[Other]",    "x"};
    struct Case {
        const char* name;
        int from;
        std::string edited;
    };
    const std::vector<Case> cases = {
        {"a key of [Def]", 1, "Size = 5,6"},
        {"the [Map] header", 2, "[Mop]"},
        {"a line that becomes a header", 4, "[Def]"},
        {"the header that ends the map", 5, "C 0 1"},
        {"after the map", 6, "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\n";
        }
        TEngineFont font = ReadEngineFont(text);
        const Glyphs before = AllGlyphs(font);
        EXPECT_FALSE(
            RereadMapLines(font, c.from, 1, static_cast<int>(lines.size()) + 1, [&](int i) {
                return i == c.from ? std::string_view(c.edited) : std::string_view(lines[i]);
            }));
        // A refused reread must leave the glyphs and the two map records exactly as read.
        EXPECT_EQ(AllGlyphs(font), before);
        EXPECT_EQ(font.MapLines.Named().size(), 2u);
    }
}

// [Def] lines read again give the parameters reading the whole new text gives; a new Size width
// is refused where it would move a map line that gives no start or width.
TEST(EngineReread, EditedDefLinesReadAsTheWholeText) {
    // Every map line here gives both start and width, so a new Size width moves nothing and the
    // reread is followed.
    const std::vector<std::string> placed = {"; top", "[Def]", "Size = 4,6", "Colors = 16",
                                             "",      "[Map]", "A 0 4",      "B 4 4"};
    // "B" takes its start from A's end and its width from Size, so a new Size width would change
    // it and is refused.
    const std::vector<std::string> running = {"[Def]", "Size = 4,6", "[Map]", "A 0 4", "B"};
    // The map comes before [Def], so Size cannot place its lines and any Size edit is followed.
    const std::vector<std::string> mapFirst = {"[Map]", "A", "B", "[Def]", "Size = 4,6"};
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int from;
        std::vector<std::string> edited;
        bool followed;
    };
    const std::vector<Case> cases = {
        {"Size's width, every line placed", placed, 2, {"Size = 9,6"}, true},
        {"the colours and a new key", placed, 3, {"Colors = 300", "Spacing = 2,1"}, true},
        {"a key repeated: the first wins", placed, 4, {"size = 1,1"}, true},
        {"Size's width, a line at the running position", running, 1, {"Size = 5,6"}, false},
        {"Size's height only", running, 1, {"Size = 4,9"}, true},
        {"Size after the map it does not place", mapFirst, 4, {"Size = 7,7"}, true},
        {"a key line made a header", placed, 4, {"[Other]"}, false},
        {"the [Def] header", placed, 1, {"[Def2]"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> after = c.lines;
        std::copy(c.edited.begin(), c.edited.end(), after.begin() + c.from);
        const auto join = [](const std::vector<std::string>& lines) {
            std::string text;
            for (const std::string& line : lines) {
                text += line + "\n";
            }
            return text;
        };
        TEngineFont font = ReadEngineFont(join(c.lines));
        const bool followed =
            RereadDefLines(font, c.from, static_cast<int>(c.edited.size()),
                           static_cast<int>(after.size()) + 1, [&](int i) {
                               return i < static_cast<int>(after.size())
                                          ? std::string_view(after[static_cast<std::size_t>(i)])
                                          : std::string_view();
                           });
        // Refused cases only check the refusal; the font is not compared with a fresh read.
        ASSERT_EQ(followed, c.followed);
        if (!followed) {
            continue;
        }
        const TEngineFont whole = ReadEngineFont(join(after));
        EXPECT_EQ(font.SizeWidth, whole.SizeWidth);
        EXPECT_EQ(font.SizeHeight, whole.SizeHeight);
        EXPECT_EQ(font.SpacingX, whole.SpacingX);
        EXPECT_EQ(font.SpacingY, whole.SpacingY);
        EXPECT_EQ(font.Colors, whole.Colors);
        EXPECT_EQ(font.RawColors, whole.RawColors);
        EXPECT_EQ(font.MapStep, whole.MapStep);
        EXPECT_EQ(AllGlyphs(font), AllGlyphs(whole));
        ASSERT_EQ(font.DefLines.size(), whole.DefLines.size());
        for (std::size_t i = 0; i < whole.DefLines.size(); ++i) {
            EXPECT_EQ(font.DefLines[i].Line, whole.DefLines[i].Line);
            EXPECT_EQ(font.DefLines[i].Key, whole.DefLines[i].Key);
            EXPECT_EQ(font.DefLines[i].Used, whole.DefLines[i].Used);
        }
    }
}

}  // namespace
}  // namespace kalligon::engine
