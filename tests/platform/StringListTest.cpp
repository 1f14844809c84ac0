#include "platform/StringList.h"

#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/List.h"

namespace kalligon {
namespace {

TEST(StringList, SplitsAtEveryKindOfLineBreak) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\n\r", {"a", ""}},  // LF then a lone CR: two breaks
        {"a\r\r\n", {"a", ""}},
        {std::string("\x80\xff\0x", 4), {std::string("\x80\xff\0x", 4)}},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.SetText(c.bytes);
        EXPECT_EQ(list.Lines(), c.lines) << testing::PrintToString(c.bytes);
        // Every break is remembered: the text comes back byte for byte.
        EXPECT_EQ(list.Text(), c.bytes) << testing::PrintToString(c.bytes);
    }
}

TEST(StringList, LinesKeepTheirOwnBreaks) {
    TStringList list;
    list.SetText("a\rb\nc\r\nd");
    EXPECT_EQ(list.LineBreak(0), "\r");
    EXPECT_EQ(list.LineBreak(1), "\n");
    EXPECT_EQ(list.LineBreak(2), "\r\n");
    EXPECT_EQ(list.LineBreak(3), "");
    // An edited line keeps its break; a deleted one takes its break with it.
    list[1] = "B";
    list.Delete(2);
    EXPECT_EQ(list.Text(), "a\rB\nd");
    // A line added after a last line without a break: that line gets CR LF.
    list.Add("e");
    EXPECT_EQ(list.Text(), "a\rB\nd\r\ne\r\n");
    EXPECT_THROW((void)list.LineBreak(4), EListError);

    TStringList crlf{"a", "B", "d", "e"};
    EXPECT_NE(list, crlf);  // same lines, other breaks
    EXPECT_EQ(list.Lines(), crlf.Lines());
}

TEST(StringList, AddedLinesEndWithCrLf) {
    TStringList list{"[Def]", "", "\xE9"};
    EXPECT_EQ(list.Text(), "[Def]\r\n\r\n\xE9\r\n");
    TMemoryStream stream;
    list.SaveToStream(stream);
    stream.SetPosition(0);
    TStringList back;
    back.LoadFromStream(stream);
    EXPECT_EQ(back, list);
}

TEST(StringList, EditedTextKeepsTheBreaksOfTheOriginal) {
    struct Case {
        const char* name;
        std::string original;
        std::string edited;  // as typed: LF breaks, none at the end
        std::string expected;
    };
    const Case cases[] = {
        {"unchanged", "a\r\nb\r\nc\r\n", "a\nb\nc", "a\r\nb\r\nc\r\n"},
        {"one line changed", "a\r\nb\r\nc\r\n", "a\nB\nc", "a\r\nB\r\nc\r\n"},
        {"last line changed", "a\r\nb\r\n", "a\nB", "a\r\nB\r\n"},
        {"mixed breaks kept around a change", "a\rb\nc\r\nd\n", "a\nb\nC\nd", "a\rb\nC\r\nd\n"},
        {"a changed line keeps its own break", "a\r\nb\nc\r\nd\r\n", "a\nB\nc\nd",
         "a\r\nB\nc\r\nd\r\n"},
        {"added lines take the usual break", "a\nb\nc\r\n", "a\nx\ny\nb\nc", "a\nx\ny\nb\nc\r\n"},
        {"added at the end", "a\r\nb\r\n", "a\nb\nc", "a\r\nb\r\nc\r\n"},
        {"deleted line", "a\r\nb\nc\r\n", "a\nc", "a\r\nc\r\n"},
        {"no final break stays without", "a\nb", "a\nB", "a\nB"},
        {"added after a last line without break", "a\nb", "a\nb\nc", "a\nb\nc"},
        {"typed final break follows the original", "a\r\nb", "a\nb\n", "a\r\nb"},
        {"empty original", "", "a\nb", "a\r\nb\r\n"},
        {"emptied", "a\r\n", "", ""},
        {"empty lines", "a\r\n\r\nb\r\n", "a\n\n\nb", "a\r\n\r\n\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        TStringList original;
        original.SetText(c.original);
        TStringList edited;
        edited.SetText(c.edited);
        KeepLineBreaks(edited, original);
        EXPECT_EQ(edited.Text(), c.expected) << c.name;
    }
}

TEST(StringList, IndexErrorsCarryTheIndex) {
    TStringList list{"a"};
    EXPECT_EQ(list[0], "a");
    try {
        (void)list[1];
        FAIL();
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (1)");
    }
    TList<int> ints;
    ints.Add(4);
    EXPECT_THROW(ints.Items(-1), EListError);
    EXPECT_THROW(ints.Delete(1), EListError);
    ints.Delete(0);
    try {
        ints.Items(0);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (0)");
    }
}

}  // namespace
}  // namespace kalligon
