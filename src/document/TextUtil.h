#pragma once
// Small byte-string helpers of the definition text. Text is 8-bit: only A..Z are folded and
// bytes 128..255 are text whatever the code page (the trimming, lower case and line splitting
// of platform/Text.h, whose blanks are the bytes 0 to 32).

#include <string>
#include <string_view>

#include "platform/Text.h"

namespace kalligon {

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

}  // namespace kalligon
