#include "pcx/PcxEncoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "pcx/Pcx.h"
#include "platform/Endian.h"
#include "platform/Exceptions.h"
#include "raster/Bitmap.h"
#include "raster/Image.h"

namespace kalligon {

namespace {

constexpr std::size_t kColorMapOffset = 16;
constexpr std::uint8_t kMaxRun = 63;

// One run of `count` bytes `value` at `out`: a single byte below 192 as itself, otherwise the
// count byte 192 + count and the value. Returns where the next run goes.
std::uint8_t* PutRun(std::uint8_t* out, std::uint8_t value, std::uint8_t count) {
    if (count > 1 || value >= 0xC0) {
        *out++ = static_cast<std::uint8_t>(0xC0 + count);
    }
    *out++ = value;
    return out;
}

}  // namespace

void TPCXEncoder::Encode(const TBitmap& bitmap) {
    Encode(bitmap, true);
}

void TPCXEncoder::EncodeFrame(const TBitmap& bitmap) {
    Encode(bitmap, false);
}

void TPCXEncoder::Encode(const TBitmap& bitmap, bool lines) {
    if (bitmap.Empty()) {
        return;
    }
    const std::int32_t width = bitmap.Width();
    const std::int32_t height = bitmap.Height();
    const std::int32_t bits = bitmap.BitCount();
    const std::uint8_t planes = bits == 24 ? 3 : 1;
    // BytesPerLine: the pixel bytes of one plane line made even, as the format asks (readers
    // that take the line length from the width alone round it that way).
    const std::int64_t pixelBytes = (std::int64_t{width} * (bits / planes) + 7) / 8;
    const std::int64_t bytesPerLine = pixelBytes + pixelBytes % 2;
    // The header holds these in 16 bits; a larger picture would come out as a different one.
    if (width > 0x10000 || height > 0x10000 || bytesPerLine > 0xFFFF) {
        throw Exception("Picture too large for PCX: " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels");
    }

    Stream.Clear();

    std::array<std::uint8_t, kPCXHeaderSize> header{};
    header[0] = kPCXManufacturer;
    header[1] = 5;  // Version
    header[2] = 1;  // Encoding
    header[3] = static_cast<std::uint8_t>(bits == 24 ? 8 : bits);
    PutU16(&header[4], 0);                                        // XMin
    PutU16(&header[6], 0);                                        // YMin
    PutU16(&header[8], static_cast<std::uint32_t>(width - 1));    // XMax
    PutU16(&header[10], static_cast<std::uint32_t>(height - 1));  // YMax
    header[65] = planes;
    PutU16(&header[66], static_cast<std::uint32_t>(bytesPerLine));
    PutU16(&header[68], 1);  // PaletteInfo
    Stream.WriteBuffer(header.data(), header.size());

    FBitCount = bits;
    // 1 << 16 and above would mean nothing (and 1 << 32 does not fit); only <= 8 bits use it.
    FColorCount = bits <= 8 ? 1 << bits : 0;
    FBytesPerLine = static_cast<std::int32_t>(bytesPerLine);

    if (!lines) {
        Stream.SetPosition(kPCXHeaderSize);
    } else if (bits == 24) {
        EncodeColorPlanes(bitmap);
    } else {
        EncodePacked(bitmap);
    }
    WritePalette(bitmap);
    Stream.SetPosition(0);
}

void TPCXEncoder::StartRun(std::uint8_t value) {
    FRunValue = value;
    FRunCount = 1;
}

void TPCXEncoder::PutByte(std::uint8_t value) {
    if (value == FRunValue) {
        ++FRunCount;
        if (FRunCount == kMaxRun) {
            CodeRun(FRunValue, kMaxRun);
            FRunCount = 0;
        }
        return;
    }
    if (FRunCount > 0) {
        CodeRun(FRunValue, FRunCount);
    }
    StartRun(value);
}

void TPCXEncoder::CodeRun(std::uint8_t value, std::uint8_t count) {
    std::uint8_t coded[2];
    FCoded.insert(FCoded.end(), coded, PutRun(coded, value, count));
}

void TPCXEncoder::WriteRun(std::uint8_t value, std::uint8_t count) {
    std::uint8_t coded[2];
    Stream.WriteBuffer(coded, static_cast<std::size_t>(PutRun(coded, value, count) - coded));
}

void TPCXEncoder::FlushRun() {
    if (FRunCount > 0) {
        CodeRun(FRunValue, FRunCount);
    }
    FRunCount = 0;
    if (!FCoded.empty()) {
        Stream.WriteBuffer(FCoded.data(), FCoded.size());
        FCoded.clear();
    }
}

void TPCXEncoder::EncodeLine(const std::uint8_t* first, std::int32_t count, std::int32_t step,
                             std::int32_t fill) {
    if (step == 1) {
        // Adjacent bytes: each run found by scanning for its end, the same runs PutByte makes
        // (the longest from where the last ended, at most kMaxRun), the fill's zeros going on
        // with a run of zeros.
        const std::int32_t total = count + fill;
        const std::size_t from = FCoded.size();
        FCoded.resize(from + 2 * static_cast<std::size_t>(total));  // room for the worst case
        std::uint8_t* out = FCoded.data() + from;
        for (std::int32_t i = 0; i < total;) {
            const std::uint8_t value = i < count ? first[i] : 0;
            const std::int32_t limit = std::min(total, i + kMaxRun);
            const std::int32_t pixelLimit = std::min(limit, count);
            std::int32_t end = i + 1;
            while (end < pixelLimit && first[end] == value) {
                ++end;
            }
            if (end >= count && value == 0) {
                end = limit;
            }
            out = PutRun(out, value, static_cast<std::uint8_t>(end - i));
            i = end;
        }
        FCoded.resize(static_cast<std::size_t>(out - FCoded.data()));
        FRunCount = 0;
        FlushRun();
        return;
    }
    StartRun(first[0]);
    for (std::int32_t i = 1; i < count; ++i) {
        PutByte(first[static_cast<std::ptrdiff_t>(i) * step]);
    }
    for (std::int32_t i = 0; i < fill; ++i) {
        PutByte(0);
    }
    FlushRun();
}

void TPCXEncoder::EncodePacked(const TBitmap& bitmap) {
    Stream.SetPosition(kPCXHeaderSize);
    // The scan line's first BytesPerLine bytes, as they are: its rows are whole 32-bit words,
    // never shorter.
    for (std::int32_t row = 0; row < bitmap.Height(); ++row) {
        EncodeLine(bitmap.ScanLine(row), FBytesPerLine, 1, 0);
    }
}

void TPCXEncoder::EncodeColorPlanes(const TBitmap& bitmap) {
    Stream.SetPosition(kPCXHeaderSize);
    // One sample per plane and pixel; an odd width gets one fill sample 0 in each plane.
    const std::int32_t width = bitmap.Width();
    const std::int32_t fill = FBytesPerLine - width;
    for (std::int32_t row = 0; row < bitmap.Height(); ++row) {
        const std::uint8_t* line = bitmap.ScanLine(row);
        for (int channel = 2; channel >= 0; --channel) {  // red, green, blue
            EncodeLine(line + channel, width, 3, fill);
        }
    }
}

void TPCXEncoder::WritePalette(const TBitmap& bitmap) {
    if (FBitCount > 8) {
        return;
    }
    // The bitmap's palette is read whatever its IgnorePalette says; that setting stays as it is.
    const std::vector<TPaletteEntry> entries = ColorTable(bitmap);
    const std::size_t count = entries.size();

    if (FBitCount > 4) {
        Stream.Seek(0, TSeekOrigin::End);
        Stream.WriteBuffer(&kPCXPaletteMarker, 1);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t rgb[3] = {entries[i].Red, entries[i].Green, entries[i].Blue};
            Stream.WriteBuffer(rgb, 3);
        }
        return;
    }
    std::array<std::uint8_t, kPCXHeaderSize> header{};
    Stream.SetPosition(0);
    Stream.ReadBuffer(header.data(), header.size());
    for (std::size_t i = 0; i < count; ++i) {
        header[kColorMapOffset + 3 * i] = entries[i].Red;
        header[kColorMapOffset + 3 * i + 1] = entries[i].Green;
        header[kColorMapOffset + 3 * i + 2] = entries[i].Blue;
    }
    Stream.SetPosition(0);
    Stream.WriteBuffer(header.data(), header.size());
}

void TPCX::Assign(const TBitmap& source) {
    TPCXEncoder encoder;
    encoder.Encode(source);
    if (source.BitCount() != 8 || source.Empty()) {
        LoadFromStream(encoder.Stream);
        return;
    }
    // An 8-bit bitmap is the very raster its bytes decode to: the bytes are taken over and the
    // bitmap's rows copied into the raster, which is cheaper than decoding them again.
    Clear();
    FPCXData.Swap(encoder.Stream);
    FPCXData.SetPosition(0);
    if (!TakeRows(source)) {
        Decode();
    }
}

void TPCX::AssignPixels(const TBitmap& source) {
    if (source.BitCount() != 8 || source.Empty()) {
        Assign(source);
        return;
    }
    TPCXEncoder encoder;
    encoder.EncodeFrame(source);
    Clear();
    FPCXData.Swap(encoder.Stream);
    FPCXData.SetPosition(0);
    if (!TakeRows(source)) {
        Assign(source);
        return;
    }
    // The stored bytes hold no lines: the pixels are in a state of their own, which the bytes
    // asked for are encoded from, as after an edit.
    FPixelState = NewPixelState();
}

bool TPCX::TakeRows(const TBitmap& source) {
    if (!ReadHeader() || FBitCount != 8 || FPlanes != 1 || FWidth != source.Width() ||
        FHeight != source.Height()) {
        return false;
    }
    Allocate(FWidth, FHeight, FBitCount, FColorCount, TBufferFill::Uninitialised);
    if (!ReadPalette()) {
        return false;
    }
    // Every byte written: the pixels, then 0 in the row's fill bytes.
    for (std::int32_t y = 0; y < FHeight; ++y) {
        std::uint8_t* row = FData + static_cast<std::ptrdiff_t>(FHeight - 1 - y) * FRowBytes;
        std::memcpy(row, source.ScanLine(y), static_cast<std::size_t>(FWidth));
        std::memset(row + FWidth, 0, static_cast<std::size_t>(FRowBytes - FWidth));
    }
    return true;
}

}  // namespace kalligon
