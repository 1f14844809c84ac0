// Palette files: the project's writer against files made by hand, reading what other programs
// write, and refusing what is not a palette.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "TestFiles.h"
#include "palette/PaletteFiles.h"

namespace kalligon {
namespace {

using test::ReadAll;
using ::testing::HasSubstr;

// The hand-made fixture palettes sit in this folder under the test data root, each named by a stem
// ("ramp", "three") followed by one format's extension.
const std::string kPalettes = std::string(KALLIGON_TEST_DATA) + "/palettes/";

// The colours of the hand-made ramp files: entry i = (i, 255 - i, 7i mod 256).
TPalette Ramp() {
    // Left unset here because the loop below assigns every one of the 256 entries. For example,
    // entry 40 becomes (40, 215, 24), since 40 * 7 = 280 and 280 mod 256 = 24.
    TPalette palette;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                      static_cast<std::uint8_t>(i * 7 % 256)};
    }
    return palette;
}

// Pairs each extension with the format PaletteFormatOf must report for it. Both round-trip tests
// loop over the same three pairs.
struct TFormatCase {
    const char* extension;
    TPaletteFormat format;
};
const TFormatCase kFormats[] = {
    {".act", TPaletteFormat::Act},
    {".pal", TPaletteFormat::Jasc},
    {".gpl", TPaletteFormat::Gimp},
};

// Writing Ramp() must give the hand-made file byte for byte. Reading those bytes back must then
// give all 256 colours unchanged.
TEST(PaletteFiles, WrittenAsTheHandMadeFilesAndReadBack) {
    for (const TFormatCase& c : kFormats) {
        SCOPED_TRACE(c.extension);
        const std::string file = kPalettes + "ramp" + c.extension;
        EXPECT_EQ(PaletteFormatOf(file), c.format);
        const std::string written = WritePaletteFile(Ramp(), c.format, "ramp");
        EXPECT_EQ(written, ReadAll(file));
        const std::vector<TPaletteEntry> read = ReadPaletteFile(written, c.format);
        ASSERT_EQ(read.size(), 256u);
        // std::equal compares only as many entries as the vector holds, so the size assertion
        // above is what makes this cover the whole palette.
        EXPECT_TRUE(std::equal(read.begin(), read.end(), Ramp().begin()));
    }
}

// Each "three" fixture holds only red, green and blue. Reading one gives exactly three entries,
// with no padding up to 256.
TEST(PaletteFiles, ReadsShortPalettesAsOtherProgramsWriteThem) {
    const std::vector<TPaletteEntry> rgb = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (const TFormatCase& c : kFormats) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(ReadPaletteFile(ReadAll(kPalettes + "three" + c.extension), c.format), rgb);
    }
    // Fewer colours than 256 replace the first entries only.
    const TPalette merged = PaletteWith(Ramp(), rgb);
    EXPECT_EQ(merged[2], (TPaletteEntry{0, 0, 255}));
    EXPECT_EQ(merged[3], Ramp()[3]);
}

TEST(PaletteFiles, RefusesWhatIsNoPaletteOfItsFormat) {
    // 768 zero bytes make a valid-sized ACT body. The first case drops one byte. The second adds a
    // 4-byte tail whose first two bytes, 0x01 and 0x2C, read high byte first give 300, more than a
    // palette holds.
    const std::string act(768, '\0');
    struct TCase {
        std::string bytes;
        TPaletteFormat format;
        const char* message;
    };
    // Each bad input must throw EPaletteError, and its message must contain the quoted fragment.
    // Any other exception type escapes the try and fails the test.
    const TCase cases[] = {
        {act.substr(1), TPaletteFormat::Act, "768 or 772 bytes long, not 767"},
        {act + std::string("\x01\x2C\x00\x00", 4), TPaletteFormat::Act, "holds 300 colours"},
        {"RIFF", TPaletteFormat::Jasc, "starts with the line JASC-PAL"},
        {"JASC-PAL\n0200\n1\n0 0 0\n", TPaletteFormat::Jasc, "version, 0100"},
        {"JASC-PAL\n0100\n0\n", TPaletteFormat::Jasc, "1 to 256, not '0'"},
        {"JASC-PAL\n0100\n257\n", TPaletteFormat::Jasc, "not '257'"},
        {"JASC-PAL\n0100\n3\n1 2 3\n", TPaletteFormat::Jasc, "announces 3 colours but holds 1"},
        {"JASC-PAL\n0100\n1\n1 2 256\n", TPaletteFormat::Jasc, "colour 1 is not three numbers"},
        {"JASC-PAL\n0100\n1\n1 2 3 4\n", TPaletteFormat::Jasc, "'1 2 3 4'"},
        {"GIMP Palette\nName: x\n# nothing\n", TPaletteFormat::Gimp, "holds no colours"},
        {"GIMP Palette\n1 2 x\n", TPaletteFormat::Gimp, "colour 1 is not three numbers"},
        {"JASC-PAL\n", TPaletteFormat::Gimp, "starts with the line GIMP Palette"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            ReadPaletteFile(c.bytes, c.format);
            ADD_FAILURE() << "read";
        } catch (const EPaletteError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
    // 257 colour lines, one more than a palette can hold, is refused even though every line is
    // well formed.
    std::string many = "GIMP Palette\n";
    for (int i = 0; i < 257; ++i) {
        many += "0 0 0\n";
    }
    EXPECT_THROW(ReadPaletteFile(many, TPaletteFormat::Gimp), EPaletteError);
}

// Extensions are matched without regard to case.
TEST(PaletteFiles, FormatFromTheExtension) {
    EXPECT_EQ(PaletteFormatOf("dir/BANKS.ACT"), TPaletteFormat::Act);
    EXPECT_EQ(PaletteFormatOf("x.Gpl"), TPaletteFormat::Gimp);
    // These are refused: a name with no extension, a bare "act", ".act" on a folder rather than
    // the file, and a trailing dot with an empty extension.
    for (const char* name : {"x.png", "act", "folder.act/file", "x."}) {
        EXPECT_THROW(PaletteFormatOf(name), EPaletteError) << name;
    }
}

}  // namespace
}  // namespace kalligon
