/*
 * Checks that SliceColumns splits a picture into runs of columns that hold a visible pixel, and
 * that transparent runs shorter than the gap stay inside a glyph. It also checks that ApplySlices
 * hands those runs to the map's characters in order. Picture builds each test picture from rows of
 * text. The last test runs a parsed definition through ApplySlices and ComposeDefinition to see
 * the sliced starts and widths written into the map lines.
 */
#include "slicing/Slicer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalligon::engine {
namespace {

// A picture from rows ('.' transparent, any other character colour 1).
TEnginePicture Picture(const std::vector<std::string>& rows) {
    // Width comes from the first row, so rows must be non-empty and all of one length; pixels are
    // stored row after row.
    TEnginePicture picture;
    picture.Height = static_cast<std::int32_t>(rows.size());
    picture.Width = static_cast<std::int32_t>(rows[0].size());
    for (const std::string& row : rows) {
        for (const char c : row) {
            picture.Pixels.push_back(c == '.' ? 0 : 1);
        }
    }
    return picture;
}

TEST(Slicer, RunsOfColumnsWithAVisiblePixel) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::int32_t gap;
        std::vector<TSlice> slices;
    };
    // In "gap 3" the two transparent columns 3-4 are fewer than the gap, so they join columns 0 to
    // 7 into one slice of width 8, while the three columns 8-10 part it from column 11.
    const std::vector<Case> cases = {
        {"one transparent column parts glyphs; a pixel in any row counts",
         {"##.#..#", ".#..#.."},
         1,
         {{0, 2}, {3, 2}, {6, 1}}},
        {"a glyph that touches both edges", {"#.#", "#.#"}, 1, {{0, 1}, {2, 1}}},
        {"gap 2: single transparent columns stay inside a glyph",
         {"#.#..#.#...#"},
         2,
         {{0, 3}, {5, 3}, {11, 1}}},
        {"gap 3", {"#.#..#.#...#"}, 3, {{0, 8}, {11, 1}}},
        {"gap below 1 is 1", {"#.#"}, 0, {{0, 1}, {2, 1}}},
        {"nothing visible", {"....", "...."}, 1, {}},
        {"leading and trailing transparent columns", {"..##..", "...#.."}, 1, {{2, 2}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SliceColumns(Picture(c.rows), c.gap), c.slices) << c.name;
    }
}

TEST(Slicer, AppliedInOrderToTheMapsCharacters) {
    TFontModel model;
    model.New();
    model.FFontType = TFontType::Variable;
    model.FChars.Clear();
    for (const char* glyph : {"A", "B", "C"}) {
        model.FChars.Add({glyph, 50, 5});
    }
    // Slices go to characters by index and the result is how many were applied: 2 here, and 3 in
    // the next call, since only three characters exist.
    EXPECT_EQ(ApplySlices(model, {{0, 2}, {3, 4}}), 2);
    EXPECT_EQ(model.FFontType, TFontType::Variable);
    EXPECT_EQ(std::vector<TfntChar>(model.FChars.begin(), model.FChars.end()),
              (std::vector<TfntChar>{{"A", 0, 2}, {"B", 3, 4}, {"C", 50, 5}}))
        << "a character past the last slice keeps its cell";
    EXPECT_EQ(ApplySlices(model, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}), 3);

    TFontModel fixed;
    fixed.New();
    fixed.FCharWidth = 6;
    fixed.FChars.Clear();
    for (const char* glyph : {"A", "B", "C"}) {
        fixed.FChars.Add({glyph, 0, 0});
    }
    // Past the one slice, 'B' and 'C' get the cells their index showed in the fixed font: start at
    // index times FCharWidth 6, width 6.
    EXPECT_EQ(ApplySlices(fixed, {{1, 2}}), 1);
    EXPECT_EQ(std::vector<TfntChar>(fixed.FChars.begin(), fixed.FChars.end()),
              (std::vector<TfntChar>{{"A", 1, 2}, {"B", 6, 6}, {"C", 12, 6}}))
        << "a fixed font's characters keep the cells they showed";
}

// A variable font whose map lines name only the character: slicing and saving keep every name
// and write the sliced cells.
TEST(Slicer, OneFieldLinesKeepTheirNamesThroughSlicingAndSaving) {
    TStringList text;
    text.SetText("[Def]\r\nSize = 4,8\r\nType = Variable\r\n[Map]\r\nA\r\nB\r\nC\r\n");
    TFontModel model;
    model.New();
    model.ParseDefinition(text);
    EXPECT_EQ(ApplySlices(model, {{1, 2}, {5, 3}}), 2);
    TStringList saved;
    model.ComposeDefinition(saved);
    EXPECT_EQ(saved.Text(),
              "[Def]\r\nSize = 4,8\r\nType = Variable\r\n[Map]\r\nA 1 2\r\nB 5 3\r\nC\r\n");
}

}  // namespace
}  // namespace kalligon::engine
