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
}

void TStringList::SetText(std::string_view bytes) {
    FLines.clear();
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            FLines.emplace_back(bytes.substr(start, i - start));
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) {
        FLines.emplace_back(bytes.substr(start));
    }
}

std::string TStringList::Text() const {
    std::string text;
    for (const auto& line : FLines) {
        text += line;
        text += "\r\n";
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
