// The definition text kept up to date edit by edit is always the text a whole write gives, and
// the edits a user makes on a long map do not write the whole text again.

#include "document/DefinitionText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "FontTexts.h"
#include "document/FontModel.h"
#include "platform/Exceptions.h"

namespace kalligon {
namespace {

using test::FontText;
using test::kFixtureFonts;

TFontModel Opened(const std::string& bytes) {
    TStringList lines;
    lines.SetText(bytes);
    TFontModel model;
    model.New();
    try {
        model.ParseDefinition(lines);
    } catch (const EConvertError&) {
        // What was read stays; the lines after it are kept as they are.
    }
    return model;
}

std::string WholeText(const TFontModel& model) {
    TStringList lines;
    model.ComposeDefinition(lines);
    return lines.Text();
}

// Texts whose shapes decide where a line goes: comments around entries, an entry line that
// switches sections, entries out of order, one-field lines whose place follows the line before,
// a map before the definitions, a missing last break, a failed read.
const char* const kShapes[] = {
    "; by someone\r\n[Def]\r\nSize = 8,10\r\nSpacing = 1 ;one\r\nColors = 16\r\nType = Variable\r\n"
    "BankType = palette\r\n\r\n[Map]\r\n; letters\r\nA 0 7 ; big a\r\nb\t7\t6\r\n\r\nc 13 5\r\n"
    "; end\r\n",
    "[Def]\nSize = 6,8\nType = Variable\n[Map]\nA\nB\nC 20\nD\nE 40 3\nF\n",
    "[Def]\r\nsize = 8, 8\r\ntype = fixed\r\n[Map]\r\nA\r\nB\r\ndef 1\r\nC\r\n[KOF]\r\nx = 1",
    "[Map]\r\nA 0 5\r\nB 5 5\r\n[Def]\r\nSize = 5,5\r\nType = Variable\r\nSize = 6,6\r\n",
    "[Def]\rSize = 4,4\rType = Variable\r[Map]\rB 4 4\rA 0 4\rC 8 4",
    "[Def]\r\nSize = 8,8\r\nColors = x\r\nType = Variable\r\n[Map]\r\nA 0 8\r\n",
};

// What one step of the history does to the model, then tells the text.
void RandomEdit(std::mt19937& random, TFontModel& m, TDefinitionText& text,
                std::vector<TfntChar>& removed) {
    static const std::string glyphs = "ABCxyz019!?#";
    const int count = m.FChars.Count();
    const int index = count == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(count));
    const std::string glyph(1, glyphs[random() % glyphs.size()]);
    switch (random() % 9) {
        case 0: {
            const auto parameter = static_cast<TFontParameter>(random() % kParameterCount);
            ParameterField(m, parameter) = static_cast<std::int32_t>(random() % 20) - 3;
            text.ParameterChanged(m, parameter);
            break;
        }
        case 1:
        case 2:
            if (count > 0) {
                m.FChars[index].StartX = static_cast<std::int32_t>(random() % 500);
                m.FChars[index].Width = static_cast<std::int32_t>(random() % 30);
                text.EntryChanged(m, index);
            }
            break;
        case 3:
            if (count > 0) {
                m.FChars[index].Glyph = random() % 5 == 0 ? std::string() : glyph;
                text.EntryChanged(m, index);
            }
            break;
        case 4:
            if (count > 0) {
                removed.push_back(m.FChars[index]);
                m.FChars.Delete(index);
                text.EntryDeleted(m, index);
            }
            break;
        case 5:
            // An undone deletion: the entry comes back with its source line.
            if (!removed.empty()) {
                const int at = count == 0 ? 0 : static_cast<int>(random() % (count + 1));
                m.FChars.Insert(at, removed.back());
                removed.pop_back();
                text.EntryInserted(m, at);
            }
            break;
        case 6: {
            const int at = count == 0 ? 0 : static_cast<int>(random() % (count + 1));
            m.FChars.Insert(at, TfntChar{random() % 2 == 0 ? std::string() : glyph, 3, 4});
            text.EntryInserted(m, at);
            break;
        }
        case 7: {
            // An edit of the strip: several entries move at once, now and then one renamed.
            std::vector<int> moved;
            for (int i = 0; i < count; ++i) {
                if (random() % 3 == 0) {
                    moved.push_back(i);
                    m.FChars[i].StartX += 2;
                    m.FChars[i].Width = static_cast<std::int32_t>(random() % 30);
                    if (random() % 10 == 0) {
                        m.FChars[i].Glyph = glyph;
                    }
                }
            }
            std::shuffle(moved.begin(), moved.end(), random);
            text.EntriesChanged(m, moved);
            break;
        }
        default:
            m.SetFontType(random() % 2 == 0 ? TFontType::Fixed : TFontType::Variable);
            text.Compose(m);
            break;
    }
}

TEST(DefinitionTextTest, EveryEditLeavesTheTextAWholeWriteGives) {
    std::vector<std::string> texts(std::begin(kShapes), std::end(kShapes));
    for (const char* font : kFixtureFonts) {
        texts.push_back(FontText(font));
    }
    std::mt19937 random(2024);
    for (std::size_t t = 0; t < texts.size(); ++t) {
        for (int round = 0; round < 40; ++round) {
            TFontModel m = Opened(texts[t]);
            TDefinitionText text;
            text.Compose(m);
            ASSERT_EQ(text.Lines().Text(), texts[t]) << t;
            std::vector<TfntChar> removed;
            for (int step = 0; step < 20; ++step) {
                RandomEdit(random, m, text, removed);
                ASSERT_EQ(text.Lines().Text(), WholeText(m))
                    << "text " << t << " round " << round << " step " << step;
            }
        }
    }
}

// A long map in the shape of the game's fonts, `lines` entries.
std::string LongMap(int lines, bool variable) {
    std::string text = "; long\r\n[Def]\r\nSize = 8,10\r\nSpacing = 1,0\r\nColors = 16\r\n";
    text += variable ? "Type = Variable\r\n" : "Type = Fixed\r\n";
    text += "\r\n[Map]\r\n";
    for (int i = 0; i < lines; ++i) {
        text += "g" + std::to_string(i) + " " + std::to_string(i * 8) + " 8";
        text += i % 10 == 0 ? " ; ten\r\n" : "\r\n";
    }
    return text;
}

TEST(DefinitionTextTest, EditsOfALongMapRewriteOnlyTheirLines) {
    for (const bool variable : {true, false}) {
        TFontModel m = Opened(LongMap(3000, variable));
        TDefinitionText text;
        text.Compose(m);
        const auto check = [&](const char* what) {
            EXPECT_EQ(text.WholeWrites(), 1) << what << (variable ? " variable" : " fixed");
            ASSERT_EQ(text.Lines().Text(), WholeText(m)) << what;
        };
        m.FChars[1500].Width = 11;
        text.EntryChanged(m, 1500);
        check("a width");
        m.FChars[20].Glyph = "Z";
        text.EntryChanged(m, 20);
        check("a rename");
        m.FChars.Insert(700, TfntChar{"new", 1, 2});
        text.EntryInserted(m, 700);
        check("an insert");
        m.FChars.Delete(700);
        text.EntryDeleted(m, 700);
        check("its undo");
        const TfntChar gone = m.FChars[2000];
        m.FChars.Delete(2000);
        text.EntryDeleted(m, 2000);
        check("a deletion");
        m.FChars.Insert(2000, gone);
        text.EntryInserted(m, 2000);
        check("its undo");
        // A strip edit: two columns in at 4000, every start after it moves.
        std::vector<int> moved;
        for (int i = 500; i < m.FChars.Count(); ++i) {
            m.FChars[i].StartX += 2;
            moved.push_back(i);
        }
        const std::uint64_t revision = text.Revision();
        text.EntriesChanged(m, moved);
        check("many starts");
        // Told as one change: the moved lines lie next to each other.
        std::vector<TTextChange> changes;
        ASSERT_TRUE(text.ChangesSince(revision, changes));
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].Removed, m.FChars.Count() - 500);
        EXPECT_EQ(changes[0].Added, changes[0].Removed);
        m.FColors = 256;
        text.ParameterChanged(m, TFontParameter::Colors);
        check("the colours");
        m.FSpacingY = 3;
        text.ParameterChanged(m, TFontParameter::SpacingY);
        check("the spacing");
        // Every line gives its start and width: Size's width places none of them.
        m.FCharWidth = 9;
        text.ParameterChanged(m, TFontParameter::CharWidth);
        check("Size's width");
    }
}

TEST(DefinitionTextTest, AWidthThatMovesTheLinesAfterItRewritesThem) {
    // One-field lines take their place after the line before: a new width there moves them,
    // and their lines get the start they had.
    TFontModel m = Opened("[Def]\nSize = 4,4\nType = Variable\n[Map]\nA 0 4\nB\nC\nD 12 4\n");
    TDefinitionText text;
    text.Compose(m);
    m.FChars[0].Width = 6;
    text.EntryChanged(m, 0);
    EXPECT_EQ(text.Lines().Text(),
              "[Def]\nSize = 4,4\nType = Variable\n[Map]\nA 0 6\nB 4 4\nC\nD 12 4\n");
    EXPECT_EQ(text.Lines().Text(), WholeText(m));
    // Size's width places C: the text is written whole.
    const int whole = text.WholeWrites();
    m.FCharWidth = 5;
    text.ParameterChanged(m, TFontParameter::CharWidth);
    EXPECT_EQ(text.WholeWrites(), whole + 1);
    EXPECT_EQ(text.Lines().Text(), WholeText(m));
}

// Every edit tells what it changed: the lines outside the changes it reports are the lines the
// text had before, and an edit that reports none wrote the text whole. A move not yet made
// (a drag under way) gives the lines the move then writes.
TEST(DefinitionTextTest, EveryEditTellsTheLinesItChanged) {
    std::vector<std::string> texts(std::begin(kShapes), std::end(kShapes));
    for (const char* font : kFixtureFonts) {
        texts.push_back(FontText(font));
    }
    texts.push_back(LongMap(300, true));
    std::mt19937 random(77);
    int followed = 0;
    int pendings = 0;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        for (int round = 0; round < 10; ++round) {
            TFontModel m = Opened(texts[t]);
            TDefinitionText text;
            text.Compose(m);
            std::vector<TfntChar> removed;
            for (int step = 0; step < 20; ++step) {
                SCOPED_TRACE("text " + std::to_string(t) + " round " + std::to_string(round) +
                             " step " + std::to_string(step));
                if (m.FChars.Count() > 0) {
                    const int index =
                        static_cast<int>(random() % static_cast<unsigned>(m.FChars.Count()));
                    TfntChar moved = m.FChars[index];
                    moved.StartX = static_cast<std::int32_t>(random() % 400);
                    TTextChange change;
                    TStringList lines;
                    if (text.PendingEntry(m, index, moved, change, lines)) {
                        ++pendings;
                        TFontModel after = m;
                        after.FChars[index] = moved;
                        TStringList pending = text.Lines();
                        pending.Splice(change.From, change.Removed, lines);
                        EXPECT_EQ(pending.Text(), WholeText(after));
                    }
                }
                const TStringList before = text.Lines();
                const std::uint64_t revision = text.Revision();
                const int wholeWrites = text.WholeWrites();
                RandomEdit(random, m, text, removed);
                std::vector<TTextChange> changes;
                if (!text.ChangesSince(revision, changes)) {
                    EXPECT_GT(text.WholeWrites(), wholeWrites);
                    continue;
                }
                ++followed;
                EXPECT_EQ(text.WholeWrites(), wholeWrites);
                // Where each line of the text now came from in the text before; -1: written.
                std::vector<int> origin(static_cast<std::size_t>(before.Count()));
                for (std::size_t i = 0; i < origin.size(); ++i) {
                    origin[i] = static_cast<int>(i);
                }
                for (const TTextChange& c : changes) {
                    ASSERT_LE(c.From + c.Removed, static_cast<int>(origin.size()));
                    origin.erase(origin.begin() + c.From, origin.begin() + c.From + c.Removed);
                    origin.insert(origin.begin() + c.From, static_cast<std::size_t>(c.Added), -1);
                }
                const TStringList& now = text.Lines();
                ASSERT_EQ(static_cast<int>(origin.size()), now.Count());
                for (int i = 0; i < now.Count(); ++i) {
                    if (origin[static_cast<std::size_t>(i)] >= 0) {
                        EXPECT_EQ(now.Line(i), before.Line(origin[static_cast<std::size_t>(i)]))
                            << "line " << i;
                    }
                }
            }
        }
    }
    // The cases above are mostly followed line by line.
    EXPECT_GT(followed, 300);
    EXPECT_GT(pendings, 300);
}

// A text read on without changes reports none; one written whole since does not say.
TEST(DefinitionTextTest, ChangesSinceARevision) {
    TFontModel m = Opened(LongMap(50, true));
    TDefinitionText text;
    text.Compose(m);
    const std::uint64_t start = text.Revision();
    std::vector<TTextChange> changes{{1, 1, 1}};
    EXPECT_TRUE(text.ChangesSince(start, changes));
    EXPECT_TRUE(changes.empty());
    m.FChars[10].Width = 3;
    text.EntryChanged(m, 10);
    m.FChars[20].Width = 3;
    text.EntryChanged(m, 20);
    // Each from its entry's line on (a variable font's next line may be written again too).
    ASSERT_TRUE(text.ChangesSince(start, changes));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].From, 18);
    EXPECT_EQ(changes[1].From, 28);
    for (const TTextChange& change : changes) {
        EXPECT_GE(change.Removed, 1);
        EXPECT_EQ(change.Added, change.Removed);
    }
    const std::uint64_t middle = text.Revision();
    text.Compose(m);
    EXPECT_FALSE(text.ChangesSince(start, changes));
    EXPECT_FALSE(text.ChangesSince(middle, changes));
    EXPECT_TRUE(text.ChangesSince(text.Revision(), changes));
}

}  // namespace
}  // namespace kalligon
