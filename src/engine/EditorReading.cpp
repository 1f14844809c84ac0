/*
 * Turns a font definition's lines into a TDefinition: a fresh model, its character entries with
 * their line numbers, and problems listed per line. Each line goes through ReadDefinitionLine with
 * a running TDefinitionState, and a line that raises EConvertError is dropped after the state is
 * rolled back. The state is stored into the model once, after the last line, and then the
 * collected entries replace its character list. Printable and QuoteGlyph turn raw bytes into text
 * that a message can show.
 */
#include "engine/EditorReading.h"

#include <algorithm>
#include <utility>

#include "document/DefinitionReader.h"
#include "document/TextUtil.h"
#include "platform/Encoding.h"
#include "platform/Exceptions.h"

namespace kalligon::engine {

TDefinition ReadDefinition(const TStringList& lines) {
    TDefinition result;
    TFontModel& model = result.Model;
    model.New();
    TList<TfntChar> entries;
    entries.Reserve(lines.Count());
    result.EntryLines.reserve(static_cast<std::size_t>(lines.Count()));
    TDefinitionState state = TDefinitionState::Of(model);
    bool typeSet = false;
    std::vector<int> typeLines;

    for (int i = 0; i < lines.Count(); ++i) {
        const std::string& line = lines[i];
        // Kept so that a failing line leaves no partial change in the state.
        const TDefinitionState before = state;
        TLineReading reading;
        try {
            reading = ReadDefinitionLine(state, line);
        } catch (const EConvertError& e) {
            // Left out, as if the line were not there.
            state = before;
            result.Problems.push_back({i + 1, Printable(e.what())});
            continue;
        }
        if (reading.Key == TDefKey::Type) {
            // The line sets the type when the type it leaves does not depend on the one before.
            TDefinitionState other = before;
            // The line is read again from the opposite type: if both readings end on the same
            // type, the line named the type itself; otherwise it only kept the type it was given.
            other.FontType =
                before.FontType == TFontType::Fixed ? TFontType::Variable : TFontType::Fixed;
            ReadDefinitionLine(other, line);
            typeSet = typeSet || other.FontType == state.FontType;
            typeLines.push_back(i + 1);
        }
        if (reading.IsChar) {
            // SourceLine is zero-based, while EntryLines and Problems count lines from 1.
            reading.Entry.SourceLine = i;
            entries.Add(std::move(reading.Entry));
            result.EntryLines.push_back(i + 1);
        }
    }
    state.StoreTo(model);
    model.FChars = std::move(entries);
    // Type lines are reported only when none of them set the type, so one line that sets it
    // silences all the others.
    if (!typeSet) {
        for (const int line : typeLines) {
            result.Problems.push_back(
                {line, "the font type line '" + Printable(TrimBlanks(lines[line - 1])) +
                           "' names neither Fixed nor Variable; the font keeps the type it had"});
        }
    }
    // The sort is stable, so messages for one line keep the order they were added in, and the type
    // messages added after the loop fall into place by line.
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
        // Control bytes and DEL become \xHH escapes, so a message shows them; byte 9, for example,
        // gives "\x09".
        if (byte < 32 || byte == 127) {
            static const char* hex = "0123456789ABCDEF";
            printable += "\\x";
            printable += hex[byte >> 4];
            printable += hex[byte & 15];
        } else {
            printable += c;
        }
    }
    // All other bytes are taken as Windows-1252 and converted to UTF-8, so bytes from 128 up
    // become characters and are not escaped.
    return Windows1252ToUtf8(printable);
}

std::string QuoteGlyph(std::string_view glyph) {
    return "\"" + Printable(glyph) + "\"";
}

}  // namespace kalligon::engine
