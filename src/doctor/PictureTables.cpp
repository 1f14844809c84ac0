#include <algorithm>

#include "doctor/DoctorCheck.h"
#include "doctor/FontDoctor.h"

namespace kalligon::engine {

// Rows in blocks: each block's lowest colour per column (colour 0 counted as above 255) is
// taken with a plain minimum a pixel, which the compiler turns into vector instructions; only a
// column whose lowest colour drops in the block is read again in it, row by row.
TPictureTables::TPictureTables(const TEnginePicture& pixels)
    : FWidth(std::max(pixels.Width, 0)),
      FHeight(std::max(pixels.Height, 0)),
      FTop(FWidth > 0 && FHeight > 0 ? pixels.Row(0) : nullptr),
      FStride(FWidth > 0 && FHeight > 1 ? pixels.Row(1) - pixels.Row(0) : 0) {
    const auto width = static_cast<std::size_t>(FWidth);
    FColumnStarts.assign(width + 1, 0);
    if (FTop == nullptr) {
        return;
    }
    // A colour c as c - 1 in a byte: 0 becomes 255, above every colour that can drop.
    std::vector<std::uint8_t> lowest(width, 255);
    std::vector<std::uint8_t> block(width);
    struct TFound {
        std::uint32_t Column;
        TPixel Pixel;
    };
    std::vector<TFound> found;
    constexpr std::int32_t kBlockRows = 64;
    for (std::int32_t top = 0; top < FHeight; top += kBlockRows) {
        const std::int32_t bottom = std::min(FHeight, top + kBlockRows);
        std::fill(block.begin(), block.end(), std::uint8_t{255});
        for (std::int32_t y = top; y < bottom; ++y) {
            const std::uint8_t* row = pixels.Row(y);
            for (std::size_t x = 0; x < width; ++x) {
                block[x] = std::min(block[x], static_cast<std::uint8_t>(row[x] - 1));
            }
        }
        for (std::size_t x = 0; x < width; ++x) {
            if (block[x] >= lowest[x]) {
                continue;
            }
            for (std::int32_t y = top; y < bottom && lowest[x] > block[x]; ++y) {
                const auto value = static_cast<std::uint8_t>(pixels.Row(y)[x] - 1);
                if (value < lowest[x]) {
                    lowest[x] = value;
                    found.push_back(
                        {static_cast<std::uint32_t>(x), {y, static_cast<std::uint8_t>(value + 1)}});
                }
            }
        }
    }
    // Grouped by column, each column's drops in the order found (top to bottom).
    for (const TFound& f : found) {
        ++FColumnStarts[f.Column + 1];
    }
    for (std::size_t x = 0; x < width; ++x) {
        FColumnStarts[x + 1] += FColumnStarts[x];
    }
    FDrops.resize(found.size());
    std::vector<std::uint32_t> next(FColumnStarts.begin(), FColumnStarts.end() - 1);
    for (const TFound& f : found) {
        FDrops[next[f.Column]++] = f.Pixel;
    }
}

bool TPictureTables::Of(const TEnginePicture& pixels) const {
    const std::int32_t width = std::max(pixels.Width, 0);
    const std::int32_t height = std::max(pixels.Height, 0);
    if (width != FWidth || height != FHeight) {
        return false;
    }
    if (width == 0 || height == 0) {
        return true;
    }
    return pixels.Row(0) == FTop && (height < 2 || pixels.Row(1) - pixels.Row(0) == FStride);
}

std::vector<TPictureTables::TPixel> TPictureTables::FirstBelow(std::int32_t lowest) const {
    std::vector<TPixel> firsts(static_cast<std::size_t>(FWidth));
    for (std::size_t x = 0; x < firsts.size(); ++x) {
        // The colours drop down the column: the first one below `lowest` is the first pixel.
        for (std::uint32_t k = FColumnStarts[x]; k < FColumnStarts[x + 1]; ++k) {
            if (FDrops[k].Colour < lowest) {
                firsts[x] = FDrops[k];
                break;
            }
        }
    }
    return firsts;
}

TOutsideColours::TOutsideColours(const TPictureTables& tables, std::int32_t lowest) {
    const std::vector<TPictureTables::TPixel> firsts = tables.FirstBelow(lowest);
    FWidth = firsts.size();
    FColours.resize(FWidth);
    FTree.assign(2 * FWidth, kNone);
    for (std::size_t x = 0; x < FWidth; ++x) {
        if (firsts[x].Row >= 0) {
            FTree[FWidth + x] = static_cast<std::uint64_t>(firsts[x].Row) * FWidth + x;
            FColours[x] = firsts[x].Colour;
        }
    }
    for (std::size_t i = FWidth; i-- > 1;) {
        FTree[i] = std::min(FTree[2 * i], FTree[2 * i + 1]);
    }
}

int TOutsideColours::First(TEngineGlyph glyph) const {
    auto [from, to] = Columns(glyph);
    std::uint64_t best = kNone;
    for (from += FWidth, to += FWidth; from < to; from /= 2, to /= 2) {
        if (from % 2 == 1) {
            best = std::min(best, FTree[from++]);
        }
        if (to % 2 == 1) {
            best = std::min(best, FTree[--to]);
        }
    }
    return best == kNone ? -1 : FColours[best % FWidth];
}

std::pair<std::size_t, std::size_t> TOutsideColours::Columns(TEngineGlyph glyph) const {
    const std::size_t from = std::min<std::size_t>(glyph.Start, FWidth);
    return {from, std::min<std::size_t>(from + glyph.Width, FWidth)};
}

}  // namespace kalligon::engine
