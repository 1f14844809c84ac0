#pragma once
// TPCXEncoder: turns a TBitmap into the bytes of a PCX file (version 5, run-length coded).
//
// What it writes:
//   - the 128-byte header: Manufacturer 10, Version 5, Encoding 1, XMin = YMin = 0,
//     XMax = width - 1, YMax = height - 1, PaletteInfo 1; 24 bits as three 8-bit planes (red,
//     green, blue), every other depth as one plane of that depth (16 and 32 bits included,
//     which the reader does not show); BytesPerLine = the pixel bytes of one plane line
//     rounded up to an even number, as the format asks;
//   - the scan lines top to bottom, each plane line BytesPerLine bytes (a packed line's fill
//     byte as the scan line has it, a colour plane's fill sample 0), run-length coded: runs are
//     at most 63 long and end with every plane line, as readers that decode line by line
//     expect;
//   - the palette: up to 16 colours in the header's ColorMap, 256 colours after the data as the
//     byte 12 and 768 bytes of red, green, blue. A bitmap without a palette gets black and
//     white (1 bit), the first 16 colours of the Windows default palette (4 bits) or a grey
//     ramp, entry i = (i, i, i) (8 bits).

#include <cstdint>

#include <vector>

#include "platform/Streams.h"

namespace kalligon {

class TBitmap;

class TPCXEncoder {
public:
    // Encodes `bitmap` into Stream, replacing what it held, and leaves Stream positioned at 0.
    // An empty bitmap leaves Stream untouched. Raises Exception when the picture is too large
    // for the header's 16-bit fields (width, height or BytesPerLine above 65535 / 65536).
    void Encode(const TBitmap& bitmap);
    // The header and the palette of that file, without the scan lines between them.
    void EncodeFrame(const TBitmap& bitmap);

    // The run-length coder, on its own: PutByte feeds one byte, FlushRun ends the pending run
    // and writes what was coded since the last FlushRun at Stream's current position (a line at
    // a time, not a byte at a time).
    void PutByte(std::uint8_t value);
    void FlushRun();
    // One plane line at Stream's current position: `count` bytes, `step` bytes apart from
    // `first` on, then `fill` zero bytes, coded in runs that end with the line.
    void EncodeLine(const std::uint8_t* first, std::int32_t count, std::int32_t step,
                    std::int32_t fill);
    // Emits one run of `count` (1 to 63) bytes `value`: a single byte below 192 as itself,
    // otherwise the count byte 192 + count and the value.
    void WriteRun(std::uint8_t value, std::uint8_t count);

    // Receives the encoded PCX file.
    TMemoryStream Stream;

private:
    void Encode(const TBitmap& bitmap, bool lines);
    void EncodePacked(const TBitmap& bitmap);
    void EncodeColorPlanes(const TBitmap& bitmap);
    void WritePalette(const TBitmap& bitmap);
    void StartRun(std::uint8_t value);
    // WriteRun into FCoded.
    void CodeRun(std::uint8_t value, std::uint8_t count);

    std::uint8_t FRunValue = 0;
    std::uint8_t FRunCount = 0;        // 0: no run pending
    std::vector<std::uint8_t> FCoded;  // coded since the last FlushRun
    std::int32_t FBitCount = 0;
    std::int32_t FBytesPerLine = 0;
    std::int32_t FColorCount = 0;  // 1 << FBitCount up to 8 bits, 0 above
};

}  // namespace kalligon
