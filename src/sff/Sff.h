#pragma once
// An SFF version 2 sprite file (".sff"), as the game engine reads it and as this program writes
// it. doc/sff-v2.md describes the layout; in short: a 512-byte header, a table of 16-byte
// palette headers, a table of 28-byte sprite headers, and two data blocks ("literal" and
// "translated") that the headers point into.
//
// Reading keeps what a font needs: every sprite decoded to one palette index a pixel (raw,
// RLE8, RLE5 and LZ5 data; linked sprites share the pixels of the one they name), every palette
// as 256 colours (a linked palette takes the colours of the one it names). Everything is read
// from bytes already in memory, and every offset and size is checked against them first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sff/SpriteCodecs.h"

namespace kalligon::sff {

struct TSffColor {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    std::uint8_t Alpha = 0;

    bool operator==(const TSffColor&) const = default;
};
using TSffColors = std::array<TSffColor, 256>;

struct TSffPalette {
    std::int16_t Group = 0;
    std::int16_t Number = 0;
    std::int16_t ColorCount = 256;  // as the header says (the engine tells 5-bit from 8-bit by it)
    // The colours as the engine holds them: entries the file does not give are 0, 0, 0, 0; in
    // a version 2.00 file every given entry has alpha 255.
    TSffColors Colors{};
};

// Sprite data formats.
enum : std::uint8_t {
    kFormatRaw = 0,
    kFormatRle8 = 2,
    kFormatRle5 = 3,
    kFormatLz5 = 4,
    kFormatPng8 = 10,
};

struct TSffSprite {
    std::int16_t Group = 0;
    std::int16_t Number = 0;
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::int16_t AxisX = 0;  // the sprite is drawn this far left of the point it is drawn at
    std::int16_t AxisY = 0;  // ... and this far up
    std::uint8_t Format = kFormatRaw;
    std::uint8_t ColorDepth = 8;
    std::uint16_t Palette = 0;  // index of its own palette in the file's palette list
    // Whether the engine makes a picture of it. It does not when the data decodes to nothing or
    // to another size (raw data of the wrong length, compressed data of four bytes or fewer, an
    // empty sprite), nor for a link to itself or to a later sprite: such a sprite draws nothing.
    bool HasPixels = false;
    std::vector<std::uint8_t> Pixels;  // Width x Height palette indices, rows top to bottom
    std::int32_t LinkedTo = -1;        // a linked sprite: the index of the one it names
};

struct TSffFile {
    // The version's digits: 2.01 is Major 2, Minor 0, Patch 1. Only version 2 is read.
    std::uint8_t Major = 2;
    std::uint8_t Minor = 0;
    std::uint8_t Patch = 1;
    std::vector<TSffSprite> Sprites;
    std::vector<TSffPalette> Palettes;

    // Version 2.01 and later keep each colour's alpha; 2.00 makes every colour opaque.
    bool StoresAlpha() const { return Patch != 0; }
    // The palette the engine files under (group, number): the first one so named; nullptr when
    // none is.
    const TSffPalette* FindPalette(std::int16_t group, std::int16_t number) const;
};

// Reads an SFF file from its bytes. Raises ESffError naming what is wrong: not an SFF file, a
// version other than 2 (version 1 included), a table or data block outside the file, a link to
// a palette that is not before it, a sprite naming a palette the file does not have, a sprite
// larger than kMaxRasterBytes (or all together), PNG and true-colour sprites, damaged data.
TSffFile ReadSff(std::span<const std::uint8_t> bytes);

// Writes `file` as version 2.01 (whatever its version says): every sprite of 8-bit pixels
// (HasPixels) in RLE8, or raw where that is smaller, every palette as 256 colours with the
// alpha given; a palette equal to an earlier one is written as a link to it. Raises ESffError
// when the file would not fit 32-bit offsets.
std::vector<std::uint8_t> WriteSff(const TSffFile& file);

}  // namespace kalligon::sff
