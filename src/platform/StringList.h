#pragma once
// An ordered list of 8-bit text lines. Lines are bytes: nothing is decoded or re-encoded.
// Each line remembers the break it was read with (CR LF, CR, LF, or none for a last line
// without one), so text read and written again comes out byte for byte; a line added here ends
// with CR LF.
//
// The lines are kept in one byte buffer, each line's length as a variable-length number and its
// break in two bits, with a mark every 64 lines to find a line from: a text of millions of
// empty lines costs under two bytes a line. Lines are handed out as views into the buffer,
// valid until the list changes.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Streams.h"

namespace kalligon {

// A line as a list hands it out: a view of its bytes, which also gives a std::string where one
// is asked for.
class TLineView : public std::string_view {
public:
    TLineView() = default;
    TLineView(std::string_view bytes) : std::string_view(bytes) {}
    operator std::string() const { return std::string(data(), size()); }
};

class TStringList {
public:
    TStringList() = default;
    TStringList(std::initializer_list<std::string> lines);

    static constexpr const char* kCrLf = "\r\n";

    int Count() const { return FCount; }
    bool Empty() const { return FCount == 0; }

    // A line of a list that may change: reads as the line, and assigning to it replaces the
    // line's text (its break stays).
    class TLineRef {
    public:
        operator std::string_view() const { return FList.Line(FIndex); }
        operator std::string() const { return std::string(FList.Line(FIndex)); }
        TLineRef& operator=(std::string_view text) {
            FList.SetLine(FIndex, text);
            return *this;
        }
        friend bool operator==(const TLineRef& a, std::string_view b) {
            return std::string_view(a) == b;
        }

    private:
        friend class TStringList;
        TLineRef(TStringList& list, int index) : FList(list), FIndex(index) {}
        TStringList& FList;
        int FIndex;
    };

    // Checked access: raises EListError for an index that names no line.
    TLineView operator[](int index) const { return Line(index); }
    TLineRef operator[](int index);
    std::string_view Line(int index) const;
    // Replaces the text of line `index`; its break stays. Raises EListError for a bad index.
    void SetLine(int index, std::string_view text);
    // A line's new text, for SetLines.
    struct TLineText {
        int Index = 0;
        std::string_view Text;
    };
    // Replaces the text of every line `lines` names, each keeping its break, in one pass over
    // the list's bytes however many lines change. `lines` is in ascending order of Index, each
    // line named once: raises std::invalid_argument otherwise, and EListError for an index that
    // names no line. On an error the list is as it was.
    void SetLines(std::span<const TLineText> lines);

    // `lineBreak` is "\r\n", "\r", "\n" or ""; anything else raises std::invalid_argument.
    void Add(std::string_view line, std::string_view lineBreak = kCrLf);
    void Delete(int index);
    // Replaces the `count` lines from `index` by the lines of `lines`, each with its own break.
    // The lines before and after are not rewritten: the cost is that of moving the bytes after
    // the change. Raises EListError when [index, index + count) is not within the list.
    void Splice(int index, int count, const TStringList& lines);
    void Clear();

    // The break that follows line `index`: "\r\n", "\r", "\n", or "" for a last line read
    // without one. Raises EListError for an index that names no line.
    std::string_view LineBreak(int index) const;
    // `lineBreak` as for Add.
    void SetLineBreak(int index, std::string_view lineBreak);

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

    // A copy of every line.
    std::vector<std::string> Lines() const;

    // Walks the lines in order at a constant cost a step; a jump finds its line from a mark.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TLineView;

        const_iterator() = default;
        TLineView operator*() const {
            std::size_t at = FLength;
            const std::size_t length = ReadLength(FList->FLengths.data(), at);
            return std::string_view(FList->FChars).substr(FChar, length);
        }
        const_iterator& operator++() {
            FChar += ReadLength(FList->FLengths.data(), FLength);
            ++FIndex;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        const_iterator& operator--() { return *this -= 1; }
        const_iterator operator--(int) {
            const_iterator old = *this;
            --*this;
            return old;
        }
        const_iterator& operator+=(difference_type n) {
            *this = FList->At(FIndex + static_cast<int>(n));
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return a.FIndex - b.FIndex;
        }
        TLineView operator[](difference_type n) const { return *(*this + n); }
        bool operator==(const const_iterator& other) const { return FIndex == other.FIndex; }
        auto operator<=>(const const_iterator& other) const { return FIndex <=> other.FIndex; }

    private:
        friend class TStringList;
        const TStringList* FList = nullptr;
        int FIndex = 0;
        std::size_t FChar = 0;    // where line FIndex starts in FChars
        std::size_t FLength = 0;  // where its length starts in FLengths
    };
    const_iterator begin() const { return At(0); }
    const_iterator end() const { return At(FCount); }

    // Equal lines with equal breaks.
    bool operator==(const TStringList& other) const {
        return FCount == other.FCount && FChars == other.FChars && FLengths == other.FLengths &&
               FBreaks == other.FBreaks;
    }

private:
    static constexpr int kMarkEvery = 64;
    struct TMark {
        std::size_t Char = 0;    // where the mark's line starts in FChars
        std::size_t Length = 0;  // where its length starts in FLengths
    };

    static std::size_t ReadLength(const std::uint8_t* lengths, std::size_t& at) {
        std::size_t value = 0;
        int shift = 0;
        for (;;) {
            const std::uint8_t byte = lengths[at++];
            value |= static_cast<std::size_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) {
                return value;
            }
            shift += 7;
        }
    }
    // The iterator at line `index` (0 to Count()).
    const_iterator At(int index) const;
    void CheckIndex(int index) const;
    int BreakKind(int index) const;
    void SetBreakKind(int index, int kind);
    // The list with line `index` replaced by `text` (when `remove` is false) or removed.
    void Rebuild(int index, std::string_view text, bool remove);

    std::string FChars;                  // the lines' bytes, one after the other
    std::vector<std::uint8_t> FLengths;  // each line's length, 7 bits a byte, low bits first
    std::vector<std::uint8_t> FBreaks;   // each line's break kind, four lines a byte
    std::vector<TMark> FMarks;           // one every kMarkEvery lines, from line 0
    int FCount = 0;
};

// `edited`, a new version of the text `original` (as typed: breaks of its own choosing), takes
// the breaks of `original`: the lines before and after the part that changed keep the breaks they
// had, a changed line keeps the break of the line it replaces, and a line typed in addition
// takes the break most lines of `original` end with (CR LF for a text without breaks). The last
// line ends with a break exactly when the last line of `original` did (an empty `original`
// counts as ending with one); a line that is no longer the last always ends with one.
void KeepLineBreaks(TStringList& edited, const TStringList& original);

}  // namespace kalligon
