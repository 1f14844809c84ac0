/*
 * Implements rectangle arithmetic, a canvas that addresses a row-strided 8-bit buffer in picture
 * coordinates, and the tools built on it. Drawing goes through Set or Fill, which clip to the
 * canvas, so shapes partly outside draw only their inside part. FloodRegion only reads the canvas
 * and returns reached pixels as sorted runs per row. Block functions copy a clipped rectangle out,
 * paste it back pixel by pixel, or mirror its packed rows.
 */
#include "drawing/PixelCanvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace kalligon {

TPixelRect Intersection(const TPixelRect& a, const TPixelRect& b) {
    const std::int32_t left = std::max(a.X, b.X);
    const std::int32_t top = std::max(a.Y, b.Y);
    const std::int32_t right = std::min(a.Right(), b.Right());
    const std::int32_t bottom = std::min(a.Bottom(), b.Bottom());
    // Non-overlapping rectangles give right <= left or bottom <= top. For example, {0,0,4,4} and
    // {4,0,2,2} give left 4 and right 4, hence an empty result.
    if (a.Empty() || b.Empty() || right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

TPixelRect Union(const TPixelRect& a, const TPixelRect& b) {
    if (a.Empty()) {
        return b;
    }
    if (b.Empty()) {
        return a;
    }
    const std::int32_t left = std::min(a.X, b.X);
    const std::int32_t top = std::min(a.Y, b.Y);
    return {left, top, std::max(a.Right(), b.Right()) - left,
            std::max(a.Bottom(), b.Bottom()) - top};
}

TPixelRect RectBetween(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    // Adding 1 keeps both corners inside: (5,2) and (3,2) give {3,2,3,1}.
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1};
}

TPixelCanvas::TPixelCanvas(std::uint8_t* top, std::int32_t width, std::int32_t height,
                           std::ptrdiff_t stride, std::int32_t originX, std::int32_t originY)
    : FTop(top),
      FWidth(std::max(0, width)),
      FHeight(std::max(0, height)),
      FStride(stride),
      FOriginX(originX),
      FOriginY(originY) {}

TPixelCanvas TPixelCanvas::Over(std::vector<std::uint8_t>& pixels, const TPixelRect& rect) {
    // The stride is the rectangle's width and the origin its corner, so picture coordinates
    // address the packed vector. The vector must hold rect.Area() bytes.
    return TPixelCanvas(pixels.data(), rect.Width, rect.Height, rect.Width, rect.X, rect.Y);
}

std::vector<std::uint8_t> TPixelCanvas::Copy(const TPixelRect& rect) const {
    // Clipping first keeps every row address inside the canvas. Rows are copied one at a time
    // because canvas rows lie FStride apart, possibly negative, while the result is packed `width`
    // apart.
    const TPixelRect inside = Intersection(rect, Bounds());
    std::vector<std::uint8_t> pixels(inside.Area());
    const auto width = static_cast<std::size_t>(inside.Width);
    for (std::int32_t row = 0; row < inside.Height; ++row) {
        std::memcpy(pixels.data() + static_cast<std::size_t>(row) * width,
                    Address(inside.X, inside.Y + row), width);
    }
    return pixels;
}

void TPixelCanvas::Paste(const TPixelRect& rect, const std::uint8_t* pixels) {
    // Source rows are `width` bytes apart. A negative width copies nothing.
    const auto width = static_cast<std::size_t>(std::max(0, rect.Width));
    for (std::int32_t row = 0; row < rect.Height; ++row) {
        std::memcpy(Address(rect.X, rect.Y + row), pixels + static_cast<std::size_t>(row) * width,
                    width);
    }
}

void TPixelCanvas::Fill(const TPixelRect& rect, std::uint8_t value) {
    // Clipping here lets DrawRectangle pass edges lying partly outside the canvas.
    const TPixelRect inside = Intersection(rect, Bounds());
    for (std::int32_t row = 0; row < inside.Height; ++row) {
        std::memset(Address(inside.X, inside.Y + row), value,
                    static_cast<std::size_t>(inside.Width));
    }
}

void DrawLine(TPixelCanvas& canvas, std::int32_t x0, std::int32_t y0, std::int32_t x1,
              std::int32_t y1, std::uint8_t value) {
    // Bresenham's walk in 64 bits: the error term of a picture's longest lines fits with room.
    const std::int64_t dx = std::abs(std::int64_t{x1} - x0);
    // dy is kept negative so one error term `dx + dy` serves both axes. Trace (0,0) to (3,1): dx
    // 3, dy -1, error 2, visiting (0,0), (1,0), (2,1), (3,1).
    const std::int64_t dy = -std::abs(std::int64_t{y1} - y0);
    const std::int32_t stepX = x0 < x1 ? 1 : -1;
    const std::int32_t stepY = y0 < y1 ? 1 : -1;
    std::int64_t error = dx + dy;
    std::int32_t x = x0;
    std::int32_t y = y0;
    for (;;) {
        // Set drops pixels outside the canvas, but the walk still goes on to the end point.
        canvas.Set(x, y, value);
        if (x == x1 && y == y1) {
            return;
        }
        const std::int64_t doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        // Both tests can pass in one step, which makes a diagonal move.
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

void DrawRectangle(TPixelCanvas& canvas, const TPixelRect& rect, std::uint8_t value) {
    if (rect.Empty()) {
        return;
    }
    // These are the last column and last row themselves, not one past them.
    const std::int32_t right = rect.Right() - 1;
    const std::int32_t bottom = rect.Bottom() - 1;
    canvas.Fill({rect.X, rect.Y, rect.Width, 1}, value);
    canvas.Fill({rect.X, bottom, rect.Width, 1}, value);
    canvas.Fill({rect.X, rect.Y, 1, rect.Height}, value);
    canvas.Fill({right, rect.Y, 1, rect.Height}, value);
}

TFillRegion FloodRegion(const TPixelCanvas& canvas, std::int32_t x, std::int32_t y) {
    TFillRegion region;
    const TPixelRect bounds = canvas.Bounds();
    if (!bounds.Contains(x, y)) {
        return region;
    }
    // The fill spreads over pixels holding exactly this index.
    const std::uint8_t seed = canvas.At(x, y);
    // The pixels reached, a bit each, a row's bits made only when the fill reaches the row: a
    // fill inside one glyph of a wide strip touches a few rows of bits.
    const auto rows = static_cast<std::size_t>(bounds.Height);
    std::vector<std::vector<std::uint64_t>> reached(rows);
    std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> runs(rows);
    // Words of 64 bits per row, rounded up: a width of 100 takes 2.
    const auto words = (static_cast<std::size_t>(bounds.Width) + 63) / 64;
    const auto isReached = [&](std::int32_t cx, std::int32_t cy) {
        const std::vector<std::uint64_t>& bits = reached[static_cast<std::size_t>(cy - bounds.Y)];
        const auto bit = static_cast<std::size_t>(cx - bounds.X);
        // A row without bits has not been reached at all.
        return !bits.empty() && ((bits[bit / 64] >> (bit % 64)) & 1U) != 0;
    };
    const auto open = [&](std::int32_t cx, std::int32_t cy) {
        return canvas.At(cx, cy) == seed && !isReached(cx, cy);
    };
    std::int32_t top = y;
    std::int32_t bottom = y;
    std::int32_t left = x;
    std::int32_t right = x;
    // An explicit stack instead of recursion. A pixel may be pushed twice, and the open test at
    // pop drops it once filled.
    std::vector<std::pair<std::int32_t, std::int32_t>> todo{{x, y}};
    while (!todo.empty()) {
        const auto [px, py] = todo.back();
        todo.pop_back();
        if (!open(px, py)) {
            continue;
        }
        std::int32_t first = px;
        std::int32_t last = px;
        // The popped pixel widens to the full run of open pixels in its row, within the canvas.
        while (first > bounds.X && open(first - 1, py)) {
            --first;
        }
        while (last + 1 < bounds.Right() && open(last + 1, py)) {
            ++last;
        }
        const auto row = static_cast<std::size_t>(py - bounds.Y);
        std::vector<std::uint64_t>& bits = reached[row];
        // Bits are allocated only when the fill first reaches a row.
        if (bits.empty()) {
            bits.assign(words, 0);
        }
        for (std::int32_t cx = first; cx <= last; ++cx) {
            const auto bit = static_cast<std::size_t>(cx - bounds.X);
            bits[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
        runs[row].emplace_back(first, last + 1);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
        left = std::min(left, first);
        // `right` is the last reached column, hence the +1 when Bounds is formed.
        right = std::max(right, last);
        for (const std::int32_t ny : {py - 1, py + 1}) {
            if (ny < bounds.Y || ny >= bounds.Bottom()) {
                continue;
            }
            bool inRun = false;
            // One seed is pushed per stretch of open pixels above or below the run. A run over
            // columns 2..6, with neighbours open at 2, 3, 5 and 6, pushes (2,ny) and (5,ny).
            for (std::int32_t cx = first; cx <= last; ++cx) {
                if (open(cx, ny)) {
                    if (!inRun) {
                        todo.emplace_back(cx, ny);
                    }
                    inRun = true;
                } else {
                    inRun = false;
                }
            }
        }
    }
    region.Bounds = {left, top, right - left + 1, bottom - top + 1};
    for (std::int32_t row = top; row <= bottom; ++row) {
        auto& rowRuns = runs[static_cast<std::size_t>(row - bounds.Y)];
        // Runs of a row arrive in stack order, so they are sorted by first column.
        std::sort(rowRuns.begin(), rowRuns.end());
        region.Runs.push_back(std::move(rowRuns));
    }
    return region;
}

TPixelBlock CopyBlock(const TPixelCanvas& canvas, const TPixelRect& rect) {
    const TPixelRect inside = Intersection(rect, canvas.Bounds());
    // Copy clips the already clipped rectangle again to the same result, so the width matches the
    // pixels.
    return {inside.Width, inside.Height, canvas.Copy(inside)};
}

void PasteBlock(TPixelCanvas& canvas, const TPixelBlock& block, std::int32_t x, std::int32_t y) {
    // The target is clipped to both block and canvas, so `column - x` and `row - y` always fall
    // inside the block.
    const TPixelRect target = Intersection({x, y, block.Width, block.Height}, canvas.Bounds());
    for (std::int32_t row = target.Y; row < target.Bottom(); ++row) {
        for (std::int32_t column = target.X; column < target.Right(); ++column) {
            canvas.Set(column, row, block.At(column - x, row - y));
        }
    }
}

TPixelBlock FlippedHorizontally(const TPixelBlock& block) {
    TPixelBlock flipped = block;
    const auto width = static_cast<std::size_t>(std::max(0, block.Width));
    for (std::size_t row = 0; row * width < flipped.Pixels.size(); ++row) {
        const auto begin = flipped.Pixels.begin() + static_cast<std::ptrdiff_t>(row * width);
        // Each packed row is reversed in place in the copy.
        std::reverse(begin, begin + static_cast<std::ptrdiff_t>(width));
    }
    return flipped;
}

TPixelBlock FlippedVertically(const TPixelBlock& block) {
    TPixelBlock flipped = block;
    const auto width = static_cast<std::size_t>(std::max(0, block.Width));
    for (std::int32_t row = 0; row < block.Height; ++row) {
        // Rows are read from the untouched original, so no row is overwritten before it is copied.
        // With Height 3, row 0 gets row 2.
        std::memcpy(flipped.Pixels.data() + static_cast<std::size_t>(row) * width,
                    block.Pixels.data() + static_cast<std::size_t>(block.Height - 1 - row) * width,
                    width);
    }
    return flipped;
}

}  // namespace kalligon
