/*
 * Implements the font model's table edits, its font-type switch and the reading of its definition
 * text. Edits act on FChars through the selected index FCurrentChar. SetFontType turns fixed cells
 * into stored per-entry positions through CharCell. ParseDefinition feeds each line to
 * ReadDefinitionLine in one running state, adds every entry with its source line, and stores the
 * state's values back into the model both at the end and when a line fails.
 */
#include "FontModel.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "document/DefinitionReader.h"
#include "platform/Convert.h"
#include "platform/Exceptions.h"

namespace kalligon {

std::string RemoveSpaces(std::string_view source) {
    std::string out;
    // The result is never longer than the source, so one reservation covers every append.
    out.reserve(source.size());
    for (const char c : source) {
        if (c != ' ') {
            out += c;
        }
    }
    return out;
}

void TFontModel::New() {
    // Clear already leaves one empty entry, so New needs no Add of its own.
    Clear();
    FSource.Clear();
    FSourceType = TFontType::Fixed;
    FSourceReadTo = 0;
    FFontType = TFontType::Fixed;
    Parameters() = TFontParameters{};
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
    // Adding after clearing means Clear never leaves the table empty.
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

void TFontModel::SetFontType(TFontType type) {
    // Only this switch rewrites entries. Going back to Fixed leaves StartX and Width stored, and
    // CharCell ignores them there.
    if (FFontType == TFontType::Fixed && type == TFontType::Variable) {
        constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
        for (int i = 0; i < FChars.Count(); ++i) {
            const TCharCell cell = CharCell(i);
            // CharCell still sees the old Fixed type here, since FFontType changes only after the
            // loop. With FCharWidth 8, entry 3 gets StartX 24 and Width 8.
            FChars[i].StartX = static_cast<std::int32_t>(std::min(cell.Start, kMax));
            FChars[i].Width = static_cast<std::int32_t>(std::min(cell.Width, kMax));
        }
    }
    FFontType = type;
}

TCharCell TFontModel::CharCell(std::int32_t index) const {
    const TfntChar& entry = FChars[index];
    if (FFontType == TFontType::Fixed) {
        // The product is taken in 64 bits so a large index times the width cannot overflow.
        return {static_cast<std::int64_t>(index) * FCharWidth, FCharWidth};
    }
    return {entry.StartX, entry.Width};
}

void TFontModel::ParseDefinition(const TStringList& lines, int* failedLine) {
    // When the caller passes FSource itself, the copy is skipped.
    if (&lines != &FSource) {
        FSource = lines;
    }
    FSourceType = FFontType;
    FSourceReadTo = 0;
    FChars.Clear();
    // The reading state starts from what the model holds now.
    TDefinitionState state = TDefinitionState::Of(*this);
    const int count = lines.Count();
    auto line = lines.begin();
    for (int i = 0; i < count; ++i, ++line) {
        TLineReading reading;
        try {
            reading = ReadDefinitionLine(state, *line);
        } catch (...) {
            // What the lines before (and this one, up to its failing number) set stays.
            state.StoreTo(*this);
            if (failedLine != nullptr) {
                *failedLine = i;
            }
            throw;
        }
        if (reading.IsChar) {
            // The line index lets a later write find this entry's line again.
            reading.Entry.SourceLine = i;
            FChars.Add(std::move(reading.Entry));
        }
        FSourceReadTo = i + 1;
    }
    state.StoreTo(*this);
}

}  // namespace kalligon
