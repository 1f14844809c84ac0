#pragma once
// The editor's reading of a definition text, one line at a time. TFontModel::ParseDefinition
// feeds it every line; the lossless save feeds it the lines it writes, to check that each line
// still reads as the model says.
//
// The reader is deliberately lenient about sections: "def" or "map" anywhere in a line switches,
// comment lines included, and nothing ever leaves [Map] again. Files in use rely on it.

#include <cstdint>
#include <string>
#include <string_view>

#include "document/DefinitionKeys.h"
#include "document/FontModel.h"

namespace kalligon {

// The parameters and type as a text sets them, with the two section flags.
struct TDefinitionState {
    TFontParameters Parameters;
    TFontType FontType = TFontType::Fixed;
    bool InDef = false;
    bool InMap = false;
    // Where the game puts the next glyph whose [Map] line gives no start: 0 after a [Map]
    // marker, and moved by every line after it.
    std::uint16_t GamePosition = 0;

    // The parameters and type of `model`, sections off.
    static TDefinitionState Of(const TFontModel& model);
    // Stores parameters and type into `model`.
    void StoreTo(TFontModel& model) const;
    // True when `key`'s values are the same in both.
    bool SameValue(TDefKey key, const TDefinitionState& other) const;

    bool operator==(const TDefinitionState&) const = default;
};

// What one line did.
struct TLineReading {
    TDefKey Key = TDefKey::None;  // the [Def] key the line names (also when its value reads as
                                  // nothing, as "Type = other" does)
    bool IsChar = false;          // the line is an entry of the table...
    TfntChar Entry;               // ...this one
};

// Reads `line` in `state` and moves `state` on. A [Def] number that cannot be read raises
// EConvertError; `state` then holds what the line set before the failing number.
TLineReading ReadDefinitionLine(TDefinitionState& state, std::string_view line);

// Blanks that separate [Map] fields and surround [Def] values: space and tab.
inline bool IsFieldSeparator(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace kalligon
