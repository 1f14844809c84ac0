#pragma once
// An ordered list of 8-bit text lines. Lines are bytes: nothing is decoded or re-encoded.

#include <string>
#include <string_view>
#include <vector>

#include "Streams.h"

namespace kalligon {

class TStringList {
public:
    TStringList() = default;
    TStringList(std::initializer_list<std::string> lines) : FLines(lines) {}

    int Count() const { return static_cast<int>(FLines.size()); }
    bool Empty() const { return FLines.empty(); }
    // Checked access: raises EListError for an index that names no line.
    const std::string& operator[](int index) const;
    std::string& operator[](int index);

    void Add(std::string line) { FLines.push_back(std::move(line)); }
    void Delete(int index);
    void Clear() { FLines.clear(); }

    // Splits `bytes` at CR LF, at a lone CR and at a lone LF. A last line without a break is
    // still a line; a break at the very end adds no empty line.
    void SetText(std::string_view bytes);
    // Every line followed by CR LF.
    std::string Text() const;

    // Reads from the stream's current position to its end, split as SetText does.
    void LoadFromStream(TStream& stream);
    // Writes Text() at the stream's current position.
    void SaveToStream(TStream& stream) const;

    const std::vector<std::string>& Lines() const { return FLines; }
    auto begin() const { return FLines.begin(); }
    auto end() const { return FLines.end(); }

    bool operator==(const TStringList&) const = default;

private:
    std::vector<std::string> FLines;
};

}  // namespace kalligon
