/*
 * Converts between Windows-1252 bytes and UTF-8 through one validating decoder. DecodeUtf8 reads a
 * single character and backs Utf8ToWindows1252, IsValidUtf8 and Utf8CharLength. AppendUtf8 encodes
 * one code point and backs Windows1252ToUtf8. The 32-entry table is the only shared state.
 * Encoding reads it by index, and decoding finds a code point in it by linear search.
 */
#include "Encoding.h"

#include <cstdint>

namespace kalligon {

namespace {

// Code points of the bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

TUtf8Char DecodeUtf8(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t k) -> unsigned {
        // A byte past the end reads as 0x100, which lies in none of the ranges below. A character
        // cut short therefore fails every test and falls through to the invalid result.
        return at + k < bytes.size() ? static_cast<unsigned char>(bytes[at + k]) : 0x100U;
    };
    const auto in = [](unsigned b, unsigned low, unsigned high) { return b >= low && b <= high; };
    const unsigned b0 = byte(0);
    if (b0 < 0x80) {
        return {b0, 1, true};
    }
    // Lead bytes C0 and C1 are left out because they could only encode code points below 0x80.
    // Example: C3 A9 gives (3 << 6) | 0x29 = 0xE9, with size 2.
    if (in(b0, 0xC2, 0xDF) && in(byte(1), 0x80, 0xBF)) {
        return {(b0 & 0x1F) << 6 | (byte(1) & 0x3F), 2, true};
    }
    if (in(b0, 0xE0, 0xEF)) {
        // No overlong form (E0 with less than A0) and no surrogate (ED with more than 9F).
        const unsigned low = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = b0 == 0xED ? 0x9F : 0xBF;
        if (in(byte(1), low, high) && in(byte(2), 0x80, 0xBF)) {
            return {(b0 & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F), 3, true};
        }
    }
    if (in(b0, 0xF0, 0xF4)) {
        // No overlong form (F0 with less than 90) and nothing above U+10FFFF (F4 with more
        // than 8F).
        const unsigned low = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned high = b0 == 0xF4 ? 0x8F : 0xBF;
        if (in(byte(1), low, high) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF)) {
            return {(b0 & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 |
                        (byte(3) & 0x3F),
                    4, true};
        }
    }
    // This is the default TUtf8Char: U+FFFD, size 1, not valid. Callers therefore step exactly one
    // byte past any bad byte.
    return {};
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Example: 0xE9 is below 0x800, so it becomes 0xC0 | 3 = 0xC3 followed by 0x80 | 0x29 = 0xA9.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    // Each byte yields at least one output byte, so the input size is a lower bound worth
    // reserving.
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        AppendUtf8(out, b >= 0x80 && b <= 0x9F ? kHighControls[b - 0x80] : char32_t{b});
    }
    return out;
}

std::string Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const TUtf8Char c = DecodeUtf8(utf8, i);
        i += c.Size;
        if (!c.Valid) {
            out += '?';
            continue;
        }
        const char32_t cp = c.Code;
        // U+0080 to U+009F are not taken here, because those bytes of the code page hold other
        // characters. A code point in that range survives only if the table lists it.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        char mapped = '?';
        // A code point the table lacks keeps '?'. This covers everything above U+00FF that the
        // code page cannot hold.
        for (int k = 0; k < 32; ++k) {
            if (kHighControls[k] == cp) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        out += mapped;
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    // Empty text counts as valid.
    for (std::size_t i = 0; i < bytes.size();) {
        const TUtf8Char c = DecodeUtf8(bytes, i);
        if (!c.Valid) {
            return false;
        }
        i += c.Size;
    }
    return true;
}

std::size_t Utf8CharLength(std::string_view bytes, std::size_t at) {
    const TUtf8Char c = DecodeUtf8(bytes, at);
    // An invalid character's Size of 1 is reported as 0.
    return c.Valid ? c.Size : 0;
}

}  // namespace kalligon
