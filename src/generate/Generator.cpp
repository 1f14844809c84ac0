/*
 * Turns a FreeType face into a paletted font picture and a font model. GenerateFont checks the
 * options, sums the advances to refuse too wide a strip before drawing, renders each wanted glyph,
 * and lets Compose add outline and shadow layers. The glyphs are laid side by side in one strip
 * whose rows come from the ascender and the ink. Each pixel's three layer coverages and gradient
 * step form a palette key. Quantisation grows coarser until the distinct keys fit the colour
 * block, which is written once per bank at the top of the 256 entries. The model lists each
 * glyph's start and width under a map token, and StoreFont copies model and picture into a TFNT.
 */
#include "generate/Generator.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "document/Fnt.h"
#include "engine/EngineFont.h"
#include "platform/Encoding.h"
#include "raster/Image.h"

namespace kalligon::generate {

namespace {

constexpr std::int32_t kMaxPictureWidth = 65535;  // the PCX header's and the engine's limit
constexpr std::int32_t kMaxBanks = 15;            // banks of 16 colours in 255 entries

// One glyph drawn with its outline and shadow, relative to the pen on the baseline: columns
// right of the pen, rows Y below the baseline row (0: the row on the baseline, negative above).
struct TLayers {
    char32_t Code = 0;
    std::int32_t Advance = 0;
    // The top-left cell of the layer arrays in pen coordinates: cell (x, y) lies at column X0 + x
    // and row Y0 + y.
    std::int32_t X0 = 0;
    std::int32_t Y0 = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint8_t> Glyph;  // coverage of each layer, Height x Width
    std::vector<std::uint8_t> Outline;
    std::vector<std::uint8_t> Shadow;
    // The ink (any layer drawn), right and bottom exclusive; empty when Left == Right.
    std::int32_t InkLeft = 0;
    std::int32_t InkRight = 0;
    std::int32_t InkTop = 0;
    std::int32_t InkBottom = 0;

    bool HasInk() const { return InkLeft < InkRight; }
};

// The pixels within `radius` of a pixel, the pixel itself included.
std::vector<std::pair<std::int32_t, std::int32_t>> Disc(std::int32_t radius) {
    std::vector<std::pair<std::int32_t, std::int32_t>> offsets;
    for (std::int32_t dy = -radius; dy <= radius; ++dy) {
        for (std::int32_t dx = -radius; dx <= radius; ++dx) {
            // Using radius² + radius instead of radius² makes the disc rounder. Radius 1 takes the
            // full 3 x 3 square (9 offsets). Radius 2 takes the 5 x 5 square minus its four
            // corners (21 offsets). Radius 0 gives only (0, 0).
            if (dx * dx + dy * dy <= radius * radius + radius) {
                offsets.emplace_back(dx, dy);
            }
        }
    }
    return offsets;
}

// The arrays hold the glyph, with n pixels of outline on each side and room for the shadow on its
// side. For example, a 10 x 12 image at Left 1, Top 12 with n = 2, ShadowX 3 and ShadowY -1 gets
// X0 = -1, Y0 = -14 and a 17 x 17 grid.
TLayers Compose(char32_t code, const TGlyphImage& image, const TGenerateOptions& options,
                const std::vector<std::pair<std::int32_t, std::int32_t>>& disc) {
    TLayers layers;
    layers.Code = code;
    layers.Advance = image.Advance;
    // No layers and no ink (InkLeft == InkRight == 0), but the advance is kept.
    if (image.Width == 0 || image.Rows == 0) {
        return layers;
    }
    const std::int32_t n = options.Outline;
    const std::int32_t sx = options.ShadowX;
    const std::int32_t sy = options.ShadowY;
    const bool shadow = sx != 0 || sy != 0;
    const std::int32_t glyphX = image.Left;
    // Top counts rows up from the baseline, and row 0 is the baseline row. A glyph with Top 12
    // therefore starts at row -11, and its twelfth row lands on row 0.
    const std::int32_t glyphY = 1 - image.Top;
    layers.X0 = glyphX - n + std::min(0, sx);
    layers.Y0 = glyphY - n + std::min(0, sy);
    layers.Width = image.Width + 2 * n + std::abs(sx);
    layers.Height = image.Rows + 2 * n + std::abs(sy);
    const std::size_t size = static_cast<std::size_t>(layers.Width) * layers.Height;
    layers.Glyph.assign(size, 0);
    // Outline and Shadow stay empty when unused, and readers check n, the shadow flag or emptiness
    // before indexing them.
    layers.Outline.assign(n > 0 ? size : 0, 0);
    layers.Shadow.assign(shadow ? size : 0, 0);
    const auto at = [&](std::int32_t x, std::int32_t y) {
        return static_cast<std::size_t>(y - layers.Y0) * layers.Width + (x - layers.X0);
    };
    for (std::int32_t y = 0; y < image.Rows; ++y) {
        for (std::int32_t x = 0; x < image.Width; ++x) {
            const std::uint8_t value =
                image.Coverage[static_cast<std::size_t>(y) * image.Width + x];
            if (value == 0) {
                continue;
            }
            layers.Glyph[at(glyphX + x, glyphY + y)] = value;
            if (n == 0) {
                continue;
            }
            // The outline takes the highest coverage over the disc, spreading the glyph by n
            // pixels. The n-pixel margins keep every offset inside the arrays.
            for (const auto& [dx, dy] : disc) {
                std::uint8_t& o = layers.Outline[at(glyphX + x + dx, glyphY + y + dy)];
                o = std::max(o, value);
            }
        }
    }
    if (shadow) {
        // The shadow of the glyph with its outline.
        for (std::int32_t y = 0; y + std::abs(sy) < layers.Height; ++y) {
            for (std::int32_t x = 0; x + std::abs(sx) < layers.Width; ++x) {
                const std::int32_t fx = x + std::max(0, -sx);
                const std::int32_t fy = y + std::max(0, -sy);
                const std::size_t from = static_cast<std::size_t>(fy) * layers.Width + fx;
                const std::uint8_t value =
                    std::max(layers.Glyph[from], n > 0 ? layers.Outline[from] : std::uint8_t{0});
                layers.Shadow[static_cast<std::size_t>(fy + sy) * layers.Width + fx + sx] = value;
            }
        }
    }
    std::int32_t left = layers.Width;
    std::int32_t right = 0;
    std::int32_t top = layers.Height;
    std::int32_t bottom = 0;
    // The bounds are found in grid cells first, then moved into pen coordinates by X0 and Y0. An
    // all-zero grid leaves the ink empty.
    for (std::int32_t y = 0; y < layers.Height; ++y) {
        for (std::int32_t x = 0; x < layers.Width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * layers.Width + x;
            if (layers.Glyph[i] != 0 || (n > 0 && layers.Outline[i] != 0) ||
                (shadow && layers.Shadow[i] != 0)) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    if (left < right) {
        layers.InkLeft = layers.X0 + left;
        layers.InkRight = layers.X0 + right;
        layers.InkTop = layers.Y0 + top;
        layers.InkBottom = layers.Y0 + bottom;
    }
    return layers;
}

// A pixel's colour as a key of quantised layer coverages: the palette holds one entry a key
// drawn, the same in every bank but for the glyph colour.
struct TQuantizer {
    std::int32_t Levels = 1;  // coverage levels above 0
    std::int32_t Steps = 1;   // gradient steps
    std::int32_t Rows = 1;    // picture height, for the gradient

    std::int32_t Level(std::uint8_t coverage) const {
        if (coverage == 0) {
            return 0;
        }
        // Maps coverage 1 to 255 onto levels 1 to Levels, so faint coverage still counts. With
        // Levels 4, coverage 1 gives 1, coverage 128 gives (512 + 127) / 255 = 2, and coverage 255
        // gives 4.
        return std::max(1, (coverage * Levels + 127) / 255);
    }
    // Each of the three layers has Levels + 1 values. At 16 levels and 16 steps this is 17³ * 16 =
    // 78608 keys.
    std::int32_t KeyCount() const { return (Levels + 1) * (Levels + 1) * (Levels + 1) * Steps; }
    // 0 for a transparent pixel. A layer fully covered hides the ones beneath.
    std::int32_t Key(std::uint8_t g, std::uint8_t o, std::uint8_t s, std::int32_t row) const {
        const std::int32_t gl = Level(g);
        std::int32_t ol = gl == Levels ? 0 : Level(o);
        const std::int32_t sl = gl == Levels || ol == Levels ? 0 : Level(s);
        if (gl == 0 && ol == 0 && sl == 0) {
            return 0;
        }
        // Only pixels with glyph coverage carry a gradient step. With Rows 20 and Steps 4, row 13
        // gets step 52 / 20 = 2.
        const std::int32_t step = gl == 0 ? 0 : std::min(Steps - 1, row * Steps / Rows);
        return ((gl * (Levels + 1) + ol) * (Levels + 1) + sl) * Steps + step;
    }
};

TRgb Mix(TRgb a, TRgb b, double t) {
    const auto mix = [t](std::uint8_t x, std::uint8_t y) {
        // Linear blend per channel: t = 0 gives a, t = 1 gives b, and blending 0 toward 255 at 0.5
        // gives lround(127.5) = 128.
        return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
    };
    return {mix(a.Red, b.Red), mix(a.Green, b.Green), mix(a.Blue, b.Blue)};
}

// The colour of a key: glyph over outline over shadow over black.
TRgb KeyColour(const TQuantizer& q, std::int32_t key, const TGenerateOptions& options,
               std::optional<TRgb> bankColour) {
    // Unpacks the key in the reverse order TQuantizer::Key packed it, turning each level into a
    // fraction of Levels.
    const std::int32_t step = key % q.Steps;
    key /= q.Steps;
    const double s = static_cast<double>(key % (q.Levels + 1)) / q.Levels;
    key /= q.Levels + 1;
    const double o = static_cast<double>(key % (q.Levels + 1)) / q.Levels;
    const double g = static_cast<double>(key / (q.Levels + 1)) / q.Levels;
    TRgb glyph = options.Color;
    // A bank colour replaces both the glyph colour and any gradient for the whole glyph layer.
    if (bankColour) {
        glyph = *bankColour;
    } else if (options.Gradient) {
        const double t = q.Steps == 1 ? 0.0 : static_cast<double>(step) / (q.Steps - 1);
        glyph = Mix(options.Gradient->first, options.Gradient->second, t);
    }
    // Each layer is composed over the result beneath it by its fraction. With g = 0.5 over a full
    // outline, a channel is half glyph and half outline colour.
    const auto channel = [&](std::uint8_t cg, std::uint8_t co, std::uint8_t cs) {
        double c = cs * s;
        c = co * o + c * (1 - o);
        c = cg * g + c * (1 - g);
        return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0, 255.0)));
    };
    return {channel(glyph.Red, options.OutlineColor.Red, options.ShadowColor.Red),
            channel(glyph.Green, options.OutlineColor.Green, options.ShadowColor.Green),
            channel(glyph.Blue, options.OutlineColor.Blue, options.ShadowColor.Blue)};
}

void Validate(const TGenerateOptions& options) {
    if (options.PixelSize < kMinPixelSize || options.PixelSize > kMaxPixelSize) {
        throw EGenerate("the size must be from " + std::to_string(kMinPixelSize) + " to " +
                        std::to_string(kMaxPixelSize) + " pixels, not " +
                        std::to_string(options.PixelSize));
    }
    if (options.Characters.empty()) {
        throw EGenerate("no characters to make: the character set is empty");
    }
    if (options.Outline < 0 || options.Outline > kMaxOutline) {
        throw EGenerate("the outline must be from 0 to " + std::to_string(kMaxOutline) +
                        " pixels, not " + std::to_string(options.Outline));
    }
    if (std::abs(options.ShadowX) > kMaxShadow || std::abs(options.ShadowY) > kMaxShadow) {
        throw EGenerate("the shadow may lie at most " + std::to_string(kMaxShadow) +
                        " pixels away");
    }
    // 0 leaves the size to GenerateFont. Otherwise, 255 or a multiple of 16 from 16 to 240 is
    // accepted.
    const std::int32_t colors = options.Colors;
    if (colors != 0 && colors != 255 && (colors < 16 || colors > 240 || colors % 16 != 0)) {
        throw EGenerate("Colors must be a multiple of 16 from 16 to 240, or 255, not " +
                        std::to_string(colors));
    }
    // Counts the extra banks plus the base bank.
    const auto banks = static_cast<std::int32_t>(options.Banks.size()) + 1;
    if (banks > kMaxBanks) {
        throw EGenerate("a font holds at most " + std::to_string(kMaxBanks) + " banks, not " +
                        std::to_string(banks));
    }
    // Each bank takes a block of Colors entries within 255. Colors 96 leaves room for 2 banks, one
    // base and one extra. Colors 255 leaves room for the base bank alone.
    if (colors != 0 && 255 / colors < banks) {
        throw EGenerate("Colors = " + std::to_string(colors) + " leaves room for " +
                        std::to_string(255 / colors) + " bank(s), not " + std::to_string(banks));
    }
}

// Returned rather than thrown, so each caller throws it.
EGenerate TooWide(std::int64_t width) {
    return EGenerate("the characters need a picture at least " + std::to_string(width) +
                     " pixels wide; a font's picture is at most " +
                     std::to_string(kMaxPictureWidth) + " (fewer characters or a smaller size)");
}

// The characters to draw: each once, the space left out (the engine advances Size width).
std::vector<char32_t> Wanted(const std::vector<char32_t>& characters) {
    std::vector<char32_t> wanted;
    std::set<char32_t> seen;
    for (const char32_t code : characters) {
        // Keeps first occurrences in their given order and drops repeats and the space.
        if (code != U' ' && seen.insert(code).second) {
            wanted.push_back(code);
        }
    }
    if (wanted.empty()) {
        throw EGenerate(
            "no characters to make: the space alone is no glyph (it advances Size "
            "width)");
    }
    return wanted;
}

}  // namespace

std::optional<TRgb> ParseColor(std::string_view text) {
    // A leading '#' is optional. Exactly six hex digits of either case must follow, and each pair
    // builds one byte: "#1A2b3C" gives 0x1A, 0x2B, 0x3C. Any other length or character gives
    // nullopt.
    if (!text.empty() && text[0] == '#') {
        text.remove_prefix(1);
    }
    if (text.size() != 6) {
        return std::nullopt;
    }
    std::uint8_t values[3] = {};
    for (std::size_t i = 0; i < 6; ++i) {
        const char c = text[i];
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        values[i / 2] = static_cast<std::uint8_t>(values[i / 2] * 16 + digit);
    }
    return TRgb{values[0], values[1], values[2]};
}

std::vector<char32_t> CharsetCharacters(TCharset charset) {
    std::vector<char32_t> codes;
    // The 95 printable ASCII codes, the space included (Wanted drops it later). Latin1 adds 0xA0
    // to 0xFF, making 191 codes.
    for (char32_t c = 0x20; c <= 0x7E; ++c) {
        codes.push_back(c);
    }
    if (charset == TCharset::Latin1) {
        for (char32_t c = 0xA0; c <= 0xFF; ++c) {
            codes.push_back(c);
        }
    }
    return codes;
}

std::vector<char32_t> CharactersOfText(std::string_view text) {
    std::vector<char32_t> codes;
    for (std::size_t at = 0; at < text.size();) {
        const TUtf8Char c = DecodeUtf8(text, at);
        // A byte that is not valid UTF-8 is taken as its own code point, and decoding resumes at
        // the next byte. Repeats are kept here.
        codes.push_back(c.Valid ? c.Code : static_cast<unsigned char>(text[at]));
        at += c.Valid ? c.Size : 1;
    }
    return codes;
}

std::vector<char32_t> CharactersOfMap(std::string_view definitionText) {
    const engine::TEngineFont font = engine::ReadEngineFont(definitionText);
    std::vector<char32_t> codes;
    for (const engine::TMapLine& line : font.MapLines.Named()) {
        // Map lines whose code lies outside the Unicode range are left out.
        if (line.Code >= 0 && line.Code <= 0x10FFFF) {
            codes.push_back(static_cast<char32_t>(line.Code));
        }
    }
    return codes;
}

std::string MapToken(char32_t code) {
    // Printable ASCII other than space, '[' and ';' is written as itself. Everything else is
    // written in hex with at least two digits: space gives "0x20", and 0x20AC gives "0x20AC".
    if (code > 0x20 && code < 0x7F && code != '[' && code != ';') {
        return std::string(1, static_cast<char>(code));
    }
    return "0x" + HexDigits(static_cast<std::uint32_t>(code), 2);
}

TGeneratedFont GenerateFont(TFontFace& face, const TGenerateOptions& options) {
    // The options are checked before the face is touched. The size is set before the first Advance
    // or Render, since both work at the face's current size.
    Validate(options);
    const std::vector<char32_t> wanted = Wanted(options.Characters);
    face.SetPixelSize(options.PixelSize);

    TGeneratedFont font;
    const auto disc = Disc(options.Outline);
    // The advances alone first (no drawing), a least width for the strip.
    std::int64_t advances = 0;
    // Each cell is at least as wide as its advance and at least 1, so this sum is a least width.
    // It lets a strip that is too wide be refused before any glyph is drawn.
    for (const char32_t code : wanted) {
        if (face.HasGlyph(code)) {
            advances += std::max(1, face.Advance(code, options.Mono));
        }
    }
    if (advances > kMaxPictureWidth) {
        throw TooWide(advances);
    }
    std::vector<TLayers> glyphs;
    for (const char32_t code : wanted) {
        // Characters the font lacks are reported in Missing and get no cell or map entry.
        if (!face.HasGlyph(code)) {
            font.Missing.push_back(code);
            continue;
        }
        glyphs.push_back(Compose(code, face.Render(code, options.Mono), options, disc));
    }
    if (glyphs.empty()) {
        throw EGenerate(face.Name() + ": the font has none of the " +
                        std::to_string(wanted.size()) + " characters asked for");
    }

    // Rows: Size height reaches from the baseline up to the ascender or the highest ink,
    // whichever is higher; the picture goes on down to the lowest ink. An outline and a shadow
    // below the glyph stand on the baseline with it: the font's baseline is the row `lift`
    // rows under FreeType's, so that 'H' with its outline and shadow sits on it.
    const std::int32_t lift = options.Outline + std::max(0, options.ShadowY);
    const TFaceMetrics metrics = face.Metrics();
    std::int32_t above = std::max(metrics.Ascender, 1);
    std::int32_t below = 0;
    std::int32_t overhang = 0;  // the largest ink left of the pen
    std::int32_t widest = 0;
    for (const TLayers& g : glyphs) {
        if (g.HasInk()) {
            // `above` counts rows from the baseline row upward, inclusive, so ink starting at row
            // -11 needs 12. `below` counts rows under the baseline row down to the last ink row
            // (InkBottom - 1).
            above = std::max(above, 1 - g.InkTop);
            below = std::max(below, g.InkBottom - 1);
            overhang = std::max(overhang, -g.InkLeft);
        }
        widest = std::max(widest, std::max(g.Advance, g.HasInk() ? g.InkRight : 0));
    }
    // With above 14 and lift 5, Size height is 19. The picture is 19 rows unless ink reaches
    // further down: below 7 gives 21 rows.
    const std::int32_t sizeHeight = above + lift;
    const std::int32_t height = above + std::max(lift, below);

    // Columns.
    const bool fixed = options.Type == TFontType::Fixed;
    // Every fixed cell fits the widest ink or advance, shifted right by the largest overhang.
    // Overhang 2 and widest 11 give 13.
    const std::int32_t fixedWidth = std::max(1, overhang + widest);
    std::int64_t pen = 0;
    for (const TLayers& g : glyphs) {
        TGlyphPlacement place;
        place.Code = g.Code;
        place.Advance = g.Advance;
        // Clamped so the narrowing cast stays in range. Any pen past the limit is refused after
        // the loop.
        place.Start = static_cast<std::int32_t>(std::min<std::int64_t>(pen, kMaxPictureWidth));
        if (fixed) {
            place.InkShift = overhang;
            place.Width = fixedWidth;
        } else {
            // The ink left of the pen is shifted to column 0 of the cell. InkLeft -1 with advance
            // 9 and InkRight 10 gives shift 1 and width 11.
            place.InkShift = g.HasInk() ? std::max(0, -g.InkLeft) : 0;
            place.Width =
                std::max(1, place.InkShift + std::max(g.Advance, g.HasInk() ? g.InkRight : 0));
        }
        pen += place.Width;
        font.Glyphs.push_back(place);
    }
    if (pen > kMaxPictureWidth) {
        throw TooWide(pen);
    }
    const auto width = static_cast<std::int32_t>(pen);
    // Computed in 64 bits, one byte per 8-bit pixel.
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxRasterBytes) {
        throw EGenerate("the picture would be " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels, more than can be held in memory");
    }

    // The palette: the fewest quantisation steps lost that fit the bank block.
    const auto banks = static_cast<std::int32_t>(options.Banks.size()) + 1;
    std::int32_t capacity = options.Colors;
    if (capacity == 0) {
        // The automatic capacity is what each bank can hold, in whole blocks of 16 and at most
        // 240. Three banks give 255 / 3 = 85, then 80.
        capacity = std::min(240, 255 / banks / 16 * 16);
    }
    struct TSteps {
        std::int32_t Levels;
        std::int32_t Steps;
    };
    // Candidates run from finest to coarsest, and the first one whose keys fit wins. The last, one
    // level and one step, draws at most three keys, so it always fits. Mono coverage is only 0 or
    // 255, so it needs a single level.
    std::vector<TSteps> candidates;
    if (options.Mono) {
        candidates = {{1, 16}, {1, 8}, {1, 4}, {1, 2}, {1, 1}};
    } else {
        candidates = {{16, 16}, {16, 8}, {8, 8}, {8, 4}, {4, 4}, {4, 2}, {2, 2}, {2, 1}, {1, 1}};
    }
    TQuantizer q;
    q.Rows = std::max(height, 1);
    std::vector<std::int32_t> slotOfKey;
    std::vector<std::int32_t> keys;  // the keys drawn, in slot order
    for (const TSteps& candidate : candidates) {
        q.Levels = candidate.Levels;
        // Without a gradient the steps are forced to 1, so candidates that differ only in steps
        // give the same keys.
        q.Steps = options.Gradient ? candidate.Steps : 1;
        slotOfKey.assign(static_cast<std::size_t>(q.KeyCount()), -1);
        keys.clear();
        for (const TLayers& g : glyphs) {
            for (std::int32_t y = 0; y < g.Height; ++y) {
                // The picture row, computed exactly as when the pixels are written, so the
                // gradient steps and keys agree.
                const std::int32_t row = above - 1 + g.Y0 + y;
                for (std::int32_t x = 0; x < g.Width; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * g.Width + x;
                    const std::int32_t key = q.Key(g.Glyph[i], g.Outline.empty() ? 0 : g.Outline[i],
                                                   g.Shadow.empty() ? 0 : g.Shadow[i], row);
                    if (key != 0 && slotOfKey[static_cast<std::size_t>(key)] < 0) {
                        slotOfKey[static_cast<std::size_t>(key)] =
                            static_cast<std::int32_t>(keys.size());
                        keys.push_back(key);
                    }
                }
            }
        }
        if (static_cast<std::int32_t>(keys.size()) <= capacity) {
            break;
        }
    }
    font.CoverageLevels = q.Levels;
    // Automatic colours round the keys up to a multiple of 16, at least 16: 37 keys give 48.
    const std::int32_t colors =
        options.Colors != 0
            ? options.Colors
            : std::max<std::int32_t>(16, (static_cast<std::int32_t>(keys.size()) + 15) / 16 * 16);
    const std::int32_t block = std::min(255, (colors + 15) / 16 * 16);
    // Bank b occupies entries 256 - block * (b + 1) upward, so bank 0 is the top block. With block
    // 48, bank 0 is 208 to 255, bank 1 is 160 to 207, and there are 5 banks in all. Entry 0 never
    // falls in a bank.
    const std::int32_t engineBanks = 255 / block;
    std::vector<TPaletteEntry> palette(256);
    for (std::int32_t bank = 0; bank < engineBanks; ++bank) {
        // Banks beyond those asked for repeat bank 0, so that any bank shows the font.
        const std::optional<TRgb> colour =
            bank >= 1 && bank < banks ? std::optional<TRgb>(options.Banks[bank - 1]) : std::nullopt;
        for (std::size_t slot = 0; slot < keys.size(); ++slot) {
            const TRgb c = KeyColour(q, keys[slot], options, colour);
            palette[static_cast<std::size_t>(256 - block * (bank + 1)) + slot] = {c.Red, c.Green,
                                                                                  c.Blue};
        }
    }

    // The picture.
    font.Picture = TBitmap(width, height, 8);
    font.Picture.SetPalette(std::move(palette));
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
        const TLayers& g = glyphs[k];
        const TGlyphPlacement& place = font.Glyphs[k];
        // Only the ink's rows: the layers' margins may reach past the picture.
        for (std::int32_t y = g.InkTop - g.Y0; y < g.InkBottom - g.Y0; ++y) {
            const std::int32_t row = above - 1 + g.Y0 + y;
            std::uint8_t* line = font.Picture.ScanLine(row);
            for (std::int32_t x = 0; x < g.Width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * g.Width + x;
                const std::int32_t key = q.Key(g.Glyph[i], g.Outline.empty() ? 0 : g.Outline[i],
                                               g.Shadow.empty() ? 0 : g.Shadow[i], row);
                if (key != 0) {
                    // The pixel index points into bank 0, at the top block; the other banks repeat
                    // its layout with their own colours. The column is the cell start, plus the
                    // ink shift, plus the grid's pen-relative column.
                    line[place.Start + place.InkShift + g.X0 + x] = static_cast<std::uint8_t>(
                        256 - block + slotOfKey[static_cast<std::size_t>(key)]);
                }
            }
        }
    }

    // The model.
    TFontModel& model = font.Model;
    model.New();
    model.FChars.Clear();
    model.FFontType = options.Type;
    // Fixed fonts use the cell width. Otherwise the space's advance is used, or a quarter em
    // rounded (PixelSize 16 gives 18 / 4 = 4).
    if (fixed) {
        model.FCharWidth = fixedWidth;
    } else if (face.HasGlyph(U' ')) {
        model.FCharWidth = face.Render(U' ', options.Mono).Advance;
    } else {
        model.FCharWidth = std::max(1, (options.PixelSize + 2) / 4);
    }
    model.FCharHeight = sizeHeight;
    model.FSpacingX = options.Spacing ? options.Spacing->first : 0;
    // By default the line height minus Size height, which is negative when the Size height exceeds
    // the face's line height. LineHeight 19 with Size height 17 gives 2.
    model.FSpacingY = options.Spacing ? options.Spacing->second : metrics.LineHeight - sizeHeight;
    model.FOffsetX = 0;
    model.FOffsetY = 0;
    model.FColors = colors;
    // Entries follow the order of the cells in the picture.
    for (const TGlyphPlacement& place : font.Glyphs) {
        TfntChar entry;
        entry.Glyph = MapToken(place.Code);
        entry.StartX = place.Start;
        entry.Width = place.Width;
        model.FChars.Add(std::move(entry));
    }
    return font;
}

void StoreFont(const TGeneratedFont& font, TFNT& file) {
    // The definition text is composed from the model, and the picture is copied into the file's
    // PCX.
    font.Model.ComposeDefinition(file.FDefinition);
    file.FPCX.Assign(font.Picture);
}

}  // namespace kalligon::generate
