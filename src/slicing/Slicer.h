#pragma once
// Automatic slicing: the glyphs of a strip found as runs of columns that hold a visible pixel.

#include <cstdint>
#include <vector>

#include "document/FontModel.h"
#include "engine/EngineDraw.h"

namespace kalligon::engine {

struct TSlice {
    std::int32_t Start = 0;
    std::int32_t Width = 0;

    bool operator==(const TSlice&) const = default;
};

// The runs of columns holding a pixel of a colour other than 0, left to right. Runs that fewer
// than `gap` fully transparent columns separate make one glyph, the columns between included;
// a gap below 1 counts as 1.
std::vector<TSlice> SliceColumns(const TEnginePicture& picture, std::int32_t gap = 1);

// Gives the model's characters, in order, the slices as start and width and makes the font
// Variable. Characters past the last slice keep the cell they had (a fixed font's cell becomes
// their start and width); slices past the last character are left over. Returns how many characters
// got a slice.
int ApplySlices(TFontModel& model, const std::vector<TSlice>& slices);

}  // namespace kalligon::engine
