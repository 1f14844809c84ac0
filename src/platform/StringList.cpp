/*
 * Keeps a list of byte lines packed in four stores that must stay in step with FCount. FChars
 * holds all line bytes end to end, FLengths holds each length as a variable-length number, FBreaks
 * holds each break kind in two bits, and FMarks holds the FChars and FLengths offsets of each 64th
 * line. At finds a line by jumping to the nearest mark at or before it and then decoding lengths
 * forward. Add appends to all four stores, while SetLines and Splice rewrite bytes and then shift
 * or recompute the marks after the change. Delete rebuilds the whole list, and SetText and Text
 * convert between raw text and this form.
 */
#include "StringList.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "Exceptions.h"
#include "Text.h"

namespace kalligon {

namespace {

// Break kinds as stored, two bits a line: the index into kBreakTexts.
constexpr std::string_view kBreakTexts[] = {"\r\n", "\r", "\n", ""};
// The kind stored for a line read without a break; Text writes CR LF for it unless the line is the
// last.
constexpr int kBreakNone = 3;

// Maps a break text to its kind by its position in kBreakTexts, so an empty view gives kBreakNone.
int KindOf(std::string_view lineBreak) {
    for (int kind = 0; kind < 4; ++kind) {
        if (lineBreak == kBreakTexts[kind]) {
            return kind;
        }
    }
    throw std::invalid_argument("a line break is CR LF, CR, LF or nothing");
}

}  // namespace

TStringList::TStringList(std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) {
        Add(line);
    }
}

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= FCount) {
        throw EListError(index);
    }
}

TStringList::const_iterator TStringList::At(int index) const {
    const_iterator it;
    it.FList = this;
    if (index >= FCount) {
        it.FIndex = FCount;
        it.FChar = FChars.size();
        it.FLength = FLengths.size();
        return it;
    }
    const TMark& mark = FMarks[static_cast<std::size_t>(index / kMarkEvery)];
    it.FIndex = index - index % kMarkEvery;
    it.FChar = mark.Char;
    it.FLength = mark.Length;
    while (it.FIndex < index) {
        ++it;
    }
    return it;
}

std::string_view TStringList::Line(int index) const {
    CheckIndex(index);
    return *At(index);
}

TStringList::TLineRef TStringList::operator[](int index) {
    CheckIndex(index);
    return TLineRef(*this, index);
}

int TStringList::BreakKind(int index) const {
    const auto i = static_cast<std::size_t>(index);
    return (FBreaks[i / 4] >> (i % 4 * 2)) & 3;
}

void TStringList::SetBreakKind(int index, int kind) {
    const auto i = static_cast<std::size_t>(index);
    // Only one byte is appended, so `index` must lie in a byte already stored or in the next one,
    // as when Add passes FCount.
    if (i / 4 >= FBreaks.size()) {
        FBreaks.push_back(0);
    }
    const int shift = static_cast<int>(i % 4 * 2);
    // The old two bits are cleared before the new kind is ORed in, so a kind can be changed in
    // place.
    FBreaks[i / 4] = static_cast<std::uint8_t>((FBreaks[i / 4] & ~(3 << shift)) | kind << shift);
}

void TStringList::Add(std::string_view line, std::string_view lineBreak) {
    // The break is checked before anything is appended, so a bad break leaves the list unchanged.
    const int kind = KindOf(lineBreak);
    // A mark opens each 64-line block and records where the new line's bytes and length begin.
    // This keeps one entry in FMarks per started block, which At and Splice index by line / 64.
    if (FCount % kMarkEvery == 0) {
        FMarks.push_back({FChars.size(), FLengths.size()});
    }
    std::size_t length = line.size();
    // Writes the length seven bits a byte, low bits first, setting the high bit on every byte but
    // the last: 300 becomes 0xAC then 0x02, and an empty line is one zero byte.
    do {
        const auto low = static_cast<std::uint8_t>(length & 0x7F);
        length >>= 7;
        FLengths.push_back(length != 0 ? static_cast<std::uint8_t>(low | 0x80) : low);
    } while (length != 0);
    FChars.append(line);
    SetBreakKind(FCount, kind);
    ++FCount;
}

// Copies every line with its break into a fresh list, so the cost covers the whole list whatever
// the line. The iterator reads this list's bytes while `out` is filled, and only then is this list
// replaced.
void TStringList::Rebuild(int index, std::string_view text, bool remove) {
    CheckIndex(index);
    TStringList out;
    out.FChars.reserve(FChars.size() + (remove ? 0 : text.size()));
    out.FLengths.reserve(FLengths.size() + 8);
    auto line = begin();
    for (int i = 0; i < FCount; ++i, ++line) {
        if (i != index) {
            out.Add(*line, kBreakTexts[BreakKind(i)]);
        } else if (!remove) {
            out.Add(text, kBreakTexts[BreakKind(i)]);
        }
    }
    *this = std::move(out);
}

void TStringList::SetLine(int index, std::string_view text) {
    const TLineText line{index, text};
    SetLines(std::span(&line, 1));
}

void TStringList::SetLines(std::span<const TLineText> lines) {
    // The whole span is checked before any byte is written, so an error leaves the list as it was.
    int last = -1;
    for (const TLineText& line : lines) {
        CheckIndex(line.Index);
        if (line.Index <= last) {
            throw std::invalid_argument("lines to set go in ascending order, each once");
        }
        last = line.Index;
    }
    if (lines.empty()) {
        return;
    }
    // The bytes between the lines set are copied as they are; each mark after a line set moves
    // by what the lines set before it grew or shrank. The line count and the breaks stay.
    std::string chars;
    std::vector<std::uint8_t> lengths;
    chars.reserve(FChars.size());
    lengths.reserve(FLengths.size() + lines.size());
    // Marks up to the first changed line's own block keep their offsets, since nothing before that
    // line moves; `mark` is the first one that may need shifting.
    std::vector<TMark> marks = FMarks;
    std::size_t charFrom = 0;
    std::size_t lengthFrom = 0;
    std::size_t mark = static_cast<std::size_t>(lines.front().Index / kMarkEvery) + 1;
    // Shifts each mark before `upTo` by how much the output has grown or shrunk so far. A mark at
    // old offset 300, with charFrom 400 and 407 bytes written, goes to 307; the subtraction may
    // wrap in unsigned arithmetic, but the sum comes out right.
    const auto moveMarks = [&](std::size_t upTo) {
        for (; mark < upTo; ++mark) {
            marks[mark].Char = marks[mark].Char - charFrom + chars.size();
            marks[mark].Length = marks[mark].Length - lengthFrom + lengths.size();
        }
    };
    for (const TLineText& line : lines) {
        const const_iterator at = At(line.Index);
        // ReadLength advances `next` past the old length bytes, so it is where copying from
        // FLengths resumes after this line.
        std::size_t next = at.FLength;
        const std::size_t oldLength = ReadLength(FLengths.data(), next);
        // The marks up to the line's own are behind the bytes copied so far.
        chars.append(FChars, charFrom, at.FChar - charFrom);
        lengths.insert(lengths.end(), FLengths.begin() + static_cast<std::ptrdiff_t>(lengthFrom),
                       FLengths.begin() + static_cast<std::ptrdiff_t>(at.FLength));
        charFrom = at.FChar;
        lengthFrom = at.FLength;
        // The marks up to this line's own block are moved only after the bytes up to this line are
        // copied, since their lines start at or before it.
        moveMarks(static_cast<std::size_t>(line.Index / kMarkEvery) + 1);
        chars.append(line.Text);
        std::size_t length = line.Text.size();
        do {
            const auto low = static_cast<std::uint8_t>(length & 0x7F);
            length >>= 7;
            lengths.push_back(length != 0 ? static_cast<std::uint8_t>(low | 0x80) : low);
        } while (length != 0);
        // Skips the line's old text so that the next copy starts right after it.
        charFrom = at.FChar + oldLength;
        lengthFrom = next;
    }
    // The marks after the last changed line move by the final growth.
    moveMarks(marks.size());
    chars.append(FChars, charFrom);
    lengths.insert(lengths.end(), FLengths.begin() + static_cast<std::ptrdiff_t>(lengthFrom),
                   FLengths.end());
    FChars = std::move(chars);
    FLengths = std::move(lengths);
    FMarks = std::move(marks);
}

void TStringList::Delete(int index) {
    Rebuild(index, {}, true);
}

void TStringList::Splice(int index, int count, const TStringList& lines) {
    // For a range outside the list, CheckIndex gets `index` when that names no line and the
    // range's end otherwise. An index equal to Count() with count 0 passes this test, so a splice
    // there appends.
    if (index < 0 || count < 0 || index > FCount - count) {
        CheckIndex(index < 0 || index >= FCount ? index : index + count);
    }
    const const_iterator from = At(index);
    const const_iterator to = At(index + count);
    // Both lists store lengths in the same encoding, so the other list's length bytes are copied
    // as they stand, along with its text bytes.
    FChars.replace(from.FChar, to.FChar - from.FChar, lines.FChars);
    FLengths.erase(FLengths.begin() + static_cast<std::ptrdiff_t>(from.FLength),
                   FLengths.begin() + static_cast<std::ptrdiff_t>(to.FLength));
    FLengths.insert(FLengths.begin() + static_cast<std::ptrdiff_t>(from.FLength),
                    lines.FLengths.begin(), lines.FLengths.end());

    const int newCount = FCount - count + lines.FCount;
    // Breaks are laid out afresh because the lines after the change shift by lines.FCount - count
    // positions, which moves them to other two-bit slots unless that shift is a multiple of four.
    std::vector<std::uint8_t> breaks((static_cast<std::size_t>(newCount) + 3) / 4, 0);
    const auto put = [&breaks](int at, int kind) {
        const auto i = static_cast<std::size_t>(at);
        breaks[i / 4] = static_cast<std::uint8_t>(breaks[i / 4] | kind << (i % 4 * 2));
    };
    for (int i = 0; i < index; ++i) {
        put(i, BreakKind(i));
    }
    for (int i = 0; i < lines.FCount; ++i) {
        put(index + i, lines.BreakKind(i));
    }
    for (int i = index + count; i < FCount; ++i) {
        put(i - count + lines.FCount, BreakKind(i));
    }
    FBreaks = std::move(breaks);

    // The marks from the one before the change on are found again.
    const std::size_t firstMark = static_cast<std::size_t>(index / kMarkEvery);
    // Marks up to index / 64 still hold, since their lines lie at or before `index`, whose bytes
    // did not move. When the change starts where a new block would begin, as at 0 on an empty
    // list, no such mark exists yet and one is made at `from`.
    if (firstMark < FMarks.size()) {
        FMarks.resize(firstMark + 1);
    } else {
        FMarks.push_back({from.FChar, from.FLength});  // the change starts at a mark's line
    }
    FCount = newCount;
    TMark mark = FMarks[firstMark];
    std::size_t at = mark.Length;
    for (int i = static_cast<int>(firstMark) * kMarkEvery; i < FCount; ++i) {
        if (i % kMarkEvery == 0 && i / kMarkEvery > static_cast<int>(firstMark)) {
            FMarks.push_back({mark.Char, at});
        }
        mark.Char += ReadLength(FLengths.data(), at);
    }
    // A list left with no lines keeps no mark, so that the next Add opens block 0 with a fresh
    // one.
    if (FCount == 0) {
        FMarks.clear();
    }
}

void TStringList::Clear() {
    FChars.clear();
    FLengths.clear();
    FBreaks.clear();
    FMarks.clear();
    FCount = 0;
}

std::string_view TStringList::LineBreak(int index) const {
    CheckIndex(index);
    return kBreakTexts[BreakKind(index)];
}

void TStringList::SetLineBreak(int index, std::string_view lineBreak) {
    CheckIndex(index);
    SetBreakKind(index, KindOf(lineBreak));
}

void TStringList::SetText(std::string_view bytes) {
    Clear();
    // The lines counted first, so that a text of millions of lines is not moved as it grows.
    std::size_t count = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Counts the breaks: each LF, and each CR not followed by LF, so CR LF counts once. For a,
        // CR LF, b, CR, c this gives 2 breaks and 3 lines.
        count += bytes[i] == '\n' ||
                 (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'));
    }
    FLengths.reserve(count + 1);
    FBreaks.reserve(count / 4 + 1);
    FMarks.reserve(count / kMarkEvery + 1);
    // Each break takes at least one byte, so the line bytes come to at most the text size less the
    // break count.
    FChars.reserve(bytes.size() - std::min(bytes.size(), count));
    TTextLine line;
    for (TLineSplitter splitter(bytes); splitter.Next(line);) {
        Add(line.Text, line.Break);
    }
}

std::string TStringList::Text() const {
    std::string text;
    text.reserve(FChars.size() + 2 * static_cast<std::size_t>(FCount));
    auto line = begin();
    for (int i = 0; i < FCount; ++i, ++line) {
        text += *line;
        const int kind = BreakKind(i);
        // A breakless line other than the last gets CR LF so that it does not run into the next
        // line; the last line keeps its missing break.
        text += kind == kBreakNone && i + 1 < FCount ? std::string_view(kCrLf) : kBreakTexts[kind];
    }
    return text;
}

void TStringList::LoadFromStream(TStream& stream) {
    const std::uint64_t position = stream.Position();
    const std::uint64_t size = stream.Size();
    // A position at or beyond the end reads nothing and leaves the list empty.
    std::string bytes(size > position ? static_cast<std::size_t>(size - position) : 0, '\0');
    stream.ReadBuffer(bytes.data(), bytes.size());
    SetText(bytes);
}

void TStringList::SaveToStream(TStream& stream) const {
    const std::string text = Text();
    stream.WriteBuffer(text.data(), text.size());
}

namespace {

// The break most lines of `lines` end with; CR LF when none has one (or on a tie with it).
std::string UsualLineBreak(const TStringList& lines) {
    const std::array<std::string, 3> kinds{TStringList::kCrLf, "\n", "\r"};
    std::array<int, 3> counts{};
    for (int i = 0; i < lines.Count(); ++i) {
        // Lines without a break match no entry and are not counted.
        const auto kind = std::find(kinds.begin(), kinds.end(), lines.LineBreak(i));
        if (kind != kinds.end()) {
            ++counts[static_cast<std::size_t>(kind - kinds.begin())];
        }
    }
    // max_element returns the first greatest count. So CR LF wins any tie it is part of, including
    // when no line has a break, and LF wins a tie with CR.
    return kinds[static_cast<std::size_t>(std::max_element(counts.begin(), counts.end()) -
                                          counts.begin())];
}

}  // namespace

void KeepLineBreaks(TStringList& edited, const TStringList& original) {
    const int count = edited.Count();
    const int originalCount = original.Count();
    const int shorter = std::min(count, originalCount);
    // The part that changed lies between the lines equal at the start and those at the end.
    int head = 0;
    while (head < shorter && edited[head] == original[head]) {
        ++head;
    }
    int tail = 0;
    // The tail is capped at shorter - head so that it never overlaps the head in either list.
    while (tail < shorter - head &&
           edited[count - 1 - tail] == original[originalCount - 1 - tail]) {
        ++tail;
    }
    const std::string usual = UsualLineBreak(original);
    const bool finalBreak = originalCount == 0 || !original.LineBreak(originalCount - 1).empty();
    for (int i = 0; i < count; ++i) {
        int from = -1;  // the line of `original` this one stands for
        if (i < head) {
            from = i;
        } else if (i >= count - tail) {
            from = originalCount - (count - i);
        } else if (i - head < originalCount - tail - head) {
            from = i;  // a changed line in the place of the one it replaces
        }
        std::string lineBreak = from >= 0 ? std::string(original.LineBreak(from)) : usual;
        // Only the last line may end without a break, and only when the original's last line did;
        // any other line that inherits an empty break gets the usual one.
        if (i + 1 == count && !finalBreak) {
            lineBreak.clear();
        } else if (lineBreak.empty()) {
            lineBreak = usual;
        }
        edited.SetLineBreak(i, lineBreak);
    }
}

std::vector<std::string> TStringList::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(FCount));
    for (const std::string_view line : *this) {
        lines.emplace_back(line);
    }
    return lines;
}

}  // namespace kalligon
