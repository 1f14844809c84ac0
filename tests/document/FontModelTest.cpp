/*
 * Tests the font model's glyph table edits and its definition text, which ComposeDefinition writes
 * and ParseDefinition reads back. Small helpers build entries and models, and Snap turns a whole
 * model into one value to compare: its seven numeric parameters, its font type and its entry
 * table. The parse tests feed TStringList texts made of a "[Def]" part with key lines and a
 * "[Map]" part with one line per entry. They pin down number syntax, how a line switches section,
 * comments, and where an error stops the parse. The round-trip tests write a model, split the
 * joined bytes into lines again and parse them, and the last tests read the texts of real fixture
 * fonts.
 */
#include "document/FontModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "FontTexts.h"
#include "ModelSnapshot.h"
#include "platform/Exceptions.h"

namespace kalligon {
namespace {

using test::FontText;
using testing::ElementsAre;

// Builds an entry in the field order glyph, start, width, so that expected tables read like the
// map lines they come from.
TfntChar Ch(std::string glyph, std::int32_t startX, std::int32_t width) {
    return TfntChar{std::move(glyph), startX, width};
}

// Copies the table into a vector so gmock's ElementsAre can match it in order.
std::vector<TfntChar> Entries(const TFontModel& m) {
    return {m.FChars.begin(), m.FChars.end()};
}

// Appends through FChars.Add only, so no model method runs before the test does.
TFontModel WithEntries(std::vector<TfntChar> entries) {
    TFontModel m;
    for (auto& e : entries) {
        m.FChars.Add(std::move(e));
    }
    return m;
}

// What a parse leaves behind, for comparing whole models.
using test::Snap;
using test::Snapshot;

// The exact text EConvertError carries for an unreadable number; the offending text is put between
// quotes.
std::string ConvertMessage(const std::string& text) {
    return "'" + text + "' is not a valid integer value";
}

// ---------------------------------------------------------------------------------------------
// Table operations

TEST(FontModelTest, NewResetsEverythingButTheSelectedIndex) {
    TFontModel m = WithEntries({Ch("A", 1, 2), Ch("B", 3, 4)});
    m.FCharWidth = 1;
    m.FCharHeight = 2;
    m.FSpacingX = 3;
    m.FSpacingY = 4;
    m.FOffsetX = 5;
    m.FOffsetY = 6;
    m.FColors = 7;
    m.FFontType = TFontType::Variable;
    m.FFileName = "/tmp/x.fnt";
    m.FCurrentChar = 1;

    // New resets every parameter and leaves one empty entry, but FCurrentChar keeps its old value
    // 1.
    m.New();

    EXPECT_EQ(Snap(m), (Snapshot{0, 0, 0, 0, 0, 0, 0, TFontType::Fixed, {Ch("", 0, 0)}}));
    EXPECT_EQ(m.FFileName, "");
    EXPECT_EQ(m.FCurrentChar, 1);
}

TEST(FontModelTest, AddAppendsAnEmptyEntry) {
    TFontModel m = WithEntries({Ch("A", 1, 2)});
    m.Add();
    EXPECT_THAT(Entries(m), ElementsAre(Ch("A", 1, 2), Ch("", 0, 0)));
}

TEST(FontModelTest, ClearLeavesExactlyOneEmptyEntryWhateverTheSize) {
    // Sizes 0, 1 and 5 show that Clear rebuilds the table, whatever it held before, rather than
    // just blanking entries.
    for (int size : {0, 1, 5}) {
        TFontModel m;
        for (int i = 0; i < size; ++i) {
            m.FChars.Add(Ch("x", i, i));
        }
        m.Clear();
        EXPECT_THAT(Entries(m), ElementsAre(Ch("", 0, 0))) << "size " << size;
    }
}

TEST(FontModelTest, DeleteRemovesTheSelectedEntryAndKeepsTheIndex) {
    TFontModel m = WithEntries({Ch("A", 0, 1), Ch("B", 1, 1), Ch("C", 2, 1)});
    m.FCurrentChar = 0;
    // Deleting entry 0 of three shifts B and C down, and the index stays 0, so it now selects B.
    EXPECT_TRUE(m.Delete());
    EXPECT_THAT(Entries(m), ElementsAre(Ch("B", 1, 1), Ch("C", 2, 1)));
    EXPECT_EQ(m.FCurrentChar, 0);

    m.FCurrentChar = 1;
    // With two entries left, index 1 is the last one, so C goes and only B remains.
    EXPECT_TRUE(m.Delete());
    EXPECT_THAT(Entries(m), ElementsAre(Ch("B", 1, 1)));
}

TEST(FontModelTest, DeleteOnAnEmptyTableDoesNothing) {
    TFontModel m;
    m.FCurrentChar = 3;
    // An empty table makes Delete return false instead of raising, even with a stale index of 3.
    EXPECT_FALSE(m.Delete());
    EXPECT_TRUE(m.FChars.Empty());
}

TEST(FontModelTest, DeleteWithAStaleIndexRaisesAndKeepsTheTable) {
    TFontModel m = WithEntries({Ch("A", 0, 1)});
    // Index 5 with one entry is out of range, and the error message holds the bad index.
    m.FCurrentChar = 5;
    try {
        m.Delete();
        FAIL() << "no error";
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (5)");
    }
    EXPECT_THAT(Entries(m), ElementsAre(Ch("A", 0, 1)));
}

TEST(FontModelTest, SetGlyphStoresTheWholeTypedText) {
    TFontModel m = WithEntries({Ch("A", 0, 1), Ch("B", 1, 1)});
    // The glyph is stored as typed, with its space and a byte above 127, and not cut to a single
    // character.
    m.SetGlyph(1, "xyz \xE9");
    EXPECT_THAT(Entries(m), ElementsAre(Ch("A", 0, 1), Ch("xyz \xE9", 1, 1)));
    // Index 2 is past the last of two entries, so this raises, while the same kind of call on an
    // empty table (the next test) does not.
    EXPECT_THROW(m.SetGlyph(2, "q"), EListError);
}

TEST(FontModelTest, SetGlyphOnAnEmptyTableDoesNothing) {
    TFontModel m;
    EXPECT_NO_THROW(m.SetGlyph(0, "A"));
    EXPECT_TRUE(m.FChars.Empty());
}

TEST(FontModelTest, UpdatePositionWritesBothFieldsOfTheSelectedEntry) {
    TFontModel m = WithEntries({Ch("A", 5, 6), Ch("B", 7, 8)});
    m.FCurrentChar = 1;
    // Both StartX and Width are replaced, and entry 0 is left as it was.
    m.UpdatePosition(0, 9);
    EXPECT_THAT(Entries(m), ElementsAre(Ch("A", 5, 6), Ch("B", 0, 9)));
}

TEST(FontModelTest, UpdatePositionOnAnEmptyTableRaisesTheIndexError) {
    TFontModel m;
    try {
        m.UpdatePosition(1, 2);
        FAIL() << "no error";
    } catch (const EListError& e) {
        // On an empty table the default selected index 0 is already out of range, so the message
        // names 0.
        EXPECT_STREQ(e.what(), "List index out of bounds (0)");
    }
}

TEST(FontModelTest, CharCellFollowsTheFontType) {
    TFontModel m = WithEntries({Ch("A", 0, 1), Ch("B", 1, 1), Ch("C", 2, 1), Ch("D", 50, 3)});
    m.FCharWidth = 8;
    m.FFontType = TFontType::Fixed;
    // In a fixed font the cell comes from the index and FCharWidth alone: 3 × 8 = 24, width 8. The
    // stored 50 and 3 are ignored.
    EXPECT_EQ(m.CharCell(3).Start, 24);
    EXPECT_EQ(m.CharCell(3).Width, 8);

    m.FFontType = TFontType::Variable;
    // In a variable font the entry's own StartX and Width are the cell.
    EXPECT_EQ(m.CharCell(3).Start, 50);
    EXPECT_EQ(m.CharCell(3).Width, 3);

    // Switching the type back and forth never touches the entries.
    m.FFontType = TFontType::Fixed;
    EXPECT_EQ(m.FChars[3], Ch("D", 50, 3));
    // Only 0 to Count−1 are valid; both 4 and −1 raise EListError.
    EXPECT_THROW(m.CharCell(4), EListError);
    EXPECT_THROW(m.CharCell(-1), EListError);
}

TEST(FontModelTest, MakingAFixedFontVariableKeepsEveryCell) {
    TFontModel m = WithEntries({Ch("A", 0, 0), Ch("B", 5, 2), Ch("C", 0, 0)});
    m.FCharWidth = 8;
    // Going from fixed to variable writes each entry's fixed cell into it: index × 8 as start and
    // 8 as width, giving 0, 8 and 16.
    m.SetFontType(TFontType::Variable);
    EXPECT_EQ(m.FFontType, TFontType::Variable);
    EXPECT_THAT(Entries(m), ElementsAre(Ch("A", 0, 8), Ch("B", 8, 8), Ch("C", 16, 8)));
    // Back to fixed, and variable again from variable: the cells stay as they are.
    m.FChars[1].StartX = 40;
    // Setting Fixed, or Variable while the model is already Variable, leaves the stored cells
    // alone, so the edited 40 survives.
    m.SetFontType(TFontType::Fixed);
    EXPECT_EQ(m.FChars[1], Ch("B", 40, 8));
    m.FFontType = TFontType::Variable;
    m.SetFontType(TFontType::Variable);
    EXPECT_EQ(m.FChars[1], Ch("B", 40, 8));
    // A cell beyond 32 bits is cut at the largest start.
    TFontModel wide = WithEntries({Ch("A", 0, 0), Ch("B", 0, 0)});
    // Index 1 × INT32_MAX exactly fits, and the test expects that largest start, stored in a
    // 32-bit field.
    wide.FCharWidth = std::numeric_limits<std::int32_t>::max();
    wide.SetFontType(TFontType::Variable);
    EXPECT_EQ(wide.FChars[1].StartX, std::numeric_limits<std::int32_t>::max());
}

TEST(FontModelTest, FixedCellStartDoesNotOverflow32Bits) {
    TFontModel m = WithEntries({Ch("", 0, 0), Ch("", 0, 0), Ch("", 0, 0)});
    m.FCharWidth = std::numeric_limits<std::int32_t>::max();
    // 2 × INT32_MAX overflows 32 bits, so CharCell's Start must hold the full product.
    EXPECT_EQ(m.CharCell(2).Start, 2LL * std::numeric_limits<std::int32_t>::max());
}

TEST(FontModelTest, RemoveSpacesRemovesOnlyCode32) {
    // Only the space byte goes; a tab and the byte above 127 stay.
    EXPECT_EQ(RemoveSpaces(" a b\tc  d\xA0 "), "ab\tcd\xA0");
    EXPECT_EQ(RemoveSpaces(""), "");
}

// ---------------------------------------------------------------------------------------------
// Writing the definition text

TFontModel ExampleModel() {
    // The same model backs the compose tests and several parse tests. It is variable, with two
    // named entries and distinct values in most fields.
    TFontModel m = WithEntries({Ch("A", 0, 7), Ch("b", 7, 6)});
    m.FCharWidth = 8;
    m.FCharHeight = 10;
    m.FSpacingX = 1;
    m.FSpacingY = 0;
    m.FColors = 256;
    m.FOffsetX = 0;
    m.FOffsetY = 1;
    m.FFontType = TFontType::Variable;
    return m;
}

TEST(ComposeDefinitionTest, WritesTheFixedLayout) {
    // The existing line is gone afterwards, so ComposeDefinition replaces the list's contents and
    // does not append.
    TStringList lines{"old line"};
    ExampleModel().ComposeDefinition(lines);
    EXPECT_THAT(lines.Lines(),
                ElementsAre("[Def]", "Size = 8,10", "Spacing = 1,0", "Colors = 256", "Offset = 0,1",
                            "Type = Variable", "", "[Map]", "A 0 7", "b 7 6"));
}

TEST(ComposeDefinitionTest, FileSectionIs103BytesWithCrLfAfterEveryLine) {
    TStringList lines;
    ExampleModel().ComposeDefinition(lines);
    const std::string bytes = lines.Text();
    // The ten lines hold 83 characters (5+11+13+12+12+15+0+5+5+5), and each of the ten ends in a
    // two-byte break: 83 + 20 = 103.
    ASSERT_EQ(bytes.size(), 103u);
    // The first seven bytes are the first line plus its break.
    EXPECT_EQ(bytes.substr(0, 7), std::string("\x5B\x44\x65\x66\x5D\x0D\x0A"));
    // Offset 96 = 103 − 7 leaves the last line, five characters, with its two-byte break.
    EXPECT_EQ(bytes.substr(96), std::string("\x62\x20\x37\x20\x36\x0D\x0A"));
    EXPECT_NE(bytes.find("Type = Variable\r\n\r\n[Map]\r\n"), std::string::npos);
}

TEST(ComposeDefinitionTest, FixedFontWithoutEntriesEndsWithTheMapMarker) {
    TFontModel m;
    // Negative width and the smallest int32 are written as plain decimals. With no entries the
    // text ends at the marker line.
    m.FCharWidth = -5;
    m.FColors = std::numeric_limits<std::int32_t>::min();
    TStringList lines;
    m.ComposeDefinition(lines);
    EXPECT_THAT(lines.Lines(),
                ElementsAre("[Def]", "Size = -5,0", "Spacing = 0,0", "Colors = -2147483648",
                            "Offset = 0,0", "Type = Fixed", "", "[Map]"));
}

TEST(ComposeDefinitionTest, FixedFontLinesCarryTheEntriesPositions) {
    TFontModel m = WithEntries({Ch("A", 3, 4), Ch(" ", 1, 2), Ch("", 0, 7), Ch(";", 5, 5)});
    TStringList lines;
    m.ComposeDefinition(lines);
    // Lines from index 8 on are the map. A fixed font still writes start and width, and a space
    // glyph gives a line starting with two spaces.
    EXPECT_THAT(std::vector<std::string>(lines.begin() + 8, lines.end()),
                ElementsAre("A 3 4", "  1 2", "; 5 5"));  // the unnamed entry has no line
}

// ---------------------------------------------------------------------------------------------
// Reading the definition text

TStringList Lines(std::initializer_list<std::string> l) {
    // Builds the line list for ParseDefinition straight from literals, without any line-break
    // handling.
    return TStringList(l);
}

TEST(ParseDefinitionTest, WorkedExample) {
    TFontModel m;
    m.FFontType = TFontType::Fixed;
    // The stale entry shows that parsing replaces the table; the Type line then switches the model
    // to variable before the map is read.
    m.FChars.Add(Ch("old", 1, 1));
    m.ParseDefinition(Lines({"[Def]", "Size = 8,10", "Spacing = 1,0", "Colors = 256",
                             "Offset = 0,1", "Type = Variable", "", "[Map]", "A 0 7",
                             "b 7 6 ; small b", "; a comment", "  C 13   8", "9 21"}));
    // "; a comment" adds nothing, "; small b" is dropped from b's line, and "9 21" has no width,
    // so it takes Size's 8.
    EXPECT_EQ(Snap(m), (Snapshot{8,
                                 10,
                                 1,
                                 0,
                                 0,
                                 1,
                                 256,
                                 TFontType::Variable,
                                 {Ch("A", 0, 7), Ch("b", 7, 6), Ch("C", 13, 8), Ch("9", 21, 8)}}));
}

TEST(ParseDefinitionTest, EmptyTextEmptiesTheTableOnly) {
    TFontModel m = ExampleModel();
    const Snapshot before = Snap(m);
    // An empty text clears the table but adds no empty entry, unlike Clear, and every parameter
    // stays as it was.
    m.ParseDefinition(TStringList{});
    Snapshot expected = before;
    expected.chars.clear();
    EXPECT_EQ(Snap(m), expected);
}

TEST(ParseDefinitionTest, WhatTheTextDoesNotNameKeepsItsValue) {
    TFontModel m = ExampleModel();  // Variable, Size 8,10
    // Only Colors and the table change; Size, Spacing, Offset and the type keep the values
    // ExampleModel set.
    m.ParseDefinition(Lines({"[Def]", "Colors = 16", "[Map]", "Q 1 2"}));
    EXPECT_EQ(Snap(m), (Snapshot{8, 10, 1, 0, 0, 1, 16, TFontType::Variable, {Ch("Q", 1, 2)}}));
}

TEST(ParseDefinitionTest, LinesBeforeTheFirstSectionAreIgnored) {
    TFontModel m;
    // Before any section line, neither the key line nor the entry line is read; then the fixed map
    // gives "B" a 0,0 cell.
    m.ParseDefinition(Lines({"Size = 1,2", "A 0 7", "[Map]", "B"}));
    EXPECT_EQ(m.FCharWidth, 0);
    EXPECT_THAT(Entries(m), ElementsAre(Ch("B", 0, 0)));
}

// One "[Def]" key line and the seven parameters expected after parsing it, in Snapshot order.
struct DefCase {
    const char* line;
    std::int32_t charWidth, charHeight, spacingX, spacingY, offsetX, offsetY, colors;
};

TEST(ParseDefinitionTest, KeysAndNumbersInAnyCaseAndSpacing) {
    // Spaces anywhere are removed before key and number are read ("S i z e", "1 2" → 12), and keys
    // match in any case and as prefixes ("Sizes"). Numbers accept a sign and the "$", "0x" and "x"
    // hex forms.
    const DefCase cases[] = {
        {"Size = 8,10", 8, 10, 0, 0, 0, 0, 0},
        {"  sIZe=  -3 , +4  ", -3, 4, 0, 0, 0, 0, 0},
        {"S i z e = 1,2", 1, 2, 0, 0, 0, 0, 0},
        {"Spacing = 1,-2", 0, 0, 1, -2, 0, 0, 0},
        {"OFFSET=$10,0x1F", 0, 0, 0, 0, 16, 31, 0},
        {"Colors = x10", 0, 0, 0, 0, 0, 0, 16},
        {"Colors = 1 2", 0, 0, 0, 0, 0, 0, 12},
        {"Sizes = 2,3", 2, 3, 0, 0, 0, 0, 0},
        {"Width = 5", 0, 0, 0, 0, 0, 0, 0},  // unknown keys are ignored
        {"Colors = 2147483647", 0, 0, 0, 0, 0, 0, 2147483647},
        {"Colors = -2147483648", 0, 0, 0, 0, 0, 0, -2147483648},
    };
    for (const DefCase& c : cases) {
        TFontModel m;
        m.ParseDefinition(Lines({"[Def]", c.line}));
        EXPECT_EQ(Snap(m), (Snapshot{c.charWidth,
                                     c.charHeight,
                                     c.spacingX,
                                     c.spacingY,
                                     c.offsetX,
                                     c.offsetY,
                                     c.colors,
                                     TFontType::Fixed,
                                     {}}))
            << c.line;
    }
}

// One failing key line, the exact text the error names, and the values it leaves behind.
struct DefErrorCase {
    const char* line;
    const char* offending;
    std::int32_t charWidth;  // Size's first number after the failed line
    std::int32_t colors;
};

TEST(ParseDefinitionTest, UnreadableDefNumbersRaiseAndStopTheParse) {
    // The text named in the error is the value after "=" with its spaces removed. Without an "="
    // it is the whole lowercased key line. 2147483648 is one past the int32 range, so it fails.
    const DefErrorCase cases[] = {
        {"Size = 8,x", "x", 8, 0},
        {"Size , 8 = 9", "", 0, 0},
        {"Size = ,9", "", 0, 0},
        {"Colors =", "", 0, 0},
        {"Colors = 2147483648", "2147483648", 0, 0},
        {"Colors 12", "colors12", 0, 0},  // without "=" the whole key line is the number
        {"size8,10", "size8", 0, 0},
        {"Colors = 0x", "0x", 0, 0},
        {"Colors = 1\xB2", "1\xB2", 0, 0},
    };
    for (const DefErrorCase& c : cases) {
        TFontModel m;
        m.FFontType = TFontType::Variable;
        std::string message;
        try {
            // The lines after the failing one would set Colors to 5 and the type to Fixed and add
            // "A", so checking that none of this happened shows the parse stopped at the first
            // error.
            m.ParseDefinition(Lines({"[Def]", c.line, "Colors = 5", "Type = Fixed", "[Map]", "A"}));
        } catch (const EConvertError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, ConvertMessage(c.offending)) << c.line;
        // "Size = 8,x" still stores its readable first number 8 before the second one fails.
        EXPECT_EQ(m.FCharWidth, c.charWidth) << c.line;
        EXPECT_EQ(m.FCharHeight, 0) << c.line;
        EXPECT_EQ(m.FColors, c.colors) << c.line;
        EXPECT_EQ(m.FFontType, TFontType::Variable) << c.line;  // later lines never ran
        EXPECT_TRUE(m.FChars.Empty()) << c.line;
    }
}

TEST(ParseDefinitionTest, ErrorKeepsEarlierParametersAndEntries) {
    TFontModel m;
    // The error comes from "Size = 8,x" after "Spacing = 1,2" has already been applied, so both
    // earlier entries and earlier parameters survive the raise.
    EXPECT_THROW(m.ParseDefinition(Lines({"[Map]", "A 0 7", "[Def]", "Spacing = 1,2", "Size = 8,x",
                                          "Offset = 3,4", "B"})),
                 EConvertError);
    // "[Def]" after "[Map]" is itself a character line, and so is every key line after it.
    EXPECT_EQ(Snap(m), (Snapshot{8,
                                 0,
                                 1,
                                 2,
                                 0,
                                 0,
                                 0,
                                 TFontType::Fixed,
                                 {Ch("A", 0, 0), Ch("[Def]", 0, 0), Ch("Spacing", 0, 0)}}));
}

TEST(ParseDefinitionTest, TabsAroundDefNumbersAreAccepted) {
    TFontModel m;
    // Tabs in the section line, around "=", around the comma and after the numbers are all
    // skipped. So are the non-printing bytes next to Offset's numbers.
    m.ParseDefinition(Lines({"[Def]\t\t", "Size = \t8,15\t", "Spacing =\t-1\t,\t2",
                             "Colors = \t14\t", "Offset = \x01 3,4\x1F"}));
    EXPECT_EQ(Snap(m), (Snapshot{8, 15, -1, 2, 3, 4, 14, TFontType::Fixed, {}}));
}

// Values are read as the game reads them: up to a ";" comment, and a pair's missing second
// number is 0.
TEST(ParseDefinitionTest, DefValuesBeforeACommentAndShortPairs) {
    struct Case {
        const char* line;
        Snapshot expected;
    };
    // Everything from ";" on is cut off before the number is read. A pair with one number, or with
    // nothing after its comma, sets the second value to 0.
    const Case cases[] = {
        {"Size = 15,15 ;size in pixels", {15, 15, 0, 0, 0, 0, 0, TFontType::Fixed, {}}},
        {"Colors = 256 ; note", {0, 0, 0, 0, 0, 0, 256, TFontType::Fixed, {}}},
        {"Colors = 16;", {0, 0, 0, 0, 0, 0, 16, TFontType::Fixed, {}}},
        {"Spacing = -200", {0, 0, -200, 0, 0, 0, 0, TFontType::Fixed, {}}},
        {"Spacing = -1, ; y", {0, 0, -1, 0, 0, 0, 0, TFontType::Fixed, {}}},
        {"Offset = 3 ; x only", {0, 0, 0, 0, 3, 0, 0, TFontType::Fixed, {}}},
        {"Size = 8", {8, 0, 0, 0, 0, 0, 0, TFontType::Fixed, {}}},
        {"Type = Variable;proportional", {0, 0, 0, 0, 0, 0, 0, TFontType::Variable, {}}},
    };
    for (const Case& c : cases) {
        TFontModel m;
        m.ParseDefinition(Lines({"[Def]", c.line}));
        EXPECT_EQ(Snap(m), c.expected) << c.line;
    }
    // A comment does not make a broken value readable, nor a value of a comment.
    const DefErrorCase errors[] = {
        {"Size = ,9 ; no width", "", 0, 0},
        {"Colors = ; 256", "", 0, 0},
        {"Size = 8x8 ; typo", "8x8", 0, 0},
    };
    // Cutting off the comment can leave an empty value, which fails with an empty text. "8x8" is
    // read whole up to the comment and fails.
    for (const DefErrorCase& c : errors) {
        TFontModel m;
        std::string message;
        try {
            m.ParseDefinition(Lines({"[Def]", c.line}));
        } catch (const EConvertError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, ConvertMessage(c.offending)) << c.line;
    }
}

// A Type line, the type the model has before parsing, and the type it has after.
struct TypeCase {
    const char* line;
    TFontType before;
    TFontType after;
};

TEST(ParseDefinitionTest, TypeLine) {
    // Only the two known words, in any case and with spaces removed, change the type. An unknown
    // word, an empty value or a missing "=" leaves the type as it was.
    const TypeCase cases[] = {
        {"Type = Variable", TFontType::Fixed, TFontType::Variable},
        {"Type=VARIABLE", TFontType::Fixed, TFontType::Variable},
        {"type = var iable", TFontType::Fixed, TFontType::Variable},
        {"TYPE = fIxEd", TFontType::Variable, TFontType::Fixed},
        {"Type = Fixed ; note", TFontType::Variable, TFontType::Fixed},
        {"Type = Proportional", TFontType::Fixed, TFontType::Fixed},
        {"Type = Proportional", TFontType::Variable, TFontType::Variable},
        {"Type = ", TFontType::Variable, TFontType::Variable},
        {"Type: Variable", TFontType::Fixed, TFontType::Fixed},
        {"Types = Variable", TFontType::Fixed, TFontType::Variable},  // keys are prefixes
        {"Type = \tVariable", TFontType::Fixed, TFontType::Variable},
        {"Type\t=\tVariable\t", TFontType::Fixed, TFontType::Variable},
    };
    for (const TypeCase& c : cases) {
        TFontModel m;
        m.FFontType = c.before;
        m.ParseDefinition(Lines({"[Def]", c.line}));
        EXPECT_EQ(m.FFontType, c.after) << c.line;
    }
}

TEST(ParseDefinitionTest, WithoutATypeLineTheSelectedTypeReadsTheMap) {
    // With no Type line, the model's own type decides how map lines are read: fixed drops the
    // positions, variable keeps them.
    for (TFontType type : {TFontType::Fixed, TFontType::Variable}) {
        TFontModel m;
        m.FFontType = type;
        m.ParseDefinition(Lines({"[Def]", "Size = 8,8", "[Map]", "A 3 4"}));
        EXPECT_EQ(m.FFontType, type);
        EXPECT_THAT(Entries(m),
                    ElementsAre(type == TFontType::Fixed ? Ch("A", 0, 0) : Ch("A", 3, 4)));
    }
}

TEST(ParseDefinitionTest, TypeLineTakesEffectForTheMapLinesAfterIt) {
    TFontModel m;
    // The Type line comes before the map, so a model that starts as fixed reads "A 3 4" with its
    // positions.
    m.ParseDefinition(Lines({"[Def]", "Type = Variable", "[Map]", "A 3 4"}));
    EXPECT_THAT(Entries(m), ElementsAre(Ch("A", 3, 4)));
}

TEST(ParseDefinitionTest, TypeLineAfterTheMapMarkerIsACharacter) {
    TFontModel m;
    m.FFontType = TFontType::Variable;
    // Inside the map, a Type line is only an entry. Its glyph is "Type", and its other fields do
    // not read as numbers, which gives −1 and −1, and the font type is not changed.
    m.ParseDefinition(Lines({"[Def]", "[Map]", "Type = Fixed", "A 1 2"}));
    EXPECT_EQ(m.FFontType, TFontType::Variable);
    EXPECT_THAT(Entries(m), ElementsAre(Ch("Type", -1, -1), Ch("A", 1, 2)));
}

TEST(ParseDefinitionTest, CommentHoldingMapEndsTheDefSection) {
    TFontModel m;
    // The first comment contains "map" and switches to map reading. The key lines after it become
    // entries, so Colors stays 0 and Size keeps 8,10.
    m.ParseDefinition(Lines({"[Def]", "Size = 8,10", "; Character mapping:", "; more",
                             "Colors = 16", "Size = 9,9", "A"}));
    EXPECT_EQ(Snap(m), (Snapshot{8,
                                 10,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 TFontType::Fixed,
                                 {Ch("Colors", 0, 0), Ch("Size", 0, 0), Ch("A", 0, 0)}}));
}

TEST(ParseDefinitionTest, LineHoldingDefAndMapSwitchesToMap) {
    TFontModel m;
    // One line with both markers ends up in map mode, so "Size = 8,10" is an entry and the width
    // stays 0.
    m.ParseDefinition(Lines({"[Def] [Map]", "Size = 8,10"}));
    EXPECT_EQ(m.FCharWidth, 0);
    // The switching line itself does not start with "[map]", so it is an entry as well.
    EXPECT_THAT(Entries(m), ElementsAre(Ch("[Def]", 0, 0), Ch("Size", 0, 0)));
}

TEST(ParseDefinitionTest, DefAfterMapReadsKeysAndEntriesAlike) {
    TFontModel m;
    // The comment "; undefined" contains "def" and turns key reading back on, but map reading
    // continues, so each key line sets its value and also adds an entry.
    m.ParseDefinition(Lines({"[MAP]", "x", "; undefined", "Size = 8,10", "Colors = 4"}));
    EXPECT_EQ(m.FCharWidth, 8);
    EXPECT_EQ(m.FColors, 4);
    EXPECT_THAT(Entries(m), ElementsAre(Ch("x", 0, 0), Ch("Size", 0, 0), Ch("Colors", 0, 0)));
}

struct MapCase {
    const char* line;
    TfntChar expected;
};

// Each case parses one map line in a variable font whose Size width is 6.
TEST(ParseDefinitionTest, VariableMapLines) {
    // Size is 6 wide: a line without a width takes it, as in the game.
    const MapCase cases[] = {
        {"A 0 7", Ch("A", 0, 7)},
        // One field: the character at the running position (0 on the first line).
        {"x", Ch("x", 0, 6)},
        {"5", Ch("5", 0, 6)},
        {"0x5B ;'['", Ch("0x5B", 0, 6)},
        {"\xE9 ; e acute", Ch("\xE9", 0, 6)},
        // Two fields: the character at the given start.
        {"9 21", Ch("9", 21, 6)},
        {"9\t21 ; nine", Ch("9", 21, 6)},
        {" 0 7", Ch("0", 7, 6)},
        {"A x", Ch("A", 0, 6)},
        {"A -5", Ch("A", 0, 6)},
        {"A 70000", Ch("A", 65535, 6)},
        // A section header ends the game's map: it keeps its name and places nothing.
        {"[KOF99]", Ch("[KOF99]", -1, -1)},
        {"A 0 7 9", Ch("A", 0, 79)},
        {"A x 7", Ch("A", -1, 7)},
        // A tab separates fields exactly like a space (real fonts use tabs).
        {"A\t0\t7", Ch("A", 0, 7)},
        {"A 0\t7", Ch("A", 0, 7)},
        {"a\t\t0 \t8\t; tab", Ch("a", 0, 8)},
        {"b 7 6 ; small b", Ch("b", 7, 6)},
        {"b 7 6;c", Ch("b", 7, 6)},
        {"  C 13   8  ", Ch("C", 13, 8)},
        {"\tD  13 8", Ch("D", 13, 8)},
        {"Ab 0x10 $A", Ch("Ab", 16, 10)},
        {"a -3 -4", Ch("a", -3, -4)},
        {"\xE9\xFF 1 2", Ch("\xE9\xFF", 1, 2)},
        {"q 1 99999999999", Ch("q", 1, -1)},
    };
    for (const MapCase& c : cases) {
        TFontModel m;
        m.FFontType = TFontType::Variable;
        // "Size = 6,8" comes before the map so that any line without a width shows 6.
        m.ParseDefinition(Lines({"[Def]", "Size = 6,8", "[Map]", c.line}));
        EXPECT_THAT(Entries(m), ElementsAre(c.expected)) << c.line;
    }
}

// Lines without a start sit where the game's running position is: every [Map] line moves it by
// Size's width, blank and comment lines too, and a line with a width by that width instead.
TEST(ParseDefinitionTest, VariableLinesWithoutAStartFollowTheGamesPosition) {
    // Size width is 4. A takes start 0 and its own width 6, so the position moves to 6. B sits at
    // 6 and moves it to 10; the comment and the blank line move it on to 14 and then 18, where C
    // sits. D at 20 moves it to 24 for E, and F at 2 with width 3 leaves G at 5.
    TFontModel m;
    m.ParseDefinition(Lines({"[Def]", "Size = 4,8", "Type = Variable", "[Map]", "A 0 6", "B",
                             "; gap", "", "C", "D 20", "E", "F 2 3", "G"}));
    EXPECT_THAT(Entries(m),
                ElementsAre(Ch("A", 0, 6), Ch("B", 6, 4), Ch("C", 18, 4), Ch("D", 20, 4),
                            Ch("E", 24, 4), Ch("F", 2, 3), Ch("G", 5, 4)));
    // A comment that holds "map" switches the editor's reading on early; the game's position
    // starts at the marker all the same.
    m.ParseDefinition(Lines(
        {"[Def]", "Size = 4,8", "Type = Variable", "; char mapping", "; more", "[Map]", "A", "B"}));
    // The early switch comes from the comment, but the running position starts at the "[Map]"
    // line: A at 0, B at 4.
    EXPECT_THAT(Entries(m), ElementsAre(Ch("A", 0, 4), Ch("B", 4, 4)));
}

TEST(ParseDefinitionTest, FixedMapLines) {
    // In a fixed font only the glyph is kept from a map line. Numbers, tabs and comments add no
    // position, and every entry gets 0,0.
    const MapCase cases[] = {
        {"A 0 7", Ch("A", 0, 0)},        {"A", Ch("A", 0, 0)},
        {"  Ab  ", Ch("Ab", 0, 0)},      {"A\t0\t7", Ch("A", 0, 0)},
        {"0x5B ;'['", Ch("0x5B", 0, 0)}, {"\xC7\xE3 1 1", Ch("\xC7\xE3", 0, 0)},
    };
    for (const MapCase& c : cases) {
        TFontModel m;
        m.ParseDefinition(Lines({"[Map]", c.line}));
        EXPECT_THAT(Entries(m), ElementsAre(c.expected)) << c.line;
    }
}

TEST(ParseDefinitionTest, SkippedMapLines) {
    TFontModel m;
    m.FFontType = TFontType::Variable;
    // Blank lines, lines of spaces, tab and CR only, and comment lines add nothing, and neither
    // does the marker written with spaces inside it.
    m.ParseDefinition(
        Lines({"[Map]", "", "   ", "\t\r", "; comment", "  ;x 1 2", "[ m a p ]", "A 1 2"}));
    EXPECT_THAT(Entries(m), ElementsAre(Ch("A", 1, 2)));
}

// ---------------------------------------------------------------------------------------------
// Writing and reading back

TStringList ComposeParse(const TFontModel& source, TFontModel& target) {
    // Write, join into one byte text, split again and parse, so the line breaks of a real file
    // section are part of the round trip.
    TStringList lines;
    source.ComposeDefinition(lines);
    TStringList read;
    read.SetText(lines.Text());  // through the bytes of a file section
    target.ParseDefinition(read);
    return read;
}

TEST(DefinitionRoundTripTest, SpecialGlyphsComeBackChanged) {
    // The space glyph, the empty glyph and the ";" glyph are the cases that do not survive a write
    // and read; "Z" shows that normal entries do.
    TFontModel m = WithEntries({Ch(" ", 1, 2), Ch("", 0, 7), Ch(";", 5, 5), Ch("Z", 3, 4)});
    m.FFontType = TFontType::Variable;
    TFontModel back;
    ComposeParse(m, back);
    // A space glyph's line "  1 2" reads as "1" at start 2 (as wide as Size, 0 here); an
    // unnamed entry has no line.
    EXPECT_THAT(Entries(back), ElementsAre(Ch("1", 2, 0), Ch("Z", 3, 4)));
}

TEST(DefinitionRoundTripTest, FixedFontReadsBackWithoutPositions) {
    TFontModel m = ExampleModel();
    m.FFontType = TFontType::Fixed;
    TFontModel back;
    back.FFontType = TFontType::Variable;
    // The written Type line sets the target back to fixed, and fixed map lines drop the positions.
    ComposeParse(m, back);
    EXPECT_EQ(back.FFontType, TFontType::Fixed);
    EXPECT_THAT(Entries(back), ElementsAre(Ch("A", 0, 0), Ch("b", 0, 0)));
}

TEST(DefinitionRoundTripTest, VariableFontsWithSingleCharacterGlyphsReadBackIdentical) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::int32_t> anyInt(std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max());
    std::uniform_int_distribution<int> smallInt(-300, 300);
    std::uniform_int_distribution<int> glyphByte(33, 255);
    std::uniform_int_distribution<int> tableSize(0, 40);
    // Half the values come from the full int32 range and half from a small range around zero, so
    // both extremes and ordinary numbers are covered.
    auto number = [&] { return random() % 2 ? anyInt(random) : smallInt(random); };

    for (int round = 0; round < 300; ++round) {
        TFontModel m;
        m.FFontType = TFontType::Variable;
        m.FCharWidth = number();
        m.FCharHeight = number();
        m.FSpacingX = number();
        m.FSpacingY = number();
        m.FOffsetX = number();
        m.FOffsetY = number();
        m.FColors = number();
        const int size = tableSize(random);
        for (int i = 0; i < size; ++i) {
            char glyph;
            do {
                glyph = static_cast<char>(glyphByte(random));
            } while (glyph == ';');
            m.FChars.Add(Ch(std::string(1, glyph), number(), number()));
        }
        TFontModel back;
        // The stale width and entry must be replaced by the parse, or the snapshots differ.
        back.FCharWidth = 77;
        back.FChars.Add(Ch("stale", 1, 1));
        const TStringList lines = ComposeParse(m, back);
        // The written lines are printed on failure so that a failing round can be reproduced.
        ASSERT_EQ(Snap(back), Snap(m)) << "round " << round << "\n" << lines.Text();
    }
}

// ---------------------------------------------------------------------------------------------
// Texts of real font files

struct FontCase {
    // One fixture font and what parsing its text must give.
    const char* file;
    Snapshot params;  // chars left empty; checked through count, first and last
    int count;
    TfntChar first;
    TfntChar last;
};

TEST(ParseDefinitionTest, RealFontTexts) {
    // Expected values for each fixture; the first and last entries check both ends of the table
    // without listing every entry.
    const FontCase cases[] = {
        {"f-4x6.fnt",
         {3, 6, 1, 0, 0, -1, 16, TFontType::Variable, {}},
         94,
         Ch("A", 0, 3),
         Ch("?", 276, 3)},
        {"il_combo.fnt",
         {63, 80, 0, 35, 0, 0, 1, TFontType::Fixed, {}},
         11,
         Ch("1", 0, 0),
         Ch("h", 0, 0)},
        {"jg.fnt", {8, 8, 0, 1, 0, 0, 16, TFontType::Fixed, {}}, 94, Ch("!", 0, 0), Ch("~", 0, 0)},
        {"name1.fnt",
         {9, 7, 0, 0, 0, 0, 256, TFontType::Variable, {}},
         63,
         Ch("a", 0, 9),
         Ch("-", 300, 4)},
        {"wins.fnt",
         {10, 7, -9, 0, 0, 0, 16, TFontType::Variable, {}},
         10,
         Ch("0", 0, 15),
         Ch("9", 180, 15)},
        // Tabs around the numbers, after "Type =" and between the map fields.
        {"rush.fnt",
         {8, 15, 0, 0, 0, 0, 14, TFontType::Variable, {}},
         11,
         Ch("0", 0, 8),
         Ch("A", 80, 67)},
    };
    for (const FontCase& c : cases) {
        TStringList lines;
        // FontText reads two little-endian 32-bit header values, at byte 24 and byte 28, as the
        // text's offset and size.
        lines.SetText(FontText(c.file));
        TFontModel m;
        ASSERT_NO_THROW(m.ParseDefinition(lines)) << c.file;
        Snapshot params = Snap(m);
        params.chars.clear();
        EXPECT_EQ(params, c.params) << c.file;
        // ASSERT stops this case before indexing c.count − 1 in a table of the wrong size.
        ASSERT_EQ(m.FChars.Count(), c.count) << c.file;
        EXPECT_EQ(m.FChars[0], c.first) << c.file;
        EXPECT_EQ(m.FChars[c.count - 1], c.last) << c.file;
    }
}

TEST(ParseDefinitionTest, JgDuplicateAndHexGlyphsAreKeptAsWritten) {
    TStringList lines;
    lines.SetText(FontText("jg.fnt"));
    TFontModel m;
    m.ParseDefinition(lines);
    int closingBrackets = 0;
    bool hex = false;
    for (const TfntChar& e : m.FChars) {
        // A glyph that occurs twice is kept as two entries, and "0x5B" stays text instead of being
        // read as a number.
        closingBrackets += e.Glyph == "]";
        hex = hex || e.Glyph == "0x5B";
    }
    EXPECT_EQ(closingBrackets, 2);
    EXPECT_TRUE(hex);
}

}  // namespace
}  // namespace kalligon
