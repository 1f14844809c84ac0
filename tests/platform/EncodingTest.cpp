#include "platform/Encoding.h"

#include <gtest/gtest.h>

namespace kalligon {
namespace {

TEST(Encoding, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const std::string utf8 = Windows1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToWindows1252(utf8), all);
}

TEST(Encoding, MapsTheCodePageCharacters) {
    EXPECT_EQ(Windows1252ToUtf8("\x80"), "\xE2\x82\xAC");            // euro sign
    EXPECT_EQ(Windows1252ToUtf8("\xE7\xE3o"), "\xC3\xA7\xC3\xA3o");  // "ção"
    EXPECT_EQ(Windows1252ToUtf8("\x81"), "\xC2\x81");  // undefined byte keeps its value
    EXPECT_EQ(Utf8ToWindows1252("\xE2\x82\xAC"), "\x80");
    EXPECT_EQ(Utf8ToWindows1252("\xE4\xB8\xAD"), "?");  // a CJK character has no byte
}

TEST(Encoding, RecognisesMalformedUtf8) {
    struct Case {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"plain", true},
        {"Defini\xC3\xA7\xC3\xB5"
         "es",
         true},
        {"Defini\xE7\xF5"
         "es",
         false},                      // the same word in Windows-1252
        {"\xC0\xAF", false},          // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xE2\x82", false},          // cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
    }
    EXPECT_EQ(Utf8ToWindows1252("a\xC3"), "a?");
}

}  // namespace
}  // namespace kalligon
