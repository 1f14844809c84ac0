#pragma once
// The font model the user edits: seven parameters, the font type, the character table, the
// selected entry and the file the font belongs to; and the definition text that carries the
// model in a font file (written by ComposeDefinition, read by ParseDefinition).
//
// Text is 8-bit: glyphs and lines are byte strings, kept exactly as read or typed.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/List.h"
#include "platform/StringList.h"

namespace kalligon {

// One entry of the character table.
struct TfntChar {
    std::string Glyph;        // the character text at the start of its [Map] line
    std::int32_t StartX = 0;  // first pixel column of the character in the image strip
    std::int32_t Width = 0;   // width in pixels

    bool operator==(const TfntChar&) const = default;
};

enum class TFontType { Fixed, Variable };

// Pixel columns an entry occupies in the image (64-bit: a fixed cell's start can exceed 32 bits).
struct TCharCell {
    std::int64_t Start = 0;
    std::int64_t Width = 0;
};

class TFontModel {
public:
    std::int32_t FCharWidth = 0;   // Size, first number
    std::int32_t FCharHeight = 0;  // Size, second number
    std::int32_t FSpacingX = 0;
    std::int32_t FSpacingY = 0;
    std::int32_t FOffsetX = 0;
    std::int32_t FOffsetY = 0;
    std::int32_t FColors = 0;
    TFontType FFontType = TFontType::Fixed;
    TList<TfntChar> FChars;
    std::int32_t FCurrentChar = 0;  // set only by the character map's selection
    std::string FFileName;          // empty when the font has no file yet

    // New: one empty entry, type Fixed, all parameters 0, no file name. FCurrentChar untouched.
    void New();
    // Add: appends an entry with empty glyph, StartX 0 and Width 0.
    void Add();
    // Delete: removes the entry at FCurrentChar; does nothing (returns false) on an empty table.
    // Raises EListError when FCurrentChar names no entry of a non-empty table.
    bool Delete();
    // Clear: removes every entry, then adds one empty entry.
    void Clear();
    // A cell of the character map was edited: the entry's glyph becomes the text exactly as
    // typed. Does nothing on an empty table.
    void SetGlyph(std::int32_t index, std::string glyph);
    // Stores start pixel and width into the entry at FCurrentChar (both, always together).
    // Raises EListError "List index out of bounds (%d)" when there is no such entry.
    void UpdatePosition(std::int32_t startX, std::int32_t width);
    // Fixed: index x FCharWidth and FCharWidth; Variable: the entry's StartX and Width.
    // Raises EListError for an index that names no entry.
    TCharCell CharCell(std::int32_t index) const;

    // Replaces `lines` by the definition text of the model. Changes nothing in the model.
    void ComposeDefinition(TStringList& lines) const;
    // Rebuilds the table and sets the parameters and type that `lines` name. Returns normally
    // when the whole text was read; the caller then refreshes its view. A [Def] number that
    // cannot be read raises EConvertError "'%s' is not a valid integer value" part-way: what
    // was read before that line (and the first number of a failing pair) stays in the model.
    // [Def] numbers may carry tabs around them (as real files write them), nothing else.
    void ParseDefinition(const TStringList& lines);
};

// A copy of `source` without any space (code 32); tabs and every other byte stay.
std::string RemoveSpaces(std::string_view source);

}  // namespace kalligon
