/*
 * Reads a GIF's first frame as palette indices. It takes the header and any global colour table,
 * skips extension blocks up to the first image descriptor, and accepts only a frame at the origin
 * with the full picture size. It then joins that frame's LZW sub-blocks, decodes them into a
 * buffer in stream order, and copies the rows into an 8-bit TBitmap, undoing interlacing. All
 * methods advance the shared FPos, so they must be called in the order Read calls them. Any
 * structure the reader does not follow gives nullopt.
 */
#include "imageio/GifReader.h"

#include <cstring>
#include <utility>

namespace kalligon {

namespace {

// The first frame of a GIF file as palette indices, when it covers the whole picture; nothing
// when the bytes hold anything this reader does not follow.
class TGifIndexReader {
public:
    // The bytes are not copied and must stay valid while Read runs. `size` bounds every read.
    TGifIndexReader(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

    std::optional<TBitmap> Read() {
        // 13 bytes is the 6-byte signature and version plus the 7-byte screen descriptor. Only
        // "GIF" is checked, not the version.
        if (FSize < 13 || std::memcmp(FData, "GIF", 3) != 0) {
            return std::nullopt;
        }
        // Width and height are little-endian at bytes 6 to 9. The flags are byte 10. Bytes 11 and
        // 12 are not used.
        const unsigned width = U16(6);
        const unsigned height = U16(8);
        const std::uint8_t flags = FData[10];
        FPos = 13;
        std::vector<TPaletteEntry> global;
        // Bit 0x80 marks a global table. The low three bits n give 2 << n entries, for example 256
        // for n = 7.
        if ((flags & 0x80) != 0 && !ReadTable(flags & 7, global)) {
            return std::nullopt;
        }
        while (FPos < FSize) {
            const std::uint8_t block = FData[FPos++];
            if (block == 0x21) {  // extension: label, then data sub-blocks
                if (FPos >= FSize) {
                    return std::nullopt;
                }
                // Steps over the extension's label byte; its data sub-blocks follow.
                ++FPos;
                if (!SkipSubBlocks()) {
                    return std::nullopt;
                }
            } else if (block == 0x2C) {
                // Only the first image descriptor is read; anything after it is never looked at.
                return ReadFrame(width, height, global);
            } else {
                return std::nullopt;  // trailer before any frame, or damage
            }
        }
        return std::nullopt;
    }

private:
    unsigned U16(std::size_t at) const { return FData[at] | FData[at + 1] << 8; }

    bool ReadTable(int sizeBits, std::vector<TPaletteEntry>& table) {
        // The whole table is bounds-checked before any byte is read. `resize` replaces whatever
        // the vector held, so a local table overwrites the copy of the global one.
        const std::size_t count = std::size_t{2} << sizeBits;
        if (FPos + 3 * count > FSize) {
            return false;
        }
        table.resize(count);
        for (TPaletteEntry& e : table) {
            e = {FData[FPos], FData[FPos + 1], FData[FPos + 2]};
            FPos += 3;
        }
        return true;
    }

    bool SkipSubBlocks() {
        while (FPos < FSize) {
            const std::uint8_t length = FData[FPos++];
            if (length == 0) {
                return true;
            }
            // This may step past FSize; the loop then ends and reports failure.
            FPos += length;
        }
        return false;
    }

    std::optional<TBitmap> ReadFrame(unsigned width, unsigned height,
                                     const std::vector<TPaletteEntry>& global) {
        // Nine bytes follow: left, top, width and height (two bytes each), then the flags.
        if (FPos + 9 > FSize) {
            return std::nullopt;
        }
        const unsigned left = U16(FPos);
        const unsigned top = U16(FPos + 2);
        const unsigned frameWidth = U16(FPos + 4);
        const unsigned frameHeight = U16(FPos + 6);
        const std::uint8_t flags = FData[FPos + 8];
        FPos += 9;
        // Only a frame at (0, 0) of exactly the picture's size is accepted, and a zero size is
        // refused.
        if (left != 0 || top != 0 || frameWidth != width || frameHeight != height || width == 0 ||
            height == 0) {
            return std::nullopt;
        }
        std::vector<TPaletteEntry> palette = global;
        if ((flags & 0x80) != 0 && !ReadTable(flags & 7, palette)) {
            return std::nullopt;
        }
        // Without any table the indices would have no colours. The minimum code size byte must
        // also be present.
        if (palette.empty() || FPos >= FSize) {
            return std::nullopt;
        }
        const int minCodeSize = FData[FPos++];
        if (minCodeSize < 2 || minCodeSize > 8) {
            return std::nullopt;
        }
        std::vector<std::uint8_t> data;
        // Joins the sub-blocks into one buffer. If the bytes run out before a zero-length
        // terminator, what was gathered is still decoded.
        while (FPos < FSize) {
            const std::uint8_t length = FData[FPos++];
            if (length == 0) {
                break;
            }
            if (FPos + length > FSize) {
                return std::nullopt;
            }
            data.insert(data.end(), FData + FPos, FData + FPos + length);
            FPos += length;
        }
        // Filled with 0, so data that ends early leaves the remaining pixels at index 0.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, 0);
        if (!Decompress(data, minCodeSize, pixels)) {
            return std::nullopt;
        }
        TBitmap bitmap(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 8);
        const bool interlaced = (flags & 0x40) != 0;
        std::size_t source = 0;
        // Takes decoded rows in stream order; only the target row differs when the frame is
        // interlaced.
        const auto copyRow = [&](unsigned row) {
            std::memcpy(bitmap.ScanLine(static_cast<std::int32_t>(row)), &pixels[source], width);
            source += width;
        };
        if (interlaced) {
            // The four passes cover each row exactly once, so `source` reaches width * height. For
            // height 5 the order is row 0; row 4; row 2; rows 1 and 3.
            const unsigned starts[4] = {0, 4, 2, 1};
            const unsigned steps[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (unsigned row = starts[pass]; row < height; row += steps[pass]) {
                    copyRow(row);
                }
            }
        } else {
            for (unsigned row = 0; row < height; ++row) {
                copyRow(row);
            }
        }
        bitmap.SetPalette(std::move(palette));
        return bitmap;
    }

    // LZW codes, least significant bit first. Data that ends early leaves the rest of the
    // pixels 0; a code that names nothing yet is damage.
    static bool Decompress(const std::vector<std::uint8_t>& data, int minCodeSize,
                           std::vector<std::uint8_t>& pixels) {
        // For a minimum code size of 8: clear is 256, end is 257, and the first free code is 258.
        const unsigned clearCode = 1u << minCodeSize;
        const unsigned endCode = clearCode + 1;
        // 4096 entries cover every 12-bit code, the widest code this decoder reads.
        std::vector<std::uint16_t> prefix(4096);
        std::vector<std::uint8_t> suffix(4096);
        std::vector<std::uint8_t> first(4096);
        // Each root code i stands for the single byte i. `first` holds the first byte of every
        // string.
        for (unsigned i = 0; i < clearCode; ++i) {
            suffix[i] = static_cast<std::uint8_t>(i);
            first[i] = static_cast<std::uint8_t>(i);
        }
        std::vector<std::uint8_t> string;
        int codeSize = minCodeSize + 1;
        unsigned next = endCode + 1;
        int previous = -1;
        std::size_t out = 0;
        std::uint32_t buffer = 0;
        int bits = 0;
        std::size_t at = 0;
        while (out < pixels.size()) {
            // Fills the buffer a byte at a time, least significant bit first. It never holds more
            // than codeSize + 7, at most 19 bits.
            while (bits < codeSize && at < data.size()) {
                buffer |= static_cast<std::uint32_t>(data[at++]) << bits;
                bits += 8;
            }
            if (bits < codeSize) {
                return true;  // ran out of data
            }
            const unsigned code = buffer & ((1u << codeSize) - 1);
            buffer >>= codeSize;
            bits -= codeSize;
            // A clear code resets the table and code width. `previous` = -1 makes the next code be
            // written out directly.
            if (code == clearCode) {
                codeSize = minCodeSize + 1;
                next = endCode + 1;
                previous = -1;
                continue;
            }
            if (code == endCode) {
                return true;
            }
            if (previous < 0) {
                // The first code after a start or a clear must be a root.
                if (code >= clearCode) {
                    return false;
                }
                pixels[out++] = static_cast<std::uint8_t>(code);
                previous = static_cast<int>(code);
                continue;
            }
            unsigned walk = code;
            std::uint8_t head;
            if (code < next) {
                head = first[code];
            } else if (code == next) {
                head = first[static_cast<unsigned>(previous)];
            } else {
                return false;
            }
            // The new entry is added before walking, so a code equal to `next` can be decoded.
            // Once the table is full, no entries are added and the width stays at 12.
            if (next < 4096) {
                prefix[next] = static_cast<std::uint16_t>(previous);
                suffix[next] = head;
                first[next] = first[static_cast<unsigned>(previous)];
                ++next;
                // The width grows when `next` reaches 2^codeSize. For a minimum of 2: width 3,
                // `next` starts at 6, and the width becomes 4 once `next` is 8.
                if (next == (1u << codeSize) && codeSize < 12) {
                    ++codeSize;
                }
            }
            string.clear();
            // Walking prefixes collects the bytes last to first, down to a root. They are written
            // reversed and cut off at the end of `pixels`.
            while (walk >= clearCode) {
                string.push_back(suffix[walk]);
                walk = prefix[walk];
            }
            string.push_back(static_cast<std::uint8_t>(walk));
            for (auto it = string.rbegin(); it != string.rend() && out < pixels.size(); ++it) {
                pixels[out++] = *it;
            }
            previous = static_cast<int>(code);
        }
        return true;
    }

    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

}  // namespace

std::optional<TBitmap> ReadGifIndices(const std::uint8_t* data, std::size_t size) {
    return TGifIndexReader(data, size).Read();
}

}  // namespace kalligon
