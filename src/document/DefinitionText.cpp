#include "document/DefinitionText.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "document/LosslessWriter.h"
#include "document/TextUtil.h"
#include "platform/Text.h"

namespace kalligon {

using writer::IsNamed;
using writer::TLineKind;
using writer::TLineTag;
using writer::TLosslessWriter;

// What the last whole write learnt, kept in step with every edit since.
struct TDefinitionText::TTrack {
    writer::TSourceMap Map;
    // What Map was made from: the source's lines, its type and how far it was read.
    TStringList Source;
    TFontType SourceType = TFontType::Fixed;
    int SourceReadTo = 0;
    writer::TWrittenText Written;  // a tag per line, a state before each line and after the last
    std::vector<char> Owns;        // per entry: it keeps a line of the source text
    bool Lossless = false;         // written from a source text, not in the fixed layout
    // Every state is of a fixed font: the game's running position never decides a line, so
    // two states that differ only there are the same to the writer.
    bool AllFixed = false;
    // Every entry's line gives its start and width (three fields): no entry is read from the
    // game's running position or Size's width, so that neither decides a line either.
    bool PositionFree = false;

    int Count() const { return static_cast<int>(Written.Tags.size()); }

    bool Same(const TDefinitionState& a, const TDefinitionState& b) const {
        return a.Parameters == b.Parameters && a.FontType == b.FontType && a.InDef == b.InDef &&
               a.InMap == b.InMap && (AllFixed || PositionFree || a.GamePosition == b.GamePosition);
    }

    // Whether every entry line among `lines` (tagged by `tags`) gives its start and width.
    static bool EntriesPlaced(const TStringList& lines, const std::vector<TLineTag>& tags,
                              std::size_t from = 0) {
        for (std::size_t i = 0; i < tags.size(); ++i) {
            const TLineKind kind = tags[i].Kind;
            if (kind != TLineKind::Owned && kind != TLineKind::Free) {
                continue;
            }
            if (!Placed(lines.Line(static_cast<int>(from + i)))) {
                return false;
            }
        }
        return true;
    }

    // Whether an entry's line gives its start and width.
    static bool Placed(std::string_view line) {
        line = Trim(line);
        std::string_view fields[3];
        return !line.starts_with('[') && GameFields(line.substr(0, line.find(';')), fields) >= 3;
    }

    // The written line of entry `index`; -1 when it has none.
    int LineOfEntry(int index) const {
        const auto& tags = Written.Tags;
        for (std::size_t i = 0; i < tags.size(); ++i) {
            if (tags[i].Entry == index &&
                (tags[i].Kind == TLineKind::Owned || tags[i].Kind == TLineKind::Free)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Whether written line `from` is at or after the source's last line when that line has no
    // break: the breaks of the lines written there depend on which of them comes last.
    bool AtUnbrokenEnd(const TFontModel& model, int from) const {
        const int last = model.FSource.Count() - 1;
        return last >= 0 && model.FSource.LineBreak(last).empty() && from >= SlotPosition(last, 0);
    }

    // The first written line at or after (`slot`, `order`) in writing order.
    int SlotPosition(int slot, int order) const {
        const auto& tags = Written.Tags;
        const auto found =
            std::lower_bound(tags.begin(), tags.end(), std::pair(slot, order),
                             [](const TLineTag& tag, const std::pair<int, int>& at) {
                                 return std::pair<int, int>(tag.Slot, tag.Order) < at;
                             });
        return static_cast<int>(found - tags.begin());
    }

    // Whether an entry read from `sourceLine` keeps that line after an entry that keeps
    // `lastLine` (the writer's rule).
    bool KeepsLine(const TFontModel& model, int sourceLine, int lastLine) const {
        return sourceLine > lastLine && sourceLine < model.FSourceReadTo &&
               writer::ReadingOf(Map, sourceLine).IsChar;
    }

    // The source line kept by the last entry before `index` that keeps one; -1 for none.
    int LastLineBefore(const TFontModel& model, int index) const {
        for (int i = index - 1; i >= 0; --i) {
            if (Owns[static_cast<std::size_t>(i)] != 0) {
                return model.FChars[i].SourceLine;
            }
        }
        return -1;
    }

    // The line `entry` is written as at written line `line`, `writer` set to the state before
    // that line: its source line kept as far as it reads as the entry, or a line of its own.
    // `after` as for CharLineFor (nothing for a line of its own).
    std::string EntryLine(TLosslessWriter& writer, int line, const TfntChar& entry,
                          std::optional<TDefinitionState>* after = nullptr) const {
        const TLineTag& tag = Written.Tags[static_cast<std::size_t>(line)];
        writer.SetState(Written.States[static_cast<std::size_t>(line)]);
        if (tag.Kind != TLineKind::Owned) {
            if (after != nullptr) {
                after->reset();
            }
            return CharLine(entry);
        }
        return writer.CharLineFor(tag.Slot, entry, after);
    }

    bool AnyNamedBefore(const TFontModel& model, int index) const {
        for (int i = 0; i < index; ++i) {
            if (IsNamed(model.FChars[i])) {
                return true;
            }
        }
        return false;
    }

    // After an entry that keeps `lastLine`, the entries from `from` on keep what they kept, up
    // to the next one that keeps a line; and none of those in between has a line of its own
    // (its line would follow another entry's now).
    bool Replace(TStringList& text, const TFontModel& model, int from, int to,
                 const TStringList& lines, std::vector<TLineTag> tags);
    // What Replace would write: the lines from `from` up to plan.Next, written anew.
    struct TPlanned {
        int Next = 0;
        TStringList Lines;
        std::vector<TLineTag> Tags;
        std::vector<TDefinitionState> States;
        TDefinitionState After;
    };
    bool Plan(const TStringList& text, const TFontModel& model, int from, int to,
              const TStringList& lines, std::vector<TLineTag> tags, TPlanned& plan) const;
    std::vector<TTextChange> Splices;  // what the edit under way replaced, in order
    bool InsertLineOf(TStringList& text, const TFontModel& model, int index);

    bool FollowersStay(const TFontModel& model, int from, int lastLine) const {
        for (int i = from; i < model.FChars.Count(); ++i) {
            const bool keeps = KeepsLine(model, model.FChars[i].SourceLine, lastLine);
            if (keeps != (Owns[static_cast<std::size_t>(i)] != 0)) {
                return false;
            }
            if (keeps) {
                return true;
            }
            if (IsNamed(model.FChars[i])) {
                return false;
            }
        }
        return true;
    }
};

namespace {

// Replaces items [from, to) of `items` by `with`, moving the items after them once.
template <class T>
void ReplaceRange(std::vector<T>& items, int from, int to, const std::vector<T>& with) {
    const auto first = items.begin() + from;
    const std::ptrdiff_t old = to - from;
    const auto added = static_cast<std::ptrdiff_t>(with.size());
    if (added > old) {
        items.insert(first + old, with.begin() + old, with.end());
    } else if (added < old) {
        items.erase(first + added, first + old);
    }
    std::copy(with.begin(), with.begin() + std::min(added, old), items.begin() + from);
}

TStringList OneLine(const std::string& text, std::string_view lineBreak) {
    TStringList lines;
    lines.Add(text, lineBreak);
    return lines;
}

}  // namespace

TDefinitionText::TDefinitionText() = default;
TDefinitionText::~TDefinitionText() = default;

void TDefinitionText::Compose(const TFontModel& model) {
    ++FWholeWrites;
    ++FRevision;
    FWholeAt = FRevision;
    FJournal.clear();
    std::unique_ptr<TTrack> last = std::move(FTrack);
    if (model.FSource.Empty()) {
        model.ComposeDefinition(FLines);  // the fixed layout: short, written whole
        return;
    }
    auto track = std::make_unique<TTrack>();
    // The source's reading is the same as long as the source is.
    if (last && last->SourceType == model.FSourceType &&
        last->SourceReadTo == model.FSourceReadTo && last->Source == model.FSource) {
        track->Map = std::move(last->Map);
        track->Source = std::move(last->Source);
    } else {
        track->Map = writer::MapSource(model);
        track->Source = model.FSource;
    }
    track->SourceType = model.FSourceType;
    track->SourceReadTo = model.FSourceReadTo;
    last.reset();
    TStringList out;
    writer::TLosslessWriter(model, out, track->Map, &track->Written).Write();
    FLines = std::move(out);
    track->Owns.resize(static_cast<std::size_t>(model.FChars.Count()));
    int lastLine = -1;
    for (int i = 0; i < model.FChars.Count(); ++i) {
        const int line = model.FChars[i].SourceLine;
        const bool keeps = track->KeepsLine(model, line, lastLine);
        track->Owns[static_cast<std::size_t>(i)] = keeps ? 1 : 0;
        lastLine = keeps ? line : lastLine;
    }
    track->PositionFree = TTrack::EntriesPlaced(FLines, track->Written.Tags);
    track->AllFixed = std::all_of(
        track->Written.States.begin(), track->Written.States.end(),
        [](const TDefinitionState& state) { return state.FontType == TFontType::Fixed; });
    track->Lossless = true;
    FTrack = std::move(track);
}

namespace {

// Whether `work` kept the text in step; an error on the way counts as not.
template <class TWork>
bool Kept(TWork&& work) noexcept {
    try {
        return work();
    } catch (...) {
        return false;
    }
}

}  // namespace

bool TDefinitionText::TTrack::Plan(const TStringList& text, const TFontModel& model, int from,
                                   int to, const TStringList& lines, std::vector<TLineTag> tags,
                                   TPlanned& plan) const {
    if (AtUnbrokenEnd(model, from)) {
        return false;
    }
    TStringList unused;
    TLosslessWriter writer(model, unused, Map);
    writer.SetState(Written.States[static_cast<std::size_t>(from)]);
    std::vector<TDefinitionState>& states = plan.States;
    states.clear();
    plan.Lines = lines;
    for (const std::string_view line : lines) {
        states.push_back(writer.State());
        writer.Advance(line);
    }
    const int count = Count();
    int next = to;
    while (next < count && !Same(writer.State(), Written.States[static_cast<std::size_t>(next)])) {
        const TLineTag& tag = Written.Tags[static_cast<std::size_t>(next)];
        if (tag.Kind == TLineKind::Key) {
            return false;
        }
        std::string line(text.Line(next));
        if (tag.Kind == TLineKind::Owned) {
            line = writer.CharLineFor(tag.Slot, model.FChars[tag.Entry]);
        }
        states.push_back(writer.State());
        plan.Lines.Add(line, text.LineBreak(next));
        tags.push_back(tag);
        writer.Advance(line);
        ++next;
    }
    if (AllFixed && (writer.State().FontType != TFontType::Fixed ||
                     std::any_of(states.begin(), states.end(), [](const TDefinitionState& state) {
                         return state.FontType != TFontType::Fixed;
                     }))) {
        return false;
    }
    if (PositionFree && !EntriesPlaced(plan.Lines, tags)) {
        return false;  // the lines after it may now be read from the running position
    }
    plan.Next = next;
    plan.Tags = std::move(tags);
    plan.After = writer.State();
    return true;
}

bool TDefinitionText::TTrack::Replace(TStringList& text, const TFontModel& model, int from, int to,
                                      const TStringList& lines, std::vector<TLineTag> tags) {
    TPlanned plan;
    if (!Plan(text, model, from, to, lines, std::move(tags), plan)) {
        return false;
    }
    const int count = Count();
    const int next = plan.Next;
    text.Splice(from, next - from, plan.Lines);
    Splices.push_back({from, next - from, plan.Lines.Count()});
    ReplaceRange(Written.Tags, from, next, plan.Tags);
    ReplaceRange(Written.States, from, next, plan.States);
    if (next == count) {
        Written.States.back() = plan.After;
    }
    return true;
}

bool TDefinitionText::TTrack::InsertLineOf(TStringList& text, const TFontModel& model, int index) {
    const TfntChar& entry = model.FChars[index];
    if (Owns[static_cast<std::size_t>(index)] != 0) {
        // Its source line goes back where the source has it.
        const int source = entry.SourceLine;
        const int at = SlotPosition(source, 1);
        TStringList unused;
        TLosslessWriter writer(model, unused, Map);
        writer.SetState(Written.States[static_cast<std::size_t>(at)]);
        const std::string line = writer.CharLineFor(source, entry);
        return Replace(text, model, at, at, OneLine(line, model.FSource.LineBreak(source)),
                       {{index, source, 1, TLineKind::Owned}});
    }
    // A line of its own after the entry before it that has one, within the entries that follow
    // the same kept line.
    int owner = index - 1;
    while (owner >= 0 && Owns[static_cast<std::size_t>(owner)] == 0) {
        --owner;
    }
    if (owner < 0) {
        return false;  // in front of every kept line: where it goes depends on them all
    }
    int before = -1;
    int beforeEntry = -1;
    for (int i = 0; i < Count(); ++i) {
        const TLineTag& tag = Written.Tags[static_cast<std::size_t>(i)];
        if ((tag.Kind == TLineKind::Owned || tag.Kind == TLineKind::Free) && tag.Entry >= owner &&
            tag.Entry < index && tag.Entry > beforeEntry) {
            before = i;
            beforeEntry = tag.Entry;
        }
    }
    if (before < 0) {
        return false;
    }
    TLineTag tag = Written.Tags[static_cast<std::size_t>(before)];
    int at = before + 1;
    if (tag.Kind == TLineKind::Owned) {
        // New key lines written after a kept line come before the entries that follow it.
        while (at < Count() && Written.Tags[static_cast<std::size_t>(at)].Slot == tag.Slot &&
               Written.Tags[static_cast<std::size_t>(at)].Order == 2 &&
               Written.Tags[static_cast<std::size_t>(at)].Kind == TLineKind::New) {
            ++at;
        }
        tag.Order = 2;
    }
    tag.Kind = TLineKind::Free;
    tag.Entry = index;
    const std::string_view lineBreak = text.LineBreak(at - 1);
    if (lineBreak.empty()) {
        return false;  // after a last line without a break: the breaks around it change too
    }
    return Replace(text, model, at, at, OneLine(CharLine(entry), lineBreak), {tag});
}

bool TDefinitionText::TryEntryLine(const TFontModel& model, int index) {
    TTrack& track = *FTrack;
    const TfntChar& entry = model.FChars[index];
    const int line = track.LineOfEntry(index);
    if (line < 0) {
        return !IsNamed(entry) || track.InsertLineOf(FLines, model, index);
    }
    const TLineTag tag = track.Written.Tags[static_cast<std::size_t>(line)];
    if (!IsNamed(entry)) {
        // The line goes; the last line would hand its missing break on.
        return line + 1 < track.Count() && track.Replace(FLines, model, line, line + 1, {}, {});
    }
    TStringList unused;
    TLosslessWriter writer(model, unused, track.Map);
    const std::string text = track.EntryLine(writer, line, entry);
    return track.Replace(FLines, model, line, line + 1, OneLine(text, FLines.LineBreak(line)),
                         {tag});
}

bool TDefinitionText::TryEntryLines(const TFontModel& model, std::span<const int> indices) {
    TTrack& track = *FTrack;
    // Each entry's line, in one pass over the tags.
    std::vector<int> lineOf(static_cast<std::size_t>(model.FChars.Count()), -1);
    for (int i = track.Count() - 1; i >= 0; --i) {
        const TLineTag& tag = track.Written.Tags[static_cast<std::size_t>(i)];
        if ((tag.Kind == TLineKind::Owned || tag.Kind == TLineKind::Free) && tag.Entry >= 0 &&
            tag.Entry < model.FChars.Count()) {
            lineOf[static_cast<std::size_t>(tag.Entry)] = i;
        }
    }
    // Every line is planned before any is written: each must stay one line that leaves the
    // reading as it was, so that no plan depends on another. Otherwise nothing changes here and
    // the entries are followed one by one.
    struct TNewLine {
        int Line;
        std::string Text;
    };
    std::vector<TNewLine> planned;
    planned.reserve(indices.size());
    TStringList unused;
    TLosslessWriter writer(model, unused, track.Map);
    std::optional<TDefinitionState> lastState;  // after the text's last line, when it is one
    for (const int index : indices) {
        if (index < 0 || index >= model.FChars.Count()) {
            return false;
        }
        const TfntChar& entry = model.FChars[index];
        const int line = lineOf[static_cast<std::size_t>(index)];
        if (line < 0 || !IsNamed(entry) || track.AtUnbrokenEnd(model, line)) {
            return false;
        }
        std::optional<TDefinitionState> known;
        std::string text = track.EntryLine(writer, line, entry, &known);
        // What Plan asks of a line replaced by one: the reading after it is the one the next
        // line was written in, and it keeps the text's promises (fixed, every entry placed).
        if (known) {
            writer.SetState(*known);
        } else {
            writer.Advance(text);
        }
        const TDefinitionState& after = writer.State();
        const bool last = line + 1 == track.Count();
        if ((!last &&
             !track.Same(after, track.Written.States[static_cast<std::size_t>(line) + 1])) ||
            (track.AllFixed && after.FontType != TFontType::Fixed) ||
            (track.PositionFree && !TTrack::Placed(text))) {
            return false;
        }
        if (last) {
            lastState = after;
        }
        planned.push_back({line, std::move(text)});
    }
    std::sort(planned.begin(), planned.end(),
              [](const TNewLine& a, const TNewLine& b) { return a.Line < b.Line; });
    std::vector<TStringList::TLineText> lines;
    lines.reserve(planned.size());
    for (const TNewLine& line : planned) {
        lines.push_back({line.Line, line.Text});
    }
    FLines.SetLines(lines);  // raises for an entry named twice, before anything changed
    if (lastState) {
        track.Written.States.back() = *lastState;
    }
    for (std::size_t i = 0; i < planned.size(); ++i) {
        const int line = planned[i].Line;
        // Lines next to each other make one change.
        if (i > 0 && planned[i - 1].Line + 1 == line) {
            ++track.Splices.back().Removed;
            ++track.Splices.back().Added;
        } else {
            track.Splices.push_back({line, 1, 1});
        }
    }
    return true;
}

bool TDefinitionText::TryInsert(const TFontModel& model, int index) {
    TTrack& track = *FTrack;
    for (TLineTag& tag : track.Written.Tags) {
        tag.Entry += tag.Entry >= index ? 1 : 0;
    }
    const TfntChar& entry = model.FChars[index];
    const int lastBefore = track.LastLineBefore(model, index);
    const bool keeps = track.KeepsLine(model, entry.SourceLine, lastBefore);
    track.Owns.insert(track.Owns.begin() + index, keeps ? 1 : 0);
    if (keeps) {
        if ((lastBefore < 0 && track.AnyNamedBefore(model, index)) ||
            !track.FollowersStay(model, index + 1, entry.SourceLine)) {
            return false;
        }
    }
    return !IsNamed(entry) || track.InsertLineOf(FLines, model, index);
}

bool TDefinitionText::TryDelete(const TFontModel& model, int index) {
    TTrack& track = *FTrack;
    const int line = track.LineOfEntry(index);
    const bool kept = track.Owns[static_cast<std::size_t>(index)] != 0;
    track.Owns.erase(track.Owns.begin() + index);
    if (kept) {
        const int lastBefore = track.LastLineBefore(model, index);
        if ((lastBefore < 0 && track.AnyNamedBefore(model, index)) ||
            !track.FollowersStay(model, index, lastBefore)) {
            return false;
        }
    }
    for (TLineTag& tag : track.Written.Tags) {
        if (tag.Entry == index) {
            tag.Entry = -1;
        } else if (tag.Entry > index) {
            --tag.Entry;
        }
    }
    if (line < 0) {
        return true;
    }
    return line + 1 < track.Count() && track.Replace(FLines, model, line, line + 1, {}, {});
}

bool TDefinitionText::TryParameter(const TFontModel& model, TFontParameter parameter) {
    TTrack& track = *FTrack;
    if (model.FSourceReadTo < model.FSource.Count()) {
        return false;  // lines beyond a failed read may name the key again
    }
    const TDefKey key = ParameterKey(parameter);
    const int source = track.Map.LastSetter[DefKeyIndex(key)];
    if (source < 0) {
        return false;  // whether the key gets a line of its own depends on its value
    }
    const int line = track.SlotPosition(source, 1);
    if (line >= track.Count()) {
        return false;
    }
    const TLineTag& tag = track.Written.Tags[static_cast<std::size_t>(line)];
    if (tag.Slot != source || tag.Kind != TLineKind::Key || track.AtUnbrokenEnd(model, line)) {
        return false;
    }
    // Size's width moves the game's position, which places the lines of a variable font that
    // give no start and width.
    if (key == TDefKey::Size && !track.AllFixed && !track.PositionFree) {
        return false;
    }
    TStringList unused;
    TLosslessWriter writer(model, unused, track.Map);
    writer.SetState(track.Written.States[static_cast<std::size_t>(line)]);
    const std::string text = writer.KeyLineFor(source, key);
    writer.Advance(text);
    const TDefinitionState& after = writer.State();
    TDefinitionState expected = track.Written.States[static_cast<std::size_t>(line) + 1];
    const std::span<const TFontParameter> fields = KeyParameters(DefKeyInfo(key));
    for (const TFontParameter field : fields) {
        ParameterField(expected.Parameters, field) = ParameterValue(after.Parameters, field);
    }
    if (!track.Same(after, expected)) {
        return false;
    }
    FLines.Splice(line, 1, OneLine(text, FLines.LineBreak(line)));
    track.Splices.push_back({line, 1, 1});
    // No line after it names the key: every later state holds the new value.
    for (std::size_t i = static_cast<std::size_t>(line) + 1; i < track.Written.States.size(); ++i) {
        for (const TFontParameter field : fields) {
            ParameterField(track.Written.States[i].Parameters, field) =
                ParameterValue(after.Parameters, field);
        }
    }
    return true;
}

template <class TTry>
bool TDefinitionText::Attempt(TTry&& attempt) {
    if (!FTrack) {
        return false;
    }
    FTrack->Splices.clear();
    if (!Kept(attempt)) {
        return false;
    }
    for (const TTextChange& change : FTrack->Splices) {
        ++FRevision;
        FJournal.push_back({FRevision, change});
    }
    FTrack->Splices.clear();
    if (FJournal.size() > kJournalSize) {
        FJournal.erase(FJournal.begin(),
                       FJournal.end() - static_cast<std::ptrdiff_t>(kJournalSize / 2));
    }
    return true;
}

template <class TTry>
void TDefinitionText::Follow(const TFontModel& model, TTry&& attempt) {
    if (!Attempt(attempt)) {
        Compose(model);
    }
}

void TDefinitionText::EntryChanged(const TFontModel& model, int index) {
    Follow(model, [&] { return TryEntryLine(model, index); });
}

void TDefinitionText::EntriesChanged(const TFontModel& model, std::span<const int> indices) {
    if (indices.size() == 1) {
        EntryChanged(model, indices.front());
        return;
    }
    if (indices.empty()) {
        return;
    }
    if (Attempt([&] { return TryEntryLines(model, indices); })) {
        return;
    }
    // One by one while that is cheaper than the whole text: each costs about what the text's
    // length costs.
    constexpr std::size_t kOneByOne = 16;
    if (!FTrack || indices.size() > kOneByOne) {
        Compose(model);
        return;
    }
    for (const int index : indices) {
        EntryChanged(model, index);
    }
}

void TDefinitionText::EntryInserted(const TFontModel& model, int index) {
    Follow(model, [&] { return TryInsert(model, index); });
}

void TDefinitionText::EntryDeleted(const TFontModel& model, int index) {
    Follow(model, [&] { return TryDelete(model, index); });
}

void TDefinitionText::ParameterChanged(const TFontModel& model, TFontParameter parameter) {
    Follow(model, [&] { return TryParameter(model, parameter); });
}

bool TDefinitionText::ChangesSince(std::uint64_t revision,
                                   std::vector<TTextChange>& changes) const {
    changes.clear();
    if (revision < FWholeAt || revision > FRevision) {
        return false;
    }
    if (revision < FRevision && (FJournal.empty() || FJournal.front().first > revision + 1)) {
        return false;  // older than the changes still known
    }
    for (const auto& [at, change] : FJournal) {
        if (at > revision) {
            changes.push_back(change);
        }
    }
    return true;
}

bool TDefinitionText::PendingEntry(const TFontModel& model, int index, const TfntChar& pending,
                                   TTextChange& change, TStringList& lines) const noexcept {
    return Kept([&] {
        if (!FTrack || !IsNamed(pending) || index < 0 || index >= model.FChars.Count()) {
            return false;
        }
        const TTrack& track = *FTrack;
        const int line = track.LineOfEntry(index);
        if (line < 0) {
            return false;
        }
        const TLineTag tag = track.Written.Tags[static_cast<std::size_t>(line)];
        TStringList unused;
        TLosslessWriter writer(model, unused, track.Map);
        const std::string text = track.EntryLine(writer, line, pending);
        TTrack::TPlanned plan;
        if (!track.Plan(FLines, model, line, line + 1, OneLine(text, FLines.LineBreak(line)), {tag},
                        plan)) {
            return false;
        }
        change = {line, plan.Next - line, plan.Lines.Count()};
        lines = std::move(plan.Lines);
        return true;
    });
}

}  // namespace kalligon
