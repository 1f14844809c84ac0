#include "slicing/Slicer.h"

#include <algorithm>

namespace kalligon::engine {

std::vector<TSlice> SliceColumns(const TEnginePicture& picture, std::int32_t gap) {
    gap = std::max<std::int32_t>(1, gap);
    // Every row OR-ed into one: a column is visible when the result is not 0. Row by row, with
    // no test per pixel, so that a tall strip costs one pass at memory speed.
    std::vector<std::uint8_t> visible(static_cast<std::size_t>(picture.Width), 0);
    for (std::int32_t y = 0; y < picture.Height; ++y) {
        const std::uint8_t* row = picture.Row(y);
        for (std::size_t x = 0; x < visible.size(); ++x) {
            visible[x] |= row[x];
        }
    }
    std::vector<TSlice> slices;
    std::int32_t runStart = -1;  // first column of the glyph being collected
    std::int32_t runEnd = -1;    // one past its last visible column
    for (std::int32_t x = 0; x <= picture.Width; ++x) {
        const bool on = x < picture.Width && visible[static_cast<std::size_t>(x)] != 0;
        if (on) {
            if (runStart < 0) {
                runStart = x;
            }
            runEnd = x + 1;
        } else if (runStart >= 0 && (x - runEnd + 1 >= gap || x == picture.Width)) {
            slices.push_back({runStart, runEnd - runStart});
            runStart = -1;
        }
    }
    return slices;
}

int ApplySlices(TFontModel& model, const std::vector<TSlice>& slices) {
    // A fixed font's characters keep the cells they showed.
    model.SetFontType(TFontType::Variable);
    const int count = std::min<int>(model.FChars.Count(), static_cast<int>(slices.size()));
    for (int i = 0; i < count; ++i) {
        model.FChars[i].StartX = slices[static_cast<std::size_t>(i)].Start;
        model.FChars[i].Width = slices[static_cast<std::size_t>(i)].Width;
    }
    return count;
}

}  // namespace kalligon::engine
