// The PCX image object: stored bytes and raster through loads, saves, assignments and files.

#include <gtest/gtest.h>

#include <filesystem>

#include "../raster/RecordingBitmapTarget.h"
#include "PcxTestUtil.h"
#include "TestFiles.h"
#include "pcx/Pcx.h"
#include "platform/Exceptions.h"

namespace kalligon {
namespace {

namespace fs = std::filesystem;
using namespace testing;

PcxLayout EightBit(std::uint16_t width, std::uint16_t height) {
    PcxLayout layout;
    layout.xMax = static_cast<std::uint16_t>(width - 1);
    layout.yMax = static_cast<std::uint16_t>(height - 1);
    layout.bytesPerLine = static_cast<std::uint16_t>(width + width % 2);
    return layout;
}

// 3 x 2 at 8 bits with a palette block.
Bytes SmallPicture() {
    return MakePcx(EightBit(3, 2), {1, 2, 3, 0, 0xC4, 5}, PaletteBlock());
}

// A header the reader does not show (2 bits in 2 planes).
Bytes UnusablePicture() {
    PcxLayout layout = EightBit(4, 1);
    layout.bitsPerPixel = 2;
    layout.planes = 2;
    return MakePcx(layout, {0xC8, 0x55, 0x01, 0x02});
}

void ExpectSameRaster(const TPCX& a, const TPCX& b) {
    EXPECT_EQ(a.Width(), b.Width());
    EXPECT_EQ(a.Height(), b.Height());
    EXPECT_EQ(a.BitCount(), b.BitCount());
    EXPECT_EQ(RasterBytes(a), RasterBytes(b));
    EXPECT_EQ(PaletteRgb(a), PaletteRgb(b));
}

class PcxFiles : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    test::TempFolder temp_{"kalligon-pcx"};
    const fs::path dir_ = temp_.Path();
};

TEST(PcxObject, StartsEmpty) {
    TPCX pcx;
    EXPECT_TRUE(pcx.Empty());
    EXPECT_EQ(pcx.PCXData().Bytes().size(), 0u);
    TMemoryStream out;
    pcx.SaveToStream(out);
    EXPECT_EQ(out.Size(), 0u);
}

TEST(PcxObject, LoadFromStreamTakesTheWholeStreamAndGivesItsPositionBack) {
    const Bytes file = SmallPicture();
    TMemoryStream stream = StreamOf(file);
    stream.SetPosition(40);
    TPCX pcx;
    pcx.LoadFromStream(stream);
    EXPECT_EQ(stream.Position(), 40u);
    EXPECT_EQ(StoredBytes(pcx), file);
    ASSERT_FALSE(pcx.Empty());
    EXPECT_EQ(TopDownPixels(pcx), (Bytes{1, 2, 3, 5, 5, 5}));
}

// Taking the bytes over decodes them as a load does and keeps the very buffer, not a copy; a
// picture held before is replaced, and no bytes leave it empty.
TEST(PcxObject, TakeBytesKeepsTheBufferItWasGiven) {
    const Bytes file = SmallPicture();
    TMemoryStream stream = StreamOf(file);
    stream.SetPosition(40);
    const std::uint8_t* buffer = stream.Memory();
    TPCX pcx;
    LoadBytes(pcx, UnusablePicture());
    pcx.TakeBytes(stream);
    EXPECT_EQ(stream.Size(), 0u);
    EXPECT_EQ(pcx.PCXData().Memory(), buffer);
    EXPECT_EQ(StoredBytes(pcx), file);
    ASSERT_FALSE(pcx.Empty());
    EXPECT_EQ(TopDownPixels(pcx), (Bytes{1, 2, 3, 5, 5, 5}));

    TMemoryStream empty;
    pcx.TakeBytes(empty);
    EXPECT_TRUE(pcx.Empty());
    EXPECT_EQ(StoredBytes(pcx).size(), 0u);
}

TEST(PcxObject, LoadFromAnEmptyStreamLeavesItEmpty) {
    TPCX pcx;
    LoadBytes(pcx, SmallPicture());
    TMemoryStream empty;
    EXPECT_NO_THROW(pcx.LoadFromStream(empty));
    EXPECT_TRUE(pcx.Empty());
    EXPECT_EQ(pcx.Palette(), nullptr);
    EXPECT_EQ(StoredBytes(pcx).size(), 0u);
}

TEST(PcxObject, SaveToStreamWritesTheStoredBytesAtThePosition) {
    for (const Bytes& file : {SmallPicture(), UnusablePicture(),
                              MakePcx(
                                  [] {
                                      PcxLayout s = EightBit(2, 1);
                                      s.planes = 3;
                                      return s;
                                  }(),
                                  {1, 2, 0, 3, 4, 0, 5, 6, 0})}) {
        TPCX pcx;
        LoadBytes(pcx, file);
        TMemoryStream out;
        out.WriteBuffer("abc", 3);
        pcx.SaveToStream(out);
        EXPECT_EQ(out.Position(), 3 + file.size());
        Bytes expected{'a', 'b', 'c'};
        expected.insert(expected.end(), file.begin(), file.end());
        EXPECT_EQ(out.Bytes(), expected);
        pcx.SaveToStream(out);  // a second save writes the same bytes again
        EXPECT_EQ(out.Size(), 3 + 2 * file.size());
    }
}

TEST(PcxObject, ClearEmptiesBytesAndRasterButKeepsTheHeader) {
    TPCX pcx;
    LoadBytes(pcx, SmallPicture());
    pcx.Clear();
    EXPECT_TRUE(pcx.Empty());
    EXPECT_EQ(pcx.Palette(), nullptr);
    EXPECT_EQ(StoredBytes(pcx).size(), 0u);
    EXPECT_EQ(pcx.Width(), 3);
    EXPECT_EQ(pcx.Height(), 2);
    EXPECT_EQ(pcx.Header().XMax, 2);
    EXPECT_EQ(pcx.BytesPerLine(), 4);
    EXPECT_EQ(pcx.Planes(), 1);
}

TEST(PcxObject, AssignToAnotherCopiesBytesAndRaster) {
    TPCX source;
    LoadBytes(source, SmallPicture());
    TPCX dest;
    LoadBytes(dest, UnusablePicture());
    source.AssignTo(dest);
    EXPECT_EQ(StoredBytes(dest), SmallPicture());
    ExpectSameRaster(source, dest);
    EXPECT_EQ(StoredBytes(source), SmallPicture());

    TPCX viaAssign;
    viaAssign.Assign(source);
    EXPECT_EQ(StoredBytes(viaAssign), SmallPicture());
    ExpectSameRaster(source, viaAssign);

    // The copies are independent.
    source.Clear();
    EXPECT_FALSE(dest.Empty());
    EXPECT_EQ(StoredBytes(dest), SmallPicture());
}

TEST(PcxObject, AssigningToItselfChangesNothing) {
    TPCX pcx;
    LoadBytes(pcx, SmallPicture());
    const Bytes raster = RasterBytes(pcx);
    pcx.Assign(pcx);
    pcx.AssignTo(pcx);
    EXPECT_EQ(StoredBytes(pcx), SmallPicture());
    ASSERT_FALSE(pcx.Empty());
    EXPECT_EQ(RasterBytes(pcx), raster);
}

TEST(PcxObject, AssignToABitmapHandsOverTheRaster) {
    TPCX pcx;
    LoadBytes(pcx, SmallPicture());
    RecordingBitmapTarget target;
    pcx.AssignTo(target);
    ASSERT_EQ(target.streamCalls, 1);
    EXPECT_EQ(target.bmp.size(), 1078u + 8u);
    EXPECT_EQ(Bytes(target.bmp.begin() + 1078, target.bmp.end()),
              (Bytes{5, 5, 5, 0, 1, 2, 3, 0}));  // bottom line first

    TPCX undecoded;
    LoadBytes(undecoded, UnusablePicture());
    RecordingBitmapTarget untouched;
    undecoded.AssignTo(untouched);
    TPCX empty;
    empty.AssignTo(untouched);
    EXPECT_EQ(untouched.Calls(), 0);
}

TEST_F(PcxFiles, LoadFromFileAndBackByteForByte) {
    Bytes shortFile = SmallPicture();
    shortFile.resize(100);
    Bytes wrongMaker = SmallPicture();
    wrongMaker[0] = 0;
    struct Case {
        Bytes bytes;
        bool decoded;
    };
    const Case cases[] = {
        {SmallPicture(), true},
        {UnusablePicture(), false},
        {shortFile, false},
        {wrongMaker, false},
    };
    for (const Case& c : cases) {
        test::WriteBytes(Path("in.pcx"), c.bytes);
        TPCX pcx;
        LoadBytes(pcx, SmallPicture());
        EXPECT_NO_THROW(pcx.LoadFromFile(Path("in.pcx")));
        EXPECT_EQ(!pcx.Empty(), c.decoded) << c.bytes.size();
        EXPECT_EQ(StoredBytes(pcx), c.bytes);
        pcx.SaveToFile(Path("out.pcx"));
        EXPECT_EQ(test::ReadBytes(Path("out.pcx")), c.bytes);
    }
}

TEST_F(PcxFiles, LoadFromAMissingFileRaisesAndLeavesItEmpty) {
    TPCX pcx;
    LoadBytes(pcx, SmallPicture());
    EXPECT_THROW(pcx.LoadFromFile(Path("missing.pcx")), EFOpenError);
    EXPECT_TRUE(pcx.Empty());
    EXPECT_EQ(StoredBytes(pcx).size(), 0u);
}

TEST_F(PcxFiles, SaveReplacesAnExistingFileWhole) {
    test::WriteBytes(Path("out.pcx"), Bytes(5000, 0xEE));  // longer than what replaces it
    TPCX pcx;
    LoadBytes(pcx, SmallPicture());
    pcx.SaveToFile(Path("out.pcx"));
    EXPECT_EQ(test::ReadBytes(Path("out.pcx")), SmallPicture());
    EXPECT_EQ(temp_.Entries(), 1u);  // no temporary file left behind

    TPCX empty;
    empty.SaveToFile(Path("out.pcx"));
    EXPECT_TRUE(fs::exists(Path("out.pcx")));
    EXPECT_EQ(fs::file_size(Path("out.pcx")), 0u);
}

TEST_F(PcxFiles, FailedSaveRaisesAndLeavesTheObject) {
    TPCX pcx;
    LoadBytes(pcx, SmallPicture());
    EXPECT_THROW(pcx.SaveToFile(Path("no-such-folder/out.pcx")), EFCreateError);
    // A folder of that name cannot be replaced by the file.
    fs::create_directory(Path("taken.pcx"));
    test::WriteBytes(Path("taken.pcx/keep"), {1, 2, 3});
    EXPECT_THROW(pcx.SaveToFile(Path("taken.pcx")), EFCreateError);
    EXPECT_EQ(test::ReadBytes(Path("taken.pcx/keep")), (Bytes{1, 2, 3}));
    EXPECT_EQ(temp_.Entries(), 1u);
    EXPECT_EQ(StoredBytes(pcx), SmallPicture());
    EXPECT_FALSE(pcx.Empty());
}

TEST_F(PcxFiles, IsPCXFileLooksAtSizeAndFirstByteOnly) {
    Bytes header127 = SmallPicture();
    header127.resize(127);
    Bytes header128 = SmallPicture();
    header128.resize(128);
    Bytes wrongFirst = SmallPicture();
    wrongFirst[0] = 11;
    struct Case {
        const char* name;
        Bytes bytes;
        bool expected;
    };
    const Case cases[] = {
        {"empty.pcx", {}, false},
        {"127.pcx", header127, false},
        {"128.pcx", header128, true},
        {"small.pcx", SmallPicture(), true},
        {"unusable.pcx", UnusablePicture(), true},
        {"wrong.pcx", wrongFirst, false},
    };
    TPCX pcx;
    LoadBytes(pcx, SmallPicture());
    for (const Case& c : cases) {
        test::WriteBytes(Path(c.name), c.bytes);
        EXPECT_EQ(pcx.IsPCXFile(Path(c.name)), c.expected) << c.name;
    }
    EXPECT_FALSE(pcx.IsPCXFile(Path("missing.pcx")));
    EXPECT_FALSE(pcx.IsPCXFile(dir_.string()));
    EXPECT_EQ(StoredBytes(pcx), SmallPicture());  // the object is not involved
}

}  // namespace
}  // namespace kalligon
