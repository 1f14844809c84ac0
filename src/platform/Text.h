#pragma once
// Byte-text helpers every library shares: a text's lines with their breaks, ASCII lower case, and
// trimming. Text is 8-bit: nothing here decodes it (UTF-8 is in Encoding.h).

#include <cstddef>
#include <string>
#include <string_view>

namespace kalligon {

// Where a text's lines end.
enum class TLineEnds {
    // At CR LF, at a lone CR and at a lone LF, as the editor reads a definition text and the
    // settings are read; a text ending in a break has no empty line after it, an empty text
    // has no line.
    Any,
    // At LF only, a CR staying in its line, as the game engine reads a definition text: a text
    // ending in LF has an empty last line, and an empty text is one empty line.
    Lf,
};

// One line of a text and the break that ends it ("\r\n", "\r" or "\n"; empty for a last line
// without one), both views into the text.
struct TTextLine {
    std::string_view Text;
    std::string_view Break;
};

// Hands out a text's lines one at a time, in order, without copying.
class TLineSplitter {
public:
    explicit TLineSplitter(std::string_view text, TLineEnds ends = TLineEnds::Any)
        : FText(text), FEnds(ends) {}
    // The next line into `line`; false, and `line` unchanged, when there is none left.
    bool Next(TTextLine& line);

private:
    std::string_view FText;
    TLineEnds FEnds;
    std::size_t FAt = 0;
    bool FDone = false;
};

// A..Z as a..z; every other byte (also 128 to 255) as it is.
inline char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string LowerAscii(std::string_view text);

// The extension of the last part of a file name in small letters, without its dot ("png" for
// "dir/A.PNG"); empty when that part has no dot.
std::string LowerExtension(std::string_view fileName);

// The bytes a trim takes away.
enum class TBlanks {
    Controls,  // bytes 0 to 32: the control characters and the space (definition text)
    SpaceTab,  // the space and the tab only (settings and language files)
};
bool IsBlank(char c, TBlanks blanks = TBlanks::Controls);
// `text` without its leading and trailing blanks, as a view into it.
std::string_view Trim(std::string_view text, TBlanks blanks = TBlanks::Controls);

}  // namespace kalligon
