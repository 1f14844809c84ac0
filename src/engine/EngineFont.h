#pragma once
// A font's definition text as the game engine reads it, which is not how the editor reads it.
// doc/engine-fonts.md describes the engine's rules; in short:
//   - the text is split at LF only, every line trimmed of white space;
//   - a section header is a line "[name]" (name lower-cased, up to and including a first space),
//     and only the first [Def] and the first [Map] count;
//   - [Def] keys are the text before the first '=', space or tab, the first occurrence wins,
//     numbers are read as a sign and leading digits (anything else reads as 0);
//   - [Map] keeps a running position: every line moves it by Size width, blank and comment
//     lines included; a line's character is a hex code after 0x, else the FIRST BYTE of its first
//     token; a second token sets the position, a third the width; a line starting with '['
//     ends the map;
//   - Type is never looked at: the map's columns alone say where a glyph is.
// Reading never fails: every text gives a reading, and the font doctor says what is wrong.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Encoding.h"
#include "platform/Text.h"

namespace kalligon::engine {

// Where a character's picture lies in the strip: Width columns from Start, the picture's full
// height. The engine keeps both in 16 bits.
struct TEngineGlyph {
    std::uint16_t Start = 0;
    std::uint16_t Width = 0;

    bool operator==(const TEngineGlyph&) const = default;
};

// One line of the engine's [Map] section, as read.
struct TMapLine {
    int Line = 0;                     // 0-based index of the line in the text (split at LF)
    bool HasGlyph = false;            // the line names a character (false: blank or comment only)
    std::string Token;                // the first token as written (the character)
    std::int32_t Code = 0;            // the character code the engine files the glyph under
    bool HexCode = false;             // the token was a 0x code
    bool HasStart = false;            // a second token gave the position
    bool HasWidth = false;            // a third token gave the width
    std::int32_t RawWidth = 0;        // the third token's number before the 16-bit clamp
    TEngineGlyph Glyph;               // what the line gives the character
    std::uint16_t PositionAfter = 0;  // the running position the line hands to the next one
};

// The lines of the engine's [Map] section, in order. Only the lines that name a character are
// kept; a blank or comment line is known by its place alone (its reading is a TMapLine with
// nothing but Line set), so a map of millions of empty lines costs nothing a line.
class TMapLines {
public:
    std::size_t size() const { return FCount; }
    bool empty() const { return FCount == 0; }
    // Map line `k` (0-based within the map), also a blank one.
    TMapLine operator[](std::size_t k) const;
    // The lines that name a character, in order.
    const std::vector<TMapLine>& Named() const { return FNamed; }
    // The line naming a character at text line `line`; nullptr for any other line.
    const TMapLine* NamedAt(int line) const;

    // The map starts at text line `line`; lines are added in order after it.
    void Start(int line) { FFirst = line; }
    void AddBlank() { ++FCount; }
    void AddNamed(TMapLine line);
    // The reading of text line `line` (within the map) is now `reading`: named or blank.
    void Replace(int line, TMapLine reading);
    // The first map line from text line `line` on that names a character; size() when none.
    std::size_t NamedFrom(int line) const;
    int First() const { return FFirst; }

private:
    int FFirst = 0;
    std::size_t FCount = 0;
    std::vector<TMapLine> FNamed;
};

// One key line of the engine's [Def] section.
struct TDefLine {
    int Line = 0;       // 0-based line index
    std::string Key;    // lower-cased
    std::string Value;  // trimmed text after '=', empty without one
    bool HasEquals = false;
    bool Used = false;  // the first line with this key: the one the engine takes
};

// A section header line the engine recognised.
struct TSectionLine {
    int Line = 0;
    std::string Name;  // lower-cased, as the engine compares it
};

class TEngineFont {
public:
    // The parameters as the engine keeps them after the clamps.
    std::uint16_t SizeWidth = 0;
    std::uint16_t SizeHeight = 0;
    std::int32_t SpacingX = 0;
    std::int32_t SpacingY = 0;
    std::int32_t OffsetX = 0;
    std::int32_t OffsetY = 0;
    std::int32_t Colors = 0;  // 1..255 once a [Def] is read; 0 without one
    std::string Type;         // lower-cased; only "truetype" changes anything
    std::string BankType = "palette";
    std::string File;  // a File= key: the engine then loads another font file

    bool HasDef = false;  // a [Def] section was read
    bool HasMap = false;
    int DefLine = -1;  // 0-based line of the [Def] / [Map] header read, -1 without one
    int MapLine = -1;
    int MapEndLine = -1;         // a line starting with '[' that ended the map, -1 when none did
    std::int32_t RawColors = 0;  // the Colors number before the clamp
    std::uint16_t MapStep = 0;   // the Size width the map was read with (the running step)

    std::vector<TSectionLine> Sections;  // every header the engine recognised, in order
    std::vector<TDefLine> DefLines;      // the key lines of the [Def] read
    TMapLines MapLines;                  // every line of the [Map] read, in order

    // The glyph of a character code; nullptr when the map does not name it. A later map line
    // for the same code replaces an earlier one.
    const TEngineGlyph* Find(std::int32_t code) const;
    const std::unordered_map<std::int32_t, TEngineGlyph>& Glyphs() const { return FGlyphs; }
    void SetGlyph(std::int32_t code, TEngineGlyph glyph);
    void EraseGlyph(std::int32_t code) { FGlyphs.erase(code); }
    void ClearGlyphs() { FGlyphs.clear(); }

    // The palette banks as the engine computes them from Colors: a bank is the top
    // BankColors() entries of the palette, ceil(Colors / 16) x 16 but at most 255, and there
    // are floor(255 / BankColors()) banks. Both 0 without a [Def] (the engine then divides by
    // zero and stops).
    std::int32_t BankColors() const;
    std::int32_t BankCount() const;

private:
    std::unordered_map<std::int32_t, TEngineGlyph> FGlyphs;
};

// Whether a [Map] token names its character by code ("0x41", "0X41"), and the code it names:
// the hex digits after "0x" up to the first other character, in 32-bit wrapping arithmetic.
bool IsHexToken(std::string_view token);
std::int32_t HexCode(std::string_view token);

// Reads definition text bytes exactly as stored in the font file.
TEngineFont ReadEngineFont(std::string_view text);

// Reads a version-2 font's definition file (.def) as the engine does: a UTF-8 byte order mark
// dropped, every [Def] section read in turn (a later one sets again the keys it gives, and
// always Type and Colors; File only when it names one), no [Map]. DefLines are the last
// [Def]'s. The glyphs come from the sprite file File names (fontv2/FontV2.h).
TEngineFont ReadEngineFontV2(std::string_view text);

// The text's lines as the engine sees them: split at LF, each trimmed (EngineTrim).
std::vector<std::string_view> EngineLines(std::string_view text);

// Reads again lines [from, from + count) of a text of `lineCount` lines in which only those
// lines differ from the text `font` was read from, `line` giving a line of the new text (the
// engine's lines, split at LF; trimming is done here). Lines of the map that take their start
// from the lines before them are read again as far as the change reaches. Returns false, with
// `font` unchanged, when the change is more than map lines read again can follow (a line
// outside the map, a new section header): the text must then be read whole.
using TLineSource = std::function<std::string_view(int)>;
bool RereadMapLines(TEngineFont& font, int from, int count, int lineCount, const TLineSource& line);
// The same for lines of the [Def] section read: the section is read again (its lines only),
// and the map keeps its reading where Size's width places none of its lines.
bool RereadDefLines(TEngineFont& font, int from, int count, int lineCount, const TLineSource& line);

// The engine's lines of a text one after the other, as EngineLines gives them, without a list
// of them: each line is found from the one asked for before it, so reading them in order costs
// a pass over the text.
class TEngineLineCursor {
public:
    explicit TEngineLineCursor(std::string_view text);
    std::size_t Count() const { return FCount; }
    // Line `index` (below Count()), trimmed.
    std::string_view At(std::size_t index);

private:
    std::string_view FText;
    std::size_t FCount = 0;
    TLineSplitter FLines{FText, TLineEnds::Lf};
    TTextLine FCurrent;     // line FLine
    std::size_t FLine = 0;  // the line last read
    bool FStarted = false;
};

// The engine's number reading: white space trimmed, an optional sign, then the leading digits;
// no digit reads as 0, and a value past 32 bits saturates.
std::int32_t EngineAtoi(std::string_view text);

// The engine's trimming: ASCII white space (tab, LF, VT, FF, CR, space) and the Unicode spaces
// written in UTF-8 (U+0085, U+00A0, U+2000..U+200A, ...) at both ends.
std::string_view EngineTrim(std::string_view text);

// One character of UTF-8 text as the engine takes it (DecodeUtf8): a well-formed sequence gives
// its code point, anything else the replacement character U+FFFD for one byte.
struct TRune {
    char32_t Code = 0;
    std::size_t Size = 1;
};
inline constexpr char32_t kReplacementRune = kReplacementCharacter;
TRune DecodeRune(std::string_view text, std::size_t at);

}  // namespace kalligon::engine
