/*
 * Holds the [Def] key tables and the lookups built on them. kParameterInfos is indexed directly by
 * TFontParameter's value, while kDefKeys is searched row by row, and KeyParameters decides which
 * of a row's Fields count. DefValueText writes a key's value, and ReadDefValue reads one back by
 * passing a "Name=value" line through ReadDefinitionLine instead of parsing it here.
 */
#include "document/DefinitionKeys.h"

#include <stdexcept>

#include "document/DefinitionReader.h"
#include "platform/Convert.h"

namespace kalligon {

// Rows must follow TFontParameter's order, because ParameterInfo indexes by the enum's value:
// Colors, value 6, reads the seventh row.
const std::array<TParameterInfo, kParameterCount> kParameterInfos = {{
    {TFontParameter::CharWidth, &TFontParameters::FCharWidth, "zStepCharWidth",
     "change of the character width"},
    {TFontParameter::CharHeight, &TFontParameters::FCharHeight, "zStepCharHeight",
     "change of the character height"},
    {TFontParameter::SpacingX, &TFontParameters::FSpacingX, "zStepSpacing",
     "change of the spacing"},
    {TFontParameter::SpacingY, &TFontParameters::FSpacingY, "zStepSpacing",
     "change of the spacing"},
    {TFontParameter::OffsetX, &TFontParameters::FOffsetX, "zStepOffset", "change of the offset"},
    {TFontParameter::OffsetY, &TFontParameters::FOffsetY, "zStepOffset", "change of the offset"},
    {TFontParameter::Colors, &TFontParameters::FColors, "zStepColors",
     "change of the number of colours"},
}};

// Unused Fields entries are value-initialized to CharWidth (Colors' second, both of Type's);
// KeyParameters never yields them, since a Number takes only the first and a FontType none.
const std::array<TDefKeyInfo, 5> kDefKeys = {{
    {TDefKey::Size,
     "Size",
     TDefValue::Pair,
     {TFontParameter::CharWidth, TFontParameter::CharHeight},
     "zCharSize",
     "W,H"},
    {TDefKey::Spacing,
     "Spacing",
     TDefValue::Pair,
     {TFontParameter::SpacingX, TFontParameter::SpacingY},
     "zCharSpace",
     "X,Y"},
    {TDefKey::Colors,
     "Colors",
     TDefValue::Number,
     {TFontParameter::Colors, {}},
     "zColorDepth",
     "N"},
    {TDefKey::Offset,
     "Offset",
     TDefValue::Pair,
     {TFontParameter::OffsetX, TFontParameter::OffsetY},
     "zOffset",
     "X,Y"},
    {TDefKey::Type, "Type", TDefValue::FontType, {}, "zSizeType", "fixed|variable"},
}};

std::size_t DefKeyIndex(TDefKey key) {
    for (std::size_t i = 0; i < kDefKeys.size(); ++i) {
        if (kDefKeys[i].Key == key) {
            return i;
        }
    }
    // TDefKey::None has no row, so asking for it ends here.
    throw std::out_of_range("no [Def] key");
}

const TDefKeyInfo& DefKeyInfo(TDefKey key) {
    return kDefKeys[DefKeyIndex(key)];
}

std::span<const TFontParameter> KeyParameters(const TDefKeyInfo& info) {
    switch (info.Value) {
        case TDefValue::Number:
            return std::span<const TFontParameter>(info.Fields).first(1);
        case TDefValue::Pair:
            return std::span<const TFontParameter>(info.Fields);
        case TDefValue::FontType:
            break;
    }
    return {};
}

std::array<std::string_view, kDefKeys.size()> DefKeyNames() {
    std::array<std::string_view, kDefKeys.size()> names;
    for (std::size_t i = 0; i < kDefKeys.size(); ++i) {
        names[i] = kDefKeys[i].Name;
    }
    return names;
}

const TParameterInfo& ParameterInfo(TFontParameter parameter) {
    return kParameterInfos[static_cast<std::size_t>(parameter)];
}

// Only the parameters KeyParameters yields are compared, so Type's placeholder Fields never match
// CharWidth; SpacingY gives Spacing.
TDefKey ParameterKey(TFontParameter parameter) {
    for (const TDefKeyInfo& info : kDefKeys) {
        for (const TFontParameter field : KeyParameters(info)) {
            if (field == parameter) {
                return info.Key;
            }
        }
    }
    return TDefKey::None;
}

const char* FontTypeName(TFontType type) {
    return type == TFontType::Fixed ? "Fixed" : "Variable";
}

std::string DefValueText(const TDefKeyInfo& info, const TFontParameters& parameters,
                         TFontType type) {
    if (info.Value == TDefValue::FontType) {
        return FontTypeName(type);
    }
    std::string text;
    for (const TFontParameter parameter : KeyParameters(info)) {
        // Numbers are joined by commas without blanks: width 8 and height 12 give "8,12".
        text += (text.empty() ? "" : ",") + IntToStr(ParameterValue(parameters, parameter));
    }
    return text;
}

void ReadDefValue(const TDefKeyInfo& info, std::string_view value, TFontParameters& parameters,
                  TFontType& type) {
    TDefinitionState state;
    state.Parameters = parameters;
    state.FontType = type;
    // Set so the line is read as a [Def] line without a preceding section header; the reader
    // lowercases it, so "Size=8,12" matches the key "size".
    state.InDef = true;
    ReadDefinitionLine(state, std::string(info.Name) + "=" + std::string(value));
    parameters = state.Parameters;
    type = state.FontType;
}

}  // namespace kalligon
