// Pixels of an 8-bit PCX edited in its raster: the bytes the picture saves as follow the pixels,
// under the stored header and palette, and come back byte for byte once the pixels are back
// in the state the bytes were read in.

#include <gtest/gtest.h>

#include "PcxTestUtil.h"
#include "pcx/Pcx.h"

namespace kalligon::testing {
namespace {

// A 3 x 2 picture at (5, 7) whose lines carry a fill byte (BytesPerLine 4), coded the long way
// (each single pixel as a count byte and its value), which no encoder writes: rows 1 2 3 and
// 4 5 6.
Bytes OddlyCodedPicture() {
    PcxLayout layout;
    layout.xMin = 5;
    layout.yMin = 7;
    layout.xMax = 7;
    layout.yMax = 8;
    layout.bytesPerLine = 4;
    const Bytes data = {0xC1, 1, 0xC1, 2, 0xC1, 3, 0xC1, 9, 0xC1, 4, 0xC1, 5, 0xC1, 6, 0xC1, 9};
    return MakePcx(layout, data, PaletteBlock());
}

void SetPixel(TPCX& pcx, int x, int y, std::uint8_t value) {
    std::uint8_t* rows = pcx.EditablePixels();
    ASSERT_NE(rows, nullptr);
    rows[static_cast<std::size_t>(pcx.Height() - 1 - y) * pcx.RowBytes() + x] = value;
}

Bytes Decoded(const Bytes& bytes) {
    TPCX pcx;
    LoadBytes(pcx, bytes);
    return TopDownPixels(pcx);
}

TEST(PcxPixelEdits, EditedPixelsAreSavedUnderTheStoredHeaderAndPalette) {
    const Bytes original = OddlyCodedPicture();
    TPCX pcx;
    LoadBytes(pcx, original);
    EXPECT_EQ(StoredBytes(pcx), original);  // not edited: the stored bytes

    SetPixel(pcx, 2, 1, 200);  // 200 needs a count byte
    pcx.SetPixelState(TPCX::NewPixelState());
    const Bytes saved = StoredBytes(pcx);
    EXPECT_EQ(Decoded(saved), (Bytes{1, 2, 3, 4, 5, 200}));
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 128),
              Bytes(original.begin(), original.begin() + 128));
    EXPECT_EQ(Bytes(saved.end() - 769, saved.end()), PaletteBlock());
    // Each line on its own, the fill byte 0: 1 2 3 0 | 4 5 C1 C8 0.
    EXPECT_EQ(Bytes(saved.begin() + 128, saved.end() - 769),
              (Bytes{1, 2, 3, 0, 4, 5, 0xC1, 200, 0}));

    TMemoryStream written;
    pcx.SaveToStream(written);
    EXPECT_EQ(written.Bytes(), saved);
}

TEST(PcxPixelEdits, BackInTheStateReadGivesBackTheBytesRead) {
    const Bytes original = OddlyCodedPicture();
    TPCX pcx;
    LoadBytes(pcx, original);
    const std::uint64_t read = pcx.PixelState();
    SetPixel(pcx, 0, 0, 7);
    const std::uint64_t edited = TPCX::NewPixelState();
    pcx.SetPixelState(edited);
    EXPECT_NE(StoredBytes(pcx), original);

    SetPixel(pcx, 0, 0, 1);  // taken back
    pcx.SetPixelState(read);
    EXPECT_FALSE(pcx.PixelsEdited());
    EXPECT_EQ(StoredBytes(pcx), original);
}

TEST(PcxPixelEdits, APictureSetAsideKeepsItsEditedPixels) {
    TPCX pcx;
    LoadBytes(pcx, OddlyCodedPicture());
    const std::uint64_t read = pcx.PixelState();
    SetPixel(pcx, 1, 0, 9);
    pcx.SetPixelState(TPCX::NewPixelState());

    pcx.ReleaseRaster();
    EXPECT_TRUE(pcx.Empty());
    pcx.RestoreRaster();
    EXPECT_EQ(TopDownPixels(pcx), (Bytes{1, 9, 3, 4, 5, 6}));

    // Taken back after coming back: the bytes read again.
    SetPixel(pcx, 1, 0, 2);
    pcx.SetPixelState(read);
    EXPECT_EQ(StoredBytes(pcx), OddlyCodedPicture());
}

TEST(PcxPixelEdits, SwapAssignAndNewBytesCarryTheEditsOrEndThem) {
    TPCX pcx;
    LoadBytes(pcx, OddlyCodedPicture());
    SetPixel(pcx, 2, 0, 42);
    pcx.SetPixelState(TPCX::NewPixelState());

    TPCX other;
    other.Swap(pcx);
    EXPECT_TRUE(other.PixelsEdited());
    EXPECT_EQ(Decoded(StoredBytes(other)), (Bytes{1, 2, 42, 4, 5, 6}));

    TPCX copy;
    copy.Assign(other);
    EXPECT_FALSE(copy.PixelsEdited());
    EXPECT_EQ(TopDownPixels(copy), (Bytes{1, 2, 42, 4, 5, 6}));

    // New bytes: a picture of its own, read in a state no edit named.
    const std::uint64_t before = other.PixelState();
    LoadBytes(other, OddlyCodedPicture());
    EXPECT_FALSE(other.PixelsEdited());
    EXPECT_NE(other.PixelState(), before);
}

TEST(PcxPixelEdits, OnlyDecodedEightBitPicturesAreEditable) {
    PcxLayout rgb;
    rgb.xMax = 0;
    rgb.yMax = 0;
    rgb.planes = 3;
    rgb.bytesPerLine = 2;
    PcxLayout mono;
    mono.bitsPerPixel = 1;
    mono.xMax = 7;
    mono.bytesPerLine = 2;
    const struct {
        const char* name;
        Bytes bytes;
        bool editable;
    } cases[] = {
        {"8 bits", OddlyCodedPicture(), true},
        {"24 bits", MakePcx(rgb, {1, 0, 2, 0, 3, 0}), false},
        {"1 bit", MakePcx(mono, {0xFF, 0}), false},
        {"no picture", {}, false},
    };
    for (const auto& c : cases) {
        TPCX pcx;
        if (!c.bytes.empty()) {
            LoadBytes(pcx, c.bytes);
        }
        EXPECT_EQ(pcx.PixelsEditable(), c.editable) << c.name;
        EXPECT_EQ(pcx.EditablePixels() != nullptr, c.editable) << c.name;
    }
}

}  // namespace
}  // namespace kalligon::testing
