#include "engine/EditorReading.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/Encoding.h"
#include "platform/Exceptions.h"

namespace kalligon::engine {

namespace {

bool ContainsNoCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() < lowerWord.size()) {
        return false;
    }
    for (std::size_t at = 0; at + lowerWord.size() <= text.size(); ++at) {
        std::size_t k = 0;
        while (k < lowerWord.size()) {
            char c = text[at + k];
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
            if (c != lowerWord[k]) {
                break;
            }
            ++k;
        }
        if (k == lowerWord.size()) {
            return true;
        }
    }
    return false;
}

// The line without blanks at its ends and without spaces, lower-cased: how the editor's reader
// sees a key line.
std::string KeyForm(std::string_view line) {
    std::string out;
    std::size_t first = 0;
    std::size_t last = line.size();
    while (first < last && static_cast<unsigned char>(line[first]) <= 32) {
        ++first;
    }
    while (last > first && static_cast<unsigned char>(line[last - 1]) <= 32) {
        --last;
    }
    for (std::size_t i = first; i < last; ++i) {
        char c = line[i];
        if (c == ' ') {
            continue;
        }
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        out += c;
    }
    return out;
}

std::string TrimBlanks(std::string_view s) {
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && static_cast<unsigned char>(s[first]) <= 32) {
        ++first;
    }
    while (last > first && static_cast<unsigned char>(s[last - 1]) <= 32) {
        --last;
    }
    return std::string(s.substr(first, last - first));
}

// The editor's reader switches sections on the words "def" and "map" anywhere in a line and
// never leaves [Map]. Each line is read on its own after a prologue that puts the reader in the
// section the line stands in; the prologue adds no entry and sets no parameter.
class TLineReader {
public:
    TLineReader() {
        FLists[0] = {""};
        FLists[1] = {"[def]", ""};
        FLists[2] = {"[map]", ""};
        FLists[3] = {"[map]", ";def", ""};
    }

    // Reads one line into `model` (whose table is replaced by what the line adds).
    void Read(TFontModel& model, const std::string& line) {
        TStringList& list = FLists[(FInDef ? 1 : 0) + (FInMap ? 2 : 0)];
        list[list.Count() - 1] = line;
        model.ParseDefinition(list);
    }
    // The section after `line`.
    void Advance(std::string_view line) {
        if (ContainsNoCase(line, "def")) {
            FInDef = true;
        }
        if (ContainsNoCase(line, "map")) {
            FInDef = false;
            FInMap = true;
        }
    }

private:
    std::array<TStringList, 4> FLists;
    bool FInDef = false;
    bool FInMap = false;
};

struct TParameters {
    std::int32_t Values[7];
    TFontType Type;
};

TParameters Snapshot(const TFontModel& m) {
    return {
        {m.FCharWidth, m.FCharHeight, m.FSpacingX, m.FSpacingY, m.FOffsetX, m.FOffsetY, m.FColors},
        m.FFontType};
}

void Restore(TFontModel& m, const TParameters& p) {
    m.FCharWidth = p.Values[0];
    m.FCharHeight = p.Values[1];
    m.FSpacingX = p.Values[2];
    m.FSpacingY = p.Values[3];
    m.FOffsetX = p.Values[4];
    m.FOffsetY = p.Values[5];
    m.FColors = p.Values[6];
    m.FFontType = p.Type;
}

}  // namespace

TDefinition ReadDefinition(const TStringList& lines) {
    TDefinition result;
    TFontModel& model = result.Model;
    model.New();
    TList<TfntChar> entries;
    result.EntryLines.reserve(static_cast<std::size_t>(lines.Count()));
    TLineReader reader;
    TLineReader typeProbe;  // the same line from the other type, for Type lines only
    TFontModel probe;
    bool typeSet = false;
    std::vector<int> typeLines;

    for (int i = 0; i < lines.Count(); ++i) {
        const std::string& line = lines[i];
        const TParameters before = Snapshot(model);
        const bool typeLine = KeyForm(line).rfind("type", 0) == 0;
        try {
            reader.Read(model, line);
        } catch (const EConvertError& e) {
            // Left out, as if the line were not there. Such a line never names "map", so the
            // section stays as it was.
            Restore(model, before);
            result.Problems.push_back({i + 1, Printable(e.what())});
            continue;
        }
        if (typeLine) {
            typeLines.push_back(i + 1);
            probe.FFontType =
                before.Type == TFontType::Fixed ? TFontType::Variable : TFontType::Fixed;
            typeProbe = reader;
            typeProbe.Read(probe, line);
            typeSet = typeSet || probe.FFontType == model.FFontType;
        }
        reader.Advance(line);
        for (TfntChar& entry : model.FChars) {
            entries.Add(std::move(entry));
            result.EntryLines.push_back(i + 1);
        }
    }
    model.FChars = std::move(entries);
    if (!typeSet) {
        for (const int line : typeLines) {
            result.Problems.push_back(
                {line, "the font type line '" + Printable(TrimBlanks(lines[line - 1])) +
                           "' names neither Fixed nor Variable; the font keeps the type it had"});
        }
    }
    std::stable_sort(
        result.Problems.begin(), result.Problems.end(),
        [](const TDefinitionProblem& a, const TDefinitionProblem& b) { return a.Line < b.Line; });
    return result;
}

TDefinition ReadDefinition(std::string_view textBytes) {
    TStringList lines;
    lines.SetText(textBytes);
    return ReadDefinition(lines);
}

std::string Printable(std::string_view bytes) {
    std::string printable;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            static const char* hex = "0123456789ABCDEF";
            printable += "\\x";
            printable += hex[byte >> 4];
            printable += hex[byte & 15];
        } else {
            printable += c;
        }
    }
    return Windows1252ToUtf8(printable);
}

std::string QuoteGlyph(std::string_view glyph) {
    return "\"" + Printable(glyph) + "\"";
}

}  // namespace kalligon::engine
