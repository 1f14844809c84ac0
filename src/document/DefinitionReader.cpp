#include "DefinitionReader.h"

#include <algorithm>

#include "document/TextUtil.h"
#include "platform/Convert.h"

namespace kalligon {

namespace {

constexpr auto npos = std::string::npos;

// Without spaces and tabs: how keys and [Def] values are compared.
std::string RemoveBlanks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        if (!IsFieldSeparator(c)) {
            out += c;
        }
    }
    return out;
}

std::size_t FindSeparator(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsFieldSeparator(s[i])) {
            return i;
        }
    }
    return npos;
}

// A [Def] value must be a number, nothing else; only the control characters that real files
// put around it are let through.
std::int32_t DefNumber(std::string_view part) {
    return StrToInt(Trim(part));
}

// "key=first,second": the first number is stored before the second is read, so a bad second
// number leaves the first one set. A missing second number reads as 0, as the game reads it
// ("Spacing = -200"); a missing first number is an error.
void ReadPair(std::string_view k, std::int32_t& first, std::int32_t& second) {
    const std::size_t equals = k.find('=');
    const std::size_t comma = k.find(',');
    const std::size_t from = equals == npos ? 0 : equals + 1;
    std::string_view firstPart;
    if (comma == npos) {
        firstPart = k.substr(from);
    } else if (comma >= from) {
        firstPart = k.substr(from, comma - from);
    }
    first = DefNumber(firstPart);
    const std::string_view secondPart = comma == npos ? std::string_view() : k.substr(comma + 1);
    second = Trim(secondPart).empty() ? 0 : DefNumber(secondPart);
}

std::string_view AfterEquals(std::string_view k) {
    const std::size_t equals = k.find('=');
    return equals == npos ? k : k.substr(equals + 1);
}

// The game's number: an optional sign and the digits that follow it, nothing when there are
// none; beyond 32 bits it saturates.
std::int64_t GameNumber(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = std::min<std::int64_t>(value * 10 + (s[i] - '0'), std::int64_t{1} << 32);
    }
    return negative ? -value : value;
}

// True when `s` starts with `name` with its capitals in small letters.
bool StartsWithKey(std::string_view s, std::string_view name) {
    if (s.size() < name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c =
            name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
        if (s[i] != c) {
            return false;
        }
    }
    return true;
}

std::uint16_t ClampU16(std::int64_t v) {
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(v, 0, 65535));
}

// The game's fields of a [Map] line: those of its text before a ";" comment.
int MapLineFields(std::string_view line, std::string_view (&fields)[3]) {
    return GameFields(line.substr(0, line.find(';')), fields);
}

// Moves the game's running glyph position past one [Map] line, as the game does for every line
// of the section, blank and comment lines included: a start field sets it, a width field moves
// it by the width, and every line moves it by Size's width.
void AdvanceGamePosition(TDefinitionState& state, std::string_view line) {
    std::string_view fields[3];
    const int count = MapLineFields(line, fields);
    const auto sizeWidth = static_cast<std::uint16_t>(state.Parameters.FCharWidth);
    std::uint16_t position = state.GamePosition;
    if (count > 1) {
        position = ClampU16(GameNumber(fields[1]));
    }
    if (count > 2) {
        std::int64_t width = GameNumber(fields[2]);
        if (width < 0) {
            // The game moves the position by the position plus the width here, and then takes
            // the width's absolute value.
            position = static_cast<std::uint16_t>(position + ClampU16(position - width));
            width = -width;
        }
        position = static_cast<std::uint16_t>(position + ClampU16(width) - sizeWidth);
    }
    state.GamePosition = static_cast<std::uint16_t>(position + sizeWidth);
}

TfntChar ReadEntry(const std::string& n, const std::string& t, const TDefinitionState& state) {
    TfntChar entry;
    const std::size_t gap = FindSeparator(n);
    if (state.FontType == TFontType::Fixed) {
        entry.Glyph = gap == npos ? t : t.substr(0, gap);
        return entry;
    }
    // A line of one field (the character) or two (character and start) takes its place as the
    // game reads it: at the running position, or at the start given, as wide as Size says.
    std::string_view fields[3];
    const int count = MapLineFields(t, fields);
    if (t.starts_with('[')) {
        // A section header ends the game's map: it places nothing, and its name stays.
        if (count == 1) {
            entry.Glyph = std::string(fields[0]);
            entry.StartX = -1;
            entry.Width = -1;
            return entry;
        }
    } else if (count == 1 || count == 2) {
        entry.Glyph = std::string(fields[0]);
        entry.StartX = count == 1 ? state.GamePosition : ClampU16(GameNumber(fields[1]));
        entry.Width = state.Parameters.FCharWidth;
        return entry;
    }
    if (gap != npos) {
        entry.Glyph = t.substr(0, gap);
    }
    std::string r =
        std::string(Trim(gap == npos ? std::string_view(n) : std::string_view(n).substr(gap + 1)));
    const std::size_t next = FindSeparator(r);
    entry.StartX =
        StrToIntDef(next == npos ? std::string_view() : std::string_view(r).substr(0, next), -1);
    if (next != npos) {
        r.erase(0, next + 1);
    }
    // Further fields run into the width: every blank behind the start is dropped first.
    r = RemoveBlanks(r);
    entry.Width = StrToIntDef(std::string_view(r).substr(0, r.find(';')), -1);
    return entry;
}

}  // namespace

TDefinitionState TDefinitionState::Of(const TFontModel& m) {
    TDefinitionState s;
    s.Parameters = m.Parameters();
    s.FontType = m.FFontType;
    return s;
}

void TDefinitionState::StoreTo(TFontModel& m) const {
    m.Parameters() = Parameters;
    m.FFontType = FontType;
}

bool TDefinitionState::SameValue(TDefKey key, const TDefinitionState& o) const {
    if (key == TDefKey::None) {
        return true;
    }
    const TDefKeyInfo& info = DefKeyInfo(key);
    if (info.Value == TDefValue::FontType) {
        return FontType == o.FontType;
    }
    for (const TFontParameter parameter : KeyParameters(info)) {
        if (ParameterValue(Parameters, parameter) != ParameterValue(o.Parameters, parameter)) {
            return false;
        }
    }
    return true;
}

TLineReading ReadDefinitionLine(TDefinitionState& state, std::string_view line) {
    TLineReading reading;
    const std::string_view blankless = Trim(line);
    if (blankless.empty()) {
        // A blank line names no section and no key and holds no character; in the map, the
        // game still moves its position over it. (Long texts are mostly such lines.)
        if (state.InMap) {
            AdvanceGamePosition(state, blankless);
        }
        return reading;
    }
    const std::string n(Trim(LowerAscii(line)));
    const std::string k = RemoveBlanks(n);
    const std::string t(Trim(line));  // same length and positions as n
    const bool wasInMap = state.InMap;

    if (n.find("def") != npos) {
        state.InDef = true;
    }
    if (n.find("map") != npos) {
        state.InDef = false;
        state.InMap = true;
    }

    if (state.InDef) {
        // A value ends at a ";" comment, as the game reads it: "Size = 15,15 ;size in pixels".
        const std::string_view key = std::string_view(k).substr(0, k.find(';'));
        for (const TDefKeyInfo& info : kDefKeys) {
            if (!StartsWithKey(key, info.Name)) {
                continue;
            }
            reading.Key = info.Key;
            switch (info.Value) {
                case TDefValue::Pair:
                    ReadPair(key, ParameterField(state.Parameters, info.Fields[0]),
                             ParameterField(state.Parameters, info.Fields[1]));
                    break;
                case TDefValue::Number:
                    ParameterField(state.Parameters, info.Fields[0]) = DefNumber(AfterEquals(key));
                    break;
                case TDefValue::FontType: {
                    const std::string_view value = AfterEquals(key);
                    for (const TFontType type : {TFontType::Fixed, TFontType::Variable}) {
                        if (StartsWithKey(value, FontTypeName(type)) &&
                            value.size() == std::string_view(FontTypeName(type)).size()) {
                            state.FontType = type;
                        }
                    }
                    break;
                }
            }
            break;
        }
    }

    if (state.InMap && !k.starts_with("[map]") && !k.starts_with(";") && !n.empty()) {
        reading.IsChar = true;
        reading.Entry = ReadEntry(n, t, state);
    }
    if (k.starts_with("[map]")) {
        state.GamePosition = 0;  // the game's map starts after its marker line
    } else if (wasInMap) {
        AdvanceGamePosition(state, t);
    }
    return reading;
}

}  // namespace kalligon
