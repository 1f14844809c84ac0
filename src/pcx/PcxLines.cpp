#include "pcx/PcxLines.h"

#include <bit>

namespace kalligon::pcx {

namespace {

constexpr std::uint8_t kCountFlags = 0xC0;
constexpr std::uint8_t kCountMask = 0x3F;
constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;

// Index of the first byte (in memory order) whose top bit is set in `flags`, which has only
// top bits; 8 when there is none.
std::size_t FirstFlagged(std::uint64_t flags) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(flags)) / 8;
    }
}

}  // namespace

bool MayFillPicture(std::uint64_t dataBytes, std::uint64_t height, unsigned planes,
                    std::uint64_t bytesPerLine) {
    if (bytesPerLine == 0) {
        return false;  // only one plane line ever receives bytes
    }
    // A code of 2 bytes stores at most 63 bytes; a lone byte stores 1.
    const std::uint64_t most = dataBytes / 2 * 63 + dataBytes % 2;
    return most / bytesPerLine >= height * planes;
}

std::size_t TLineReader::Read(std::uint8_t* line, std::size_t length) {
    std::size_t x = 0;
    if (FRunLeft != 0) {
        x = std::min(FRunLeft, length);
        std::memset(line, FRunValue, x);
        FRunLeft -= x;
    }
    const std::uint8_t* p = FNext;
    // While 16 bytes of data lie ahead, each round takes a stretch of literal bytes (up to 8,
    // stored 8 at a time) and the run that ends it (stored 64 bytes at a time): no branch on
    // the kind of a code. The buffer's slack takes what is stored past the line.
    while (x < length && FEnd - p >= 16) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        std::memcpy(line + x, &word, 8);
        // A byte is a count byte when its two top bits are set.
        const std::size_t literals = FirstFlagged(word & (word << 1) & kTopBits);
        std::size_t room = length - x;
        if (literals >= room) {  // the line ends among the literals
            p += room;
            x = length;
            break;
        }
        x += literals;
        p += literals;
        if (literals == 8) {
            continue;
        }
        const std::size_t run = p[0] & kCountMask;
        const std::uint8_t value = p[1];
        p += 2;
        std::memset(line + x, value, kLineSlack);
        room -= literals;
        if (run >= room) {  // the line ends within the run
            FRunValue = value;
            FRunLeft = run - room;
            x = length;
            break;
        }
        x += run;
    }
    // The last few codes, one at a time.
    while (x < length && p < FEnd) {
        const std::uint8_t b = *p++;
        if (b < kCountFlags) {
            line[x++] = b;
            continue;
        }
        if (p == FEnd) {
            break;
        }
        const std::size_t run = b & kCountMask;
        const std::uint8_t value = *p++;
        const std::size_t room = length - x;
        std::memset(line + x, value, std::min(run, room));
        if (run > room) {
            FRunValue = value;
            FRunLeft = run - room;
            x = length;
        } else {
            x += run;
        }
    }
    FNext = p;
    return x;
}

}  // namespace kalligon::pcx
