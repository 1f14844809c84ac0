#pragma once
// TByteReader: a read-only stream over bytes held elsewhere (a section of a file in memory), so
// that a reader taking a TStream gets them without a copy. The bytes must outlive the stream.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/Exceptions.h"
#include "platform/Streams.h"

namespace kalligon {

class TByteReader : public TStream {
public:
    TByteReader(const std::uint8_t* bytes, std::size_t size) : FBytes(bytes), FSize(size) {}

    std::size_t Read(void* buffer, std::size_t count) override {
        const std::size_t n = FPosition < FSize ? std::min(count, FSize - FPosition) : 0;
        if (n > 0) {
            std::memcpy(buffer, FBytes + FPosition, n);
        }
        FPosition += n;
        return n;
    }
    // Nothing is written: the bytes are not this stream's.
    std::size_t Write(const void*, std::size_t) override { return 0; }
    std::uint64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
        const std::int64_t base = origin == TSeekOrigin::Beginning ? 0
                                  : origin == TSeekOrigin::Current
                                      ? static_cast<std::int64_t>(FPosition)
                                      : static_cast<std::int64_t>(FSize);
        if (base + offset < 0) {
            throw EReadError();
        }
        FPosition = static_cast<std::size_t>(base + offset);
        return FPosition;
    }
    std::uint64_t Size() override { return FSize; }

private:
    const std::uint8_t* FBytes;
    std::size_t FSize;
    std::size_t FPosition = 0;
};

}  // namespace kalligon
