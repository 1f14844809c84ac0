// export-v2 and import-v2.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CliTestUtil.h"

namespace kalligon::testing {
namespace {

using ::testing::HasSubstr;

// The folder of FNT v2 fixtures: .def definitions and the .sff files they name.
const std::string kV2 = std::string(KALLIGON_TEST_DATA) + "/v2/";

// Every fixture font goes through export-v2 and back through import-v2, and the result must still
// render.
TEST(CliFontV2, ExportThenImportGivesAFontThatRendersTheSame) {
    ScratchDir dir;
    for (const std::string& name : kFixtureFonts) {
        SCOPED_TRACE(name);
        const TRun out = Cli({"export-v2", kFonts + name + ".fnt", "-o", dir / (name + ".def")});
        ASSERT_EQ(out.status, 0) << out.err;
        EXPECT_EQ(out.err, "");
        const Bytes def = ReadBytes(dir / (name + ".def"));
        // The definition is written with CR LF line breaks.
        EXPECT_THAT(std::string(def.begin(), def.end()), HasSubstr("[Def]\r\nType = bitmap\r\n"));
        // The .sff is named after the .def's base name.
        EXPECT_THAT(std::string(def.begin(), def.end()), HasSubstr("File = " + name + ".sff"));
        const TRun in = Cli({"import-v2", dir / (name + ".def"), "-o", dir / (name + ".fnt")});
        ASSERT_EQ(in.status, 0) << in.err;
        // The drawing itself is compared in the core's tests; here the font must draw.
        const TRun render =
            Cli({"render", dir / (name + ".fnt"), "Hello 123", "-o", dir / "b.png"});
        EXPECT_EQ(render.status, 0) << render.err;
    }
}

TEST(CliFontV2, ImportReadsTheEngineFontsBesideTheirDefinition) {
    ScratchDir dir;
    const TRun run = Cli({"import-v2", kV2 + "default-3x5.def", "-o", dir / "d.fnt"});
    ASSERT_EQ(run.status, 0) << run.err;
    const TRun info = Cli({"info", dir / "d.fnt"});
    EXPECT_EQ(info.status, 0);
    EXPECT_THAT(info.out, HasSubstr("characters     94"));
    // Size 3,6 and Spacing 1,0 with glyphs one row below the top: the line step stays 6.
    EXPECT_THAT(info.out, HasSubstr("size           3,7"));
    EXPECT_THAT(info.out, HasSubstr("spacing        1,-1"));
}

TEST(CliFontV2, BadInputIsAnErrorNamingTheFileAndWritesNothing) {
    ScratchDir dir;
    const Bytes sff = ReadBytes(kV2 + "default-3x5.sff");
    WriteBytes(dir / "good.sff", sff);
    Bytes v1 = sff;
    // Byte 15 set to 1 is reported as an SFF of version 1.
    v1[15] = 1;
    WriteBytes(dir / "v1.sff", v1);
    // Only the first 700 bytes are kept, so the file ends inside its data.
    WriteBytes(dir / "short.sff", Bytes(sff.begin(), sff.begin() + 700));
    Bytes lying = sff;
    // Writes a 32-bit value at offset 36, pointing the sprite table far past the end of the file.
    PutU32(lying, 36, 0x7FFFFFF0);  // the sprite table
    WriteBytes(dir / "lying.sff", lying);
    Bytes negative = sff;
    // The table offset is read from the good file; bytes 2 and 3 of its first entry are set to
    // 0xFF.
    const std::uint32_t table = U32(sff, 36);
    negative[table + 2] = 0xFF;  // sprite 0's number: negative
    negative[table + 3] = 0xFF;
    WriteBytes(dir / "negative.sff", negative);

    struct TCase {
        const char* Name;
        std::string Def;
        std::string Named;  // the file the message names
        const char* Message;
    };
    // A valid definition head that each case completes or leaves without a File line.
    const std::string head = "[FNT v2]\n[Def]\nType = bitmap\nSize = 3,6\n";
    const TCase cases[] = {
        {"no def", "[FNT v2]\nname = \"x\"\n", "x.def", "no [Def] section"},
        {"no file", head, "x.def", "names no File"},
        {"missing sff", head + "File = none.sff\n", "none.sff", "none.sff"},
        {"sff v1", head + "File = v1.sff\n", "v1.sff", "version 1"},
        {"truncated", head + "File = short.sff\n", "short.sff", "outside the file"},
        {"lying offsets", head + "File = lying.sff\n", "lying.sff", "outside the file"},
        {"negative code", head + "File = negative.sff\n", "x.def", "0 to 32767"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteText(dir / "x.def", c.Def);
        const TRun run = Cli({"import-v2", dir / "x.def", "-o", dir / "out.fnt"});
        EXPECT_EQ(run.status, 2);
        // The File named in the definition is looked up beside it, so none.sff is expected in dir;
        // a bad character code is blamed on the .def, not the .sff.
        EXPECT_THAT(run.err, HasSubstr(dir / c.Named));
        EXPECT_THAT(run.err, HasSubstr(c.Message));
        EXPECT_FALSE(std::filesystem::exists(dir / "out.fnt"));
    }

    // export-v2: a code above 32767, and an output that is not NAME.def.
    SaveFont(dir / "big.fnt", Strip(4, 4), {"[Def]", "Size = 4,4", "[Map]", "0x10000 0 4"});
    TRun run = Cli({"export-v2", dir / "big.fnt", "-o", dir / "big.def"});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr(dir / "big.fnt"));
    EXPECT_THAT(run.err, HasSubstr("65536"));
    EXPECT_FALSE(std::filesystem::exists(dir / "big.def"));
    EXPECT_FALSE(std::filesystem::exists(dir / "big.sff"));
    // An output not named NAME.def is refused as well.
    run = Cli({"export-v2", dir / "big.fnt", "-o", dir / "big.txt"});
    EXPECT_EQ(run.status, 2);
}

}  // namespace
}  // namespace kalligon::testing
