#pragma once
// The generator: a font of the game engine made from a FreeType face, as a font model and an
// 8-bit picture in memory (GenerateFont), and as a font file's sections (StoreFont). The editor
// and kalligon-cli call it with the same options.
//
// What it makes, so that the engine draws what FreeType draws:
//   - one strip, each glyph in a cell that starts at the pen position and is as wide as the
//     glyph's advance, widened only where ink overhangs (the format has no bearings: ink left
//     of the pen moves the glyph right within its cell by that much); a fixed font's cells are
//     all as wide as the widest, every glyph moved right by the largest left overhang;
//   - the baseline on row Size.h - 1 (the bottom of 'H' sits on it; with an outline or a shadow
//     below the glyph, the bottom of the outlined and shadowed 'H'); descenders hang below, so
//     the picture is taller than Size.h; Spacing y makes the line step the font's line height;
//     Size.w is the space's advance (the space is never mapped: the engine advances Size.w);
//   - colour 0 transparent; glyph pixels only in the top `Colors` entries, the entries each
//     palette bank swaps, every bank holding the same ramp in its own glyph colour;
//   - [Map] lines with start and width, no blank or comment lines; characters outside
//     printable ASCII, '[' and ';' as 0xNN codes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/DefinitionKeys.h"
#include "document/FontModel.h"
#include "generate/FontFace.h"
#include "raster/Bitmap.h"

namespace kalligon {
class TFNT;
}

namespace kalligon::generate {

struct TRgb {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;

    bool operator==(const TRgb&) const = default;
};

// "#rrggbb" (the '#' may be left out). Nothing for any other text.
std::optional<TRgb> ParseColor(std::string_view text);

inline constexpr std::int32_t kMinPixelSize = 1;
inline constexpr std::int32_t kMaxPixelSize = 1000;
inline constexpr std::int32_t kMaxOutline = 32;
inline constexpr std::int32_t kMaxShadow = 64;

enum class TCharset { Ascii, Latin1 };

// The code points of a character set: ASCII 0x20-0x7E, Latin-1 0x20-0x7E and 0xA0-0xFF.
std::vector<char32_t> CharsetCharacters(TCharset charset);
// The code points of UTF-8 text, in order; a byte that starts no UTF-8 character stands for
// itself (Latin-1).
std::vector<char32_t> CharactersOfText(std::string_view text);
// The characters a font's map names as the game engine reads it, in map order.
std::vector<char32_t> CharactersOfMap(std::string_view definitionText);

struct TGenerateOptions {
    std::int32_t PixelSize = 16;       // the em size: FT_Set_Pixel_Sizes(0, PixelSize)
    std::vector<char32_t> Characters;  // in map order; repeats and the space are left out
    TFontType Type = TFontType::Variable;
    bool Mono = false;  // FreeType's 1-bit rendering; else anti-aliased
    TRgb Color{255, 255, 255};
    std::int32_t Outline = 0;  // pixels around the glyph, 0 none
    TRgb OutlineColor{0, 0, 0};
    std::int32_t ShadowX = 0;  // the shadow's offset (right, down); 0,0 none
    std::int32_t ShadowY = 0;
    TRgb ShadowColor{0, 0, 0};
    std::optional<std::pair<TRgb, TRgb>> Gradient;  // glyph colour from the top row to the bottom
    // Colors in [Def]: a multiple of 16 from 16 to 240, or 255; 0 chooses the least multiple of
    // 16 that holds the colours drawn.
    std::int32_t Colors = 0;
    std::vector<TRgb> Banks;  // the glyph colour of banks 1, 2...; bank 0 is Color / Gradient
    std::optional<std::pair<std::int32_t, std::int32_t>> Spacing;  // Spacing as given
};

// Where one character went.
struct TGlyphPlacement {
    char32_t Code = 0;
    std::int32_t Start = 0;     // the cell's first column
    std::int32_t Width = 0;     // the cell's width
    std::int32_t InkShift = 0;  // columns the glyph moved right of the pen within its cell
    std::int32_t Advance = 0;   // FreeType's advance, rounded
};

struct TGeneratedFont {
    TFontModel Model;                     // parameters, type and characters; no source text
    TBitmap Picture;                      // 8 bits per pixel, 256-colour palette
    std::vector<TGlyphPlacement> Glyphs;  // in map order
    std::vector<char32_t> Missing;        // asked for, but the font has no glyph for them
    std::int32_t CoverageLevels = 0;      // anti-aliasing levels the palette holds (1: mono)
};

// Draws the characters of `options` from `face` (its size set here). Characters the face lacks
// are left out and listed in Missing. Raises EGenerate for options that make no font (a size
// outside 1 to 1000, no characters, none the font has, more banks or colours than the palette
// holds, a picture wider than a font can be) and for a face FreeType cannot draw.
TGeneratedFont GenerateFont(TFontFace& face, const TGenerateOptions& options);

// The generated font as a font file's sections: the definition text and the picture encoded
// as PCX.
void StoreFont(const TGeneratedFont& font, TFNT& file);

// The [Map] token of a code point: the character itself for printable ASCII other than '['
// and ';', else 0xNN (at least two hex digits).
std::string MapToken(char32_t code);

}  // namespace kalligon::generate
