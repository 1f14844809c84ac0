#include "cli/Json.h"

#include <cstdio>

#include "platform/Encoding.h"

namespace kalligon::cli {

namespace {

std::string Escaped(unsigned char byte) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", byte);
    return escape;
}

}  // namespace

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            const std::size_t length = Utf8CharLength(text, i);
            // A length of 0 is treated as "not part of a well-formed character", and only that one
            // byte is escaped. Otherwise the character is copied whole, and i skips past its
            // remaining bytes.
            if (length == 0) {
                out += Escaped(byte);
            } else {
                out.append(text, i, length);
                i += length - 1;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // DEL (0x7F) is not below 0x20 and passes through unescaped.
                out += byte < 0x20 ? Escaped(byte) : std::string(1, c);
        }
    }
    return out + "\"";
}

}  // namespace kalligon::cli
