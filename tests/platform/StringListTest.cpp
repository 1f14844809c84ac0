/*
 * Tests TStringList, a list of lines in which each line keeps its own break (CR LF, CR, LF or
 * none), so Text rebuilds exactly the bytes SetText was given. The cases cover splitting, per-line
 * breaks, KeepLineBreaks carrying breaks from an original onto edited text, and Splice and
 * SetLines on long lists, checked line by line against lists built with Add. They also check the
 * EListError or std::invalid_argument raised on bad indices or breaks, after which the list is
 * unchanged. The long cases cross the index marks every 64 lines and use line lengths near 128 and
 * 16384 bytes.
 */
#include "platform/StringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/List.h"

namespace kalligon {
namespace {

// A break is CR LF, a lone CR or a lone LF. A final break does not start an empty last line, so
// "a\r\n" is one line, while "a\n\r" is two because the LF and the CR are separate breaks. NUL and
// high bytes stay inside the line.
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

// LineBreak(i) gives the break stored after line i; the last line of this text has none.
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
    // Index 4 is one past the 4 lines now held.
    EXPECT_THROW((void)list.LineBreak(4), EListError);

    // Lines from an initializer list end with CR LF, so list equality compares breaks as well as
    // lines.
    TStringList crlf{"a", "B", "d", "e"};
    EXPECT_NE(list, crlf);  // same lines, other breaks
    EXPECT_EQ(list.Lines(), crlf.Lines());
}

// Lines of many lengths (around the steps at which a length takes more bytes to keep) and all
// three breaks, more than a few dozen of them: each found by its index, in order, and by
// iterator jumps, also after lines are deleted and replaced.
TEST(StringList, ManyLinesOfEveryLengthAreFoundByIndexAndInOrder) {
    const std::size_t lengths[] = {0, 1, 127, 128, 129, 16383, 16384, 70000, 3};
    const char* const breaks[] = {"\r\n", "\r", "\n"};
    std::vector<std::pair<std::string, std::string>> model;
    for (std::size_t i = 0; i < 300; ++i) {
        model.emplace_back(std::string(lengths[i % std::size(lengths)],
                                       static_cast<char>('a' + static_cast<int>(i % 26))),
                           breaks[i % std::size(breaks)]);
    }
    // The last line is left without a break, so that case is covered too.
    model.back().second = "";
    // Reaches each line by every route: indexing, LineBreak, random access from begin and from
    // end, a range-for over string_view lines, Text, and a fresh list parsed from the expected
    // bytes that must compare equal.
    const auto check = [](const TStringList& list,
                          const std::vector<std::pair<std::string, std::string>>& expected) {
        std::string bytes;
        for (const auto& [line, lineBreak] : expected) {
            bytes += line + lineBreak;
        }
        ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
        for (int i = 0; i < list.Count(); ++i) {
            const auto& [line, lineBreak] = expected[static_cast<std::size_t>(i)];
            ASSERT_EQ(list[i], line) << i;
            ASSERT_EQ(list.LineBreak(i), lineBreak) << i;
            ASSERT_EQ(list.begin()[i], line) << i;
            // Counts back from the end: with 300 lines, i = 0 is end() - 300, the same line as
            // begin()[0].
            ASSERT_EQ(*(list.end() - (list.Count() - i)), line) << i;
        }
        int i = 0;
        for (const std::string_view line : list) {
            ASSERT_EQ(line, expected[static_cast<std::size_t>(i++)].first);
        }
        EXPECT_EQ(i, list.Count());
        EXPECT_EQ(list.Text(), bytes);
        TStringList read;
        read.SetText(bytes);
        EXPECT_EQ(read, list);
    };

    TStringList added;
    for (const auto& [line, lineBreak] : model) {
        added.Add(line, lineBreak);
    }
    check(added, model);

    // Deleting lines at a mark, before it and at the front; replacing one with a longer one.
    for (const int index : {64, 63, 0}) {
        // The order 64, 63, 0 removes the line at a mark, then the one before it, then the front;
        // each delete shifts later lines down by one in both list and model.
        added.Delete(index);
        model.erase(model.begin() + index);
    }
    added[130] = std::string(200, '#');
    model[130].first = std::string(200, '#');
    added.SetLine(5, "");
    model[5].first = "";
    check(added, model);
}

// Add keeps its text as one line even when it holds CR or LF. Add without a break uses CR LF, and
// only the four kinds of break are accepted: "\n\r" and " " raise std::invalid_argument, and an
// index past the end raises EListError.
TEST(StringList, LinesKeepWhatTheyAreGivenAndBreaksAreOfFourKinds) {
    // A line given with break bytes in it stays one line, as given.
    TStringList list;
    list.Add("a\rb\nc", "\n");
    list.Add("d", "");
    list.Add("e");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], "a\rb\nc");
    EXPECT_EQ(list.Text(), "a\rb\nc\nd\r\ne\r\n");
    EXPECT_THROW(list.Add("f", "\n\r"), std::invalid_argument);
    EXPECT_THROW(list.SetLineBreak(0, " "), std::invalid_argument);
    EXPECT_THROW(list.SetLine(3, "g"), EListError);
    EXPECT_EQ(list.Count(), 3);
    list.SetLineBreak(1, "\r");
    EXPECT_EQ(list.Text(), "a\rb\nc\nd\re\r\n");
}

// Saving to a stream and loading it back gives an equal list, high bytes and CR LF breaks
// included.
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

// Each case gives the original, the text as typed, and the bytes expected once the original's
// breaks are carried over. Unchanged and changed lines keep the break of the line they stand for,
// a deleted line takes its break away, and whether the text ends with a break follows the
// original.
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
        // Both texts are parsed with SetText, so the edited lines start out with LF breaks and
        // KeepLineBreaks then replaces those.
        TStringList edited;
        edited.SetText(c.edited);
        KeepLineBreaks(edited, original);
        EXPECT_EQ(edited.Text(), c.expected) << c.name;
    }
}

// A splice changes only the lines it names: lines, breaks and the finding of lines by index
// after it are as if the list had been built in one go, also across the index marks (every 64
// lines).
TEST(StringList, SpliceReplacesARunOfLinesInPlace) {
    const auto numbered = [](int count, std::string_view lineBreak) {
        TStringList list;
        for (int i = 0; i < count; ++i) {
            list.Add(
                "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 150), 'x'),
                i % 3 == 0 ? std::string_view("\n") : lineBreak);
        }
        return list;
    };
    struct Case {
        const char* name;
        int count;  // lines before
        int index;
        int removed;
        int added;
    };
    const Case cases[] = {
        {"one line replaced", 10, 4, 1, 1}, {"a line put in", 10, 4, 0, 1},
        {"a line taken out", 10, 4, 1, 0},  {"at the front", 200, 0, 2, 3},
        {"appended", 128, 128, 0, 2},       {"the last line taken out", 129, 128, 1, 0},
        {"across marks", 300, 60, 70, 5},   {"grown across marks", 300, 63, 1, 130},
        {"everything", 70, 0, 70, 0},       {"into an empty list", 0, 0, 0, 3},
    };
    for (const Case& c : cases) {
        TStringList list = numbered(c.count, "\r\n");
        TStringList added;
        for (int i = 0; i < c.added; ++i) {
            // New lines end in CR except the last, which has none; that empty break lands mid-list
            // in expected as well, so Splice must copy breaks as given.
            added.Add("new " + std::to_string(i), i + 1 == c.added ? "" : "\r");
        }
        TStringList expected;
        // expected is built with Add alone: the lines before index, then the new lines, then the
        // lines after the removed run, each with its own break.
        for (int i = 0; i < c.index; ++i) {
            expected.Add(list[i], list.LineBreak(i));
        }
        for (int i = 0; i < added.Count(); ++i) {
            expected.Add(added[i], added.LineBreak(i));
        }
        for (int i = c.index + c.removed; i < c.count; ++i) {
            expected.Add(list[i], list.LineBreak(i));
        }
        list.Splice(c.index, c.removed, added);
        EXPECT_EQ(list, expected) << c.name;
        EXPECT_EQ(list.Text(), expected.Text()) << c.name;
        for (int i = 0; i < expected.Count(); ++i) {
            ASSERT_EQ(list[i], std::string_view(expected[i])) << c.name << " line " << i;
        }
        // The spliced list goes on like any other.
        list.Add("tail");
        expected.Add("tail");
        EXPECT_EQ(list, expected) << c.name;
        EXPECT_EQ(list[list.Count() - 1], "tail") << c.name;
    }
}

// SetLines takes (index, text) pairs and replaces those lines' texts while every break stays as it
// was; the expected list is built with Add from the old breaks.
TEST(StringList, SetLinesReplacesManyLinesKeepingTheirBreaks) {
    const auto numbered = [](int count) {
        TStringList list;
        for (int i = 0; i < count; ++i) {
            list.Add(
                "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 7), 'x'),
                i % 3 == 0 ? std::string_view("\n") : std::string_view("\r\n"));
        }
        return list;
    };
    struct Case {
        const char* name;
        int count;
        std::vector<int> lines;
        std::size_t length;  // of each new text: longer, shorter or past 127 bytes
    };
    const Case cases[] = {
        {"one line", 10, {4}, 3},
        {"the first and the last", 200, {0, 199}, 20},
        {"every line", 130, {}, 1},
        {"a mark's line and the one before", 300, {63, 64, 128}, 200},
        {"emptied", 70, {5, 6, 7, 69}, 0},
        {"scattered over many marks", 1000, {1, 65, 300, 301, 777, 999}, 140},
    };
    for (const Case& c : cases) {
        TStringList list = numbered(c.count);
        std::vector<int> indices = c.lines;
        // An empty index list in a case stands for every line.
        if (indices.empty()) {
            for (int i = 0; i < c.count; ++i) {
                indices.push_back(i);
            }
        }
        std::vector<std::string> texts;
        for (const int i : indices) {
            // The index followed by length 'n's; for example, index 64 with length 200 gives "64"
            // and 200 'n's, 202 bytes.
            texts.push_back(std::to_string(i) + std::string(c.length, 'n').substr(0, c.length));
        }
        TStringList expected;
        for (int i = 0; i < c.count; ++i) {
            const auto at = std::find(indices.begin(), indices.end(), i);
            expected.Add(at == indices.end()
                             ? std::string(list[i])
                             : texts[static_cast<std::size_t>(at - indices.begin())],
                         list.LineBreak(i));
        }
        // Pairs go in rising index order, which SetLines requires, as the next test shows.
        std::vector<TStringList::TLineText> set;
        for (std::size_t k = 0; k < indices.size(); ++k) {
            set.push_back({indices[k], texts[k]});
        }
        list.SetLines(set);
        EXPECT_EQ(list, expected) << c.name;
        EXPECT_EQ(list.Text(), expected.Text()) << c.name;
        // Every line is found from its mark again.
        for (int i = c.count - 1; i >= 0; --i) {
            ASSERT_EQ(list[i], std::string_view(expected[i])) << c.name << " line " << i;
        }
        list.Add("tail");
        EXPECT_EQ(list[list.Count() - 1], "tail") << c.name;
    }
}

// Repeated or falling indices raise std::invalid_argument, and an index past the end raises
// EListError. In every case even the valid first pair is not applied.
TEST(StringList, SetLinesOutOfOrderOrOutsideChangesNothing) {
    TStringList list{"a", "b", "c"};
    const std::vector<TStringList::TLineText> twice{{1, "x"}, {1, "y"}};
    const std::vector<TStringList::TLineText> backwards{{2, "x"}, {0, "y"}};
    const std::vector<TStringList::TLineText> outside{{0, "x"}, {3, "y"}};
    EXPECT_THROW(list.SetLines(twice), std::invalid_argument);
    EXPECT_THROW(list.SetLines(backwards), std::invalid_argument);
    EXPECT_THROW(list.SetLines(outside), EListError);
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "b", "c"}));
}

// Each pair is (index, count) for Splice on 3 lines: index must lie in 0..3 and index + count must
// not pass 3, so (2, 2), (4, 0), the negatives and (0, 4) all raise.
TEST(StringList, SpliceOutsideTheListRaises) {
    TStringList list{"a", "b", "c"};
    const TStringList one{"x"};
    for (const auto& [index, count] :
         {std::pair(-1, 0), std::pair(4, 0), std::pair(2, 2), std::pair(0, -1), std::pair(0, 4)}) {
        EXPECT_THROW(list.Splice(index, count, one), EListError) << index << ", " << count;
    }
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "b", "c"}));
}

// The message holds the bad index in brackets; TList<int> raises the same error from Items and
// Delete, also on a list just emptied.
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
