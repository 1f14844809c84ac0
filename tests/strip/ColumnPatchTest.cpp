// The columns two pictures differ in, after each kind of strip edit on a real font: either
// picture is made again from the other byte for byte, fill bytes included, and an edit that
// touches a few columns holds only those.

#include "strip/ColumnPatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/Fnt.h"
#include "document/FontModel.h"
#include "pcx/Pcx.h"
#include "strip/StripEdits.h"

namespace kalligon {
namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes RasterOf(const TImage& image) {
    return TBytes(image.Data(), image.Data() + image.DataSize());
}

// `image` made again through `patch` from `from`.
TBytes Made(const TColumnPatch& patch, const TImage& from, bool toBefore, const TImage& image) {
    EXPECT_TRUE(patch.CanMake(from, toBefore));
    TBytes rows(image.DataSize(), 0xEE);  // every byte must be written
    patch.Make(from, toBefore, rows.data(), image.RowBytes());
    return rows;
}

TEST(ColumnPatch, MakesEitherPictureOfEveryStripEditFromTheOther) {
    TFNT fnt;
    fnt.LoadFromFile(std::string(KALLIGON_TEST_DATA) + "/fixtures/fonts/f-4x6.fnt");
    TFontModel model;
    model.New();
    model.ParseDefinition(fnt.FDefinition);
    const int w = [&] {
        for (int i = 0; i < model.FChars.Count(); ++i) {
            if (model.FChars[i].Glyph == "W") {
                return i;
            }
        }
        return -1;
    }();
    ASSERT_GE(w, 0);
    struct Case {
        const char* name;
        std::function<void(TFontModel&, TBitmap&)> edit;
        std::size_t mostHeld;  // bytes the patch may hold at most; 0: no bound
    };
    const Case cases[] = {
        {"a column in at the start", [](TFontModel& m, TBitmap& p) { InsertColumns(m, p, 0, 1); },
         64},
        {"three in the middle", [](TFontModel& m, TBitmap& p) { InsertColumns(m, p, 90, 3); }, 64},
        {"two at the end", [](TFontModel& m, TBitmap& p) { InsertColumns(m, p, p.Width(), 2); },
         64},
        {"columns taken out", [](TFontModel& m, TBitmap& p) { DeleteColumns(m, p, 10, 7); }, 96},
        {"'W' widened",
         [&](TFontModel& m, TBitmap& p) { ResizeCell(m, p, w, TCellEdge::Right, 2); }, 64},
        {"'W' narrowed at its left",
         [&](TFontModel& m, TBitmap& p) { ResizeCell(m, p, w, TCellEdge::Left, -2); }, 64},
        {"'W' moved up and right", [&](TFontModel& m, TBitmap& p) { ShiftGlyph(m, p, w, 1, -1); },
         64},
        {"'W' deleted with its columns",
         [&](TFontModel& m, TBitmap& p) { DeleteCharWithColumns(m, p, w); }, 96},
        {"nothing changed", [](TFontModel&, TBitmap&) {}, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPCX before;
        before.Assign(fnt.FPCX);
        // A fill byte the rows carry after their pixels comes back too.
        if (before.RowBytes() > before.Width()) {
            before.EditablePixels()[before.Width()] = 7;
        }
        TBitmap picture = BitmapFromRaster(before);
        TFontModel edited = model;
        c.edit(edited, picture);
        TPCX after;
        after.AssignPixels(picture);

        const TColumnPatch patch(before, after);
        ASSERT_TRUE(patch.Valid());
        EXPECT_EQ(Made(patch, after, true, before), RasterOf(before));
        EXPECT_EQ(Made(patch, before, false, after), RasterOf(after));
        EXPECT_LE(patch.HeldBytes(), c.mostHeld);
        // Only from the other picture of the two.
        EXPECT_FALSE(patch.CanMake(before, true) && before.Width() != after.Width());
    }
}

TEST(ColumnPatch, PicturesOfDifferentHeightsOrDepthsAreNotPatched) {
    TFNT fnt;
    fnt.LoadFromFile(std::string(KALLIGON_TEST_DATA) + "/fixtures/fonts/f-4x6.fnt");
    TBitmap taller(fnt.FPCX.Width(), fnt.FPCX.Height() + 1, 8);
    TPCX other;
    other.AssignPixels(taller);
    EXPECT_FALSE(TColumnPatch(fnt.FPCX, other).Valid());
    EXPECT_FALSE(TColumnPatch(fnt.FPCX, TPCX()).Valid());
    EXPECT_FALSE(TColumnPatch().CanMake(fnt.FPCX, true));
}

}  // namespace
}  // namespace kalligon
