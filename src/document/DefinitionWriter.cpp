// Writing the model as definition text. A model read from a text gets that text back with only
// the lines its changes concern rewritten; see ComposeDefinition in FontModel.h.

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "document/DefinitionReader.h"
#include "document/FontModel.h"
#include "document/LosslessWriter.h"
#include "document/TextUtil.h"
#include "platform/Convert.h"
#include "platform/Exceptions.h"

namespace kalligon {

namespace {

using writer::IsNamed;

std::size_t KeyIndex(TDefKey key) {
    return DefKeyIndex(key);
}

// The value part of a key line as the fixed layout writes it.
std::string ValueText(const TDefKeyInfo& info, const TDefinitionState& s) {
    return DefValueText(info, s.Parameters, s.FontType);
}

std::string KeyLine(TDefKey key, const TDefinitionState& s) {
    const TDefKeyInfo& info = DefKeyInfo(key);
    return std::string(info.Name) + " = " + ValueText(info, s);
}

// `value` with its number replaced by `number`; the blanks around it kept.
std::string ReplaceNumber(std::string_view value, const std::string& number) {
    const std::string_view core = Trim(value);
    const auto first = static_cast<std::size_t>(core.data() - value.data());
    return std::string(value.substr(0, first)) + number +
           std::string(value.substr(first + core.size()));
}

// The new value of a key line in place of `old`: a pair keeps the blanks around its comma
// ("-1, 0" stays "-1, 0"), and a pair written as one number stays one while its second is 0.
std::string NewValue(std::string_view old, TDefKey key, const TDefinitionState& s) {
    const TDefKeyInfo& info = DefKeyInfo(key);
    if (info.Value != TDefValue::Pair) {
        std::string value = ValueText(info, s);
        if (info.Value == TDefValue::FontType && !old.empty() && old == LowerAscii(old)) {
            value = LowerAscii(value);  // "type = variable" stays in small letters
        }
        return value;
    }
    const std::int32_t first = ParameterValue(s.Parameters, info.Fields[0]);
    const std::int32_t second = ParameterValue(s.Parameters, info.Fields[1]);
    const std::size_t comma = old.find(',');
    if (comma == std::string_view::npos) {
        return second == 0 ? IntToStr(first) : IntToStr(first) + "," + IntToStr(second);
    }
    return ReplaceNumber(old.substr(0, comma), IntToStr(first)) + "," +
           ReplaceNumber(old.substr(comma + 1), IntToStr(second));
}

// The key line with its value replaced and everything around the value (key spelling, blanks,
// a comment) kept. Nothing when the line has no "=".
std::optional<std::string> KeepingTheLine(const std::string& line, TDefKey key,
                                          const TDefinitionState& s) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
        return std::nullopt;
    }
    std::size_t from = equals + 1;
    while (from < line.size() && IsFieldSeparator(line[from])) {
        ++from;
    }
    std::size_t to = line.find(';', from);
    if (to == std::string::npos) {
        to = line.size();
    }
    while (to > from && IsBlank(line[to - 1])) {
        --to;
    }
    const std::string_view old = std::string_view(line).substr(from, to - from);
    return line.substr(0, from) + NewValue(old, key, s) + line.substr(to);
}

// The entry's line with the glyph and, in a variable font, the two numbers replaced; the
// blanks between them and what follows the width (a comment) kept. A number the line does not
// have is put in after the field before it.
std::optional<std::string> KeepingTheLine(const std::string& line, const TfntChar& entry,
                                          TFontType type) {
    std::size_t pos = 0;
    while (pos < line.size() && IsBlank(line[pos])) {
        ++pos;
    }
    const std::size_t glyphStart = pos;
    while (pos < line.size() && !IsFieldSeparator(line[pos])) {
        ++pos;
    }
    std::string result = line.substr(0, glyphStart) + entry.Glyph;
    if (type == TFontType::Fixed) {
        return result + line.substr(pos);
    }
    const std::string numbers[] = {IntToStr(entry.StartX), IntToStr(entry.Width)};
    for (const std::string& number : numbers) {
        const std::size_t gapStart = pos;
        while (pos < line.size() && IsFieldSeparator(line[pos])) {
            ++pos;
        }
        const std::size_t tokenStart = pos;
        while (pos < line.size() && !IsFieldSeparator(line[pos]) && line[pos] != ';') {
            ++pos;
        }
        if (pos == tokenStart) {
            pos = gapStart;
            result += " " + number;
            continue;
        }
        result += line.substr(gapStart, tokenStart - gapStart) + number;
    }
    return result + line.substr(pos);
}

}  // namespace

namespace writer {

TSourceMap MapSource(const TFontModel& model) {
    TSourceMap map;
    map.LastSetter.fill(-1);
    TDefinitionState state;
    state.FontType = model.FSourceType;
    const int readTo = model.FSourceReadTo;
    auto line = model.FSource.begin();
    for (int i = 0; i < readTo; ++i, ++line) {
        const bool wasInDef = state.InDef;
        const bool wasInMap = state.InMap;
        TLineReading reading = ReadDefinitionLine(state, *line);
        if (!wasInMap && state.InMap) {
            map.MapMarker = i;
        }
        if (!wasInDef && state.InDef && !state.InMap && map.DefMarker < 0) {
            map.DefMarker = i;
        }
        if (reading.Key != TDefKey::None) {
            map.LastSetter[KeyIndex(reading.Key)] = i;
            if (!state.InMap) {
                map.LastDefKey = i;
            }
        }
        if (reading.IsChar) {
            map.LastCharLine = i;
        }
        if (reading.IsChar || reading.Key != TDefKey::None) {
            map.Readings.emplace_back(i, std::move(reading));
        }
    }
    return map;
}

// The item for `line` of a list in line order; nullptr when it has none.
template <class T>
const T* AtLine(const std::vector<std::pair<int, T>>& items, int line) {
    const auto found = std::lower_bound(
        items.begin(), items.end(), line,
        [](const std::pair<int, T>& item, int value) { return item.first < value; });
    return found == items.end() || found->first != line ? nullptr : &found->second;
}

// The reading of source line `line`: nothing set, no entry, for a line the map keeps none of.
const TLineReading& ReadingOf(const TSourceMap& map, int line) {
    static const TLineReading nothing;
    const TLineReading* reading = AtLine(map.Readings, line);
    return reading == nullptr ? nothing : *reading;
}

std::optional<TDefinitionState> TLosslessWriter::Try(std::string_view line,
                                                     TLineReading* reading) const {
    TDefinitionState trial = FState;
    try {
        TLineReading r = ReadDefinitionLine(trial, line);
        if (reading != nullptr) {
            *reading = std::move(r);
        }
    } catch (const EConvertError&) {
        return std::nullopt;
    }
    return trial;
}

void TLosslessWriter::Advance(std::string_view line) {
    if (std::optional<TDefinitionState> next = Try(line, nullptr)) {
        FState = *next;
    } else {
        // An unreadable line stays as it is; what it set before failing stays too.
        try {
            ReadDefinitionLine(FState, line);
        } catch (const EConvertError&) {
        }
    }
}

void TLosslessWriter::Emit(std::string_view line, std::string_view lineBreak) {
    if (FRecord != nullptr) {
        FRecord->States.push_back(FState);
        FRecord->Tags.push_back(FTag);
    }
    Advance(line);
    FOut.Add(line, lineBreak);
}

// A line the source does not have takes the break of the line before it. When that is a last
// line without a break, it gets the text's usual break and the new line none.
void TLosslessWriter::EmitNew(const std::string& line) {
    std::string_view lineBreak = TStringList::kCrLf;
    const int last = FOut.Count() - 1;
    if (last >= 0) {
        lineBreak = FOut.LineBreak(last);
        if (lineBreak.empty()) {
            FOut.SetLineBreak(last, UsualBreak());
        }
    }
    Emit(line, lineBreak);
}

std::string_view TLosslessWriter::UsualBreak() const {
    for (int i = FOut.Count() - 1; i >= 0; --i) {
        if (!FOut.LineBreak(i).empty()) {
            return FOut.LineBreak(i);
        }
    }
    return TStringList::kCrLf;
}

bool TLosslessWriter::Matches(const TLineReading& r, const TfntChar& e) const {
    if (!r.IsChar || r.Entry.Glyph != e.Glyph) {
        return false;
    }
    // A fixed font's cells come from the index: start and width in the line mean nothing.
    return FState.FontType == TFontType::Fixed ||
           (r.Entry.StartX == e.StartX && r.Entry.Width == e.Width);
}

std::string TLosslessWriter::CharLineFor(int source, const TfntChar& entry,
                                         std::optional<TDefinitionState>* after) {
    std::optional<TDefinitionState> unused;
    std::optional<TDefinitionState>& state = after != nullptr ? *after : unused;
    const std::string line(FModel.FSource[source]);
    const TfntChar& read = ReadingOf(FMap, source).Entry;
    TLineReading now;
    const bool unchanged = read == entry;
    // A line that still reads as the entry stays as it is, also when the entry changed back
    // to what the line says (a fixed font made variable keeps its one-field lines).
    const std::optional<TDefinitionState> original = Try(line, &now);
    if (original && Matches(now, entry)) {
        state = original;
        return line;
    }
    // A line that switches the reader's section ("19[Def]") keeps its text: a rewrite without
    // the switch would turn the lines after it into something else.
    const auto sameSections = [&original](const TDefinitionState& next) {
        return !original || (original->InDef == next.InDef && original->InMap == next.InMap);
    };
    std::optional<std::string> candidates[] = {KeepingTheLine(line, entry, FState.FontType),
                                               CharLine(entry)};
    for (const auto& candidate : candidates) {
        if (!candidate) {
            continue;
        }
        const std::optional<TDefinitionState> next = Try(*candidate, &now);
        if (next && Matches(now, entry) && sameSections(*next)) {
            state = next;
            return *candidate;
        }
    }
    // No line reads back as this entry (an empty glyph, say): an untouched line stays as it is,
    // and so does a line whose section switch no rewrite keeps.
    const TDefinitionState sectionsOfNew = Try(CharLine(entry), nullptr).value_or(FState);
    state.reset();
    return unchanged || !sameSections(sectionsOfNew) ? line : CharLine(entry);
}

std::string TLosslessWriter::KeyLineFor(int source, TDefKey key) {
    const std::string line(FModel.FSource[source]);
    const std::optional<std::string> candidates[] = {line, KeepingTheLine(line, key, FTarget),
                                                     KeyLine(key, FTarget)};
    for (const auto& candidate : candidates) {
        if (!candidate) {
            continue;
        }
        const std::optional<TDefinitionState> next = Try(*candidate, nullptr);
        if (next && next->SameValue(key, FTarget)) {
            return *candidate;
        }
    }
    return KeyLine(key, FTarget);
}

void TLosslessWriter::EmitNewKeys() {
    FTag.Kind = TLineKind::New;
    FTag.Entry = -1;
    for (const TDefKeyInfo& info : kDefKeys) {
        if (FNeedsKey[KeyIndex(info.Key)]) {
            EmitNew(KeyLine(info.Key, FTarget));
        }
    }
}

void TLosslessWriter::EmitFreeEntries(const std::vector<int>& indexes) {
    FTag.Kind = TLineKind::Free;
    for (const int index : indexes) {
        FTag.Entry = index;
        if (IsNamed(FModel.FChars[index])) {
            EmitNew(CharLine(FModel.FChars[index]));
        }
    }
}

void TLosslessWriter::Write() {
    const TStringList& source = FModel.FSource;
    const int readTo = FModel.FSourceReadTo;

    // Keys no line names get a line of their own when the model's value is not what a text
    // without them gives (0, Fixed).
    const TDefinitionState defaults;
    bool anyNewKey = false;
    for (const TDefKeyInfo& info : kDefKeys) {
        const TDefKey key = info.Key;
        const bool needed = FMap.LastSetter[KeyIndex(key)] < 0 && !defaults.SameValue(key, FTarget);
        FNeedsKey[KeyIndex(key)] = needed;
        anyNewKey = anyNewKey || needed;
    }
    // They go after the last key line of [Def], else after its marker, else into a [Def] of
    // their own in front of [Map] (or at the end).
    const int keysAfter = FMap.LastDefKey >= 0 ? FMap.LastDefKey : FMap.DefMarker;
    const bool newDefSection = anyNewKey && keysAfter < 0;

    // Entries keep their lines as long as those come in table order; the others are written
    // after the line of the entry before them.
    std::vector<std::pair<int, int>> owner;  // source line and the entry that keeps it, in order
    std::map<int, std::vector<int>> after;   // source line -> entries written after it
    std::vector<int> leading;                // entries before the first entry with a line
    int lastLine = -1;
    const int count = FModel.FChars.Count();
    for (int i = 0; i < count; ++i) {
        const int line = FModel.FChars[i].SourceLine;
        if (line > lastLine && line < readTo && ReadingOf(FMap, line).IsChar) {
            owner.emplace_back(line, i);
            lastLine = line;
        } else if (lastLine >= 0) {
            after[lastLine].push_back(i);
        } else {
            leading.push_back(i);
        }
    }
    // Leading entries go in front of the first kept entry; with none kept, where the map's
    // last entry was, else after the [Map] marker, else into a [Map] of their own at the end.
    int leadingBefore = -1;
    int leadingAfter = -1;
    if (!leading.empty()) {
        if (lastLine >= 0) {
            leadingBefore = owner.front().first;
        } else if (FMap.LastCharLine >= 0) {
            leadingAfter = FMap.LastCharLine;
        } else {
            leadingAfter = FMap.MapMarker;
        }
    }

    const int total = source.Count();
    auto sourceLine = source.begin();
    const auto tag = [this](int slot, std::uint8_t order, TLineKind kind, int entry = -1) {
        FTag = {entry, slot, order, kind};
    };
    for (int i = 0; i < total; ++i, ++sourceLine) {
        tag(i, 0, TLineKind::New);
        if (newDefSection && i == FMap.MapMarker) {
            EmitNew("[Def]");
            EmitNewKeys();
        }
        if (i == leadingBefore) {
            EmitFreeEntries(leading);
        }
        const std::string_view line = *sourceLine;
        const std::string_view lineBreak = source.LineBreak(i);
        tag(i, 1, TLineKind::Kept);
        if (i >= readTo) {
            Emit(line, lineBreak);  // beyond a failed read: not the model's, kept as it is
            continue;
        }
        const TLineReading& reading = ReadingOf(FMap, i);
        if (reading.IsChar) {
            const int* owned = AtLine(owner, i);
            const int entry = owned == nullptr ? -1 : *owned;
            if (entry >= 0 && IsNamed(FModel.FChars[entry])) {
                tag(i, 1, TLineKind::Owned, entry);
                Emit(CharLineFor(i, FModel.FChars[entry]), lineBreak);
            }
            // A line whose entry was deleted, or lost its name, is dropped.
        } else if (reading.Key != TDefKey::None && FMap.LastSetter[KeyIndex(reading.Key)] == i) {
            tag(i, 1, TLineKind::Key);
            Emit(KeyLineFor(i, reading.Key), lineBreak);
        } else {
            Emit(line, lineBreak);
        }
        tag(i, 2, TLineKind::New);
        if (i == keysAfter) {
            EmitNewKeys();
        }
        if (const auto it = after.find(i); it != after.end()) {
            EmitFreeEntries(it->second);
        }
        if (i == leadingAfter) {
            EmitFreeEntries(leading);
        }
    }
    tag(total, 0, TLineKind::New);
    if (newDefSection && FMap.MapMarker < 0) {
        EmitNew("[Def]");
        EmitNewKeys();
    }
    if (std::any_of(leading.begin(), leading.end(),
                    [&](int index) { return IsNamed(FModel.FChars[index]); }) &&
        leadingBefore < 0 && leadingAfter < 0) {
        EmitNew("[Map]");
        EmitFreeEntries(leading);
    }
    if (FRecord != nullptr) {
        FRecord->States.push_back(FState);
    }
}

}  // namespace writer

std::string CharLine(const TfntChar& entry) {
    return entry.Glyph + " " + IntToStr(entry.StartX) + " " + IntToStr(entry.Width);
}

void TFontModel::ComposeDefinition(TStringList& lines) const {
    TStringList out;
    if (FSource.Empty()) {
        const TDefinitionState s = TDefinitionState::Of(*this);
        out.Add("[Def]");
        for (const TDefKeyInfo& info : kDefKeys) {
            out.Add(KeyLine(info.Key, s));
        }
        out.Add("");
        out.Add("[Map]");
        for (const TfntChar& entry : FChars) {
            if (IsNamed(entry)) {
                out.Add(CharLine(entry));
            }
        }
    } else {
        const writer::TSourceMap map = writer::MapSource(*this);
        writer::TLosslessWriter(*this, out, map).Write();
    }
    lines = std::move(out);
}

}  // namespace kalligon
