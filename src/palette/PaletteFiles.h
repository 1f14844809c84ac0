#pragma once
// Palette files: the colours of a palette as other programs keep them.
//
//   .act  Adobe colour table: 256 x (red, green, blue) bytes, optionally followed by the number
//         of colours used and the transparent index (two 16-bit big-endian numbers).
//   .pal  JASC (Paint Shop Pro) palette: the lines "JASC-PAL", "0100", the number of colours,
//         then one "R G B" line per colour.
//   .gpl  GIMP palette: "GIMP Palette", optional "Name:" and "Columns:" lines and "#" comments,
//         then one "R G B" line per colour, each optionally followed by a name.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exceptions.h"
#include "raster/Bitmap.h"

namespace kalligon {

using TPalette = std::array<TPaletteEntry, 256>;

enum class TPaletteFormat { Act, Jasc, Gimp };

// A palette file that cannot be read, or a name whose extension names no palette format. The
// message says what is wrong, without the file's name (the caller adds it).
class EPaletteError : public Exception {
public:
    using Exception::Exception;
};

// The format named by a file's extension (".act", ".pal", ".gpl", any case). Raises
// EPaletteError for any other.
TPaletteFormat PaletteFormatOf(std::string_view fileName);

// The colours a palette file holds, 1 to 256 of them, in order. Raises EPaletteError for bytes
// that are not a file of `format` (an .act of another size than 768 or 772 bytes, a text file
// without its first line, a colour above 255, more than 256 colours, none at all).
std::vector<TPaletteEntry> ReadPaletteFile(std::string_view bytes, TPaletteFormat format);

// The palette as a file of `format`: all 256 colours; `name` goes into a GIMP palette's "Name:".
// Line ends are CR LF for JASC (as Paint Shop Pro writes them) and LF for GIMP.
std::string WritePaletteFile(const TPalette& palette, TPaletteFormat format, std::string_view name);

// `colours` over `palette`: entry i takes colour i; the entries past the last colour keep theirs.
TPalette PaletteWith(const TPalette& palette, const std::vector<TPaletteEntry>& colours);

}  // namespace kalligon
