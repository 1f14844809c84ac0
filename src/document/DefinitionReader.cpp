#include "DefinitionReader.h"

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
    return StrToInt(TrimBlanks(part));
}

// "key=first,second": the first number is stored before the second is read, so a bad second
// number leaves the first one set.
void ReadPair(const std::string& k, std::int32_t& first, std::int32_t& second) {
    const std::size_t equals = k.find('=');
    const std::size_t comma = k.find(',');
    const std::size_t from = equals == npos ? 0 : equals + 1;
    std::string_view firstPart;
    if (comma != npos && comma >= from) {
        firstPart = std::string_view(k).substr(from, comma - from);
    }
    first = DefNumber(firstPart);
    second = DefNumber(std::string_view(k).substr(comma + 1));
}

std::string_view AfterEquals(const std::string& k) {
    const std::size_t equals = k.find('=');
    return equals == npos ? std::string_view(k) : std::string_view(k).substr(equals + 1);
}

TfntChar ReadEntry(const std::string& n, const std::string& t, TFontType type) {
    TfntChar entry;
    const std::size_t gap = FindSeparator(n);
    if (type == TFontType::Fixed) {
        entry.Glyph = gap == npos ? t : t.substr(0, gap);
        return entry;
    }
    if (gap != npos) {
        entry.Glyph = t.substr(0, gap);
    }
    std::string r =
        TrimBlanks(gap == npos ? std::string_view(n) : std::string_view(n).substr(gap + 1));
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
    s.CharWidth = m.FCharWidth;
    s.CharHeight = m.FCharHeight;
    s.SpacingX = m.FSpacingX;
    s.SpacingY = m.FSpacingY;
    s.Colors = m.FColors;
    s.OffsetX = m.FOffsetX;
    s.OffsetY = m.FOffsetY;
    s.FontType = m.FFontType;
    return s;
}

void TDefinitionState::StoreTo(TFontModel& m) const {
    m.FCharWidth = CharWidth;
    m.FCharHeight = CharHeight;
    m.FSpacingX = SpacingX;
    m.FSpacingY = SpacingY;
    m.FColors = Colors;
    m.FOffsetX = OffsetX;
    m.FOffsetY = OffsetY;
    m.FFontType = FontType;
}

bool TDefinitionState::SameValue(TDefKey key, const TDefinitionState& o) const {
    switch (key) {
        case TDefKey::Size:
            return CharWidth == o.CharWidth && CharHeight == o.CharHeight;
        case TDefKey::Spacing:
            return SpacingX == o.SpacingX && SpacingY == o.SpacingY;
        case TDefKey::Colors:
            return Colors == o.Colors;
        case TDefKey::Offset:
            return OffsetX == o.OffsetX && OffsetY == o.OffsetY;
        case TDefKey::Type:
            return FontType == o.FontType;
        case TDefKey::None:
            break;
    }
    return true;
}

TLineReading ReadDefinitionLine(TDefinitionState& state, const std::string& line) {
    TLineReading reading;
    const std::string n = TrimBlanks(LowerAscii(line));
    const std::string k = RemoveBlanks(n);
    const std::string t = TrimBlanks(line);  // same length and positions as n

    if (n.find("def") != npos) {
        state.InDef = true;
    }
    if (n.find("map") != npos) {
        state.InDef = false;
        state.InMap = true;
    }

    if (state.InDef) {
        if (k.starts_with("size")) {
            reading.Key = TDefKey::Size;
            ReadPair(k, state.CharWidth, state.CharHeight);
        } else if (k.starts_with("spacing")) {
            reading.Key = TDefKey::Spacing;
            ReadPair(k, state.SpacingX, state.SpacingY);
        } else if (k.starts_with("offset")) {
            reading.Key = TDefKey::Offset;
            ReadPair(k, state.OffsetX, state.OffsetY);
        } else if (k.starts_with("colors")) {
            reading.Key = TDefKey::Colors;
            state.Colors = DefNumber(AfterEquals(k));
        } else if (k.starts_with("type")) {
            reading.Key = TDefKey::Type;
            const std::string_view value = AfterEquals(k);
            if (value == "fixed") {
                state.FontType = TFontType::Fixed;
            } else if (value == "variable") {
                state.FontType = TFontType::Variable;
            }
        }
    }

    if (state.InMap && !k.starts_with("[map]") && !k.starts_with(";") && !n.empty()) {
        reading.IsChar = true;
        reading.Entry = ReadEntry(n, t, state.FontType);
    }
    return reading;
}

}  // namespace kalligon
