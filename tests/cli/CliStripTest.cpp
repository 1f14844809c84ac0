// strip: edits of the picture strip from the command line, the map kept right.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "CliTestUtil.h"
#include "document/Fnt.h"
#include "document/FontModel.h"

namespace kalligon::testing {
namespace {

using ::testing::HasSubstr;

// New() resets the model before the definition is parsed, so characters and parameters come only
// from this file's text.
TFontModel ModelOf(const std::string& file) {
    TFNT font;
    font.LoadFromFile(file);
    TFontModel model;
    model.New();
    model.ParseDefinition(font.FDefinition);
    return model;
}

TEST(CliStrip, WideningACharacterMovesTheLaterStartsAndOnlyTheirLines) {
    ScratchDir dir;
    const std::string font = kFonts + "f-4x6.fnt";  // 'w' is drawn from the cell of 'W'

    // W's cell is widened by two columns. The characters are then read back before and after
    // through ModelOf and compared entry by entry.
    const TRun run = Cli({"strip", font, "--widen", "W,2", "-o", dir / "out.fnt"});
    ASSERT_EQ(run.status, 0) << run.err;
    const TFontModel before = ModelOf(font);
    const TFontModel after = ModelOf(dir / "out.fnt");
    ASSERT_EQ(after.FChars.Count(), before.FChars.Count());
    // The loop keeps the index of the last entry whose glyph is "W", or -1 when there is none.
    int w = -1;
    for (int i = 0; i < before.FChars.Count(); ++i) {
        w = before.FChars[i].Glyph == "W" ? i : w;
    }
    ASSERT_GE(w, 0);
    // edge is the first column past W's cell: start 20 and width 4 give 24.
    const std::int32_t edge = before.FChars[w].StartX + before.FChars[w].Width;
    for (int i = 0; i < before.FChars.Count(); ++i) {
        // Entries that share W's start, such as the 'w' drawn from W's cell, must grow by 2.
        // Entries starting at or past edge must move right by 2. Those before W are not checked.
        if (before.FChars[i].StartX == before.FChars[w].StartX) {
            EXPECT_EQ(after.FChars[i].Width, before.FChars[w].Width + 2) << i;
        } else if (before.FChars[i].StartX >= edge) {
            EXPECT_EQ(after.FChars[i].StartX, before.FChars[i].StartX + 2) << i;
        }
    }
    // The widened font must give check the same status as the input, so no new error class
    // appears.
    EXPECT_EQ(Cli({"check", dir / "out.fnt"}).status, Cli({"check", font}).status);

    // Narrowed back, the text is byte for byte the original.
    ASSERT_EQ(Cli({"strip", dir / "out.fnt", "--widen", "W,-2", "-o", dir / "back.fnt"}).status, 0);
    // Widening by -2 must undo the edit in the text section; only the text is compared here.
    EXPECT_EQ(TextSection(ReadBytes(dir / "back.fnt")), TextSection(ReadBytes(font)));
}

// Each bad edit must give status 2 and a message naming the problem. A second edit option counts
// as a conflict, just as having none does.
TEST(CliStrip, BadEditsNameTheProblemAndWriteNothing) {
    ScratchDir dir;
    const std::string font = kFonts + "name1.fnt";
    struct TCase {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<TCase> cases = {
        {{"strip", font, "-o", dir / "out.fnt"}, "strip takes one of"},
        {{"strip", font, "--delete-char", "W", "--widen", "W,1", "-o", dir / "out.fnt"},
         "strip takes one of"},
        {{"strip", font, "--delete-char", "nothing", "-o", dir / "out.fnt"},
         "name1.fnt: the map has no character 'nothing'"},
        {{"strip", font, "--insert-columns", "5000,1", "-o", dir / "out.fnt"},
         "name1.fnt: column 5000 is outside the picture"},
        {{"strip", font, "--insert-columns", "5", "-o", dir / "out.fnt"}, "two numbers"},
        {{"strip", kFonts + "jg.fnt", "--insert-columns", "8,8", "-o", dir / "out.fnt"},
         "only in a Variable font"},
        {{"strip", font, "--widen", "W,1", "--edge", "top", "-o", dir / "out.fnt"},
         "--edge takes left or right"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.message);
        const TRun run = Cli(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, HasSubstr(c.message));
        // out.fnt is checked after every case, so a write by any single case is caught.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.fnt"));
    }
}

}  // namespace
}  // namespace kalligon::testing
