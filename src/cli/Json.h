#pragma once
// The JSON that `info --json` and `check --json` write.

#include <string>

namespace kalligon::cli {

// A JSON string of `text`. Text that is not UTF-8 (a file name is whatever bytes the system
// holds) stays readable and the JSON valid: each byte that is not part of a well-formed UTF-8
// character is written as \u00XX, the character of the same number (as if read as Latin-1).
std::string JsonString(const std::string& text);

// "true" or "false".
inline const char* JsonBool(bool value) {
    return value ? "true" : "false";
}

}  // namespace kalligon::cli
