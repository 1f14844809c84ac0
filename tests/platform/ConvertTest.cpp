/*
 * Checks the integer conversions against tables of text. TryStrToInt either yields a value or
 * declines. StrToIntDef falls back to the given default. StrToInt throws an EConvertError that
 * quotes the text. IntToStr writes plain decimal.
 */
#include "platform/Convert.h"

#include <gtest/gtest.h>

#include "platform/Exceptions.h"

namespace kalligon {
namespace {

// A value of nullopt means the text must be rejected.
struct ConvertCase {
    const char* text;
    std::optional<std::int32_t> value;
};

TEST(Convert, AcceptsDecimalAndHexadecimalForms) {
    // Accepted forms include a sign, leading zeros and the hexadecimal prefixes $, x, X, 0x and
    // 0X. Surrounding whitespace, trailing characters and anything outside the int32 range are
    // refused. "$80000000" is refused rather than wrapped to a negative number.
    const ConvertCase cases[] = {
        {"0", 0},
        {"12", 12},
        {"-5", -5},
        {"+7", 7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$1F", 31},
        {"$ff", 255},
        {"x10", 16},
        {"X10", 16},
        {"0x5B", 91},
        {"0X5b", 91},
        {"-$10", -16},
        {"$7FFFFFFF", 2147483647},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"5-", std::nullopt},
        {"12a", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"\t8", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$80000000", std::nullopt},
        {"256;note", std::nullopt},
        {"1.5", std::nullopt},
        {"$G", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TryStrToInt(c.text), c.value) << "text: '" << c.text << "'";
        // -1 is the default because no accepted case has the value -1, so a refusal cannot pass as
        // a parsed result.
        EXPECT_EQ(StrToIntDef(c.text, -1), c.value.value_or(-1)) << c.text;
    }
}

TEST(Convert, StrictConversionNamesTheOffendingText) {
    EXPECT_EQ(StrToInt("-42"), -42);
    try {
        StrToInt("256;note");
        FAIL() << "no error raised";
    } catch (const EConvertError& e) {
        // The message wraps the whole text in single quotes, even when the text is empty.
        EXPECT_STREQ(e.what(), "'256;note' is not a valid integer value");
    }
    try {
        StrToInt("");
        FAIL() << "no error raised";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
    }
}

TEST(Convert, IntToStrWritesPlainDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-12), "-12");
    // INT32_MIN must be written without negating it.
    EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
}

}  // namespace
}  // namespace kalligon
