/*
 * Lays out and rasterizes text the way the engine does, for the editor's preview. Each
 * LF-separated line has its characters placed by PlaceRunes, with unmapped ones turned into
 * spaces. Layout then walks those characters into glyph cells and a TBox that covers every line's
 * band and measured width. DrawText sizes a raster to that box and paints the cells with
 * DrawCells; DrawTextBand runs the same layout but paints only a requested rectangle, and
 * MeasureText returns the box without pixels. BankPalette swaps the palette's top block for the
 * chosen bank's colours.
 */
#include "engine/EngineDraw.h"

#include <algorithm>
#include <string>

#include "platform/Exceptions.h"
#include "raster/Image.h"

namespace kalligon::engine {

std::int64_t FloorHalf(std::int64_t value) {
    // Division truncates toward zero, so a negative value is negated first: -3 gives -((3 + 1) /
    // 2) = -2, and 3 gives 1.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

namespace {

// One character of a line after unmapped characters became spaces.
struct TPlacedRune {
    // Offset of the character's first byte in the rewritten line; TextWidthOf compares it with the
    // line's byte count.
    std::size_t ByteIndex = 0;
    std::int32_t Code = 0;
};

bool SpriteBankHidesGlyphs(const TEngineFont& font, std::int32_t bank) {
    // In a sprite-bank font every bank but 0 has no glyphs, so every non-space character in it
    // counts as unmapped.
    return font.BankType == "sprite" && bank != 0;
}

const TEngineGlyph* GlyphOf(const TEngineFont& font, std::int32_t code, std::int32_t bank) {
    return SpriteBankHidesGlyphs(font, bank) ? nullptr : font.Find(code);
}

// The engine first replaces the first byte of every character the map does not name by a space
// (the rest of a multi-byte character stays, and then reads as one stray byte each), then walks
// the result character by character.
std::vector<TPlacedRune> PlaceRunes(const TEngineFont& font, std::string_view line,
                                    std::int32_t bank) {
    std::string bytes(line);
    for (std::size_t at = 0; at < line.size();) {
        // Decoding runs over the original bytes, so blanking a lead byte in the copy does not move
        // where the next character starts.
        const TRune rune = DecodeRune(line, at);
        const auto code = static_cast<std::int32_t>(rune.Code);
        if (code != ' ' && GlyphOf(font, code, bank) == nullptr) {
            // Only the lead byte is blanked; the continuation bytes of that character stay and are
            // read in the second pass as characters of their own.
            bytes[at] = ' ';
        }
        at += rune.Size;
    }
    std::vector<TPlacedRune> runes;
    for (std::size_t at = 0; at < bytes.size();) {
        const TRune rune = DecodeRune(bytes, at);
        runes.push_back({at, static_cast<std::int32_t>(rune.Code)});
        at += rune.Size;
    }
    return runes;
}

// A sum of 32-bit numbers as the engine makes it: wrapping around at 2^32.
std::int32_t Add32(std::int32_t a, std::int32_t b) {
    // Unsigned addition wraps by definition, and the cast back gives the wrapped signed value.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t TextWidthOf(const TEngineFont& font, const std::vector<TPlacedRune>& runes,
                         std::size_t byteCount, std::int32_t bank) {
    std::int32_t width = 0;
    for (const TPlacedRune& rune : runes) {
        std::int32_t charWidth = 0;
        if (rune.Code == ' ') {
            charWidth = font.SizeWidth;
        } else if (const TEngineGlyph* glyph = GlyphOf(font, rune.Code, bank)) {
            charWidth = glyph->Width;
        }
        // A character whose width plus spacing is not positive adds nothing, not even its own
        // width; for example, width 2 with SpacingX -3 gives -1.
        if (Add32(charWidth, font.SpacingX) > 0) {
            width = Add32(width, charWidth);
            // Example: in the 2-byte line "ab", 'a' at byte 0 adds the spacing and 'b' at byte 1
            // does not; a final two-byte character starting at byte 1 of a 3-byte line still adds
            // it.
            if (rune.ByteIndex + 1 < byteCount) {
                width = Add32(width, font.SpacingX);
            }
        }
    }
    return width;
}

struct TCell {
    // X and Top are relative to the origin and already scaled; Glyph holds its own copy of the
    // font's glyph.
    std::int64_t X = 0;
    std::int64_t Top = 0;
    TEngineGlyph Glyph;
};

// The text's box: every line's band, and horizontally each line's measured width and every
// glyph cell drawn.
struct TBox {
    std::int64_t Left = 0;
    std::int64_t Top = 0;
    std::int64_t Right = 0;
    std::int64_t Bottom = 0;
    // These flags tell whether any span has been added, so the first span is taken as it is
    // instead of being merged with the zero defaults.
    bool HasColumns = false;
    bool HasRows = false;

    void AddColumns(std::int64_t left, std::int64_t right) {
        // An empty or reversed span is ignored, so a line of width 0 adds no columns.
        if (right <= left) {
            return;
        }
        Left = HasColumns ? std::min(Left, left) : left;
        Right = HasColumns ? std::max(Right, right) : right;
        HasColumns = true;
    }
    void AddRows(std::int64_t top, std::int64_t bottom) {
        if (bottom <= top) {
            return;
        }
        Top = HasRows ? std::min(Top, top) : top;
        Bottom = HasRows ? std::max(Bottom, bottom) : bottom;
        HasRows = true;
    }
};

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    for (;;) {
        const std::size_t lf = text.find('\n', from);
        // Every LF starts a new line: "a\n" gives two lines, the second one empty, and an empty
        // text gives one empty line.
        lines.push_back(text.substr(from, lf == std::string_view::npos ? lf : lf - from));
        if (lf == std::string_view::npos) {
            return lines;
        }
        from = lf + 1;
    }
}

}  // namespace

TEnginePicture EnginePictureFromRaster(const TImage& image) {
    TEnginePicture picture;
    // Only an 8-bit raster maps one byte to one palette index; anything else leaves the picture
    // with width and height 0.
    if (image.Empty() || image.BitCount() != 8) {
        return picture;
    }
    picture.Width = image.Width();
    picture.Height = image.Height();
    // The raster's rows run bottom-up: the top row is the last one in its buffer.
    const std::ptrdiff_t stride = image.RowBytes();
    // Starting at the last stored row with a negative stride makes Row(0) the image's top row;
    // with height 3 and stride 8, Row(0) is at offset 16 and Row(2) at 0.
    picture.ShareRows(image.SharedData(), image.Data() + (picture.Height - 1) * stride, -stride);
    // Palette entries are 4 bytes each, and their bytes are taken in the order 2, 1, 0; at most
    // 256 entries are read.
    const std::int32_t colors = std::min(256, image.PaletteSize() / 4);
    for (std::int32_t i = 0; i < colors; ++i) {
        const std::uint8_t* entry = image.Palette() + 4 * i;
        picture.Palette[static_cast<std::size_t>(i)] = {entry[2], entry[1], entry[0]};
    }
    return picture;
}

std::array<TPaletteEntry, 256> BankPalette(const TEngineFont& font,
                                           const std::array<TPaletteEntry, 256>& palette,
                                           std::int32_t bank) {
    std::array<TPaletteEntry, 256> colors = palette;
    const std::int32_t block = font.BankColors();
    // Bank 0, sprite banks, fonts without a colour block, and banks outside 1 .. BankCount() - 1
    // all keep the palette unchanged.
    if (block == 0 || font.BankType == "sprite" || bank <= 0 || bank >= font.BankCount()) {
        return colors;
    }
    // Example: with block 16 and bank 2, from is 256 - 48 = 208, so entries 208..223 are copied
    // over 240..255.
    const std::int32_t from = 256 - block * (bank + 1);
    for (std::int32_t j = 0; j < block; ++j) {
        colors[static_cast<std::size_t>(256 - block + j)] =
            palette[static_cast<std::size_t>(from + j)];
    }
    return colors;
}

std::int32_t EngineTextWidth(const TEngineFont& font, std::string_view line, std::int32_t bank) {
    return TextWidthOf(font, PlaceRunes(font, line, bank), line.size(), bank);
}

namespace {

// Where every glyph of `text` goes, and the box around them all (empty for an empty text).
struct TLayout {
    TBox Box;
    std::vector<TCell> Cells;
};

TLayout Layout(const TEngineFont& font, const TEnginePicture& picture, std::string_view text,
               const TDrawOptions& options) {
    if (text.empty()) {
        return {};
    }
    const std::int64_t scale = std::max<std::int32_t>(1, options.Scale);
    // Every glyph is the picture's full height, scaled.
    const std::int64_t glyphHeight = picture.Height * scale;
    const std::int64_t lineStep = (std::int64_t{font.SizeHeight} + font.SpacingY) * scale;

    TLayout layout;
    TBox& box = layout.Box;
    std::vector<TCell>& cells = layout.Cells;
    const std::vector<std::string_view> lines = SplitLines(text);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::vector<TPlacedRune> runes = PlaceRunes(font, lines[k], options.Bank);
        const std::int64_t width = TextWidthOf(font, runes, lines[k].size(), options.Bank) * scale;
        // Line k's glyph top is k line steps down, then raised so that glyph row SizeHeight - 1
        // lands on the baseline moved by OffsetY; with SizeHeight 10, OffsetY 0 and scale 1, top
        // is -9, so row 9 sits at y 0.
        const std::int64_t top = static_cast<std::int64_t>(k) * lineStep +
                                 (std::int64_t{font.OffsetY} - font.SizeHeight + 1) * scale;
        std::int64_t x = font.OffsetX * scale;
        if (options.Align == TAlign::Center) {
            x -= FloorHalf(width);
        } else if (options.Align == TAlign::Right) {
            x -= width;
        }
        // The min and max keep the span ordered when the measured width is negative and x + width
        // lies left of x.
        box.AddColumns(std::min(x, x + width), std::max(x, x + width));
        box.AddRows(top, top + glyphHeight);
        for (const TPlacedRune& rune : runes) {
            if (rune.Code == ' ') {
                x += font.SizeWidth * scale;
            } else if (const TEngineGlyph* glyph = GlyphOf(font, rune.Code, options.Bank)) {
                // A glyph of width 0 gives no cell but still takes the spacing below.
                if (glyph->Width > 0) {
                    cells.push_back({x, top, *glyph});
                    box.AddColumns(x, x + glyph->Width * scale);
                }
                x += glyph->Width * scale;
            }
            // The pen moves SpacingX x scale after every character, spaces and the last character
            // included.
            x += font.SpacingX * scale;
        }
    }
    return layout;
}

}  // namespace

namespace {

// Draws every cell of `layout` that reaches into the rectangle [left, left + width) x [top,
// top + height) of the text's box into `out` (that rectangle's pixels, `width` a row).
void DrawCells(const TEnginePicture& picture, const TLayout& layout, std::int64_t scale,
               std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
               std::uint8_t* out) {
    const std::int64_t glyphHeight = picture.Height * scale;
    const TBox& box = layout.Box;
    for (const TCell& cell : layout.Cells) {
        // The cell's place in the box, and the part of it inside the rectangle.
        const std::int64_t cellLeft = cell.X - box.Left;
        const std::int64_t cellTop = cell.Top - box.Top;
        // Example: with picture width 20, Start 18, Width 5 and scale 2, cellWidth is min(10, 2 x
        // 2) = 4.
        const std::int64_t cellWidth = std::min<std::int64_t>(
            cell.Glyph.Width * scale, std::max<std::int64_t>(0, picture.Width - cell.Glyph.Start) *
                                          scale);  // past the strip's right edge: transparent
        // The drawn part is the overlap of the cell with the requested rectangle; when they do not
        // meet, the loops below do nothing.
        const std::int64_t fromX = std::max(cellLeft, left);
        const std::int64_t toX = std::min(cellLeft + cellWidth, left + width);
        const std::int64_t fromY = std::max(cellTop, top);
        const std::int64_t toY = std::min(cellTop + glyphHeight, top + height);
        for (std::int64_t y = fromY; y < toY; ++y) {
            const std::uint8_t* source =
                picture.Row(static_cast<std::int32_t>((y - cellTop) / scale));
            // `row` is shifted by -left so that box x indexes it directly; only x in [fromX, toX)
            // is used, and that lies within the rectangle.
            std::uint8_t* row = out + (y - top) * width - left;
            for (std::int64_t x = fromX; x < toX; ++x) {
                const std::uint8_t index = source[cell.Glyph.Start + (x - cellLeft) / scale];
                // Index 0 leaves the pixel as it is, so a later cell's non-zero pixels overwrite
                // an earlier cell's where the cells overlap.
                if (index != 0) {
                    row[x] = index;
                }
            }
        }
    }
}

}  // namespace

TTextSize MeasureText(const TEngineFont& font, const TEnginePicture& picture, std::string_view text,
                      const TDrawOptions& options) {
    const TBox box = Layout(font, picture, text, options).Box;
    if (!box.HasColumns || !box.HasRows) {
        return {};
    }
    // The origin lies at box coordinates (-Left, -Top), because the layout places it at (0, 0).
    return {box.Right - box.Left, box.Bottom - box.Top, -box.Left, -box.Top};
}

TTextRaster DrawText(const TEngineFont& font, const TEnginePicture& picture, std::string_view text,
                     const TDrawOptions& options) {
    TTextRaster raster;
    if (text.empty()) {
        return raster;
    }
    const std::int64_t scale = std::max<std::int32_t>(1, options.Scale);
    const TLayout layout = Layout(font, picture, text, options);
    const TBox& box = layout.Box;
    // The palette is set before the box check, so a raster without pixels still carries the bank's
    // colours.
    raster.Palette = BankPalette(font, picture.Palette, options.Bank);
    if (!box.HasColumns || !box.HasRows) {
        return raster;
    }
    const std::int64_t boxWidth = box.Right - box.Left;
    const std::int64_t boxHeight = box.Bottom - box.Top;
    // Dividing instead of multiplying keeps the size check from overflowing; boxHeight is positive
    // here, since HasRows needs Bottom > Top.
    if (boxWidth > static_cast<std::int64_t>(kMaxRasterBytes) / boxHeight) {
        throw EOutOfMemory();
    }
    raster.Width = static_cast<std::int32_t>(boxWidth);
    raster.Height = static_cast<std::int32_t>(boxHeight);
    raster.OriginX = static_cast<std::int32_t>(-box.Left);
    raster.OriginY = static_cast<std::int32_t>(-box.Top);
    // Starting at 0 leaves every pixel transparent until DrawCells writes it.
    raster.Pixels.assign(static_cast<std::size_t>(boxWidth * boxHeight), 0);
    // The rectangle is the whole box, from its top-left corner.
    DrawCells(picture, layout, scale, 0, 0, boxWidth, boxHeight, raster.Pixels.data());
    return raster;
}

void DrawTextBand(const TEngineFont& font, const TEnginePicture& picture, std::string_view text,
                  const TDrawOptions& options, const TBand& band,
                  std::vector<std::uint8_t>& pixels) {
    // A negative band size counts as 0 and gives an empty buffer.
    const std::int64_t width = std::max(0, band.Width);
    const std::int64_t height = std::max(0, band.Height);
    if (width > 0 && height > static_cast<std::int64_t>(kMaxRasterBytes) / width) {
        throw EOutOfMemory();
    }
    // The buffer is cleared first, so every byte is written even when nothing is drawn.
    pixels.assign(static_cast<std::size_t>(width * height), 0);
    if (text.empty() || pixels.empty()) {
        return;
    }
    const std::int64_t scale = std::max<std::int32_t>(1, options.Scale);
    const TLayout layout = Layout(font, picture, text, options);
    if (layout.Box.HasColumns && layout.Box.HasRows) {
        // Band coordinates are box coordinates, so each band pixel matches the same pixel of
        // DrawText's raster.
        DrawCells(picture, layout, scale, band.Left, band.Top, width, height, pixels.data());
    }
}

}  // namespace kalligon::engine
