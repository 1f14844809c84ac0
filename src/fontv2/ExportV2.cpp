/*
 * Turns a font as the engine reads it, with its 8-bit picture, into the bytes of an SFF file and
 * the text of a .def. Glyphs are taken in ascending code order, and each becomes sprite (0, code).
 * The sprite holds only the rows of its cell from the first to the last row with a non-zero pixel,
 * and its AxisY makes up for the rows cut from the top. Each colour bank of the font becomes
 * palette (0, b). Then the SFF file is written and the definition text is built from the font's
 * Size, Spacing and Offset.
 */
#include <algorithm>

#include "fontv2/ConvertV2.h"

namespace kalligon::fontv2 {

namespace {

// Formats two numbers as the definition writes a pair, e.g. 8 and -2 give "8,-2".
std::string Pair(std::int32_t a, std::int32_t b) {
    return std::to_string(a) + "," + std::to_string(b);
}

}  // namespace

TExportedV2 ExportFontV2(const engine::TEngineFont& font, const engine::TEnginePicture& picture,
                         const std::string& name, const std::string& sffFile) {
    if (!font.HasDef) {
        throw EFontV2Error("the font has no [Def] section the game engine reads");
    }
    if (picture.Width <= 0 || picture.Height <= 0) {
        throw EFontV2Error("the font has no 8-bit picture the game engine draws");
    }
    TExportedV2 out;
    sff::TSffFile file;
    // The glyphs are copied out and sorted so the sprites come out in ascending code order,
    // whatever order Glyphs() yields.
    std::vector<std::pair<std::int32_t, engine::TEngineGlyph>> glyphs(font.Glyphs().begin(),
                                                                      font.Glyphs().end());
    std::sort(glyphs.begin(), glyphs.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : glyphs) {
        const std::int32_t code = entry.first;
        const engine::TEngineGlyph& glyph = entry.second;
        // Sprite numbers are 16-bit signed, so a code outside 0..32767 cannot be stored.
        if (code < 0 || code > 32767) {
            throw EFontV2Error("character code " + std::to_string(code) +
                               " cannot be a sprite number (they run from 0 to 32767)");
        }
        sff::TSffSprite sprite;
        sprite.Number = static_cast<std::int16_t>(code);
        sprite.Width = glyph.Width;
        // The rows of the cell that hold a colour.
        const auto pixel = [&](std::int32_t x, std::int32_t y) -> std::uint8_t {
            // Columns past the picture's right edge read as 0, so a cell that runs off the strip
            // is transparent there; rows are always inside, since y stays below picture.Height.
            const std::int32_t column = glyph.Start + x;
            return column < picture.Width ? picture.At(column, y) : 0;
        };
        // first starts past the last row and last before the first, so a cell with no non-zero
        // pixel leaves last at -1.
        std::int32_t first = picture.Height;
        std::int32_t last = -1;
        for (std::int32_t y = 0; y < picture.Height; ++y) {
            for (std::int32_t x = 0; x < glyph.Width; ++x) {
                if (pixel(x, y) != 0) {
                    first = std::min(first, y);
                    last = y;
                    break;
                }
            }
        }
        if (glyph.Width == 0) {
            first = 0;
            last = -1;  // no picture: the engine advances it by nothing, as the cell of width 0
        } else if (last < 0) {
            first = 0;
            last = 0;  // one transparent row, so that the engine advances it by its width
        }
        // For a width-0 glyph last - first + 1 is 0, so the sprite has no rows and no pixels.
        sprite.Height = static_cast<std::uint16_t>(last - first + 1);
        // The engine draws the sprite AxisY rows above the glyph top, so -first puts the cut rows
        // back: a glyph whose first coloured row is 3 gets AxisY -3 and is drawn 3 rows below the
        // top, where row 3 of its cell was.
        sprite.AxisY = static_cast<std::int16_t>(-first);
        sprite.HasPixels = sprite.Width != 0 && sprite.Height != 0;
        sprite.Pixels.reserve(std::size_t{sprite.Width} * sprite.Height);
        for (std::int32_t y = first; y <= last; ++y) {
            for (std::int32_t x = 0; x < glyph.Width; ++x) {
                sprite.Pixels.push_back(pixel(x, y));
            }
        }
        file.Sprites.push_back(std::move(sprite));
    }
    for (std::int32_t b = 0; b < font.BankCount(); ++b) {
        const std::array<TPaletteEntry, 256> bank = engine::BankPalette(font, picture.Palette, b);
        sff::TSffPalette palette;
        palette.Number = static_cast<std::int16_t>(b);
        for (std::size_t i = 0; i < 256; ++i) {
            // Index 0 gets alpha 0 and every other index 255, so index 0 is the only colour made
            // transparent by its alpha.
            palette.Colors[i] = {bank[i].Red, bank[i].Green, bank[i].Blue,
                                 static_cast<std::uint8_t>(i == 0 ? 0 : 255)};
        }
        file.Palettes.push_back(palette);
    }
    if (font.BankType == "sprite") {
        out.Notes.push_back(
            "BankType = sprite is not carried over: the version-2 font takes its "
            "banks from its palettes");
    }
    out.Sprites = sff::WriteSff(file);
    // Quote marks and line breaks are dropped from the name so it stays one quoted value on one
    // line.
    std::string quoted;
    for (const char c : name) {
        if (c != '"' && c != '\r' && c != '\n') {
            quoted += c;
        }
    }
    const char* const lf = "\r\n";
    // Size, Spacing and Offset go over unchanged, and File names the sprite file as given, with no
    // directory added.
    out.Definition = std::string("[FNT v2]") + lf + "fntversion = 2,00" + lf + "name = \"" +
                     quoted + "\"" + lf + lf + "[Def]" + lf + "Type = bitmap" + lf +
                     "Size = " + Pair(font.SizeWidth, font.SizeHeight) + lf +
                     "Spacing = " + Pair(font.SpacingX, font.SpacingY) + lf +
                     "Offset = " + Pair(font.OffsetX, font.OffsetY) + lf + "File = " + sffFile + lf;
    return out;
}

}  // namespace kalligon::fontv2
