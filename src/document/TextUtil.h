#pragma once
// Small byte-string helpers of the definition text. Text is 8-bit: only A..Z are folded and
// bytes 128..255 are text whatever the code page.

#include <string>
#include <string_view>

namespace kalligon {

// Control characters and the space count as blanks.
inline bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// The part of `s` without leading and trailing blanks, as a view into `s`.
inline std::string_view TrimmedView(std::string_view s) {
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && IsBlank(s[first])) {
        ++first;
    }
    while (last > first && IsBlank(s[last - 1])) {
        --last;
    }
    return s.substr(first, last - first);
}

// Without leading and trailing blanks.
inline std::string TrimBlanks(std::string_view s) {
    return std::string(TrimmedView(s));
}

// The white space that separates the fields of a [Map] line for the game engine.
inline bool IsGameSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The first three fields of `body` (a [Map] line without its comment) as the game engine splits
// them. Returns how many there are (at most 3).
inline int GameFields(std::string_view body, std::string_view (&fields)[3]) {
    int count = 0;
    std::size_t at = 0;
    while (count < 3) {
        while (at < body.size() && IsGameSpace(body[at])) {
            ++at;
        }
        if (at >= body.size()) {
            break;
        }
        const std::size_t from = at;
        while (at < body.size() && !IsGameSpace(body[at])) {
            ++at;
        }
        fields[count++] = body.substr(from, at - from);
    }
    return count;
}

inline std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace kalligon
