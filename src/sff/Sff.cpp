/*
 * Reads and writes SFF version 2 sprite files held in memory. ReadSff checks the signature and
 * version, takes the table offsets from the header, and reads the palettes and then the sprites.
 * Every offset is checked with Inside in 64-bit arithmetic before any byte is touched, and sprite
 * data is decoded to one palette index per pixel. Links between palettes or sprites are resolved
 * by copying the earlier entry. WriteSff builds the data block first, so that it knows every
 * offset, and then lays out the header, palette table, sprite table and data in that order.
 */
#include "sff/Sff.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <utility>

#include "platform/Endian.h"
#include "raster/Image.h"

namespace kalligon::sff {

namespace {

// The 12 bytes compared at the start of the file, the terminating zero included.
constexpr char kSignature[12] = {'E', 'l', 'e', 'c', 'b', 'y', 't', 'e', 'S', 'p', 'r', '\0'};
// Shorter files are refused before any header field is read.
constexpr std::size_t kReadHeaderSize = 68;      // the bytes of the header the engine reads
// WriteSff pads its header to this size, so its palette table always starts here.
constexpr std::size_t kWrittenHeaderSize = 512;  // as written: the rest is left zero
constexpr std::size_t kPaletteHeaderSize = 16;
constexpr std::size_t kSpriteHeaderSize = 28;

std::int16_t GetI16(const std::uint8_t* at) {
    return static_cast<std::int16_t>(GetU16(at));
}

std::string SpriteName(std::size_t index, const TSffSprite& sprite) {
    return "sprite " + std::to_string(index) + " (" + std::to_string(sprite.Group) + "," +
           std::to_string(sprite.Number) + ")";
}

// Whether [offset, offset + size) lies within `bytes`.
bool Inside(std::span<const std::uint8_t> bytes, std::uint64_t offset, std::uint64_t size) {
    // Tests offset against the size first and then compares size with the remaining room, so no
    // sum can overflow. Example: 100 bytes, offset 90, size 20: the room is 10, so the range is
    // refused.
    return offset <= bytes.size() && size <= bytes.size() - offset;
}

void ReadPalettes(std::span<const std::uint8_t> bytes, TSffFile& file, std::uint32_t table,
                  std::uint32_t count, std::uint32_t literal) {
    // The table size is computed in 64 bits, so a huge count fails this check instead of wrapping
    // to a small table.
    if (!Inside(bytes, table, std::uint64_t{count} * kPaletteHeaderSize)) {
        throw ESffError("the palette table lies outside the file");
    }
    // Maps each (group, number) pair to the index of the first palette that carries it.
    std::map<std::pair<std::int16_t, std::int16_t>, std::size_t> named;
    file.Palettes.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* header = bytes.data() + table + std::size_t{i} * kPaletteHeaderSize;
        TSffPalette palette;
        palette.Group = GetI16(header);
        palette.Number = GetI16(header + 2);
        palette.ColorCount = GetI16(header + 4);
        const std::uint16_t link = GetU16(header + 6);
        const std::uint32_t offset = GetU32(header + 8);
        const std::uint32_t size = GetU32(header + 12);
        const auto key = std::make_pair(palette.Group, palette.Number);
        // A repeated pair takes the colours of the first palette with that pair, whatever its own
        // link or data says.
        if (const auto earlier = named.find(key); earlier != named.end()) {
            palette.Colors = file.Palettes[earlier->second].Colors;
        } else if (size == 0) {
            // A link must point back. For palette 3, a link of 3 or 5 raises, while a link of 0 to
            // 2 copies colours already read.
            if (link >= i) {
                throw ESffError("palette " + std::to_string(i) + " links to palette " +
                                std::to_string(link) + ", which does not come before it");
            }
            palette.Colors = file.Palettes[link].Colors;
        } else {
            // At most 256 entries, and size / 4 rounded down: size 1026 gives 256, size 64 gives
            // 16. The other entries keep the values a new TSffPalette starts with.
            const std::uint32_t entries = std::min<std::uint32_t>(size / 4, 256);
            // Colour offsets count from the start of the literal data block.
            const std::uint64_t start = std::uint64_t{literal} + offset;
            if (!Inside(bytes, start, std::uint64_t{entries} * 4)) {
                throw ESffError("the colours of palette " + std::to_string(i) +
                                " lie outside the file");
            }
            for (std::uint32_t k = 0; k < entries; ++k) {
                const std::uint8_t* rgba = bytes.data() + start + 4 * k;
                // The alpha comes from the file only when StoresAlpha says so; otherwise the
                // colour is opaque (255).
                palette.Colors[k] = {rgba[0], rgba[1], rgba[2],
                                     file.StoresAlpha() ? rgba[3] : std::uint8_t{255}};
            }
        }
        // emplace keeps an existing key, so the map keeps pointing to the first palette with that
        // pair.
        named.emplace(key, i);
        file.Palettes.push_back(palette);
    }
}

void DecodeSprite(std::span<const std::uint8_t> bytes, TSffSprite& sprite, std::uint64_t start,
                  std::uint32_t size, const std::string& name) {
    // ReadSprites has already refused width x height above kMaxRasterBytes, so this product fits.
    const std::size_t pixels = std::size_t{sprite.Width} * sprite.Height;
    if (sprite.Format == kFormatRaw) {
        if (sprite.ColorDepth == 24 || sprite.ColorDepth == 32) {
            throw ESffError(name + " is a true-colour sprite; a font's glyphs have a palette");
        }
        if (sprite.ColorDepth != 8) {
            throw ESffError(name + " has an unknown colour depth (" +
                            std::to_string(sprite.ColorDepth) + ")");
        }
        if (!Inside(bytes, start, size)) {
            throw ESffError(name + ": its data lies outside the file");
        }
        // Raw data is kept only when its size is exactly width x height. A 10 x 4 sprite needs 40
        // bytes; 39 or 41 gives a sprite without pixels rather than an error.
        sprite.HasPixels = pixels != 0 && size == pixels;
        if (sprite.HasPixels) {
            sprite.Pixels.assign(bytes.data() + start, bytes.data() + start + size);
        }
        return;
    }
    if (sprite.Format == kFormatPng8) {
        throw ESffError(name + " is stored as PNG, which this program does not read");
    }
    if (sprite.Format == 11 || sprite.Format == 12) {
        throw ESffError(name + " is a true-colour PNG sprite; a font's glyphs have a palette");
    }
    // Any format outside kFormatRle8 to kFormatLz5 that was not refused above ends here.
    if (sprite.Format < kFormatRle8 || sprite.Format > kFormatLz5) {
        throw ESffError(name + " has an unknown data format (" + std::to_string(sprite.Format) +
                        ")");
    }
    // Four bytes of decoded length (not read), then the coded pixels.
    const std::uint32_t coded = size < 4 ? 0 : size - 4;
    if (!Inside(bytes, start + 4, coded)) {
        throw ESffError(name + ": its data lies outside the file");
    }
    const std::span<const std::uint8_t> data(bytes.data() + start + 4, coded);
    try {
        if (sprite.Format == kFormatRle8) {
            sprite.Pixels = DecodeRle8(data, pixels);
        } else if (sprite.Format == kFormatRle5) {
            sprite.Pixels = DecodeRle5(data, pixels);
        } else {
            sprite.Pixels = DecodeLz5(data, pixels);
        }
    } catch (const ESffError& e) {
        throw ESffError(name + ": " + e.what());
    }
    // An empty decoder result, or a sprite of zero width or height, counts as having no pixels.
    sprite.HasPixels = pixels != 0 && !sprite.Pixels.empty();
    if (!sprite.HasPixels) {
        sprite.Pixels.clear();
    }
}

void ReadSprites(std::span<const std::uint8_t> bytes, TSffFile& file, std::uint32_t table,
                 std::uint32_t count, std::uint32_t literal, std::uint32_t translated) {
    if (!Inside(bytes, table, std::uint64_t{count} * kSpriteHeaderSize)) {
        throw ESffError("the sprite table lies outside the file");
    }
    // The pixel bytes of all sprites so far, link copies included. Many links to one large sprite
    // can therefore reach the limit.
    std::uint64_t total = 0;
    file.Sprites.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* header = bytes.data() + table + std::size_t{i} * kSpriteHeaderSize;
        TSffSprite sprite;
        sprite.Group = GetI16(header);
        sprite.Number = GetI16(header + 2);
        sprite.Width = GetU16(header + 4);
        sprite.Height = GetU16(header + 6);
        sprite.AxisX = GetI16(header + 8);
        sprite.AxisY = GetI16(header + 10);
        const std::uint16_t link = GetU16(header + 12);
        sprite.Format = header[14];
        sprite.ColorDepth = header[15];
        const std::uint32_t offset = GetU32(header + 16);
        const std::uint32_t size = GetU32(header + 20);
        sprite.Palette = GetU16(header + 24);
        const std::uint16_t flags = GetU16(header + 26);
        const std::string name = SpriteName(i, sprite);
        // Checked against the palettes already read, so a file with no palettes refuses every
        // sprite.
        if (sprite.Palette >= file.Palettes.size()) {
            throw ESffError(name + " names palette " + std::to_string(sprite.Palette) +
                            "; the file has " + std::to_string(file.Palettes.size()));
        }
        if (size == 0) {
            // A linked sprite: the pixels, size and depth of an earlier one, its own axis and
            // palette. A link forward (or to itself) gives a sprite without pixels.
            sprite.LinkedTo = link;
            // A sprite whose link does not point back keeps the width and height from its own
            // header.
            if (link < i) {
                const TSffSprite& source = file.Sprites[link];
                sprite.Width = source.Width;
                sprite.Height = source.Height;
                sprite.ColorDepth = source.ColorDepth;
                sprite.HasPixels = source.HasPixels;
                sprite.Pixels = source.Pixels;
                total += sprite.Pixels.size();
            }
        } else {
            const std::uint64_t pixels = std::uint64_t{sprite.Width} * sprite.Height;
            // width x height is at most 65535 squared, which fits in 64 bits. A larger sprite is
            // refused before any decoding.
            if (pixels > kMaxRasterBytes) {
                throw ESffError(name + " is " + std::to_string(sprite.Width) + " x " +
                                std::to_string(sprite.Height) +
                                " pixels, larger than the pictures this program holds");
            }
            const std::uint64_t start =
                std::uint64_t{(flags & 1) != 0 ? translated : literal} + offset;
            DecodeSprite(bytes, sprite, start, size, name);
            total += sprite.Pixels.size();
        }
        if (total > kMaxRasterBytes) {
            throw ESffError("the sprites together are larger than the pictures this program holds");
        }
        file.Sprites.push_back(std::move(sprite));
    }
}

}  // namespace

// A linear search that returns the first palette with that pair, or null when there is none.
const TSffPalette* TSffFile::FindPalette(std::int16_t group, std::int16_t number) const {
    for (const TSffPalette& palette : Palettes) {
        if (palette.Group == group && palette.Number == number) {
            return &palette;
        }
    }
    return nullptr;
}

TSffFile ReadSff(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < sizeof kSignature ||
        std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
        throw ESffError("not an SFF sprite file");
    }
    if (bytes.size() < kReadHeaderSize) {
        throw ESffError("the SFF header is cut short");
    }
    TSffFile file;
    // Bytes 13 to 15 hold the patch, minor and major version; WriteSff writes 1 and 2 into bytes
    // 13 and 15.
    file.Patch = bytes[13];
    file.Minor = bytes[14];
    file.Major = bytes[15];
    if (file.Major == 1) {
        throw ESffError("an SFF version 1 file; only version 2 is read");
    }
    if (file.Major != 2) {
        throw ESffError("SFF version " + std::to_string(file.Major) + " is not known");
    }
    // Header fields: sprite table offset and count, palette table offset and count, literal block
    // offset at 52 and translated block offset at 60.
    const std::uint32_t spriteTable = GetU32(bytes.data() + 36);
    const std::uint32_t spriteCount = GetU32(bytes.data() + 40);
    const std::uint32_t paletteTable = GetU32(bytes.data() + 44);
    const std::uint32_t paletteCount = GetU32(bytes.data() + 48);
    const std::uint32_t literal = GetU32(bytes.data() + 52);
    const std::uint32_t translated = GetU32(bytes.data() + 60);
    // Palettes come first because ReadSprites checks each sprite's palette index against
    // file.Palettes.size().
    ReadPalettes(bytes, file, paletteTable, paletteCount, literal);
    ReadSprites(bytes, file, spriteTable, spriteCount, literal, translated);
    return file;
}

std::vector<std::uint8_t> WriteSff(const TSffFile& file) {
    // Data first, to know where everything lies.
    std::vector<std::uint8_t> data;
    // The tables start zeroed, so any field left unset, such as the sprite flags, stays 0. A zero
    // flags field points each sprite at the literal block.
    std::vector<std::uint8_t> paletteTable(file.Palettes.size() * kPaletteHeaderSize, 0);
    std::vector<std::uint8_t> spriteTable(file.Sprites.size() * kSpriteHeaderSize, 0);
    // The current end of the data block, which becomes the offset of whatever is appended next. It
    // counts from the literal block and raises past 32 bits.
    const auto offset = [&] {
        if (data.size() > std::numeric_limits<std::uint32_t>::max()) {
            throw ESffError("the sprites do not fit in an SFF file");
        }
        return static_cast<std::uint32_t>(data.size());
    };
    for (std::size_t i = 0; i < file.Palettes.size(); ++i) {
        const TSffPalette& palette = file.Palettes[i];
        std::uint8_t* header = paletteTable.data() + i * kPaletteHeaderSize;
        PutU16(header, static_cast<std::uint16_t>(palette.Group));
        PutU16(header + 2, static_cast<std::uint16_t>(palette.Number));
        PutU16(header + 4, static_cast<std::uint16_t>(palette.ColorCount));
        // A palette whose colours equal an earlier palette's is written as a link to the first
        // such palette, with offset and size 0. For example, if palettes 0 and 2 match, palette 2
        // links to 0.
        const auto same =
            std::find_if(file.Palettes.begin(), file.Palettes.begin() + i,
                         [&](const TSffPalette& p) { return p.Colors == palette.Colors; });
        if (same != file.Palettes.begin() + i) {
            PutU16(header + 6, static_cast<std::uint16_t>(same - file.Palettes.begin()));
            PutU32(header + 8, 0);
            PutU32(header + 12, 0);
            continue;
        }
        PutU32(header + 8, offset());
        // Always 256 entries of 4 bytes, whatever ColorCount says.
        PutU32(header + 12, 256 * 4);
        for (const TSffColor& c : palette.Colors) {
            // Red, green, blue, alpha: the order in which ReadPalettes takes them.
            data.insert(data.end(), {c.Red, c.Green, c.Blue, c.Alpha});
        }
    }
    for (std::size_t i = 0; i < file.Sprites.size(); ++i) {
        const TSffSprite& sprite = file.Sprites[i];
        std::uint8_t* header = spriteTable.data() + i * kSpriteHeaderSize;
        PutU16(header, static_cast<std::uint16_t>(sprite.Group));
        PutU16(header + 2, static_cast<std::uint16_t>(sprite.Number));
        PutU16(header + 4, sprite.Width);
        PutU16(header + 6, sprite.Height);
        PutU16(header + 8, static_cast<std::uint16_t>(sprite.AxisX));
        PutU16(header + 10, static_cast<std::uint16_t>(sprite.AxisY));
        // The depth is always 8: one palette index per pixel.
        header[15] = 8;
        PutU16(header + 24, sprite.Palette);
        const std::vector<std::uint8_t> coded = EncodeRle8(sprite.Pixels);
        const std::uint32_t at = offset();
        PutU32(header + 16, at);
        // The size is never 0, so no sprite is written as a link; a sprite without pixels still
        // gets 4 bytes of data.
        if (!sprite.HasPixels || sprite.Pixels.empty()) {
            // Four bytes of length and nothing else: the engine makes no picture of it.
            header[14] = kFormatRle8;
            data.insert(data.end(), 4, 0);
            PutU32(header + 20, 4);
        } else if (coded.size() + 4 < sprite.Pixels.size()) {
            header[14] = kFormatRle8;
            std::uint8_t length[4];
            PutU32(length, static_cast<std::uint32_t>(sprite.Pixels.size()));
            data.insert(data.end(), length, length + 4);
            data.insert(data.end(), coded.begin(), coded.end());
            PutU32(header + 20, static_cast<std::uint32_t>(coded.size() + 4));
        } else {
            header[14] = kFormatRaw;
            data.insert(data.end(), sprite.Pixels.begin(), sprite.Pixels.end());
            PutU32(header + 20, static_cast<std::uint32_t>(sprite.Pixels.size()));
        }
    }
    // Layout: the 512-byte header, the palette table, the sprite table, then the data. The literal
    // block starts where the data does, so the offsets stored above already count from it.
    const std::uint64_t paletteAt = kWrittenHeaderSize;
    const std::uint64_t spriteAt = paletteAt + paletteTable.size();
    const std::uint64_t literalAt = spriteAt + spriteTable.size();
    const std::uint64_t end = literalAt + data.size();
    if (end > std::numeric_limits<std::uint32_t>::max()) {
        throw ESffError("the sprites do not fit in an SFF file");
    }
    std::vector<std::uint8_t> out(kWrittenHeaderSize, 0);
    std::memcpy(out.data(), kSignature, sizeof kSignature);
    out[13] = 1;  // version 2.01
    out[15] = 2;
    PutU32(out.data() + 36, static_cast<std::uint32_t>(spriteAt));
    PutU32(out.data() + 40, static_cast<std::uint32_t>(file.Sprites.size()));
    PutU32(out.data() + 44, static_cast<std::uint32_t>(paletteAt));
    PutU32(out.data() + 48, static_cast<std::uint32_t>(file.Palettes.size()));
    PutU32(out.data() + 52, static_cast<std::uint32_t>(literalAt));
    // The literal block's length, followed at 60 by a translated block placed at the end of the
    // file, which leaves that block empty.
    PutU32(out.data() + 56, static_cast<std::uint32_t>(data.size()));
    PutU32(out.data() + 60, static_cast<std::uint32_t>(end));
    PutU32(out.data() + 64, 0);
    // Reserves room for the whole file, so the three inserts below do not reallocate.
    out.reserve(end);
    out.insert(out.end(), paletteTable.begin(), paletteTable.end());
    out.insert(out.end(), spriteTable.begin(), spriteTable.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace kalligon::sff
