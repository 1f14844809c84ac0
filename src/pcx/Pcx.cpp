#include "pcx/Pcx.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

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

// For 1-bit planes: byte b of plane 0 spread over the four raster bytes of its 8 pixels
// (pixel 2j in the high nibble of byte j, pixel 2j+1 in the low nibble, each 0 or 1). Shifting
// the result left by the plane number p sets bit p of each pixel's 4-bit value.
constexpr std::array<std::array<std::uint8_t, 4>, 256> MakePlaneSpread() {
    std::array<std::array<std::uint8_t, 4>, 256> table{};
    for (int b = 0; b < 256; ++b) {
        for (int j = 0; j < 4; ++j) {
            const int high = (b >> (7 - 2 * j)) & 1;
            const int low = (b >> (6 - 2 * j)) & 1;
            table[b][j] = static_cast<std::uint8_t>((high << 4) | low);
        }
    }
    return table;
}
constexpr auto kPlaneSpread = MakePlaneSpread();

// How many times byte b stores its value: 1 for a data byte, the low 6 bits for a count byte.
// A table rather than a comparison keeps the compiler from branching on the byte's kind.
constexpr std::array<std::uint8_t, 256> MakeRunLength() {
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        table[b] = static_cast<std::uint8_t>(b >= 0xC0 ? (b & 0x3F) : 1);
    }
    return table;
}
constexpr auto kRunLength = MakeRunLength();

// The run-length loop shared by the three decoders. Walks the stored bytes after the header and
// hands every stretch of equal bytes that lands on pixel bytes of one plane line to
// `put(rowOffset, plane, x, length, value)`; fill bytes and bytes past the last row are
// consumed without effect. Stops after the last row or at the end of the data, whichever comes
// first: its work is bounded by the stored bytes (at most 63 bytes per count byte), also for a
// BytesPerLine of 0, where the first line simply never ends.
template <typename Put>
void RunLengthDecode(const std::uint8_t* p, const std::uint8_t* end, std::int64_t height,
                     std::size_t rowBytes, unsigned planes, std::uint64_t bytesPerLine,
                     std::uint64_t pixelBytes, Put put) {
    std::int64_t row = height - 1;  // the top line of the picture is the last raster row
    std::uint64_t x = 0;            // byte index within the current plane line
    unsigned plane = 0;
    std::size_t rowOffset = static_cast<std::size_t>(row) * rowBytes;
    const auto nextLine = [&]() {
        x = 0;
        if (++plane == planes) {
            plane = 0;
            --row;
            rowOffset -= rowBytes;
        }
    };
    while (row >= 0 && p < end) {
        // Written without branches on the byte's kind: on noisy pictures that branch is
        // unpredictable and would dominate the loop.
        const std::uint8_t b = *p++;
        const bool isCount = b >= 0xC0;
        if (isCount & (p == end)) {
            break;  // a count byte with no value after it stores nothing
        }
        const std::uint8_t value =
            p[static_cast<std::ptrdiff_t>(isCount) - 1];  // b itself or the next byte
        p += isCount;
        std::uint64_t count = kRunLength[b];
        if (count == 1) {  // the common case, kept short
            if (x < pixelBytes) {
                put(rowOffset, plane, x, 1, value);
            }
            if (++x == bytesPerLine) {
                nextLine();
            }
            continue;
        }
        while (count > 0 && row >= 0) {
            std::uint64_t n = count;
            if (bytesPerLine != 0) {
                n = std::min(n, bytesPerLine - x);
            }
            if (x < pixelBytes) {
                put(rowOffset, plane, x, std::min(x + n, pixelBytes) - x, value);
            }
            x += n;
            count -= n;
            if (x == bytesPerLine) {
                nextLine();
            }
        }
    }
}

}  // namespace

void TPCX::Clear() {
    FPCXData.Clear();
    FreeBuffers();
}

bool TPCX::IsPCXFile(const std::string& fileName) {
    if (!FileExists(fileName)) {
        return false;
    }
    TFileStream file(fileName, TFileMode::OpenRead);
    std::uint8_t header[kPCXHeaderSize];
    return file.Read(header, sizeof header) == sizeof header && header[0] == kPCXManufacturer;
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

void TPCX::SaveToStream(TStream& stream) {
    FPCXData.SetPosition(0);
    FPCXData.SaveToStream(stream);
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
    LoadFromStream(source.FPCXData);
}

void TPCX::AssignTo(TPCX& dest) const {
    dest.Assign(*this);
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
    Allocate(FWidth, FHeight, FBitCount, FColorCount);
    if (!ReadPalette()) {
        return false;
    }
    return DecodeImage();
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

        const bool usable = (FBitCount == 1 && FPlanes == 1) || (FBitCount == 4 && FPlanes == 1) ||
                            (FBitCount == 4 && FPlanes == 4) || (FBitCount == 8 && FPlanes == 1) ||
                            (FBitCount == 24 && FPlanes == 1) || (FBitCount == 24 && FPlanes == 3);
        if (!usable) {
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

// The decoders below write straight into the pixel buffer, which Allocate handed over zeroed;
// bytes the data never reaches stay 0. Every write lies inside the buffer: the run-length loop
// only reports pixel bytes of rows 0 .. FHeight - 1.

bool TPCX::DecodePacked() {
    const std::uint64_t pixelBytes =
        (static_cast<std::uint64_t>(FWidth) * FPCXHeader.BitsPerPixel + 7) / 8;
    std::uint8_t* data = FData;
    RunLengthDecode(FPCXData.Memory() + kPCXHeaderSize, FPCXData.Memory() + FPCXData.Size(),
                    FHeight, static_cast<std::size_t>(FRowBytes), 1,
                    static_cast<std::uint64_t>(FBytesPerLine), pixelBytes,
                    [data](std::size_t rowOffset, unsigned, std::uint64_t x, std::uint64_t n,
                           std::uint8_t value) {
                        std::uint8_t* at = data + rowOffset + x;
                        if (n == 1) {
                            *at = value;
                        } else {
                            std::memset(at, value, n);
                        }
                    });
    return true;
}

bool TPCX::DecodeBitPlanes() {
    // Four 1-bit planes: the plane byte at x carries pixels 8x .. 8x+7, which occupy the raster
    // bytes 4x .. 4x+3; each plane ORs its bit into the pixels' nibbles.
    const std::uint64_t pixelBytes = (static_cast<std::uint64_t>(FWidth) + 7) / 8;
    std::uint8_t* data = FData;
    RunLengthDecode(FPCXData.Memory() + kPCXHeaderSize, FPCXData.Memory() + FPCXData.Size(),
                    FHeight, static_cast<std::size_t>(FRowBytes), FPlanes,
                    static_cast<std::uint64_t>(FBytesPerLine), pixelBytes,
                    [data](std::size_t rowOffset, unsigned plane, std::uint64_t x, std::uint64_t n,
                           std::uint8_t value) {
                        const auto& spread = kPlaneSpread[value];
                        std::uint8_t* at = data + rowOffset + 4 * x;
                        for (std::uint64_t i = 0; i < n; ++i, at += 4) {
                            for (int j = 0; j < 4; ++j) {
                                at[j] |= static_cast<std::uint8_t>(spread[j] << plane);
                            }
                        }
                    });
    return true;
}

bool TPCX::DecodeColorPlanes() {
    // Three 8-bit planes red, green, blue into raster pixels blue, green, red.
    const std::uint64_t pixelBytes = static_cast<std::uint64_t>(FWidth);
    std::uint8_t* data = FData;
    RunLengthDecode(FPCXData.Memory() + kPCXHeaderSize, FPCXData.Memory() + FPCXData.Size(),
                    FHeight, static_cast<std::size_t>(FRowBytes), FPlanes,
                    static_cast<std::uint64_t>(FBytesPerLine), pixelBytes,
                    [data](std::size_t rowOffset, unsigned plane, std::uint64_t x, std::uint64_t n,
                           std::uint8_t value) {
                        std::uint8_t* at = data + rowOffset + 3 * x + (2 - plane);
                        for (std::uint64_t i = 0; i < n; ++i, at += 3) {
                            *at = value;
                        }
                    });
    return true;
}

}  // namespace kalligon
