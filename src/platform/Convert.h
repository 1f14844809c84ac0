#pragma once
// Number conversion of texts typed by the user or read from files.
// Syntax: an optional sign, then decimal digits, or hexadecimal digits after "$", "x" or "0x"
// (either case). The value must fit a signed 32-bit integer. Nothing else is accepted, not even
// blanks around the number.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalligon {

std::optional<std::int32_t> TryStrToInt(std::string_view text);

// Strict: raises EConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

// Lenient: returns `fallback` for any text that is no number.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);

// Decimal, minus sign when negative, no plus sign, leading zeros or grouping.
std::string IntToStr(std::int64_t value);

}  // namespace kalligon
