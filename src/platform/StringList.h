#pragma once
// An ordered list of 8-bit text lines. Lines are bytes: nothing is decoded or re-encoded.
// Each line remembers the break it was read with (CR LF, CR, LF, or none for a last line
// without one), so text read and written again comes out byte for byte; a line added here ends
// with CR LF.

#include <string>
#include <string_view>
#include <vector>

#include "Streams.h"

namespace kalligon {

class TStringList {
public:
    TStringList() = default;
    TStringList(std::initializer_list<std::string> lines)
        : FLines(lines), FBreaks(lines.size(), kCrLf) {}

    static constexpr const char* kCrLf = "\r\n";

    int Count() const { return static_cast<int>(FLines.size()); }
    bool Empty() const { return FLines.empty(); }
    // Checked access: raises EListError for an index that names no line.
    const std::string& operator[](int index) const;
    std::string& operator[](int index);

    void Add(std::string line, std::string lineBreak = kCrLf) {
        FLines.push_back(std::move(line));
        FBreaks.push_back(std::move(lineBreak));
    }
    void Delete(int index);
    void Clear() {
        FLines.clear();
        FBreaks.clear();
    }

    // The break that follows line `index`: "\r\n", "\r", "\n", or "" for a last line read
    // without one. Raises EListError for an index that names no line.
    const std::string& LineBreak(int index) const;
    void SetLineBreak(int index, std::string lineBreak);

    // Splits `bytes` at CR LF, at a lone CR and at a lone LF. A last line without a break is
    // still a line; a break at the very end adds no empty line.
    void SetText(std::string_view bytes);
    // Every line followed by its own break. A line without a break that is not the last (lines
    // were added after it) gets CR LF.
    std::string Text() const;

    // Reads from the stream's current position to its end, split as SetText does.
    void LoadFromStream(TStream& stream);
    // Writes Text() at the stream's current position.
    void SaveToStream(TStream& stream) const;

    const std::vector<std::string>& Lines() const { return FLines; }
    auto begin() const { return FLines.begin(); }
    auto end() const { return FLines.end(); }

    // Equal lines with equal breaks.
    bool operator==(const TStringList&) const = default;

private:
    std::vector<std::string> FLines;
    std::vector<std::string> FBreaks;  // one per line
};

// `edited`, a new version of the text `original` (as typed: breaks of its own choosing), takes
// the breaks of `original`: the lines before and after the part that changed keep the breaks they
// had, a changed line keeps the break of the line it replaces, and a line typed in addition
// takes the break most lines of `original` end with (CR LF for a text without breaks). The last
// line ends with a break exactly when the last line of `original` did (an empty `original`
// counts as ending with one); a line that is no longer the last always ends with one.
void KeepLineBreaks(TStringList& edited, const TStringList& original);

}  // namespace kalligon
