#include "pcx/Pcx.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>

#include "pcx/PcxEncoder.h"
#include "platform/Endian.h"
#include "platform/FileSystem.h"
#include "raster/Bitmap.h"

namespace kalligon {

namespace {

// The 256-colour block at the end of an 8-bit file: marker byte, then 256 x (red, green, blue).
constexpr std::size_t kPaletteBlockSize = 769;

// The header from its 128 file bytes, independent of the machine's byte order.
TPCXHeader ParseHeader(const std::uint8_t* b) {
    TPCXHeader h{};
    h.Manufacturer = b[0];
    h.Version = b[1];
    h.Encoding = b[2];
    h.BitsPerPixel = b[3];
    h.XMin = GetU16(b + 4);
    h.YMin = GetU16(b + 6);
    h.XMax = GetU16(b + 8);
    h.YMax = GetU16(b + 10);
    h.HDpi = GetU16(b + 12);
    h.VDpi = GetU16(b + 14);
    std::memcpy(h.ColorMap, b + 16, sizeof h.ColorMap);
    h.Reserved = b[64];
    h.NPlanes = b[65];
    h.BytesPerLine = GetU16(b + 66);
    h.PaletteInfo = GetU16(b + 68);
    h.HScreenSize = GetU16(b + 70);
    h.VScreenSize = GetU16(b + 72);
    std::memcpy(h.Filler, b + 74, sizeof h.Filler);
    return h;
}

// Whether the reader decodes a picture of `h`: a depth it knows, and plane lines that hold the
// pixels of a line (a shorter one, 0 above all, would leave the picture blank however long the
// data, after obtaining all of its raster).
bool Readable(const TPCXHeader& h) {
    const int planes = h.NPlanes;
    const int bitCount = h.BitsPerPixel * planes;
    const bool usable = (bitCount == 1 && planes == 1) || (bitCount == 4 && planes == 1) ||
                        (bitCount == 4 && planes == 4) || (bitCount == 8 && planes == 1) ||
                        (bitCount == 24 && planes == 1) || (bitCount == 24 && planes == 3);
    const std::int32_t width = static_cast<std::int32_t>(h.XMax) - h.XMin + 1;
    const std::uint64_t pixelBytes =
        (static_cast<std::uint64_t>(width > 0 ? width : 0) * h.BitsPerPixel + 7) / 8;
    return usable && std::uint64_t{h.BytesPerLine} >= pixelBytes;
}

// For four 1-bit planes: kPlaneBits[p][b] is what byte b of plane p puts into the four raster
// bytes of its 8 pixels, as one 32-bit word in memory order. Bit 7 - k of b is pixel k's bit p;
// pixel 2j lies in the high nibble of raster byte j, pixel 2j + 1 in its low nibble.
constexpr std::array<std::array<std::uint32_t, 256>, 4> MakePlaneBits() {
    std::array<std::array<std::uint32_t, 256>, 4> table{};
    for (unsigned p = 0; p < 4; ++p) {
        for (unsigned b = 0; b < 256; ++b) {
            std::uint32_t word = 0;
            for (unsigned j = 0; j < 4; ++j) {
                const unsigned high = (b >> (7 - 2 * j)) & 1;
                const unsigned low = (b >> (6 - 2 * j)) & 1;
                const unsigned byte = ((high << 4) | low) << p;
                const unsigned shift =
                    std::endian::native == std::endian::little ? 8 * j : 8 * (3 - j);
                word |= static_cast<std::uint32_t>(byte) << shift;
            }
            table[p][b] = word;
        }
    }
    return table;
}
constexpr auto kPlaneBits = MakePlaneBits();

}  // namespace

void TPCX::Clear() {
    FPCXData.Clear();
    FEditedData.Clear();
    FBytesState = FPixelState = NewPixelState();
    FEditedState = 0;
    FreeBuffers();
}

TPCXShape ShapeOfPCX(const std::uint8_t* bytes, std::size_t size) {
    TPCXShape shape;
    if (size < kPCXHeaderSize || bytes[0] != kPCXManufacturer) {
        return shape;
    }
    shape.IsPCX = true;
    shape.Header = ParseHeader(bytes);
    if (!Readable(shape.Header)) {
        return shape;
    }
    // The raster Allocate would take for it, of the absolute sizes, in 64 bits.
    const std::int64_t width = std::int64_t{shape.Header.XMax} - shape.Header.XMin + 1;
    const std::int64_t height = std::int64_t{shape.Header.YMax} - shape.Header.YMin + 1;
    const std::uint64_t rowBytes =
        PaddedRowBytes(static_cast<std::uint64_t>(width < 0 ? -width : width),
                       std::uint64_t{shape.Header.BitsPerPixel} * shape.Header.NPlanes);
    const std::uint64_t dataSize =
        rowBytes * static_cast<std::uint64_t>(height < 0 ? -height : height);
    shape.TooLarge = dataSize > kMaxRasterBytes;
    shape.Shown = dataSize != 0 && !shape.TooLarge;
    return shape;
}

void TPCX::LoadFromStream(TStream& stream) {
    if (&stream == &FPCXData) {
        return;  // the bytes to load are already the stored ones
    }
    const std::uint64_t position = stream.Position();
    try {
        Clear();
        FPCXData.LoadFromStream(stream);
        Decode();
    } catch (...) {
        stream.SetPosition(position);
        throw;
    }
    stream.SetPosition(position);
}

void TPCX::TakeBytes(TMemoryStream& bytes) {
    if (&bytes == &FPCXData) {
        return;
    }
    Clear();
    FPCXData.Swap(bytes);
    FPCXData.SetPosition(0);
    Decode();
}

void TPCX::SaveToStream(TStream& stream) {
    PCXData().SaveToStream(stream);
}

void TPCX::LoadFromFile(const std::string& fileName) {
    Clear();
    FPCXData.LoadFromFile(fileName);
    Decode();
}

void TPCX::SaveToFile(const std::string& fileName) {
    // Written beside the target and renamed over it once complete: a failed save leaves the
    // user's previous file as it was.
    SaveFileAtomically(fileName, [this](TStream& stream) { SaveToStream(stream); });
}

void TPCX::Assign(const TPCX& source) {
    if (&source == this) {
        return;
    }
    if (!source.PixelsEdited()) {
        LoadFromStream(source.FPCXData);
        return;
    }
    const std::vector<std::uint8_t>& bytes = source.PCXData().Bytes();
    TMemoryStream copy;
    copy.Write(bytes.data(), bytes.size());
    TakeBytes(copy);
}

void TPCX::Swap(TPCX& other) noexcept {
    SwapRaster(other);
    std::swap(FPlanes, other.FPlanes);
    std::swap(FBytesPerLine, other.FBytesPerLine);
    std::swap(FPCXHeader, other.FPCXHeader);
    FPCXData.Swap(other.FPCXData);
    std::swap(FBytesState, other.FBytesState);
    std::swap(FPixelState, other.FPixelState);
    FEditedData.Swap(other.FEditedData);
    std::swap(FEditedState, other.FEditedState);
}

void TPCX::RestoreRaster() {
    if (!Empty()) {
        return;
    }
    if (!PixelsEdited()) {
        if (FPCXData.Size() != 0) {
            Decode();
        }
        return;
    }
    if (FEditedState != FPixelState) {
        throw Exception("The picture's edited pixels are not at hand");  // dropped, not encoded
    }
    // Edited pixels were encoded when the raster was given back: decoded from those bytes.
    FPCXData.Swap(FEditedData);
    try {
        Decode();
    } catch (...) {
        FPCXData.Swap(FEditedData);
        throw;
    }
    FPCXData.Swap(FEditedData);
}

const TMemoryStream& TPCX::PCXData() const {
    if (!PixelsEdited()) {
        return FPCXData;
    }
    if (FEditedState != FPixelState) {
        EncodeEdited();
    }
    return FEditedData;
}

bool TPCX::PixelsEditable() const {
    return !Empty() && FBitCount == 8 && FPlanes == 1 && FWidth > 0 && FHeight > 0 &&
           FBytesPerLine >= FWidth && FPCXData.Size() >= kPCXHeaderSize;
}

std::uint8_t* TPCX::EditablePixels() {
    return PixelsEditable() ? FData : nullptr;
}

std::uint64_t TPCX::NewPixelState() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void TPCX::ReleaseRaster() noexcept {
    if (PixelsEdited() && FEditedState != FPixelState) {
        try {
            EncodeEdited();
        } catch (...) {
            return;  // kept: the edited pixels live in the raster only
        }
    }
    FreeBuffers();
}

void TPCX::PrepareRaster() {
    FPCXData.SetPosition(0);
    if (!ReadHeader() || FBitCount != 8 || FPlanes != 1) {
        FreeBuffers();
        throw Exception("The picture's stored header does not describe its pixels");
    }
    Allocate(FWidth, FHeight, FBitCount, FColorCount, TBufferFill::Uninitialised);
    if (!ReadPalette()) {
        FreeBuffers();
        throw Exception("The picture's stored palette cannot be read");
    }
}

void TPCX::EncodeEdited() const {
    if (Empty()) {
        throw Exception("The picture's edited pixels are not at hand");
    }
    // The stored header as it is (the geometry, BytesPerLine, the DPI and the rest), each line
    // run-length coded on its own as readers that decode line by line expect, then the stored
    // palette block.
    TPCXEncoder encoder;
    const std::vector<std::uint8_t>& stored = FPCXData.Bytes();
    encoder.Stream.Write(stored.data(), kPCXHeaderSize);
    const std::int32_t fill = FBytesPerLine - FWidth;
    for (std::int32_t y = 0; y < FHeight; ++y) {
        const std::uint8_t* row = FData + static_cast<std::size_t>(FHeight - 1 - y) * FRowBytes;
        encoder.EncodeLine(row, FWidth, 1, fill);
    }
    const std::size_t size = stored.size();
    if (size >= kPaletteBlockSize + 1 && stored[size - kPaletteBlockSize] == kPCXPaletteMarker) {
        encoder.Stream.Write(stored.data() + size - kPaletteBlockSize, kPaletteBlockSize);
    }
    encoder.Stream.SetPosition(0);
    FEditedData.Swap(encoder.Stream);
    FEditedState = FPixelState;
}

bool TPCX::Decode() {
    if (FPCXData.Size() == 0) {
        return false;
    }
    FPCXData.SetPosition(0);
    if (!ReadHeader()) {
        return false;
    }
    // Raises EOutOfMemory for a picture too large to hold; that reaches the caller of the load.
    // The decoders write every pixel byte, so the buffer is only cleared first when the data is
    // too short to reach the last line (see LineLayout).
    Allocate(FWidth, FHeight, FBitCount, FColorCount,
             DataMayFillRaster() ? TBufferFill::Uninitialised : TBufferFill::Zeroed);
    bool decoded = false;
    try {
        decoded = ReadPalette() && (FDataSize == 0 || DecodeImage());
    } catch (...) {
        decoded = false;
    }
    if (!decoded && FDataSize != 0) {
        std::memset(FData, 0, FDataSize);  // no pixels decoded: a blank raster, never garbage
    }
    return decoded;
}

bool TPCX::ReadHeader() {
    // Any failure here, including an unusable header, only means "not shown": nothing leaves.
    try {
        std::uint8_t bytes[kPCXHeaderSize];
        if (FPCXData.Read(bytes, sizeof bytes) != sizeof bytes) {
            throw EUnsupportedImage("Unsupported file format !");
        }
        FPCXHeader = ParseHeader(bytes);
        if (FPCXHeader.Manufacturer != kPCXManufacturer) {
            throw EUnsupportedImage("Unsupported file format !");
        }
        FPlanes = FPCXHeader.NPlanes;
        FBitCount = FPCXHeader.BitsPerPixel * FPlanes;
        FWidth = static_cast<std::int32_t>(FPCXHeader.XMax) - FPCXHeader.XMin + 1;
        FHeight = static_cast<std::int32_t>(FPCXHeader.YMax) - FPCXHeader.YMin + 1;
        FBytesPerLine = FPCXHeader.BytesPerLine;
        FColorCount = FBitCount <= 8 ? (1 << FBitCount) : 0;

        if (!Readable(FPCXHeader)) {
            throw EUnsupportedImage("Unsupported file format !");
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool TPCX::ReadPalette() {
    try {
        std::uint8_t rgb[256][3] = {};
        const std::uint8_t* bytes = FPCXData.Memory();
        const std::uint64_t size = FPCXData.Size();
        if (FBitCount == 8) {
            if (size >= kPaletteBlockSize + 1 &&
                bytes[size - kPaletteBlockSize] == kPCXPaletteMarker) {
                std::memcpy(rgb, bytes + size - kPaletteBlockSize + 1, sizeof rgb);
            } else {
                // No palette block: shown as a grey ramp.
                for (int i = 0; i < 256; ++i) {
                    rgb[i][0] = rgb[i][1] = rgb[i][2] = static_cast<std::uint8_t>(i);
                }
            }
        } else if (FColorCount > 0 && FColorCount <= 16) {
            const std::size_t used = static_cast<std::size_t>(FColorCount) * 3;
            bool present = FPCXHeader.Version != 3;
            if (present) {
                present = std::any_of(FPCXHeader.ColorMap, FPCXHeader.ColorMap + used,
                                      [](std::uint8_t b) { return b != 0; });
            }
            if (present) {
                std::memcpy(rgb, FPCXHeader.ColorMap, used);
            } else if (FColorCount == 2) {
                rgb[1][0] = rgb[1][1] = rgb[1][2] = 255;
            } else {
                for (int i = 0; i < 16; ++i) {
                    rgb[i][0] = kDefaultPalette16[i].Red;
                    rgb[i][1] = kDefaultPalette16[i].Green;
                    rgb[i][2] = kDefaultPalette16[i].Blue;
                }
            }
        }
        const int entries = std::min(FColorCount, FPaletteSize / 4);
        for (int i = 0; i < entries; ++i) {
            FPalette[4 * i + 0] = rgb[i][2];
            FPalette[4 * i + 1] = rgb[i][1];
            FPalette[4 * i + 2] = rgb[i][0];
            FPalette[4 * i + 3] = 0;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool TPCX::DecodeImage() {
    if (FPlanes == 1) {
        return DecodePacked();
    }
    switch (FBitCount) {
        case 4:
            return DecodeBitPlanes();
        case 24:
            return DecodeColorPlanes();
        case 1:
        case 8:
            return DecodePacked();
        default:
            return false;
    }
}

// The three decoders write every byte of the pixel buffer, fill bytes of the rows included (0
// where the data carries no pixel), so Decode obtains it without clearing it first.

bool TPCX::DataMayFillRaster() const {
    const std::uint64_t size = FPCXData.Size();
    const auto height = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(FHeight)));
    return pcx::MayFillPicture(size > kPCXHeaderSize ? size - kPCXHeaderSize : 0, height, FPlanes,
                               static_cast<std::uint64_t>(FBytesPerLine));
}

pcx::TLineLayout TPCX::LineLayout() const {
    // Every decoder's plane line carries Width x BitsPerPixel bits of pixels.
    const std::uint64_t pixelBytes =
        (static_cast<std::uint64_t>(FWidth) * FPCXHeader.BitsPerPixel + 7) / 8;
    pcx::TLineLayout layout{};
    layout.data = FData;
    layout.rowBytes = static_cast<std::size_t>(FRowBytes);
    layout.height = static_cast<std::size_t>(FHeight);
    layout.planes = FPlanes;
    layout.bytesPerLine = static_cast<std::size_t>(FBytesPerLine);
    layout.pixelBytes = static_cast<std::size_t>(pixelBytes);
    layout.zeroed = !DataMayFillRaster();
    return layout;
}

template <typename StoreRow>
void TPCX::DecodeRows(StoreRow storeRow) {
    pcx::DecodeLines(FPCXData.Memory() + kPCXHeaderSize, FPCXData.Memory() + FPCXData.Size(),
                     LineLayout(), storeRow);
}

bool TPCX::DecodePacked() {
    // The plane line already has the raster's packing: its pixel bytes are copied as they are.
    DecodeRows([](std::uint8_t* row, const std::uint8_t* const* lines, std::size_t count) {
        if (lines[0] != row) {
            std::memcpy(row, lines[0], count);
        }
        return count;
    });
    return true;
}

bool TPCX::DecodeBitPlanes() {
    // Four 1-bit planes: the plane byte at x carries pixels 8x .. 8x+7, which occupy the raster
    // bytes 4x .. 4x+3; each plane gives its bit of the pixels' nibbles.
    DecodeRows([](std::uint8_t* row, const std::uint8_t* const* lines, std::size_t count) {
        for (std::size_t x = 0; x < count; ++x) {
            const std::uint32_t word = kPlaneBits[0][lines[0][x]] | kPlaneBits[1][lines[1][x]] |
                                       kPlaneBits[2][lines[2][x]] | kPlaneBits[3][lines[3][x]];
            std::memcpy(row + 4 * x, &word, 4);
        }
        return 4 * count;
    });
    return true;
}

bool TPCX::DecodeColorPlanes() {
    // Three 8-bit planes red, green, blue into raster pixels blue, green, red.
    DecodeRows([](std::uint8_t* row, const std::uint8_t* const* lines, std::size_t count) {
        pcx::InterleaveBgr(row, lines[2], lines[1], lines[0], count);
        return 3 * count;
    });
    return true;
}

}  // namespace kalligon
