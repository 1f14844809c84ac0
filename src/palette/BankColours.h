#pragma once
// Colours made for a palette's blocks: a ramp between two colours, a new bank's block shaded as
// the first bank is, and the map that moves colours outside the banks' block onto the nearest
// colours inside it (so that the banks recolour them).
//
// The banks (engine-fonts.md): a font whose Colors makes blocks of `block` colours swaps the top
// block [256 - block, 256) of the palette per bank; bank b takes its colours from
// [256 - block * (b + 1), 256 - block * b). Bank 0 is the top block itself.

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "palette/PaletteFiles.h"
#include "palette/PcxPalette.h"

namespace kalligon {

// `count` colours from `from` to `to` (both included), each channel evenly spaced and rounded
// to the nearest whole value. One colour is `from`; none is an empty list.
std::vector<TPaletteEntry> ColourRamp(TPaletteEntry from, TPaletteEntry to, std::size_t count);

// The first palette index of bank `bank`'s block, for blocks of `block` colours (1 to 255).
int BankBlockStart(int block, int bank);

// The colours of a new bank of `block` colours: each entry of the first bank's block (the top
// one) shaded the same way, with `base` as what its brightest colour becomes. Each entry takes
// `base` scaled by its brightness over the brightest's (brightness: 299 R + 587 G + 114 B). A
// first bank all black takes `base` throughout.
std::vector<TPaletteEntry> BankLike(const TPalette& palette, int block, TPaletteEntry base);

// Whether the block of bank `bank` holds one colour only (a block nobody designed yet).
bool BankIsBlank(const TPalette& palette, int block, int bank);

// The map that gives each index of `used` outside the banks' block [256 - block, 256) the index
// inside it whose colour is nearest (by the sum of the squared channel differences; the lower
// index on a tie). Index 0, the transparent one, and the indices inside the block stay.
TColourMap IntoBanksMap(const TPalette& palette, const std::bitset<256>& used, int block);

// A map as ParseColourMap reads it: the indices that move, each "FROM=TO", runs of consecutive
// indices going to consecutive ones written as ranges ("5-9=241-245"), runs going to one index
// as a range onto it ("5-9=0"), separated by commas.
// Empty for the identity.
std::string ColourMapText(const TColourMap& map);

}  // namespace kalligon
