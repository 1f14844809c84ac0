#pragma once
// Run-length decoding of PCX picture data a plane line at a time, for TPCX's decoders.
//
// The data after the header is one sequence of codes: a byte 192..255 stores the byte after it
// as often as its low 6 bits say (0 to 63 times), any other byte stands for itself. Decoded, the
// sequence is the picture's plane lines one after another, top line of the picture first, each
// BytesPerLine bytes long. A run may reach past the end of a plane line: what is left of it
// opens the next one. Decoding ends after the last line or with the data, whichever comes first.
//
// A line is decoded whole with wide stores (literal bytes 16 at a time, runs 64 at a time) into
// a small buffer, or for single-plane pictures straight into its raster row, then handed to the
// decoder's row step, which turns the plane lines of one picture line into a raster row; every
// byte of the raster is written. Bytes of a plane line past the pixels (fill bytes) are decoded
// but never stored, exactly as if they were dropped one by one.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kalligon::pcx {

// Bytes a line buffer has past the line: the reader's wide stores may scribble on them.
inline constexpr std::size_t kLineSlack = 64;
inline constexpr unsigned kMaxPlanes = 4;

class TLineReader {
public:
    TLineReader(const std::uint8_t* data, const std::uint8_t* end) : FNext(data), FEnd(end) {}

    // Decodes the next `length` bytes of the sequence into `line`, which has room for
    // length + kLineSlack bytes. Returns how many were decoded: `length`, or fewer when the data
    // ends first. A count byte with no value after it stores nothing and ends the data.
    std::size_t Read(std::uint8_t* line, std::size_t length);

    // True once every code has been decoded.
    bool AtEnd() const { return FNext == FEnd && FRunLeft == 0; }

private:
    const std::uint8_t* FNext;
    const std::uint8_t* FEnd;
    std::size_t FRunLeft = 0;  // the part of the last run that belongs to the next line
    std::uint8_t FRunValue = 0;
};

// Pixels of three 8-bit planes into `out` as blue, green, red: 3 x `count` bytes.
void InterleaveBgr(std::uint8_t* out, const std::uint8_t* blue, const std::uint8_t* green,
                   const std::uint8_t* red, std::size_t count);

// How the decoded plane lines map onto the raster.
struct TLineLayout {
    std::uint8_t* data;        // the raster, rows bottom-up
    std::size_t rowBytes;      // bytes of a raster row
    std::size_t height;        // raster rows
    unsigned planes;           // plane lines per picture line, 1 to kMaxPlanes
    std::size_t bytesPerLine;  // decoded bytes of a plane line; 0: the first line never ends
    std::size_t pixelBytes;    // the bytes of a plane line that carry pixels
    bool zeroed;               // the raster is all 0 already: rows not reached are left alone
};

// Whether `dataBytes` bytes of codes may decode to all `height` x `planes` plane lines. When they
// cannot, the raster is best obtained zeroed (untouched pages then cost no memory) and rows the
// data does not reach are left alone; otherwise every byte of it is written anyway.
bool MayFillPicture(std::uint64_t dataBytes, std::uint64_t height, unsigned planes,
                    std::uint64_t bytesPerLine);

// Decodes the picture into every byte of the raster: for each picture line, from the last
// raster row down, `storeRow(row, lines, count)` receives the row's address and its plane lines,
// writes the row's pixel bytes from the first `count` bytes of each line and returns how many
// bytes it wrote; the rest of the row is set to 0. A single plane line may already lie in the
// row itself (lines[0] == row). Bytes the data does not reach arrive as 0; rows it does not
// reach are set to 0 unless the raster is zeroed.
//
// A BytesPerLine of 0 never ends the first plane line: only the pixel bytes of the first plane
// of the top line receive data, and the rest of the data is consumed without effect.
template <typename StoreRow>
void DecodeLines(const std::uint8_t* data, const std::uint8_t* end, const TLineLayout& layout,
                 StoreRow storeRow) {
    const bool endless = layout.bytesPerLine == 0;
    const std::size_t length = endless ? layout.pixelBytes : layout.bytesPerLine;
    const std::size_t count = endless ? length : std::min(layout.pixelBytes, length);
    const std::size_t rows = endless ? std::min<std::size_t>(layout.height, 1) : layout.height;
    const unsigned planesRead = endless ? 1 : layout.planes;

    // Zeroed once: plane lines that are never read (BytesPerLine 0) stay 0.
    const std::size_t stride = length + kLineSlack;
    std::vector<std::uint8_t> buffer(stride * layout.planes);
    std::array<const std::uint8_t*, kMaxPlanes> lines{};
    for (unsigned p = 0; p < layout.planes; ++p) {
        lines[p] = buffer.data() + p * stride;
    }

    // A single plane line no longer than its row is decoded in the row itself, below the top
    // row: what the reader stores past the line lands in the rows above, already decoded,
    // whose bytes are kept aside meanwhile. The row step then finds the line in place.
    const bool inPlace = layout.planes == 1 && !endless && length <= layout.rowBytes &&
                         layout.rowBytes >= kLineSlack;
    std::array<std::uint8_t, kLineSlack> above{};

    TLineReader reader(data, end);
    std::size_t done = 0;
    for (; done < rows && !reader.AtEnd(); ++done) {
        std::uint8_t* row = layout.data + (layout.height - 1 - done) * layout.rowBytes;
        const bool here = inPlace && done > 0;
        if (here) {
            std::memcpy(above.data(), row + layout.rowBytes, kLineSlack);
        }
        for (unsigned p = 0; p < planesRead; ++p) {
            std::uint8_t* line = here ? row : buffer.data() + p * stride;
            const std::size_t decoded = reader.Read(line, length);
            if (decoded < count) {
                std::memset(line + decoded, 0, count - decoded);
            }
        }
        if (here) {
            std::memcpy(row + layout.rowBytes, above.data(), kLineSlack);
        }
        lines[0] = here ? row : buffer.data();
        const std::size_t written = storeRow(row, lines.data(), count);
        std::memset(row + written, 0, layout.rowBytes - written);
    }
    if (!layout.zeroed) {
        std::memset(layout.data, 0, (layout.height - done) * layout.rowBytes);
    }
}

}  // namespace kalligon::pcx
