/*
 * Builds a version-2 font from a definition and the sprites and palettes of its SFF file, and
 * draws text with it into an 8-bit raster. MakeFontV2 keys glyphs by (group, number) and turns
 * palettes (0, b) into banks, each with a colour depth. ColorsOf compares that depth with a
 * glyph's depth to choose between the bank and the glyph's own palette. DrawTextV2 takes the text
 * one LF-separated line at a time: PlaceRunes turns unmapped characters into spaces, TextWidth
 * gives the width used for alignment, and each drawn glyph becomes a cell that widens a shared
 * bounding box. Only after every line is laid out is the raster sized to that box and the cells
 * copied into it, scaled.
 */
#include "fontv2/FontV2.h"

#include <algorithm>
#include <string>

#include "raster/Image.h"

namespace kalligon::fontv2 {

// Returns nullptr when the font has no sprite of that group and code.
const TGlyphV2* TFontV2::Find(std::int32_t group, std::int32_t code) const {
    const auto found = Glyphs.find({group, code});
    return found == Glyphs.end() ? nullptr : &found->second;
}

const sff::TSffColors& TFontV2::ColorsOf(const TGlyphV2& glyph, std::size_t bank) const {
    // A bank made for a missing (0, b) palette has depth 0, which no glyph depth of 8 or 5
    // matches, so such a bank yields the glyph's own palette whenever that index exists. bank must
    // be below Banks.size(); BankDepths is pushed alongside Banks, so both have the same length.
    if (bank < BankDepths.size() && BankDepths[bank] != glyph.ColorDepth &&
        glyph.Palette < Palettes.size()) {
        return Palettes[glyph.Palette];
    }
    return Banks[bank];
}

TFontV2 MakeFontV2(engine::TEngineFont def, const sff::TSffFile& file) {
    if (!def.HasDef) {
        throw EFontV2Error("the definition has no [Def] section");
    }
    if (def.Type == "truetype") {
        throw EFontV2Error("a TrueType font, not a bitmap font");
    }
    if (def.File.empty()) {
        throw EFontV2Error("the [Def] section names no File");
    }
    TFontV2 font;
    font.Def = std::move(def);
    for (const sff::TSffSprite& sprite : file.Sprites) {
        TGlyphV2 glyph;
        glyph.Width = sprite.Width;
        glyph.Height = sprite.Height;
        glyph.AxisX = sprite.AxisX;
        glyph.AxisY = sprite.AxisY;
        glyph.ColorDepth = sprite.ColorDepth;
        glyph.Palette = sprite.Palette;
        glyph.HasPixels = sprite.HasPixels;
        glyph.Pixels = sprite.Pixels;
        // emplace leaves an existing key alone, so of two sprites with the same group and number,
        // the first in the file is kept.
        font.Glyphs.emplace(std::make_pair(std::int32_t{sprite.Group}, std::int32_t{sprite.Number}),
                            std::move(glyph));
    }
    for (const sff::TSffPalette& palette : file.Palettes) {
        font.Palettes.push_back(palette.Colors);
    }
    // Palette (0, 0) fills in for every missing bank; when the file has no (0, 0), the file's
    // first palette does.
    const sff::TSffPalette* first = file.FindPalette(0, 0);
    // There is one bank per palette in the file, bank b being palette (0, b). The loop does not
    // run for a file without palettes, so Palettes[0] is read only when it exists. A b above 32767
    // would not fit the 16-bit palette number, so those banks also take the fallback.
    for (std::size_t b = 0; b < file.Palettes.size(); ++b) {
        const sff::TSffPalette* palette = file.FindPalette(0, static_cast<std::int16_t>(b));
        if (palette == nullptr || b > 32767) {
            font.Banks.push_back(first != nullptr ? first->Colors : file.Palettes[0].Colors);
            font.BankDepths.push_back(0);
            continue;
        }
        font.Banks.push_back(palette->Colors);
        // 256 colours count as depth 8, 32 as depth 5, and any other count as 0.
        font.BankDepths.push_back(palette->ColorCount == 256  ? 8
                                  : palette->ColorCount == 32 ? 5
                                                              : 0);
    }
    return font;
}

namespace {

// A character of a line: the byte offset where it starts and its code.
struct TPlaced {
    std::size_t ByteIndex = 0;
    std::int32_t Code = 0;
};

// The characters of a line after the engine turned the first byte of every one the font does
// not have into a space.
std::vector<TPlaced> PlaceRunes(const TFontV2& font, std::string_view line, std::int32_t group) {
    // The first pass reads the original line and writes spaces into a copy. Only the first byte of
    // an unmapped character is replaced, so a multi-byte character leaves its other bytes in
    // place. The second pass decodes the copy anew, those leftover bytes included. Spaces are kept
    // even when the font has no glyph for them.
    std::string bytes(line);
    for (std::size_t at = 0; at < line.size();) {
        const engine::TRune rune = engine::DecodeRune(line, at);
        const auto code = static_cast<std::int32_t>(rune.Code);
        if (code != ' ' && font.Find(group, code) == nullptr) {
            bytes[at] = ' ';
        }
        at += rune.Size;
    }
    std::vector<TPlaced> runes;
    for (std::size_t at = 0; at < bytes.size();) {
        const engine::TRune rune = engine::DecodeRune(bytes, at);
        runes.push_back({at, static_cast<std::int32_t>(rune.Code)});
        at += rune.Size;
    }
    return runes;
}

// The width the engine aligns a line by: always measured with the glyphs of group 0.
std::int64_t TextWidth(const TFontV2& font, const std::vector<TPlaced>& runes,
                       std::size_t byteCount) {
    // A space counts Size width, a code without a group-0 glyph counts 0, and a glyph counts its
    // Width even when it has no pixels. A character whose width plus spacing is not positive adds
    // nothing. Spacing follows every counted character except one that starts at the line's last
    // byte. For "ab" with widths 5 and 6 and Spacing x 1, a gives 5 + 1 and b gives 6, 12 in all.
    std::int64_t width = 0;
    const std::int64_t spacing = font.Def.SpacingX;
    for (const TPlaced& rune : runes) {
        std::int64_t charWidth = 0;
        if (rune.Code == ' ') {
            charWidth = font.Def.SizeWidth;
        } else if (const TGlyphV2* glyph = font.Find(0, rune.Code)) {
            charWidth = glyph->Width;
        }
        if (charWidth + spacing > 0) {
            width += charWidth;
            if (rune.ByteIndex + 1 < byteCount) {
                width += spacing;
            }
        }
    }
    return width;
}

// A glyph to be drawn and the raster position of its top-left pixel, already scaled.
struct TCell {
    std::int64_t X = 0;
    std::int64_t Y = 0;
    const TGlyphV2* Glyph = nullptr;
};

}  // namespace

engine::TTextRaster DrawTextV2(const TFontV2& font, std::string_view text,
                               const engine::TDrawOptions& options) {
    engine::TTextRaster raster;
    if (text.empty()) {
        return raster;
    }
    const engine::TEngineFont& def = font.Def;
    // With BankType sprite the bank picks the glyph group and the colours come from bank 0;
    // otherwise a bank the font lacks falls back to 0.
    std::int32_t bank = options.Bank;
    std::int32_t group = 0;
    if (def.BankType == "sprite") {
        group = bank;
        bank = 0;
    } else if (bank < 0 || static_cast<std::size_t>(bank) >= font.Banks.size()) {
        bank = 0;
    }
    const std::int64_t scale = std::max<std::int32_t>(1, options.Scale);
    // Each line lies one line step below the previous one; e.g. Size height 10 and Spacing y 2 at
    // scale 1 give 12.
    const std::int64_t lineStep = (std::int64_t{def.SizeHeight} + def.SpacingY) * scale;

    std::vector<TCell> cells;
    std::int64_t left = 0;
    std::int64_t right = 0;
    std::int64_t top = 0;
    std::int64_t bottom = 0;
    bool hasColumns = false;
    bool hasRows = false;
    // Grows the horizontal extent of the box by [from, to); an empty span is ignored so that it
    // cannot pull the box toward it.
    const auto addColumns = [&](std::int64_t from, std::int64_t to) {
        if (to > from) {
            left = hasColumns ? std::min(left, from) : from;
            right = hasColumns ? std::max(right, to) : to;
            hasColumns = true;
        }
    };
    // Stays null until the first glyph with pixels is drawn; that glyph's colours then apply to
    // the whole text.
    const sff::TSffColors* colors = nullptr;
    std::size_t from = 0;
    for (std::size_t k = 0;; ++k) {
        const std::size_t lf = text.find('\n', from);
        const std::string_view line =
            text.substr(from, lf == std::string_view::npos ? lf : lf - from);
        const std::vector<TPlaced> runes = PlaceRunes(font, line, group);
        const std::int64_t width = TextWidth(font, runes, line.size()) * scale;
        const std::int64_t glyphTop = static_cast<std::int64_t>(k) * lineStep +
                                      (std::int64_t{def.OffsetY} - def.SizeHeight + 1) * scale;
        std::int64_t x = def.OffsetX * scale;
        if (options.Align == engine::TAlign::Center) {
            x -= engine::FloorHalf(width);
        } else if (options.Align == engine::TAlign::Right) {
            x -= width;
        }
        // The line's aligned span counts towards the box even where no glyph covers it.
        addColumns(std::min(x, x + width), std::max(x, x + width));
        for (const TPlaced& rune : runes) {
            // Every character, drawn or not, is followed by Spacing x. A glyph without pixels
            // therefore advances only by the spacing, although TextWidth counted its width.
            if (rune.Code == ' ') {
                x += def.SizeWidth * scale;
            } else if (const TGlyphV2* glyph = font.Find(group, rune.Code);
                       glyph != nullptr && glyph->HasPixels) {
                if (colors == nullptr && !font.Banks.empty()) {
                    colors = &font.ColorsOf(*glyph, static_cast<std::size_t>(bank));
                }
                // The axis puts the sprite AxisX left of the pen and AxisY above the glyph top.
                TCell cell{x - glyph->AxisX * scale, glyphTop - glyph->AxisY * scale, glyph};
                addColumns(cell.X, cell.X + glyph->Width * scale);
                const std::int64_t cellBottom = cell.Y + glyph->Height * scale;
                top = hasRows ? std::min(top, cell.Y) : cell.Y;
                bottom = hasRows ? std::max(bottom, cellBottom) : cellBottom;
                hasRows = true;
                cells.push_back(cell);
                x += glyph->Width * scale;
            }
            x += def.SpacingX * scale;
        }
        if (lf == std::string_view::npos) {
            break;
        }
        from = lf + 1;
    }
    if (colors != nullptr) {
        for (std::size_t i = 0; i < 256; ++i) {
            raster.Palette[i] = {(*colors)[i].Red, (*colors)[i].Green, (*colors)[i].Blue};
        }
    }
    // When nothing is drawn, the raster keeps width and height 0 but still gets the palette if one
    // was chosen.
    if (!hasColumns || !hasRows) {
        return raster;
    }
    const std::int64_t boxWidth = right - left;
    const std::int64_t boxHeight = bottom - top;
    // The limit is checked by division, so the product of width and height is never formed before
    // it is known to fit.
    if (boxWidth > static_cast<std::int64_t>(kMaxRasterBytes) / boxHeight) {
        throw EOutOfMemory();
    }
    raster.Width = static_cast<std::int32_t>(boxWidth);
    raster.Height = static_cast<std::int32_t>(boxHeight);
    // The origin is where pen position (0, 0) falls in the raster.
    raster.OriginX = static_cast<std::int32_t>(-left);
    raster.OriginY = static_cast<std::int32_t>(-top);
    raster.Pixels.assign(static_cast<std::size_t>(boxWidth * boxHeight), 0);
    for (const TCell& cell : cells) {
        const TGlyphV2& glyph = *cell.Glyph;
        // Each raster pixel copies the source pixel at (x / scale, y / scale), so every glyph
        // pixel becomes a scale-by-scale square. Index 0 and alpha-0 colours leave whatever an
        // earlier cell put there; elsewhere, later cells overwrite earlier ones.
        for (std::int64_t y = 0; y < glyph.Height * scale; ++y) {
            const std::uint8_t* source =
                glyph.Pixels.data() + static_cast<std::size_t>(y / scale) * glyph.Width;
            std::uint8_t* row =
                raster.Pixels.data() + (cell.Y - top + y) * boxWidth + (cell.X - left);
            for (std::int64_t x = 0; x < glyph.Width * scale; ++x) {
                const std::uint8_t index = source[x / scale];
                if (index != 0 && (colors == nullptr || (*colors)[index].Alpha != 0)) {
                    row[x] = index;
                }
            }
        }
    }
    return raster;
}

}  // namespace kalligon::fontv2
