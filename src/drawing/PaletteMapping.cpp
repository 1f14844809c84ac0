/*
 * Turns RGBA pixels into indices of a 256-colour palette. MapToPalette walks the rows `stride`
 * bytes apart and sends mostly transparent pixels to index 0. It finds every other colour once
 * with NearestIndex's linear search and reuses that result from a cache keyed by colour.
 */
#include "drawing/PaletteMapping.h"

#include <unordered_map>

namespace kalligon {

std::uint8_t NearestIndex(const std::array<TPaletteEntry, 256>& palette, std::uint8_t red,
                          std::uint8_t green, std::uint8_t blue) {
    std::size_t best = 0;
    // -1 means no candidate yet, so entry 0 is always taken first. The strict comparison then
    // keeps the lowest index among ties.
    std::int32_t bestDistance = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::int32_t dr = std::int32_t{palette[i].Red} - red;
        const std::int32_t dg = std::int32_t{palette[i].Green} - green;
        const std::int32_t db = std::int32_t{palette[i].Blue} - blue;
        // At most 3 × 255² = 195075, well inside 32 bits.
        const std::int32_t distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<std::uint8_t>(best);
}

TPixelBlock MapToPalette(const std::uint8_t* rgba, std::int32_t width, std::int32_t height,
                         std::size_t stride, const std::array<TPaletteEntry, 256>& palette) {
    TPixelBlock block;
    if (width <= 0 || height <= 0) {
        return block;
    }
    block.Width = width;
    block.Height = height;
    // Output is packed `width` bytes a row, whatever the input stride.
    block.Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // A picture has few colours next to its pixels: each is looked up once.
    std::unordered_map<std::uint32_t, std::uint8_t> found;
    std::size_t at = 0;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* pixel = rgba + static_cast<std::size_t>(y) * stride;
        for (std::int32_t x = 0; x < width; ++x, pixel += 4) {
            if (pixel[3] < 128) {
                block.Pixels[at++] = 0;
                continue;
            }
            // Red, green and blue are packed into 24 bits and alpha is left out, so colours
            // differing only in opacity share one lookup.
            const std::uint32_t key =
                std::uint32_t{pixel[0]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[2];
            // Inserting a placeholder tells in one lookup whether the colour is new, and only a
            // new colour runs the 256-entry search.
            auto [entry, added] = found.try_emplace(key, 0);
            if (added) {
                entry->second = NearestIndex(palette, pixel[0], pixel[1], pixel[2]);
            }
            block.Pixels[at++] = entry->second;
        }
    }
    return block;
}

}  // namespace kalligon
