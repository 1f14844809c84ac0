// Strip edits on real fonts: the picture's columns, the starts and widths that move with them,
// and a definition text that changes only in the lines of the characters that moved.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/Fnt.h"
#include "document/FontModel.h"
#include "strip/StripEdits.h"

namespace kalligon {
namespace {

using ::testing::HasSubstr;

// One loaded font: the model parsed from the file's definition, its picture as an editable bitmap,
// and the definition text as read.
struct TFont {
    TFontModel Model;
    TBitmap Picture;
    TStringList Text;
};

// Reads a fixture font below tests/data/fixtures/fonts; the tests edit copies of the result and
// compare them with the unedited one.
TFont Load(const std::string& name) {
    TFNT fnt;
    fnt.LoadFromFile(std::string(KALLIGON_TEST_DATA) + "/fixtures/fonts/" + name + ".fnt");
    TFont font;
    font.Model.New();
    font.Model.ParseDefinition(fnt.FDefinition);
    font.Picture = BitmapFromRaster(fnt.FPCX);
    font.Text = fnt.FDefinition;
    return font;
}

// The model's definition as composed now, one string per line, so two states can be compared line
// by line or as whole texts.
std::vector<std::string> Lines(const TFontModel& model) {
    TStringList lines;
    model.ComposeDefinition(lines);
    std::vector<std::string> out;
    for (int i = 0; i < lines.Count(); ++i) {
        out.emplace_back(lines[i]);
    }
    return out;
}

// The lines that differ between two texts of the same length.
int ChangedLines(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // A length mismatch is reported but counting still runs over the shorter text, so an edit that
    // adds or drops a line fails here instead of reading past the end.
    EXPECT_EQ(a.size(), b.size());
    int changed = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        changed += a[i] != b[i] ? 1 : 0;
    }
    return changed;
}

std::uint8_t Pixel(const TBitmap& picture, std::int32_t x, std::int32_t y) {
    return picture.PixelIndex(x, y);
}

TEST(StripEdits, InsertedColumnsMoveTheCellsAfterThemAndWidenTheOneTheyCut) {
    const TFont original = Load("name1");
    const TfntChar& third = original.Model.FChars[2];
    struct TCase {
        const char* name;
        std::int32_t at;
    };
    const TCase cases[] = {
        {"at a cell's start", third.StartX},
        {"inside a cell", third.StartX + 1},
        {"at the strip's end", original.Picture.Width()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFont font = original;
        InsertColumns(font.Model, font.Picture, c.at, 3);
        ASSERT_EQ(font.Picture.Width(), original.Picture.Width() + 3);
        int moved = 0;
        for (int i = 0; i < font.Model.FChars.Count(); ++i) {
            const TfntChar& before = original.Model.FChars[i];
            const TfntChar& after = font.Model.FChars[i];
            // A cell is cut only when the insertion falls strictly inside it: with StartX 10 and
            // Width 4, inserting at 10 moves the start to 13 and keeps width 4, while inserting at
            // 11 keeps start 10 and makes width 7.
            const bool cut = before.StartX < c.at && c.at < before.StartX + before.Width;
            EXPECT_EQ(after.StartX, before.StartX >= c.at ? before.StartX + 3 : before.StartX);
            EXPECT_EQ(after.Width, cut ? before.Width + 3 : before.Width);
            moved += after == before ? 0 : 1;
        }
        for (std::int32_t y = 0; y < font.Picture.Height(); ++y) {
            for (std::int32_t x = 0; x < font.Picture.Width(); ++x) {
                // Columns left of the insertion are unchanged, the three new ones hold index 0,
                // and the rest are the old columns shifted right by three.
                const std::uint8_t expected = x < c.at       ? Pixel(original.Picture, x, y)
                                              : x < c.at + 3 ? 0
                                                             : Pixel(original.Picture, x - 3, y);
                ASSERT_EQ(Pixel(font.Picture, x, y), expected) << x << "," << y;
            }
        }
        // Only characters whose start or width changed may change their map line.
        EXPECT_EQ(ChangedLines(Lines(original.Model), Lines(font.Model)), moved);
        EXPECT_EQ(font.Picture.Palette(), original.Picture.Palette());

        // Deleting them again gives the font back, text and picture.
        DeleteColumns(font.Model, font.Picture, c.at, 3);
        EXPECT_EQ(Lines(font.Model), Lines(original.Model));
        EXPECT_EQ(font.Picture.Bits(), original.Picture.Bits());
    }
}

TEST(StripEdits, WideningACellMovesEveryLaterStart) {
    // The cell of one character two columns wider at its right edge: every start after it moves
    // by two, its own start stays; at its left edge, the same with the new columns first.
    for (const TCellEdge edge : {TCellEdge::Right, TCellEdge::Left}) {
        SCOPED_TRACE(edge == TCellEdge::Right ? "right" : "left");
        TFont font = Load("name1");
        const TFont original = font;
        const int w = 10;
        const TfntChar cell = original.Model.FChars[w];
        ResizeCell(font.Model, font.Picture, w, edge, 2);
        EXPECT_EQ(font.Model.FChars[w].StartX, cell.StartX);
        EXPECT_EQ(font.Model.FChars[w].Width, cell.Width + 2);
        // At the right edge the new columns come after the cell, so only starts at or past StartX
        // + Width move; at the left edge they come at StartX, so any other cell starting at StartX
        // or later moves too.
        const std::int32_t edgeColumn =
            edge == TCellEdge::Right ? cell.StartX + cell.Width : cell.StartX;
        int moved = 0;
        for (int i = 0; i < font.Model.FChars.Count(); ++i) {
            const TfntChar& before = original.Model.FChars[i];
            // A character with exactly the same start and width draws from the same cell and is
            // widened with it instead of moved.
            const bool shared = before.StartX == cell.StartX && before.Width == cell.Width;
            if (shared) {
                EXPECT_EQ(font.Model.FChars[i].StartX, cell.StartX) << i;
                EXPECT_EQ(font.Model.FChars[i].Width, cell.Width + 2) << i;
            } else if (before.StartX >= edgeColumn) {
                EXPECT_EQ(font.Model.FChars[i].StartX, before.StartX + 2) << i;
            }
            moved += font.Model.FChars[i] == before ? 0 : 1;
        }
        EXPECT_EQ(ChangedLines(Lines(original.Model), Lines(font.Model)), moved);
        // With the new columns on the left, the glyph's first column moves from StartX to StartX +
        // 2; on the right it stays at StartX.
        const std::int32_t glyphColumn = edge == TCellEdge::Left ? cell.StartX + 2 : cell.StartX;
        for (std::int32_t y = 0; y < font.Picture.Height(); ++y) {
            EXPECT_EQ(Pixel(font.Picture, glyphColumn, y), Pixel(original.Picture, cell.StartX, y));
        }
        // Narrowed back, the font is as it was.
        ResizeCell(font.Model, font.Picture, w, edge, -2);
        EXPECT_EQ(Lines(font.Model), Lines(original.Model));
        EXPECT_EQ(font.Picture.Bits(), original.Picture.Bits());
    }
}

TEST(StripEdits, CharactersComeAndGoWithTheirCells) {
    struct TCase {
        const char* font;
        std::int32_t after;  // -1: at the end
    };
    // name1 is the Variable font and jg the Fixed one of the refused-edit test; each is tried with
    // the new character at the end and after index 4.
    const TCase cases[] = {{"name1", -1}, {"name1", 4}, {"jg", 4}, {"jg", -1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " after " + std::to_string(c.after));
        TFont font = Load(c.font);
        const TFont original = font;
        // A 3 by 2 glyph with index 7 at its top left and 9 at its bottom right, so its placement
        // inside the new cell can be checked.
        TBitmap glyph(3, 2, 8);
        glyph.SetPixelIndex(0, 0, 7);
        glyph.SetPixelIndex(2, 1, 9);
        const std::int32_t index =
            AddCharWithCell(font.Model, font.Picture, "0x41", 5, c.after, &glyph);
        // -1 appends after the last character; any other value places the new one right after that
        // index, so after 4 gives index 5.
        EXPECT_EQ(index, c.after == -1 ? original.Model.FChars.Count() : c.after + 1);
        EXPECT_EQ(font.Model.FChars[index].Glyph, "0x41");
        const TCharCell cell = font.Model.CharCell(index);
        const bool fixed = font.Model.FFontType == TFontType::Fixed;
        // A Fixed font takes FCharWidth instead of the requested width 5, and the picture grows by
        // exactly the cell's width.
        EXPECT_EQ(cell.Width, fixed ? font.Model.FCharWidth : 5);
        EXPECT_EQ(font.Picture.Width(), original.Picture.Width() + cell.Width);
        EXPECT_EQ(Pixel(font.Picture, static_cast<std::int32_t>(cell.Start), 0), 7);
        EXPECT_EQ(Pixel(font.Picture, static_cast<std::int32_t>(cell.Start) + 2, 1), 9);
        EXPECT_EQ(Pixel(font.Picture, static_cast<std::int32_t>(cell.Start) + 1, 0), 0);
        // Every other character still shows the same pixels.
        for (int i = 0; i < original.Model.FChars.Count(); ++i) {
            // Characters before the new one keep their index; the rest move up by one.
            const int now = i < index ? i : i + 1;
            const TCharCell a = original.Model.CharCell(i);
            const TCharCell b = font.Model.CharCell(now);
            ASSERT_EQ(a.Width, b.Width);
            // The loop stops at the original picture's right edge even when a cell's width reaches
            // further.
            for (std::int64_t x = 0; x < a.Width && a.Start + x < original.Picture.Width(); ++x) {
                ASSERT_EQ(Pixel(font.Picture, static_cast<std::int32_t>(b.Start + x), 0),
                          Pixel(original.Picture, static_cast<std::int32_t>(a.Start + x), 0))
                    << i;
            }
        }
        const std::vector<std::string> added = Lines(font.Model);
        // Adding a character adds exactly one map line.
        EXPECT_EQ(added.size(), Lines(original.Model).size() + 1);

        // Deleted with its columns, the font is as it was.
        DeleteCharWithColumns(font.Model, font.Picture, index);
        EXPECT_EQ(Lines(font.Model), Lines(original.Model));
        EXPECT_EQ(font.Picture.Bits(), original.Picture.Bits());
    }
}

TEST(StripEdits, ACellTwoCharactersShareStaysShared) {
    // f-4x6 draws 'w' from the cell of 'W'.
    TFont font = Load("f-4x6");
    const TFont original = font;
    int upper = -1;
    int lower = -1;
    for (int i = 0; i < font.Model.FChars.Count(); ++i) {
        upper = font.Model.FChars[i].Glyph == "W" ? i : upper;
        lower = font.Model.FChars[i].Glyph == "w" ? i : lower;
    }
    // Both characters are found by glyph and must start at the same column for the sharing checks
    // below to mean anything.
    ASSERT_EQ(font.Model.CharCell(upper).Start, font.Model.CharCell(lower).Start);
    ResizeCell(font.Model, font.Picture, upper, TCellEdge::Right, 2);
    // Resizing 'W' widens 'w' as well and leaves its start, because both draw from the one cell.
    EXPECT_EQ(font.Model.FChars[lower].Width, original.Model.FChars[lower].Width + 2);
    EXPECT_EQ(font.Model.FChars[lower].StartX, original.Model.FChars[lower].StartX);

    // Deleting one of them leaves the cell to the other.
    font = original;
    DeleteCharWithColumns(font.Model, font.Picture, upper);
    // The picture keeps every column, because 'w' still uses the cell.
    EXPECT_EQ(font.Picture.Bits(), original.Picture.Bits());
    EXPECT_EQ(font.Model.FChars.Count(), original.Model.FChars.Count() - 1);
    // Reading lower - 1 presumes 'W' comes before 'w' in this map, so deleting it slides 'w' down
    // by one index.
    EXPECT_EQ(font.Model.FChars[lower - 1], original.Model.FChars[lower]);
}

TEST(StripEdits, AGlyphMovesWithinItsCell) {
    TFont font = Load("rush");
    const TFont original = font;
    const TCharCell cell = font.Model.CharCell(3);
    // Character 3 is shifted 1 right and 1 up: each pixel inside the cell comes from one column
    // left and one row down.
    ShiftGlyph(font.Model, font.Picture, 3, 1, -1);
    const auto x0 = static_cast<std::int32_t>(cell.Start);
    for (std::int32_t y = 0; y < font.Picture.Height(); ++y) {
        for (std::int32_t x = 0; x < font.Picture.Width(); ++x) {
            const bool inCell = x >= x0 && x < x0 + cell.Width;
            std::uint8_t expected = Pixel(original.Picture, x, y);
            if (inCell) {
                // Pixels with no source inside the cell, those in the cell's first column or the
                // picture's bottom row, become index 0; nothing outside the cell changes.
                const bool fromInside = x - 1 >= x0 && y + 1 < font.Picture.Height();
                expected = fromInside ? Pixel(original.Picture, x - 1, y + 1) : 0;
            }
            ASSERT_EQ(Pixel(font.Picture, x, y), expected) << x << "," << y;
        }
    }
    // Moving a glyph leaves starts and widths, and so the text, as they were.
    EXPECT_EQ(Lines(font.Model), Lines(original.Model));
}

TEST(StripEdits, RefusedEditsChangeNothing) {
    const TFont variable = Load("name1");
    const TFont fixed = Load("jg");
    TBitmap colour(4, 4, 24);
    struct TCase {
        const char* name;
        const TFont* font;
        std::function<void(TFontModel&, TBitmap&)> edit;
        const char* message;
    };
    const std::vector<TCase> cases = {
        {"insert past the end", &variable,
         [](TFontModel& m, TBitmap& p) { InsertColumns(m, p, p.Width() + 1, 1); },
         "outside the picture"},
        {"insert nothing", &variable, [](TFontModel& m, TBitmap& p) { InsertColumns(m, p, 0, 0); },
         "at least 1"},
        {"delete everything", &variable,
         [](TFontModel& m, TBitmap& p) { DeleteColumns(m, p, 0, p.Width()); }, "all of it"},
        {"delete past the end", &variable,
         [](TFontModel& m, TBitmap& p) { DeleteColumns(m, p, p.Width() - 1, 2); }, "not inside"},
        {"too wide", &variable,
         [](TFontModel& m, TBitmap& p) { InsertColumns(m, p, 0, kMaxStripWidth); },
         "at most 65535"},
        {"columns in a Fixed font", &fixed,
         [](TFontModel& m, TBitmap& p) { InsertColumns(m, p, 8, 8); }, "only in a Variable font"},
        {"a cell in a Fixed font", &fixed,
         [](TFontModel& m, TBitmap& p) { ResizeCell(m, p, 0, TCellEdge::Right, 1); },
         "only in a Variable font"},
        {"narrower than nothing", &variable,
         [](TFontModel& m, TBitmap& p) { ResizeCell(m, p, 0, TCellEdge::Right, -100); },
         "cannot lose 100"},
        {"no such character", &variable,
         [](TFontModel& m, TBitmap& p) { DeleteCharWithColumns(m, p, 1000); }, "no character"},
        {"a colour picture", &variable,
         [&](TFontModel& m, TBitmap&) { InsertColumns(m, colour, 0, 1); }, "not 8 bits"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFont font = *c.font;
        // An edit that returns without raising EStripError fails the case; either way the model's
        // text and the picture must equal the font before the edit.
        try {
            c.edit(font.Model, font.Picture);
            ADD_FAILURE() << "done";
        } catch (const EStripError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
        EXPECT_EQ(Lines(font.Model), Lines(c.font->Model));
        EXPECT_EQ(font.Picture.Bits(), c.font->Picture.Bits());
    }
}

TEST(StripEdits, AFontWithoutAPictureGetsOneOfSizeHeight) {
    TFontModel model;
    model.New();
    model.SetFontType(TFontType::Variable);
    model.FCharHeight = 12;
    model.FChars.Clear();
    TBitmap picture;
    // With no picture, the first add makes one FCharHeight (12) rows high; 'A' takes columns 0-5,
    // then 'B' after index 0 lands at index 1 with start 6, so the width is 6 + 4 = 10.
    AddCharWithCell(model, picture, "A", 6, -1);
    AddCharWithCell(model, picture, "B", 4, 0);
    EXPECT_EQ(picture.Width(), 10);
    EXPECT_EQ(picture.Height(), 12);
    EXPECT_EQ(model.FChars[1].StartX, 6);
    EXPECT_EQ(model.FChars[1].Width, 4);
}

}  // namespace
}  // namespace kalligon
