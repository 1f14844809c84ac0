#include "StringList.h"

#include <algorithm>
#include <array>

#include "Exceptions.h"

namespace kalligon {

const std::string& TStringList::operator[](int index) const {
    if (index < 0 || index >= Count()) {
        throw EListError(index);
    }
    return FLines[static_cast<std::size_t>(index)];
}

std::string& TStringList::operator[](int index) {
    if (index < 0 || index >= Count()) {
        throw EListError(index);
    }
    return FLines[static_cast<std::size_t>(index)];
}

void TStringList::Delete(int index) {
    if (index < 0 || index >= Count()) {
        throw EListError(index);
    }
    FLines.erase(FLines.begin() + index);
    FBreaks.erase(FBreaks.begin() + index);
}

const std::string& TStringList::LineBreak(int index) const {
    if (index < 0 || index >= Count()) {
        throw EListError(index);
    }
    return FBreaks[static_cast<std::size_t>(index)];
}

void TStringList::SetLineBreak(int index, std::string lineBreak) {
    if (index < 0 || index >= Count()) {
        throw EListError(index);
    }
    FBreaks[static_cast<std::size_t>(index)] = std::move(lineBreak);
}

void TStringList::SetText(std::string_view bytes) {
    Clear();
    // The lines counted first, so that a text of a million lines is not moved as it grows.
    std::size_t count = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        count += bytes[i] == '\n' ||
                 (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'));
    }
    FLines.reserve(count + 1);
    FBreaks.reserve(count + 1);
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            const std::size_t breakStart = i;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
            ++i;
            Add(std::string(bytes.substr(start, breakStart - start)),
                std::string(bytes.substr(breakStart, i - breakStart)));
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) {
        Add(std::string(bytes.substr(start)), "");
    }
}

std::string TStringList::Text() const {
    std::string text;
    const std::size_t count = FLines.size();
    for (std::size_t i = 0; i < count; ++i) {
        text += FLines[i];
        text += FBreaks[i].empty() && i + 1 < count ? kCrLf : FBreaks[i];
    }
    return text;
}

void TStringList::LoadFromStream(TStream& stream) {
    const std::uint64_t position = stream.Position();
    const std::uint64_t size = stream.Size();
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
        const auto kind = std::find(kinds.begin(), kinds.end(), lines.LineBreak(i));
        if (kind != kinds.end()) {
            ++counts[static_cast<std::size_t>(kind - kinds.begin())];
        }
    }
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
        std::string lineBreak = from >= 0 ? original.LineBreak(from) : usual;
        if (i + 1 == count && !finalBreak) {
            lineBreak.clear();
        } else if (lineBreak.empty()) {
            lineBreak = usual;
        }
        edited.SetLineBreak(i, std::move(lineBreak));
    }
}

}  // namespace kalligon
