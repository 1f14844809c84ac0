#pragma once
// The definition text of a model, kept up to date edit by edit: after an edit of one entry or
// one parameter only the lines the edit concerns are written again, so that an edit of a font
// with a map of a million lines costs about what the lines it changes cost. The text is always
// the one TFontModel::ComposeDefinition writes for the model; where an edit cannot be followed
// line by line (a type switch, a whole table replaced, an entry whose line would move others),
// the whole text is written again.
//
// The model is handed in after each edit; the text keeps no reference to it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "document/DefinitionKeys.h"
#include "document/FontModel.h"
#include "platform/StringList.h"

namespace kalligon {

// Lines [From, From + Removed) of a text replaced by `Added` lines.
struct TTextChange {
    int From = 0;
    int Removed = 0;
    int Added = 0;

    bool operator==(const TTextChange&) const = default;
};

class TDefinitionText {
public:
    TDefinitionText();
    ~TDefinitionText();
    TDefinitionText(const TDefinitionText&) = delete;
    TDefinitionText& operator=(const TDefinitionText&) = delete;

    const TStringList& Lines() const { return FLines; }

    // The whole text of `model`, written anew.
    void Compose(const TFontModel& model);

    // After one edit of `model` (the model as it is after the edit):
    // the glyph, start or width of entry `index` changed;
    void EntryChanged(const TFontModel& model, int index);
    // the glyph, start or width of each entry in `indices` changed (an edit of the strip moves
    // many at once): their lines are written again in one pass over the text;
    void EntriesChanged(const TFontModel& model, std::span<const int> indices);
    // an entry was put in at `index`;
    void EntryInserted(const TFontModel& model, int index);
    // the entry at `index` was removed;
    void EntryDeleted(const TFontModel& model, int index);
    // `parameter` changed.
    void ParameterChanged(const TFontModel& model, TFontParameter parameter);

    // How many times the whole text was written (Compose, and the edits that needed it).
    int WholeWrites() const { return FWholeWrites; }

    // A number that grows with every change of the text, so that a reader of it can ask what
    // changed since it last read it.
    std::uint64_t Revision() const { return FRevision; }
    // The line changes since `revision`, oldest first, each in the lines of the text as it was
    // then. False when the text was written whole since, or the changes are too old to be known:
    // the text must then be read whole.
    bool ChangesSince(std::uint64_t revision, std::vector<TTextChange>& changes) const;

    // The lines entry `index` of `model` would be written as if it were `pending` instead: lines
    // [change.From, change.From + change.Removed) of the text would become `lines`. The text is
    // not changed. False when the edit is not one that is followed line by line.
    bool PendingEntry(const TFontModel& model, int index, const TfntChar& pending,
                      TTextChange& change, TStringList& lines) const noexcept;

private:
    // Whether `attempt` kept the text in step; its changes go into the journal.
    template <class TTry>
    bool Attempt(TTry&& attempt);
    template <class TTry>
    void Follow(const TFontModel& model, TTry&& attempt);
    struct TTrack;
    bool TryEntryLine(const TFontModel& model, int index);
    bool TryEntryLines(const TFontModel& model, std::span<const int> indices);
    bool TryInsert(const TFontModel& model, int index);
    bool TryDelete(const TFontModel& model, int index);
    bool TryParameter(const TFontModel& model, TFontParameter parameter);

    TStringList FLines;
    std::unique_ptr<TTrack> FTrack;
    int FWholeWrites = 0;
    std::uint64_t FRevision = 0;
    std::uint64_t FWholeAt = 0;  // the revision of the last whole write
    static constexpr std::size_t kJournalSize = 4096;
    std::vector<std::pair<std::uint64_t, TTextChange>> FJournal;  // the changes since, by revision
};

}  // namespace kalligon
