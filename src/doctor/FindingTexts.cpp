/*
 * Holds the text of every finding the checks can give, and turns an id with its values into a
 * TFinding. Each row of the table pairs an id with a kind, a severity and an English template
 * whose places %1, %2 and so on take the values in order. Several ids share one kind, so variants
 * of one problem group together. MakeFinding finds the row by id and FormatFinding fills its
 * places. Findings made through TCheck::AddLine or AddChar carry the line number as %1 and, for
 * AddChar, the quoted character as %2, which is why most engine templates begin with them.
 */
#include "doctor/FontDoctor.h"

#include <unordered_map>
#include <utility>

namespace kalligon::engine {

namespace {

// Short names keep the table rows below on few lines.
constexpr TSeverity kError = TSeverity::Error;
constexpr TSeverity kWarning = TSeverity::Warning;

}  // namespace

// The table is built once, on the first call, as a function-local static whose initialisation C++
// makes thread-safe. It lives to the end of the program, so pointers and views into its rows stay
// valid, and MakeFinding's index relies on that.
const std::vector<TFindingText>& FindingTexts() {
    // The order of the values each template expects is set by the code that adds the finding. For
    // engine-colors, %2 is the Colors value as written, %3 the banks' colour count, %4 the lowest
    // bank colour and %5 the number of banks. A template may leave a value out, as
    // engine-bank-colours-one does with %5, which is then not shown.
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

// Copies the template, putting values[n - 1] where %n stands. A place whose number is past the
// values given is dropped and leaves nothing. Two digits are taken whenever they follow, so %10 is
// the tenth value, never the first followed by 0. With values {"a"}, "%1 and %12!" gives "a and
// !".
std::string FormatFinding(std::string_view text, const std::vector<std::string>& values) {
    std::string out;
    // Leaves room for a few values beyond the template; this is only a hint, and the string still
    // grows as needed.
    out.reserve(text.size() + 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A % as the last character cannot start a place and is copied as it is.
        if (c != '%' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        // "%%" writes one % and skips the second, so the second cannot start a place: "%%1" gives
        // "%1" literally.
        if (text[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // %1 to %99: one or two digits, the number not starting with 0.
        if (text[i + 1] < '1' || text[i + 1] > '9') {
            // Only the % is copied here (so %0 stays literal); the character after it is read as
            // ordinary text on the next turn.
            out += c;
            continue;
        }
        std::size_t number = static_cast<std::size_t>(text[i + 1] - '0');
        std::size_t used = 2;
        // The second digit is read greedily and there is no third, so "%100" is the tenth value
        // followed by a literal 0.
        if (i + 2 < text.size() && text[i + 2] >= '0' && text[i + 2] <= '9') {
            number = number * 10 + static_cast<std::size_t>(text[i + 2] - '0');
            used = 3;
        }
        // number is at least 1 here, so number - 1 cannot wrap.
        if (number <= values.size()) {
            out += values[number - 1];
        }
        // Skips the digits just read; the loop's own ++i passes the %.
        i += used - 1;
    }
    return out;
}

// Builds a finding from the row whose Id is id. An id with no row makes byId.at throw
// std::out_of_range, so every id passed here must be in the table.
TFinding MakeFinding(std::string_view id, int line, std::string glyph,
                     std::vector<std::string> values) {
    // The index is built once from FindingTexts(). Should two rows share an id, emplace keeps the
    // first.
    static const std::unordered_map<std::string_view, const TFindingText*> byId = [] {
        std::unordered_map<std::string_view, const TFindingText*> map;
        for (const TFindingText& text : FindingTexts()) {
            map.emplace(text.Id, &text);
        }
        return map;
    }();
    const TFindingText& text = *byId.at(id);
    TFinding finding;
    finding.Severity = text.Severity;
    finding.Kind = text.Kind;
    finding.Line = line;
    finding.Glyph = std::move(glyph);
    // The message is formatted before the values are moved into the finding; with the two lines
    // swapped, it would be formatted from a moved-from vector.
    finding.Message = FormatFinding(text.English, values);
    finding.Text = text.Id;
    finding.Values = std::move(values);
    return finding;
}

// Any severity other than Error is named "warning".
const char* SeverityName(TSeverity severity) {
    return severity == TSeverity::Error ? "error" : "warning";
}

}  // namespace kalligon::engine
