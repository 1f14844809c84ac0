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

// Tests the PCX image object through its whole life: loads from streams, taken buffers and files,
// saves to streams and files, clearing, copying between objects and handing the raster to a bitmap
// target. EightBit gives the header layout most cases start from. SmallPicture is a 3 x 2 picture
// the reader decodes, and UnusablePicture is one it keeps only as bytes. Each test compares the
// stored bytes with what was loaded and, where a picture was decoded, its raster. PcxFiles gives
// the file tests a fresh temporary folder, and a last test checks that the header shape alone
// tells whether the decoder shows a picture.
PcxLayout EightBit(std::uint16_t width, std::uint16_t height) {
    PcxLayout layout;
    layout.xMax = static_cast<std::uint16_t>(width - 1);
    layout.yMax = static_cast<std::uint16_t>(height - 1);
    // Lines are padded to an even length: width 3 gives 4 bytes per line, and width 4 stays 4.
    layout.bytesPerLine = static_cast<std::uint16_t>(width + width % 2);
    return layout;
}

// 3 x 2 at 8 bits with a palette block.
Bytes SmallPicture() {
    // The data decodes as a top line of 1, 2, 3 with fill byte 0, then a run of four 5s that
    // covers the three pixels and the fill byte of the second line, giving top-down pixels 1, 2,
    // 3, 5, 5, 5.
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
    // Decoded results are compared rather than stored bytes, so two objects holding the same
    // picture match whatever their files were.
    EXPECT_EQ(RasterBytes(a), RasterBytes(b));
    EXPECT_EQ(PaletteRgb(a), PaletteRgb(b));
}

class PcxFiles : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    test::TempFolder temp_{"kalligon-pcx"};
    // Members are built in declaration order, so temp_ already exists when its path is taken here.
    const fs::path dir_ = temp_.Path();
};

TEST(PcxObject, StartsEmpty) {
    TPCX pcx;
    EXPECT_TRUE(pcx.Empty());
    EXPECT_EQ(pcx.PCXData().Bytes().size(), 0u);
    TMemoryStream out;
    // Saving with no stored bytes writes nothing at all.
    pcx.SaveToStream(out);
    EXPECT_EQ(out.Size(), 0u);
}

TEST(PcxObject, LoadFromStreamTakesTheWholeStreamAndGivesItsPositionBack) {
    const Bytes file = SmallPicture();
    TMemoryStream stream = StreamOf(file);
    // Starting at position 40 shows that the load reads from the start of the stream whatever its
    // position, and then puts 40 back.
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
    // A picture kept only as bytes is loaded first, so the take must replace it.
    LoadBytes(pcx, UnusablePicture());
    pcx.TakeBytes(stream);
    // The stream is left empty because its buffer now belongs to the object, at the same address.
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
    // An empty stream is no error; it drops the earlier picture together with its palette and
    // bytes.
    EXPECT_NO_THROW(pcx.LoadFromStream(empty));
    EXPECT_TRUE(pcx.Empty());
    EXPECT_EQ(pcx.Palette(), nullptr);
    EXPECT_EQ(StoredBytes(pcx).size(), 0u);
}

TEST(PcxObject, SaveToStreamWritesTheStoredBytesAtThePosition) {
    // The three files are a decoded 8-bit picture, one kept only as bytes, and a 2 x 1 picture in
    // three 8-bit planes; saving writes the stored bytes whether or not they were decoded.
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
        // Three bytes written first put the position at 3, so the save must append there rather
        // than start at 0.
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
    // Clear drops the bytes, raster and palette, but the header fields still report the loaded
    // picture's width, height, bytes per line and planes.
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

TEST(PcxObject, AssignCopiesBytesAndRaster) {
    TPCX source;
    LoadBytes(source, SmallPicture());
    TPCX dest;
    // The destination first holds an undecodable picture, so Assign must replace both its bytes
    // and its state.
    LoadBytes(dest, UnusablePicture());
    dest.Assign(source);
    EXPECT_EQ(StoredBytes(dest), SmallPicture());
    ExpectSameRaster(source, dest);
    EXPECT_EQ(StoredBytes(source), SmallPicture());

    // The copies are independent.
    source.Clear();
    // Clearing the source must leave the destination's bytes and picture intact, which shows that
    // nothing is shared.
    EXPECT_FALSE(dest.Empty());
    EXPECT_EQ(StoredBytes(dest), SmallPicture());
}

TEST(PcxObject, AssigningToItselfChangesNothing) {
    TPCX pcx;
    LoadBytes(pcx, SmallPicture());
    const Bytes raster = RasterBytes(pcx);
    // Assigning an object to itself must not clear its bytes before copying them.
    pcx.Assign(pcx);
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
    // The rows of a 3-wide picture are padded to 4 bytes, so 8 pixel bytes follow the first 1078.
    EXPECT_EQ(target.bmp.size(), 1078u + 8u);
    EXPECT_EQ(Bytes(target.bmp.begin() + 1078, target.bmp.end()),
              (Bytes{5, 5, 5, 0, 1, 2, 3, 0}));  // bottom line first

    TPCX undecoded;
    LoadBytes(undecoded, UnusablePicture());
    RecordingBitmapTarget untouched;
    undecoded.AssignTo(untouched);
    TPCX empty;
    empty.AssignTo(untouched);
    // Neither an undecoded picture nor an empty object makes any call on the target.
    EXPECT_EQ(untouched.Calls(), 0);
}

TEST_F(PcxFiles, LoadFromFileAndBackByteForByte) {
    Bytes shortFile = SmallPicture();
    // At 100 bytes the file is too short to hold a header, which needs more than 127, and a first
    // byte of 0 is not the maker value; both load as bytes only, like the unusable depth.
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
        // Each object first holds a decoded picture, so even a load that decodes nothing must
        // replace it.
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
    // A missing file raises an error, and afterwards the earlier picture is gone.
    EXPECT_THROW(pcx.LoadFromFile(Path("missing.pcx")), EFOpenError);
    EXPECT_TRUE(pcx.Empty());
    EXPECT_EQ(StoredBytes(pcx).size(), 0u);
}

TEST_F(PcxFiles, SaveReplacesAnExistingFileWhole) {
    // Replacing a 5000-byte file with a shorter one must truncate it rather than leave its tail
    // behind.
    test::WriteBytes(Path("out.pcx"), Bytes(5000, 0xEE));  // longer than what replaces it
    TPCX pcx;
    LoadBytes(pcx, SmallPicture());
    pcx.SaveToFile(Path("out.pcx"));
    EXPECT_EQ(test::ReadBytes(Path("out.pcx")), SmallPicture());
    EXPECT_EQ(temp_.Entries(), 1u);  // no temporary file left behind

    TPCX empty;
    // An empty object still creates the file, with no bytes in it.
    empty.SaveToFile(Path("out.pcx"));
    EXPECT_TRUE(fs::exists(Path("out.pcx")));
    EXPECT_EQ(fs::file_size(Path("out.pcx")), 0u);
}

TEST_F(PcxFiles, FailedSaveRaisesAndLeavesTheObject) {
    TPCX pcx;
    LoadBytes(pcx, SmallPicture());
    // A path inside a missing folder cannot be created and raises an error.
    EXPECT_THROW(pcx.SaveToFile(Path("no-such-folder/out.pcx")), EFCreateError);
    // A folder of that name cannot be replaced by the file.
    fs::create_directory(Path("taken.pcx"));
    test::WriteBytes(Path("taken.pcx/keep"), {1, 2, 3});
    EXPECT_THROW(pcx.SaveToFile(Path("taken.pcx")), EFCreateError);
    // The folder and its contents survive, it is still the only entry in the temporary folder, and
    // the object keeps its bytes and picture.
    EXPECT_EQ(test::ReadBytes(Path("taken.pcx/keep")), (Bytes{1, 2, 3}));
    EXPECT_EQ(temp_.Entries(), 1u);
    EXPECT_EQ(StoredBytes(pcx), SmallPicture());
    EXPECT_FALSE(pcx.Empty());
}

}  // namespace
}  // namespace kalligon

namespace kalligon {
namespace {

// ShapeOfPCX judges a header without decoding it; each case builds a header and checks that it is
// a PCX, with the right bit depth and the expected shown and too-large flags, and then loads the
// bytes where that is cheap enough.
TEST(PcxShape, HeaderAloneTellsWhatTheDecoderShows) {
    using testing::Bytes;
    using testing::PcxLayout;
    struct Case {
        const char* name;
        std::uint8_t bitsPerPixel;
        std::uint8_t planes;
        std::uint16_t xMin, xMax, yMax;
        std::uint16_t bytesPerLine;
        bool shown;
        bool tooLarge;
    };
    const Case cases[] = {
        {"8 bits", 8, 1, 0, 7, 1, 8, true, false},
        {"1 bit", 1, 1, 0, 9, 0, 2, true, false},
        {"4 bits packed", 4, 1, 0, 3, 0, 2, true, false},
        {"1 bit in 4 planes", 1, 4, 0, 7, 0, 1, true, false},
        {"24 bits packed", 24, 1, 0, 2, 0, 9, true, false},
        {"8 bits in 3 planes", 8, 3, 0, 2, 0, 3, true, false},
        {"2 bits", 2, 1, 0, 7, 0, 2, false, false},
        {"8 bits in 2 planes", 8, 2, 0, 7, 0, 8, false, false},
        {"lines one byte short", 8, 1, 0, 9, 0, 9, false, false},
        {"no columns", 8, 1, 5, 4, 0, 8, false, false},
        {"columns counted backwards", 8, 1, 5, 0, 0, 8, true, false},
        {"exactly the largest raster", 8, 1, 0, 16383, 16383, 16384, true, false},
        {"one line more than the largest", 8, 1, 0, 16383, 16384, 16384, false, true},
        {"24 bits of 65535 x 65536", 8, 3, 0, 65534, 65535, 65535, false, true},
    };
    for (const Case& c : cases) {
        PcxLayout layout;
        layout.bitsPerPixel = c.bitsPerPixel;
        layout.planes = c.planes;
        layout.xMin = c.xMin;
        layout.xMax = c.xMax;
        layout.yMax = c.yMax;
        layout.bytesPerLine = c.bytesPerLine;
        // The data pairs up as 32 runs, each of one byte 0xC1.
        const Bytes bytes = testing::MakePcx(layout, Bytes(64, 0xC1));
        const TPCXShape shape = ShapeOfPCX(bytes.data(), bytes.size());
        EXPECT_TRUE(shape.IsPCX) << c.name;
        EXPECT_EQ(shape.Header.BitsPerPixel, c.bitsPerPixel) << c.name;
        EXPECT_EQ(shape.Shown, c.shown) << c.name;
        EXPECT_EQ(shape.TooLarge, c.tooLarge) << c.name;
        // The decoder agrees, where its raster is small enough to make here.
        const std::uint64_t pixels = std::uint64_t{c.xMax} * (std::uint64_t{c.yMax} + 1);
        if (c.tooLarge) {
            TPCX pcx;
            // A header judged too large makes the load throw EOutOfMemory instead of producing a
            // picture.
            EXPECT_THROW(testing::LoadBytes(pcx, bytes), EOutOfMemory) << c.name;
        } else if (pixels < 4096) {
            TPCX pcx;
            testing::LoadBytes(pcx, bytes);
            EXPECT_EQ(!pcx.Empty(), c.shown) << c.name;
        }
    }
    // Not a PCX picture: too short, or another first byte.
    const Bytes header = testing::MakePcx(PcxLayout{}, {});
    // At 127 bytes the buffer is one short of a header, so it is not a PCX.
    EXPECT_FALSE(ShapeOfPCX(header.data(), 127).IsPCX);
    PcxLayout other;
    // A first byte other than the maker value means the bytes are not a PCX, and so they are not
    // shown either.
    other.manufacturer = 9;
    const Bytes notPcx = testing::MakePcx(other, {});
    EXPECT_FALSE(ShapeOfPCX(notPcx.data(), notPcx.size()).IsPCX);
    EXPECT_FALSE(ShapeOfPCX(notPcx.data(), notPcx.size()).Shown);
}

}  // namespace
}  // namespace kalligon
