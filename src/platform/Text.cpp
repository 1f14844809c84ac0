/*
 * Splits byte text into lines with their breaks, lowers ASCII letters, trims blank bytes and takes
 * a file name's extension. TLineSplitter keeps its position in FAt, stops through FDone, and hands
 * out views into the text it was given.
 */
#include "platform/Text.h"

namespace kalligon {

bool TLineSplitter::Next(TTextLine& line) {
    if (FDone) {
        return false;
    }
    const std::size_t size = FText.size();
    // A text ending in LF yields an empty last line, because the search past that LF finds none
    // and returns the empty rest.
    if (FEnds == TLineEnds::Lf) {
        const std::size_t lf = FText.find('\n', FAt);
        if (lf == std::string_view::npos) {
            line = {FText.substr(FAt), {}};
            FDone = true;
        } else {
            line = {FText.substr(FAt, lf - FAt), FText.substr(lf, 1)};
            FAt = lf + 1;
        }
        return true;
    }
    // Stopping once the position reaches the end means a trailing break adds no empty line and an
    // empty text gives none.
    if (FAt >= size) {
        FDone = true;
        return false;
    }
    std::size_t end = FAt;
    while (end < size && FText[end] != '\r' && FText[end] != '\n') {
        ++end;
    }
    const std::size_t breakSize =
        end == size ? 0 : (FText[end] == '\r' && end + 1 < size && FText[end + 1] == '\n' ? 2 : 1);
    line = {FText.substr(FAt, end - FAt), FText.substr(end, breakSize)};
    FAt = end + breakSize;
    return true;
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = LowerAscii(c);
    }
    return out;
}

bool IsBlank(char c, TBlanks blanks) {
    // The cast keeps bytes 128 to 255, which are negative where char is signed, from counting as
    // blanks.
    return blanks == TBlanks::Controls ? static_cast<unsigned char>(c) <= 32
                                       : c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text, TBlanks blanks) {
    while (!text.empty() && IsBlank(text.front(), blanks)) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back(), blanks)) {
        text.remove_suffix(1);
    }
    return text;
}

std::string LowerExtension(std::string_view fileName) {
    const std::size_t slash = fileName.rfind('/');
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return {};
    }
    return LowerAscii(fileName.substr(dot + 1));
}

}  // namespace kalligon
