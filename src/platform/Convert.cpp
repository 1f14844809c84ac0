/*
 * Parses texts into signed 32-bit integers and formats integers as decimal text. TryStrToInt does
 * all the parsing. StrToInt turns its empty result into an EConvertError that names the text, and
 * StrToIntDef turns it into the caller's fallback, so all three accept exactly the same texts.
 */
#include "Convert.h"

#include "Exceptions.h"

namespace kalligon {

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    unsigned base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Empty text is rejected, as is a sign or prefix with no digits after it ("-", "$", "0x").
    if (i >= text.size()) {
        return std::nullopt;
    }
    // Magnitude limit: 2^31 for a negative number, 2^31 - 1 otherwise.
    const std::uint64_t limit = negative ? 0x80000000ULL : 0x7FFFFFFFULL;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * base + digit;
        // The test runs after each digit, so value stays below 2^36 before it and the uint64 never
        // overflows. "-2147483648" reaches exactly the negative limit and is kept; "2147483648" is
        // rejected.
        if (value > limit) {
            return std::nullopt;
        }
    }
    // Negating 0x80000000 gives -2^31, which fits int32, so the narrowing cast keeps the value.
    const std::int64_t signedValue =
        negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    return static_cast<std::int32_t>(signedValue);
}

std::int32_t StrToInt(std::string_view text) {
    if (auto value = TryStrToInt(text)) {
        return *value;
    }
    throw EConvertError::InvalidInteger(std::string(text));
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback) {
    return TryStrToInt(text).value_or(fallback);
}

std::string IntToStr(std::int64_t value) {
    return std::to_string(value);
}

}  // namespace kalligon
