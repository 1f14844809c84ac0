/*
 * Reads an engine font's text, with the engine's own trimming, number parsing and UTF-8 decoding.
 * The [Map] section maps characters to columns of the glyph strip, and the [Def] section holds
 * keys such as Size, Spacing, Offset and Colors. TReader walks the lines through
 * TEngineLineCursor, finds section headers and fills a TEngineFont, keeping each line's reading in
 * MapLines or DefLines with its line number. RereadMapLines and RereadDefLines update an already
 * read font after a few lines change; they return false before changing anything whenever the edit
 * reaches beyond what they patch in place.
 */
#include "engine/EngineFont.h"

#include <algorithm>
#include <limits>

#include "document/TextUtil.h"

namespace kalligon::engine {

namespace {

constexpr auto npos = std::string_view::npos;

// The code points EngineTrim removes: the ones listed here and the range 0x2000 to 0x200A.
bool IsUnicodeSpace(char32_t c) {
    switch (c) {
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case '\r':
        case ' ':
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// White space between map tokens: ASCII only, and no vertical tab.
bool IsContinuation(unsigned char b) {
    // A UTF-8 continuation byte has the bit pattern 10xxxxxx.
    return (b & 0xC0) == 0x80;
}

// The character that ends `text`, decoded backwards as the engine does.
TRune LastRune(std::string_view text) {
    const std::size_t size = text.size();
    // `text` must not be empty; EngineTrim checks this before calling.
    const auto last = static_cast<unsigned char>(text[size - 1]);
    if (last < 0x80) {
        return {last, 1};
    }
    std::size_t start = size - 1;
    // The walk looks back at most three bytes before the last one, because a UTF-8 sequence is at
    // most four bytes long.
    const std::size_t limit = size >= 4 ? size - 4 : 0;
    while (start > limit && IsContinuation(static_cast<unsigned char>(text[start]))) {
        --start;
    }
    const TRune rune = DecodeRune(text, start);
    // A sequence that does not end exactly on the last byte makes that byte a one-byte
    // kReplacementRune, which is not a space, so trimming stops there.
    if (start + rune.Size != size) {
        return {kReplacementRune, 1};
    }
    return rune;
}

std::string_view BeforeComment(std::string_view line) {
    // Everything from the first ';' on is a comment; without a ';', find gives npos and the whole
    // line is kept.
    return line.substr(0, line.find(';'));
}

std::uint16_t ClampU16(std::int32_t value) {
    return static_cast<std::uint16_t>(std::clamp<std::int32_t>(value, 0, 65535));
}

// The lower-cased name of a section header line ("[Def]" -> "def"); empty when the line is
// none. The name runs up to and including a first space, so "[Def ]" names "def ".
std::string SectionName(std::string_view line) {
    // Only a '[' in the first column starts a header, and once the comment and blanks are gone the
    // line must end with ']'.
    if (line.empty() || line[0] != '[') {
        return {};
    }
    const std::string_view header = EngineTrim(BeforeComment(line));
    if (header.empty() || header.back() != ']') {
        return {};
    }
    // The name stops at the first ']', so "[a]b]" names "a".
    std::string_view inside = header.substr(1, header.find(']') - 1);
    const std::size_t space = inside.find(' ');
    if (space != npos) {
        inside = inside.substr(0, space + 1);
    }
    return LowerAscii(inside);
}

}  // namespace

// "0x41" -> 0x41: hex digits up to the first other character, in 32-bit wrapping arithmetic.
std::int32_t HexCode(std::string_view token) {
    std::uint32_t code = 0;
    // The two prefix characters are skipped, and callers check them with IsHexToken. For example,
    // "0x1G" gives 1, and more than eight digits keep only the low 32 bits.
    for (const char c : token.substr(2)) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            break;
        }
        code = code << 4 | digit;
    }
    return static_cast<std::int32_t>(code);
}

bool IsHexToken(std::string_view token) {
    // Only the prefix is checked, so "0x" alone is a hex token with code 0.
    return token.size() >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
}

namespace {

// "a, b": the trimmed parts of a comma list.
std::vector<std::string_view> CommaParts(std::string_view value) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = value.find(',', from);
        // An empty value gives one empty part, so parts[0] always exists.
        parts.push_back(EngineTrim(value.substr(from, comma == npos ? npos : comma - from)));
        if (comma == npos) {
            return parts;
        }
        from = comma + 1;
    }
}

// One line of the map (trimmed) read at text line `index`, the running position coming in as
// `position` and going out as the line leaves it.
TMapLine ReadMapLine(std::string_view text, int index, std::uint16_t& position,
                     std::uint16_t sizeWidth) {
    TMapLine entry;
    entry.Line = index;
    std::string_view tokens[3];
    // Up to three tokens: the character, then an optional start and an optional width.
    const int count = GameFields(BeforeComment(text), tokens);
    if (count > 0) {
        entry.HasGlyph = true;
        entry.Token = std::string(tokens[0]);
        entry.HexCode = IsHexToken(tokens[0]);
        // A token that is not hex names the code of its first byte only.
        entry.Code = entry.HexCode ? HexCode(tokens[0]) : static_cast<unsigned char>(tokens[0][0]);
        if (count > 1) {
            entry.HasStart = true;
            // A given start replaces the running position, clamped to 0..65535.
            position = ClampU16(EngineAtoi(tokens[1]));
        }
        entry.Glyph.Start = position;
        if (count > 2) {
            entry.HasWidth = true;
            std::int32_t width = EngineAtoi(tokens[2]);
            entry.RawWidth = width;
            if (width < 0) {
                // The engine moves the position by the position plus the width here, and then
                // takes the width's absolute value.
                const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(position) -
                                                           static_cast<std::uint32_t>(width));
                // Example: with position 10 and width -4, sum is 14, the position becomes 24 and
                // the width becomes 4.
                position = static_cast<std::uint16_t>(position + ClampU16(sum));
                width = static_cast<std::int32_t>(0U - static_cast<std::uint32_t>(width));
            }
            entry.Glyph.Width = ClampU16(width);
            // Taking sizeWidth off here cancels the step added at the end, so an entry with a
            // width advances by that width alone; position 24, width 4 and Size width 8 give 24 +
            // 4 - 8 + 8 = 28.
            position = static_cast<std::uint16_t>(position + entry.Glyph.Width - sizeWidth);
        } else {
            entry.Glyph.Width = sizeWidth;
        }
    }
    // Every line, blank ones included, moves the position by Size width, wrapping at 16 bits.
    position = static_cast<std::uint16_t>(position + sizeWidth);
    entry.PositionAfter = position;
    return entry;
}

class TReader {
public:
    TReader(std::string_view text, TEngineFont& font, bool version2 = false)
        : FFont(font), FLines(text), FVersion2(version2) {}

    void Read() {
        std::size_t i = 0;
        bool mapDone = false;
        bool defDone = false;
        for (;;) {
            std::string name;
            // The scan resumes where the last section reader stopped, which is on the next header;
            // lines of sections that are not read are passed over here.
            for (; i < FLines.Count(); ++i) {
                name = SectionName(FLines.At(i));
                if (!name.empty()) {
                    FFont.Sections.push_back({static_cast<int>(i), name});
                    // Moving past the header lets the section reader start on its first body line,
                    // which is why DefLine and MapLine are i - 1.
                    ++i;
                    break;
                }
            }
            if (name.empty()) {
                return;
            }
            if (FVersion2) {
                // A version-2 font: every [Def] counts, a later one over an earlier one; there
                // is no [Map].
                if (name == "def") {
                    FFont.HasDef = true;
                    FFont.DefLine = static_cast<int>(i) - 1;
                    FFont.DefLines.clear();
                    ReadDef(i);
                }
            } else if (name == "map" && !mapDone) {
                mapDone = true;
                FFont.HasMap = true;
                FFont.MapLine = static_cast<int>(i) - 1;
                ReadMap(i);
            } else if (name == "def" && !defDone) {
                defDone = true;
                FFont.HasDef = true;
                FFont.DefLine = static_cast<int>(i) - 1;
                ReadDef(i);
            }
        }
    }

private:
    bool EndsSection(std::size_t i) {
        const std::string_view line = FLines.At(i);
        // Unlike SectionName, any line whose first character is '[' ends a section, even one
        // without a closing ']'.
        return !line.empty() && line[0] == '[';
    }

    void ReadMap(std::size_t& i) {
        std::uint16_t position = 0;
        // The map uses Size width as it stands when [Map] is reached, so a [Def] placed after the
        // map does not change these positions; MapStep records the width that was used.
        const std::uint16_t sizeWidth = FFont.SizeWidth;
        FFont.MapStep = sizeWidth;
        FFont.MapLines.Start(static_cast<int>(i));
        for (; i < FLines.Count(); ++i) {
            if (EndsSection(i)) {
                // When the map runs to the end of the text, MapEndLine is not set here;
                // RereadMapLines treats a negative value as that case.
                FFont.MapEndLine = static_cast<int>(i);
                break;
            }
            TMapLine entry = ReadMapLine(FLines.At(i), static_cast<int>(i), position, sizeWidth);
            if (entry.HasGlyph) {
                // A later line that names the same code overwrites the glyph, so the last line for
                // a code wins.
                FFont.SetGlyph(entry.Code, entry.Glyph);
                FFont.MapLines.AddNamed(std::move(entry));
            } else {
                // Blank and comment-only lines still take a place, so MapLines follows the text
                // line by line.
                FFont.MapLines.AddBlank();
            }
        }
    }

    void ReadDef(std::size_t& i) {
        std::unordered_map<std::string, std::string> values;
        for (; i < FLines.Count(); ++i) {
            if (EndsSection(i)) {
                break;
            }
            const std::string_view body = EngineTrim(BeforeComment(FLines.At(i)));
            // The key ends at the first '=', space or tab; a line with none of them, or one that
            // starts with one, is skipped.
            const std::size_t keyEnd = body.find_first_of("= \t");
            if (keyEnd == npos || keyEnd == 0) {
                continue;
            }
            TDefLine line;
            line.Line = static_cast<int>(i);
            line.Key = LowerAscii(body.substr(0, keyEnd));
            const std::size_t equals = body.find('=');
            // A key without '=' keeps an empty value but is still recorded.
            line.HasEquals = equals != npos;
            if (line.HasEquals) {
                line.Value = std::string(EngineTrim(body.substr(equals + 1)));
            }
            // emplace keeps the first value of a key; later duplicates stay in DefLines with Used
            // false and have no effect.
            line.Used = values.emplace(line.Key, line.Value).second;
            FFont.DefLines.push_back(std::move(line));
        }
        const auto value = [&](const char* key) -> std::string {
            const auto found = values.find(key);
            return found == values.end() ? std::string() : found->second;
        };
        // A missing or empty part leaves its field as it was, so "8," sets only the first field.
        const auto pair = [&](const char* key, auto& first, auto& second, auto convert) {
            const std::string text = value(key);
            const std::vector<std::string_view> parts = CommaParts(text);
            if (!parts[0].empty()) {
                first = convert(EngineAtoi(parts[0]));
            }
            if (parts.size() > 1 && !parts[1].empty()) {
                second = convert(EngineAtoi(parts[1]));
            }
        };
        const auto same = [](std::int32_t v) { return v; };
        FFont.Type = LowerAscii(value("type"));
        // BankType changes only when the key is present; a present key with an empty value clears
        // it.
        if (values.count("banktype") != 0) {
            FFont.BankType = LowerAscii(value("banktype"));
        }
        // Size is clamped to 0..65535, while Spacing and Offset take the numbers as written.
        pair("size", FFont.SizeWidth, FFont.SizeHeight, ClampU16);
        pair("spacing", FFont.SpacingX, FFont.SpacingY, same);
        FFont.RawColors = EngineAtoi(value("colors"));
        // An absent Colors key reads as 0 and is clamped to 1, while RawColors keeps 0.
        FFont.Colors = std::clamp<std::int32_t>(FFont.RawColors, 1, 255);
        pair("offset", FFont.OffsetX, FFont.OffsetY, same);
        if (!FVersion2 || !value("file").empty()) {
            FFont.File = value("file");  // version 2: a [Def] without File keeps the one loaded
        }
    }

    TEngineFont& FFont;
    TEngineLineCursor FLines;
    bool FVersion2 = false;
};

}  // namespace

TRune DecodeRune(std::string_view text, std::size_t at) {
    const TUtf8Char c = DecodeUtf8(text, at);
    return {c.Code, c.Size};
}

std::string_view EngineTrim(std::string_view text) {
    // Leading spaces are decoded forwards and trailing ones backwards with LastRune, each removed
    // by its own byte length.
    while (!text.empty()) {
        const TRune rune = DecodeRune(text, 0);
        if (!IsUnicodeSpace(rune.Code)) {
            break;
        }
        text.remove_prefix(rune.Size);
    }
    while (!text.empty()) {
        const TRune rune = LastRune(text);
        if (!IsUnicodeSpace(rune.Code)) {
            break;
        }
        text.remove_suffix(rune.Size);
    }
    return text;
}

std::int32_t EngineAtoi(std::string_view text) {
    text = EngineTrim(text);
    if (text.empty()) {
        return 0;
    }
    // Only one sign is taken, and digits stop at the first other character: "12ab" gives 12 and
    // "-" gives 0.
    const bool negative = text[0] == '-';
    const std::string_view digits = (text[0] == '-' || text[0] == '+') ? text.substr(1) : text;
    std::int64_t n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            break;
        }
        n = n * 10 + (c - '0');
        // Past the 32-bit range the result saturates, so "-2147483648" and anything more negative
        // both give the minimum.
        if (n > std::numeric_limits<std::int32_t>::max()) {
            return negative ? std::numeric_limits<std::int32_t>::min()
                            : std::numeric_limits<std::int32_t>::max();
        }
    }
    return static_cast<std::int32_t>(negative ? -n : n);
}

const TEngineGlyph* TEngineFont::Find(std::int32_t code) const {
    const auto found = FGlyphs.find(code);
    return found == FGlyphs.end() ? nullptr : &found->second;
}

void TEngineFont::SetGlyph(std::int32_t code, TEngineGlyph glyph) {
    FGlyphs[code] = glyph;
}

std::int32_t TEngineFont::BankColors() const {
    if (Colors <= 0) {
        return 0;
    }
    // Colors is rounded up to a multiple of 16, at most 255: 20 gives 32, and 250 gives 256, cut
    // to 255.
    return std::min<std::int32_t>(255, (Colors + 15) / 16 * 16);
}

std::int32_t TEngineFont::BankCount() const {
    const std::int32_t block = BankColors();
    // The number of whole blocks that fit in 255 entries: block 32 gives 7, and block 255 gives 1.
    return block == 0 ? 0 : 255 / block;
}

TMapLine TMapLines::operator[](std::size_t k) const {
    // k counts from the map's first body line; a line without a named entry comes back as a blank
    // TMapLine carrying only its line number.
    const int line = FFirst + static_cast<int>(k);
    if (const TMapLine* named = NamedAt(line)) {
        return *named;
    }
    TMapLine blank;
    blank.Line = line;
    return blank;
}

const TMapLine* TMapLines::NamedAt(int line) const {
    // FNamed stays sorted by Line, because reading appends lines in order and Replace inserts at
    // the lower bound, so a binary search finds a line.
    const auto found =
        std::lower_bound(FNamed.begin(), FNamed.end(), line,
                         [](const TMapLine& named, int value) { return named.Line < value; });
    return found == FNamed.end() || found->Line != line ? nullptr : &*found;
}

void TMapLines::AddNamed(TMapLine line) {
    FNamed.push_back(std::move(line));
    ++FCount;
}

std::size_t TMapLines::NamedFrom(int line) const {
    const auto found =
        std::lower_bound(FNamed.begin(), FNamed.end(), line,
                         [](const TMapLine& named, int value) { return named.Line < value; });
    return static_cast<std::size_t>(found - FNamed.begin());
}

void TMapLines::Replace(int line, TMapLine reading) {
    const auto at = FNamed.begin() + static_cast<std::ptrdiff_t>(NamedFrom(line));
    const bool named = at != FNamed.end() && at->Line == line;
    // A reading with a glyph overwrites or inserts the entry, and one without a glyph removes any
    // entry on that line, so the map's line span never changes.
    if (reading.HasGlyph && named) {
        *at = std::move(reading);
    } else if (reading.HasGlyph) {
        FNamed.insert(at, std::move(reading));
    } else if (named) {
        FNamed.erase(at);
    }
}

bool RereadMapLines(TEngineFont& font, int from, int count, int lineCount,
                    const TLineSource& line) {
    TMapLines& map = font.MapLines;
    const int first = map.First();
    const int end = first + static_cast<int>(map.size());
    // The edit is refused when the range leaves the map's lines, or when the map runs to the end
    // of the text and that end no longer matches the text's line count.
    if (!font.HasMap || count < 0 || from < first || from + count > end ||
        (font.MapEndLine < 0 && end != lineCount)) {
        return false;
    }
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = from; i < from + count; ++i) {
        lines.push_back(EngineTrim(line(i)));
        if (!lines.back().empty() && lines.back()[0] == '[') {
            return false;  // a header now: the map would end there
        }
    }
    const std::uint16_t step = font.MapStep;
    // The running position coming into text line `at`: from the named line before it, or from
    // the map's start, moved by a step for every line in between.
    const auto incoming = [&](int at, std::size_t named) {
        const int after = named == 0 ? first : map.Named()[named - 1].Line + 1;
        const std::uint16_t base = named == 0 ? 0 : map.Named()[named - 1].PositionAfter;
        return static_cast<std::uint16_t>(base + static_cast<std::uint32_t>(at - after) * step);
    };
    std::vector<std::int32_t> codes;
    std::uint16_t position = incoming(from, map.NamedFrom(from));
    for (int i = from; i < from + count; ++i) {
        // Both the old and the new code of each line are collected, since either may now need its
        // glyph looked up again.
        if (const TMapLine* old = map.NamedAt(i)) {
            codes.push_back(old->Code);
        }
        TMapLine reading =
            ReadMapLine(lines[static_cast<std::size_t>(i - from)], i, position, step);
        if (reading.HasGlyph) {
            codes.push_back(reading.Code);
        }
        map.Replace(i, std::move(reading));
    }
    // The lines after that take their start from the running position, as far as it changed.
    for (std::size_t k = map.NamedFrom(from + count); k < map.Named().size(); ++k) {
        const TMapLine& next = map.Named()[k];
        const std::uint16_t in = incoming(next.Line, k);
        // A line that gives its own start, or already has the start it would get, ends the chain:
        // nothing after it shifts.
        if (next.HasStart || next.Glyph.Start == in) {
            break;
        }
        std::uint16_t moved = in;
        TMapLine reading = ReadMapLine(EngineTrim(line(next.Line)), next.Line, moved, step);
        codes.push_back(reading.Code);
        map.Replace(reading.Line, std::move(reading));
    }
    // A code takes the glyph of the last line that names it.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    const std::vector<TMapLine>& named = map.Named();
    // With more than 8 distinct codes, the glyph table is rebuilt from all named lines in order,
    // which again lets the last line for each code win; otherwise each code is looked up from the
    // end.
    if (codes.size() > 8) {
        font.ClearGlyphs();
        for (const TMapLine& entry : named) {
            font.SetGlyph(entry.Code, entry.Glyph);
        }
        return true;
    }
    for (const std::int32_t code : codes) {
        const auto last = std::find_if(named.rbegin(), named.rend(), [code](const TMapLine& entry) {
            return entry.Code == code;
        });
        if (last == named.rend()) {
            // A code that no line names any more is removed from the font.
            font.EraseGlyph(code);
        } else {
            font.SetGlyph(code, last->Glyph);
        }
    }
    return true;
}

bool RereadDefLines(TEngineFont& font, int from, int count, int lineCount,
                    const TLineSource& line) {
    // An edit that starts on or above the [Def] header line is refused.
    if (!font.HasDef || count < 0 || from <= font.DefLine) {
        return false;
    }
    // The section runs up to the first line that starts with '['.
    int end = font.DefLine + 1;
    std::string section = "[def]\n";
    for (; end < lineCount; ++end) {
        const std::string_view text = EngineTrim(line(end));
        if (!text.empty() && text[0] == '[') {
            if (end < from + count) {
                return false;  // a header among the lines changed (or a line made one)
            }
            break;
        }
        section.append(text).push_back('\n');
    }
    // An edit that reaches past the section's end is refused.
    if (from + count > end) {
        return false;
    }
    TEngineFont read = ReadEngineFont(section);
    // A map read after the section took Size's width as its step: a new one moves the lines
    // that give no start or no width.
    const bool mapAfter = font.HasMap && font.MapLine > font.DefLine;
    // A map read after this section used the old Size width as its step; a new width is accepted
    // only when every named entry gives both its start and its width, so that no position depends
    // on the step.
    if (mapAfter && read.SizeWidth != font.MapStep) {
        for (const TMapLine& named : font.MapLines.Named()) {
            if (!named.HasStart || !named.HasWidth) {
                return false;
            }
        }
        font.MapStep = read.SizeWidth;
    }
    // Only the [Def] fields are copied; the glyphs, map lines and sections stay as they were.
    font.SizeWidth = read.SizeWidth;
    font.SizeHeight = read.SizeHeight;
    font.SpacingX = read.SpacingX;
    font.SpacingY = read.SpacingY;
    font.OffsetX = read.OffsetX;
    font.OffsetY = read.OffsetY;
    font.Colors = read.Colors;
    font.RawColors = read.RawColors;
    font.Type = read.Type;
    font.BankType = read.BankType;
    font.File = read.File;
    font.DefLines = std::move(read.DefLines);
    for (TDefLine& key : font.DefLines) {
        key.Line += font.DefLine;
    }
    return true;
}

// FCount is the number of LFs plus one.
TEngineLineCursor::TEngineLineCursor(std::string_view text)
    : FText(text),
      FCount(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1) {}

std::string_view TEngineLineCursor::At(std::size_t index) {
    // The first call, or a move backwards, restarts the splitter at the text's start; moving
    // forwards continues from the current line, so reading the lines in order takes one pass.
    if (index < FLine || !FStarted) {
        FLines = TLineSplitter(FText, TLineEnds::Lf);
        FLines.Next(FCurrent);
        FLine = 0;
        FStarted = true;
    }
    for (; FLine < index && FLines.Next(FCurrent); ++FLine) {
    }
    return EngineTrim(FCurrent.Text);
}

std::vector<std::string_view> EngineLines(std::string_view text) {
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    TTextLine line;
    for (TLineSplitter splitter(text, TLineEnds::Lf); splitter.Next(line);) {
        lines.push_back(EngineTrim(line.Text));
    }
    return lines;
}

TEngineFont ReadEngineFont(std::string_view text) {
    TEngineFont font;
    TReader(text, font).Read();
    return font;
}

}  // namespace kalligon::engine

namespace kalligon::engine {

TEngineFont ReadEngineFontV2(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // A leading UTF-8 byte order mark is dropped before the version-2 reading; ReadEngineFont does
    // not drop it.
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    TEngineFont font;
    TReader(text, font, true).Read();
    return font;
}

}  // namespace kalligon::engine
