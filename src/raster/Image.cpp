#include "raster/Image.h"

#include <climits>
#include <cstring>

#include "platform/Endian.h"
#include "platform/Exceptions.h"

namespace kalligon {

namespace {

// Size of the BMP file header plus the BITMAPINFOHEADER that precede a colour table.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;

// The 40-byte BITMAPINFOHEADER describing the raster (rows bottom-up: positive height).
void PutInfoHeader(std::uint8_t* at, std::int32_t width, std::int32_t height, std::int32_t bitCount,
                   std::uint32_t dataSize, std::int32_t colorCount) {
    PutU32(at + 0, kInfoHeaderSize);
    PutU32(at + 4, static_cast<std::uint32_t>(width));
    PutU32(at + 8, static_cast<std::uint32_t>(height));
    PutU16(at + 12, 1);
    PutU16(at + 14, static_cast<std::uint32_t>(bitCount));
    PutU32(at + 16, 0);  // uncompressed
    PutU32(at + 20, dataSize);
    PutU32(at + 24, 0);
    PutU32(at + 28, 0);
    PutU32(at + 32, static_cast<std::uint32_t>(colorCount));
    PutU32(at + 36, 0);
}

}  // namespace

std::int32_t AlignedRowBytes(std::int32_t width, std::int32_t bitCount, std::int32_t alignBits) {
    // Unsigned 32-bit arithmetic: wraps like the original word-sized computation, never UB.
    const auto align = static_cast<std::uint32_t>(alignBits);
    const std::uint32_t bits =
        static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bitCount);
    return static_cast<std::int32_t>(((bits + align - 1) & ~(align - 1)) >> 3);
}

TImage::~TImage() {
    FreeBuffers();
}

void TImage::Allocate(std::int32_t width, std::int32_t height, std::int32_t bitCount,
                      std::int32_t colorCount, TBufferFill fill) {
    // |INT32_MIN| does not fit; such a size could never be allocated anyway.
    const std::int64_t absWidth = width < 0 ? -static_cast<std::int64_t>(width) : width;
    const std::int64_t absHeight = height < 0 ? -static_cast<std::int64_t>(height) : height;
    FWidth = static_cast<std::int32_t>(absWidth > INT32_MAX ? INT32_MAX : absWidth);
    FHeight = static_cast<std::int32_t>(absHeight > INT32_MAX ? INT32_MAX : absHeight);
    FBitCount = bitCount;
    FColorCount = colorCount;

    // Sizes in 64 bits: a header may declare 65536 x 65536 at 24 bits, whose 32-bit product
    // wraps to a small buffer the decoder would then overrun.
    std::uint64_t rowBytes = 0;
    if (bitCount > 0) {
        const std::uint64_t bits =
            static_cast<std::uint64_t>(absWidth) * static_cast<std::uint64_t>(bitCount);
        rowBytes = ((bits + 31) & ~std::uint64_t{31}) >> 3;
    }
    const std::uint64_t dataSize = rowBytes * static_cast<std::uint64_t>(absHeight);
    const std::uint64_t paletteSize =
        colorCount > 0 ? static_cast<std::uint64_t>(colorCount) * 4 : 0;

    // Callers hand over an empty raster; buffers still held are given back rather than leaked.
    FreeBuffers();
    FRowBytes = rowBytes > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(rowBytes);
    if (dataSize > kMaxRasterBytes || paletteSize > kMaxRasterBytes) {
        throw EOutOfMemory();
    }

    std::uint8_t* data = nullptr;
    std::uint8_t* palette = nullptr;
    if (dataSize != 0) {
        data = AllocateBuffer(static_cast<std::size_t>(dataSize), fill);
    }
    if (paletteSize != 0) {
        palette = AllocateBuffer(static_cast<std::size_t>(paletteSize), TBufferFill::Zeroed);
    }
    if ((dataSize != 0 && data == nullptr) || (paletteSize != 0 && palette == nullptr)) {
        FreeBuffer(data);
        FreeBuffer(palette);
        throw EOutOfMemory();
    }
    FData = data;
    FDataSize = static_cast<std::uint32_t>(dataSize);
    FPalette = palette;
    FPaletteSize = static_cast<std::int32_t>(paletteSize);
}

void TImage::FreeBuffers() {
    if (FDataSize != 0) {
        FreeBuffer(FData);
        FDataSize = 0;
        FData = nullptr;
    }
    if (FPaletteSize > 0) {
        FreeBuffer(FPalette);
        FPaletteSize = 0;
        FPalette = nullptr;
    }
}

void TImage::AssignToBitmap(TBitmapTarget& target) const {
    if (FDataSize == 0) {
        return;
    }
    const std::size_t colorBytes = FPaletteSize > 0 ? static_cast<std::size_t>(FPaletteSize) : 0;

    if (FBitCount <= 8) {
        // A complete BMP file image: file header, info header, colour table, pixel rows.
        const std::size_t offBits = kFileHeaderSize + kInfoHeaderSize + colorBytes;
        std::uint8_t headers[kFileHeaderSize + kInfoHeaderSize] = {};
        headers[0] = 'B';
        headers[1] = 'M';
        PutU32(headers + 2, static_cast<std::uint32_t>(offBits + FDataSize));
        PutU32(headers + 10, static_cast<std::uint32_t>(offBits));
        PutInfoHeader(headers + kFileHeaderSize, FWidth, FHeight, FBitCount, FDataSize,
                      FColorCount);
        TMemoryStream stream;
        stream.WriteBuffer(headers, sizeof headers);
        stream.WriteBuffer(FPalette, colorBytes);
        stream.WriteBuffer(FData, FDataSize);
        stream.SetPosition(0);
        target.LoadFromStream(stream);
        return;
    }

    // Deeper rasters: a BITMAPINFO (info header and a colour table of at least one entry).
    std::vector<std::uint8_t> info(kInfoHeaderSize + (colorBytes > 0 ? colorBytes : 4), 0);
    PutInfoHeader(info.data(), FWidth, FHeight, FBitCount, FDataSize, FColorCount);
    if (colorBytes > 0) {
        std::memcpy(info.data() + kInfoHeaderSize, FPalette, colorBytes);
    }
    target.LoadFromDIB(info, FData, FDataSize);
}

}  // namespace kalligon
