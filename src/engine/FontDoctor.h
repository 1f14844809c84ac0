#pragma once
// The font doctor: what would go wrong in the game, or look different there from the editor.
//
// Errors: what makes the game engine refuse the font or stop. Warnings: what the engine shows
// differently from the editor, or not at all. Each finding names its definition line and
// character where it has one. The analysis is linear in the size of the text (plus sorting), so
// the editor can run it after every edit.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineDraw.h"

namespace kalligon {
class TPCX;
class TStringList;
}  // namespace kalligon

namespace kalligon::engine {

enum class TSeverity { Error, Warning };

struct TFinding {
    TSeverity Severity = TSeverity::Warning;
    std::string Kind;     // a stable name for the kind of finding, e.g. "engine-reads-differently"
    int Line = 0;         // 1-based line of the definition text; 0 when none
    std::string Glyph;    // the character as written in the text (8-bit); empty when none
    std::string Message;  // one sentence in UTF-8, naming line and character itself
};

// What the doctor knows about the picture.
struct TPictureFacts {
    std::int64_t Width = -1;  // from the picture's header; -1 unknown
    std::int64_t Height = -1;
    const TEnginePicture* Pixels = nullptr;  // the decoded 8-bit strip, when there is one
};

// Every finding about a definition text (bytes as stored) and its picture: the editor's reading
// (lines that do not read, characters outside the picture, overlapping, mapped twice) first,
// then the engine's.
std::vector<TFinding> DiagnoseDefinition(std::string_view text, const TPictureFacts& picture);

// The same for a font as the editor holds it: the definition lines (written with CR LF) and the
// PCX picture.
std::vector<TFinding> DiagnoseFont(const TStringList& definition, const TPCX& pcx);

const char* SeverityName(TSeverity severity);

}  // namespace kalligon::engine
