#pragma once
// The definition text read as the editor reads it (TFontModel::ParseDefinition), in one pass
// that also tells which line gave which character and which lines did not read.

#include <string>
#include <string_view>
#include <vector>

#include "document/FontModel.h"
#include "platform/StringList.h"

namespace kalligon::engine {

// One [Def] line the editor's reader did not take.
struct TDefinitionProblem {
    int Line = 0;  // 1-based
    std::string Message;
    bool LeftOut = true;  // the line's value was not read (false: read, but not as meant)
    std::string Value;    // what did not read (printable): the number, or the type line
};

// The reading starts from a new font (type Fixed, all parameters 0). A line whose number does
// not convert is recorded and left out, as if it were not there, so that one bad line does not
// hide the others. A [Def] Type line whose value is neither Fixed nor Variable is recorded when
// no other line sets the type.
struct TDefinition {
    TFontModel Model;
    std::vector<TDefinitionProblem> Problems;
    std::vector<int> EntryLines;  // 1-based line of each entry of Model.FChars
};

// One pass over the lines with the editor's line reader (document/DefinitionReader.h): time
// linear in the number of lines, whatever number of them fail. The model gets no source text.
TDefinition ReadDefinition(const TStringList& lines);
// The text as stored, split into lines as the editor splits it (CR LF, CR or LF).
TDefinition ReadDefinition(std::string_view textBytes);

// Text for messages: 8-bit font text as UTF-8 (Windows-1252), control bytes as \xNN.
std::string Printable(std::string_view bytes);
// The same in double quotes.
std::string QuoteGlyph(std::string_view glyph);

}  // namespace kalligon::engine
