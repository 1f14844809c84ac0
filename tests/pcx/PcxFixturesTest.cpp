// Real files: every PCX fixture of a depth the editor shows, and the image section of every font
// fixture, must decode to the pixels and palette of an independent decoder. The expected decodes
// live in data/pcx-expected (made once by generate.py there): NAME.txt gives the source, the
// geometry and the palette, NAME.bin the pixels top line first.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ExpectedDecode.h"
#include "PcxTestUtil.h"
#include "pcx/Pcx.h"

namespace kalligon {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Checks the PCX reader against stored expected decodes of real fixture files. ExpectedNames turns
// each .txt record under pcx-expected into one parameterized test. Each test cuts the picture out
// of its source fixture at the recorded offset and size, loads it, and compares the stored bytes,
// geometry, depth kind, palette and top-down pixels with the record. Two plain tests check that
// the named fixtures and every font have a record, and that other depths load as empty while
// keeping and saving their bytes.
const fs::path kData = KALLIGON_TEST_DATA;

// A file that fails to open only adds a failure and gives an empty buffer, so the comparisons that
// follow fail instead of stopping the test here.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using Expected = test::ExpectedDecode;

Expected ReadExpected(const fs::path& path) {
    return test::ReadExpectedDecode(path);
}

std::vector<std::string> ExpectedNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kData / "pcx-expected")) {
        if (entry.path().extension() == ".txt") {
            names.push_back(entry.path().stem().string());
        }
    }
    // Sorting makes the parameter order, and so the test order, independent of the order the
    // directory is listed in.
    std::sort(names.begin(), names.end());
    return names;
}

class PcxFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(PcxFixture, DecodesLikeTheIndependentDecoder) {
    const Expected e = ReadExpected(kData / "pcx-expected" / (GetParam() + ".txt"));
    const Bytes source = ReadFile(kData / "fixtures" / e.source);
    // This guards the slice below, since an offset and size running past the source would put the
    // iterators out of range.
    ASSERT_LE(e.offset + e.size, source.size());
    const Bytes file(source.begin() + static_cast<std::ptrdiff_t>(e.offset),
                     source.begin() + static_cast<std::ptrdiff_t>(e.offset + e.size));
    const Bytes pixels = ReadFile(kData / "pcx-expected" / e.pixelsFile);

    TPCX pcx;
    LoadBytes(pcx, file);
    ASSERT_FALSE(pcx.Empty());
    EXPECT_EQ(StoredBytes(pcx), file);
    EXPECT_EQ(pcx.Width(), e.width);
    EXPECT_EQ(pcx.Height(), e.height);
    // Only the kind is compared: a depth above 8 bits must go with an expected kind of rgb, and 8
    // bits or less with any other kind.
    EXPECT_EQ(pcx.BitCount() > 8, e.kind == "rgb");
    EXPECT_EQ(PaletteRgb(pcx), e.palette);

    const Bytes got = TopDownPixels(pcx);
    ASSERT_EQ(got.size(), pixels.size());
    const auto diff = std::mismatch(got.begin(), got.end(), pixels.begin());
    if (diff.first != got.end()) {
        // The first differing byte is reported as a pixel position; for rgb, byte 10 of a 4-wide
        // picture is pixel 10 / 3 = 3, so x 3 % 4 = 3 and y 3 / 4 = 0.
        const auto at = diff.first - got.begin();
        const int perPixel = e.kind == "rgb" ? 3 : 1;
        ADD_FAILURE() << "first difference at x " << (at / perPixel) % e.width << ", y "
                      << (at / perPixel) / e.width << ": got " << int(*diff.first) << ", expected "
                      << int(*diff.second);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PcxFixture, ::testing::ValuesIn(ExpectedNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             // Test names may hold only letters and digits, so every other
                             // character of a stem becomes an underscore: pcx-mono-1x1 becomes
                             // pcx_mono_1x1.
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

TEST(PcxFixtures, EveryShownFileAndEveryFontHasAnExpectedDecode) {
    const std::vector<std::string> names = ExpectedNames();
    for (const char* name :
         {"pcx-mono-1x1", "pcx-indexed4-4x1", "pcx-ega16-1x4", "pcx-icon-8x1", "pcx-rgb-8x3"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    // Each font fixture needs a record named font- plus its stem, so a font added without its
    // expected decode fails here.
    for (const auto& entry : fs::directory_iterator(kData / "fixtures" / "fonts")) {
        const std::string name = "font-" + entry.path().stem().string();
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
}

// Depths the reader does not show must still round-trip: the object stays empty, keeps the file's
// bytes and saves them unchanged.
TEST(PcxFixtures, OtherDepthsStayUndecodedWithTheirBytes) {
    for (const char* name : {"cga-2x1.pcx", "icondoc-1x3.pcx", "rgba-8x4.pcx"}) {
        const Bytes file = ReadFile(kData / "fixtures" / "pcx" / name);
        TPCX pcx;
        pcx.LoadFromFile((kData / "fixtures" / "pcx" / name).string());
        EXPECT_TRUE(pcx.Empty()) << name;
        EXPECT_EQ(StoredBytes(pcx), file) << name;
        TMemoryStream out;
        pcx.SaveToStream(out);
        EXPECT_EQ(out.Bytes(), file) << name;
    }
}

}  // namespace
}  // namespace kalligon
