/*
 * Tests the text helpers. TLineSplitter walks a text line by line and reports each line's break,
 * either at every kind of break or at LF only. LowerAscii is checked over all 256 byte values, and
 * Trim is checked with both kinds of blanks. A local helper turns the splitter's output into a
 * short string, so each case fits on one line.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalligon {
namespace {

// Each line with its break, "|" between lines.
std::string Lines(std::string_view text, TLineEnds ends) {
    std::string out;
    TTextLine line;
    // Next fills line and returns false once the text is used up; "|" goes between lines and never
    // before the first.
    for (TLineSplitter splitter(text, ends); splitter.Next(line);) {
        out += (out.empty() ? "" : "|") + std::string(line.Text) + "<" +
               (line.Break == "\r\n" ? "CRLF"
                : line.Break == "\r" ? "CR"
                : line.Break == "\n" ? "LF"
                                     : "") +
               ">";
    }
    return out;
}

// In Any mode an empty text has no lines, and a final break ends the text without starting another
// line. In Lf mode CR is ordinary text, and a text that is empty or ends in LF yields a last empty
// line with no break.
TEST(LineSplitter, SplitsAtEveryBreakAndKeepsIt) {
    struct Case {
        const char* text;
        const char* any;  // CR LF, CR and LF
        const char* lf;   // LF only, as the game engine splits
    };
    const Case cases[] = {
        {"", "", "<>"},
        {"a", "a<>", "a<>"},
        {"a\n", "a<LF>", "a<LF>|<>"},
        {"a\r\nb", "a<CRLF>|b<>", "a\r<LF>|b<>"},
        {"a\rb\r", "a<CR>|b<CR>", "a\rb\r<>"},
        {"\n\r\n\r", "<LF>|<CRLF>|<CR>", "<LF>|\r<LF>|\r<>"},
        {"a\n\rb", "a<LF>|<CR>|b<>", "a<LF>|\rb<>"},
        {"\r\r\n", "<CR>|<CRLF>", "\r\r<LF>|<>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(c.text, TLineEnds::Any), c.any) << c.text;
        EXPECT_EQ(Lines(c.text, TLineEnds::Lf), c.lf) << c.text;
        // The lines and their breaks are the whole text, in order.
        for (const TLineEnds ends : {TLineEnds::Any, TLineEnds::Lf}) {
            std::string joined;
            TTextLine line;
            for (TLineSplitter splitter(c.text, ends); splitter.Next(line);) {
                joined += std::string(line.Text) + std::string(line.Break);
            }
            EXPECT_EQ(joined, c.text);
        }
    }
    // Done is done: Next leaves the line as it was.
    TLineSplitter splitter("x");
    TTextLine line;
    ASSERT_TRUE(splitter.Next(line));
    EXPECT_FALSE(splitter.Next(line));
    EXPECT_FALSE(splitter.Next(line));
    EXPECT_EQ(line.Text, "x");
}

// Only the 26 bytes 'A' to 'Z' change, each by adding 32; bytes 128 to 255 pass unchanged, for
// both the string and the char overload.
TEST(Text, LowerAsciiFoldsOnlyAToZ) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const std::string lower = LowerAscii(all);
    ASSERT_EQ(lower.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        const int expected = b >= 'A' && b <= 'Z' ? b + 32 : b;
        EXPECT_EQ(static_cast<unsigned char>(lower[static_cast<std::size_t>(b)]), expected) << b;
        EXPECT_EQ(LowerAscii(static_cast<char>(b)), static_cast<char>(expected)) << b;
    }
}

// Controls trims bytes up to and including space, NUL among them, from both ends. 0x7F and 0xA0
// are not blanks, which is why the trailing 0x1F survives behind 0x7F. SpaceTab trims only space
// and tab, so CR and LF stay.
TEST(Text, TrimTakesAwayTheBlanksOfItsKind) {
    struct Case {
        std::string text;
        TBlanks blanks;
        std::string expected;
    };
    const Case cases[] = {
        {" \t\r\n\v\f\x01 a b \x1F\x7F", TBlanks::Controls, "a b \x1F\x7F"},
        {std::string("\0 a\xA0\0", 5), TBlanks::Controls, "a\xA0"},
        {" \t\x20", TBlanks::Controls, ""},
        {"\t key = v \t", TBlanks::SpaceTab, "key = v"},
        {"\r key \n", TBlanks::SpaceTab, "\r key \n"},
        {"", TBlanks::SpaceTab, ""},
    };
    for (const Case& c : cases) {
        // Trim returns a view into its argument, so c.text must outlive trimmed.
        const std::string_view trimmed = Trim(c.text, c.blanks);
        EXPECT_EQ(trimmed, c.expected) << c.text;
        if (!trimmed.empty()) {  // a view into the text
            EXPECT_GE(trimmed.data(), c.text.data());
            EXPECT_LE(trimmed.data() + trimmed.size(), c.text.data() + c.text.size());
        }
    }
    EXPECT_EQ(Trim("\x05x\x05"), "x");  // the definition text's blanks unless told
}

}  // namespace
}  // namespace kalligon
