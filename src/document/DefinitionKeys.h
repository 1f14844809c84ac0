#pragma once
// The keys of a definition text's [Def] section, each described once: how it is written, how
// many numbers it holds, which parameters of the model they are, what a text without the key
// gives, and the language keys of its caption and of the history step that changes it. The
// reader, the writer, the model, the definitions panel and the history all go through this
// table.
//
// A new key is one row of kDefKeys (and, for a number, its parameter in TFontParameter and
// TFontParameters and its row in kParameterInfos), plus its captions in the language files.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kalligon {

enum class TFontType { Fixed, Variable };

// The numbers a [Def] section sets. TFontModel holds them as its base, so that each is also
// a member of the model (model.FCharWidth).
struct TFontParameters {
    std::int32_t FCharWidth = 0;   // Size, first number
    std::int32_t FCharHeight = 0;  // Size, second number
    std::int32_t FSpacingX = 0;
    std::int32_t FSpacingY = 0;
    std::int32_t FOffsetX = 0;
    std::int32_t FOffsetY = 0;
    std::int32_t FColors = 0;

    bool operator==(const TFontParameters&) const = default;
};

// The numeric parameters, in the order the definitions panel shows them.
enum class TFontParameter { CharWidth, CharHeight, SpacingX, SpacingY, OffsetX, OffsetY, Colors };
inline constexpr std::size_t kParameterCount = 7;

// One numeric parameter: its member, and the language key and English text of the history step
// that changes it ("change of the spacing").
struct TParameterInfo {
    TFontParameter Parameter;
    std::int32_t TFontParameters::*Field;
    const char* StepKey;
    const char* StepEnglish;
};
extern const std::array<TParameterInfo, kParameterCount> kParameterInfos;

// The [Def] keys a line can set; None for a line that names none.
enum class TDefKey { None, Size, Spacing, Colors, Offset, Type };

// What a key's value is: one number, two numbers ("15,15"; a missing second reads as 0), or the
// font type ("Fixed" or "Variable").
enum class TDefValue { Number, Pair, FontType };

struct TDefKeyInfo {
    TDefKey Key;
    const char* Name;  // as the fixed layout writes it; a line names the key when its text
                       // without blanks starts with the name in small letters
    TDefValue Value;
    std::array<TFontParameter, 2> Fields;  // the parameters of a Number (one) or a Pair (two)
    const char* LabelKey;                  // language key of its caption in the definitions panel
    const char* ValueHint;                 // the value as a usage line shows it ("W,H", "N")
};

// Every key, in the order the fixed layout writes them. Readers try the rows in this order.
extern const std::array<TDefKeyInfo, 5> kDefKeys;

// The row of `key`; raises std::out_of_range for TDefKey::None.
const TDefKeyInfo& DefKeyInfo(TDefKey key);
// 0-based position of `key`'s row in kDefKeys.
std::size_t DefKeyIndex(TDefKey key);
// The parameters a key holds: one for Number, two for Pair, none for FontType.
std::span<const TFontParameter> KeyParameters(const TDefKeyInfo& info);
// The key names as the fixed layout writes them ("Size", "Spacing", ...).
std::array<std::string_view, kDefKeys.size()> DefKeyNames();

const TParameterInfo& ParameterInfo(TFontParameter parameter);
inline std::int32_t& ParameterField(TFontParameters& parameters, TFontParameter parameter) {
    return parameters.*ParameterInfo(parameter).Field;
}
inline std::int32_t ParameterValue(const TFontParameters& parameters, TFontParameter parameter) {
    return parameters.*ParameterInfo(parameter).Field;
}
// The key whose value holds `parameter`.
TDefKey ParameterKey(TFontParameter parameter);

// The font type as a [Def] value writes it.
const char* FontTypeName(TFontType type);

// `info`'s value as the fixed layout writes it: "8,12", "16", "Variable".
std::string DefValueText(const TDefKeyInfo& info, const TFontParameters& parameters,
                         TFontType type);
// Reads `value` as the definition text reads `info`'s value ("8, 12", "-200" for a pair with a
// second number of 0, "variable") into `parameters` and `type`. Raises EConvertError for a
// number that cannot be read; a type value that names no type changes nothing.
void ReadDefValue(const TDefKeyInfo& info, std::string_view value, TFontParameters& parameters,
                  TFontType& type);

}  // namespace kalligon
