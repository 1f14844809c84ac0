#pragma once
// The font model the user edits: seven parameters, the font type, the character table, the
// selected entry and the file the font belongs to; and the definition text that carries the
// model in a font file (written by ComposeDefinition, read by ParseDefinition).
//
// Text is 8-bit: glyphs and lines are byte strings, kept exactly as read or typed.

#include <cstdint>
#include <string>
#include <string_view>

#include "document/DefinitionKeys.h"
#include "platform/List.h"
#include "platform/StringList.h"

namespace kalligon {

// One entry of the character table.
struct TfntChar {
    std::string Glyph;        // the character text at the start of its [Map] line
    std::int32_t StartX = 0;  // first pixel column of the character in the image strip
    std::int32_t Width = 0;   // width in pixels
    // Index of the line of TFontModel::FSource the entry was read from; -1 for an entry made in
    // the editor. It lets a save rewrite only the lines of changed entries; it is bookkeeping,
    // not part of the character, so equality ignores it.
    std::int32_t SourceLine = -1;

    bool operator==(const TfntChar& other) const {
        return Glyph == other.Glyph && StartX == other.StartX && Width == other.Width;
    }
};

// Pixel columns an entry occupies in the image (64-bit: a fixed cell's start can exceed 32 bits).
struct TCharCell {
    std::int64_t Start = 0;
    std::int64_t Width = 0;
};

// The seven numeric parameters are the model's base (DefinitionKeys.h): model.FCharWidth, and
// Parameters() for all of them at once.
class TFontModel : public TFontParameters {
public:
    TFontParameters& Parameters() { return *this; }
    const TFontParameters& Parameters() const { return *this; }

    TFontType FFontType = TFontType::Fixed;
    TList<TfntChar> FChars;
    std::int32_t FCurrentChar = 0;  // set only by the character map's selection
    std::string FFileName;          // empty when the font has no file yet

    // The definition text the model was last read from, every line with its own break; empty
    // for a new font. ComposeDefinition writes it back changing only what the model changed.
    TStringList FSource;
    TFontType FSourceType = TFontType::Fixed;  // the type selected when FSource was read
    std::int32_t FSourceReadTo = 0;            // lines of FSource the read got through

    // New: one empty entry, type Fixed, all parameters 0, no file name, no source text.
    // FCurrentChar untouched.
    void New();
    // Add: appends an entry with empty glyph, StartX 0 and Width 0. It has no line in the
    // definition text until it gets a glyph.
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
    // Switches the font type. A fixed font made variable keeps every character in the cell it
    // showed: each entry's StartX and Width become its fixed cell (as far as 32 bits reach).
    void SetFontType(TFontType type);
    // Fixed: index x FCharWidth and FCharWidth; Variable: the entry's StartX and Width.
    // Raises EListError for an index that names no entry.
    TCharCell CharCell(std::int32_t index) const;

    // Replaces `lines` by the definition text of the model. Changes nothing in the model.
    // A model read from a text (FSource not empty) gets that text back with only the lines its
    // changes concern rewritten: a changed parameter its own [Def] line (key spelling, blanks
    // and a comment after the value kept where the line still reads right), a changed entry its
    // own [Map] line, an added entry a new line after the entry before it, a deleted entry loses
    // its line. Every other line, and the break after it, stays byte for byte. A model without
    // source text is written in the fixed layout ([Def], five keys, empty line, [Map], entries).
    void ComposeDefinition(TStringList& lines) const;
    // Rebuilds the table and sets the parameters and type that `lines` name, and keeps `lines`
    // as FSource. Returns normally when the whole text was read; the caller then refreshes its
    // view. A [Def] number that cannot be read raises EConvertError "'%s' is not a valid integer
    // value" part-way: what was read before that line (and the first number of a failing pair)
    // stays in the model, and `*failedLine`, when given, is set to the line's index (0-based).
    // A tab separates [Map] fields like a space and may stand around [Def] values.
    void ParseDefinition(const TStringList& lines, int* failedLine = nullptr);
};

// A copy of `source` without any space (code 32); tabs and every other byte stay.
std::string RemoveSpaces(std::string_view source);

// The line ComposeDefinition writes for an entry it has no line of: glyph, start and width
// separated by single spaces.
std::string CharLine(const TfntChar& entry);

}  // namespace kalligon
