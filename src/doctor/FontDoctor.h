#pragma once
// The font doctor: what would go wrong in the game, or look different there from the editor.
//
// Errors: what makes the game engine refuse the font or stop. Warnings: what the engine shows
// differently from the editor, or not at all. Each finding names its definition line and
// character where it has one. The analysis is linear in the size of the text (plus sorting), so
// the editor can run it after every edit.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineDraw.h"

namespace kalligon {
class TPCX;
}  // namespace kalligon

namespace kalligon::engine {

enum class TSeverity { Error, Warning };

// One message of the doctor: every finding is made from a row of one table (FindingTexts).
struct TFindingText {
    const char* Id;    // the message's name; the language files' key is "zFinding." + Id
    const char* Kind;  // the finding's stable kind ("check --json"); kinds may share a name
    TSeverity Severity;
    const char* English;  // the sentence, its values as %1, %2 ... (at most 9)
};

// Every message the doctor gives.
const std::vector<TFindingText>& FindingTexts();

// `text` with each %1 to %9 replaced by that value (missing ones by nothing); "%%" is "%".
std::string FormatFinding(std::string_view text, const std::vector<std::string>& values);

struct TFinding {
    TSeverity Severity = TSeverity::Warning;
    std::string Kind;     // a stable name for the kind of finding, e.g. "engine-reads-differently"
    int Line = 0;         // 1-based line of the definition text; 0 when none
    std::string Glyph;    // the character as written in the text (8-bit); empty when none
    std::string Message;  // one sentence in UTF-8, naming line and character itself
    std::string Text;     // the Id of its row of FindingTexts
    std::vector<std::string> Values;  // the message's values, UTF-8 (Message is English with them)
};

// What the image section holds, as far as it is known.
enum class TPictureState {
    Unknown,   // not told (only the definition text is checked)
    None,      // an empty image section
    NotPCX,    // bytes that are no PCX picture
    TooLarge,  // a PCX picture declared larger than can be held in memory
    PCX,       // a PCX picture: depth below, Shown whether the editor's reader decodes it
};

// What the doctor knows about the picture.
struct TPictureFacts {
    std::int64_t Width = -1;  // from the picture's header; -1 unknown
    std::int64_t Height = -1;
    const TEnginePicture* Pixels = nullptr;  // the decoded 8-bit strip, when there is one
    TPictureState State = TPictureState::Unknown;
    std::int32_t BitsPerPixel = 0;  // bits per pixel in one plane (PCX)
    std::int32_t Planes = 0;        // (PCX)
    std::int32_t BytesPerLine = 0;  // bytes of one plane's line (PCX)
    bool Shown = true;              // the editor's reader decodes the picture (PCX)
};

// A font file's sections as its header places them (a file the editor has open lies whole).
struct TSectionFacts {
    std::uint32_t Offset = 0;
    std::uint32_t Size = 0;
    bool Inside = true;  // within the file
};
struct TFileFacts {
    std::uint64_t Size = 0;
    TSectionFacts Image;
    TSectionFacts Text;
};

// What the doctor reads from a picture's pixels, made in one pass over them and kept while the
// picture stays: for each column, the rows where the lowest colour other than 0 met so far
// drops, top to bottom, with that colour. The first pixel below any colour lies among them.
class TPictureTables {
public:
    TPictureTables() = default;  // of an empty picture
    explicit TPictureTables(const TEnginePicture& pixels);

    // Whether the tables were made from `pixels`: the same size and the same rows in memory
    // (a shared raster's rows are never written, so the same rows hold the same pixels).
    bool Of(const TEnginePicture& pixels) const;

    struct TPixel {
        std::int32_t Row = -1;  // -1: none
        std::uint8_t Colour = 0;
    };
    // For every column, the first pixel top-down with a colour from 1 to `lowest` - 1.
    std::vector<TPixel> FirstBelow(std::int32_t lowest) const;

private:
    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
    const std::uint8_t* FTop = nullptr;  // the rows made from, never read again
    std::ptrdiff_t FStride = 0;
    std::vector<std::uint32_t> FColumnStarts;  // column x's drops: FDrops[starts[x], starts[x+1])
    std::vector<TPixel> FDrops;
};

// The doctor of a font being edited: its picture's tables are made at the first check that
// needs them and kept for the next checks of the same picture, so that a check after an edit
// of the definition reads only the text.
class TFontDoctor {
public:
    // Every finding about `text` and `picture`, as DiagnoseDefinition gives them.
    std::vector<TFinding> Check(std::string_view text, const TPictureFacts& picture);
    // Lets go of the tables: to be called when the picture changed, whether or not its rows
    // stay where they were.
    void ForgetPicture();

private:
    std::optional<TPictureTables> FTables;
};

// Every finding about a definition text (bytes as stored) and its picture: the picture's first,
// then the editor's reading (lines that do not read, characters outside the picture, overlapping,
// mapped twice), then the engine's.
std::vector<TFinding> DiagnoseDefinition(std::string_view text, const TPictureFacts& picture);

// The same for a font file: sections that reach past its end first. The text is not read when
// its section lies outside the file.
std::vector<TFinding> DiagnoseFile(const TFileFacts& file, std::string_view text,
                                   const TPictureFacts& picture);

// The picture facts of a PCX object: state, size and depth (no pixels).
TPictureFacts PictureFactsOf(const TPCX& pcx);
// The same from an image section's bytes as stored, Shown left true (the caller decodes them).
TPictureFacts PictureFactsOfBytes(const std::uint8_t* bytes, std::size_t size);

// The finding of the row `id` of FindingTexts about `line` and `glyph`, its message made with
// `values`. Raises std::out_of_range for an id the table lacks.
TFinding MakeFinding(std::string_view id, int line, std::string glyph,
                     std::vector<std::string> values);

const char* SeverityName(TSeverity severity);

}  // namespace kalligon::engine
