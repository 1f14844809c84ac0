#pragma once
// The writer behind TFontModel::ComposeDefinition and TDefinitionText, shared by the two: the
// source text's map, and the rules that decide each written line. Not for use outside
// document/.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/DefinitionKeys.h"
#include "document/DefinitionReader.h"
#include "document/FontModel.h"
#include "platform/StringList.h"

namespace kalligon::writer {

// What a first pass learns about the source text.
struct TSourceMap {
    // The readings of the lines read (under the source's own type) that name a key or hold an
    // entry, in line order; every other line read did neither.
    std::vector<std::pair<int, TLineReading>> Readings;
    std::array<int, kDefKeys.size()> LastSetter{};  // last line naming each key, -1 for none
    int DefMarker = -1;   // first line that switched [Def] on before [Map]
    int LastDefKey = -1;  // last key line before [Map]
    int MapMarker = -1;   // first line that switched [Map] on
    int LastCharLine = -1;
};

TSourceMap MapSource(const TFontModel& model);

// The reading of source line `line`: nothing set, no entry, for a line the map keeps none of.
const TLineReading& ReadingOf(const TSourceMap& map, int line);

// An entry without a name has no line: " 0 7" would read as the character '0'. It gets one
// once the user names it.
inline bool IsNamed(const TfntChar& entry) {
    return !entry.Glyph.empty();
}

// Where a written line came from.
enum class TLineKind : std::uint8_t {
    Kept,   // a source line written as it is
    Owned,  // the source line of an entry, rewritten as the entry needs
    Key,    // the source line that last names a key, rewritten as the key's value needs
    Free,   // an entry's line the source does not have
    New,    // a key line or section marker the source does not have
};

struct TLineTag {
    std::int32_t Entry = -1;  // the entry an Owned or Free line is
    std::int32_t Slot = 0;    // the source line at whose turn it was written
    std::uint8_t Order = 0;   // 0 before that source line, 1 the line itself, 2 after it
    TLineKind Kind = TLineKind::Kept;
};

// What a whole write records about each line it wrote.
struct TWrittenText {
    std::vector<TLineTag> Tags;
    // The reading state before each written line, and after the last.
    std::vector<TDefinitionState> States;
};

class TLosslessWriter {
public:
    TLosslessWriter(const TFontModel& model, TStringList& out, const TSourceMap& map,
                    TWrittenText* record = nullptr)
        : FModel(model),
          FOut(out),
          FMap(map),
          FRecord(record),
          FTarget(TDefinitionState::Of(model)) {}

    // The whole text.
    void Write();

    // One line at a time, from a given reading state (what Write does at that line).
    void SetState(const TDefinitionState& state) { FState = state; }
    const TDefinitionState& State() const { return FState; }
    // Moves the state past `line` as writing it would.
    void Advance(std::string_view line);
    // The line of the entry that owns source line `source`; in `after`, when given, the reading
    // state after that line where it reads whole (else nothing: Advance tells).
    std::string CharLineFor(int source, const TfntChar& entry,
                            std::optional<TDefinitionState>* after = nullptr);
    // The line that last names `key`, at source line `source`.
    std::string KeyLineFor(int source, TDefKey key);

private:
    // Reads `line` in a copy of the running state. Nothing when a number in it cannot be read.
    std::optional<TDefinitionState> Try(std::string_view line, TLineReading* reading) const;
    void Emit(std::string_view line, std::string_view lineBreak);
    void EmitNew(const std::string& line);
    std::string_view UsualBreak() const;
    bool Matches(const TLineReading& r, const TfntChar& e) const;
    void EmitNewKeys();
    void EmitFreeEntries(const std::vector<int>& indexes);

    const TFontModel& FModel;
    TStringList& FOut;
    const TSourceMap& FMap;
    TWrittenText* FRecord;
    TLineTag FTag;                   // the tag of the next line written
    const TDefinitionState FTarget;  // what the model holds
    TDefinitionState FState;         // what the lines written so far set
    std::array<bool, kDefKeys.size()> FNeedsKey = {};
};

}  // namespace kalligon::writer
