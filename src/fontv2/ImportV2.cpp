/*
 * Turns a version-2 font into a version-1 one. The group-0 glyphs, in code order, are packed left
 * to right into one 8-bit strip. The most common AxisX moves into Offset x, and a lift of rows
 * above the glyph top keeps each glyph's AxisY through the row where it starts. The colours of
 * every version-2 bank, for the indices the glyphs use, are then matched to a Colors block size.
 * The code first tries to keep the pixel indices, then remaps them into the top of the palette,
 * and last keeps bank 0 only. Anything that cannot be carried over is added to notes.
 */
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "document/FontModel.h"
#include "fontv2/ConvertV2.h"
#include "raster/Bitmap.h"

namespace kalligon::fontv2 {

namespace {

// The largest side of a PCX picture.
constexpr std::int32_t kPcxSide = 65535;

struct TRgb {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    // The ordering lets vectors of TRgb serve as std::map keys when the distinct colour rows are
    // gathered.
    auto operator<=>(const TRgb&) const = default;
};

TRgb Rgb(const sff::TSffColor& c) {
    return {c.Red, c.Green, c.Blue};
}

std::string CodeText(std::int32_t code) {
    char text[16];
    // At least two hex digits, e.g. 65 gives "0x41" and 300 gives "0x12C".
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(code));
    return text;
}

// The colours of index i in every bank, as the version-2 font draws them.
using TBankColors = std::vector<std::vector<TRgb>>;  // [bank][index]

// A version-1 palette and Colors that draw `wanted` for the indices `used` in every bank, the
// pixels kept as they are: the version-1 bank b shows palette[i] below the top `block` entries
// and palette[i - block * b] in them. Empty when no Colors does.
bool KeepIndices(const TBankColors& wanted, const std::set<int>& used, std::int32_t block,
                 std::vector<TRgb>& palette) {
    // A block of 16 gives 255 / 16 = 15 version-1 banks. palette starts as bank 0's colours, and
    // set marks the used indices, whose entries bank 0 already fixes. Banks are checked up to the
    // larger of the version-1 and version-2 counts. A version-2 bank beyond the version-1 ones,
    // and each used index below the top block, must match bank 0.
    const auto banks = static_cast<std::size_t>(255 / block);
    palette = wanted[0];
    std::vector<bool> set(256, false);
    for (const int i : used) {
        set[static_cast<std::size_t>(i)] = true;
    }
    const std::size_t count = std::max(banks, wanted.size());
    for (std::size_t b = 1; b < count; ++b) {
        const std::vector<TRgb>& shown = wanted[b < wanted.size() ? b : 0];
        for (const int i : used) {
            const auto index = static_cast<std::size_t>(i);
            if (b >= banks || i < 256 - block) {
                // The version-1 font shows bank 0's colour here.
                if (shown[index] != wanted[0][index]) {
                    return false;
                }
                continue;
            }
            // This is the entry that version-1 bank b shows for index i: with block 16, index 250
            // in bank 2 reads entry 250 - 32 = 218. Each entry takes only one colour; a second
            // index needing a different colour there rejects the block.
            const std::size_t from = index - static_cast<std::size_t>(block) * b;
            if (set[from] && palette[from] != shown[index]) {
                return false;
            }
            palette[from] = shown[index];
            set[from] = true;
        }
    }
    return true;
}

}  // namespace

void ImportFontV2(const TFontV2& font, TFNT& out, std::vector<std::string>& notes) {
    const engine::TEngineFont& def = font.Def;
    if (def.BankType == "sprite") {
        notes.push_back(
            "BankType = sprite: only the glyphs of group 0 are taken, and the banks "
            "are palettes");
    }
    // The glyphs of group 0, by code.
    std::vector<std::pair<std::int32_t, const TGlyphV2*>> glyphs;
    // Glyphs is ordered by (group, code), so the group-0 glyphs arrive in ascending code order.
    for (const auto& [key, glyph] : font.Glyphs) {
        if (key.first == 0) {
            if (key.second < 0) {
                throw EFontV2Error("sprite (0," + std::to_string(key.second) +
                                   ") cannot be a character: codes run from 0 to 32767");
            }
            glyphs.emplace_back(key.second, &glyph);
        }
    }
    if (glyphs.empty()) {
        throw EFontV2Error("the sprite file has no glyph: no sprite of group 0");
    }
    // The horizontal axis most glyphs share goes into Offset x; the others cannot be kept.
    std::map<std::int32_t, int> axes;
    for (const auto& [code, glyph] : glyphs) {
        if (glyph->HasPixels) {
            ++axes[glyph->AxisX];
        }
    }
    // Only glyphs with pixels count. On a tie the smallest axis wins, since the map runs in
    // ascending order and only a larger count replaces the choice. With no such glyph, axisX stays
    // 0.
    std::int32_t axisX = 0;
    int most = 0;
    for (const auto& [axis, count] : axes) {
        if (count > most) {
            axisX = axis;
            most = count;
        }
    }
    std::vector<std::string> shifted;
    std::vector<std::string> empty;
    // Rows: the strip's row 0 is `lift` rows above the version-2 glyph top.
    std::int64_t lift = -std::int64_t{def.SizeHeight};
    // A glyph's top row in the strip is lift - AxisY, so lift becomes the largest AxisY among
    // glyphs with pixels. It starts at -Size height so that Size height + lift, the version-1 cell
    // height, is never negative. For example, Size height 10 and a largest AxisY of 3 give lift 3
    // and a cell 13 rows high.
    for (const auto& [code, glyph] : glyphs) {
        if (glyph->HasPixels) {
            lift = std::max<std::int64_t>(lift, glyph->AxisY);
            if (glyph->AxisX != axisX) {
                shifted.push_back(CodeText(code));
            }
        } else if (glyph->Width != 0) {
            empty.push_back(CodeText(code));
        }
    }
    // The strip is at least one row high and as wide as the glyphs with pixels put together; the
    // other glyphs take no columns.
    std::int64_t height = 1;
    std::int64_t width = 0;
    for (const auto& [code, glyph] : glyphs) {
        if (glyph->HasPixels) {
            height = std::max<std::int64_t>(height, lift - glyph->AxisY + glyph->Height);
            width += glyph->Width;
        }
    }
    const std::int64_t sizeHeight = def.SizeHeight + lift;
    // These limits are checked before the strip is made.
    if (height > kPcxSide || sizeHeight > kPcxSide) {
        throw EFontV2Error("the glyphs reach " + std::to_string(height) +
                           " rows apart, more than a font picture holds (65535)");
    }
    if (width > kPcxSide) {
        throw EFontV2Error("the glyphs are " + std::to_string(width) +
                           " pixels wide together, more than a font picture holds (65535)");
    }
    if (!shifted.empty()) {
        std::string list;
        for (const std::string& code : shifted) {
            list += (list.empty() ? "" : " ") + code;
        }
        notes.push_back(
            "these glyphs are moved sideways in the sprite file by other amounts than "
            "the rest and are drawn without that: " +
            list);
    }
    if (!empty.empty()) {
        std::string list;
        for (const std::string& code : empty) {
            list += (list.empty() ? "" : " ") + code;
        }
        notes.push_back(
            "these sprites have no picture, so the version-2 font advances them by "
            "nothing; they become glyphs of width 0: " +
            list);
    }

    // Colours: every bank the version-2 font has, for the glyphs' colour indices.
    // The glyph whose palette the colours are taken from: the first with a picture.
    const auto drawn = std::find_if(glyphs.begin(), glyphs.end(),
                                    [](const auto& g) { return g.second->HasPixels; });
    // The sample is the first glyph with pixels in code order, or the first glyph when none has
    // pixels. Its depth and palette decide the colours of every bank.
    const TGlyphV2& sample = drawn != glyphs.end() ? *drawn->second : *glyphs.front().second;
    TBankColors wanted;
    std::vector<bool> transparent(256, false);
    // There is at least one bank, so a font with no banks gets a single bank of black.
    for (std::size_t b = 0; b < std::max<std::size_t>(1, font.Banks.size()); ++b) {
        std::vector<TRgb> colors(256);
        if (!font.Banks.empty()) {
            const sff::TSffColors& source = font.ColorsOf(sample, b);
            for (std::size_t i = 0; i < 256; ++i) {
                colors[i] = Rgb(source[i]);
                // Transparency is read from bank 0 only, and those indices become 0 in the strip.
                if (b == 0 && source[i].Alpha == 0) {
                    transparent[i] = true;
                }
            }
        }
        wanted.push_back(std::move(colors));
    }
    std::set<int> used;
    for (const auto& [code, glyph] : glyphs) {
        // Only one note is added, for the first glyph whose depth or palette differs from the
        // sample's.
        if (glyph->ColorDepth != sample.ColorDepth || glyph->Palette != sample.Palette) {
            notes.push_back("the glyphs do not all share one palette; the colours of glyph " +
                            CodeText(code) + " may differ");
            break;
        }
    }
    for (const auto& [code, glyph] : glyphs) {
        // Index 0 and transparent indices need no colour, so they are left out.
        for (const std::uint8_t index : glyph->Pixels) {
            if (index != 0 && !transparent[index]) {
                used.insert(index);
            }
        }
    }
    std::vector<TRgb> palette;
    std::vector<std::uint8_t> remap(256);
    for (std::size_t i = 0; i < 256; ++i) {
        remap[i] = static_cast<std::uint8_t>(i);
    }
    // 255 is kept when no block is chosen, that is, for a single bank or when only bank 0 is kept.
    std::int32_t colors = 255;
    bool found = wanted.size() <= 1;
    if (found) {
        palette = wanted[0];
    }
    // The same pixels with a bank size that gives as many banks first, then any other.
    for (int pass = 0; pass < 2 && !found; ++pass) {
        for (std::int32_t block = 16; block <= 240 && !found; block += 16) {
            const bool sameCount = static_cast<std::size_t>(255 / block) == wanted.size();
            if ((pass == 0) == sameCount && KeepIndices(wanted, used, block, palette)) {
                colors = block;
                found = true;
            }
        }
    }
    if (!found) {
        // The glyphs' colours moved into the top of the palette, one entry a distinct row of
        // colours across the banks.
        std::map<std::vector<TRgb>, int> rows;
        std::vector<std::vector<TRgb>> order;
        for (const int i : used) {
            std::vector<TRgb> row;
            for (const auto& bank : wanted) {
                row.push_back(bank[static_cast<std::size_t>(i)]);
            }
            if (rows.emplace(row, static_cast<int>(order.size())).second) {
                order.push_back(row);
            }
        }
        const auto distinct = static_cast<std::int32_t>(order.size());
        // The top block holds one entry per distinct row, rounded up to a multiple of 16. For
        // example, 20 distinct rows give a block of 32, and 255 / 32 = 7 version-1 banks hold up
        // to 7 version-2 banks.
        const std::int32_t block = std::max<std::int32_t>(16, (distinct + 15) / 16 * 16);
        if (block <= 240 && static_cast<std::size_t>(255 / block) >= wanted.size()) {
            palette.assign(256, TRgb{});
            palette[0] = wanted[0][0];
            const auto banks = static_cast<std::size_t>(255 / block);
            for (std::size_t b = 0; b < banks; ++b) {
                for (std::int32_t k = 0; k < distinct; ++k) {
                    const std::vector<TRgb>& row = order[static_cast<std::size_t>(k)];
                    // Row k's bank-b colour goes to entry 256 - block × (b + 1) + k, and index i
                    // is remapped to 256 - block + k. Version-1 bank b reads that index block × b
                    // lower, so it lands on the colour written for bank b. Banks beyond the
                    // version-2 ones get bank 0's colours.
                    palette[static_cast<std::size_t>(
                        256 - block * static_cast<std::int32_t>(b + 1) + k)] =
                        row[b < row.size() ? b : 0];
                }
            }
            for (const int i : used) {
                std::vector<TRgb> row;
                for (const auto& bank : wanted) {
                    row.push_back(bank[static_cast<std::size_t>(i)]);
                }
                remap[static_cast<std::size_t>(i)] =
                    static_cast<std::uint8_t>(256 - block + rows.at(row));
            }
            colors = block;
        } else {
            palette = wanted[0];
            notes.push_back("the glyphs use " + std::to_string(distinct) + " colours in " +
                            std::to_string(wanted.size()) +
                            " banks, more than a version-1 font's banks hold: only bank 0 is "
                            "kept");
        }
    }
    // This runs after remapping, so transparency wins over any entry an index was moved to.
    for (std::size_t i = 0; i < 256; ++i) {
        if (transparent[i]) {
            remap[i] = 0;
        }
    }

    // The strip and the map.
    TBitmap strip(static_cast<std::int32_t>(std::max<std::int64_t>(1, width)),
                  static_cast<std::int32_t>(height), 8);
    // The strip is at least one column wide even when no glyph has pixels, and it takes the chosen
    // palette.
    std::vector<TPaletteEntry> entries(256);
    for (std::size_t i = 0; i < 256; ++i) {
        entries[i] = {palette[i].Red, palette[i].Green, palette[i].Blue};
    }
    strip.SetPalette(entries);
    TFontModel model;
    model.FCharWidth = def.SizeWidth;
    // The cell grows upward by lift rows and Spacing y shrinks by the same amount, so the line
    // step of Size height + Spacing y is unchanged. Offset x absorbs the common axis, so glyphs
    // with that AxisX land where the version-2 font put them.
    model.FCharHeight = static_cast<std::int32_t>(sizeHeight);
    model.FSpacingX = def.SpacingX;
    model.FSpacingY = static_cast<std::int32_t>(std::int64_t{def.SpacingY} - lift);
    model.FOffsetX = static_cast<std::int32_t>(std::int64_t{def.OffsetX} - axisX);
    model.FOffsetY = def.OffsetY;
    model.FColors = colors;
    model.FFontType = TFontType::Variable;
    model.FChars.Clear();
    std::int32_t x = 0;
    // Every group-0 glyph gets a map entry at the current column, but only glyphs with pixels get
    // a width and take columns. The others sit at width 0 where the next glyph starts.
    for (const auto& [code, glyph] : glyphs) {
        TfntChar entry;
        entry.Glyph = CodeText(code);
        entry.StartX = x;
        entry.Width = glyph->HasPixels ? glyph->Width : 0;
        if (glyph->HasPixels) {
            const auto top = static_cast<std::int32_t>(lift - glyph->AxisY);
            for (std::int32_t y = 0; y < glyph->Height; ++y) {
                std::uint8_t* row = strip.ScanLine(top + y) + x;
                const std::uint8_t* source =
                    glyph->Pixels.data() + static_cast<std::size_t>(y) * glyph->Width;
                for (std::int32_t c = 0; c < glyph->Width; ++c) {
                    row[c] = remap[source[c]];
                }
            }
            x += glyph->Width;
        }
        model.FChars.Add(entry);
    }
    // The strip becomes the picture, and the model writes the definition text into out.
    out.FPCX.Assign(strip);
    model.ComposeDefinition(out.FDefinition);
}

}  // namespace kalligon::fontv2
