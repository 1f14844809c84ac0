/*
 * Records what a TBitmapTarget is handed. LoadFromStream copies the stream's bytes from its
 * current position to its end into bmp. LoadFromDIB copies the info block and the pixel bytes, and
 * also keeps the pointer it was given. The counters show which path ran and how often. ReadU32 and
 * ReadU16 read little-endian values from a byte vector and throw std::out_of_range, through at(),
 * past its end.
 */
#pragma once
// A display-bitmap stand-in that keeps what the raster hands it, for tests of the hand-over.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Streams.h"
#include "raster/Image.h"

namespace kalligon::testing {

class RecordingBitmapTarget : public TBitmapTarget {
public:
    void LoadFromStream(TStream& stream) override {
        ++streamCalls;
        streamPosition = stream.Position();
        const std::uint64_t size = stream.Size();
        // Size minus position is the number of bytes still unread, so a stream handed over
        // part-way yields only its tail.
        bmp.assign(static_cast<std::size_t>(size - streamPosition), 0);
        stream.ReadBuffer(bmp.data(), bmp.size());
    }

    void LoadFromDIB(const std::vector<std::uint8_t>& infoBlock, const std::uint8_t* bits,
                     std::size_t bitsSize) override {
        ++dibCalls;
        info = infoBlock;
        // The pointer is kept so a test can check the target got the image's own buffer rather
        // than a copy.
        dibBits = bits;
        dibBitsCopy.assign(bits, bits + bitsSize);
    }

    int Calls() const { return streamCalls + dibCalls; }

    int streamCalls = 0;
    std::uint64_t streamPosition = 0;
    std::vector<std::uint8_t> bmp;  // the BMP file image, from the stream's position on

    int dibCalls = 0;
    std::vector<std::uint8_t> info;
    const std::uint8_t* dibBits = nullptr;
    std::vector<std::uint8_t> dibBitsCopy;
};

inline std::uint32_t ReadU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // The top byte is widened to 32 bits before the 24-bit shift, since shifting a promoted int
    // that far overflows for bytes of 0x80 and up; {70, 0, 0, 0} reads 70.
    return bytes.at(at) | (bytes.at(at + 1) << 8) | (bytes.at(at + 2) << 16) |
           (static_cast<std::uint32_t>(bytes.at(at + 3)) << 24);
}

inline std::uint16_t ReadU16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
}

}  // namespace kalligon::testing
