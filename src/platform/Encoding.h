#pragma once
// Conversions between the 8-bit text of font files (Windows-1252, the code page their authors
// wrote them in) and UTF-8. Every byte maps to exactly one code point - the five bytes that
// Windows-1252 leaves undefined map to U+0081, U+008D, U+008F, U+0090 and U+009D as Windows
// itself does - so any byte string survives Windows1252ToUtf8 followed by Utf8ToWindows1252.

#include <string>
#include <string_view>

namespace kalligon {

std::string Windows1252ToUtf8(std::string_view bytes);

// Code points Windows-1252 cannot hold, and malformed UTF-8, become '?'.
std::string Utf8ToWindows1252(std::string_view utf8);

// Strict check: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// One character of UTF-8 text: its code point and its length in bytes.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;
struct TUtf8Char {
    char32_t Code = kReplacementCharacter;
    std::size_t Size = 1;
    bool Valid = false;
};
// The character that starts at `at`, well-formed as IsValidUtf8 judges it; anything else (a
// byte that starts no character, a character cut short, `at` at or past the end) is U+FFFD of
// one byte, not Valid, as the game engine's runtime decodes it.
TUtf8Char DecodeUtf8(std::string_view bytes, std::size_t at);

// Number of bytes of the well-formed UTF-8 character (as IsValidUtf8 judges it) that starts at
// `at`; 0 when the bytes there are not one, or `at` is at or past the end.
std::size_t Utf8CharLength(std::string_view bytes, std::size_t at);

// Appends the UTF-8 bytes of code point `cp` (up to 4 bytes; no check that it is one).
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace kalligon
