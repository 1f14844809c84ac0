/*
 * Computes colours and index maps for a palette whose top entries are split into banks of `block`
 * colours. BankBlockStart gives each block's first index, and BankLike, BankIsBlank and
 * IntoBanksMap all index the palette through it. Channel rounds and clamps every computed
 * component, while Brightness and Distance are the two colour measures the other functions compare
 * by.
 */
#include "palette/BankColours.h"

#include <algorithm>
#include <cmath>

namespace kalligon {

namespace {

std::uint8_t Channel(double value) {
    // lround rounds halves away from zero, so 127.5 becomes 128, and clamping keeps any overshoot
    // within a byte.
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

std::int64_t Brightness(const TPaletteEntry& colour) {
    return 299 * std::int64_t{colour.Red} + 587 * std::int64_t{colour.Green} +
           114 * std::int64_t{colour.Blue};
}

int Distance(const TPaletteEntry& a, const TPaletteEntry& b) {
    const int red = a.Red - b.Red;
    const int green = a.Green - b.Green;
    const int blue = a.Blue - b.Blue;
    return red * red + green * green + blue * blue;
}

}  // namespace

std::vector<TPaletteEntry> ColourRamp(TPaletteEntry from, TPaletteEntry to, std::size_t count) {
    std::vector<TPaletteEntry> ramp;
    ramp.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // With one colour there is no step to divide by, so t stays 0 and the colour is `from`.
        // Example: 0 to 255 in 3 colours gives t = 0, 0.5 and 1, hence 0, 128 and 255.
        const double t = count == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(count - 1);
        // The bytes are promoted to int before b - a, so a falling channel gives a negative
        // difference rather than wrapping.
        const auto mix = [t](std::uint8_t a, std::uint8_t b) { return Channel(a + (b - a) * t); };
        ramp.push_back({mix(from.Red, to.Red), mix(from.Green, to.Green), mix(from.Blue, to.Blue)});
    }
    return ramp;
}

int BankBlockStart(int block, int bank) {
    // Example: block 16 gives 240 for bank 0, 224 for bank 1 and 208 for bank 2.
    return 256 - block * (bank + 1);
}

std::vector<TPaletteEntry> BankLike(const TPalette& palette, int block, TPaletteEntry base) {
    const int first = BankBlockStart(block, 0);
    std::int64_t brightest = 0;
    for (int i = first; i < 256; ++i) {
        brightest = std::max(brightest, Brightness(palette[static_cast<std::size_t>(i)]));
    }
    std::vector<TPaletteEntry> bank;
    bank.reserve(static_cast<std::size_t>(block));
    for (int i = first; i < 256; ++i) {
        // Example: with base (200, 100, 0), an entry half as bright as the brightest becomes (100,
        // 50, 0), and the brightest itself becomes the base.
        const double shade =
            brightest == 0 ? 1.0
                           : static_cast<double>(Brightness(palette[static_cast<std::size_t>(i)])) /
                                 static_cast<double>(brightest);
        bank.push_back(
            {Channel(base.Red * shade), Channel(base.Green * shade), Channel(base.Blue * shade)});
    }
    return bank;
}

bool BankIsBlank(const TPalette& palette, int block, int bank) {
    const auto first = static_cast<std::size_t>(BankBlockStart(block, bank));
    const auto end = first + static_cast<std::size_t>(block);
    return std::all_of(palette.begin() + static_cast<std::ptrdiff_t>(first),
                       palette.begin() + static_cast<std::ptrdiff_t>(end),
                       [&](const TPaletteEntry& colour) { return colour == palette[first]; });
}

TColourMap IntoBanksMap(const TPalette& palette, const std::bitset<256>& used, int block) {
    TColourMap map = IdentityColourMap();
    const int lowest = BankBlockStart(block, 0);
    // Starting at 1 leaves the transparent index as the identity map set it, and the loop stops
    // below the block, so the block's own indices are never moved.
    for (int index = 1; index < lowest; ++index) {
        if (!used[static_cast<std::size_t>(index)]) {
            continue;
        }
        const TPaletteEntry& colour = palette[static_cast<std::size_t>(index)];
        int nearest = lowest;
        // The strict < keeps the lower candidate on equal distances.
        for (int candidate = lowest + 1; candidate < 256; ++candidate) {
            if (Distance(colour, palette[static_cast<std::size_t>(candidate)]) <
                Distance(colour, palette[static_cast<std::size_t>(nearest)])) {
                nearest = candidate;
            }
        }
        map[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(nearest);
    }
    return map;
}

std::string ColourMapText(const TColourMap& map) {
    std::string text;
    std::size_t i = 0;
    while (i < map.size()) {
        if (map[i] == i) {
            ++i;
            continue;
        }
        // A run going to consecutive indices ("5-9=241-245"), else one going to one index
        // ("5-9=0").
        std::size_t last = i;
        // The map[last + 1] != last + 1 test keeps indices that stay in place out of a run.
        while (last + 1 < map.size() && map[last + 1] != last + 1 &&
               map[last + 1] == map[last] + 1) {
            ++last;
        }
        bool ontoOne = false;
        if (last == i) {
            // This is tried only when no consecutive run formed. Example: 5→0 and 6→0 give
            // "5-6=0", while 5→241 and 6→242 are caught by the first loop and give "5-6=241-242".
            while (last + 1 < map.size() && map[last + 1] != last + 1 && map[last + 1] == map[i]) {
                ++last;
                ontoOne = true;
            }
        }
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(i);
        if (last != i) {
            text += '-' + std::to_string(last);
        }
        text += '=' + std::to_string(map[i]);
        if (last != i && !ontoOne) {
            text += '-' + std::to_string(map[last]);
        }
        i = last + 1;
    }
    return text;
}

}  // namespace kalligon
