/*
 * Tests of the font doctor and of the editor's reading of a definition. DiagnoseDefinition takes a
 * definition text and the facts of its picture (width, height and a pointer to the pixels) and
 * returns findings, each with a kind, a line, a glyph, a severity, a message, and the id and
 * values of the row of the text table that made the message. Diagnose, Font, Describe and
 * MessagesOf build inputs and flatten results for comparison. TFontDoctor caches tables per
 * picture until ForgetPicture is called. ReadDefinition is held against
 * TFontModel::ParseDefinition.
 */
#include "doctor/FontDoctor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "doctor/EditorReading.h"
#include "document/Fnt.h"
#include "pcx/Pcx.h"
#include "platform/Streams.h"
#include "raster/Bitmap.h"

namespace kalligon::engine {
namespace {

using ::testing::IsEmpty;

// A 20 x 4 strip, every pixel colour 5.
TEnginePicture Strip() {
    TEnginePicture picture;
    picture.Width = 20;
    picture.Height = 4;
    picture.Pixels.assign(80, 5);
    return picture;
}

// The strip is made once and kept static, so the pointer handed to the doctor stays valid for
// every call. The braces fill the first three fields of the picture facts: width, height and the
// pixels.
std::vector<TFinding> Diagnose(const std::string& text) {
    static const TEnginePicture strip = Strip();
    return DiagnoseDefinition(text, {strip.Width, strip.Height, &strip});
}

// "[Def]" with the given lines first (the engine takes the first line of a key), then a clean
// variable font's parameters, then "[Map]" and the map lines; LF line breaks. The [Map] line is
// line 8 plus the number of extra [Def] lines.
std::string Font(const std::string& def, const std::string& map, const char* type = "Variable") {
    return "[Def]\n" + def +
           "Size = 4,4\nSpacing = 0,0\nColors = 256\nOffset = 0,0\nType = " + type + "\n\n[Map]\n" +
           map;
}

// One line per finding, used both in failure messages and to compare whole lists of findings as
// one string.
std::string Describe(const std::vector<TFinding>& findings) {
    std::string text;
    for (const TFinding& f : findings) {
        text += std::string(SeverityName(f.Severity)) + " " + f.Kind + " line " +
                std::to_string(f.Line) + " [" + f.Glyph + "]: " + f.Message + "\n";
    }
    return text;
}

// Keeps the messages of one kind in the order the doctor gave them.
std::vector<std::string> MessagesOf(const std::vector<TFinding>& findings, const char* kind) {
    std::vector<std::string> messages;
    for (const TFinding& f : findings) {
        if (f.Kind == kind) {
            messages.push_back(f.Message);
        }
    }
    return messages;
}

TEST(FontDoctor, CleanFontsGiveNothing) {
    // The brackets and semicolons given as 0x5B and 0x3B avoid the bracket and semicolon findings,
    // and a comment after an entry is allowed. The fixed font's three cells of width 4 end at
    // column 11, inside the 20-column strip. A and a share one cell, and identical cells are no
    // overlap.
    for (const std::string& text : {Font("", "A 0 4\nB 4 4\n0x5B 8 4\n0x3B 12 4 ; semicolon\n"),
                                    Font("", "A\nB\nC\n", "Fixed"), Font("", "A 0 4\na 0 4\n")}) {
        EXPECT_THAT(Diagnose(text), IsEmpty()) << text << Describe(Diagnose(text));
    }
}

TEST(FontDoctor, EachKindOfEngineFinding) {
    struct Case {
        const char* kind;
        std::string text;
        int line;
        std::string glyph;
        TSeverity severity = TSeverity::Warning;
    };
    const std::vector<Case> cases = {
        {"engine-no-def", "[Def ]\nSize = 4,4\n[Map]\nA 0 4\n", 0, "", TSeverity::Error},
        {"engine-no-def", "[Def]\rSize = 4,4\rType = Variable\r[Map]\rA 0 4\r", 0, "",
         TSeverity::Error},
        {"engine-map-before-def", "[Map]\nA 0 4\n[Def]\nSize = 4,4\n", 1, ""},
        {"engine-no-map", "[Def]\nSize = 4,4\nType = Variable\nmap:\nA 0 4\n", 0, ""},
        {"engine-unknown-key", Font("Colours = 16\n", "A 0 4\n"), 2, ""},
        {"engine-key-without-value", Font("Spacing 1,1\n", "A 0 4\n"), 2, ""},
        {"engine-key-repeated", Font("Size = 4,4\n", "A 0 4\n"), 3, ""},
        {"engine-truetype", Font("Type = TrueType\n", "A 0 4\n"), 2, "", TSeverity::Error},
        {"engine-file-key", Font("File = f.ttf\n", "A 0 4\n"), 2, "", TSeverity::Error},
        {"engine-sprite-banks", Font("BankType = Sprite\n", "A 0 4\n"), 2, ""},
        {"engine-colors", Font("Colors = 20\n", "A 0 4\n"), 2, ""},
        {"engine-size-width-zero", Font("Size = 0,4\n", "A 0 4\n"), 2, ""},
        {"engine-size-height", Font("Size = 4,3\n", "A 0 4\n"), 2, ""},
        {"engine-semicolon-glyph", Font("", "A 0 4\n; 4 4\n"), 10, ";"},
        {"engine-map-gap", Font("", "A\n\nB\n", "Fixed"), 10, ""},
        {"engine-map-gap", Font("", "A\n; the rest\nB\n", "Fixed"), 10, ""},
        {"engine-map-ended", Font("", "A 0 4\n[ 4 4\nB 8 4\n"), 10, "["},
        {"engine-same-character", Font("", "A 0 4\n0x41 4 4\n"), 10, "0x41"},
        {"engine-first-byte", Font("", "AB 0 4\n"), 9, "AB"},
        {"engine-first-byte", Font("", "\xC3\xA9 0 4\n"), 9, "\xC3\xA9"},
        {"engine-high-byte", Font("", "\xE9 0 4\n"), 9, "\xE9"},
        {"engine-space-glyph", Font("", "0x20 0 4\n"), 9, "0x20"},
        {"engine-width-zero", Font("", "A 0 0\n"), 9, "A"},
        {"engine-negative-width", Font("", "A 4 -4\n"), 9, "A"},
        {"engine-bank-colours", Font("Colors = 16\n", "A 0 4\n"), 10, "A"},
        {"engine-reads-differently", Font("", "A\nB 8 4\n", "Fixed"), 10, "B"},
        {"engine-does-not-read", Font("", "A 0 4\n[Map]\nB 4 4\n"), 11, "B"},
        {"engine-outside-picture", Font("", "A 30 4\n", "Fixed"), 9, "A"},
    };
    // A case passes if any finding of its kind matches. Findings of other kinds are not checked
    // here.
    for (const Case& c : cases) {
        const std::vector<TFinding> findings = Diagnose(c.text);
        bool found = false;
        for (const TFinding& f : findings) {
            if (f.Kind == c.kind) {
                found = true;
                EXPECT_EQ(f.Line, c.line) << c.kind << "\n" << Describe(findings);
                EXPECT_EQ(f.Glyph, c.glyph) << c.kind;
                EXPECT_EQ(f.Severity, c.severity) << c.kind;
                // Only findings tied to a line must name it at the start of the message.
                if (f.Line > 0) {
                    EXPECT_THAT(f.Message,
                                ::testing::StartsWith("definition line " + std::to_string(f.Line)))
                        << c.kind;
                }
            }
        }
        EXPECT_TRUE(found) << c.kind << " missing in\n" << c.text << "\n" << Describe(findings);
    }
}

// The engine takes Colors within 1 to 255 and rounds it up to a multiple of 16 for its banks;
// the finding says which of the two happened, and nothing where neither does.
// A picture taller than Size height is a design when some characters stand on the baseline
// (row Size.h - 1) and others hang below it; otherwise the difference is worth a warning.
TEST(FontDoctor, SizeHeightAllowsDescendersBelowTheBaseline) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;  // '#' ink, '.' colour 0; three cells of 3 columns
        const char* size;
        bool warned;
    };
    // The cells are A at columns 0 to 2, g at 3 to 5 and B at 6 to 7, and Size 3,3 puts the
    // baseline on row 2. In the first case, g's ink on row 3 hangs while A's ink on row 2 stands,
    // so no warning. In the fourth case, the ink on row 3 is at column 8, outside every cell.
    const std::vector<Case> cases = {
        {"one stands, one hangs",
         {"##.##.##.", "##.##.##.", "##.##....", "...##...."},
         "3,3",
         false},
        {"every character hangs",
         {"##.##.##.", "##.##.##.", "##.##.##.", "##.##.##."},
         "3,3",
         true},
        {"nothing below the baseline",
         {"##.##.##.", "##.##.##.", "##.##.##.", "........."},
         "3,3",
         true},
        {"ink below only outside the cells",
         {"##.##.##.", "##.##.##.", "##.##.##.", "........#"},
         "3,3",
         true},
        {"Size height above the picture",
         {"##.##.##.", "##.##.##.", "##.##.##.", "...##...."},
         "3,5",
         true},
        {"Size height 0", {"##.##.##.", "...##...."}, "3,0", true},
    };
    for (const Case& c : cases) {
        TEnginePicture picture;
        picture.Width = 9;
        picture.Height = static_cast<std::int32_t>(c.rows.size());
        for (const std::string& row : c.rows) {
            for (const char pixel : row) {
                picture.Pixels.push_back(pixel == '#' ? 250 : 0);
            }
        }
        // Colors = 16 is given so that the ink colour 250 lies in the banks.
        const std::string text = std::string("[Def]\nSize = ") + c.size +
                                 "\nSpacing = 0,0\nColors = 16\nOffset = 0,0\nType = "
                                 "Variable\n\n[Map]\nA 0 3\ng 3 3\nB 6 2\n";
        const std::vector<TFinding> findings =
            DiagnoseDefinition(text, {picture.Width, picture.Height, &picture});
        EXPECT_EQ(MessagesOf(findings, "engine-size-height").size(), c.warned ? 1u : 0u)
            << c.name << "\n"
            << Describe(findings);
    }
}

TEST(FontDoctor, ColorsSaysWhatTheEngineMakesOfIt) {
    struct Case {
        const char* colors;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"0",
         {"definition line 2: Colors = 0 is below 1: the engine takes it as 1 and makes banks "
          "of the top 16 colours (240 to 255), 15 of them"}},
        {"-40",
         {"definition line 2: Colors = -40 is below 1: the engine takes it as 1 and makes banks "
          "of the top 16 colours (240 to 255), 15 of them"}},
        {"20",
         {"definition line 2: Colors = 20 is not a multiple of 16: the engine rounds it up to 32 "
          "and makes banks of the top 32 colours (224 to 255), 7 of them"}},
        {"16", {}},
        {"32", {}},
        {"255", {}},
    };
    for (const Case& c : cases) {
        const std::vector<TFinding> findings =
            Diagnose(Font("Colors = " + std::string(c.colors) + "\n", "A 0 4\n"));
        EXPECT_EQ(MessagesOf(findings, "engine-colors"), c.messages) << c.colors;
    }
}

// What the picture's header and decoding tell, as the game needs it: an 8-bit picture in one
// plane. The window and the command line give the same facts and so get the same findings.
TEST(FontDoctor, PictureTheGameCannotReadIsAnError) {
    struct Case {
        const char* name;
        TPictureState state;
        std::int32_t bits, planes;
        bool shown;
        std::int32_t bytesPerLine;
        std::vector<std::string> kinds;
    };
    // The kinds are compared whole and in order. So "8 bits in two planes" and "too large" each
    // give their one finding and no picture-not-8-bit. "Not told" gives nothing, because the
    // doctor has no facts to judge.
    const std::vector<Case> cases = {
        {"8-bit", TPictureState::PCX, 8, 1, true, 64, {}},
        {"not told", TPictureState::Unknown, 0, 0, true, 64, {}},
        {"1-bit", TPictureState::PCX, 1, 1, true, 64, {"picture-not-8-bit"}},
        {"4-bit", TPictureState::PCX, 4, 1, true, 64, {"picture-not-8-bit"}},
        {"4 planes", TPictureState::PCX, 1, 4, true, 64, {"picture-not-8-bit"}},
        {"24-bit", TPictureState::PCX, 8, 3, true, 64, {"picture-not-8-bit"}},
        {"8 bits in two planes", TPictureState::PCX, 4, 2, false, 64, {"picture-not-shown"}},
        {"8-bit but not shown", TPictureState::PCX, 8, 1, false, 64, {"picture-not-shown"}},
        {"none", TPictureState::None, 0, 0, true, 64, {"no-picture"}},
        {"not PCX", TPictureState::NotPCX, 0, 0, true, 64, {"not-pcx"}},
        {"too large", TPictureState::TooLarge, 8, 1, false, 64, {"picture-too-large"}},
        {"lines too short for the width",
         TPictureState::PCX,
         8,
         1,
         false,
         19,
         {"picture-not-shown"}},
    };
    for (const Case& c : cases) {
        TPictureFacts facts;
        facts.Width = 20;
        facts.Height = 4;
        facts.State = c.state;
        facts.BitsPerPixel = c.bits;
        facts.Planes = c.planes;
        facts.Shown = c.shown;
        facts.BytesPerLine = c.bytesPerLine;
        std::vector<std::string> kinds;
        for (const TFinding& f : DiagnoseDefinition(Font("", "A 0 4\n"), facts)) {
            kinds.push_back(f.Kind);
            EXPECT_EQ(f.Severity, TSeverity::Error) << c.name << ": " << f.Message;
        }
        EXPECT_EQ(kinds, c.kinds) << c.name;
    }
    // Height is left at its default, and the message still names the shortfall: 20 pixels of 8
    // bits need 20 bytes a line, and the header gives 19.
    TPictureFacts shortLines;
    shortLines.State = TPictureState::PCX;
    shortLines.Width = 20;
    shortLines.BitsPerPixel = 8;
    shortLines.Planes = 1;
    shortLines.Shown = false;
    shortLines.BytesPerLine = 19;
    EXPECT_EQ(DiagnoseDefinition(Font("", "A 0 4\n"), shortLines).at(0).Message,
              "the picture cannot be shown: its lines of 19 bytes are too short for 20 pixels of "
              "8 bits");
    TPictureFacts large;
    large.State = TPictureState::TooLarge;
    large.Width = 65535;
    large.Height = 65535;
    EXPECT_EQ(DiagnoseDefinition(Font("", "A 0 4\n"), large).at(0).Message,
              "the picture declares 65535 x 65535 pixels, more than can be held in memory: "
              "neither the editor nor the game can read it");
}

// The facts a PCX object gives the doctor: what its bytes declare, and whether it decoded.
TEST(FontDoctor, PictureFactsOfAPcxObject) {
    // An object never loaded gives None. Bytes that are not a PCX header give NotPCX.
    TPCX none;
    EXPECT_EQ(PictureFactsOf(none).State, TPictureState::None);
    TPCX junk;
    TMemoryStream bytes;
    bytes.WriteBuffer(std::string(200, 'x').data(), 200);
    junk.LoadFromStream(bytes);
    EXPECT_EQ(PictureFactsOf(junk).State, TPictureState::NotPCX);
    // Each depth is encoded by the core. Its bits times planes must give the depth back, however
    // the encoder splits it. Only depths up to 8 get a palette.
    for (const std::int32_t bits : {1, 4, 8, 24}) {
        TPCX pcx;
        TBitmap bitmap(5, 3, bits);
        if (bits <= 8) {
            bitmap.SetPalette(std::vector<TPaletteEntry>(std::size_t{1} << bits));
        }
        pcx.Assign(bitmap);
        const TPictureFacts facts = PictureFactsOf(pcx);
        EXPECT_EQ(facts.State, TPictureState::PCX) << bits;
        EXPECT_EQ(facts.BitsPerPixel * facts.Planes, bits);
        EXPECT_EQ(facts.Width, 5) << bits;
        EXPECT_EQ(facts.Height, 3) << bits;
        EXPECT_TRUE(facts.Shown) << bits;
    }
}

// Every message comes from one row of the table, its English made with the finding's values.
TEST(FontDoctor, EveryFindingIsARowOfTheTableWithItsValues) {
    // Ids must be unique, since a finding names its row by id alone.
    std::set<std::string> ids;
    for (const TFindingText& text : FindingTexts()) {
        EXPECT_TRUE(ids.insert(text.Id).second) << "twice: " << text.Id;
        EXPECT_FALSE(std::string(text.Kind).empty()) << text.Id;
    }
    // The texts are chosen to set off many kinds at once: bad numbers, unknown and repeated keys,
    // a TrueType type, duplicate and semicolon glyphs, a high byte, a glyph outside the strip, a
    // negative width and a map ended by "[".
    const std::vector<std::string> texts = {
        Font("Colours = 16\nColors = 20\nType = TrueType\n", "A 0 4\nA 2 4\n; 1\nB\n\xE9 0 1\n"),
        "[Def ]\nSize = x,4\n[Map]\nA 0 4\n", "[Map]\nA 0 4\n[Def]\nSize = 4,x\nType = Fixd\n",
        Font("", "A 30 4\n \nC 0 -2\n0x41 0 4\n[\nB 0 4\n")};
    std::set<std::string> seen;
    for (const std::string& text : texts) {
        for (const TFinding& f : Diagnose(text)) {
            const auto row = std::find_if(FindingTexts().begin(), FindingTexts().end(),
                                          [&](const TFindingText& t) { return f.Text == t.Id; });
            ASSERT_NE(row, FindingTexts().end()) << f.Text;
            EXPECT_EQ(f.Kind, row->Kind);
            EXPECT_EQ(f.Severity, row->Severity) << f.Text;
            EXPECT_EQ(f.Message, FormatFinding(row->English, f.Values)) << f.Text;
            // A '%' left in a message would mean a placeholder was not filled.
            EXPECT_EQ(f.Message.find('%'), std::string::npos) << f.Message;
            seen.insert(f.Text);
        }
    }
    EXPECT_GE(seen.size(), 15u) << "the texts above give most kinds of finding";
}

TEST(FontDoctor, FormatFindingPutsEachValueInItsPlace) {
    const std::vector<std::string> ten = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    struct Case {
        const char* text;
        const char* expected;
    };
    // Placeholders count from %1 and take two digits, so %10 is the tenth value, not %1 followed
    // by 0. %% gives one %. A number past the values gives nothing. A % not followed by 1 or more
    // stays as written.
    const Case cases[] = {
        {"%1 and %2", "a and b"},          {"%2%1", "ba"},
        {"%9 to %10", "i to j"},           {"100%% of %3", "100% of c"},
        {"%11 is missing", " is missing"}, {"a lone % and %0 stay", "a lone % and %0 stay"},
        {"ends with %", "ends with %"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFinding(c.text, ten), c.expected) << c.text;
    }
    // With fewer values than placeholders, the missing ones become empty.
    EXPECT_EQ(FormatFinding("%1 %2", {"x"}), "x ");
}

// The colour named is the first a row-by-row scan of the glyph's cell meets, wherever in a tall
// strip it lies and however the cells overlap; a glyph only in bank colours is not counted.
TEST(FontDoctor, BankColoursNameTheFirstColourOfEachGlyph) {
    // Cells: A covers columns 0 to 1, C column 3, D columns 2 to 3 and E columns 6 to 7. Scanning
    // D's cell row by row, row 70 meets column 2 (colour 11) before column 3 (colour 9). E's only
    // ink, 240, lies in the top 16 colours (240 to 255), which are the banks for Colors = 16.
    TEnginePicture tall;
    tall.Width = 8;
    tall.Height = 300;
    tall.Pixels.assign(8 * 300, 0);
    const auto put = [&](int x, int y, std::uint8_t index) { tall.Pixels[y * 8 + x] = index; };
    put(1, 250, 7);    // A's only colour outside the banks, deep down
    put(2, 130, 250);  // a bank colour above it, which does not count
    put(3, 70, 9);     // in C and D
    put(2, 70, 11);    // same row, further left: first for D
    put(6, 10, 240);   // E: bank colours only
    const std::string text = Font("Colors = 16\n", "A 0 2\nC 3 1\nD 2 2\nE 6 2\n");
    const std::vector<std::string> messages = MessagesOf(
        DiagnoseDefinition(text, {tall.Width, tall.Height, &tall}), "engine-bank-colours");
    // All glyphs outside the banks make one finding. It names the first glyph's colour and lists
    // every such glyph.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0], ::testing::HasSubstr("\"A\": uses colour 7,"));
    EXPECT_THAT(messages[0], ::testing::HasSubstr("(3 characters in all: A C D)"));
}

// For every column and every colour limit, the tables name the pixel a top-down scan of the
// column meets first with a colour from 1 to the limit - 1: pictures of several row blocks,
// sparse and dense, with colours dropping and rising down a column.
TEST(PictureTables, FirstPixelBelowEachLimitAsAScanFindsIt) {
    // A fixed seed, so any failing picture comes out the same on every run.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    struct Case {
        std::int32_t width, height, percentSet;
    };
    // The heights 63, 64 and 65 lie on each side of 64, and 200 and 300 are taller still. The
    // densities run from 2 to 100 percent of pixels set.
    for (const Case c : {Case{1, 1, 100}, Case{7, 63, 30}, Case{13, 64, 5}, Case{9, 65, 60},
                         Case{33, 200, 2}, Case{4, 300, 100}}) {
        TEnginePicture picture;
        picture.Width = c.width;
        picture.Height = c.height;
        picture.Pixels.resize(static_cast<std::size_t>(c.width * c.height));
        for (std::uint8_t& pixel : picture.Pixels) {
            pixel = static_cast<int>(next() % 100) < c.percentSet
                        ? static_cast<std::uint8_t>(next() % 256)
                        : std::uint8_t{0};
        }
        const TPictureTables tables(picture);
        // A limit of 1 admits no colour, so every column gives -1. A limit of 256 admits every
        // colour but 0.
        for (const std::int32_t lowest : {1, 2, 16, 100, 240, 255, 256}) {
            const std::vector<TPictureTables::TPixel> firsts = tables.FirstBelow(lowest);
            ASSERT_EQ(firsts.size(), static_cast<std::size_t>(c.width));
            for (std::int32_t x = 0; x < c.width; ++x) {
                // Reference scan: the first row whose pixel is neither 0 nor at or above the
                // limit.
                std::int32_t row = 0;
                while (row < c.height &&
                       (picture.At(x, row) == 0 || picture.At(x, row) >= lowest)) {
                    ++row;
                }
                const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                          " column " + std::to_string(x) + " below " +
                                          std::to_string(lowest);
                if (row == c.height) {
                    EXPECT_EQ(firsts[x].Row, -1) << where;
                } else {
                    EXPECT_EQ(firsts[x].Row, row) << where;
                    EXPECT_EQ(firsts[x].Colour, picture.At(x, row)) << where;
                }
            }
        }
    }
    // An empty picture gives no columns at all.
    EXPECT_TRUE(TPictureTables(TEnginePicture{}).FirstBelow(16).empty());
}

// The doctor of an edited font gives after every edit what a fresh check gives, also when the
// edit changes the banks; a check of another picture (other rows, or the same rows after
// ForgetPicture) reads that picture.
TEST(FontDoctor, ChecksAfterEditsFindWhatAFreshCheckFinds) {
    TEnginePicture tall;
    tall.Width = 8;
    tall.Height = 130;
    tall.Pixels.assign(8 * 130, 0);
    const auto put = [](TEnginePicture& p, int x, int y, std::uint8_t index) {
        p.Pixels[static_cast<std::size_t>(y * p.Width + x)] = index;
    };
    put(tall, 1, 100, 7);
    // With Colors = 64 the banks take the top 64 colours, 192 to 255, so 200 falls inside them;
    // for 16 and 32 it falls outside.
    put(tall, 3, 20, 200);  // outside the banks of 16 and 32 colours, inside those of 64
    put(tall, 5, 70, 230);  // outside the banks of 16 colours only
    const TPictureFacts facts{tall.Width, tall.Height, &tall};
    const std::vector<std::string> edits = {
        Font("Colors = 16\n", "A 0 2\nB 2 2\nC 4 2\nD 6 2\n"),
        Font("Colors = 32\n", "A 0 2\nB 2 2\nC 4 2\nD 6 2\n"),
        Font("Colors = 64\n", "A 0 2\nB 2 2\nC 4 2\nD 6 2\n"),
        Font("Colors = 64\n", "A 0 1\nB 2 2\nC 4 2\nD 6 2\n"),
        Font("Colors = 256\n", "A 0 2\n"),
        Font("Colors = 16\n", "A 1 4\nB 5 1\n"),
    };
    // One doctor reused across every edit, so its cached tables must give what a fresh
    // DiagnoseDefinition gives, even when Colors changes the banks.
    TFontDoctor doctor;
    for (const std::string& text : edits) {
        EXPECT_EQ(Describe(doctor.Check(text, facts)), Describe(DiagnoseDefinition(text, facts)))
            << text;
    }
    const std::string text = edits[0];
    ASSERT_EQ(MessagesOf(doctor.Check(text, facts), "engine-bank-colours").size(), 1u);

    // A picture at another address is read anew, and going back to the first picture reads it
    // again.
    TEnginePicture clean = tall;
    clean.Pixels.assign(clean.Pixels.size(), 0);
    EXPECT_THAT(
        MessagesOf(doctor.Check(text, {clean.Width, clean.Height, &clean}), "engine-bank-colours"),
        IsEmpty());
    EXPECT_EQ(MessagesOf(doctor.Check(text, facts), "engine-bank-colours").size(), 1u);

    // The same rows with other pixels: the tables are kept until the doctor is told.
    std::fill(tall.Pixels.begin(), tall.Pixels.end(), std::uint8_t{0});
    EXPECT_EQ(MessagesOf(doctor.Check(text, facts), "engine-bank-colours").size(), 1u)
        << "a re-check reads the tables made before, not the pixels";
    doctor.ForgetPicture();
    EXPECT_THAT(MessagesOf(doctor.Check(text, facts), "engine-bank-colours"), IsEmpty());
}

// Blank and comment lines in a row make one finding however many there are; a line that maps a
// character ends the run.
TEST(FontDoctor, ARunOfMapGapsIsOneFinding) {
    const std::vector<TFinding> findings =
        Diagnose(Font("", "A\n\n; note\n\nB\n\nC\n" + std::string(5000, '\n') + "D\n", "Fixed"));
    EXPECT_THAT(MessagesOf(findings, "engine-map-gap"),
                ::testing::ElementsAre(
                    "definition lines 10 to 12: these 3 blank or comment lines inside [Map] move "
                    "the engine's running position by Size width each: every later character "
                    "without a start column shifts",
                    "definition line 14: a blank line inside [Map] moves the engine's running "
                    "position by Size width: every later character without a start column shifts",
                    "definition lines 16 to 5015: these 5000 blank or comment lines inside [Map] "
                    "move the engine's running position by Size width each: every later "
                    "character without a start column shifts"));
}

TEST(FontDoctor, BothReadingsOfACharacterAreNamed) {
    const std::vector<TFinding> findings = Diagnose(Font("", "A\n; gap\nB\nC 12 2\n", "Fixed"));
    EXPECT_THAT(MessagesOf(findings, "engine-reads-differently"),
                ::testing::ElementsAre(
                    "definition line 11, character \"B\": the game engine reads start 8, width 4; "
                    "the editor reads start 4, width 4",
                    "definition line 12, character \"C\": the game engine reads start 12, width "
                    "2; the editor reads start 8, width 4"));
}

TEST(FontDoctor, EachOverlappingCellIsReportedOnceWithTheCellReachingFurthest) {
    // Characters are numbered from 1 in map order, and each later cell is named with one earlier
    // cell, the one reaching furthest right. C at column 3 meets A (to 3) and B (to 5) and is
    // named with B. F meets D and E, both ending at 11, and is named with D, the first. E, the
    // same cell as D, and G, of width 0, give nothing.
    const std::vector<TFinding> findings =
        Diagnose(Font("", "A 0 4\nB 2 4\nC 3 1\nD 10 2\nE 10 2\nF 11 3\nG 14 0\n"));
    EXPECT_THAT(MessagesOf(findings, "overlap"),
                ::testing::ElementsAre(
                    "characters 1 \"A\" (start 0, width 4) and 2 \"B\" (start 2, width 4) "
                    "overlap in columns 2 to 3",
                    "characters 2 \"B\" (start 2, width 4) and 3 \"C\" (start 3, width 1) "
                    "overlap in columns 3 to 3",
                    "characters 4 \"D\" (start 10, width 2) and 6 \"F\" (start 11, width 3) "
                    "overlap in columns 11 to 11"));
}

TEST(EditorReading, OneLineAtATimeReadsAsTheWholeText) {
    // The texts cover keys with no section, a lower-case [map], keys inside the map and a second
    // [Def]. The fixture fonts are added below.
    std::vector<std::string> texts = {
        Font("", "A 0 4\nB 4 4\n"),
        Font("", "A\n; x\nB 8 4\n", "Fixed"),
        "no section\nA 1 2\n[map]\nB 3 4\ndef in the map\nType=Variable\nC 5 6\nsize = 9,9\n",
        "[Def]\nType = Fixed\nSize = 3,3\n[Map]\nA\n[Def]\nType = Variable\nB 1 1\n",
    };
    for (const char* name : {"f-4x6", "il_combo", "jg", "name1", "rush", "wins"}) {
        TFNT file;
        file.LoadFromFile(std::string(KALLIGON_TEST_DATA) + "/fixtures/fonts/" + name + ".fnt");
        texts.push_back(file.FDefinition.Text());
    }
    for (const std::string& text : texts) {
        TStringList lines;
        lines.SetText(text);
        TFontModel whole;
        whole.New();
        whole.ParseDefinition(lines);
        const TDefinition reading = ReadDefinition(text);
        const TFontModel& m = reading.Model;
        EXPECT_EQ(std::vector<TfntChar>(m.FChars.begin(), m.FChars.end()),
                  std::vector<TfntChar>(whole.FChars.begin(), whole.FChars.end()))
            << text;
        EXPECT_EQ(m.FFontType, whole.FFontType) << text;
        EXPECT_EQ(
            (std::vector<int>{m.FCharWidth, m.FCharHeight, m.FSpacingX, m.FSpacingY, m.FOffsetX,
                              m.FOffsetY, m.FColors}),
            (std::vector<int>{whole.FCharWidth, whole.FCharHeight, whole.FSpacingX, whole.FSpacingY,
                              whole.FOffsetX, whole.FOffsetY, whole.FColors}))
            << text;
        // Exactly one entry line per character read.
        EXPECT_EQ(reading.EntryLines.size(), static_cast<std::size_t>(m.FChars.Count()));
    }
}

TEST(EditorReading, BadLinesAreLeftOutAndNamed) {
    const TDefinition reading = ReadDefinition(
        "[Def]\r\nSize = 4,x\r\nSpacing = 2,3\r\nColors = 1x\r\nType = Fixd\r\n[Map]\r\nA\r\n"
        "B 7 7\r\n");
    ASSERT_EQ(reading.Problems.size(), 3u);
    EXPECT_EQ(reading.Problems[0].Line, 2);
    EXPECT_EQ(reading.Problems[0].Message, "'x' is not a valid integer value");
    EXPECT_EQ(reading.Problems[1].Line, 4);
    EXPECT_EQ(reading.Problems[2].Line, 5);
    // A bad line is dropped whole, so Size = 4,x leaves the width at 0, while the good Spacing
    // line is still read.
    EXPECT_EQ(reading.Model.FCharWidth, 0) << "the first number of a bad line is not kept";
    EXPECT_EQ(reading.Model.FSpacingY, 3);
    EXPECT_EQ(reading.EntryLines, (std::vector<int>{7, 8}));

    // A bad Type followed by a good one gives no problem at all.
    const TDefinition typed = ReadDefinition("[Def]\nType = Fixd\nType = Variable\n[Map]\nA 1 2\n");
    EXPECT_THAT(typed.Problems, IsEmpty()) << "a later Type line sets the type";
    EXPECT_EQ(typed.Model.FFontType, TFontType::Variable);
}

// The stored text is split into lines as the window splits it: CR LF, a lone CR and a lone LF
// each end a line, a final break adds none, and an empty line counts. The line numbers of
// entries and problems follow.
TEST(EditorReading, LineNumbersFollowEveryKindOfBreak) {
    // Lines: 1 "[Def]" (CR), 2 Size (CR LF), 3 empty (LF), 4 Type (LF), 5 "[Map]" (CR LF), 6 A
    // (CR), 7 B (LF), 8 empty (CR LF), 9 C with no break.
    const std::string text = "[Def]\rSize = 4,x\r\n\nType = Fixd\n[Map]\r\nA\rB 7 7\n\r\nC";
    const TDefinition reading = ReadDefinition(text);
    EXPECT_EQ(reading.EntryLines, (std::vector<int>{6, 7, 9}));
    ASSERT_EQ(reading.Problems.size(), 2u);
    EXPECT_EQ(reading.Problems[0].Line, 2);
    EXPECT_EQ(reading.Problems[1].Line, 4);
    // The problem for a bad Type quotes the whole line.
    EXPECT_THAT(reading.Problems[1].Message, ::testing::HasSubstr("'Type = Fixd'"));

    // The same text split by TStringList must give the same numbers as the text read whole.
    TStringList lines;
    lines.SetText(text);
    const TDefinition listed = ReadDefinition(lines);
    EXPECT_EQ(listed.EntryLines, reading.EntryLines);
    EXPECT_EQ(listed.Problems.size(), reading.Problems.size());
    EXPECT_EQ(ReadDefinition(text + "\r\n").EntryLines, reading.EntryLines)
        << "a final break adds no line";
}

}  // namespace
}  // namespace kalligon::engine
