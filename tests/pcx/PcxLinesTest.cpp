// The line decoder against a reference: a plain byte-by-byte loop that follows the decoding
// rules literally (bounds checked for every byte stored, counters advanced for dropped bytes
// too). The reader decodes whole lines with wide stores; these cases aim at the places where
// that can go wrong: runs across line, plane and row ends, data ending anywhere (inside a run, on
// a count byte), odd widths, lines longer or shorter than the pixels, BytesPerLine 0, the last
// row, and raster bytes the data never reaches.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "PcxTestUtil.h"
#include "pcx/Pcx.h"

namespace kalligon {
namespace {

using namespace testing;

struct Geometry {
    std::uint8_t bitsPerPixel;
    std::uint8_t planes;
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t bytesPerLine;
};

std::string Describe(const Geometry& g) {
    return std::to_string(g.bitsPerPixel) + "x" + std::to_string(g.planes) + " " +
           std::to_string(g.width) + "x" + std::to_string(g.height) + " BytesPerLine " +
           std::to_string(g.bytesPerLine);
}

Bytes File(const Geometry& g, const Bytes& data) {
    PcxLayout layout;
    layout.bitsPerPixel = g.bitsPerPixel;
    layout.planes = g.planes;
    layout.xMax = static_cast<std::uint16_t>(g.width - 1);
    layout.yMax = static_cast<std::uint16_t>(g.height - 1);
    layout.bytesPerLine = g.bytesPerLine;
    return MakePcx(layout, data);
}

// The raster the rules give for `data`: bottom-up rows padded to 4 bytes, 0 where nothing is
// stored.
Bytes ReferenceRaster(const Geometry& g, const Bytes& data) {
    const int bitCount = g.bitsPerPixel * g.planes;
    const std::int64_t rowBytes = (static_cast<std::int64_t>(g.width) * bitCount + 31) / 32 * 4;
    Bytes raster(static_cast<std::size_t>(rowBytes * g.height), 0);
    const std::int64_t pixelBytes = (static_cast<std::int64_t>(g.width) * g.bitsPerPixel + 7) / 8;

    std::int64_t row = g.height - 1;
    std::int64_t x = 0;
    int plane = 0;
    const auto store = [&](std::uint8_t value) {
        if (x < pixelBytes && row >= 0) {
            const std::int64_t rowStart = row * rowBytes;
            if (g.planes == 1) {
                raster[static_cast<std::size_t>(rowStart + x)] = value;
            } else if (g.planes == 3) {
                raster[static_cast<std::size_t>(rowStart + 3 * x + (2 - plane))] = value;
            } else {
                for (int k = 0; k < 8; ++k) {
                    const int bit = (value >> (7 - k)) & 1;
                    const int shift = plane + (k % 2 == 0 ? 4 : 0);
                    raster[static_cast<std::size_t>(rowStart + 4 * x + k / 2)] |=
                        static_cast<std::uint8_t>(bit << shift);
                }
            }
        }
        ++x;
        if (x == g.bytesPerLine) {
            x = 0;
            if (++plane == g.planes) {
                plane = 0;
                --row;
            }
        }
    };
    std::size_t i = 0;
    while (row >= 0 && i < data.size()) {
        const std::uint8_t b = data[i++];
        if (b < 0xC0) {
            store(b);
            continue;
        }
        if (i == data.size()) {
            break;
        }
        const std::uint8_t value = data[i++];
        for (int n = 0; n < (b & 0x3F); ++n) {
            store(value);
        }
    }
    return raster;
}

// Lines shorter than the pixels of a picture line are refused: bytes kept, nothing decoded.
void ExpectLikeReference(const Geometry& g, const Bytes& data, const std::string& what) {
    TPCX pcx;
    const Bytes file = File(g, data);
    LoadBytes(pcx, file);
    if (g.bytesPerLine < (g.width * g.bitsPerPixel + 7) / 8) {
        EXPECT_TRUE(pcx.Empty()) << what;
        EXPECT_EQ(StoredBytes(pcx), file) << what;
        return;
    }
    ASSERT_FALSE(pcx.Empty()) << what;
    EXPECT_EQ(RasterBytes(pcx), ReferenceRaster(g, data))
        << what << ", " << data.size() << " data bytes";
}

// Codes of a given character: `runShare` in 8 of the codes are runs (of 0 to 63 bytes, many of
// them long), the others literal bytes; values from a small set so that runs and literals mix
// as in font strips, or any value.
Bytes RandomCodes(std::mt19937& random, std::size_t codes, unsigned runShare, bool anyValue) {
    Bytes data;
    const auto value = [&]() {
        return static_cast<std::uint8_t>(anyValue ? random() : random() % 4 * 60);
    };
    for (std::size_t i = 0; i < codes; ++i) {
        if (random() % 8 < runShare) {
            const unsigned length = random() % 2 == 0 ? 63 - random() % 4 : random() % 64;
            data.push_back(static_cast<std::uint8_t>(0xC0 | length));
            data.push_back(value());
        } else {
            std::uint8_t b = value();
            if (b >= 0xC0) {
                data.push_back(0xC1);
            }
            data.push_back(b);
        }
    }
    return data;
}

// Every depth, with widths that leave partial bytes and partial words, and lines as long as
// the pixels, padded, much longer than the 64 bytes a run is stored with, and shorter.
std::vector<Geometry> Geometries() {
    std::vector<Geometry> all;
    const std::uint8_t depths[][2] = {{1, 1}, {4, 1}, {8, 1}, {24, 1}, {1, 4}, {8, 3}};
    for (const auto& depth : depths) {
        for (std::uint16_t width : {1, 3, 9, 13, 64, 71, 200}) {
            const auto pixelBytes = static_cast<std::uint16_t>((width * depth[0] + 7) / 8);
            for (std::uint16_t bytesPerLine :
                 {pixelBytes, static_cast<std::uint16_t>(pixelBytes + pixelBytes % 2),
                  static_cast<std::uint16_t>(pixelBytes + 5),
                  static_cast<std::uint16_t>(pixelBytes + 150),
                  static_cast<std::uint16_t>(pixelBytes / 2 + 1)}) {
                all.push_back({depth[0], depth[1], width, static_cast<std::uint16_t>(2 + width % 3),
                               bytesPerLine});
            }
        }
    }
    return all;
}

std::size_t DecodedLength(const Geometry& g) {
    return static_cast<std::size_t>(g.height) * g.planes * g.bytesPerLine;
}

TEST(PcxLines, RandomPicturesDecodeLikeTheReference) {
    std::mt19937 random(11);
    for (const Geometry& g : Geometries()) {
        for (unsigned runShare : {0u, 2u, 6u}) {
            for (bool anyValue : {false, true}) {
                // Enough codes to cover the picture and then some: the codes past the last
                // line must change nothing.
                const std::size_t codes = DecodedLength(g) / (runShare == 0 ? 1 : 8) + 10;
                const Bytes data = RandomCodes(random, codes, runShare, anyValue);
                ExpectLikeReference(g, data,
                                    Describe(g) + ", runs " + std::to_string(runShare) + "/8");
            }
        }
    }
}

TEST(PcxLines, DataEndingAnywhere) {
    // One file cut after every byte: inside literals, between a count byte and its value, in
    // the middle of a run, on a line end; short enough for the one-code-at-a-time tail, long
    // enough for the wide stores.
    std::mt19937 random(12);
    const Geometry geometries[] = {
        {8, 1, 13, 3, 14}, {1, 4, 20, 2, 4},    {8, 3, 9, 3, 10},  {24, 1, 5, 2, 16},
        {1, 1, 9, 4, 2},   {8, 1, 100, 4, 102}, {8, 3, 70, 2, 70}, {1, 4, 300, 2, 40},
    };
    for (const Geometry& g : geometries) {
        const Bytes full = RandomCodes(random, DecodedLength(g) / 3 + 4, 3, true);
        for (std::size_t cut = 0; cut <= full.size(); ++cut) {
            ExpectLikeReference(
                g, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)),
                Describe(g) + ", cut at " + std::to_string(cut));
        }
    }
}

TEST(PcxLines, RunsThatSpanLinesPlanesAndRows) {
    struct Case {
        const char* what;
        Geometry geometry;
        Bytes data;
    };
    const Case cases[] = {
        {"one run fills several short lines", {8, 1, 3, 8, 4}, {0xFF, 7, 0xC5, 9}},
        {"a run from the last fill bytes into the next line",
         {8, 1, 5, 3, 8},
         {1, 2, 3, 4, 5, 0xC6, 0xC9, 0xFF, 0x11}},
        {"runs through the planes of one line", {8, 3, 10, 2, 10}, {0xFF, 0x80, 0xFF, 0x40}},
        {"bit planes, runs of 63 over lines of 2", {1, 4, 16, 3, 2}, {0xFF, 0xA5, 0xFF, 0x5A}},
        {"a run past the last row", {8, 1, 4, 2, 4}, {0xC6, 1, 0xFF, 2, 3, 4}},
        {"one long line, its fill bytes in many runs",
         {8, 1, 2, 3, 300},
         {0xC2, 5, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xC2, 0, 0xC2, 6}},
        {"count 0 between runs", {8, 1, 7, 2, 8}, {0xC3, 1, 0xC0, 0xEE, 0xC9, 2, 0xC0, 5, 3}},
        {"lines of one byte", {1, 1, 8, 5, 1}, {0xC3, 0xFF, 0x0F, 0xC2, 0xF0}},
    };
    for (const Case& c : cases) {
        ExpectLikeReference(c.geometry, c.data, c.what);
    }
}

TEST(PcxLines, BytesPerLineZero) {
    // The first plane line would never end: such a picture is refused, whatever its data.
    std::mt19937 random(13);
    for (const Geometry& g : {Geometry{8, 1, 70, 3, 0}, Geometry{1, 4, 30, 2, 0},
                              Geometry{8, 3, 9, 2, 0}, Geometry{24, 1, 3, 2, 0}}) {
        ExpectLikeReference(g, RandomCodes(random, 200, 3, true), Describe(g));
        ExpectLikeReference(g, {0xC2, 9}, Describe(g) + ", shorter than a line");
    }
}

TEST(PcxLines, RasterLeftByAnEarlierPictureIsOverwritten) {
    // Pixel buffers are not cleared before decoding: a picture decoded after another of the
    // same size must not show any of it, in fill bytes, in rows the data misses or in pixels.
    const Geometry g{8, 1, 5, 40, 6};
    Bytes white(2 * (40 * 6 / 60 + 1), 0xFC);  // runs of 60 bytes 0xFF
    for (std::size_t i = 1; i < white.size(); i += 2) {
        white[i] = 0xFF;
    }
    const Bytes partial = {1, 2, 3, 0xC9, 4, 5};  // a line and a half, then the data ends
    // The same, followed by enough empty runs that the raster is not obtained zeroed.
    Bytes longEnough(300, 0xC0);
    std::copy(partial.begin(), partial.end(), longEnough.begin());
    TPCX pcx;
    for (const Bytes& data : {partial, longEnough}) {
        LoadBytes(pcx, File(g, white));
        LoadBytes(pcx, File(g, data));
        EXPECT_EQ(RasterBytes(pcx), ReferenceRaster(g, data)) << data.size() << " data bytes";
    }
}

TEST(PcxLines, DataTooShortForThePictureLeavesItsPagesUntouched) {
    // 65535 x 4000 at 8 bits (250 MiB) from three codes: the raster is obtained zeroed and only
    // the top line is written, so almost none of its pages are ever made resident.
    PcxLayout layout;
    layout.xMax = 0xFFFE;
    layout.yMax = 3999;
    layout.bytesPerLine = 0xFFFF;
    TPCX pcx;
    LoadBytes(pcx, MakePcx(layout, {0xC3, 0x2A, 0x01, 0xFF, 0x07}));
    ASSERT_EQ(pcx.DataSize(), 65536u * 4000);

    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(pcx.Data()) / page * page;
    const std::size_t length =
        reinterpret_cast<std::uintptr_t>(pcx.Data()) + pcx.DataSize() - start;
    std::vector<unsigned char> resident((length + page - 1) / page);
    ASSERT_EQ(::mincore(reinterpret_cast<void*>(start), length, resident.data()), 0);
    const auto used = std::count_if(resident.begin(), resident.end(),
                                    [](unsigned char r) { return (r & 1) != 0; });
    EXPECT_LT(used, 256) << "of " << resident.size() << " pages";

    const Bytes top = RasterRow(pcx, 3999);
    Bytes expected(68, 0x07);  // 3 x 0x2A, 0x01, 63 x 0x07, then nothing
    expected[0] = expected[1] = expected[2] = 0x2A;
    expected[3] = 0x01;
    expected[67] = 0;
    EXPECT_EQ(Bytes(top.begin(), top.begin() + 68), expected);
}

}  // namespace
}  // namespace kalligon
