#include "pcx/PcxLines.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kalligon::pcx {

namespace {

constexpr std::uint8_t kCountFlags = 0xC0;
constexpr std::uint8_t kCountMask = 0x3F;
constexpr std::size_t kWindow = 64;
constexpr std::size_t kWindowEnd = kWindow - 1;

// Bit i set: byte i of the kWindow bytes at p is a count byte (its two top bits set).
std::uint64_t CountBytes(const std::uint8_t* p) {
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    for (std::size_t i = 0; i < kWindow / 16; ++i) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        // Bit 7 of each byte and, shifted up into it, bit 6 (a 16-bit shift moves nothing
        // from one byte into the other's bit 7).
        const __m128i both = _mm_and_si128(b, _mm_slli_epi16(b, 1));
        mask |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(both)))
                << (16 * i);
    }
#else
    for (std::size_t i = 0; i < kWindow; ++i) {
        mask |= static_cast<std::uint64_t>(p[i] >= kCountFlags) << i;
    }
#endif
    return mask;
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
    // Window by window while 80 data bytes lie ahead: one look finds every count byte among
    // the next 64, and each round takes a stretch of literal bytes (stored 16 at a time) and the
    // run that ends it (stored 64 bytes at a time). Neither the kind of a code nor a memory load
    // stands between one round and the next. A window ends at its byte 63 (marked as if it were
    // a count byte, so that no stretch reaches past it) or after a run that covers it; the next
    // window starts there. The buffer's slack takes what is stored past the line.
    while (x < length && static_cast<std::size_t>(FEnd - p) >= kWindow + 16) {
        const std::uint64_t counts = CountBytes(p) | (std::uint64_t{1} << kWindowEnd);
        std::size_t pos = 0;  // the next code within the window, at most kWindowEnd
        do {
            const auto literals = static_cast<std::size_t>(std::countr_zero(counts >> pos));
            const std::size_t room = length - x;
            std::memcpy(line + x, p + pos, 16);
            if (literals > 16 && room > 16) {
                std::memcpy(line + x + 16, p + pos + 16, std::min(literals, room) - 16);
            }
            if (literals >= room) {  // the line ends among the literals
                pos += room;
                x = length;
                break;
            }
            x += literals;
            pos += literals;
            if (pos == kWindowEnd) {
                break;
            }
            // A value byte that looks like a count byte is passed over with its run.
            const std::size_t run = p[pos] & kCountMask;
            const std::uint8_t value = p[pos + 1];
            pos += 2;
            std::memset(line + x, value, kLineSlack);
            const std::size_t left = length - x;
            if (run >= left) {  // the line ends within the run
                FRunValue = value;
                FRunLeft = run - left;
                x = length;
                break;
            }
            x += run;
        } while (pos < kWindowEnd);
        p += pos;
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
