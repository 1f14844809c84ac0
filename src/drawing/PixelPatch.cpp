/*
 * Builds, applies, reverts and merges pixel patches over a TPixelCanvas. Make clips the rectangle,
 * takes the canvas's pixels there as Before, starts After as the same pixels and lets a callback
 * draw onto a canvas lying over After; Fill builds that callback from a flood region. Apply and
 * Revert both go through Write, which pastes one buffer into the patch rectangle. Absorb merges a
 * later patch into an earlier one, rebuilding both buffers over the union rectangle from the
 * current canvas.
 */
#include "drawing/PixelPatch.h"

#include <algorithm>

namespace kalligon {

namespace {

// Writes `pixels` (of `from`) into the part of `into` (a buffer of `intoRect`'s pixels) they
// share.
void CopyInto(std::vector<std::uint8_t>& into, const TPixelRect& intoRect,
              const std::vector<std::uint8_t>& pixels, const TPixelRect& from) {
    // Offsets are measured from each rectangle's own top-left, with rows of that rectangle's
    // width. Example: `from` at (5, 5) width 4, `intoRect` at (0, 0) width 10, row 6: source 1 x 4
    // + 0 = 4, target 6 x 10 + 5 = 65.
    const TPixelRect shared = Intersection(intoRect, from);
    for (std::int32_t row = shared.Y; row < shared.Bottom(); ++row) {
        const std::size_t source = static_cast<std::size_t>(row - from.Y) * from.Width +
                                   static_cast<std::size_t>(shared.X - from.X);
        const std::size_t target = static_cast<std::size_t>(row - intoRect.Y) * intoRect.Width +
                                   static_cast<std::size_t>(shared.X - intoRect.X);
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(source), shared.Width,
                    into.begin() + static_cast<std::ptrdiff_t>(target));
    }
}

}  // namespace

TPixelPatch TPixelPatch::Make(const TPixelCanvas& canvas, const TPixelRect& rect,
                              const std::function<void(TPixelCanvas&)>& draw) {
    TPixelPatch patch;
    // Clipping first keeps Before and After to pixels that exist on the canvas.
    patch.Rect = Intersection(rect, canvas.Bounds());
    if (patch.Rect.Empty()) {
        // An empty clip is reset to the default rectangle, so Empty() holds and no pixel buffers
        // are filled.
        patch.Rect = {};
        return patch;
    }
    patch.Before = canvas.Copy(patch.Rect);
    patch.After = patch.Before;
    // The canvas handed to draw lies over After, so its writes land there while Before keeps the
    // original pixels.
    TPixelCanvas after = TPixelCanvas::Over(patch.After, patch.Rect);
    draw(after);
    return patch;
}

TPixelPatch TPixelPatch::Fill(const TPixelCanvas& canvas, std::int32_t x, std::int32_t y,
                              std::uint8_t value) {
    // A seed outside the canvas, or one already holding `value`, gives the default empty patch
    // without computing a region.
    if (!canvas.Contains(x, y) || canvas.At(x, y) == value) {
        return {};
    }
    const TFillRegion region = FloodRegion(canvas, x, y);
    // The patch spans the region's bounding box; only the runs are filled, so box pixels outside
    // the region keep in After the value they have in Before.
    return Make(canvas, region.Bounds, [&](TPixelCanvas& after) {
        for (std::size_t row = 0; row < region.Runs.size(); ++row) {
            // Runs[row] belongs to picture row Bounds.Y + row; each (first, end) pair is a
            // half-open column range, filled as a one-pixel-high rectangle.
            const auto py = region.Bounds.Y + static_cast<std::int32_t>(row);
            for (const auto& [first, end] : region.Runs[row]) {
                after.Fill({first, py, end - first, 1}, value);
            }
        }
    });
}

void TPixelPatch::Write(TPixelCanvas& canvas, const std::vector<std::uint8_t>& pixels) const {
    if (!Rect.Empty()) {
        // `pixels` must hold Rect.Width x Rect.Height bytes, row by row from the top.
        canvas.Paste(Rect, pixels.data());
    }
}

void TPixelPatch::Absorb(const TPixelPatch& later, const TPixelCanvas& now) {
    if (later.Empty()) {
        return;
    }
    // An empty earlier patch takes the later one whole.
    if (Empty()) {
        *this = later;
        return;
    }
    // The union can cover pixels neither patch changed; those get the current picture's value in
    // both buffers, so the merged patch leaves them as they are.
    const TPixelRect joined = Union(Rect, later.Rect);
    // After: the picture as it is now. Before: the same, with each patch's own pixels before
    // where it changed them, this one's (the earlier) last.
    std::vector<std::uint8_t> after = now.Copy(joined);
    std::vector<std::uint8_t> before = after;
    CopyInto(before, joined, later.Before, later.Rect);
    // Where both rectangles overlap, this copy overwrites the later patch's, so such a pixel
    // reverts to its value from before the earlier patch.
    CopyInto(before, joined, Before, Rect);
    Rect = joined;
    Before = std::move(before);
    After = std::move(after);
}

}  // namespace kalligon
