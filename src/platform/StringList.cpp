#include "StringList.h"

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

}  // namespace kalligon
