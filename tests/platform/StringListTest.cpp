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
    }
}

TEST(StringList, WritesEveryLineWithCrLf) {
    TStringList list{"[Def]", "", "\xE9"};
    EXPECT_EQ(list.Text(), "[Def]\r\n\r\n\xE9\r\n");
    TMemoryStream stream;
    list.SaveToStream(stream);
    stream.SetPosition(0);
    TStringList back;
    back.LoadFromStream(stream);
    EXPECT_EQ(back, list);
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
