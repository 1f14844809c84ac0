#include "FontModel.h"

#include <utility>

#include "platform/Convert.h"
#include "platform/Exceptions.h"

namespace kalligon {

namespace {

constexpr auto npos = std::string::npos;

// Control characters and the space count as blanks; bytes 128..255 are text.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::string Trim(std::string_view s) {
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && IsBlank(s[first])) {
        ++first;
    }
    while (last > first && IsBlank(s[last - 1])) {
        --last;
    }
    return std::string(s.substr(first, last - first));
}

// Only A..Z are folded: 8-bit bytes keep their value whatever the code page.
std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// A [Def] value must be a number, nothing else; only the tabs and other control characters that
// real files put around it are let through.
std::int32_t DefNumber(std::string_view part) {
    return StrToInt(Trim(part));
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

}  // namespace

std::string RemoveSpaces(std::string_view source) {
    std::string out;
    out.reserve(source.size());
    for (const char c : source) {
        if (c != ' ') {
            out += c;
        }
    }
    return out;
}

void TFontModel::New() {
    Clear();
    FFontType = TFontType::Fixed;
    FCharWidth = 0;
    FCharHeight = 0;
    FColors = 0;
    FSpacingX = 0;
    FSpacingY = 0;
    FOffsetX = 0;
    FOffsetY = 0;
    FFileName.clear();
}

void TFontModel::Add() {
    FChars.Add(TfntChar{});
}

bool TFontModel::Delete() {
    if (FChars.Empty()) {
        return false;
    }
    FChars.Delete(FCurrentChar);
    return true;
}

void TFontModel::Clear() {
    FChars.Clear();
    Add();
}

void TFontModel::SetGlyph(std::int32_t index, std::string glyph) {
    if (FChars.Empty()) {
        return;
    }
    FChars[index].Glyph = std::move(glyph);
}

void TFontModel::UpdatePosition(std::int32_t startX, std::int32_t width) {
    TfntChar& entry = FChars[FCurrentChar];
    entry.StartX = startX;
    entry.Width = width;
}

TCharCell TFontModel::CharCell(std::int32_t index) const {
    const TfntChar& entry = FChars[index];
    if (FFontType == TFontType::Fixed) {
        return {static_cast<std::int64_t>(index) * FCharWidth, FCharWidth};
    }
    return {entry.StartX, entry.Width};
}

void TFontModel::ComposeDefinition(TStringList& lines) const {
    lines.Clear();
    lines.Add("[Def]");
    lines.Add("Size = " + IntToStr(FCharWidth) + "," + IntToStr(FCharHeight));
    lines.Add("Spacing = " + IntToStr(FSpacingX) + "," + IntToStr(FSpacingY));
    lines.Add("Colors = " + IntToStr(FColors));
    lines.Add("Offset = " + IntToStr(FOffsetX) + "," + IntToStr(FOffsetY));
    lines.Add(std::string("Type = ") + (FFontType == TFontType::Fixed ? "Fixed" : "Variable"));
    lines.Add("");
    lines.Add("[Map]");
    for (const TfntChar& entry : FChars) {
        lines.Add(entry.Glyph + " " + IntToStr(entry.StartX) + " " + IntToStr(entry.Width));
    }
}

// The reader is deliberately lenient about sections: "def" or "map" anywhere in a line switches,
// comment lines included, and nothing ever leaves [Map] again. Files in use rely on it.
void TFontModel::ParseDefinition(const TStringList& lines) {
    FChars.Clear();
    bool inDef = false;
    bool inMap = false;
    const int count = lines.Count();
    for (int i = 0; i < count; ++i) {
        const std::string& line = lines[i];
        const std::string n = Trim(LowerAscii(line));
        const std::string k = RemoveSpaces(n);
        const std::string t = Trim(line);  // same length and positions as n

        if (n.find("def") != npos) {
            inDef = true;
        }
        if (n.find("map") != npos) {
            inDef = false;
            inMap = true;
        }

        if (inDef) {
            if (StartsWith(k, "size")) {
                ReadPair(k, FCharWidth, FCharHeight);
            } else if (StartsWith(k, "spacing")) {
                ReadPair(k, FSpacingX, FSpacingY);
            } else if (StartsWith(k, "offset")) {
                ReadPair(k, FOffsetX, FOffsetY);
            } else if (StartsWith(k, "colors")) {
                FColors = DefNumber(AfterEquals(k));
            } else if (StartsWith(k, "type")) {
                const std::string_view value = AfterEquals(k);
                if (value == "fixed") {
                    FFontType = TFontType::Fixed;
                } else if (value == "variable") {
                    FFontType = TFontType::Variable;
                }
            }
        }

        if (!inMap || StartsWith(k, "[map]") || StartsWith(k, ";") || n.empty()) {
            continue;
        }
        TfntChar entry;
        const std::size_t space = n.find(' ');
        if (FFontType == TFontType::Fixed) {
            entry.Glyph = space == npos ? t : t.substr(0, space);
        } else {
            if (space != npos) {
                entry.Glyph = t.substr(0, space);
            }
            std::string r =
                Trim(space == npos ? std::string_view(n) : std::string_view(n).substr(space + 1));
            const std::size_t gap = r.find(' ');
            entry.StartX = StrToIntDef(
                gap == npos ? std::string_view() : std::string_view(r).substr(0, gap), -1);
            if (gap != npos) {
                r.erase(0, gap + 1);
            }
            r = RemoveSpaces(r);
            entry.Width = StrToIntDef(std::string_view(r).substr(0, r.find(';')), -1);
        }
        FChars.Add(std::move(entry));
    }
}

}  // namespace kalligon
