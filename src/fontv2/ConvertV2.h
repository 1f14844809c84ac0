#pragma once
// A version-1 font (.fnt) made into a version-2 one (.def and .sff) and back, each drawing
// what the other draws (doc/sff-v2.md, "Conversions").

#include <cstdint>
#include <string>
#include <vector>

#include "document/Fnt.h"
#include "engine/EngineDraw.h"
#include "engine/EngineFont.h"
#include "fontv2/FontV2.h"
#include "sff/Sff.h"

namespace kalligon::fontv2 {

struct TExportedV2 {
    std::string Definition;             // the .def text, CR LF line ends
    std::vector<std::uint8_t> Sprites;  // the .sff file
    std::vector<std::string> Notes;     // what the version-2 font does not keep
};

// The version-2 font of a version-1 font as the engine reads it (`font`, ReadEngineFont) with
// its picture: one sprite (0, code) a mapped character, as wide as its cell and cut to the rows
// that hold a colour (its axis set so that it lands where the glyph did; an empty glyph keeps
// one row), one palette (0, b) of 256 colours a bank the engine makes from Colors (alpha 0 on
// index 0, 255 elsewhere). The .def names `name` and the sprite file `sffFile`. Raises
// EFontV2Error for a font without [Def], without a picture, or with a code outside 0..32767.
TExportedV2 ExportFontV2(const engine::TEngineFont& font, const engine::TEnginePicture& picture,
                         const std::string& name, const std::string& sffFile);

// The version-1 font of a version-2 one: the glyphs (0, code) side by side in one 8-bit strip
// as tall as every glyph's axis asks, Size and Spacing y moved so that each glyph lands where
// the version-2 font draws it and the line step stays, the map written with 0xNN codes and
// Colors chosen so that the banks draw the version-2 palettes (bank 0 alone, with a note, where
// no Colors can). The notes say what the version-1 font draws otherwise. Raises EFontV2Error
// for negative codes and for a strip too large for a PCX picture (65535 pixels a side).
void ImportFontV2(const TFontV2& font, TFNT& out, std::vector<std::string>& notes);

}  // namespace kalligon::fontv2
