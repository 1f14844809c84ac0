// The strip edits as steps of the document's history, on real fonts: the picture the step leaves
// is the one the edit makes, in the font's palette; the definition text changes in the lines of
// the characters that moved (and of the one added or deleted) only, and reads as a whole write
// of the model would; undo gives back the picture's very bytes and the text, redo repeats the
// edit; an edit that does not fit changes nothing.

#include <gtest/gtest.h>

#include <QImage>
#include <QUndoStack>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QtTestApplication.h"
#include "document/Fnt.h"
#include "drawing/PixelPatch.h"
#include "imageio/PaletteMapping.h"
#include "strip/StripEdits.h"
#include "ui/FontDocument.h"
#include "ui/StripSteps.h"

namespace kalligon::test {
namespace {

// Drives strip edits through TFontDocument directly, without a window, and checks each one against
// the strip core functions run on copies of the model and the decoded picture. A TState snapshot
// collects the characters, the document's definition lines and the stored picture bytes, so two
// equal snapshots mean the edit left nothing else behind. A line diff over the definition text
// shows which lines changed. The fixture opens a fixture font, or a generated 300-character strip,
// into the document the way opening does, and reads the last history step back as a TStripStep.
// Further tests mix pixel and strip steps through repeated undo and redo, check that edits which
// do not fit are refused, and check how colours map to palette indices.
std::vector<std::string> LinesOf(const TStringList& list) {
    return {list.begin(), list.end()};
}

// Everything of the font a strip edit may change.
struct TState {
    std::vector<TfntChar> Chars;
    std::vector<std::string> Text;
    std::vector<std::uint8_t> PictureBytes;
    // The defaulted comparison covers all three members, so one changed byte or line makes two
    // states differ.
    bool operator==(const TState&) const = default;
};

// The picture is taken as its stored encoded bytes rather than decoded pixels, so equality also
// covers the encoding.
TState StateOf(const TFontDocument& document, TFNT& fnt) {
    const TFontModel& model = document.Model();
    return {{model.FChars.begin(), model.FChars.end()},
            LinesOf(document.DefinitionLines()),
            fnt.FPCX.PCXData().Bytes()};
}

// The lines of `after` that are not in `before`, and how many lines of `before` are not in
// `after` (a longest common subsequence: the texts are short).
struct TTextDiff {
    std::vector<std::string> Added;
    int Removed = 0;
};
// common[i][j] is the length of the longest common subsequence of before[i..] and after[j..]. The
// table is filled from the ends backwards, and row n and column m stay 0.
TTextDiff Diff(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    const std::size_t n = before.size();
    const std::size_t m = after.size();
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            common[i][j] = before[i] == after[j] ? common[i + 1][j + 1] + 1
                                                 : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }
    TTextDiff diff;
    std::size_t i = 0;
    std::size_t j = 0;
    // Walks both lists from the front. Equal lines are kept. Otherwise the line of `after` is
    // taken as added when skipping it loses no more of the common part than dropping the line of
    // `before` would. For before {A, B} and after {A, C}: A matches, then C is added and B is
    // counted as removed, giving Added {C} and Removed 1.
    while (i < n || j < m) {
        if (i < n && j < m && before[i] == after[j]) {
            ++i;
            ++j;
        } else if (j < m && (i == n || common[i][j + 1] >= common[i + 1][j])) {
            diff.Added.push_back(after[j++]);
        } else {
            ++diff.Removed;
            ++i;
        }
    }
    return diff;
}

// Passed as a font name, it makes Open build the font in memory instead of reading a fixture.
constexpr const char* kManyChars = "300 characters";

// A variable font of 300 characters, two columns each, a comment among them.
void MakeManyChars(TFNT& fnt) {
    TBitmap picture(600, 4, 8);
    std::vector<TPaletteEntry> palette(256);
    // Each entry, (i, 255 - i, 7), differs from every other, so no colour belongs to two indices.
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7};
    }
    picture.SetPalette(palette);
    // One pixel per column, on row x % 4, with index 1 + x % 200. Every column therefore holds
    // ink, and moving any column changes the bytes.
    for (int x = 0; x < 600; ++x) {
        picture.SetPixelIndex(x, x % 4, static_cast<std::uint8_t>(1 + x % 200));
    }
    fnt.FPCX.Assign(picture);
    fnt.FDefinition.Add("[Def]", "\r\n");
    fnt.FDefinition.Add("Size = 2,4", "\r\n");
    fnt.FDefinition.Add("Type = Variable", "\r\n");
    fnt.FDefinition.Add("[Map]", "\r\n");
    // Character i sits at 2i and is 2 wide, so the 300 cells fill the 600 columns. The comment
    // line after g150 belongs to no character, so the diff checks expect it unchanged.
    for (int i = 0; i < 300; ++i) {
        fnt.FDefinition.Add("g" + std::to_string(i) + " " + std::to_string(2 * i) + " 2", "\r\n");
        if (i == 150) {
            fnt.FDefinition.Add("; the second half", "\r\n");
        }
    }
}

class StripStepsTest : public ::testing::Test {
protected:
    // Opens a fixture font into the document as the Open command does; kManyChars names a
    // font made here with more characters than the text follows line by line in one edit.
    void Open(const char* name) {
        auto fnt = std::make_unique<TFNT>();
        if (std::string(name) == kManyChars) {
            MakeManyChars(*fnt);
        } else {
            fnt->LoadFromFile(std::string(KALLIGON_TEST_DATA) + "/fixtures/fonts/" + name);
        }
        TFontModel model;
        model.New();
        // The model is parsed from the loaded definition after New. Then the font and the model
        // move into the document, whose history starts empty, as the count of one after a single
        // edit shows.
        model.ParseDefinition(fnt->FDefinition);
        Document.Reset(std::move(fnt), std::move(model));
    }
    TFNT& Fnt() { return Document.Fnt(); }
    TFontModel& Model() { return Document.Model(); }

public:
    // The index of the character named `glyph` (its first).
    int Index(const std::string& glyph) const {
        // Returns the first character with this name. A missing name records a failure and gives
        // -1.
        for (int i = 0; i < Document.Model().FChars.Count(); ++i) {
            if (Document.Model().FChars[i].Glyph == glyph) {
                return i;
            }
        }
        ADD_FAILURE() << "no character " << glyph;
        return -1;
    }

protected:
    const TStripStep& LastStep() {
        // index() counts the steps done, so the command at index() - 1 is the one undo would take
        // back next. The cast expects it to be a strip step.
        const QUndoCommand* step = Document.History().command(Document.History().index() - 1);
        return *dynamic_cast<const TStripStep*>(step);
    }

    TFontDocument Document;
};

// One edit, through the document and through the core on copies; the core says what the edit
// does, the document must do exactly that in one step.
struct TEditCase {
    const char* Name;
    const char* Font;
    // Edit works on the document through its history. Core gets copies of the model and the
    // decoded picture and produces the expected result.
    std::function<void(TFontDocument&, const StripStepsTest&)> Edit;
    std::function<void(TFontModel&, TBitmap&, const StripStepsTest&)> Core;
};

// Glyphs are unique in these cases' fonts but for the cell 'W' and 'w' share, which both keep.
std::set<std::string> MovedGlyphs(const TFontModel& before, const TFontModel& after) {
    std::set<std::string> moved;
    // A character of `after` counts as moved unless some character of `before` has the same glyph,
    // start and width. An added character therefore counts as moved too.
    for (const TfntChar& now : after.FChars) {
        bool same = false;
        for (const TfntChar& then : before.FChars) {
            same = same || (then.Glyph == now.Glyph && then.StartX == now.StartX &&
                            then.Width == now.Width);
        }
        if (!same) {
            moved.insert(now.Glyph);
        }
    }
    return moved;
}

TEST_F(StripStepsTest, EachEditIsOneStepThatChangesThePictureAndTheLinesOfWhatMoved) {
    // Every case opens its font afresh, so each edit is the document's first and only step.
    const TEditCase cases[] = {
        {"insert 3 columns inside 'M'", "f-4x6.fnt",
         [](TFontDocument& d, const StripStepsTest&) { d.InsertColumns(50, 3); },
         [](TFontModel& m, TBitmap& p, const StripStepsTest&) { InsertColumns(m, p, 50, 3); }},
        {"insert at the right end", "f-4x6.fnt",
         [](TFontDocument& d, const StripStepsTest&) { d.InsertColumns(280, 4); },
         [](TFontModel& m, TBitmap& p, const StripStepsTest&) { InsertColumns(m, p, 280, 4); }},
        {"delete columns across two cells", "f-4x6.fnt",
         [](TFontDocument& d, const StripStepsTest&) { d.DeleteColumns(10, 4); },
         [](TFontModel& m, TBitmap& p, const StripStepsTest&) { DeleteColumns(m, p, 10, 4); }},
        {"widen 'W' (shared with 'w') by two at the right", "f-4x6.fnt",
         [](TFontDocument& d, const StripStepsTest& t) {
             // W and w share one cell, so widening W widens w too, and both of their lines change.
             d.ResizeCell(t.Index("W"), TCellEdge::Right, 2);
         },
         [](TFontModel& m, TBitmap& p, const StripStepsTest& t) {
             ResizeCell(m, p, t.Index("W"), TCellEdge::Right, 2);
         }},
        {"narrow '~' by one at the left", "f-4x6.fnt",
         [](TFontDocument& d, const StripStepsTest& t) {
             d.ResizeCell(t.Index("~"), TCellEdge::Left, -1);
         },
         [](TFontModel& m, TBitmap& p, const StripStepsTest& t) {
             ResizeCell(m, p, t.Index("~"), TCellEdge::Left, -1);
         }},
        {"add after 'Z' with an empty cell", "f-4x6.fnt",
         [](TFontDocument& d, const StripStepsTest& t) {
             d.AddCharWithCell("0xC4", 4, t.Index("Z"));
         },
         [](TFontModel& m, TBitmap& p, const StripStepsTest& t) {
             AddCharWithCell(m, p, "0xC4", 4, t.Index("Z"));
         }},
        {"add at the end of the strip", "f-4x6.fnt",
         [](TFontDocument& d, const StripStepsTest&) { d.AddCharWithCell("0xE9", 3, -1); },
         [](TFontModel& m, TBitmap& p, const StripStepsTest&) {
             AddCharWithCell(m, p, "0xE9", 3, -1);
         }},
        {"delete '#' with its columns", "f-4x6.fnt",
         [](TFontDocument& d, const StripStepsTest& t) { d.DeleteCharWithColumns(t.Index("#")); },
         [](TFontModel& m, TBitmap& p, const StripStepsTest& t) {
             DeleteCharWithColumns(m, p, t.Index("#"));
         }},
        {"delete 'A', whose cell 'a' keeps", "f-4x6.fnt",
         [](TFontDocument& d, const StripStepsTest& t) { d.DeleteCharWithColumns(t.Index("A")); },
         [](TFontModel& m, TBitmap& p, const StripStepsTest& t) {
             DeleteCharWithColumns(m, p, t.Index("A"));
         }},
        {"move 'M' right", "f-4x6.fnt",
         [](TFontDocument& d, const StripStepsTest& t) { d.ShiftGlyph(t.Index("M"), 1, 0); },
         [](TFontModel& m, TBitmap& p, const StripStepsTest& t) {
             ShiftGlyph(m, p, t.Index("M"), 1, 0);
         }},
        {"every start of 300 moved", kManyChars,
         [](TFontDocument& d, const StripStepsTest&) { d.InsertColumns(0, 1); },
         [](TFontModel& m, TBitmap& p, const StripStepsTest&) { InsertColumns(m, p, 0, 1); }},
        {"a cell deleted before 299 others", kManyChars,
         [](TFontDocument& d, const StripStepsTest& t) { d.DeleteCharWithColumns(t.Index("g0")); },
         [](TFontModel& m, TBitmap& p, const StripStepsTest& t) {
             DeleteCharWithColumns(m, p, t.Index("g0"));
         }},
        {"fixed: move 'A' up", "jg.fnt",
         [](TFontDocument& d, const StripStepsTest& t) { d.ShiftGlyph(t.Index("A"), 0, -1); },
         [](TFontModel& m, TBitmap& p, const StripStepsTest& t) {
             // jg.fnt is a Fixed font. Moving pixels inside one of its cells is accepted, unlike
             // resizing the cell.
             ShiftGlyph(m, p, t.Index("A"), 0, -1);
         }},
        {"fixed: add a whole cell after 'A'", "jg.fnt",
         [](TFontDocument& d, const StripStepsTest& t) {
             d.AddCharWithCell("0xC0", 3, t.Index("A"));
         },
         [](TFontModel& m, TBitmap& p, const StripStepsTest& t) {
             AddCharWithCell(m, p, "0xC0", 3, t.Index("A"));
         }},
        {"fixed: delete '$' with its cell", "jg.fnt",
         [](TFontDocument& d, const StripStepsTest& t) { d.DeleteCharWithColumns(t.Index("$")); },
         [](TFontModel& m, TBitmap& p, const StripStepsTest& t) {
             DeleteCharWithColumns(m, p, t.Index("$"));
         }},
    };
    for (const TEditCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(c.Font);
        const TState before = StateOf(Document, Fnt());
        const TBitmap oldPicture = BitmapFromRaster(Fnt().FPCX);
        TFontModel expectedModel = Model();
        TBitmap expectedPicture = oldPicture;
        // The core runs on copies taken before the edit, so its result does not depend on what the
        // document does.
        c.Core(expectedModel, expectedPicture, *this);
        // Kept so that the characters the edit moved can be found afterwards.
        const TFontModel oldModel = Model();

        c.Edit(Document, *this);
        ASSERT_EQ(Document.History().count(), 1);

        // The picture: the core's, in the very palette it had.
        const TBitmap picture = BitmapFromRaster(Fnt().FPCX);
        EXPECT_EQ(picture.Width(), expectedPicture.Width());
        EXPECT_EQ(picture.Bits(), expectedPicture.Bits());
        // The palette must be the one the font had, not one rebuilt from the pixels.
        EXPECT_EQ(picture.Palette(), oldPicture.Palette());
        // The map: the core's.
        ASSERT_EQ(Model().FChars.Count(), expectedModel.FChars.Count());
        for (int i = 0; i < Model().FChars.Count(); ++i) {
            EXPECT_EQ(Model().FChars[i].Glyph, expectedModel.FChars[i].Glyph);
            EXPECT_EQ(Model().FChars[i].StartX, expectedModel.FChars[i].StartX) << i;
            EXPECT_EQ(Model().FChars[i].Width, expectedModel.FChars[i].Width) << i;
        }
        // The text, followed line by line, reads as the model's whole text...
        TStringList whole;
        Model().ComposeDefinition(whole);
        const std::vector<std::string> after = LinesOf(Document.DefinitionLines());
        // The definition text the document keeps line by line must equal what composing the whole
        // model gives now.
        EXPECT_EQ(after, LinesOf(whole));
        // ...and changed in the lines of the characters that moved, added or deleted only.
        const TTextDiff diff = Diff(before.Text, after);
        const std::set<std::string> moved = MovedGlyphs(oldModel, Model());
        const int deleted = oldModel.FChars.Count() > Model().FChars.Count() ? 1 : 0;
        const int added = oldModel.FChars.Count() < Model().FChars.Count() ? 1 : 0;
        EXPECT_EQ(diff.Added.size(), moved.size());
        // Each moved character's line is replaced. So the removed lines equal the moved ones, less
        // the added character, which had no old line, plus the deleted character's line. Say
        // deleting '#' shifts 20 later characters: that gives 20 added lines and 21 removed ones.
        EXPECT_EQ(diff.Removed, static_cast<int>(moved.size()) - added + deleted);
        for (const std::string& line : diff.Added) {
            // The first word of each added line, up to the first space, is a glyph name, and it
            // must belong to a moved character.
            EXPECT_TRUE(moved.contains(line.substr(0, line.find(' ')))) << line;
        }
        // The step holds the old picture as its file's bytes, nothing decoded.
        EXPECT_TRUE(LastStep().Aside().Empty());
        EXPECT_EQ(LastStep().Aside().PCXData().Bytes(), before.PictureBytes);

        const TState done = StateOf(Document, Fnt());
        Document.History().undo();
        // Undo must give back the picture's bytes and its pixels, the characters and the text.
        // Redo must then give the state after the edit again.
        EXPECT_EQ(StateOf(Document, Fnt()), before);
        EXPECT_EQ(BitmapFromRaster(Fnt().FPCX).Bits(), oldPicture.Bits());
        Document.History().redo();
        EXPECT_EQ(StateOf(Document, Fnt()), done);
        EXPECT_EQ(BitmapFromRaster(Fnt().FPCX).Bits(), expectedPicture.Bits());
    }
}

// Pixel edits and strip edits one after another, the pictures between them held in every way
// the steps hold them (the file's bytes, pixels not yet encoded, only the columns that differ):
// each undo gives back the very state before it, bytes and raster, and each redo the state
// after it, twice over.
TEST_F(StripStepsTest, PixelAndStripEditsUndoAndRedoToTheExactStates) {
    Open("f-4x6.fnt");
    struct TSnapshot {
        TState State;
        std::vector<std::uint8_t> Raster;
        bool operator==(const TSnapshot&) const = default;
    };
    // Also copies the decoded raster, so a step that restores the pixels but not the stored bytes,
    // or the reverse, is caught.
    const auto snapshot = [&] {
        const TPCX& picture = Fnt().FPCX;
        return TSnapshot{StateOf(Document, Fnt()),
                         {picture.Data(), picture.Data() + picture.DataSize()}};
    };
    const auto pixel = [&](std::int32_t x, std::int32_t y, std::uint8_t value) {
        const TPCX& picture = Fnt().FPCX;
        TPixelPatch patch;
        patch.Rect = {x, y, 1, 1};
        // Rows are stored bottom-up, so row y is at Height() - 1 - y, with one byte per pixel at
        // x. In a picture 6 rows high, y = 1 reads stored row 4.
        patch.Before = {picture.Data()[static_cast<std::ptrdiff_t>(picture.Height() - 1 - y) *
                                           picture.RowBytes() +
                                       x]};
        patch.After = {value};
        // The patch carries the pixel's old index as Before, so undo can put it back.
        Document.ChangePixels(std::move(patch), TStepKind::Pencil);
    };
    const std::function<void()> edits[] = {
        [&] { pixel(1, 1, 5); },
        [&] { Document.InsertColumns(3, 2); },
        [&] { pixel(2, 2, 7); },
        [&] { Document.ResizeCell(Index("W"), TCellEdge::Right, 1); },
        [&] { Document.DeleteColumns(0, 1); },
        [&] { pixel(4, 0, 9); },
        [&] { Document.ShiftGlyph(Index("A"), 1, 0); },
        [&] { Document.DeleteCharWithColumns(Index("#")); },
    };
    std::vector<TSnapshot> states{snapshot()};
    // Each edit must change the snapshot; otherwise an undo check could pass without anything
    // having been undone.
    for (const auto& edit : edits) {
        edit();
        states.push_back(snapshot());
        ASSERT_NE(states.back(), states[states.size() - 2]);
    }
    // Two full rounds of undoing to the start and redoing to the end, so the steps are checked
    // again after they have been undone and redone once.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = states.size() - 1; i > 0; --i) {
            Document.History().undo();
            ASSERT_EQ(snapshot(), states[i - 1]) << "round " << round << ", undo to " << i - 1;
        }
        for (std::size_t i = 1; i < states.size(); ++i) {
            Document.History().redo();
            ASSERT_EQ(snapshot(), states[i]) << "round " << round << ", redo to " << i;
        }
    }
}

TEST_F(StripStepsTest, WideningWMovesEveryLaterStartByTwoAndKeepsTheOtherLines) {
    Open("f-4x6.fnt");
    const std::vector<std::string> before = LinesOf(Document.DefinitionLines());
    // Two steps of one column each. W and w share a cell, so both end up 7 wide.
    Document.ResizeCell(Index("W"), TCellEdge::Right, 1);
    Document.ResizeCell(Index("W"), TCellEdge::Right, 1);
    ASSERT_EQ(Document.History().count(), 2);
    EXPECT_EQ(Model().FChars[Index("W")].Width, 7);
    EXPECT_EQ(Model().FChars[Index("w")].Width, 7);
    EXPECT_EQ(Model().FChars[Index("X")].StartX, 98);
    EXPECT_EQ(Model().FChars[Index("?")].StartX, 278);
    EXPECT_EQ(Model().FChars[Index("V")].StartX, 86);  // before the edge: stays
    EXPECT_EQ(Fnt().FPCX.Width(), 282);
    const std::vector<std::string> after = LinesOf(Document.DefinitionLines());
    ASSERT_EQ(after.size(), before.size());
    bool inMap = false;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // inMap turns on at the [Map] line. The header lines before it must not change at all, and
        // neither may the lines of A and v, whose cells lie before W.
        inMap = inMap || before[i] == "[Map]";
        if (before[i] == "X 96 3") {
            EXPECT_EQ(after[i], "X 98 3");
        }
        if (!inMap || before[i] == "A 0 3" || before[i] == "v 86 3") {
            EXPECT_EQ(after[i], before[i]);
        }
    }
    Document.History().undo();
    Document.History().undo();
    EXPECT_EQ(LinesOf(Document.DefinitionLines()), before);
}

TEST_F(StripStepsTest, PastedPixelsLandInTheNewCellInThePalettesIndices) {
    Open("f-4x6.fnt");
    const std::vector<TPaletteEntry> palette = BitmapFromRaster(Fnt().FPCX).Palette();
    // A 3 x 2 glyph in the exact colours of two entries, over transparency.
    QImage glyph(3, 2, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    const auto colour = [&](std::size_t index) {
        const TPaletteEntry& e = palette[index];
        return qRgb(e.Red, e.Green, e.Blue);
    };
    // Entries whose colour comes first there: the index a pixel of that colour takes.
    std::vector<std::size_t> own;
    // Starts at 1 to leave out entry 0, which transparent pixels map to. It takes the first two
    // entries whose colour no earlier entry has.
    for (std::size_t i = 1; i < palette.size() && own.size() < 2; ++i) {
        if (std::find(palette.begin(), palette.begin() + static_cast<std::ptrdiff_t>(i),
                      palette[i]) == palette.begin() + static_cast<std::ptrdiff_t>(i)) {
            own.push_back(i);
        }
    }
    ASSERT_EQ(own.size(), 2u);
    glyph.setPixel(0, 0, colour(own[0]));
    glyph.setPixel(2, 1, colour(own[1]));
    const TBitmap pixels = MapToPalette(glyph, palette);
    // Passing `pixels` fills the new cell. The -1 places it at the end of the strip, at 280, and
    // its width is the image's 3.
    const int index = Document.AddCharWithCell("0xC9", pixels.Width(), -1, &pixels);
    EXPECT_EQ(Model().FChars[index].StartX, 280);
    EXPECT_EQ(Model().FChars[index].Width, 3);
    const TBitmap picture = BitmapFromRaster(Fnt().FPCX);
    EXPECT_EQ(picture.PixelIndex(280, 0), own[0]);
    EXPECT_EQ(picture.PixelIndex(282, 1), own[1]);
    // The transparent pixel (1, 0) becomes index 0.
    EXPECT_EQ(picture.PixelIndex(281, 0), 0);
    // The new character's line is appended as the map's last line.
    EXPECT_EQ(LinesOf(Document.DefinitionLines()).back(), "0xC9 280 3");
}

TEST_F(StripStepsTest, AnEditThatDoesNotFitRaisesAndChangesNothing) {
    struct Case {
        const char* Name;
        const char* Font;
        std::function<void(TFontDocument&, const StripStepsTest&)> Edit;
    };
    const Case cases[] = {
        {"columns before the picture", "f-4x6.fnt",
         [](TFontDocument& d, const StripStepsTest&) { d.InsertColumns(-1, 2); }},
        {"columns past its end", "f-4x6.fnt",
         [](TFontDocument& d, const StripStepsTest&) { d.InsertColumns(281, 2); }},
        {"no columns", "f-4x6.fnt",
         [](TFontDocument& d, const StripStepsTest&) { d.InsertColumns(4, 0); }},
        {"a strip wider than a strip may be", "f-4x6.fnt",
         [](TFontDocument& d, const StripStepsTest&) { d.InsertColumns(0, kMaxStripWidth); }},
        {"every column deleted", "f-4x6.fnt",
         [](TFontDocument& d, const StripStepsTest&) { d.DeleteColumns(0, 280); }},
        {"a cell narrower than nothing", "f-4x6.fnt",
         [](TFontDocument& d, const StripStepsTest& t) {
             // A is 3 wide, so taking 4 off its right edge would leave -1.
             d.ResizeCell(t.Index("A"), TCellEdge::Right, -4);
         }},
        {"a character that is not there", "f-4x6.fnt",
         [](TFontDocument& d, const StripStepsTest&) { d.DeleteCharWithColumns(500); }},
        {"columns of a Fixed font", "jg.fnt",
         [](TFontDocument& d, const StripStepsTest&) { d.InsertColumns(8, 8); }},
        {"a Fixed font's cell widened", "jg.fnt",
         [](TFontDocument& d, const StripStepsTest& t) {
             d.ResizeCell(t.Index("A"), TCellEdge::Right, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(c.Font);
        const TState before = StateOf(Document, Fnt());
        // The revision shows whether the definition text was written to at all, even by a write
        // that left the same text.
        const std::uint64_t revision = Document.DefinitionText().Revision();
        EXPECT_THROW(c.Edit(Document, *this), EStripError);
        EXPECT_EQ(Document.History().count(), 0);
        EXPECT_EQ(StateOf(Document, Fnt()), before);
        EXPECT_EQ(Document.DefinitionText().Revision(), revision);
    }
}

TEST_F(StripStepsTest, APictureOfAnotherDepthIsRefusedUnchanged) {
    Open("f-4x6.fnt");
    TPCX colour;
    colour.LoadFromFile(std::string(KALLIGON_TEST_DATA) + "/fixtures/pcx/rgb-8x3.pcx");
    // Replacing the picture is itself one step, which is why the history below holds one entry.
    Document.ReplacePicture(std::move(colour));
    const TState before = StateOf(Document, Fnt());
    // The new picture has a different depth from the one strip edits work on, so the insert is
    // refused.
    EXPECT_THROW(Document.InsertColumns(0, 1), EStripError);
    EXPECT_EQ(StateOf(Document, Fnt()), before);
    EXPECT_EQ(Document.History().count(), 1);
}

TEST(PaletteMappingTest, ColoursTakeTheirNearestEntryAndSamePaletteIndicesStay) {
    std::vector<TPaletteEntry> palette(256);
    palette[1] = {200, 0, 0};
    palette[2] = {0, 200, 0};
    palette[3] = {200, 0, 0};  // the same colour again: an index kept as it is
    {
        QImage image(4, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, qRgba(190, 10, 5, 255));  // nearest 1 (3 is its equal, later)
        image.setPixel(1, 0, qRgba(0, 255, 0, 255));   // nearest 2
        image.setPixel(2, 0, qRgba(200, 0, 0, 100));   // mostly transparent: 0
        image.setPixel(3, 0, qRgba(0, 0, 0, 255));     // black: entry 0's colour
        const TBitmap mapped = MapToPalette(image, palette);
        // The result is 8-bit and carries the palette it was given, unchanged.
        ASSERT_EQ(mapped.BitCount(), 8);
        EXPECT_EQ(mapped.Palette(), palette);
        const std::vector<int> expected = {1, 2, 0, 0};
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(mapped.PixelIndex(x, 0), expected[static_cast<std::size_t>(x)]) << x;
        }
    }
    {
        // An indexed image whose colour table is the palette keeps its indices even where colours
        // repeat. Index 3 stays 3 although entry 1 has the same colour.
        QImage indexed(2, 1, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (const TPaletteEntry& e : palette) {
            table << qRgb(e.Red, e.Green, e.Blue);
        }
        indexed.setColorTable(table);
        indexed.setPixel(0, 0, 3);
        indexed.setPixel(1, 0, 2);
        const TBitmap mapped = MapToPalette(indexed, palette);
        EXPECT_EQ(mapped.PixelIndex(0, 0), 3);
        EXPECT_EQ(mapped.PixelIndex(1, 0), 2);
    }
    // A null image maps to an empty bitmap.
    EXPECT_TRUE(MapToPalette(QImage(), palette).Empty());
}

}  // namespace
}  // namespace kalligon::test
