// kalligon-cli generate: fonts that `check` finds nothing in, and refusals that write nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "CliTestUtil.h"

namespace kalligon::testing {
namespace {

using ::testing::HasSubstr;

// Fixed system paths: these tests need DejaVu Sans and Terminus installed there.
const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kTerminus = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";

// The lines of the definition text of a font file.
std::vector<std::string> MapLines(const std::string& file) {
    const Bytes text = TextSection(ReadBytes(file));
    std::vector<std::string> lines;
    std::string line;
    bool inMap = false;
    for (const std::uint8_t byte : text) {
        if (byte == '\n') {
            if (inMap) {
                lines.push_back(line);
            }
            inMap = inMap || line == "[Map]";
            line.clear();
        } else if (byte != '\r') {
            line += static_cast<char>(byte);
        }
    }
    return lines;
}

// Each generated font must make check exit 0 with no output, and no map line may be empty, a
// comment or a section header.
TEST(CliGenerate, FontsMadeAreCleanForCheck) {
    const std::vector<std::vector<std::string>> cases = {
        {"DejaVu Sans", "--size", "32", "--charset", "latin1", "--outline", "2"},
        {"DejaVu Serif:bold", "--size", "9", "--mono"},
        {kSans, "--size", "18", "--chars", "[;]\xc3\xa9\xe2\x82\xac gjpqy", "--type", "fixed"},
        {kSans, "--size", "24", "--color", "#ffcc00", "--shadow", "2,2", "--shadow-color",
         "#202020", "--gradient", "#ffffff,#ff0000", "--banks", "#00ff00,#0000ff,#ff00ff",
         "--spacing", "1,2"},
        {kSans, "--size", "20", "--colors", "48", "--banks", "#ff0000", "--outline", "1",
         "--outline-color", "#0000ff"},
        {kTerminus, "--size", "16", "--charset", "latin1"},
        {"DejaVu Sans Mono", "--size", "14", "--from", kFonts + "jg.fnt"},
    };
    ScratchDir dir;
    // Copied so the inserted command and output leave cases unchanged.
    for (std::vector<std::string> args : cases) {
        const std::string out = dir / "made.fnt";
        // Removed first so a failing run cannot pass on the previous case's file.
        std::filesystem::remove(out);
        args.insert(args.begin(), "generate");
        args.insert(args.end(), {"-o", out});
        const TRun made = Cli(args);
        // args[1] is the font and args[3] the size, after the inserted "generate".
        ASSERT_EQ(made.status, 0) << args[1] << " " << args[3] << "\n" << made.err;
        EXPECT_THAT(made.out, HasSubstr("made "));
        const TRun check = Cli({"check", out});
        EXPECT_EQ(check.status, 0) << args[1] << " " << args[3] << "\n" << check.out;
        EXPECT_EQ(check.out, "");
        for (const std::string& line : MapLines(out)) {
            EXPECT_FALSE(line.empty() || line[0] == ';' || line[0] == '[') << line;
        }
    }
}

TEST(CliGenerate, LeftOutCharactersAreNamedInOneWarning) {
    ScratchDir dir;
    // The literal is split because B is a hex digit: written as one string, \x80B would be read as
    // a single escape.
    const TRun run = Cli({"generate", kSans, "--size", "12", "--chars",
                          "A\xe4\xb8\x80"
                          "B\xe4\xb8\x81",
                          "-o", dir / "f.fnt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "kalligon-cli: warning: " + kSans +
                           " has no glyph for 2 characters, left out: U+4E00 \xe4\xb8\x80, "
                           "U+4E01 \xe4\xb8\x81\n");
    std::vector<std::string> glyphs;
    for (const std::string& line : MapLines(dir / "f.fnt")) {
        // The first field of each map line is the glyph.
        glyphs.push_back(line.substr(0, line.find(' ')));
    }
    EXPECT_EQ(glyphs, (std::vector<std::string>{"A", "B"}));
}

TEST(CliGenerate, RefusalsNameTheProblemAndWriteNothing) {
    ScratchDir dir;
    WriteText(dir / "text.ttf", "not a font");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Every case must exit 2, name the problem and write no out.fnt.
    const std::vector<Case> cases = {
        {{dir / "missing.ttf", "--size", "12"}, dir / "missing.ttf"},
        {{dir / "text.ttf", "--size", "12"}, dir / "text.ttf" + ": not a font file FreeType"},
        {{"No Such Family Here", "--size", "12"},
         "no installed font family matches 'No Such Family Here'"},
        {{kSans, "--size", "0"}, "option --size takes a whole number from 1 to 1000, not '0'"},
        {{kSans, "--size", "1001"}, "not '1001'"},
        {{kSans}, "generate needs --size PX"},
        {{kSans, "--size", "12", "--chars", ""}, "option --chars needs at least one character"},
        {{kSans, "--size", "12", "--chars", " "}, "the space alone is no glyph"},
        {{kSans, "--size", "12", "--chars", "\xe4\xb8\x80"}, "none of the 1 characters"},
        {{kSans, "--size", "12", "--charset", "cyrillic"}, "--charset takes ascii or latin1"},
        {{kSans, "--size", "12", "--chars", "A", "--charset", "ascii"}, "give the characters once"},
        {{kSans, "--size", "12", "--color", "red"}, "--color takes a colour #rrggbb, not 'red'"},
        {{kSans, "--size", "12", "--shadow", "2"}, "--shadow takes two whole numbers"},
        {{kSans, "--size", "12", "--gradient", "#ffffff"}, "--gradient takes 2 colours"},
        {{kSans, "--size", "12", "--colors", "20"}, "multiple of 16"},
        {{kSans, "--size", "12", "--from", dir / "none.fnt"}, dir / "none.fnt"},
        {{kTerminus, "--size", "13"}, "its sizes are 12, 14, 16, 18, 20, 22, 24, 28, 32"},
    };
    // Taken by value so the inserted arguments do not change the table.
    for (Case c : cases) {
        c.args.insert(c.args.begin(), "generate");
        c.args.insert(c.args.end(), {"-o", dir / "out.fnt"});
        const TRun run = Cli(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_FALSE(std::filesystem::exists(dir / "out.fnt")) << c.message;
    }
}

}  // namespace
}  // namespace kalligon::testing
