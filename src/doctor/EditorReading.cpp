#include "doctor/EditorReading.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "document/DefinitionReader.h"
#include "document/TextUtil.h"
#include "platform/Encoding.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace kalligon::engine {

namespace {

// The reading of the lines `forEachLine` hands over in order as (0-based index, text). Nothing
// is reserved by the number of lines: a text of empty lines holds no entry.
template <class TForEachLine>
TDefinition ReadLines(TForEachLine&& forEachLine) {
    TDefinition result;
    TFontModel& model = result.Model;
    model.New();
    TList<TfntChar> entries;
    TDefinitionState state = TDefinitionState::Of(model);
    bool typeSet = false;
    std::vector<std::pair<int, std::string>> typeLines;

    forEachLine([&](int i, std::string_view line) {
        const TDefinitionState before = state;
        TLineReading reading;
        try {
            reading = ReadDefinitionLine(state, line);
        } catch (const EConvertError& e) {
            // Left out, as if the line were not there.
            state = before;
            // "'<value>' is not a valid integer value"
            const std::string_view message = e.what();
            constexpr std::string_view kTail = "' is not a valid integer value";
            std::string value;
            if (message.size() > kTail.size() && message.front() == '\'' &&
                message.ends_with(kTail)) {
                value = Printable(message.substr(1, message.size() - kTail.size() - 1));
            }
            result.Problems.push_back({i + 1, Printable(message), true, std::move(value)});
            return;
        }
        if (reading.Key == TDefKey::Type) {
            // The line sets the type when the type it leaves does not depend on the one before.
            TDefinitionState other = before;
            other.FontType =
                before.FontType == TFontType::Fixed ? TFontType::Variable : TFontType::Fixed;
            ReadDefinitionLine(other, line);
            typeSet = typeSet || other.FontType == state.FontType;
            typeLines.emplace_back(i + 1, std::string(line));
        }
        if (reading.IsChar) {
            reading.Entry.SourceLine = i;
            entries.Add(std::move(reading.Entry));
            result.EntryLines.push_back(i + 1);
        }
    });
    state.StoreTo(model);
    model.FChars = std::move(entries);
    if (!typeSet) {
        for (const auto& [number, text] : typeLines) {
            result.Problems.push_back(
                {number,
                 "the font type line '" + Printable(Trim(text)) +
                     "' names neither Fixed nor Variable; the font keeps the type it had",
                 false, Printable(Trim(text))});
        }
    }
    std::stable_sort(
        result.Problems.begin(), result.Problems.end(),
        [](const TDefinitionProblem& a, const TDefinitionProblem& b) { return a.Line < b.Line; });
    return result;
}

}  // namespace

TDefinition ReadDefinition(const TStringList& lines) {
    return ReadLines([&lines](const auto& read) {
        int i = 0;
        for (const std::string_view line : lines) {
            read(i++, line);
        }
    });
}

TDefinition ReadDefinition(std::string_view textBytes) {
    // Split as TStringList::SetText splits (CR LF, CR or LF; no empty line after a final break).
    return ReadLines([textBytes](const auto& read) {
        int index = 0;
        TTextLine line;
        for (TLineSplitter splitter(textBytes); splitter.Next(line);) {
            read(index++, line.Text);
        }
    });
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
