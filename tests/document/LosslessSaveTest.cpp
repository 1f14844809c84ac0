// A font read from a text is written back with only the lines its changes concern rewritten.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "FontTexts.h"
#include "ModelSnapshot.h"
#include "document/FontModel.h"

namespace kalligon {
namespace {

using test::FontText;
using test::kFixtureFonts;

TStringList Text(const std::string& bytes) {
    TStringList lines;
    lines.SetText(bytes);
    return lines;
}

// Opens `bytes` as the editor does (a new font's defaults), applies `edit`, writes the text.
std::string Resave(const std::string& bytes, const std::function<void(TFontModel&)>& edit) {
    TFontModel m;
    m.New();
    m.ParseDefinition(Text(bytes));
    if (edit) {
        edit(m);
    }
    TStringList out;
    m.ComposeDefinition(out);
    return out.Text();
}

// What a model holds that a file must carry.
struct Snapshot {
    std::int32_t w, h, sx, sy, ox, oy, colors;
    TFontType type;
    std::vector<TfntChar> chars;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Snap(const TFontModel& m) {
    return {m.FCharWidth, m.FCharHeight, m.FSpacingX,
            m.FSpacingY,  m.FOffsetX,    m.FOffsetY,
            m.FColors,    m.FFontType,   {m.FChars.begin(), m.FChars.end()}};
}

Snapshot Reopen(const std::string& bytes) {
    TFontModel m;
    m.New();
    m.ParseDefinition(Text(bytes));
    return Snap(m);
}

// Texts in the shapes real fonts have.
const char* const kShapes[] = {
    // comments and credits, blank lines, an unknown key
    "; Font by someone, do not steal\r\n[Def]\r\nSize = 8,10\r\nSpacing = 1,0 \r\n"
    "Colors = 16\r\nOffset = 0,0\r\nType = Variable\r\nBankType = palette ; kept\r\n\r\n[Map]\r\n"
    "; letters\r\nA 0 7 ; big a\r\nb 7 6\r\n\r\n; end\r\n",
    // tabs everywhere, LF only
    "[Def]\nSize =\t8,15\t\nType = \tVariable\n[Map]\n0\t0\t8\n1\t8\t8\t; one\n",
    // an extra section after the map
    "[Def]\r\nSize = 8,8\r\nType = Fixed\r\n[Map]\r\nA\r\nB\r\n[KOF99]\r\nspecial = 1\r\n",
    // Shift-JIS bytes (0xA0 is a trail byte), lone CR line ends, no final break
    "[Def]\rSize = 16,16\rType = variable\r[Map]\r\x82\xA0 0 16\r\x83\x41 16 16\r\xA0 32 8",
    // lower case keys and sections, hex glyphs, several spaces
    "[def]\r\nsize  =  4 , 6\r\ntype=variable\r\n[map]\r\n0x41   0   3\r\n0x42 3 3\r\n",
    // a map before the definitions, duplicate keys
    "[Map]\r\nA 0 5\r\n[Def]\r\nSize = 5,5\r\nSize = 6,6\r\n",
};

TEST(LosslessSaveTest, UneditedTextsComeBackByteForByte) {
    for (const char* shape : kShapes) {
        EXPECT_EQ(Resave(shape, nullptr), shape);
    }
    for (const char* font : kFixtureFonts) {
        const std::string text = FontText(font);
        EXPECT_EQ(Resave(text, nullptr), text) << font;
    }
}

struct EditCase {
    const char* name;
    std::string before;
    std::function<void(TFontModel&)> edit;
    std::string after;
};

TEST(LosslessSaveTest, AnEditRewritesOnlyTheLinesItConcerns) {
    const std::string font =
        "; credits\r\n[Def]\r\nSIZE = 8,10\t\r\nColors\t= 16\r\nType = Variable\r\n\r\n"
        "[Map]\r\nA 0 7 ; big a\r\nb\t7\t6\r\nc 13 5\r\n\r\n[Extra]\r\n";
    // [Extra] is read as an entry (nothing leaves [Map]); edits to the table see it as entry 3.
    const EditCase cases[] = {
        {"size keeps the key's spelling and the blanks", font,
         [](TFontModel& m) { m.FCharHeight = 12; },
         "; credits\r\n[Def]\r\nSIZE = 8,12\t\r\nColors\t= 16\r\nType = Variable\r\n\r\n"
         "[Map]\r\nA 0 7 ; big a\r\nb\t7\t6\r\nc 13 5\r\n\r\n[Extra]\r\n"},
        {"colours keep the tab", font, [](TFontModel& m) { m.FColors = 32; },
         "; credits\r\n[Def]\r\nSIZE = 8,10\t\r\nColors\t= 32\r\nType = Variable\r\n\r\n"
         "[Map]\r\nA 0 7 ; big a\r\nb\t7\t6\r\nc 13 5\r\n\r\n[Extra]\r\n"},
        {"a missing key gets a line after the last key", font,
         [](TFontModel& m) {
             m.FOffsetX = 1;
             m.FSpacingX = -1;
         },
         "; credits\r\n[Def]\r\nSIZE = 8,10\t\r\nColors\t= 16\r\nType = Variable\r\n"
         "Spacing = -1,0\r\nOffset = 1,0\r\n\r\n"
         "[Map]\r\nA 0 7 ; big a\r\nb\t7\t6\r\nc 13 5\r\n\r\n[Extra]\r\n"},
        {"a moved entry keeps its comment", font,
         [](TFontModel& m) {
             m.FCurrentChar = 0;
             m.UpdatePosition(1, 6);
         },
         "; credits\r\n[Def]\r\nSIZE = 8,10\t\r\nColors\t= 16\r\nType = Variable\r\n\r\n"
         "[Map]\r\nA 1 6 ; big a\r\nb\t7\t6\r\nc 13 5\r\n\r\n[Extra]\r\n"},
        {"a tab-separated entry keeps its tabs", font,
         [](TFontModel& m) {
             m.FCurrentChar = 1;
             m.UpdatePosition(70, 16);
             m.SetGlyph(1, "B");
         },
         "; credits\r\n[Def]\r\nSIZE = 8,10\t\r\nColors\t= 16\r\nType = Variable\r\n\r\n"
         "[Map]\r\nA 0 7 ; big a\r\nB\t70\t16\r\nc 13 5\r\n\r\n[Extra]\r\n"},
        {"a deleted entry loses its line", font,
         [](TFontModel& m) {
             m.FCurrentChar = 1;
             m.Delete();
         },
         "; credits\r\n[Def]\r\nSIZE = 8,10\t\r\nColors\t= 16\r\nType = Variable\r\n\r\n"
         "[Map]\r\nA 0 7 ; big a\r\nc 13 5\r\n\r\n[Extra]\r\n"},
        {"an added entry follows the last entry", font,
         [](TFontModel& m) {
             m.Add();
             m.SetGlyph(4, "d");
             m.FCurrentChar = 4;
             m.UpdatePosition(18, 4);
         },
         "; credits\r\n[Def]\r\nSIZE = 8,10\t\r\nColors\t= 16\r\nType = Variable\r\n\r\n"
         "[Map]\r\nA 0 7 ; big a\r\nb\t7\t6\r\nc 13 5\r\n\r\n[Extra]\r\nd 18 4\r\n"},
        {"an entry put first goes before the first entry", font,
         [](TFontModel& m) {
             TfntChar z{"z", 30, 2};
             m.FChars.Insert(0, z);
         },
         "; credits\r\n[Def]\r\nSIZE = 8,10\t\r\nColors\t= 16\r\nType = Variable\r\n\r\n"
         "[Map]\r\nz 30 2\r\nA 0 7 ; big a\r\nb\t7\t6\r\nc 13 5\r\n\r\n[Extra]\r\n"},
        {"clear leaves one new line where the map was",
         "[Def]\r\nType = Variable\r\n[Map]\r\n"
         "A 0 7\r\nB 7 7\r\n; end\r\n",
         [](TFontModel& m) {
             m.Clear();
             m.SetGlyph(0, "x");
         },
         "[Def]\r\nType = Variable\r\n[Map]\r\nx 0 0\r\n; end\r\n"},
        {"a type in small letters stays small", "[def]\nsize = 8,8\ntype = fixed\n[map]\nA\nB\n",
         [](TFontModel& m) {
             m.FFontType = TFontType::Variable;
             m.FChars[1].StartX = 8;
         },
         // The entries were read as fixed (no positions): as variable each needs its numbers.
         "[def]\nsize = 8,8\ntype = variable\n[map]\nA 0 0\nB 8 0\n"},
        {"a type no line names gets one", "[Def]\r\nSize = 8,8\r\n\r\n[Map]\r\nA 0 7\r\n",
         [](TFontModel& m) {
             m.FFontType = TFontType::Variable;
             m.FChars[0].StartX = 0;
             m.FChars[0].Width = 7;
         },
         "[Def]\r\nSize = 8,8\r\nType = Variable\r\n\r\n[Map]\r\nA 0 7\r\n"},
        {"a text without sections gets both", "; nothing here\n",
         [](TFontModel& m) {
             m.FCharWidth = 4;
             m.Add();
             m.SetGlyph(0, "a");
         },
         "; nothing here\n[Def]\nSize = 4,0\n[Map]\na 0 0\n"},
        {"an entry added after a last line without a break", "[Map]\nA 0 5",
         [](TFontModel& m) {
             m.Add();
             m.SetGlyph(1, "B");
         },
         "[Map]\nA 0 5\nB 0 0"},
        {"a comment behind the type value stays", "[Def]\nType = Fixed ; note\n[Map]\n",
         [](TFontModel& m) { m.FFontType = TFontType::Variable; },
         "[Def]\nType = Variable ; note\n[Map]\n"},
        {"a value before a comment keeps the comment",
         "[Def]\r\nSize = 15,15 ;size in pixels\r\nColors = 256 ; note\r\n[Map]\r\n",
         [](TFontModel& m) { m.FCharHeight = 16; },
         "[Def]\r\nSize = 15,16 ;size in pixels\r\nColors = 256 ; note\r\n[Map]\r\n"},
        {"a pair keeps the blanks around its comma", "[Def]\nSpacing = -1, 0\nOffset = 1 ,\t2\n",
         [](TFontModel& m) {
             m.FSpacingX = 2;
             m.FSpacingY = 3;
             m.FOffsetX = -4;
         },
         "[Def]\nSpacing = 2, 3\nOffset = -4 ,\t2\n"},
        {"a pair written as one number stays one", "[Def]\nSpacing = -200\n",
         [](TFontModel& m) { m.FSpacingX = -100; }, "[Def]\nSpacing = -100\n"},
        {"a pair written as one number gets its second", "[Def]\nSpacing = -200\n",
         [](TFontModel& m) { m.FSpacingY = 2; }, "[Def]\nSpacing = -200,2\n"},
        {"a one-field line is written out when its character moves",
         "[Def]\r\nSize = 4,8\r\nType = Variable\r\n[Map]\r\nA\r\nB\r\nC ; c\r\n",
         [](TFontModel& m) {
             m.FCurrentChar = 2;
             m.UpdatePosition(9, 3);
         },
         "[Def]\r\nSize = 4,8\r\nType = Variable\r\n[Map]\r\nA\r\nB\r\nC 9 3 ; c\r\n"},
        {"characters after a moved one keep the place they showed",
         "[Def]\r\nSize = 4,8\r\nType = Variable\r\n[Map]\r\nA\r\nB\r\nC\r\n",
         [](TFontModel& m) {
             m.FCurrentChar = 1;
             m.UpdatePosition(4, 6);
         },
         // The game would move C along with B's new width: its line now says where it is.
         "[Def]\r\nSize = 4,8\r\nType = Variable\r\n[Map]\r\nA\r\nB 4 6\r\nC 8 4\r\n"},
        {"an unnamed entry has no line", "[Def]\r\nType = Variable\r\n[Map]\r\nA 0 7\r\n",
         [](TFontModel& m) {
             m.Add();
             m.FChars.Insert(0, TfntChar{});
         },
         "[Def]\r\nType = Variable\r\n[Map]\r\nA 0 7\r\n"},
        {"an entry whose name was erased loses its line",
         "[Def]\r\nType = Variable\r\n[Map]\r\nA 0 7\r\nB 7 7\r\n",
         [](TFontModel& m) { m.SetGlyph(0, ""); },
         "[Def]\r\nType = Variable\r\n[Map]\r\nB 7 7\r\n"},
        {"a fixed font made variable keeps its one-field lines",
         "[def]\nsize = 8,8\ntype = fixed\n[map]\nA\nB\n",
         [](TFontModel& m) { m.SetFontType(TFontType::Variable); },
         "[def]\nsize = 8,8\ntype = variable\n[map]\nA\nB\n"},
        {"a fixed font made variable keeps the cells it showed past a comment line",
         "[Def]\nSize = 8,8\nType = Fixed\n[Map]\nA\n; gap\nB\n",
         [](TFontModel& m) { m.SetFontType(TFontType::Variable); },
         // The game counts the comment line; the fixed font's cell of B is the second one.
         "[Def]\nSize = 8,8\nType = Variable\n[Map]\nA\n; gap\nB 8 8\n"},
    };
    for (const EditCase& c : cases) {
        const std::string written = Resave(c.before, c.edit);
        EXPECT_EQ(written, c.after) << c.name;
        // Whatever was written reads back as the edited model.
        TFontModel edited;
        edited.New();
        edited.ParseDefinition(Text(c.before));
        c.edit(edited);
        Snapshot expected = Snap(edited);
        std::erase_if(expected.chars, [](const TfntChar& e) { return e.Glyph.empty(); });
        EXPECT_EQ(Reopen(written), expected) << c.name;
    }
}

// A map line that switches the reader's section keeps its text when its entry would need a
// rewrite: the lines after it stay what they were.
TEST(LosslessSaveTest, ALineThatSwitchesSectionsIsNotRewrittenAway) {
    const std::string text = "[Def]\nSize = 3,6\nType = Variable\n[Map]\nA 19[Def]\nColors = 5\n";
    const std::string written = Resave(text, [](TFontModel& m) { m.FCharWidth = 1; });
    EXPECT_EQ(written, "[Def]\nSize = 1,6\nType = Variable\n[Map]\nA 19[Def]\nColors = 5\n");
    EXPECT_EQ(Reopen(written).colors, 5);
}

// Lines that differ between two texts, line by line (both have the same number of lines).
int ChangedLines(const std::string& a, const std::string& b) {
    const TStringList x = Text(a);
    const TStringList y = Text(b);
    if (x.Count() != y.Count()) {
        return -1;
    }
    int changed = 0;
    for (int i = 0; i < x.Count(); ++i) {
        changed += x[i] != y[i] || x.LineBreak(i) != y.LineBreak(i) ? 1 : 0;
    }
    return changed;
}

// On every fixture font: one edit changes exactly one line, and setting a value back gives the
// text as opened; a fixed font made variable and fixed again is the text as opened.
TEST(LosslessSaveTest, OneEditOneLineAndBackOnEveryFixture) {
    struct Edit {
        const char* name;
        std::function<void(TFontModel&)> change;
    };
    const Edit edits[] = {
        {"size", [](TFontModel& m) { m.FCharHeight += 3; }},
        {"spacing", [](TFontModel& m) { m.FSpacingY -= 1; }},
        {"colors", [](TFontModel& m) { m.FColors = 48; }},
        {"offset", [](TFontModel& m) { m.FOffsetX += 2; }},
        {"rename", [](TFontModel& m) { m.SetGlyph(m.FChars.Count() - 1, "\xB6"); }},
        {"move",
         [](TFontModel& m) {
             m.FCurrentChar = m.FChars.Count() - 1;
             m.UpdatePosition(m.FChars[m.FCurrentChar].StartX + 1, m.FChars[m.FCurrentChar].Width);
         }},
    };
    for (const char* font : kFixtureFonts) {
        const std::string text = FontText(font);
        TFontModel opened;
        opened.New();
        opened.ParseDefinition(Text(text));
        for (const Edit& edit : edits) {
            if (std::string(edit.name) == "move" && opened.FFontType == TFontType::Fixed) {
                continue;  // a fixed font's cells do not move
            }
            TFontModel m;
            m.New();
            m.ParseDefinition(Text(text));
            const TFontModel before = m;
            edit.change(m);
            TStringList out;
            m.ComposeDefinition(out);
            EXPECT_EQ(ChangedLines(out.Text(), text), 1) << font << ": " << edit.name;
            // Back to the values as opened, on the edited model.
            TFontModel back = m;
            back.FCharWidth = before.FCharWidth;
            back.FCharHeight = before.FCharHeight;
            back.FSpacingX = before.FSpacingX;
            back.FSpacingY = before.FSpacingY;
            back.FColors = before.FColors;
            back.FOffsetX = before.FOffsetX;
            back.FOffsetY = before.FOffsetY;
            back.FChars = before.FChars;
            TStringList restored;
            back.ComposeDefinition(restored);
            EXPECT_EQ(restored.Text(), text) << font << ": " << edit.name;
        }
        if (opened.FFontType == TFontType::Fixed) {
            TFontModel m = opened;
            m.SetFontType(TFontType::Variable);
            m.SetFontType(TFontType::Fixed);
            TStringList out;
            m.ComposeDefinition(out);
            EXPECT_EQ(out.Text(), text) << font << ": variable and back";
        }
    }
}

TEST(LosslessSaveTest, NewFontsAndEmptyTextsGetTheFixedLayout) {
    TFontModel m;
    m.New();
    m.ParseDefinition(TStringList{});
    m.FCharWidth = 8;
    m.SetGlyph(0, "A");
    TStringList out;
    m.ComposeDefinition(out);
    EXPECT_EQ(out.Text(),
              "[Def]\r\nSize = 8,0\r\nSpacing = 0,0\r\nColors = 0\r\nOffset = 0,0\r\n"
              "Type = Fixed\r\n\r\n[Map]\r\n");
    // New after an open forgets the text.
    m.ParseDefinition(Text("; mine\r\n[Map]\r\nA\r\n"));
    m.New();
    m.ComposeDefinition(out);
    EXPECT_EQ(out[0], "[Def]");
}

TEST(LosslessSaveTest, UndoingEveryEditGivesTheOpenedTextBack) {
    // Entries carry their line: a deleted entry put back at its place gets its own line again,
    // comment and tabs included.
    const std::string text = FontText("rush.fnt");
    TFontModel m;
    m.New();
    m.ParseDefinition(Text(text));
    const TfntChar removed = m.FChars[3];
    const std::int32_t colors = m.FColors;
    m.FCurrentChar = 3;
    m.Delete();
    m.FColors = 99;
    m.FChars.Insert(3, removed);
    m.FColors = colors;
    TStringList out;
    m.ComposeDefinition(out);
    EXPECT_EQ(out.Text(), text);
}

TEST(LosslessSaveTest, TextBeyondAFailedReadIsKept) {
    // The text dialog's text is applied up to the line that does not read; what follows stays
    // in the text that is saved.
    TFontModel m;
    m.New();
    const std::string text =
        "[Def]\r\nSize = 8,8\r\nColors = x\r\nType = Variable\r\n[Map]\r\nA 0 8\r\n";
    int failed = -1;
    EXPECT_ANY_THROW(m.ParseDefinition(Text(text), &failed));
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(m.FCharWidth, 8);
    m.FCharHeight = 9;
    TStringList out;
    m.ComposeDefinition(out);
    EXPECT_EQ(out.Text(),
              "[Def]\r\nSize = 8,9\r\nColors = x\r\nType = Variable\r\n[Map]\r\nA 0 8\r\n");
}

// Random edits on every fixture: the written text always reads back as the edited model, and
// every line no edit concerned is still there.
TEST(LosslessSaveTest, RandomEditsReadBackAsTheModel) {
    std::mt19937 random(1234);
    const std::string glyphs = "ABCxyz019!?#";
    for (const char* font : kFixtureFonts) {
        for (int round = 0; round < 40; ++round) {
            TFontModel m;
            m.New();
            m.ParseDefinition(Text(FontText(font)));
            const int steps = 1 + static_cast<int>(random() % 6);
            for (int step = 0; step < steps; ++step) {
                const int count = m.FChars.Count();
                const int index = count == 0 ? 0 : static_cast<int>(random() % count);
                m.FCurrentChar = index;
                const std::string glyph(1, glyphs[random() % glyphs.size()]);
                switch (random() % 7) {
                    case 0:
                        m.FCharWidth = static_cast<std::int32_t>(random() % 20);
                        m.FCharHeight = static_cast<std::int32_t>(random() % 20);
                        break;
                    case 1:
                        m.FOffsetX = static_cast<std::int32_t>(random() % 5) - 2;
                        m.FColors = static_cast<std::int32_t>(random() % 300);
                        break;
                    case 2:
                        m.FFontType = m.FFontType == TFontType::Fixed ? TFontType::Variable
                                                                      : TFontType::Fixed;
                        break;
                    case 3:
                        if (count > 0) {
                            m.UpdatePosition(static_cast<std::int32_t>(random() % 500),
                                             static_cast<std::int32_t>(random() % 30));
                        }
                        break;
                    case 4:
                        m.SetGlyph(index, glyph);
                        break;
                    case 5:
                        m.Delete();
                        break;
                    default:
                        m.FChars.Insert(count == 0 ? 0 : index, TfntChar{glyph, 3, 4});
                        break;
                }
            }
            TStringList out;
            m.ComposeDefinition(out);
            Snapshot expected = Snap(m);
            if (expected.type == TFontType::Fixed) {
                for (TfntChar& e : expected.chars) {
                    e.StartX = 0;  // a fixed font's lines carry no positions
                    e.Width = 0;
                }
            }
            ASSERT_EQ(Reopen(out.Text()), expected) << font << " round " << round << "\n"
                                                    << out.Text();
        }
    }
}

}  // namespace
}  // namespace kalligon
