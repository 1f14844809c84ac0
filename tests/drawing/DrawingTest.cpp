// The drawing tools on an 8-bit picture's pixels, and the patches an edit keeps of them.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "drawing/PaletteMapping.h"
#include "drawing/PixelCanvas.h"
#include "drawing/PixelPatch.h"

namespace kalligon {
namespace {

// A small picture written as rows of digits (the palette indices 0-9), top row first.
struct TPicture {
    // Width comes from the first row alone, so every row given must be non-empty and as long as
    // the first; Pixels then holds Width * Height indices, one row after another.
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint8_t> Pixels;

    explicit TPicture(const std::vector<std::string>& rows)
        : Width(static_cast<std::int32_t>(rows.front().size())),
          Height(static_cast<std::int32_t>(rows.size())) {
        for (const std::string& row : rows) {
            for (char c : row) {
                Pixels.push_back(static_cast<std::uint8_t>(c - '0'));
            }
        }
    }
    TPicture(std::int32_t width, std::int32_t height)
        : TPicture(std::vector<std::string>(static_cast<std::size_t>(height),
                                            std::string(static_cast<std::size_t>(width), '0'))) {}

    // The canvas writes straight into Pixels with a stride of Width, since the rows are packed
    // with no gap between them; it must not outlive the picture, and Pixels must not be resized
    // while it is in use.
    TPixelCanvas Canvas() { return TPixelCanvas(Pixels.data(), Width, Height, Width); }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (std::int32_t y = 0; y < Height; ++y) {
            std::string row;
            for (std::int32_t x = 0; x < Width; ++x) {
                row += static_cast<char>('0' + Pixels[static_cast<std::size_t>(y * Width + x)]);
            }
            rows.push_back(row);
        }
        return rows;
    }
};

using Rows = std::vector<std::string>;

// Drawn from (x0, y0), each case must match its rows exactly. Drawn from the other end, only the
// sum of the pixels must match, and with colour 1 that sum is the number of pixels set. The
// shallow line from (0, 0) to (3, 1), for example, must set 4 pixels either way, but the test
// accepts any 4.
TEST(Drawing, LinesAreOnePixelWideWithoutGapsWhicheverEndTheyStartFrom) {
    const struct {
        const char* name;
        std::int32_t x0, y0, x1, y1;
        Rows expected;
    } cases[] = {
        {"point", 1, 1, 1, 1, {"0000", "0100", "0000"}},
        {"row", 0, 1, 3, 1, {"0000", "1111", "0000"}},
        {"column", 2, 0, 2, 2, {"0010", "0010", "0010"}},
        {"diagonal", 0, 0, 2, 2, {"1000", "0100", "0010"}},
        {"shallow", 0, 0, 3, 1, {"1100", "0011", "0000"}},
        {"steep", 0, 0, 1, 2, {"1000", "0100", "0100"}},
    };
    for (const auto& c : cases) {
        TPicture forward(4, 3);
        TPixelCanvas canvas = forward.Canvas();
        DrawLine(canvas, c.x0, c.y0, c.x1, c.y1, 1);
        EXPECT_EQ(forward.Rows(), c.expected) << c.name;
        TPicture backward(4, 3);
        TPixelCanvas back = backward.Canvas();
        DrawLine(back, c.x1, c.y1, c.x0, c.y0, 1);
        std::size_t count = 0;
        for (std::uint8_t p : backward.Pixels) {
            count += p;
        }
        std::size_t expectedCount = 0;
        for (std::uint8_t p : forward.Pixels) {
            expectedCount += p;
        }
        EXPECT_EQ(count, expectedCount) << c.name << " drawn backwards";
    }
}

// Both the line and the rectangle run past the 12 x 9 picture on several sides, so each one's
// clipping must agree between the whole canvas and the 5 x 4 canvas at (3, 2); all 20 part pixels
// start at 0, as the whole picture does.
TEST(Drawing, ACanvasOverPartOfAPictureDrawsExactlyThatPartOfAShape) {
    // What a patch relies on: drawing into a copy of a rectangle matches the whole drawing.
    TPicture whole(12, 9);
    TPixelCanvas wholeCanvas = whole.Canvas();
    DrawLine(wholeCanvas, -3, 8, 14, 1, 5);
    DrawRectangle(wholeCanvas, {2, -1, 8, 7}, 6);
    const TPixelRect part{3, 2, 5, 4};
    std::vector<std::uint8_t> pixels(part.Area(), 0);
    // The part canvas takes the whole picture's coordinates, which is why both pairs of draw calls
    // use the same numbers.
    TPixelCanvas partCanvas = TPixelCanvas::Over(pixels, part);
    DrawLine(partCanvas, -3, 8, 14, 1, 5);
    DrawRectangle(partCanvas, {2, -1, 8, 7}, 6);
    EXPECT_EQ(pixels, wholeCanvas.Copy(part));
}

// Rectangles are {left, top, width, height}, and only their border is set. In the last case the
// rectangle spans x -1 to 7 and y 2 to 10, so only its top side, at y 2, crosses the 4 x 4
// picture, and it covers that whole row.
TEST(Drawing, RectanglesAreOutlinesClippedToThePicture) {
    const struct {
        const char* name;
        TPixelRect rect;
        Rows expected;
    } cases[] = {
        {"inside", {0, 0, 4, 3}, {"2222", "2002", "2222", "0000"}},
        {"one pixel", {1, 1, 1, 1}, {"0000", "0200", "0000", "0000"}},
        {"one row", {1, 3, 3, 1}, {"0000", "0000", "0000", "0222"}},
        {"past the edges", {-1, 2, 9, 9}, {"0000", "0000", "2222", "0000"}},
    };
    for (const auto& c : cases) {
        TPicture picture(4, 4);
        TPixelCanvas canvas = picture.Canvas();
        DrawRectangle(canvas, c.rect, 2);
        EXPECT_EQ(picture.Rows(), c.expected) << c.name;
    }
}

TEST(Drawing, AFillReachesTheSeedsColourThroughFourNeighboursOnly) {
    // The 0s of the top left join round the wall's foot and up its far side; the one at the
    // bottom right touches them only at a corner.
    TPicture picture({"00100", "01100", "00001", "11101", "00010"});
    // Fill only records the change as a patch; the picture changes when the patch is applied.
    const TPixelPatch patch = TPixelPatch::Fill(picture.Canvas(), 0, 0, 7);
    TPixelCanvas canvas = picture.Canvas();
    patch.Apply(canvas);
    EXPECT_EQ(picture.Rows(), (Rows{"77177", "71177", "77771", "11171", "00010"}));
    // The rectangle bounds just the pixels that changed: rows 0 to 3 across all five columns, but
    // not row 4, where nothing was filled.
    EXPECT_EQ(patch.Rect, (TPixelRect{0, 0, 5, 4}));
    patch.Revert(canvas);
    EXPECT_EQ(picture.Rows(), (Rows{"00100", "01100", "00001", "11101", "00010"}));
}

TEST(Drawing, AFillFindsPocketsThatOpenBackwards) {
    // A comb: the fill from the bottom left goes up each tooth's gap and over the top.
    TPicture picture({"00000", "01010", "01010", "01010", "00000"});
    // The seed at (0, 4) lies below the teeth; the gaps at columns 0, 2 and 4 lead from row 4 up
    // to row 0, and every 0 must become 3.
    const TPixelPatch patch = TPixelPatch::Fill(picture.Canvas(), 0, 4, 3);
    TPixelCanvas canvas = picture.Canvas();
    patch.Apply(canvas);
    EXPECT_EQ(picture.Rows(), (Rows{"33333", "31313", "31313", "31313", "33333"}));
}

TEST(Drawing, AFillThatChangesNothingIsNoPatch) {
    TPicture picture({"12", "21"});
    EXPECT_TRUE(TPixelPatch::Fill(picture.Canvas(), 0, 0, 1).Empty());   // its own colour
    EXPECT_TRUE(TPixelPatch::Fill(picture.Canvas(), 2, 0, 5).Empty());   // outside
    EXPECT_TRUE(TPixelPatch::Fill(picture.Canvas(), 0, -1, 5).Empty());  // outside
}

TEST(Drawing, APatchHoldsItsRectangleOnlyAndTakesItBackExactly) {
    TPicture picture({"123456", "234567", "345678"});
    const Rows original = picture.Rows();
    // Anything the drawing function sets outside the clipped rectangle is not kept: its fill of
    // {0, 0, 9, 9} leaves only four 0s in After.
    const TPixelPatch patch =
        TPixelPatch::Make(picture.Canvas(), {4, 1, 5, 5}, [](TPixelCanvas& c) {
            c.Fill({0, 0, 9, 9}, 0);
        });
    EXPECT_EQ(patch.Rect, (TPixelRect{4, 1, 2, 2}));  // clipped to the picture
    // Before is the rectangle read row by row: 6 and 7 from row 1, then 7 and 8 from row 2.
    EXPECT_EQ(patch.Before, (std::vector<std::uint8_t>{6, 7, 7, 8}));
    EXPECT_EQ(patch.After, (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(picture.Rows(), original);  // making a patch draws nothing
    TPixelCanvas canvas = picture.Canvas();
    patch.Apply(canvas);
    EXPECT_EQ(picture.Rows(), (Rows{"123456", "234500", "345600"}));
    patch.Revert(canvas);
    EXPECT_EQ(picture.Rows(), original);
}

TEST(Drawing, PatchesJoinedTakeBackBothAndOnlyThem) {
    // Two strokes that overlap, and a pixel between their rectangles that neither touched.
    TPicture picture({"1111", "1111", "1111"});
    TPixelCanvas canvas = picture.Canvas();
    TPixelPatch first = TPixelPatch::Make(canvas, {0, 0, 2, 2}, [](TPixelCanvas& c) {
        c.Fill({0, 0, 2, 2}, 2);
    });
    first.Apply(canvas);
    const TPixelPatch second = TPixelPatch::Make(
        canvas, {1, 1, 3, 2}, [](TPixelCanvas& c) { DrawLine(c, 1, 1, 3, 2, 3); });
    second.Apply(canvas);
    // Absorb widens first's rectangle to cover both: x 0 to 3 and y 0 to 2 from {0, 0, 2, 2} and
    // {1, 1, 3, 2}. At (1, 1), where both strokes drew, Revert must give back the 1 from before
    // first, not the 2 that second found, and Apply must give the 3 that second left.
    first.Absorb(second, canvas);
    EXPECT_EQ(first.Rect, (TPixelRect{0, 0, 4, 3}));
    EXPECT_EQ(picture.Rows(), (Rows{"2211", "2311", "1133"}));
    first.Revert(canvas);
    EXPECT_EQ(picture.Rows(), (Rows{"1111", "1111", "1111"}));
    first.Apply(canvas);
    EXPECT_EQ(picture.Rows(), (Rows{"2211", "2311", "1133"}));
}

TEST(Drawing, BlocksCopyFlipAndPasteWithinThePicture) {
    TPicture picture({"1230", "4560", "0000"});
    // Blocks are packed row by row: the 3 x 2 block from (0, 0) reads 1 2 3 then 4 5 6; the
    // horizontal flip reverses each row and the vertical flip swaps the two rows.
    const TPixelBlock block = CopyBlock(picture.Canvas(), {0, 0, 3, 2});
    EXPECT_EQ(block, (TPixelBlock{3, 2, {1, 2, 3, 4, 5, 6}}));
    EXPECT_EQ(FlippedHorizontally(block), (TPixelBlock{3, 2, {3, 2, 1, 6, 5, 4}}));
    EXPECT_EQ(FlippedVertically(block), (TPixelBlock{3, 2, {4, 5, 6, 1, 2, 3}}));
    // From x 3 only one column of the 4-wide picture is left, so the block is 1 wide.
    EXPECT_EQ(CopyBlock(picture.Canvas(), {3, 1, 5, 5}).Width, 1);  // clipped

    TPixelCanvas canvas = picture.Canvas();
    // At (2, 2) only the block's top-left pair, 1 and 2, falls inside, in row 2 at columns 2 and
    // 3; at (-2, -1) below, only its bottom-right 6 falls inside, at (0, 0).
    PasteBlock(canvas, block, 2, 2);  // hangs over the right and bottom edges
    EXPECT_EQ(picture.Rows(), (Rows{"1230", "4560", "0012"}));
    PasteBlock(canvas, block, -2, -1);
    EXPECT_EQ(picture.Rows(), (Rows{"6230", "4560", "0012"}));
}

TEST(Drawing, ColoursOfAnotherPictureTakeTheNearestPaletteIndex) {
    // Every entry not set below is (255, 0, 255), so only entries 0 to 4 can be nearest to the
    // test colours.
    std::array<TPaletteEntry, 256> palette{};
    for (auto& entry : palette) {
        entry = {255, 0, 255};  // far from every colour below
    }
    palette[0] = {0, 0, 0};
    palette[1] = {250, 250, 250};
    palette[2] = {200, 0, 0};
    palette[3] = {200, 0, 0};  // the same as 2: the lower index wins
    palette[4] = {10, 10, 10};
    // The cases put the alpha cut between 127, which gives index 0 whatever the colour, and 128,
    // which is matched by colour like an opaque pixel.
    const struct {
        const char* name;
        std::array<std::uint8_t, 4> rgba;
        std::uint8_t index;
    } cases[] = {
        {"exact", {250, 250, 250, 255}, 1},
        {"near", {240, 255, 245, 255}, 1},
        {"equal entries", {190, 10, 0, 255}, 2},
        {"black is index 0's colour", {0, 0, 0, 255}, 0},
        {"near black", {8, 9, 12, 255}, 4},
        {"transparent", {250, 250, 250, 0}, 0},
        {"mostly transparent", {200, 0, 0, 127}, 0},
        {"half opaque", {200, 0, 0, 128}, 2},
    };
    for (const auto& c : cases) {
        // One RGBA pixel: 1 wide, 1 high, 4 bytes per row.
        const TPixelBlock block = MapToPalette(c.rgba.data(), 1, 1, 4, palette);
        ASSERT_EQ(block.Pixels.size(), 1U) << c.name;
        EXPECT_EQ(block.Pixels[0], c.index) << c.name;
    }
    // Rows `stride` apart: the bytes between them are not pixels.
    const std::uint8_t rows[] = {250, 250, 250, 255, 99, 99, 200, 0, 0, 255, 99, 99};
    // With a stride of 6, the second pixel starts at byte 6, (200, 0, 0, 255), which gives index
    // 2; the two 99s in between are skipped.
    EXPECT_EQ(MapToPalette(rows, 1, 2, 6, palette), (TPixelBlock{1, 2, {1, 2}}));
}

}  // namespace
}  // namespace kalligon
