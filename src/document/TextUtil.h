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

// Without leading and trailing blanks.
inline std::string TrimBlanks(std::string_view s) {
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && IsBlank(s[first])) {
        ++first;
    }
    while (last > first && IsBlank(s[last - 1])) {
        --last;
    }
    return std::string(s.substr(first, last - first));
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
