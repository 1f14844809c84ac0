#pragma once
// The in-memory raster every decoded picture goes into, laid out exactly as a Windows
// device-independent bitmap so it can be handed to a display bitmap byte for byte:
//   - rows bottom-up: row 0 of the buffer is the bottom line of the picture;
//   - each row padded to a whole number of 32-bit words (AlignedRowBytes);
//   - 1 bpp: 8 pixels a byte, leftmost in the top bit; 4 bpp: left pixel in the high nibble;
//     8 bpp: one palette index a byte; 24 bpp: blue, green, red;
//   - palette entries of 4 bytes: blue, green, red, 0.
// TImage is abstract; TPCX (pcx/) is the one file format that fills it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Memory.h"
#include "platform/Streams.h"

namespace kalligon {

// Largest pixel buffer the program will allocate. A larger picture is refused with EOutOfMemory
// instead of taking the machine's memory (a 128-byte header can declare 16 GiB).
inline constexpr std::uint64_t kMaxRasterBytes = 256ULL << 20;

// ((Width x BitCount + AlignBits - 1) AND NOT (AlignBits - 1)) / 8, the product in 32-bit
// arithmetic. AlignBits is a power of two counted in bits; every caller passes 32.
std::int32_t AlignedRowBytes(std::int32_t width, std::int32_t bitCount, std::int32_t alignBits);

// Receives a raster for display. Implemented on the GUI side; tests record what they get.
class TBitmapTarget {
public:
    virtual ~TBitmapTarget() = default;
    // 1, 4 and 8 bits per pixel: a complete BMP file image (14-byte file header, 40-byte info
    // header, colour table, pixel bytes), positioned at 0.
    virtual void LoadFromStream(TStream& stream) = 0;
    // More than 8 bits per pixel: a BITMAPINFO block (40-byte info header followed by a colour
    // table of at least one entry) and the pixel bytes.
    virtual void LoadFromDIB(const std::vector<std::uint8_t>& info, const std::uint8_t* bits,
                             std::size_t bitsSize) = 0;
};

class TImage {
public:
    TImage() = default;
    virtual ~TImage();
    TImage(const TImage&) = delete;
    TImage& operator=(const TImage&) = delete;

    virtual bool IsPCXFile(const std::string& fileName) = 0;
    virtual void LoadFromStream(TStream& stream) = 0;
    virtual void SaveToStream(TStream& stream) = 0;
    virtual void LoadFromFile(const std::string& fileName) = 0;
    virtual void SaveToFile(const std::string& fileName) = 0;

    // Sets the geometry (absolute values of width and height) and obtains the buffers. The
    // palette starts zero-filled; the pixel buffer too, unless `fill` says that the caller
    // writes every byte of it (padding included) itself. Raises EOutOfMemory when a buffer
    // cannot be obtained or the pixel buffer would exceed kMaxRasterBytes; the raster is then
    // left empty. Buffers still held are given back first.
    void Allocate(std::int32_t width, std::int32_t height, std::int32_t bitCount,
                  std::int32_t colorCount, TBufferFill fill = TBufferFill::Zeroed);
    // Gives back both buffers and resets the two sizes; the geometry fields keep their values.
    void FreeBuffers();
    // Hands the raster to `target` (BMP file image for <= 8 bpp, info block and pixels above).
    // An empty raster leaves the target as it was.
    void AssignToBitmap(TBitmapTarget& target) const;

    bool Empty() const { return FDataSize == 0; }
    std::uint32_t DataSize() const { return FDataSize; }
    std::int32_t PaletteSize() const { return FPaletteSize; }
    std::int32_t RowBytes() const { return FRowBytes; }
    std::int32_t ColorCount() const { return FColorCount; }
    std::int32_t BitCount() const { return FBitCount; }
    std::int32_t Width() const { return FWidth; }
    std::int32_t Height() const { return FHeight; }
    const std::uint8_t* Data() const { return FData; }
    const std::uint8_t* Palette() const { return FPalette; }

protected:
    std::uint32_t FDataSize = 0;
    std::int32_t FPaletteSize = 0;
    std::int32_t FRowBytes = 0;
    std::int32_t FColorCount = 0;
    std::uint8_t* FPalette = nullptr;
    std::uint8_t* FData = nullptr;
    std::int32_t FBitCount = 0;
    std::int32_t FHeight = 0;
    std::int32_t FWidth = 0;
};

}  // namespace kalligon
