/*
 * Holds a bitmap's pixels as rows of FRowBytes bytes, reached through ScanLine, and reads and
 * writes the palette indexes of 1-, 4- and 8-bit pixels. ColorTable gives the full palette of an
 * indexed bitmap, falling back to a built-in table when none is set. BitmapFromRaster copies a
 * TImage into a new bitmap, reversing its row order and reordering its palette bytes.
 */
#include "raster/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/Exceptions.h"
#include "raster/Image.h"

namespace kalligon {

TBitmap::TBitmap(std::int32_t width, std::int32_t height, std::int32_t bitCount) {
    switch (bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            throw Exception("Unsupported bit count " + std::to_string(bitCount));
    }
    if (width < 0 || height < 0) {
        throw Exception("Invalid bitmap size " + std::to_string(width) + " x " +
                        std::to_string(height));
    }
    // 64-bit sizes: a large width times 32 bits would wrap the 32-bit row computation.
    const std::uint64_t rowBytes =
        PaddedRowBytes(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(bitCount));
    const std::uint64_t size = rowBytes * static_cast<std::uint64_t>(height);
    // Every check runs before any member is set; a width or height of 0 passes and gives no bytes.
    if (size > kMaxRasterBytes || rowBytes > INT32_MAX) {
        throw EOutOfMemory();
    }
    FWidth = width;
    FHeight = height;
    FBitCount = bitCount;
    FRowBytes = static_cast<std::int32_t>(rowBytes);
    FBits.assign(static_cast<std::size_t>(size), 0);
}

std::uint8_t* TBitmap::ScanLine(std::int32_t row) {
    if (row < 0 || row >= FHeight) {
        throw EListError(row);
    }
    return FBits.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(FRowBytes);
}

const std::uint8_t* TBitmap::ScanLine(std::int32_t row) const {
    return const_cast<TBitmap*>(this)->ScanLine(row);
}

namespace {

// Byte offset within the scan line and shift of the pixel's bits within that byte.
struct TPixelSlot {
    std::size_t Byte;
    int Shift;
    std::uint8_t Mask;
};

// 1-bit pixels fill a byte from its high bit, so x 10 is byte 1, shift 5. 4-bit pixels put even x
// in the high nibble, so x 5 is byte 2, shift 0. Wider counts take a whole byte.
TPixelSlot SlotOf(std::int32_t x, std::int32_t bitCount) {
    const auto ux = static_cast<std::size_t>(x);
    switch (bitCount) {
        case 1:
            return {ux / 8, 7 - static_cast<int>(ux % 8), 0x01};
        case 4:
            return {ux / 2, ux % 2 == 0 ? 4 : 0, 0x0F};
        default:
            return {ux, 0, 0xFF};
    }
}

}  // namespace

std::uint8_t TBitmap::PixelIndex(std::int32_t x, std::int32_t y) const {
    // Only bitmaps of 8 bits or fewer hold indexes; `y` is checked by ScanLine.
    if (FBitCount > 8 || x < 0 || x >= FWidth) {
        throw EListError(x);
    }
    const TPixelSlot slot = SlotOf(x, FBitCount);
    return static_cast<std::uint8_t>((ScanLine(y)[slot.Byte] >> slot.Shift) & slot.Mask);
}

void TBitmap::SetPixelIndex(std::int32_t x, std::int32_t y, std::uint8_t index) {
    if (FBitCount > 8 || x < 0 || x >= FWidth) {
        throw EListError(x);
    }
    const TPixelSlot slot = SlotOf(x, FBitCount);
    std::uint8_t& byte = ScanLine(y)[slot.Byte];
    // Clears the slot, then stores the index cut to the slot's width, so 0x1F on a 4-bit bitmap
    // stores 0xF.
    byte = static_cast<std::uint8_t>((byte & ~(slot.Mask << slot.Shift)) |
                                     ((index & slot.Mask) << slot.Shift));
}

std::vector<TPaletteEntry> ColorTable(const TBitmap& bitmap) {
    const std::int32_t bits = bitmap.BitCount();
    if (bits > 8) {
        return {};
    }
    // One entry per index value: 2, 16 or 256 for 1, 4 and 8 bits.
    const std::size_t count = std::size_t{1} << bits;
    std::vector<TPaletteEntry> table(count);
    const std::vector<TPaletteEntry>& own = bitmap.Palette();
    if (!own.empty()) {
        // Entries beyond a shorter own palette stay as the vector constructed them.
        for (std::size_t i = 0; i < count && i < own.size(); ++i) {
            table[i] = own[i];
        }
    } else if (count == 2) {
        table[1] = {255, 255, 255};
    } else if (count == 16) {
        std::copy(std::begin(kDefaultPalette16), std::end(kDefaultPalette16), table.begin());
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const auto grey = static_cast<std::uint8_t>(i);
            table[i] = {grey, grey, grey};
        }
    }
    return table;
}

TBitmap BitmapFromRaster(const TImage& image) {
    if (image.Empty()) {
        return TBitmap();
    }
    TBitmap bitmap(image.Width(), image.Height(), image.BitCount());
    const auto rowBytes = static_cast<std::size_t>(bitmap.RowBytes());
    for (std::int32_t row = 0; row < image.Height(); ++row) {
        // Image rows run in the other order, so image row Height - 1 becomes bitmap row 0; both
        // are read with the bitmap's row size.
        const std::uint8_t* source =
            image.Data() + static_cast<std::size_t>(image.Height() - 1 - row) * rowBytes;
        std::memcpy(bitmap.ScanLine(row), source, rowBytes);
    }
    // Each image palette entry is four bytes: the first three are taken in reverse order and the
    // fourth is dropped.
    std::vector<TPaletteEntry> palette(static_cast<std::size_t>(image.PaletteSize() / 4));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::uint8_t* bgr0 = image.Palette() + 4 * i;
        palette[i] = {bgr0[2], bgr0[1], bgr0[0]};
    }
    bitmap.SetPalette(std::move(palette));
    return bitmap;
}

}  // namespace kalligon
