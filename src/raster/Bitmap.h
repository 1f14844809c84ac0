#pragma once
// TBitmap: a picture in memory as a graphics system hands it to the PCX encoder. Unlike TImage,
// whose rows run bottom-up, its scan lines run top to bottom: ScanLine(0) is the top line.
//   - each scan line is AlignedRowBytes(width, bit count, 32) bytes, the bytes after the last
//     pixel filling it up to a whole 32-bit word (kept zero by this class);
//   - 1 bpp: 8 pixels a byte, leftmost in the top bit; 4 bpp: left pixel in the high nibble;
//     8 bpp: one palette index a byte; 16 bpp: one 16-bit word a pixel, as the graphics system
//     stores it; 24 bpp: blue, green, red; 32 bpp: blue, green, red, and one unused byte;
//   - an optional palette of (red, green, blue) entries; a picture of 1, 4 or 8 bits without one
//     gets default colours where it is encoded.
// The bitmap is empty when it has no pixels (width or height 0).

#include <cstdint>
#include <vector>

namespace kalligon {

class TImage;

struct TPaletteEntry {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;

    bool operator==(const TPaletteEntry&) const = default;
};

// The first 16 entries of the Windows stock default palette: the colours of a 16-colour
// picture that carries no palette of its own.
inline constexpr TPaletteEntry kDefaultPalette16[16] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0xC0, 0xDC, 0xC0}, {0xA6, 0xCA, 0xF0}, {0xFF, 0xFB, 0xF0}, {0xA0, 0xA0, 0xA4},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
};

class TBitmap {
public:
    // An empty bitmap: no pixels, no palette, 24 bits per pixel.
    TBitmap() = default;
    // A picture of the given size and depth, every pixel byte 0, no palette. `bitCount` is 1, 4,
    // 8, 16, 24 or 32; width and height are not negative. Raises Exception for any other depth
    // or a negative size, and EOutOfMemory for a pixel buffer above kMaxRasterBytes.
    TBitmap(std::int32_t width, std::int32_t height, std::int32_t bitCount);

    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    std::int32_t Width() const { return FWidth; }
    std::int32_t Height() const { return FHeight; }
    std::int32_t BitCount() const { return FBitCount; }
    // Bytes of one scan line: AlignedRowBytes(Width, BitCount, 32).
    std::int32_t RowBytes() const { return FRowBytes; }

    // Scan line `row`, 0 being the top line of the picture. Raises EListError for a row that
    // does not exist.
    std::uint8_t* ScanLine(std::int32_t row);
    const std::uint8_t* ScanLine(std::int32_t row) const;
    // All scan lines, top line first.
    const std::vector<std::uint8_t>& Bits() const { return FBits; }

    // Pixel values of 1, 4 and 8-bit pictures (the palette index), by column and row from the
    // top left. Raise EListError outside the picture or at another depth.
    std::uint8_t PixelIndex(std::int32_t x, std::int32_t y) const;
    void SetPixelIndex(std::int32_t x, std::int32_t y, std::uint8_t index);

    // The palette; empty when the bitmap has none. Read whatever IgnorePalette says.
    const std::vector<TPaletteEntry>& Palette() const { return FPalette; }
    void SetPalette(std::vector<TPaletteEntry> palette) { FPalette = std::move(palette); }
    bool HasPalette() const { return !FPalette.empty(); }

    // Tells a display not to realise the palette. The palette is kept and the encoder reads it
    // regardless, leaving this setting as it found it.
    bool IgnorePalette = false;

private:
    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
    std::int32_t FBitCount = 24;
    std::int32_t FRowBytes = 0;
    std::vector<std::uint8_t> FBits;
    std::vector<TPaletteEntry> FPalette;
};

// The colours a bitmap of 1, 4 or 8 bits is encoded with: exactly 1 << BitCount entries, the
// bitmap's own palette cut or filled up with black, or, for a bitmap without a palette, black and
// white (1 bit), the first 16 colours of the Windows default palette (4 bits) or a grey ramp,
// entry i = (i, i, i) (8 bits). Empty above 8 bits.
std::vector<TPaletteEntry> ColorTable(const TBitmap& bitmap);

// The picture of a decoded raster as a bitmap: same size, depth and pixels, rows turned top to
// bottom, the palette as (red, green, blue) entries. An empty raster gives an empty bitmap.
TBitmap BitmapFromRaster(const TImage& image);

}  // namespace kalligon
