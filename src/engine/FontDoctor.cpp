/*
 * Checks a font for trouble and reports each problem as a finding: a severity, a kind, a line, a
 * character and an English message built from a fixed table of texts. A TDoctor reads the
 * definition text twice, once as the editor reads it and once as the game engine does, and
 * compares the picture, the editor's reading and the engine's reading in that order. The engine's
 * findings are then sorted by line. TOutsideColours scans the picture once so the doctor can tell
 * which characters use colours the palette banks leave alone. The public entry points at the end
 * gather the picture facts from PCX bytes or a loaded picture, handle sections lying outside the
 * file, and run the doctor.
 */
#include "engine/FontDoctor.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "engine/EditorReading.h"
#include "pcx/Pcx.h"
#include "platform/StringList.h"

namespace kalligon::engine {

namespace {

// Short names for the severities, so each row of the table below stays readable.
constexpr TSeverity kError = TSeverity::Error;
constexpr TSeverity kWarning = TSeverity::Warning;

}  // namespace

// Each row gives an id (unique, used to look the row up), a kind (shared by close variants, such
// as both section-outside ids), a severity and an English text with %1..%99 placeholders. The
// vector is a function-local static built once and never changed afterwards, so the pointers
// MakeFinding keeps into it stay valid.
const std::vector<TFindingText>& FindingTexts() {
    static const std::vector<TFindingText> texts = {
        // The file and its picture.
        {"section-outside-image", "section-outside-file", kError,
         "image section (offset %1, size %2) reaches past the end of the file (%3 bytes)"},
        {"section-outside-text", "section-outside-file", kError,
         "text section (offset %1, size %2) reaches past the end of the file (%3 bytes)"},
        {"no-picture", "no-picture", kError, "no picture: the image section is empty"},
        {"not-pcx", "not-pcx", kError, "the image section is not a PCX picture"},
        {"picture-too-large", "picture-too-large", kError,
         "the picture declares %1 x %2 pixels, more than can be held in memory: neither the "
         "editor nor the game can read it"},
        {"picture-not-shown", "picture-not-shown", kError,
         "the picture cannot be shown: %1 bits per pixel in %2 plane(s) is not a depth the "
         "editor reads"},
        {"picture-short-lines", "picture-not-shown", kError,
         "the picture cannot be shown: its lines of %1 bytes are too short for %2 pixels of %3 "
         "bits"},
        {"picture-not-8-bit", "picture-not-8-bit", kError,
         "the picture has %1 bits per pixel; fonts need 8 (256 colours)"},
        {"doctor-failed", "doctor-failed", kError, "the font could not be checked: %1"},
        // The editor's reading.
        {"definition-line-number", "definition-line", kWarning,
         "definition line %1: '%2' is not a valid integer value"},
        {"definition-line-type", "definition-line", kWarning,
         "definition line %1: the font type line '%2' names neither Fixed nor Variable; the "
         "font keeps the type it had"},
        {"definition-line", "definition-line", kWarning, "definition line %1: %2"},
        {"no-characters", "no-characters", kWarning, "the definition text maps no characters"},
        {"outside-picture", "outside-picture", kWarning,
         "character %1 %2 (start %3, width %4) reaches outside the picture, which is %5 pixels "
         "wide"},
        {"mapped-twice", "mapped-twice", kWarning, "character %1 is mapped %2 times (entries %3)"},
        {"overlap", "overlap", kWarning,
         "characters %1 %2 (start %3, width %4) and %5 %6 (start %7, width %8) overlap in "
         "columns %9 to %10"},
        // The engine's reading.
        {"engine-no-def", "engine-no-def", kError,
         "the game engine finds no [Def] section and stops (it divides by zero)"},
        {"engine-no-def-bracket", "engine-no-def", kError,
         "the game engine finds no [Def] section and stops (it divides by zero); line %1 is no "
         "[Def] to it: nothing may stand between the brackets but the name"},
        {"engine-no-def-cr", "engine-no-def", kError,
         "the game engine finds no [Def] section and stops (it divides by zero); the lines end "
         "in CR only, which the engine does not take as line breaks"},
        {"engine-map-before-def", "engine-map-before-def", kWarning,
         "definition line %1: [Map] comes before [Def]: the engine reads the map with Size "
         "width 0, so characters without a width get none"},
        {"engine-no-map", "engine-no-map", kWarning,
         "the game engine finds no [Map] section and shows no character"},
        {"engine-unknown-key", "engine-unknown-key", kWarning,
         "definition line %1: the engine knows no key '%2' and ignores the line"},
        {"engine-key-without-value", "engine-key-without-value", kWarning,
         "definition line %1: no '=': the engine reads '%2' as empty"},
        {"engine-key-without-value-used", "engine-key-without-value", kWarning,
         "definition line %1: no '=': the engine reads '%2' as empty and ignores every later "
         "line of it"},
        {"engine-key-repeated", "engine-key-repeated", kWarning,
         "definition line %1: '%2' was given before; the engine takes the first one"},
        {"engine-truetype", "engine-truetype", kError,
         "definition line %1: Type = TrueType: the engine draws the font as TrueType and stops "
         "without a TrueType file"},
        {"engine-file-key", "engine-file-key", kError,
         "definition line %1: File = makes the engine load that file as the font, and stop "
         "when it is missing"},
        {"engine-sprite-banks", "engine-sprite-banks", kWarning,
         "definition line %1: BankType = sprite: the engine shows every character as a space "
         "in banks above 0"},
        {"engine-colors-below-one", "engine-colors", kWarning,
         "definition line %1: Colors = %2 is below 1: the engine takes it as 1 and makes banks "
         "of the top %3 colours (%4 to 255), %5 of them"},
        {"engine-colors", "engine-colors", kWarning,
         "definition line %1: Colors = %2 is not a multiple of 16: the engine rounds it up to "
         "%3 and makes banks of the top %3 colours (%4 to 255), %5 of them"},
        {"engine-size-width-zero", "engine-size-width-zero", kWarning,
         "definition line %1: Size width is 0: a space advances nothing, and characters "
         "without a width get none"},
        {"engine-size-height", "engine-size-height", kWarning,
         "definition line %1: Size height %2 differs from the picture's height %3: the engine "
         "draws every character the picture's full height, with row %4 on the baseline"},
        {"engine-semicolon-glyph", "engine-semicolon-glyph", kWarning,
         "definition line %1: ';' starts a comment, so this line maps no character; write the "
         "semicolon as 0x3B"},
        {"engine-map-gap-blank", "engine-map-gap", kWarning,
         "definition line %1: a blank line inside [Map] moves the engine's running position "
         "by Size width: every later character without a start column shifts"},
        {"engine-map-gap-comment", "engine-map-gap", kWarning,
         "definition line %1: a comment line inside [Map] moves the engine's running position "
         "by Size width: every later character without a start column shifts"},
        {"engine-map-gap-run", "engine-map-gap", kWarning,
         "definition lines %1 to %2: these %3 blank or comment lines inside [Map] move the "
         "engine's running position by Size width each: every later character without a start "
         "column shifts"},
        {"engine-same-character", "engine-same-character", kWarning,
         "definition line %1, character %2: the engine takes it for the same character as %3 "
         "on line %4 and keeps only the later one"},
        {"engine-map-ended", "engine-map-ended", kWarning,
         "definition line %1: a line starting with '[' ends the engine's [Map]: this character "
         "and every one after it are lost; write the bracket as 0x5B"},
        {"engine-first-byte-utf8", "engine-first-byte", kWarning,
         "definition line %1: the engine maps only the first byte %2 of this UTF-8 character; "
         "write its code point in hex"},
        {"engine-first-byte", "engine-first-byte", kWarning,
         "definition line %1, character %2: the engine maps only its first byte, %3"},
        {"engine-high-byte", "engine-high-byte", kWarning,
         "definition line %1, character %2: the byte %3 matches code point U+00%4 in the "
         "game's UTF-8 text; write it as %3 to say so unambiguously"},
        {"engine-space-glyph", "engine-space-glyph", kWarning,
         "definition line %1, character %2: the engine never draws a space: it advances Size "
         "width instead"},
        {"engine-width-zero", "engine-width-zero", kWarning,
         "definition line %1, character %2: width 0: the engine draws nothing and advances "
         "only Spacing x"},
        {"engine-negative-width", "engine-negative-width", kWarning,
         "definition line %1, character %2: width %3: the engine takes it as %4 but moves the "
         "running position to twice start plus width"},
        {"engine-bank-colours", "engine-bank-colours", kWarning,
         "definition line %1, character %2: uses colour %3, outside the banks' colours %4 to "
         "255, so it looks the same in every bank (%5 characters in all: %6)"},
        {"engine-bank-colours-one", "engine-bank-colours", kWarning,
         "definition line %1, character %2: uses colour %3, outside the banks' colours %4 to "
         "255, so it looks the same in every bank (1 character in all: %6)"},
        {"engine-does-not-read", "engine-does-not-read", kWarning,
         "definition line %1, character %2: the game engine does not read this line as a "
         "character"},
        {"engine-reads-differently", "engine-reads-differently", kWarning,
         "definition line %1, character %2: the game engine reads start %3, width %4; the "
         "editor reads start %5, width %6"},
        {"engine-outside-picture-start", "engine-outside-picture", kWarning,
         "definition line %1, character %2: the engine's start lies past the picture's right "
         "edge (%3): it draws nothing there but advances"},
        {"engine-outside-picture", "engine-outside-picture", kWarning,
         "definition line %1, character %2: the engine's cell reaches past the picture's "
         "right edge (%3): the columns beyond are transparent"},
    };
    return texts;
}

// Expands %1..%99 from `values` (1-based) and turns "%%" into "%". For example "%1 x %2" with
// {"640", "16"} gives "640 x 16". A '%' followed by anything but a digit 1..9 (also "%0" or a
// final '%') is copied as it stands, and a number past the last value expands to nothing.
std::string FormatFinding(std::string_view text, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(text.size() + 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '%' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        if (text[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // %1 to %99: one or two digits, the number not starting with 0.
        if (text[i + 1] < '1' || text[i + 1] > '9') {
            out += c;
            continue;
        }
        // A second digit always joins the first, so "%10" is value 10, never value 1 followed by
        // '0'. Texts therefore cannot place a literal digit right after a placeholder.
        std::size_t number = static_cast<std::size_t>(text[i + 1] - '0');
        std::size_t used = 2;
        if (i + 2 < text.size() && text[i + 2] >= '0' && text[i + 2] <= '9') {
            number = number * 10 + static_cast<std::size_t>(text[i + 2] - '0');
            used = 3;
        }
        if (number <= values.size()) {
            out += values[number - 1];
        }
        // Skips the placeholder's remaining one or two characters; the loop's own ++i then moves
        // past the '%'.
        i += used - 1;
    }
    return out;
}

// Builds a finding from its table row: the severity and kind come from the row, the message is the
// row's text filled with `values`, and the values themselves are kept too, together with the id.
TFinding MakeFinding(std::string_view id, int line, std::string glyph,
                     std::vector<std::string> values) {
    // An index from id to row, built on first use. Its string_view keys point into the static
    // table, so they live as long as the table does.
    static const std::unordered_map<std::string_view, const TFindingText*> byId = [] {
        std::unordered_map<std::string_view, const TFindingText*> map;
        for (const TFindingText& text : FindingTexts()) {
            map.emplace(text.Id, &text);
        }
        return map;
    }();
    // std::unordered_map::at throws std::out_of_range for an id the table does not hold, so every
    // id passed here must appear in FindingTexts.
    const TFindingText& text = *byId.at(id);
    TFinding finding;
    finding.Severity = text.Severity;
    finding.Kind = text.Kind;
    finding.Line = line;
    finding.Glyph = std::move(glyph);
    finding.Message = FormatFinding(text.English, values);
    finding.Text = text.Id;
    finding.Values = std::move(values);
    return finding;
}

namespace {

// Writes the low byte of `code` as "0x" and two upper-case hex digits; any higher bits are
// dropped.
std::string Hex2(std::int64_t code) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "0x";
    out += hex[(code >> 4) & 15];
    out += hex[code & 15];
    return out;
}

// The editor splits the text at CR LF, CR and LF, the engine at LF only. For each of the
// editor's lines `lines` (1-based, in increasing order) the engine's line (0-based), or -1 when
// no engine line starts where it does (after a lone CR) or the text has no such line.
std::vector<int> EngineLinesOfEditorLines(std::string_view text, const std::vector<int>& lines) {
    std::vector<int> result(lines.size(), -1);
    std::size_t next = 0;  // the first of `lines` not yet found
    int editorLine = 1;
    int engineLine = 0;
    bool engineStart = true;  // an engine line starts at the current editor line's start
    // Fills in every wanted line up to the editor line just finished, using engineStart as it
    // stood when that line began. Wanted numbers skipped over without an exact match stay -1.
    const auto reached = [&] {
        for (; next < lines.size() && lines[next] <= editorLine; ++next) {
            if (lines[next] == editorLine) {
                result[next] = engineStart ? engineLine : -1;
            }
        }
    };
    std::size_t i = 0;
    std::size_t start = 0;
    // Stops as soon as every wanted line is found. If the text ends in a break, the empty line
    // after it is never reached and stays -1.
    while (i < text.size() && next < lines.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        reached();
        // CR LF is one editor break, so the CR is passed over and the LF then counts as the
        // engine's break.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        const bool lf = text[i] == '\n';
        // Only an LF starts a new engine line. After a lone CR the next editor line lies inside
        // the same engine line, so engineStart becomes false for it.
        engineLine += lf ? 1 : 0;
        engineStart = lf;
        ++i;
        start = i;
        ++editorLine;
    }
    // Text after the last break is one more editor line that no break reported.
    if (start < text.size()) {
        reached();  // a last line without a break
    }
    return result;
}

// Where each glyph first shows a colour below `lowest` other than 0, scanning its cell row by
// row as the engine's palette sees it. The picture is read once, only in the columns some glyph
// covers: for each column its first such pixel, and a segment tree over the columns gives the
// first of a glyph's columns in O(log width), however many glyphs overlap.
class TOutsideColours {
public:
    // `lines` holds pointers to map lines whose Glyph gives the cells. `lowest` is the first
    // colour of the banks: indices 1 to lowest - 1 count as outside them, and 0 never does.
    template <class TLines>
    TOutsideColours(const TEnginePicture& pixels, std::int32_t lowest, const TLines& lines)
        : FPixels(pixels),
          FWidth(static_cast<std::size_t>(pixels.Width)),
          FTree(2 * FWidth, kNone) {
        // A difference array: +1 where a cell starts and -1 where it ends. Its running sum is the
        // number of cells covering a column, so uncovered columns are never searched.
        std::vector<std::int32_t> starts(FWidth + 1, 0);  // glyphs starting minus ending here
        for (const auto* line : lines) {
            const auto [from, to] = Columns(line->Glyph);
            if (from < to) {
                ++starts[from];
                --starts[to];
            }
        }
        // Columns still looking for their first such pixel: those some glyph covers.
        std::vector<std::uint8_t> looking(FWidth, 0);
        std::size_t left = 0;
        std::int32_t depth = 0;
        for (std::size_t x = 0; x < FWidth; ++x) {
            depth += starts[x];
            looking[x] = depth > 0 ? 1 : 0;
            left += looking[x];
        }
        // Lookup table of the colours that count as outside. `lowest` is capped at 256 so the
        // table is never indexed past its end.
        std::array<std::uint8_t, 256> outside{};
        for (std::int32_t index = 1; index < std::min(lowest, 256); ++index) {
            outside[static_cast<std::size_t>(index)] = 1;
        }
        // Rows in blocks: a block's rows OR-ed per column (a table lookup and an OR a pixel, no
        // test), then a column that shows such a pixel in the block is searched in it alone.
        constexpr std::int32_t kBlockRows = 64;
        std::vector<std::uint8_t> seen(FWidth);
        // Stops early once every covered column has found its pixel, so a picture whose glyphs all
        // show such a colour near the top is not read to the bottom.
        for (std::int32_t top = 0; top < pixels.Height && left > 0; top += kBlockRows) {
            const std::int32_t bottom = std::min(pixels.Height, top + kBlockRows);
            std::fill(seen.begin(), seen.end(), std::uint8_t{0});
            for (std::int32_t y = top; y < bottom; ++y) {
                const std::uint8_t* row = pixels.Row(y);
                for (std::size_t x = 0; x < FWidth; ++x) {
                    seen[x] |= outside[row[x]];
                }
            }
            for (std::size_t x = 0; x < FWidth; ++x) {
                if ((seen[x] & looking[x]) == 0) {
                    continue;
                }
                std::int32_t y = top;
                // This search always ends inside the block, because `seen` shows the column holds
                // at least one matching pixel between top and bottom.
                while (outside[pixels.At(static_cast<std::int32_t>(x), y)] == 0) {
                    ++y;
                }
                // The leaf holds row * width + column. The smallest value over a range is then the
                // topmost matching pixel, and the leftmost among those on that row, which is the
                // first one met when scanning row by row.
                FTree[FWidth + x] = static_cast<std::uint64_t>(y) * FWidth + x;
                looking[x] = 0;
                --left;
            }
        }
        // Builds the inner nodes bottom-up. Node i is the minimum of its children 2i and 2i+1, and
        // node 0 is unused.
        for (std::size_t i = FWidth; i-- > 1;) {
            FTree[i] = std::min(FTree[2 * i], FTree[2 * i + 1]);
        }
    }

    // The glyph's first colour below `lowest` other than 0, or -1.
    int First(TEngineGlyph glyph) const {
        // A half-open range [from, to) is climbed from leaves to root in the usual iterative way:
        // an odd left end or an odd right end takes its node and steps inward. Each level costs
        // O(1), so the query takes O(log width).
        auto [from, to] = Columns(glyph);
        std::uint64_t best = kNone;
        for (from += FWidth, to += FWidth; from < to; from /= 2, to /= 2) {
            if (from % 2 == 1) {
                best = std::min(best, FTree[from++]);
            }
            if (to % 2 == 1) {
                best = std::min(best, FTree[--to]);
            }
        }
        if (best == kNone) {
            return -1;
        }
        // Decodes the winning leaf value back into its column and row, then returns the colour
        // stored at that pixel.
        return FPixels.At(static_cast<std::int32_t>(best % FWidth),
                          static_cast<std::int32_t>(best / FWidth));
    }

private:
    // Marks columns no glyph covers, or covered columns without such a pixel. As the largest value
    // it never wins a minimum.
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};

    // Clips a cell to the picture. For example Start 10, Width 5 in a 12-column picture gives [10,
    // 12), and a start past the edge gives an empty range.
    std::pair<std::size_t, std::size_t> Columns(TEngineGlyph glyph) const {
        const std::size_t from = std::min<std::size_t>(glyph.Start, FWidth);
        return {from, std::min<std::size_t>(from + glyph.Width, FWidth)};
    }

    const TEnginePicture& FPixels;
    std::size_t FWidth;
    std::vector<std::uint64_t> FTree;  // leaves at FWidth + column: row * FWidth + column
};

// Runs every check on one definition text and one picture, collecting findings in FFindings. Each
// object is meant for one call of Run or PictureOnly, because both move the findings out.
class TDoctor {
public:
    // Both readings are done here, in full. FEngineLines is built later in member order from
    // FText, which is declared before it, so the cursor sees the same text.
    TDoctor(std::string_view text, const TPictureFacts& picture)
        : FText(text),
          FPicture(picture),
          FEditor(ReadDefinition(text)),
          FEngine(ReadEngineFont(text)) {}

    std::vector<TFinding> PictureOnly() {
        PictureFindings();
        return std::move(FFindings);
    }

    std::vector<TFinding> Run() {
        PictureFindings();
        EditorFindings();
        const std::size_t engineFrom = FFindings.size();
        EngineSections();
        EngineParameters();
        EngineMap();
        EngineAgainstEditor();
        std::stable_sort(FFindings.begin() + static_cast<std::ptrdiff_t>(engineFrom),
                         FFindings.end(),
                         [](const TFinding& a, const TFinding& b) { return a.Line < b.Line; });
        return std::move(FFindings);
    }

private:
    void Add(std::string_view id, int line, std::string glyph = {},
             std::vector<std::string> values = {}) {
        FFindings.push_back(MakeFinding(id, line, std::move(glyph), std::move(values)));
    }
    // A finding about a line only: its number is the first value.
    void AddLine(std::string_view id, int line, std::string glyph = {},
                 std::vector<std::string> values = {}) {
        // The line number becomes %1, so the texts for whole lines start with it and the caller's
        // values begin at %2.
        values.insert(values.begin(), std::to_string(line));
        Add(id, line, std::move(glyph), std::move(values));
    }
    // A finding about one character of a map line: its line and the quoted character first.
    void AddChar(std::string_view id, int line, const std::string& glyph,
                 std::vector<std::string> values = {}) {
        // The line becomes %1 and the quoted character %2. The unquoted character is stored as the
        // finding's Glyph.
        values.insert(values.begin(), {std::to_string(line), QuoteGlyph(glyph)});
        Add(id, line, glyph, std::move(values));
    }

    // -----------------------------------------------------------------------------------------
    // The picture

    void PictureFindings() {
        const TPictureFacts& p = FPicture;
        // Unknown says nothing. None, NotPCX and TooLarge each give one finding and stop, since
        // the depth and line fields mean nothing without a readable header.
        switch (p.State) {
            case TPictureState::Unknown:
                return;
            case TPictureState::None:
                Add("no-picture", 0);
                return;
            case TPictureState::NotPCX:
                Add("not-pcx", 0);
                return;
            case TPictureState::TooLarge:
                Add("picture-too-large", 0, {},
                    {std::to_string(p.Width), std::to_string(p.Height)});
                return;
            case TPictureState::PCX:
                break;
        }
        // A plane line too short for the width is refused whatever the depth.
        const std::int64_t lineBytes =
            (std::max<std::int64_t>(p.Width, 0) * p.BitsPerPixel + 7) / 8;
        // When the picture is not shown, short lines are the stated reason if they apply;
        // otherwise its depth is blamed.
        if (!p.Shown && p.Width >= 0 && p.BytesPerLine < lineBytes) {
            Add("picture-short-lines", 0, {},
                {std::to_string(p.BytesPerLine), std::to_string(p.Width),
                 std::to_string(p.BitsPerPixel)});
        } else if (!p.Shown) {
            Add("picture-not-shown", 0, {},
                {std::to_string(p.BitsPerPixel), std::to_string(p.Planes)});
        }
        // Total depth over all planes. For example 8 bits in 3 planes gives 24 and a finding,
        // while 8 bits in 1 plane passes.
        const std::int32_t bits = p.BitsPerPixel * p.Planes;
        if (bits != 8) {
            Add("picture-not-8-bit", 0, {}, {std::to_string(bits)});
        }
    }

    // -----------------------------------------------------------------------------------------
    // The editor's reading

    void EditorFindings() {
        for (const TDefinitionProblem& problem : FEditor.Problems) {
            // A problem carrying a value is either a number the editor left out or a type line it
            // could not use. Any other problem carries its own message.
            if (!problem.Value.empty()) {
                AddLine(problem.LeftOut ? "definition-line-number" : "definition-line-type",
                        problem.Line, {}, {problem.Value});
            } else {
                AddLine("definition-line", problem.Line, {}, {problem.Message});
            }
        }
        const TFontModel& model = FEditor.Model;
        const int count = model.FChars.Count();
        if (count == 0) {
            Add("no-characters", 0);
        }
        const std::int64_t width = FPicture.Width;
        // FInside records, per editor entry, whether the cell lies wholly inside the picture.
        // Overlaps uses it, so EditorFindings must run first.
        FInside.assign(static_cast<std::size_t>(count), true);
        std::unordered_map<std::string, std::vector<int>> byGlyph;
        byGlyph.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const std::string& glyph = model.FChars[i].Glyph;
            byGlyph[glyph].push_back(i);
            const TCharCell cell = model.CharCell(i);
            // A negative start or width is outside even when the picture's width is unknown. The
            // finding itself is only given when the width is known (at least 0).
            if (cell.Start < 0 || cell.Width < 0 ||
                (width >= 0 && cell.Start + cell.Width > width)) {
                FInside[static_cast<std::size_t>(i)] = false;
            }
            if (width >= 0 && !FInside[static_cast<std::size_t>(i)]) {
                Add("outside-picture", EntryLine(i), glyph,
                    {std::to_string(i + 1), QuoteGlyph(glyph), std::to_string(cell.Start),
                     std::to_string(cell.Width), std::to_string(width)});
            }
        }
        // The map's iteration order is unspecified, so the repeated characters are sorted by their
        // text to give findings in the same order on every run.
        std::vector<const std::pair<const std::string, std::vector<int>>*> twice;
        for (const auto& item : byGlyph) {
            if (item.second.size() > 1) {
                twice.push_back(&item);
            }
        }
        std::sort(twice.begin(), twice.end(),
                  [](const auto* a, const auto* b) { return a->first < b->first; });
        for (const auto* item : twice) {
            const std::string& glyph = item->first;
            const std::vector<int>& entries = item->second;
            std::string list;
            for (const int i : entries) {
                list += (list.empty() ? "" : ", ") + std::to_string(i + 1);
            }
            // Entry numbers in the message are 1-based. The finding is placed on the line of the
            // last entry.
            Add("mapped-twice", EntryLine(entries.back()), glyph,
                {QuoteGlyph(glyph), std::to_string(entries.size()), list});
        }
        Overlaps();
    }

    int EntryLine(int entry) const { return FEditor.EntryLines[static_cast<std::size_t>(entry)]; }

    // Cells that share some but not all of their columns, found in one sweep over the cells in
    // order of their start: a cell overlaps an earlier one exactly when it starts before the
    // furthest end so far, and is reported once, with the cell that reaches furthest. Cells
    // with the very same columns draw the same picture on purpose (a lower-case letter shown as
    // its capital) and count as one; cells outside the picture, and empty ones, are left out.
    void Overlaps() {
        const TFontModel& model = FEditor.Model;
        struct TSpan {
            std::int64_t Start, Width;
            int Entry;
        };
        std::vector<TSpan> spans;
        spans.reserve(static_cast<std::size_t>(model.FChars.Count()));
        for (int i = 0; i < model.FChars.Count(); ++i) {
            const TCharCell cell = model.CharCell(i);
            if (FInside[static_cast<std::size_t>(i)] && cell.Width > 0) {
                spans.push_back({cell.Start, cell.Width, i});
            }
        }
        // Sorting by start, then width, then entry puts cells with identical columns next to each
        // other, so comparing each cell with the one before it is enough to skip repeats.
        std::sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) {
            return std::tie(a.Start, a.Width, a.Entry) < std::tie(b.Start, b.Width, b.Entry);
        });
        std::vector<std::pair<int, int>> pairs;
        const TSpan* furthest = nullptr;
        for (std::size_t k = 0; k < spans.size(); ++k) {
            const TSpan& span = spans[k];
            // A repeat of the previous cell is skipped and does not move `furthest`. Only the
            // first entry of a group of identical cells takes part.
            if (k > 0 && spans[k - 1].Start == span.Start && spans[k - 1].Width == span.Width) {
                continue;
            }
            // Worked case: A [0,10), B [5,8), C [7,12). B and C both start before A's end 10,
            // giving pairs (A,B) and (A,C). C then becomes the furthest, since 12 > 10. B and C,
            // which share column 7, are not reported as a pair.
            if (furthest != nullptr && furthest->Start + furthest->Width > span.Start) {
                pairs.emplace_back(std::min(furthest->Entry, span.Entry),
                                   std::max(furthest->Entry, span.Entry));
            }
            if (furthest == nullptr ||
                span.Start + span.Width > furthest->Start + furthest->Width) {
                furthest = &span;
            }
        }
        // Each pair holds the lower entry first. Sorting the pairs gives findings in entry order,
        // and each finding goes on the later entry's line.
        std::sort(pairs.begin(), pairs.end());
        for (const auto& [i, j] : pairs) {
            const TCharCell a = model.CharCell(i);
            const TCharCell b = model.CharCell(j);
            const std::int64_t from = std::max(a.Start, b.Start);
            // The shared columns are [from, to); the message prints them inclusive as from to to -
            // 1.
            const std::int64_t to = std::min(a.Start + a.Width, b.Start + b.Width);
            Add("overlap", EntryLine(j), model.FChars[j].Glyph,
                {std::to_string(i + 1), QuoteGlyph(model.FChars[i].Glyph), std::to_string(a.Start),
                 std::to_string(a.Width), std::to_string(j + 1), QuoteGlyph(model.FChars[j].Glyph),
                 std::to_string(b.Start), std::to_string(b.Width), std::to_string(from),
                 std::to_string(to - 1)});
        }
    }

    // -----------------------------------------------------------------------------------------
    // The engine's reading

    void EngineSections() {
        // Without a [Def] this says why, in one of three variants. A recognised header whose name
        // merely starts with "def" wins, with its 1-based line; failing that, a text holding CR
        // but no LF gets the CR-only text.
        if (!FEngine.HasDef) {
            const char* id = "engine-no-def";
            std::vector<std::string> values;
            for (const TSectionLine& section : FEngine.Sections) {
                if (section.Name.rfind("def", 0) == 0) {
                    id = "engine-no-def-bracket";
                    values.push_back(std::to_string(section.Line + 1));
                    break;
                }
            }
            if (values.empty() && FText.find('\r') != std::string_view::npos &&
                FText.find('\n') == std::string_view::npos) {
                id = "engine-no-def-cr";
            }
            Add(id, 0, {}, std::move(values));
        }
        // Both header lines are 0-based, so the finding gets the [Map] header's 1-based number.
        if (FEngine.HasDef && FEngine.HasMap && FEngine.MapLine < FEngine.DefLine) {
            AddLine("engine-map-before-def", FEngine.MapLine + 1);
        }
        // A missing [Map] is only worth saying when the editor's reading maps characters.
        if (FEngine.HasDef && !FEngine.HasMap && !FEditor.Model.FChars.Empty()) {
            Add("engine-no-map", 0);
        }
    }

    void EngineParameters() {
        if (!FEngine.HasDef) {
            return;
        }
        // The keys the engine acts on, compared with the lower-cased key.
        static const char* const known[] = {"size", "spacing",  "colors", "offset",
                                            "type", "banktype", "file"};
        for (const TDefLine& line : FEngine.DefLines) {
            const int number = line.Line + 1;
            const bool isKnown =
                std::find_if(std::begin(known), std::end(known),
                             [&](const char* k) { return line.Key == k; }) != std::end(known);
            // Exactly one of unknown, no '=' or repeated is given per line, in that priority. The
            // checks below apply to a known key's used line only, so a repeated line can never
            // draw them.
            if (!isKnown) {
                AddLine("engine-unknown-key", number, {}, {Printable(line.Key)});
            } else if (!line.HasEquals) {
                AddLine(line.Used ? "engine-key-without-value-used" : "engine-key-without-value",
                        number, {}, {Printable(line.Key)});
            } else if (!line.Used) {
                AddLine("engine-key-repeated", number, {}, {Printable(line.Key)});
            }
            if (line.Key == "type" && line.Used && FEngine.Type == "truetype") {
                AddLine("engine-truetype", number);
            }
            if (line.Key == "file" && line.Used && !line.Value.empty()) {
                AddLine("engine-file-key", number);
            }
            if (line.Key == "banktype" && line.Used && FEngine.BankType == "sprite") {
                AddLine("engine-sprite-banks", number);
            }
            // Colors of 255 and above are not reported. Worked case: Colors = 20 gives BankColors
            // 32, banks from 224 to 255, and 255 / 32 = 7 banks; Colors = 0 is taken as 1, giving
            // 16 colours from 240 and 15 banks.
            if (line.Key == "colors" && line.Used &&
                (FEngine.RawColors < 1 ||
                 (FEngine.RawColors < 255 && FEngine.RawColors % 16 != 0))) {
                // The engine takes Colors within 1 to 255, then rounds it up to a multiple of 16.
                AddLine(FEngine.RawColors < 1 ? "engine-colors-below-one" : "engine-colors", number,
                        {},
                        {std::to_string(FEngine.RawColors), std::to_string(FEngine.BankColors()),
                         std::to_string(256 - FEngine.BankColors()),
                         std::to_string(FEngine.BankCount())});
            }
            if (line.Key == "size" && line.Used) {
                if (FEngine.SizeWidth == 0) {
                    AddLine("engine-size-width-zero", number);
                }
                // The fourth value is the baseline row, SizeHeight - 1. For example Size height 16
                // against a 20-row picture reports row 15.
                if (FPicture.Height >= 0 && FEngine.SizeHeight != FPicture.Height) {
                    AddLine("engine-size-height", number, {},
                            {std::to_string(FEngine.SizeHeight), std::to_string(FPicture.Height),
                             std::to_string(static_cast<int>(FEngine.SizeHeight) - 1)});
                }
            }
        }
    }

    // Without a [Def] the engine stops before it shows anything: nothing more is said.
    void EngineMap() {
        if (!FEngine.HasDef || !FEngine.HasMap) {
            return;
        }
        const std::vector<TMapLine>& named = FEngine.MapLines.Named();
        // A blank or comment line matters when a later character takes its start from the
        // running position.
        int lastRelying = -1;
        for (const TMapLine& line : named) {
            if (!line.HasStart) {
                lastRelying = line.Line;
            }
        }
        // Blank and comment lines that follow one another are one finding: a long run of them
        // would otherwise give a finding a line.
        int gapFirst = -1;
        int gapLast = -1;
        bool gapBlank = false;
        // Reports and closes the open run of blank or comment lines. A single line gets the blank
        // or the comment text; gapBlank is taken from the run's first line, which is then the only
        // one.
        const auto endGap = [&] {
            if (gapFirst < 0) {
                return;
            }
            if (gapFirst == gapLast) {
                AddLine(gapBlank ? "engine-map-gap-blank" : "engine-map-gap-comment", gapFirst);
            } else {
                AddLine("engine-map-gap-run", gapFirst, {},
                        {std::to_string(gapLast), std::to_string(gapLast - gapFirst + 1)});
            }
            gapFirst = -1;
        };
        std::unordered_map<std::int32_t, const TMapLine*> lastOfCode;
        std::size_t nextNamed = 0;
        const int firstLine = FEngine.MapLine + 1;
        // MapLines.size() counts blank and comment lines too, so this walks every text line of the
        // map. A gap is always closed by a later character line no further on than lastRelying, so
        // none is left open after the loop.
        const int endLine = firstLine + static_cast<int>(FEngine.MapLines.size());
        for (int at = firstLine; at < endLine; ++at) {
            const int number = at + 1;
            // Named lines are kept in text order, so the next one is either this line or a later
            // one. Any line that is not it is blank or a comment.
            if (nextNamed == named.size() || named[nextNamed].Line != at) {
                const std::string_view raw = LineAt(at);
                // A comment line that looks like a semicolon with one or two numbers was probably
                // meant as the character ';'. It is reported alone and breaks any run of gaps.
                if (!raw.empty() && raw[0] == ';' && LooksLikeSemicolonGlyph(raw)) {
                    endGap();
                    AddLine("engine-semicolon-glyph", number, ";");
                } else if (at < lastRelying) {
                    if (gapFirst < 0) {
                        gapFirst = number;
                        gapBlank = raw.empty();
                    }
                    gapLast = number;
                } else {
                    endGap();
                }
                continue;
            }
            endGap();
            const TMapLine& line = named[nextNamed++];
            MapLineGlyph(line);
            // Keeps, for each code, the last line naming it, matching the engine, where a later
            // line replaces an earlier one. Identical tokens are not reported here; differing ones
            // with the same code are, for example "A" and "0x41".
            const auto [previous, fresh] = lastOfCode.emplace(line.Code, &line);
            if (!fresh) {
                if (previous->second->Token != line.Token) {
                    AddChar("engine-same-character", number, line.Token,
                            {QuoteGlyph(previous->second->Token),
                             std::to_string(previous->second->Line + 1)});
                }
                previous->second = &line;
            }
        }
        // A '[' line that is a recognised header ends the map normally. Any other such line is a
        // character that cut the map short. FMapLost then keeps EngineAgainstEditor quiet about
        // the entries it cut off.
        if (FEngine.MapEndLine >= 0) {
            bool isSection = false;
            for (const TSectionLine& section : FEngine.Sections) {
                isSection = isSection || section.Line == FEngine.MapEndLine;
            }
            if (!isSection) {
                const int number = FEngine.MapEndLine + 1;
                AddLine("engine-map-ended", number, "[");
                FMapLost = true;
            }
        }
        // Only the characters the engine keeps, one per code, are checked for colours.
        BankColours(lastOfCode);
    }

    void MapLineGlyph(const TMapLine& line) {
        const int number = line.Line + 1;
        // Token holds at least one byte here, because MapLine entries come from lines that name a
        // character.
        const auto first = static_cast<unsigned char>(line.Token[0]);
        if (!line.HexCode && line.Token.size() > 1) {
            const TRune rune = DecodeRune(line.Token, 0);
            // A token that is exactly one well-formed UTF-8 character starting at 0x80 or above
            // gets the hint to write its code point. Any other token of more than one byte gets
            // its first byte quoted.
            if (first >= 0x80 && rune.Size == line.Token.size()) {
                AddLine("engine-first-byte-utf8", number, line.Token, {Hex2(first)});
            } else {
                AddChar("engine-first-byte", number, line.Token,
                        {QuoteGlyph(line.Token.substr(0, 1))});
            }
        } else if (!line.HexCode && first >= 0x80) {
            // A lone byte of 0x80 or above is taken as a Latin-1 code point. For example 0xE9
            // passes "0xE9" and "E9", so the message reads U+00E9.
            AddChar("engine-high-byte", number, line.Token, {Hex2(first), Hex2(first).substr(2)});
        }
        // The space takes the space text, even with width 0.
        if (line.Code == ' ') {
            AddChar("engine-space-glyph", number, line.Token);
        } else if (line.Glyph.Width == 0) {
            AddChar("engine-width-zero", number, line.Token);
        }
        // Only a width written as a third token can be negative. The second value is the width
        // after the engine's clamp.
        if (line.HasWidth && line.RawWidth < 0) {
            AddChar("engine-negative-width", number, line.Token,
                    {std::to_string(line.RawWidth), std::to_string(line.Glyph.Width)});
        }
    }

    // Glyph pixels outside the bank block keep their colour in every bank.
    void BankColours(const std::unordered_map<std::int32_t, const TMapLine*>& lastOfCode) {
        const TEnginePicture* pixels = FPicture.Pixels;
        // With no pixels, or fewer than two banks, there is nothing to tell apart.
        if (pixels == nullptr || FEngine.BankCount() < 2) {
            return;
        }
        // The banks take the top BankColors entries. For example 32 bank colours start at 224.
        const std::int32_t lowest = 256 - FEngine.BankColors();
        std::vector<const TMapLine*> glyphs;
        for (const auto& [code, line] : lastOfCode) {
            glyphs.push_back(line);
        }
        // Sorted by map line so that the character reported is the earliest in the text that uses
        // such a colour.
        std::sort(glyphs.begin(), glyphs.end(),
                  [](const TMapLine* a, const TMapLine* b) { return a->Line < b->Line; });
        const TOutsideColours outside(*pixels, lowest, glyphs);
        // One finding for the font: the first character, and how many there are.
        const TMapLine* first = nullptr;
        int firstColour = 0;
        std::string names;
        int count = 0;
        for (const TMapLine* line : glyphs) {
            const int colour = outside.First(line->Glyph);
            if (colour < 0) {
                continue;
            }
            if (first == nullptr) {
                first = line;
                firstColour = colour;
            }
            // All are counted, but at most eight are named; "..." marks the rest.
            if (++count <= 8) {
                names += (names.empty() ? "" : " ") + Printable(line->Token);
            }
        }
        if (first == nullptr) {
            return;
        }
        const int number = first->Line + 1;
        // After AddChar prepends the line and the character, the values are %3 colour, %4 first
        // bank colour, %5 count and %6 names. The single-character text leaves %5 unused.
        AddChar(count == 1 ? "engine-bank-colours-one" : "engine-bank-colours", number,
                first->Token,
                {std::to_string(firstColour), std::to_string(lowest), std::to_string(count),
                 names + (count > 8 ? " ..." : "")});
    }

    // ";" alone, or ";" followed by one or two numbers: a semicolon meant as a character.
    static bool LooksLikeSemicolonGlyph(std::string_view raw) {
        // The caller has checked that raw[0] is ';'. Tokens are separated by spaces or tabs; each
        // may start with '-' and then take digits. Worked cases: ";" and "; 10 4" pass, while ";
        // comment" and "; 1 2 3" fail.
        std::size_t at = 1;
        int numbers = 0;
        while (at < raw.size()) {
            if (raw[at] == ' ' || raw[at] == '\t') {
                ++at;
                continue;
            }
            const std::size_t from = at;
            if (raw[at] == '-') {
                ++at;
            }
            while (at < raw.size() && raw[at] >= '0' && raw[at] <= '9') {
                ++at;
            }
            // A token that starts with something other than '-' or a digit, or has other
            // characters after its digits, makes the line an ordinary comment.
            if (at == from || (at < raw.size() && raw[at] != ' ' && raw[at] != '\t')) {
                return false;
            }
            ++numbers;
        }
        return numbers <= 2;
    }

    // The engine's line `index` (0-based), trimmed.
    std::string_view LineAt(int index) { return FEngineLines.At(static_cast<std::size_t>(index)); }

    // -----------------------------------------------------------------------------------------
    // The two readings side by side, line by line

    void EngineAgainstEditor() {
        if (!FEngine.HasDef || !FEngine.HasMap) {
            return;
        }
        // Editor entry lines are 1-based in the editor's line split. Each is turned into the
        // engine's 0-based line, or -1 where no engine line starts there.
        const std::vector<int> engineLine = EngineLinesOfEditorLines(FText, FEditor.EntryLines);
        const TFontModel& model = FEditor.Model;
        for (int i = 0; i < model.FChars.Count(); ++i) {
            const int number = EntryLine(i);
            const std::string& glyph = model.FChars[i].Glyph;
            const int line = engineLine[static_cast<std::size_t>(i)];
            const TMapLine* mapLine = line < 0 ? nullptr : FEngine.MapLines.NamedAt(line);
            // An entry the engine does not read is reported, unless a '[' line ended the map and
            // the entry lies at or after it: the map-ended finding already covers those.
            if (mapLine == nullptr || !mapLine->HasGlyph) {
                if (!FMapLost || line < FEngine.MapEndLine) {
                    AddChar("engine-does-not-read", number, glyph);
                }
                continue;
            }
            const TEngineGlyph engine = mapLine->Glyph;
            const TCharCell editor = model.CharCell(i);
            // Only a difference in start or width is reported. The picture-edge check follows only
            // then.
            if (editor.Start != engine.Start || editor.Width != engine.Width) {
                AddChar("engine-reads-differently", number, glyph,
                        {std::to_string(engine.Start), std::to_string(engine.Width),
                         std::to_string(editor.Start), std::to_string(editor.Width)});
                EngineOutside(number, glyph, engine);
            }
        }
    }

    // Said only where the readings differ: where they agree, the editor's finding covers it.
    void EngineOutside(int number, const std::string& glyph, TEngineGlyph engine) {
        // Nothing is said when the picture's width is unknown, the engine's cell is empty, or it
        // fits. The sum is taken in 64 bits so two 16-bit values cannot wrap.
        if (FPicture.Width < 0 || engine.Width == 0 ||
            std::int64_t{engine.Start} + engine.Width <= FPicture.Width) {
            return;
        }
        // Worked case for a 100-column picture: start 98, width 5 reaches 103 and gets the cell
        // text, while start 100 or more gets the start text.
        AddChar(engine.Start >= FPicture.Width ? "engine-outside-picture-start"
                                               : "engine-outside-picture",
                number, glyph, {std::to_string(FPicture.Width)});
    }

    std::string_view FText;
    TPictureFacts FPicture;
    TDefinition FEditor;
    TEngineFont FEngine;
    // One flag per editor entry, filled by EditorFindings and read by Overlaps.
    std::vector<bool> FInside;
    // Initialised from FText, so it must stay declared after FText.
    TEngineLineCursor FEngineLines{FText};
    // Set by EngineMap when a '[' character line ended the map; read by EngineAgainstEditor.
    bool FMapLost = false;
    std::vector<TFinding> FFindings;
};

}  // namespace

std::vector<TFinding> DiagnoseDefinition(std::string_view text, const TPictureFacts& picture) {
    return TDoctor(text, picture).Run();
}

// File-wide findings about sections outside the file come first, followed by the doctor's
// findings.
std::vector<TFinding> DiagnoseFile(const TFileFacts& file, std::string_view text,
                                   const TPictureFacts& picture) {
    std::vector<TFinding> findings;
    const auto outside = [&](const char* id, const TSectionFacts& section) {
        if (!section.Inside) {
            findings.push_back(
                MakeFinding(id, 0, {},
                            {std::to_string(section.Offset), std::to_string(section.Size),
                             std::to_string(file.Size)}));
        }
    };
    outside("section-outside-image", file.Image);
    outside("section-outside-text", file.Text);
    // A picture whose section lies outside the file is not known; a text outside is not read.
    TPictureFacts known = picture;
    // An image section outside the file drops every picture fact, defaulting them, so no finding
    // rests on bytes that are not there.
    if (!file.Image.Inside) {
        known = TPictureFacts{};
    }
    if (file.Text.Inside) {
        std::vector<TFinding> more = DiagnoseDefinition(text, known);
        findings.insert(findings.end(), std::make_move_iterator(more.begin()),
                        std::make_move_iterator(more.end()));
    } else {
        // With its text outside the file the definition is not read; only the picture is checked,
        // with an empty text.
        TDoctor doctor({}, known);
        std::vector<TFinding> more = doctor.PictureOnly();
        findings.insert(findings.end(), std::make_move_iterator(more.begin()),
                        std::make_move_iterator(more.end()));
    }
    return findings;
}

TPictureFacts PictureFactsOfBytes(const std::uint8_t* bytes, std::size_t size) {
    TPictureFacts facts;
    if (size == 0) {
        facts.State = TPictureState::None;
        return facts;
    }
    // A picture shorter than the PCX header, or without the PCX manufacturer byte, is not PCX.
    if (size < kPCXHeaderSize || bytes[0] != kPCXManufacturer) {
        facts.State = TPictureState::NotPCX;
        return facts;
    }
    // Reads a little-endian 16-bit word of the PCX header.
    const auto word = [&](std::size_t at) {
        return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8);
    };
    facts.State = TPictureState::PCX;
    // Well-known PCX header fields: byte 3 is bits per pixel, byte 65 the number of planes, and
    // bytes 66-67 the bytes per plane line.
    facts.BitsPerPixel = bytes[3];
    facts.Planes = bytes[65];
    facts.BytesPerLine = word(66);
    // The reader's rule: 32-bit differences of the unsigned words, at their absolute size.
    facts.Width = std::abs(word(8) - word(4) + 1);
    facts.Height = std::abs(word(10) - word(6) + 1);
    return facts;
}

TPictureFacts PictureFactsOf(const TPCX& pcx) {
    const std::vector<std::uint8_t>& bytes = pcx.PCXData().Bytes();
    TPictureFacts facts = PictureFactsOfBytes(bytes.data(), bytes.size());
    // Shown is true when the picture could be decoded, which the byte facts alone cannot tell.
    facts.Shown = !pcx.Empty();
    return facts;
}

std::vector<TFinding> DiagnoseFont(const TStringList& definition, const TPCX& pcx) {
    const std::string text = definition.Text();
    // The pixels live on this stack frame. Facts.Pixels points at them only for the
    // DiagnoseDefinition call below, and a picture with no columns gives no pointer.
    const TEnginePicture pixels = EnginePictureFromRaster(pcx);
    TPictureFacts facts = PictureFactsOf(pcx);
    facts.Pixels = pixels.Width > 0 ? &pixels : nullptr;
    return DiagnoseDefinition(text, facts);
}

const char* SeverityName(TSeverity severity) {
    // Any severity other than Error is named "warning".
    return severity == TSeverity::Error ? "error" : "warning";
}

}  // namespace kalligon::engine
