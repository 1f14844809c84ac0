#include "pcx/PcxLines.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Four pixels of blue, green, red, 0 (16 bytes) packed into the low 12 bytes, the rest 0.
__m128i PackQuad(__m128i quad) {
    // Within each 64-bit half: the first pixel's 3 bytes, then the second's moved down by one.
    const __m128i first = _mm_set1_epi64x(0x0000000000FFFFFF);
    const __m128i second = _mm_set1_epi64x(0x0000FFFFFF000000);
    const __m128i halves =
        _mm_or_si128(_mm_and_si128(quad, first), _mm_and_si128(_mm_srli_epi64(quad, 8), second));
    // The upper half's 6 bytes follow the lower half's.
    return _mm_or_si128(_mm_move_epi64(halves), _mm_slli_si128(_mm_srli_si128(halves, 8), 6));
}
#endif

}  // namespace

void InterleaveBgr(std::uint8_t* out, const std::uint8_t* blue, const std::uint8_t* green,
                   const std::uint8_t* red, std::size_t count) {
    std::size_t x = 0;
#if defined(__SSE2__)
    // 16 pixels a round: blue and green paired, red paired with 0, then pixels of 4 bytes
    // packed to 3 and the four packed quarters joined into three 16-byte stores.
    const __m128i zero = _mm_setzero_si128();
    for (; x + 16 <= count; x += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blue + x));
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(green + x));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(red + x));
        const __m128i bgLow = _mm_unpacklo_epi8(b, g);
        const __m128i bgHigh = _mm_unpackhi_epi8(b, g);
        const __m128i rLow = _mm_unpacklo_epi8(r, zero);
        const __m128i rHigh = _mm_unpackhi_epi8(r, zero);
        const __m128i q0 = PackQuad(_mm_unpacklo_epi16(bgLow, rLow));
        const __m128i q1 = PackQuad(_mm_unpackhi_epi16(bgLow, rLow));
        const __m128i q2 = PackQuad(_mm_unpacklo_epi16(bgHigh, rHigh));
        const __m128i q3 = PackQuad(_mm_unpackhi_epi16(bgHigh, rHigh));
        auto* at = reinterpret_cast<__m128i*>(out + 3 * x);
        _mm_storeu_si128(at, _mm_or_si128(q0, _mm_slli_si128(q1, 12)));
        _mm_storeu_si128(at + 1, _mm_or_si128(_mm_srli_si128(q1, 4), _mm_slli_si128(q2, 8)));
        _mm_storeu_si128(at + 2, _mm_or_si128(_mm_srli_si128(q2, 8), _mm_slli_si128(q3, 4)));
    }
#endif
    for (; x < count; ++x) {
        out[3 * x] = blue[x];
        out[3 * x + 1] = green[x];
        out[3 * x + 2] = red[x];
    }
}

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
