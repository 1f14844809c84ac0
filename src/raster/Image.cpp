/*
 * Holds the raster buffers of TImage and turns the raster into BMP bytes. Allocate sizes rows and
 * buffers in 64-bit arithmetic and refuses anything above kMaxRasterBytes. When it refuses, the
 * raster is left with no buffers. The pixel rows are owned by a shared pointer, so display targets
 * and SharedData callers can keep them after the raster lets go of them. The palette is a plain
 * buffer that FreeBuffers gives back. InfoBlock builds the info header and colour table that
 * AssignToBitmap and WriteBmp place in front of the rows.
 */
#include "raster/Image.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "platform/Endian.h"
#include "platform/Exceptions.h"

namespace kalligon {

namespace {

// The 40-byte BITMAPINFOHEADER describing the raster (rows bottom-up: positive height).
void PutInfoHeader(std::uint8_t* at, std::int32_t width, std::int32_t height, std::int32_t bitCount,
                   std::uint32_t dataSize, std::int32_t colorCount) {
    // Fields at their fixed offsets: header size, width, height, one plane, bit count,
    // compression, image size, two resolutions, colours used, important colours.
    PutU32(at + 0, kBmpInfoHeaderSize);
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
    // A negative width or bit count, or an alignment of 0 or less, becomes UINT64_MAX so that it
    // takes the same "too long" error as an oversized row. Example: 3 pixels of 24 bits give 72 +
    // 31 = 103 bits, cut down to 96 bits, so 12 bytes.
    const std::uint64_t bytes = width < 0 || bitCount < 0 || alignBits <= 0
                                    ? std::uint64_t{UINT64_MAX}
                                    : PaddedRowBytes(static_cast<std::uint64_t>(width),
                                                     static_cast<std::uint64_t>(bitCount),
                                                     static_cast<std::uint64_t>(alignBits));
    if (bytes > static_cast<std::uint64_t>(INT32_MAX)) {
        throw Exception("A row of " + std::to_string(width) + " pixels of " +
                        std::to_string(bitCount) + " bits is too long");
    }
    return static_cast<std::int32_t>(bytes);
}

std::array<std::uint8_t, kBmpFileHeaderSize> BmpFileHeader(std::size_t infoSize,
                                                           std::size_t bitsSize) {
    // The pixel rows start right after both headers and the colour table. An 8-bit raster with 256
    // colours has infoSize 40 + 1024, so offBits is 1078. Bytes 6 to 9 stay zero from the
    // value-initialised array.
    const std::size_t offBits = kBmpFileHeaderSize + infoSize;
    std::array<std::uint8_t, kBmpFileHeaderSize> header{};
    header[0] = 'B';
    header[1] = 'M';
    PutU32(header.data() + 2, static_cast<std::uint32_t>(offBits + bitsSize));
    PutU32(header.data() + 10, static_cast<std::uint32_t>(offBits));
    return header;
}

void TBitmapTarget::LoadFromRaster(const std::vector<std::uint8_t>& info, TSharedPixels bits,
                                   std::size_t bitsSize) {
    // The bit count sits at offset 14 of the info header. Above 8 bits, the rows go to LoadFromDIB
    // as a plain pointer, which `bits` keeps alive for the length of the call.
    if (GetU16(info.data() + 14) > 8) {
        LoadFromDIB(info, bits.get(), bitsSize);
        return;
    }
    // A complete BMP file image: file header, info header, colour table, pixel rows.
    const auto fileHeader = BmpFileHeader(info.size(), bitsSize);
    TMemoryStream stream;
    stream.WriteBuffer(fileHeader.data(), fileHeader.size());
    stream.WriteBuffer(info.data(), info.size());
    stream.WriteBuffer(bits.get(), bitsSize);
    // LoadFromStream expects the stream at position 0, and the three writes above left it at the
    // end.
    stream.SetPosition(0);
    LoadFromStream(stream);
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
    const std::uint64_t rowBytes = bitCount > 0
                                       ? PaddedRowBytes(static_cast<std::uint64_t>(absWidth),
                                                        static_cast<std::uint64_t>(bitCount))
                                       : 0;
    // Example: 65536 x 65536 at 24 bits gives rowBytes 196608 and dataSize 12884901888, far above
    // kMaxRasterBytes (268435456), so the check below raises EOutOfMemory instead of allocating.
    const std::uint64_t dataSize = rowBytes * static_cast<std::uint64_t>(absHeight);
    const std::uint64_t paletteSize =
        colorCount > 0 ? static_cast<std::uint64_t>(colorCount) * 4 : 0;

    // Callers hand over an empty raster; buffers still held are given back rather than leaked.
    FreeBuffers();
    // The geometry fields are already set at this point. A raster refused here therefore keeps its
    // new width, height and bit count, but holds no buffers after FreeBuffers.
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
    try {
        if (data != nullptr) {
            FDataOwner.reset(data, [](std::uint8_t* p) { FreeBuffer(p); });
        }
    } catch (...) {  // no room for the owner's bookkeeping: the deleter has given back `data`
        FreeBuffer(palette);
        throw EOutOfMemory();
    }
    // The members change only now that nothing can fail, so any throw above leaves the empty state
    // FreeBuffers set. dataSize is at most kMaxRasterBytes, so it fits the 32-bit field.
    FData = data;
    FDataSize = static_cast<std::uint32_t>(dataSize);
    FPalette = palette;
    FPaletteSize = static_cast<std::int32_t>(paletteSize);
}

void TImage::FreeBuffers() {
    // Guarded by the sizes, not the pointers: after TakeData the data size is already 0 and the
    // owner is empty.
    if (FDataSize != 0) {
        FDataOwner.reset();  // others who share the rows keep them
        FDataSize = 0;
        FData = nullptr;
    }
    if (FPaletteSize > 0) {
        FreeBuffer(FPalette);
        FPaletteSize = 0;
        FPalette = nullptr;
    }
}

void TImage::SwapRaster(TImage& other) noexcept {
    std::swap(FDataSize, other.FDataSize);
    std::swap(FPaletteSize, other.FPaletteSize);
    std::swap(FRowBytes, other.FRowBytes);
    std::swap(FColorCount, other.FColorCount);
    std::swap(FPalette, other.FPalette);
    std::swap(FData, other.FData);
    std::swap(FBitCount, other.FBitCount);
    std::swap(FHeight, other.FHeight);
    std::swap(FWidth, other.FWidth);
    FDataOwner.swap(other.FDataOwner);
}

std::shared_ptr<std::uint8_t[]> TImage::TakeData() {
    // A use count other than 1 means a target or a SharedData caller still holds the rows. Those
    // rows are not handed out for writing.
    if (FDataSize == 0 || FDataOwner.use_count() != 1) {
        return nullptr;
    }
    FDataSize = 0;
    FData = nullptr;
    return std::move(FDataOwner);
}

std::vector<std::uint8_t> TImage::InfoBlock() const {
    const std::size_t colorBytes = FPaletteSize > 0 ? static_cast<std::size_t>(FPaletteSize) : 0;
    // The table is the palette's bytes if there are any, otherwise one zero entry of 4 bytes above
    // 8 bits, otherwise nothing. Example: 24 bits without a palette gives 44 bytes; 8 bits with
    // 256 colours gives 1064.
    const std::size_t tableBytes = colorBytes > 0 ? colorBytes : (FBitCount > 8 ? 4 : 0);
    std::vector<std::uint8_t> info(kBmpInfoHeaderSize + tableBytes, 0);
    PutInfoHeader(info.data(), FWidth, FHeight, FBitCount, FDataSize, FColorCount);
    if (colorBytes > 0) {
        std::memcpy(info.data() + kBmpInfoHeaderSize, FPalette, colorBytes);
    }
    return info;
}

void TImage::WriteBmp(const std::function<void(const void* data, std::size_t size)>& write) const {
    if (FDataSize == 0) {
        return;
    }
    std::vector<std::uint8_t> info = InfoBlock();
    if (FPaletteSize <= 0) {
        // Drops the single zero entry that InfoBlock adds above 8 bits, so a 24-bit file has
        // offBits 54.
        info.resize(kBmpInfoHeaderSize);  // no colour table in the file
    }
    const auto fileHeader = BmpFileHeader(info.size(), FDataSize);
    write(fileHeader.data(), fileHeader.size());
    write(info.data(), info.size());
    write(FData, FDataSize);
}

void TImage::AssignToBitmap(TBitmapTarget& target) const {
    if (FDataSize == 0) {
        return;
    }
    // The owner converts to the const shared type, so the target can keep the rows without a copy.
    target.LoadFromRaster(InfoBlock(), FDataOwner, FDataSize);
}

}  // namespace kalligon
