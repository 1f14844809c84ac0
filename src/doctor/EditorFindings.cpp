/*
 * Turns the editor's reading of the definition into findings: lines it left out or could not read
 * as a type, an empty map, cells outside the picture, glyphs mapped more than once, and cells that
 * partly share columns. EditorFindings fills FInside for every entry before calling Overlaps,
 * which reads it to skip cells outside the picture, so the two must run in that order. Each
 * finding about a character is placed at that entry's line through EntryLine.
 */
#include "doctor/DoctorCheck.h"

#include <algorithm>
#include <tuple>

namespace kalligon::engine {

// -----------------------------------------------------------------------------------------
// The editor's reading

void TCheck::EditorFindings() {
    // A problem that carries a value is a number or type line; LeftOut picks between them, and any
    // other problem is reported with its message.
    for (const TDefinitionProblem& problem : FEditor.Problems) {
        if (!problem.Value.empty()) {
            AddLine(problem.LeftOut ? "definition-line-number" : "definition-line-type",
                    problem.Line, {}, {problem.Value});
        } else {
            AddLine("definition-line", problem.Line, {}, {problem.Message});
        }
    }
    const TFontModel& model = FEditor.Model;
    const int count = model.FChars.Count();
    if (count == 0) {
        Add("no-characters", 0);
    }
    // With a negative picture width, the right-edge test and the outside-picture finding are
    // skipped. A negative start or width still clears FInside, so Overlaps leaves that cell out.
    const std::int64_t width = FPicture.Width;
    FInside.assign(static_cast<std::size_t>(count), true);
    std::unordered_map<std::string, std::vector<int>> byGlyph;
    byGlyph.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string& glyph = model.FChars[i].Glyph;
        byGlyph[glyph].push_back(i);
        const TCharCell cell = model.CharCell(i);
        // Example: with a picture 100 wide, start 95 and width 10 end at 105, which is past 100,
        // so the cell is outside. Start 90 and width 10 end exactly at 100 and stay inside.
        if (cell.Start < 0 || cell.Width < 0 || (width >= 0 && cell.Start + cell.Width > width)) {
            FInside[static_cast<std::size_t>(i)] = false;
        }
        if (width >= 0 && !FInside[static_cast<std::size_t>(i)]) {
            Add("outside-picture", EntryLine(i), glyph,
                {std::to_string(i + 1), QuoteGlyph(glyph), std::to_string(cell.Start),
                 std::to_string(cell.Width), std::to_string(width)});
        }
    }
    // The glyphs are sorted by name so the findings come out in the same order whatever the hash
    // map's order.
    std::vector<const std::pair<const std::string, std::vector<int>>*> twice;
    for (const auto& item : byGlyph) {
        if (item.second.size() > 1) {
            twice.push_back(&item);
        }
    }
    std::sort(twice.begin(), twice.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const auto* item : twice) {
        const std::string& glyph = item->first;
        const std::vector<int>& entries = item->second;
        std::string list;
        for (const int i : entries) {
            list += (list.empty() ? "" : ", ") + std::to_string(i + 1);
        }
        // Reported at the line of the glyph's last entry, with 1-based entry numbers. Example:
        // entries 2 and 5 give the count 2 and the list "3, 6".
        Add("mapped-twice", EntryLine(entries.back()), glyph,
            {QuoteGlyph(glyph), std::to_string(entries.size()), list});
    }
    Overlaps();
}

int TCheck::EntryLine(int entry) const {
    // Entries are 0-based, and EntryLines holds each entry's 1-based line in the same order.
    return FEditor.EntryLines[static_cast<std::size_t>(entry)];
}

// Cells that share some but not all of their columns, found in one sweep over the cells in
// order of their start: a cell overlaps an earlier one exactly when it starts before the
// furthest end so far, and is reported once, with the cell that reaches furthest. Cells
// with the very same columns draw the same picture on purpose (a lower-case letter shown as
// its capital) and count as one; cells outside the picture, and empty ones, are left out.
void TCheck::Overlaps() {
    const TFontModel& model = FEditor.Model;
    struct TSpan {
        std::int64_t Start, Width;
        int Entry;
    };
    std::vector<TSpan> spans;
    spans.reserve(static_cast<std::size_t>(model.FChars.Count()));
    for (int i = 0; i < model.FChars.Count(); ++i) {
        const TCharCell cell = model.CharCell(i);
        // Cells that are outside the picture, or have no width, are not swept.
        if (FInside[static_cast<std::size_t>(i)] && cell.Width > 0) {
            spans.push_back({cell.Start, cell.Width, i});
        }
    }
    // Sorting by start, then width, then entry puts cells with identical columns next to each
    // other, which the duplicate test below relies on.
    std::sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) {
        return std::tie(a.Start, a.Width, a.Entry) < std::tie(b.Start, b.Width, b.Entry);
    });
    std::vector<std::pair<int, int>> pairs;
    const TSpan* furthest = nullptr;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        const TSpan& span = spans[k];
        if (k > 0 && spans[k - 1].Start == span.Start && spans[k - 1].Width == span.Width) {
            continue;
        }
        // Example: A at 0 width 10 and B at 5 width 10 overlap since 10 > 5. C at 10 width 2 then
        // meets B, the furthest so far ending at 15, and is paired with B.
        if (furthest != nullptr && furthest->Start + furthest->Width > span.Start) {
            pairs.emplace_back(std::min(furthest->Entry, span.Entry),
                               std::max(furthest->Entry, span.Entry));
        }
        if (furthest == nullptr || span.Start + span.Width > furthest->Start + furthest->Width) {
            // The pointer stays valid because spans is not changed after sorting.
            furthest = &span;
        }
    }
    std::sort(pairs.begin(), pairs.end());
    for (const auto& [i, j] : pairs) {
        const TCharCell a = model.CharCell(i);
        const TCharCell b = model.CharCell(j);
        // The shared columns run from `from` to `to - 1` inclusive. For A 0,10 and B 5,10 these
        // are columns 5 to 9.
        const std::int64_t from = std::max(a.Start, b.Start);
        const std::int64_t to = std::min(a.Start + a.Width, b.Start + b.Width);
        // The finding goes on the line of the later entry of the pair.
        Add("overlap", EntryLine(j), model.FChars[j].Glyph,
            {std::to_string(i + 1), QuoteGlyph(model.FChars[i].Glyph), std::to_string(a.Start),
             std::to_string(a.Width), std::to_string(j + 1), QuoteGlyph(model.FChars[j].Glyph),
             std::to_string(b.Start), std::to_string(b.Width), std::to_string(from),
             std::to_string(to - 1)});
    }
}

}  // namespace kalligon::engine
