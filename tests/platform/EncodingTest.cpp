#include "platform/Encoding.h"

#include <gtest/gtest.h>

#include <string>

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

// A character decodes exactly when some code point (U+0000 to U+10FFFF, no surrogate) is
// written as the bytes it starts with, UTF-8 being written one way only: checked on every lead
// byte followed by the bytes where the rules change, the character's end at the string's end
// or not.
TEST(Encoding, DecodeUtf8TakesExactlyTheCharactersUtf8Writes) {
    const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90,
                                   0x9F, 0xA0, 0xBF, 0xC0, 0xF5, 0xFF};
    const auto written = [](std::string_view bytes) -> std::size_t {
        // The length the lead byte declares; the loosely decoded code point; whether that code
        // point is one and is written so.
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const std::size_t length = b0 < 0x80 ? 1 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
        if (bytes.size() < length) {
            return 0;
        }
        char32_t cp = length == 1 ? b0 : b0 & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            cp = cp << 6 | (static_cast<unsigned char>(bytes[k]) & 0x3F);
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return 0;
        }
        std::string again;
        AppendUtf8(again, cp);
        return bytes.substr(0, length) == again ? length : 0;
    };
    for (int lead = 0; lead < 256; ++lead) {
        for (const unsigned char b1 : edges) {
            for (const unsigned char b2 : edges) {
                for (const unsigned char b3 : edges) {
                    const std::string full = {static_cast<char>(lead), static_cast<char>(b1),
                                              static_cast<char>(b2), static_cast<char>(b3)};
                    for (std::size_t size = 1; size <= 4; ++size) {
                        const std::string bytes = "x" + full.substr(0, size);
                        const TUtf8Char c = DecodeUtf8(bytes, 1);
                        const std::size_t length = written(std::string_view(bytes).substr(1));
                        ASSERT_EQ(c.Valid, length > 0) << lead << " " << int{b1} << " " << size;
                        if (c.Valid) {
                            ASSERT_EQ(c.Size, length);
                            std::string again;
                            AppendUtf8(again, c.Code);
                            ASSERT_EQ(again, bytes.substr(1, length));
                        } else {
                            ASSERT_EQ(c.Size, 1u);
                            ASSERT_EQ(c.Code, kReplacementCharacter);
                        }
                        ASSERT_EQ(Utf8CharLength(bytes, 1), c.Valid ? c.Size : 0);
                    }
                }
            }
        }
    }
    const TUtf8Char past = DecodeUtf8("ab", 2);
    EXPECT_FALSE(past.Valid);
    EXPECT_EQ(Utf8CharLength("ab", 2), 0u);
}

}  // namespace
}  // namespace kalligon
