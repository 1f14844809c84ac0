#include "imageio/GifWriter.h"

#include <string>
#include <unordered_map>

#include "platform/Exceptions.h"

namespace kalligon {

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;

void PutU16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Codes packed least significant bit first, cut into data sub-blocks of up to 255 bytes.
class TCodeWriter {
public:
    explicit TCodeWriter(std::vector<std::uint8_t>& out) : FOut(out) {}

    void Put(unsigned code, int bits) {
        FBuffer |= static_cast<std::uint32_t>(code) << FBits;
        FBits += bits;
        while (FBits >= 8) {
            Byte(static_cast<std::uint8_t>(FBuffer));
            FBuffer >>= 8;
            FBits -= 8;
        }
    }

    // Writes the last partial byte, the last block and the block terminator.
    void Finish() {
        if (FBits > 0) {
            Byte(static_cast<std::uint8_t>(FBuffer));
        }
        FlushBlock();
        FOut.push_back(0);
    }

private:
    void Byte(std::uint8_t b) {
        FBlock.push_back(b);
        if (FBlock.size() == 255) {
            FlushBlock();
        }
    }
    void FlushBlock() {
        if (FBlock.empty()) {
            return;
        }
        FOut.push_back(static_cast<std::uint8_t>(FBlock.size()));
        FOut.insert(FOut.end(), FBlock.begin(), FBlock.end());
        FBlock.clear();
    }

    std::vector<std::uint8_t>& FOut;
    std::vector<std::uint8_t> FBlock;
    std::uint32_t FBuffer = 0;
    int FBits = 0;
};

void CompressLzw(const std::vector<std::uint8_t>& pixels, int minCodeSize,
                 std::vector<std::uint8_t>& out) {
    const unsigned clearCode = 1u << minCodeSize;
    const unsigned endCode = clearCode + 1;
    out.push_back(static_cast<std::uint8_t>(minCodeSize));
    TCodeWriter writer(out);

    // (prefix code << 8 | next pixel) -> code of that string.
    std::unordered_map<std::uint32_t, unsigned> table;
    int codeSize = minCodeSize + 1;
    unsigned lastCode = endCode;  // highest code in use
    writer.Put(clearCode, codeSize);

    unsigned prefix = pixels.front();
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const std::uint8_t pixel = pixels[i];
        const std::uint32_t key = static_cast<std::uint32_t>(prefix) << 8 | pixel;
        const auto found = table.find(key);
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        writer.Put(prefix, codeSize);
        table.emplace(key, ++lastCode);
        // The reader widens its codes once the table holds a code that no longer fits; it
        // adds each entry one code later than the writer, hence >= rather than >.
        if (lastCode >= (1u << codeSize) && codeSize < kMaxCodeBits) {
            ++codeSize;
        }
        if (lastCode == kMaxCodes - 1) {
            writer.Put(clearCode, codeSize);
            table.clear();
            codeSize = minCodeSize + 1;
            lastCode = endCode;
        }
        prefix = pixel;
    }
    writer.Put(prefix, codeSize);
    // Reading that last code makes the reader add one more entry, which may widen its codes.
    if (lastCode + 1 >= (1u << codeSize) && codeSize < kMaxCodeBits) {
        ++codeSize;
    }
    writer.Put(endCode, codeSize);
    writer.Finish();
}

TPaletteEntry ColorAt(const std::uint8_t* line, std::int32_t x, std::int32_t bits) {
    if (bits == 16) {
        // 5 bits each of red, green and blue, as the graphics system stores 16-bit pixels.
        const unsigned v = line[2 * x] | line[2 * x + 1] << 8;
        const auto expand = [](unsigned five) {
            return static_cast<std::uint8_t>(five << 3 | five >> 2);
        };
        return {expand(v >> 10 & 31), expand(v >> 5 & 31), expand(v & 31)};
    }
    const std::int32_t step = bits / 8;
    return {line[step * x + 2], line[step * x + 1], line[step * x]};
}

}  // namespace

TBitmap ToIndexed(const TBitmap& bitmap) {
    if (bitmap.BitCount() <= 8 || bitmap.Empty()) {
        return bitmap;
    }
    TBitmap indexed(bitmap.Width(), bitmap.Height(), 8);
    std::vector<TPaletteEntry> palette;
    std::unordered_map<std::uint32_t, std::uint8_t> indexOf;
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* line = bitmap.ScanLine(y);
        for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
            const TPaletteEntry c = ColorAt(line, x, bitmap.BitCount());
            const std::uint32_t key = std::uint32_t{c.Red} << 16 | c.Green << 8 | c.Blue;
            auto found = indexOf.find(key);
            if (found == indexOf.end()) {
                if (palette.size() == 256) {
                    throw Exception("the picture has more than 256 colours");
                }
                found = indexOf.emplace(key, static_cast<std::uint8_t>(palette.size())).first;
                palette.push_back(c);
            }
            indexed.ScanLine(y)[x] = found->second;
        }
    }
    indexed.SetPalette(std::move(palette));
    return indexed;
}

std::vector<std::uint8_t> EncodeGif(const TBitmap& source) {
    if (source.Empty()) {
        throw Exception("the picture is empty");
    }
    if (source.Width() > 0xFFFF || source.Height() > 0xFFFF) {
        throw Exception("the picture is too large for GIF (" + std::to_string(source.Width()) +
                        " x " + std::to_string(source.Height()) + " pixels)");
    }
    const TBitmap bitmap = ToIndexed(source);
    const std::vector<TPaletteEntry> colors = ColorTable(bitmap);
    // Colour table of 2^tableBits entries; LZW codes start one bit wider than the pixels,
    // and at least 2 bits wide.
    const int tableBits = bitmap.BitCount();
    const int minCodeSize = tableBits < 2 ? 2 : tableBits;

    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    PutU16(out, static_cast<unsigned>(bitmap.Width()));
    PutU16(out, static_cast<unsigned>(bitmap.Height()));
    // Global colour table present, 8 bits of colour resolution, its size as 2^(n + 1).
    out.push_back(static_cast<std::uint8_t>(0x80 | 0x70 | (tableBits - 1)));
    out.push_back(0);  // background colour
    out.push_back(0);  // no aspect ratio
    for (const TPaletteEntry& c : colors) {
        out.push_back(c.Red);
        out.push_back(c.Green);
        out.push_back(c.Blue);
    }

    out.push_back(0x2C);  // image descriptor
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, static_cast<unsigned>(bitmap.Width()));
    PutU16(out, static_cast<unsigned>(bitmap.Height()));
    out.push_back(0);  // no local table, not interlaced

    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(bitmap.Width()) *
                   static_cast<std::size_t>(bitmap.Height()));
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
            pixels.push_back(bitmap.PixelIndex(x, y));
        }
    }
    CompressLzw(pixels, minCodeSize, out);
    out.push_back(0x3B);  // trailer
    return out;
}

}  // namespace kalligon
