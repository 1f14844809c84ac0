// palette and recolour: what they change in a font, and what they refuse.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "CliTestUtil.h"
#include "TestFiles.h"
#include "palette/PcxPalette.h"

namespace kalligon::testing {
namespace {

using test::ReadAll;
using ::testing::HasSubstr;

// The folder of palette fixtures in several formats.
const std::string kPalettes = std::string(KALLIGON_TEST_DATA) + "/palettes/";

// Views the same bytes as characters without copying; it stays valid only while the vector lives.
std::string_view View(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Saving a font's palette as .act, .pal or .gpl and loading it back must give the font byte for
// byte.
TEST(CliPalette, SavedAndLoadedBackTheFontStaysByteForByte) {
    ScratchDir dir;
    for (const std::string& name : kFixtureFonts) {
        const std::string font = kFonts + name + ".fnt";
        for (const char* extension : {".act", ".pal", ".gpl"}) {
            SCOPED_TRACE(name + extension);
            const std::string palette = dir / ("p" + std::string(extension));
            const TRun save = Cli({"palette", font, "--save", palette});
            ASSERT_EQ(save.status, 0) << save.err;
            const TRun load = Cli({"palette", font, "--load", palette, "-o", dir / "out.fnt"});
            ASSERT_EQ(load.status, 0) << load.err;
            EXPECT_EQ(ReadBytes(dir / "out.fnt"), ReadBytes(font));
        }
    }
}

TEST(CliPalette, LoadingChangesTheColoursOnly) {
    ScratchDir dir;
    const std::string font = kFonts + "jg.fnt";
    struct TCase {
        const char* from;
        std::size_t changed;  // entries taken from the file
    };
    // three.pal holds 3 entries and ramp.gpl all 256; entries past the file's count keep the
    // font's colours.
    const TCase cases[] = {
        {"three.pal", 3},
        {"ramp.gpl", 256},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.from);
        const TRun run =
            Cli({"palette", font, "--load", kPalettes + c.from, "-o", dir / "out.fnt"});
        ASSERT_EQ(run.status, 0) << run.err;
        const Bytes before = ImageSection(ReadBytes(font));
        const Bytes after = ImageSection(ReadBytes(dir / "out.fnt"));
        ASSERT_EQ(after.size(), before.size());
        // Everything but the last 768 bytes, the 256 RGB triples of the PCX palette, must stay the
        // same.
        EXPECT_TRUE(std::equal(before.begin(), before.end() - 768, after.begin()));
        EXPECT_EQ(TextSection(ReadBytes(dir / "out.fnt")), TextSection(ReadBytes(font)));
        const TPalette old = PcxPalette(View(before));
        const TPalette now = PcxPalette(View(after));
        const std::vector<TPaletteEntry> wanted =
            ReadPaletteFile(ReadAll(kPalettes + c.from), PaletteFormatOf(c.from));
        for (std::size_t i = 0; i < 256; ++i) {
            // With three.pal, entries 0 to 2 come from the file and 3 to 255 stay as they were.
            EXPECT_EQ(now[i], i < c.changed ? wanted[i] : old[i]) << i;
        }
    }
    // Another font's colours, or a PCX picture's.
    const TRun fromFont =
        Cli({"palette", font, "--load", kFonts + "rush.fnt", "-o", dir / "rush-colours.fnt"});
    ASSERT_EQ(fromFont.status, 0) << fromFont.err;
    EXPECT_EQ(PcxPalette(View(ImageSection(ReadBytes(dir / "rush-colours.fnt")))),
              PcxPalette(View(ImageSection(ReadBytes(kFonts + "rush.fnt")))));
}

TEST(CliRecolour, MovesThePixelsAndKeepsTheText) {
    ScratchDir dir;
    const std::string font = kFonts + "jg.fnt";
    // Swaps palette indexes 1 and 2; the image must match RecolourPcx with the same map, and the
    // text must be left unchanged.
    const TRun swap = Cli({"recolour", font, "--map", "1=2,2=1", "-o", dir / "out.fnt"});
    ASSERT_EQ(swap.status, 0) << swap.err;
    EXPECT_EQ(TextSection(ReadBytes(dir / "out.fnt")), TextSection(ReadBytes(font)));
    const Bytes image = ImageSection(ReadBytes(font));
    EXPECT_EQ(ImageSection(ReadBytes(dir / "out.fnt")),
              RecolourPcx(View(image), ParseColourMap("1=2,2=1")));
}

TEST(CliPalette, BadInputNamesTheFileOrValueAndWritesNothing) {
    ScratchDir dir;
    const std::string font = kFonts + "jg.fnt";
    // 700 bytes, a length an Adobe colour table never has.
    WriteText(dir / "short.act", std::string(700, 'x'));
    WriteText(dir / "words.pal", "hello\n");
    struct TCase {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<TCase> cases = {
        {{"palette", font, "--load", dir / "short.act", "-o", dir / "out.fnt"},
         dir / "short.act" + ": an Adobe colour table is 768 or 772 bytes long, not 700"},
        {{"palette", font, "--load", dir / "words.pal", "-o", dir / "out.fnt"},
         dir / "words.pal" + ": a JASC palette starts with the line JASC-PAL"},
        {{"palette", font, "--load", dir / "missing.gpl", "-o", dir / "out.fnt"}, "missing.gpl"},
        {{"palette", font, "--load", dir / "p.png", "-o", dir / "out.fnt"},
         "p.png: the extension names no palette format"},
        {{"palette", font, "--save", dir / "p.txt"}, "p.txt: the extension names no palette"},
        {{"palette", font, "--load", kPalettes + "three.pal"}, "needs -o OUT.fnt"},
        {{"palette", font}, "one of --save FILE and --load FILE"},
        {{"recolour", font, "--map", "5=300", "-o", dir / "out.fnt"},
         "'300' is not a palette index (0-255)"},
        {{"recolour", font, "-o", dir / "out.fnt"}, "needs --map"},
        {{"recolour", kPalettes + "three.pal", "--map", "1=2", "-o", dir / "out.fnt"}, "three.pal"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.message);
        const TRun run = Cli(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, HasSubstr(c.message));
        // No case may write out.fnt or the refused p.txt.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.fnt"));
        EXPECT_FALSE(std::filesystem::exists(dir / "p.txt"));
    }
}

}  // namespace
}  // namespace kalligon::testing
