#pragma once
// Text drawn the way the game engine draws it, into an 8-bit raster.
//
// For the editor's preview: read the definition once (ReadEngineFont), take the picture once
// (TEnginePicture), then draw as often as needed; a draw touches only the characters of the text.
//
// The rules (doc/engine-fonts.md): the text is UTF-8; a character the map does not name is drawn
// as a space; a space draws nothing and advances Size width; any other character draws its
// glyph (Width columns of the strip, the picture's full height) and advances its width; after
// every character the pen moves Spacing x more. The pen starts Offset x right of the origin; the
// glyph's row Size height - 1 sits on the baseline, moved down by Offset y. Alignment moves the
// pen left by the text's width (right) or half of it (centre; an odd half pixel rounds left).
// Every length is multiplied by the scale. Several lines (split at LF) each start at the
// origin, aligned on their own, the baselines (Size height + Spacing y) x scale apart.
// Colour 0 is transparent: a glyph's pixels of index 0 leave what lies beneath.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/EngineFont.h"
#include "raster/Bitmap.h"
#include "raster/Image.h"

namespace kalligon::engine {

// The strip as the engine holds it: one palette index a pixel, rows top to bottom, and the
// picture's 256 colours. The pixels are either the picture's own (`Pixels`, Width x Height, as
// tests and small tools build it) or a decoded raster's rows, shared with it and never copied.
struct TEnginePicture {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint8_t> Pixels;  // Width x Height, when the picture holds its own
    std::array<TPaletteEntry, 256> Palette{};

    // Row `y` (0 at the top), Width indices.
    const std::uint8_t* Row(std::int32_t y) const {
        if (FTop != nullptr) {
            return FTop + static_cast<std::ptrdiff_t>(y) * FStride;
        }
        return Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(Width);
    }
    std::uint8_t At(std::int32_t x, std::int32_t y) const { return Row(y)[x]; }

    // Shares `rows` (the raster's buffer): `top` is the picture's top row within it, `stride`
    // the distance from one row to the next one down (negative for a bottom-up raster).
    void ShareRows(TSharedPixels rows, const std::uint8_t* top, std::ptrdiff_t stride) {
        FRows = std::move(rows);
        FTop = top;
        FStride = stride;
    }

private:
    TSharedPixels FRows;  // keeps the shared rows alive
    const std::uint8_t* FTop = nullptr;
    std::ptrdiff_t FStride = 0;
};

// The picture of a decoded 8-bit raster (what the engine accepts); any other depth, or an empty
// raster, gives an empty picture, in which every glyph is transparent.
TEnginePicture EnginePictureFromRaster(const TImage& image);

// The colours of bank `bank`: the picture's palette with its top BankColors() entries taken
// from further down (bank 1 the block just below the top, and so on). A bank the font does not
// have gives bank 0, the palette unchanged, as the engine does.
std::array<TPaletteEntry, 256> BankPalette(const TEngineFont& font,
                                           const std::array<TPaletteEntry, 256>& palette,
                                           std::int32_t bank);

enum class TAlign { Left, Center, Right };

struct TDrawOptions {
    std::int32_t Bank = 0;
    TAlign Align = TAlign::Left;
    std::int32_t Scale = 1;  // whole number; below 1 counts as 1
};

// Drawn text: a raster exactly as large as the text's box (every line's band of picture height
// from its glyph top, its width as the engine measures it, and every glyph cell drawn), the
// origin's place in it, and the bank's colours.
struct TTextRaster {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t OriginX = 0;  // the point the text is drawn at: first line's baseline
    std::int32_t OriginY = 0;
    std::vector<std::uint8_t> Pixels;  // Width x Height, rows top to bottom; 0 = transparent
    std::array<TPaletteEntry, 256> Palette{};

    bool Empty() const { return Width == 0 || Height == 0; }
    std::uint8_t At(std::int32_t x, std::int32_t y) const {
        return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                      static_cast<std::size_t>(x)];
    }
};

// The width the engine gives a line of text when it aligns it, unscaled (its own quirks kept:
// characters whose width plus spacing is not positive count nothing, and the spacing after the
// character that starts on the last byte is left out).
std::int32_t EngineTextWidth(const TEngineFont& font, std::string_view line, std::int32_t bank);

// Half of `value` rounded toward minus infinity, as a centred line moves left by half its width.
std::int64_t FloorHalf(std::int64_t value);

// The size of the raster DrawText would make, without making it, and the origin's place in it;
// all 0 for an empty one.
struct TTextSize {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    std::int64_t OriginX = 0;
    std::int64_t OriginY = 0;
};
TTextSize MeasureText(const TEngineFont& font, const TEnginePicture& picture, std::string_view text,
                      const TDrawOptions& options);

// Draws `text` (UTF-8, LF between lines). An empty text gives an empty raster. Raises
// EOutOfMemory when the box would take more than kMaxRasterBytes.
TTextRaster DrawText(const TEngineFont& font, const TEnginePicture& picture, std::string_view text,
                     const TDrawOptions& options);

// A rectangle of the raster DrawText makes, in its pixels: columns Left .. Left + Width - 1,
// rows Top .. Top + Height - 1.
struct TBand {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// Draws only `band` of what DrawText would draw, into `pixels` (Width x Height of the band, rows
// top to bottom; resized, every byte written): the pixel (x, y) of the band is the pixel
// (Left + x, Top + y) of the whole drawing, 0 where the band reaches outside it. The work and
// the memory follow the band, not the whole text, so that a view draws only what it shows.
void DrawTextBand(const TEngineFont& font, const TEnginePicture& picture, std::string_view text,
                  const TDrawOptions& options, const TBand& band,
                  std::vector<std::uint8_t>& pixels);

}  // namespace kalligon::engine
