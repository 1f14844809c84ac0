#include "raster/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "RecordingBitmapTarget.h"
#include "TestImage.h"
#include "platform/Exceptions.h"

namespace kalligon {
namespace {

using testing::ReadU16;
using testing::ReadU32;
using testing::RecordingBitmapTarget;

// TImage is abstract; this one only exposes the buffers so tests can fill them.
using TestImage = test::TTestImage;

void ExpectEmpty(const TImage& image) {
    EXPECT_TRUE(image.Empty());
    EXPECT_EQ(image.DataSize(), 0u);
    EXPECT_EQ(image.PaletteSize(), 0);
    EXPECT_EQ(image.Data(), nullptr);
    EXPECT_EQ(image.Palette(), nullptr);
}

TEST(AlignedRowBytes, RoundsRowsUpToWholeWords) {
    struct Case {
        std::int32_t width, bitCount, expected;
    };
    const Case cases[] = {
        {5, 8, 8}, {100, 1, 16}, {3, 24, 12},         {32, 1, 4},        {33, 1, 8},
        {0, 8, 0}, {0, 24, 0},   {1, 1, 4},           {8, 4, 4},         {9, 4, 8},
        {4, 8, 4}, {1, 24, 4},   {65536, 24, 196608}, {65000, 8, 65000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlignedRowBytes(c.width, c.bitCount, 32), c.expected)
            << c.width << " x " << c.bitCount;
    }
}

// Rows whose size does not fit 31 bits are refused, never given as a negative or wrapped size.
TEST(AlignedRowBytes, RefusesRowsThatDoNotFit) {
    struct Case {
        std::int32_t width, bitCount, expected;  // -1: refused
    };
    const Case cases[] = {
        {INT32_MAX, 1, 268435456},    // the widest row of bits that fits
        {0x7FFFFFFC, 8, 0x7FFFFFFC},  // the widest row of bytes
        {INT32_MAX, 8, -1},          {0x7FFFFFFD, 8, -1}, {INT32_MAX, 24, -1},
        {0x40000000, 32, -1},        {-1, 8, -1},         {8, -8, -1},
    };
    for (const Case& c : cases) {
        if (c.expected >= 0) {
            EXPECT_EQ(AlignedRowBytes(c.width, c.bitCount, 32), c.expected)
                << c.width << " x " << c.bitCount;
        } else {
            EXPECT_THROW(AlignedRowBytes(c.width, c.bitCount, 32), Exception)
                << c.width << " x " << c.bitCount;
        }
    }
}

TEST(ImageAllocate, StartsEmpty) {
    TestImage image;
    ExpectEmpty(image);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_EQ(image.BitCount(), 0);
}

TEST(ImageAllocate, TakesAbsoluteSizesAndZeroesBuffers) {
    TestImage image;
    image.Allocate(-5, -3, 8, 256);
    EXPECT_EQ(image.Width(), 5);
    EXPECT_EQ(image.Height(), 3);
    EXPECT_EQ(image.BitCount(), 8);
    EXPECT_EQ(image.ColorCount(), 256);
    EXPECT_EQ(image.RowBytes(), 8);
    EXPECT_EQ(image.DataSize(), 24u);
    EXPECT_EQ(image.PaletteSize(), 1024);
    ASSERT_NE(image.Data(), nullptr);
    ASSERT_NE(image.Palette(), nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(image.Data(), image.Data() + 24),
              std::vector<std::uint8_t>(24, 0));
    EXPECT_EQ(std::vector<std::uint8_t>(image.Palette(), image.Palette() + 1024),
              std::vector<std::uint8_t>(1024, 0));
}

TEST(ImageAllocate, SizesByShape) {
    struct Case {
        std::int32_t width, height, bitCount, colorCount;
        std::uint32_t dataSize;
        std::int32_t paletteSize;
    };
    const Case cases[] = {
        {7, 0, 8, 256, 0, 1024},  // no rows: no pixel buffer, but a palette
        {0, 7, 8, 256, 0, 1024},  // no columns
        {3, 2, 24, 0, 24, 0},     // 24 bits: no palette buffer
        {10, 2, 1, 2, 8, 8},     {10, 2, 4, 16, 16, 64},
    };
    for (const Case& c : cases) {
        TestImage image;
        image.Allocate(c.width, c.height, c.bitCount, c.colorCount);
        EXPECT_EQ(image.DataSize(), c.dataSize) << c.width << "x" << c.height << "x" << c.bitCount;
        EXPECT_EQ(image.Data() != nullptr, c.dataSize != 0);
        EXPECT_EQ(image.PaletteSize(), c.paletteSize);
        EXPECT_EQ(image.Palette() != nullptr, c.paletteSize > 0);
    }
}

TEST(ImageAllocate, RefusesPicturesBeyondTheLimitAndStaysEmpty) {
    struct Case {
        std::int32_t width, height, bitCount;
    };
    const Case cases[] = {
        {65535, 65535, 24},  // what a 128-byte header can declare: 12 GiB
        {65536, 65536, 24},  // 12 GiB exactly: its 32-bit size would wrap to 0
        {65536, 65536, 8},   // 4 GiB exactly: wraps to 0 as well
        {16384, 16385, 8},   // one row past the limit
        {INT_MIN, 2, 8},     // a width whose absolute value does not fit
        {INT_MAX, INT_MAX, 24},
    };
    for (const Case& c : cases) {
        TestImage image;
        EXPECT_THROW(image.Allocate(c.width, c.height, c.bitCount, 0), EOutOfMemory)
            << c.width << "x" << c.height << "x" << c.bitCount;
        ExpectEmpty(image);
    }
}

TEST(ImageAllocate, OutOfMemoryCarriesTheMessage) {
    TestImage image;
    try {
        image.Allocate(65535, 65535, 24, 0);
        FAIL() << "no error";
    } catch (const EOutOfMemory& e) {
        EXPECT_STREQ(e.what(), "Out of memory");
    }
}

TEST(ImageAllocate, AcceptsAPictureOfExactlyTheLimit) {
    TestImage image;
    image.Allocate(16384, 16384, 8, 256);
    EXPECT_EQ(image.DataSize(), kMaxRasterBytes);
    EXPECT_NE(image.Data(), nullptr);
}

TEST(ImageAllocate, BuffersLeftUninitialisedAreWholeAndZeroedOnesClear) {
    // The sizes cover small buffers and those placed on huge pages (2 MiB-aligned, rounded up).
    // Every byte of an uninitialised buffer is written (ASan checks the bounds); a zeroed buffer
    // of the same size obtained next must read 0 although the memory was just dirtied.
    const std::int32_t widths[] = {5, 1 << 20, (8 << 20) + 3};
    for (std::int32_t width : widths) {
        TestImage image;
        image.Allocate(width, 2, 8, 256, TBufferFill::Uninitialised);
        ASSERT_NE(image.Data(), nullptr) << width;
        std::memset(image.MutableData(), 0xAB, image.DataSize());
        EXPECT_EQ(std::vector<std::uint8_t>(image.Palette(), image.Palette() + 1024),
                  std::vector<std::uint8_t>(1024, 0))
            << "the palette always starts zeroed";
        image.FreeBuffers();
        image.Allocate(width, 2, 8, 256, TBufferFill::Zeroed);
        const std::uint8_t* data = image.Data();
        EXPECT_EQ(std::count(data, data + image.DataSize(), 0), image.DataSize()) << width;
    }
    TestImage tooLarge;
    EXPECT_THROW(tooLarge.Allocate(16384, 16385, 8, 0, TBufferFill::Uninitialised), EOutOfMemory);
    ExpectEmpty(tooLarge);
}

TEST(ImageAllocate, ReplacesBuffersAlreadyHeld) {
    TestImage image;
    image.Allocate(4, 4, 8, 256);
    image.Allocate(2, 1, 24, 0);  // the first buffers must not leak (checked under ASan)
    EXPECT_EQ(image.DataSize(), 8u);
    EXPECT_EQ(image.PaletteSize(), 0);
    EXPECT_EQ(image.Palette(), nullptr);
}

TEST(ImageFreeBuffers, KeepsTheGeometry) {
    TestImage image;
    image.Allocate(6, 4, 4, 16);
    image.FreeBuffers();
    ExpectEmpty(image);
    EXPECT_EQ(image.Width(), 6);
    EXPECT_EQ(image.Height(), 4);
    EXPECT_EQ(image.BitCount(), 4);
    EXPECT_EQ(image.ColorCount(), 16);
    EXPECT_EQ(image.RowBytes(), 4);
    image.FreeBuffers();  // a second time is harmless
    ExpectEmpty(image);
}

// Path A: a complete BMP file image for 1, 4 and 8 bits per pixel.
TEST(ImageAssignToBitmap, WritesTheExactBmpFileImage) {
    TestImage image;
    image.Allocate(3, 2, 1, 2);
    std::uint8_t* data = image.MutableData();
    data[0] = 0xA0;  // bottom row
    data[4] = 0x40;  // top row
    const std::uint8_t palette[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    std::memcpy(image.MutablePalette(), palette, sizeof palette);

    RecordingBitmapTarget target;
    image.AssignToBitmap(target);

    const std::vector<std::uint8_t> expected = {
        'B',  'M', 70, 0, 0,    0, 0, 0, 0, 0, 62, 0, 0, 0,  // file header
        40,   0,   0,  0, 3,    0, 0, 0, 2, 0, 0,  0, 1, 0,
        1,    0,  // size, width, height, planes, bits
        0,    0,   0,  0, 8,    0, 0, 0, 0, 0, 0,  0, 0, 0,
        0,    0,                          // compression, image size, resolution
        2,    0,   0,  0, 0,    0, 0, 0,  // colours used, important
        1,    2,   3,  0, 4,    5, 6, 0,  // colour table
        0xA0, 0,   0,  0, 0x40, 0, 0, 0,  // pixel rows, bottom-up
    };
    EXPECT_EQ(target.streamCalls, 1);
    EXPECT_EQ(target.dibCalls, 0);
    EXPECT_EQ(target.streamPosition, 0u);
    EXPECT_EQ(target.bmp, expected);
}

TEST(ImageAssignToBitmap, BmpOffsetsByDepth) {
    struct Case {
        std::int32_t bitCount, colorCount;
        std::uint32_t offBits;
    };
    const Case cases[] = {{1, 2, 62}, {4, 16, 118}, {8, 256, 1078}};
    for (const Case& c : cases) {
        TestImage image;
        image.Allocate(13, 5, c.bitCount, c.colorCount);
        for (std::uint32_t i = 0; i < image.DataSize(); ++i) {
            image.MutableData()[i] = static_cast<std::uint8_t>(i * 7);
        }
        for (std::int32_t i = 0; i < image.PaletteSize(); ++i) {
            image.MutablePalette()[i] = static_cast<std::uint8_t>(i * 3);
        }
        RecordingBitmapTarget target;
        image.AssignToBitmap(target);
        const auto& bmp = target.bmp;
        ASSERT_EQ(bmp.size(), c.offBits + image.DataSize()) << c.bitCount;
        EXPECT_EQ(ReadU32(bmp, 2), bmp.size());
        EXPECT_EQ(ReadU32(bmp, 10), c.offBits);
        EXPECT_EQ(ReadU32(bmp, 18), 13u);
        EXPECT_EQ(ReadU32(bmp, 22), 5u);
        EXPECT_EQ(ReadU16(bmp, 28), c.bitCount);
        EXPECT_EQ(ReadU32(bmp, 34), image.DataSize());
        EXPECT_EQ(ReadU32(bmp, 46), static_cast<std::uint32_t>(c.colorCount));
        EXPECT_EQ(0, std::memcmp(bmp.data() + 54, image.Palette(), image.PaletteSize()));
        EXPECT_EQ(0, std::memcmp(bmp.data() + c.offBits, image.Data(), image.DataSize()));
    }
}

// Path B: an info block and the pixel buffer itself for deeper rasters.
TEST(ImageAssignToBitmap, DeepRasterGetsAnInfoBlockWithOneEmptyColour) {
    TestImage image;
    image.Allocate(2, 3, 24, 0);
    image.MutableData()[0] = 0x11;
    RecordingBitmapTarget target;
    image.AssignToBitmap(target);

    EXPECT_EQ(target.streamCalls, 0);
    ASSERT_EQ(target.dibCalls, 1);
    ASSERT_EQ(target.info.size(), 44u);
    EXPECT_EQ(ReadU32(target.info, 0), 40u);
    EXPECT_EQ(ReadU32(target.info, 4), 2u);
    EXPECT_EQ(ReadU32(target.info, 8), 3u);
    EXPECT_EQ(ReadU16(target.info, 12), 1u);
    EXPECT_EQ(ReadU16(target.info, 14), 24u);
    EXPECT_EQ(ReadU32(target.info, 16), 0u);
    EXPECT_EQ(ReadU32(target.info, 20), 24u);
    EXPECT_EQ(ReadU32(target.info, 32), 0u);
    EXPECT_EQ(ReadU32(target.info, 40), 0u);  // the one zero colour entry
    EXPECT_EQ(target.dibBits, image.Data());
    EXPECT_EQ(target.dibBitsCopy.size(), 24u);
    EXPECT_EQ(target.dibBitsCopy[0], 0x11);
}

// An indexed raster hands over the BMP file WriteBmp writes, whatever its colour count: no
// colour table is made up for one without colours.
TEST(ImageAssignToBitmap, IndexedRasterGivesTheFileWriteBmpWrites) {
    struct Case {
        std::int32_t bitCount, colorCount;
    };
    const Case cases[] = {{8, 0}, {8, 256}, {4, 0}, {4, 16}, {1, 0}, {1, 2}};
    for (const Case& c : cases) {
        TestImage image;
        image.Allocate(3, 2, c.bitCount, c.colorCount);
        image.MutableData()[0] = 0x5A;
        std::vector<std::uint8_t> written;
        image.WriteBmp([&](const void* data, std::size_t size) {
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            written.insert(written.end(), bytes, bytes + size);
        });
        RecordingBitmapTarget target;
        image.AssignToBitmap(target);
        EXPECT_EQ(target.bmp, written) << c.bitCount << " bits, " << c.colorCount << " colours";
        EXPECT_EQ(ReadU32(written, 10), 54u + 4u * static_cast<std::uint32_t>(c.colorCount));
    }
}

TEST(ImageAssignToBitmap, EmptyRasterLeavesTheTargetAlone) {
    RecordingBitmapTarget target;
    TestImage never;
    never.AssignToBitmap(target);

    TestImage noRows;
    noRows.Allocate(8, 0, 8, 256);  // a palette but no pixels
    noRows.AssignToBitmap(target);

    TestImage freed;
    freed.Allocate(8, 8, 24, 0);
    freed.FreeBuffers();
    freed.AssignToBitmap(target);

    EXPECT_EQ(target.Calls(), 0);
}

}  // namespace
}  // namespace kalligon
