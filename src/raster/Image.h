#pragma once
// The in-memory raster every decoded picture goes into, laid out exactly as a Windows
// device-independent bitmap so it can be handed to a display bitmap byte for byte:
//   - rows bottom-up: row 0 of the buffer is the bottom line of the picture;
//   - each row padded to a whole number of 32-bit words (AlignedRowBytes);
//   - 1 bpp: 8 pixels a byte, leftmost in the top bit; 4 bpp: left pixel in the high nibble;
//     8 bpp: one palette index a byte; 24 bpp: blue, green, red;
//   - palette entries of 4 bytes: blue, green, red, 0.
// TImage is abstract; TPCX (pcx/) is the one file format that fills it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Memory.h"
#include "platform/Streams.h"

namespace kalligon {

// Largest pixel buffer the program will allocate. A larger picture is refused with EOutOfMemory
// instead of taking the machine's memory (a 128-byte header can declare 16 GiB).
inline constexpr std::uint64_t kMaxRasterBytes = 256ULL << 20;

// The bytes of one row of `width` pixels of `bitCount` bits, filled up to a whole number of
// `alignBits` bits (a power of two): ((width x bitCount + alignBits - 1) AND NOT
// (alignBits - 1)) / 8. In 64-bit arithmetic, so that no size a file header declares wraps it.
constexpr std::uint64_t PaddedRowBytes(std::uint64_t width, std::uint64_t bitCount,
                                       std::uint64_t alignBits = 32) {
    return ((width * bitCount + alignBits - 1) & ~(alignBits - 1)) >> 3;
}

// PaddedRowBytes as a 32-bit signed number, computed in 64 bits. AlignBits is a power of two
// counted in bits; every caller passes 32. Raises Exception "A row of W pixels of B bits is too
// long" for a row whose size does not fit (or a negative width or bit count).
std::int32_t AlignedRowBytes(std::int32_t width, std::int32_t bitCount, std::int32_t alignBits);

// Sizes of the two headers of a Windows BMP file: BITMAPFILEHEADER and BITMAPINFOHEADER.
inline constexpr std::size_t kBmpFileHeaderSize = 14;
inline constexpr std::size_t kBmpInfoHeaderSize = 40;

// The 14-byte BMP file header of a file whose info block (info header and colour table) has
// `infoSize` bytes and whose pixel rows `bitsSize`.
std::array<std::uint8_t, kBmpFileHeaderSize> BmpFileHeader(std::size_t infoSize,
                                                           std::size_t bitsSize);

// The raster's pixel rows, shared by the raster and whoever shows or converts them, so that a
// picture is held once however many hold it. Nobody writes them once they are shared, except a
// pixel edit of the picture (TPCX::EditablePixels), which then tells whoever shows them.
using TSharedPixels = std::shared_ptr<const std::uint8_t[]>;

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
    // What TImage::AssignToBitmap calls, at every depth: the BITMAPINFO block as for LoadFromDIB
    // and the raster's own pixel rows. A target that can keep the shared rows overrides this and
    // holds no copy. By default: the BMP file image through LoadFromStream for 1, 4 and 8 bits,
    // LoadFromDIB above.
    virtual void LoadFromRaster(const std::vector<std::uint8_t>& info, TSharedPixels bits,
                                std::size_t bitsSize);
};

class TImage {
public:
    TImage() = default;
    virtual ~TImage();
    TImage(const TImage&) = delete;
    TImage& operator=(const TImage&) = delete;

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
    // Hands the raster to `target` through LoadFromRaster: its info block and its pixel rows,
    // shared. An empty raster leaves the target as it was.
    void AssignToBitmap(TBitmapTarget& target) const;
    // The 40-byte info header and the colour table describing the raster: the palette's
    // entries, none for an indexed raster without colours (as WriteBmp writes it), and one zero
    // entry for a raster of more than 8 bits (what a display bitmap's DIB expects).
    std::vector<std::uint8_t> InfoBlock() const;
    // The raster as a BMP file, handed to `write` piece by piece: the headers and colour table,
    // then the pixel rows straight from the buffer (a BMP file lays its rows out as the raster
    // does), so that nothing the size of the picture is copied. Nothing for an empty raster.
    void WriteBmp(const std::function<void(const void* data, std::size_t size)>& write) const;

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
    // The pixel buffer, shared with the caller; null for an empty raster. The raster lets go of
    // it on FreeBuffers and never writes it again.
    TSharedPixels SharedData() const { return FDataOwner; }
    // Hands the pixel buffer over for the caller to change as it likes, when nobody shares it:
    // the raster then holds no pixels (Empty; palette and geometry kept). Null, and the raster
    // unchanged, when it is empty or its rows are shared.
    std::shared_ptr<std::uint8_t[]> TakeData();

protected:
    // Exchanges buffers, sizes and geometry with `other`; never raises.
    void SwapRaster(TImage& other) noexcept;

    std::uint32_t FDataSize = 0;
    std::int32_t FPaletteSize = 0;
    std::int32_t FRowBytes = 0;
    std::int32_t FColorCount = 0;
    std::uint8_t* FPalette = nullptr;
    std::uint8_t* FData = nullptr;
    std::int32_t FBitCount = 0;
    std::int32_t FHeight = 0;
    std::int32_t FWidth = 0;

private:
    std::shared_ptr<std::uint8_t[]> FDataOwner;  // owns FData
};

}  // namespace kalligon
