#pragma once
// A change of a picture's pixels as one edit keeps it: the changed rectangle with its pixels
// before and after, never a copy of the whole picture. Applying it writes the pixels after,
// reverting it the pixels before.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "drawing/PixelCanvas.h"

namespace kalligon {

struct TPixelPatch {
    TPixelRect Rect;
    std::vector<std::uint8_t> Before;  // Rect's pixels row by row from its top
    std::vector<std::uint8_t> After;

    bool Empty() const { return Rect.Empty(); }
    // Whether any pixel differs between before and after.
    bool Changes() const { return Before != After; }
    // The memory the patch holds for its pixels.
    std::size_t Bytes() const { return Before.capacity() + After.capacity(); }

    // The patch that gives `rect` (clipped to the canvas) the pixels `draw` leaves in it. `draw`
    // is handed a canvas over a copy of the rectangle's pixels, in the picture's coordinates;
    // the picture itself is not changed.
    static TPixelPatch Make(const TPixelCanvas& canvas, const TPixelRect& rect,
                            const std::function<void(TPixelCanvas&)>& draw);
    // A flood fill from (x, y) with `value` (FloodRegion); empty when the seed lies outside or
    // already has that colour.
    static TPixelPatch Fill(const TPixelCanvas& canvas, std::int32_t x, std::int32_t y,
                            std::uint8_t value);

    void Apply(TPixelCanvas& canvas) const { Write(canvas, After); }
    void Revert(TPixelCanvas& canvas) const { Write(canvas, Before); }

    // Joins `later`, made once this patch was applied, into this one: one patch from this one's
    // pixels before to the later one's after. `now` is the picture with both applied.
    void Absorb(const TPixelPatch& later, const TPixelCanvas& now);

private:
    void Write(TPixelCanvas& canvas, const std::vector<std::uint8_t>& pixels) const;
};

}  // namespace kalligon
