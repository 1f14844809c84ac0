/*
 * Builds PCX files in memory and reads decoded pictures back for the tests. MakePcx lays a
 * 128-byte header, filled from a PcxLayout, in front of the caller's run-length data and an
 * optional tail; that tail is usually the 769-byte block from PaletteBlock. LoadBytes passes the
 * bytes to a TPCX through a memory stream, and StoredBytes returns the bytes the TPCX keeps. The
 * remaining helpers read a TImage's raster and palette, which are stored bottom line first, and
 * turn them into plain byte lists that tests can compare.
 */
#pragma once
// Building PCX files in memory and reading a decoded raster back top-down.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pcx/Pcx.h"
#include "platform/Streams.h"

namespace kalligon::testing {

using Bytes = std::vector<std::uint8_t>;

// The defaults describe an 8-bit, one-plane, run-length-coded file. The extent fields and
// bytesPerLine start at zero, so each test sets them. xMax and yMax are inclusive: xMin 5 with
// xMax 7 gives 3 pixels.
struct PcxLayout {
    std::uint8_t manufacturer = 10;
    std::uint8_t version = 5;
    std::uint8_t encoding = 1;
    std::uint8_t bitsPerPixel = 8;
    std::uint16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::array<std::uint8_t, 48> colorMap{};
    std::uint8_t planes = 1;
    std::uint16_t bytesPerLine = 0;
};

// Writes little-endian: the value 0x0102 becomes byte 0x02 at `at`, then 0x01.
inline void PutU16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A 128-byte header, then `data` (run-length coded picture data), then `tail`.
inline Bytes MakePcx(const PcxLayout& layout, const Bytes& data, const Bytes& tail = {}) {
    // Any header byte not set below, such as the reserved byte at offset 64, stays zero.
    Bytes bytes(128, 0);
    bytes[0] = layout.manufacturer;
    bytes[1] = layout.version;
    bytes[2] = layout.encoding;
    bytes[3] = layout.bitsPerPixel;
    PutU16(bytes, 4, layout.xMin);
    PutU16(bytes, 6, layout.yMin);
    PutU16(bytes, 8, layout.xMax);
    PutU16(bytes, 10, layout.yMax);
    // Offsets 12 and 14 are the PCX header's horizontal and vertical resolution fields.
    PutU16(bytes, 12, 72);
    PutU16(bytes, 14, 72);
    for (std::size_t i = 0; i < layout.colorMap.size(); ++i) {
        bytes[16 + i] = layout.colorMap[i];
    }
    bytes[65] = layout.planes;
    PutU16(bytes, 66, layout.bytesPerLine);
    // Offset 68 is the header's palette-info word.
    PutU16(bytes, 68, 1);
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// The 769-byte block that ends an 8-bit file: marker, then 256 x (red, green, blue).
inline Bytes PaletteBlock(std::uint8_t marker = 12) {
    // Entry i is (i, 255 - i, i * 3 cut to a byte). For example, entry 100 is (100, 155, 44),
    // because 300 wraps to 44.
    Bytes block{marker};
    for (int i = 0; i < 256; ++i) {
        block.push_back(static_cast<std::uint8_t>(i));
        block.push_back(static_cast<std::uint8_t>(255 - i));
        block.push_back(static_cast<std::uint8_t>(i * 3));
    }
    return block;
}

inline TMemoryStream StreamOf(const Bytes& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), bytes.size());
    // The stream is rewound to 0 here; without that, LoadFromStream would start reading at the end
    // of the written bytes.
    stream.SetPosition(0);
    return stream;
}

inline void LoadBytes(TPCX& pcx, const Bytes& bytes) {
    TMemoryStream stream = StreamOf(bytes);
    pcx.LoadFromStream(stream);
}

inline Bytes StoredBytes(const TPCX& pcx) {
    return pcx.PCXData().Bytes();
}

// Raster row `row` (0 = bottom line), all FRowBytes bytes.
inline Bytes RasterRow(const TImage& image, int row) {
    // The stride is RowBytes, so padding bytes past the last pixel are included.
    const std::uint8_t* at = image.Data() + static_cast<std::size_t>(row) * image.RowBytes();
    return Bytes(at, at + image.RowBytes());
}

inline Bytes RasterBytes(const TImage& image) {
    // An empty image yields an empty list, and Data() is not read.
    return image.Empty() ? Bytes() : Bytes(image.Data(), image.Data() + image.DataSize());
}

// Palette as (red, green, blue) triples in index order.
inline Bytes PaletteRgb(const TImage& image) {
    Bytes rgb;
    // Each palette entry takes 4 bytes, stored blue, green, red, and one more byte, which is
    // skipped. A PaletteSize of 1024 therefore gives 256 triples.
    for (int i = 0; i < image.PaletteSize() / 4; ++i) {
        rgb.push_back(image.Palette()[4 * i + 2]);
        rgb.push_back(image.Palette()[4 * i + 1]);
        rgb.push_back(image.Palette()[4 * i + 0]);
    }
    return rgb;
}

// Top line first: one palette index a pixel (1, 4, 8 bits) or red, green, blue (24 bits).
inline Bytes TopDownPixels(const TImage& image) {
    Bytes out;
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint8_t* row =
            image.Data() + static_cast<std::size_t>(image.Height() - 1 - y) * image.RowBytes();
        for (int x = 0; x < image.Width(); ++x) {
            switch (image.BitCount()) {
                case 1:
                    // The most significant bit holds the leftmost pixel. For x = 9, this reads bit
                    // 6 of row[1].
                    out.push_back((row[x / 8] >> (7 - x % 8)) & 1);
                    break;
                case 4:
                    // The high nibble holds the even pixel.
                    out.push_back(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15);
                    break;
                case 8:
                    out.push_back(row[x]);
                    break;
                default:
                    // 24-bit pixels are stored as blue, green, red and are emitted as red, green,
                    // blue.
                    out.push_back(row[3 * x + 2]);
                    out.push_back(row[3 * x + 1]);
                    out.push_back(row[3 * x + 0]);
                    break;
            }
        }
    }
    return out;
}

}  // namespace kalligon::testing
