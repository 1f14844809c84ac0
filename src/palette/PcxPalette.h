#pragma once
// The palette and the pixels of an 8-bit PCX picture, edited in its stored bytes: everything the
// edit does not concern (header, run lengths, the bytes that pad a line) stays byte for byte.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "palette/PaletteFiles.h"

namespace kalligon {

// The 256 colours of an 8-bit, one-plane PCX: the 768 bytes after the 12 that end the file.
// Raises EPaletteError for a picture of another depth or without that palette.
TPalette PcxPalette(std::string_view pcx);

// The same PCX with `palette` in place of its own. Raises as PcxPalette.
std::vector<std::uint8_t> PcxWithPalette(std::string_view pcx, const TPalette& palette);

// Where a palette index goes: map[i] is the new index of the pixels of index i.
using TColourMap = std::array<std::uint8_t, 256>;

// The map that leaves every index as it is.
TColourMap IdentityColourMap();

// Reads mappings such as "5=9", "5-9=241-245" (a range onto one of the same length) or "5-9=0"
// (a range onto one index), several separated by commas. They apply together ("1=2,2=1" swaps
// two indices); where two name the same index, the later one holds. Raises EPaletteError
// naming the value that is not an index 0-255 or the mapping that cannot be read.
TColourMap ParseColourMap(std::string_view text);

// Columns [First, Last] of the picture (inclusive), to recolour one character only.
struct TColumnRange {
    std::int32_t First = 0;
    std::int32_t Last = 0;
};

// The same 8-bit run-length PCX with every pixel of index i given index map[i] (within
// `columns` only, when given). The runs keep their lengths and places; only a run of one pixel
// may change between a single byte and a count byte (an index of 192 or more needs a count);
// the palette and the bytes that pad each line are unchanged. Raises EPaletteError for a
// picture of another depth, or one whose data ends before its last line.
std::vector<std::uint8_t> RecolourPcx(std::string_view pcx, const TColourMap& map,
                                      std::optional<TColumnRange> columns = std::nullopt);

}  // namespace kalligon
