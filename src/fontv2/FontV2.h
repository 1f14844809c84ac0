#pragma once
// A version-2 font as the game engine holds it: the definition (.def, engine::ReadEngineFontV2)
// and the glyphs and palettes of its SFF file (sff/Sff.h); and text drawn with it the way the
// engine draws it. doc/sff-v2.md describes the engine's rules; in short:
//   - the glyph of character C is sprite (0, C) (in BankType sprite, (bank, C)); the first
//     sprite of a group and number counts; codes run from 0 to 32767;
//   - a glyph advances its sprite's width plus Spacing x; a glyph whose sprite has no picture
//     advances nothing (but counts its width when the text is aligned); a space advances Size
//     width; an unmapped character is a space;
//   - the sprite is drawn with its axis on the pen: AxisX left of it, AxisY above the glyph top
//     (the baseline + Offset y - Size height + 1), as in a version-1 font;
//   - bank b is palette (0, b) of the file, for b below the number of palettes in the file
//     (missing ones are (0, 0)); any other bank is 0. A sprite whose colour depth is not the
//     bank palette's (5 bits for 32 colours, 8 for 256) takes its own palette instead, and the
//     first glyph drawn of a text sets the colours of the whole text;
//   - colour index 0 is transparent, as is any colour of alpha 0 (version 2.01).

#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/EngineDraw.h"
#include "engine/EngineFont.h"
#include "platform/Exceptions.h"
#include "sff/Sff.h"

namespace kalligon::fontv2 {

// A font that cannot be read, converted or drawn as asked; the message says why.
class EFontV2Error : public Exception {
public:
    using Exception::Exception;
};

struct TGlyphV2 {
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::int16_t AxisX = 0;
    std::int16_t AxisY = 0;
    std::uint8_t ColorDepth = 8;
    std::uint16_t Palette = 0;  // its own palette, an index of TFontV2::Palettes
    bool HasPixels = false;
    std::vector<std::uint8_t> Pixels;  // Width x Height
};

struct TFontV2 {
    engine::TEngineFont Def;
    // (group, code) -> glyph.
    std::map<std::pair<std::int32_t, std::int32_t>, TGlyphV2> Glyphs;
    std::vector<sff::TSffColors> Palettes;  // the file's, in file order
    std::vector<sff::TSffColors> Banks;     // bank b's colours
    std::vector<std::uint8_t> BankDepths;   // 8, 5, or 0 (neither, or no (0, b) palette)

    const TGlyphV2* Find(std::int32_t group, std::int32_t code) const;
    // The colours `glyph` is drawn with in bank `bank` (a bank of the font).
    const sff::TSffColors& ColorsOf(const TGlyphV2& glyph, std::size_t bank) const;
};

// The font of definition `def` (ReadEngineFontV2) with the sprites of `file` (those of negative
// numbers too, which no text reaches). Raises EFontV2Error for a definition without [Def] or File,
// and for a TrueType font.
TFontV2 MakeFontV2(engine::TEngineFont def, const sff::TSffFile& file);

// Draws `text` (UTF-8, LF between lines) as the engine draws it: the raster holds every glyph
// drawn (its box is the glyphs' and the lines' widths, not a band of fixed height), 0 where
// nothing is, and the colours of the text; a colour of alpha 0 is drawn as 0. Raises
// EOutOfMemory when the box would take more than kMaxRasterBytes.
engine::TTextRaster DrawTextV2(const TFontV2& font, std::string_view text,
                               const engine::TDrawOptions& options);

}  // namespace kalligon::fontv2
