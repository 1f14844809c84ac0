// kalligon-cli set: a font edited from a script through the editor's own document code.

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "CliTestUtil.h"
#include "cli/Cli.h"

namespace kalligon::testing {
namespace {

// Puts "set" in front of the arguments and runs the tool through Cli, so callers give only what a
// user would type after the command name.
TRun Set(std::vector<std::string> args) {
    args.insert(args.begin(), "set");
    return Cli(args);
}

// `set` on `input` with `options`, written to `output`.
TRun SetInto(const std::string& input, const std::vector<std::string>& options,
             const std::string& output) {
    // The arguments are input, options, then -o OUTPUT: SetInto("a.fnt", {"--size", "9,9"},
    // "b.fnt") runs set a.fnt --size 9,9 -o b.fnt.
    std::vector<std::string> args = {input};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"-o", output});
    return Set(args);
}

std::string TextOf(const std::string& file) {
    // Keeps only the text section, as a string, so expectations can be written out with their own
    // line breaks.
    const Bytes text = TextSection(ReadBytes(file));
    return std::string(text.begin(), text.end());
}

// A font with the given text and the picture of a fixture.
void FontWithText(const std::string& file, const std::string& text) {
    // The header's first 64 bytes (signature, version, comment) come from name1.fnt and the
    // picture from its image section. The four 32-bit fields at 16, 20, 24 and 28 are then
    // rewritten as image offset, image size, text offset and text size. With a 1000-byte picture
    // the text starts at 64 + 1000 = 1064, right after it, and nothing follows the text.
    const Bytes source = ReadBytes(kFonts + "name1.fnt");
    Bytes pcx = ImageSection(source);
    Bytes font(64, 0);
    std::copy(source.begin(), source.begin() + 64, font.begin());
    font.insert(font.end(), pcx.begin(), pcx.end());
    font.insert(font.end(), text.begin(), text.end());
    PutU32(font, 16, 64);
    PutU32(font, 20, static_cast<std::uint32_t>(pcx.size()));
    PutU32(font, 24, static_cast<std::uint32_t>(64 + pcx.size()));
    PutU32(font, 28, static_cast<std::uint32_t>(text.size()));
    WriteBytes(file, font);
}

TEST(CliSet, WithoutOptionsEveryFixtureComesBackByteForByte) {
    ScratchDir dir;
    for (const std::string& name : kFixtureFonts) {
        const std::string font = kFonts + name + ".fnt";
        // Each fixture is written once to a file and once, with -o -, to standard output. With no
        // options, both copies must match the input byte for byte.
        const TRun run = Set({font, "-o", dir / "out.fnt"});
        ASSERT_EQ(run.status, 0) << name << run.err;
        const Bytes original = ReadBytes(font);
        // Header comment and version, and the bytes before the picture, included.
        EXPECT_EQ(ReadBytes(dir / "out.fnt"), original) << name;
        const TRun piped = Set({font, "-o", "-"});
        ASSERT_EQ(piped.status, 0) << name << piped.err;
        EXPECT_EQ(Bytes(piped.out.begin(), piped.out.end()), original) << name;
    }
}

// Lines of `b` that differ from those of `a` at the same place; -1 when the counts differ.
int ChangedLines(const std::string& a, const std::string& b) {
    // Both texts are read a line at a time in step, and the first time only one of them runs out,
    // -1 comes back. "a\nb\nc" against "a\nx\nc" gives 1, and "a\nb" against "a" gives -1. getline
    // drops the '\n' but keeps a '\r', so a CRLF text compared with the same text in LF counts
    // every line as changed.
    std::istringstream x(a);
    std::istringstream y(b);
    std::string lineA;
    std::string lineB;
    int changed = 0;
    while (true) {
        const bool moreA = static_cast<bool>(std::getline(x, lineA));
        const bool moreB = static_cast<bool>(std::getline(y, lineB));
        if (moreA != moreB) {
            return -1;
        }
        if (!moreA) {
            return changed;
        }
        changed += lineA != lineB ? 1 : 0;
    }
}

// On every fixture: one option changes exactly one line of the text and nothing else of the
// file, and setting the value back gives the file as it was, byte for byte.
TEST(CliSet, OneEditOneLineAndSetBackGivesTheOriginalFile) {
    ScratchDir dir;
    for (const std::string& name : kFixtureFonts) {
        const std::string font = kFonts + name + ".fnt";
        const Bytes original = ReadBytes(font);
        const std::string text = TextOf(font);
        // change sets a new value; back sets the value read from the fixture's own text, so
        // applying both in turn must give the fixture back.
        struct Edit {
            std::vector<std::string> change;
            std::vector<std::string> back;
        };
        // The values as opened, from the text: Size, Spacing and Offset of every fixture are
        // written as two numbers and Colors as one.
        const auto value = [&text](const std::string& key) {
            // The key is found in a lower-cased copy, so "Size" and "size" both match, but the
            // value is cut from the unchanged text at the same positions, keeping its case. The
            // value runs from just after the first '=' that follows the key up to the next CR, LF
            // or ';', with spaces and tabs removed: "Size = 8, 8 ; x" gives "8,8".
            std::string lower = text;
            for (char& c : lower) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            std::size_t at = lower.find(key);
            at = lower.find('=', at) + 1;
            const std::size_t end = lower.find_first_of("\r\n;", at);
            std::string v;
            for (const char c : text.substr(at, end - at)) {
                if (c != ' ' && c != '\t') {
                    v += c;
                }
            }
            return v;
        };
        const Edit edits[] = {
            {{"--colors", "48"}, {"--colors", value("colors")}},
            {{"--size", "9,9"}, {"--size", value("size")}},
            {{"--spacing", "5,5"}, {"--spacing", value("spacing")}},
            {{"--offset", "3,3"}, {"--offset", value("offset")}},
        };
        for (const Edit& edit : edits) {
            // The changed file may differ from the fixture in one text line only and must keep its
            // image section. The file made from it by the back edit is compared with the fixture
            // as a whole, header included.
            ASSERT_EQ(SetInto(font, edit.change, dir / "changed.fnt").status, 0)
                << name << " " << edit.change[0];
            EXPECT_EQ(ChangedLines(text, TextOf(dir / "changed.fnt")), 1)
                << name << " " << edit.change[0];
            EXPECT_EQ(ImageSection(ReadBytes(dir / "changed.fnt")), ImageSection(original)) << name;

            ASSERT_EQ(SetInto(dir / "changed.fnt", edit.back, dir / "back.fnt").status, 0)
                << name << " " << edit.back[0];
            EXPECT_EQ(ReadBytes(dir / "back.fnt"), original) << name << " " << edit.change[0];
        }
    }
}

// Each case builds a font around hand-written text and compares the whole output text, so any
// other line, line break, comment or section that the options disturbed would show.
TEST(CliSet, OptionsRewriteOnlyTheirLines) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> options;
        std::string expected;
    };
    // As the cases show, a missing [Def] key (Colors in the first case, Offset in the fourth) is
    // added after the section's last key line, with the file's own line break, CRLF or a lone CR.
    // An unknown --char character is appended as the text's last line, even after a foreign
    // section. An edited map line is written with single spaces, while the untouched lines keep
    // their tabs.
    const Case cases[] = {
        {"comments and credits stay",
         "; by someone\r\n[Def]\r\nSize = 8,8\r\nType = Variable\r\n\r\n[Map]\r\nA 0 7 ; a\r\n"
         "; end\r\n",
         {"--size", "9,10", "--colors", "16"},
         "; by someone\r\n[Def]\r\nSize = 9,10\r\nType = Variable\r\nColors = 16\r\n\r\n[Map]\r\n"
         "A 0 7 ; a\r\n; end\r\n"},
        {"tabs and LF only",
         "[Def]\nSize =\t8,15\t\nType = \tVariable\n[Map]\n0\t0\t8\n1\t8\t8\n",
         {"--char", "1=9,7"},
         "[Def]\nSize =\t8,15\t\nType = \tVariable\n[Map]\n0\t0\t8\n1\t9\t7\n"},
        {"an extra section stays; a new character follows the last line",
         "[Def]\r\nType = Variable\r\n[Map]\r\nA 0 4\r\n[KOF99]\r\n",
         {"--char", "B=4,4", "--char", "A=0,3"},
         "[Def]\r\nType = Variable\r\n[Map]\r\nA 0 3\r\n[KOF99]\r\nB 4 4\r\n"},
        {"Shift-JIS bytes and lone CR",
         "[Def]\rType = Variable\r[Map]\r\x82\xA0 0 16\r\x83\x41 16 16\r",
         {"--offset", "1,0", "--char", "\x83\x41=16,15"},
         "[Def]\rType = Variable\rOffset = 1,0\r[Map]\r\x82\xA0 0 16\r\x83\x41 16 15\r"},
        {"a type change keeps every character in its cell",
         "[def]\r\nsize = 8,8\r\ntype = fixed\r\n[map]\r\nA\r\n; gap\r\nB\r\n",
         {"--type", "variable"},
         // The game counts the comment line: B's line says where the fixed font had it.
         "[def]\r\nsize = 8,8\r\ntype = variable\r\n[map]\r\nA\r\n; gap\r\nB 8 8\r\n"},
        {"a variable font made fixed keeps its lines",
         "[def]\r\nsize = 8,8\r\ntype = variable\r\n[map]\r\nA\r\n; gap\r\nB 8 8\r\n",
         {"--type", "fixed"},
         "[def]\r\nsize = 8,8\r\ntype = fixed\r\n[map]\r\nA\r\n; gap\r\nB 8 8\r\n"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        FontWithText(dir / "in.fnt", c.text);
        const TRun run = SetInto(dir / "in.fnt", c.options, dir / "out.fnt");
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_EQ(TextOf(dir / "out.fnt"), c.expected) << c.name;
        EXPECT_EQ(ImageSection(ReadBytes(dir / "out.fnt")), ImageSection(ReadBytes(dir / "in.fnt")))
            << c.name;
    }
}

// Each case must end with status 2 and its message. Afterwards the folder may hold only plain.fnt,
// the 100 'x' bytes the test wrote itself, so no case may leave out.fnt or a partial file behind.
TEST(CliSet, BadArgumentsAndFilesWriteNothing) {
    ScratchDir dir;
    const std::string font = kFonts + "wins.fnt";
    WriteText(dir / "plain.fnt", std::string(100, 'x'));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{font, "--size", "8", "-o", dir / "out.fnt"}, "--size takes two numbers"},
        {{font, "--colors", "many", "-o", dir / "out.fnt"}, "--colors takes a number"},
        {{font, "--type", "proportional", "-o", dir / "out.fnt"}, "--type takes fixed or variable"},
        {{font, "--char", "A", "-o", dir / "out.fnt"}, "--char takes GLYPH=START,WIDTH"},
        {{font, "--char"}, "--char needs"},
        {{font}, "set takes one font file and -o FILE"},
        {{dir / "plain.fnt", "-o", dir / "out.fnt"}, "plain.fnt is not a MUGEN font file (.fnt)"},
        {{dir / "missing.fnt", "-o", dir / "out.fnt"}, "missing.fnt"},
    };
    for (const Case& c : cases) {
        const TRun run = Set(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"plain.fnt"});
}

// A fixed font places each character at Size width in turn: a start and width given for one
// would be lost, so --char is refused unless the font is (or becomes) Variable.
TEST(CliSet, CharOnAFixedFontIsRefused) {
    // The refusal depends on the type the font has once the options apply. A font with no Type
    // line counts as fixed. --type fixed makes a Variable font refuse --char, and --type variable
    // lets it through; in the last case the A line becomes "A 0 5".
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> options;
        bool refused;
    };
    const Case cases[] = {
        {"fixed font", "[Def]\r\nSize = 8,8\r\n[Map]\r\nA\r\n", {"--char", "A=0,5"}, true},
        {"fixed by default", "[Def]\r\n[Map]\r\nA\r\n", {"--char", "B=8,5"}, true},
        {"made fixed",
         "[Def]\r\nType = Variable\r\n[Map]\r\nA 0 8\r\n",
         {"--type", "fixed", "--char", "A=0,5"},
         true},
        {"made variable",
         "[Def]\r\nSize = 8,8\r\n[Map]\r\nA\r\n",
         {"--type", "variable", "--char", "A=0,5"},
         false},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        FontWithText(dir / "in.fnt", c.text);
        const TRun run = SetInto(dir / "in.fnt", c.options, dir / "out.fnt");
        if (c.refused) {
            EXPECT_EQ(run.status, 2) << c.name;
            // The message starts with the input path and ": ", so the refused file is named.
            EXPECT_NE(run.err.find(dir / "in.fnt: --char sets a character's start and width, "
                                         "which a Fixed font does not have"),
                      std::string::npos)
                << c.name << ": " << run.err;
            EXPECT_EQ(dir.Files(), std::vector<std::string>{"in.fnt"}) << c.name;
        } else {
            ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
            EXPECT_NE(TextOf(dir / "out.fnt").find("A 0 5\r\n"), std::string::npos) << c.name;
            // The accepted case's output is removed, so a refused case placed after it would still
            // find only in.fnt.
            std::filesystem::remove(dir / "out.fnt");
        }
    }
}

}  // namespace
}  // namespace kalligon::testing
