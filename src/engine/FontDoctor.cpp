#include "engine/FontDoctor.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

#include "engine/EditorReading.h"
#include "pcx/Pcx.h"
#include "platform/StringList.h"

namespace kalligon::engine {

namespace {

std::string Range(std::int64_t start, std::int64_t width) {
    return "start " + std::to_string(start) + ", width " + std::to_string(width);
}

std::string LineText(int line) {
    return "definition line " + std::to_string(line);
}

// "definition line 7, character "A": " - the front of a message about one map line.
std::string About(int line, std::string_view glyph) {
    return LineText(line) + ", character " + QuoteGlyph(glyph) + ": ";
}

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
    const auto reached = [&] {
        for (; next < lines.size() && lines[next] <= editorLine; ++next) {
            if (lines[next] == editorLine) {
                result[next] = engineStart ? engineLine : -1;
            }
        }
    };
    std::size_t i = 0;
    std::size_t start = 0;
    while (i < text.size() && next < lines.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        reached();
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        const bool lf = text[i] == '\n';
        engineLine += lf ? 1 : 0;
        engineStart = lf;
        ++i;
        start = i;
        ++editorLine;
    }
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
    template <class TLines>
    TOutsideColours(const TEnginePicture& pixels, std::int32_t lowest, const TLines& lines)
        : FPixels(pixels),
          FWidth(static_cast<std::size_t>(pixels.Width)),
          FTree(2 * FWidth, kNone) {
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
        std::array<std::uint8_t, 256> outside{};
        for (std::int32_t index = 1; index < std::min(lowest, 256); ++index) {
            outside[static_cast<std::size_t>(index)] = 1;
        }
        // Rows in blocks: a block's rows OR-ed per column (a table lookup and an OR a pixel, no
        // test), then a column that shows such a pixel in the block is searched in it alone.
        constexpr std::int32_t kBlockRows = 64;
        std::vector<std::uint8_t> seen(FWidth);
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
                while (outside[pixels.At(static_cast<std::int32_t>(x), y)] == 0) {
                    ++y;
                }
                FTree[FWidth + x] = static_cast<std::uint64_t>(y) * FWidth + x;
                looking[x] = 0;
                --left;
            }
        }
        for (std::size_t i = FWidth; i-- > 1;) {
            FTree[i] = std::min(FTree[2 * i], FTree[2 * i + 1]);
        }
    }

    // The glyph's first colour below `lowest` other than 0, or -1.
    int First(TEngineGlyph glyph) const {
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
        return FPixels.At(static_cast<std::int32_t>(best % FWidth),
                          static_cast<std::int32_t>(best / FWidth));
    }

private:
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};

    std::pair<std::size_t, std::size_t> Columns(TEngineGlyph glyph) const {
        const std::size_t from = std::min<std::size_t>(glyph.Start, FWidth);
        return {from, std::min<std::size_t>(from + glyph.Width, FWidth)};
    }

    const TEnginePicture& FPixels;
    std::size_t FWidth;
    std::vector<std::uint64_t> FTree;  // leaves at FWidth + column: row * FWidth + column
};

class TDoctor {
public:
    TDoctor(std::string_view text, const TPictureFacts& picture)
        : FText(text),
          FPicture(picture),
          FEditor(ReadDefinition(text)),
          FEngine(ReadEngineFont(text)) {}

    std::vector<TFinding> Run() {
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
    void Add(TSeverity severity, const char* kind, int line, std::string glyph,
             std::string message) {
        FFindings.push_back({severity, kind, line, std::move(glyph), std::move(message)});
    }

    // -----------------------------------------------------------------------------------------
    // The editor's reading

    void EditorFindings() {
        for (const TDefinitionProblem& problem : FEditor.Problems) {
            Add(TSeverity::Warning, "definition-line", problem.Line, {},
                LineText(problem.Line) + ": " + problem.Message);
        }
        const TFontModel& model = FEditor.Model;
        const int count = model.FChars.Count();
        if (count == 0) {
            Add(TSeverity::Warning, "no-characters", 0, {},
                "the definition text maps no characters");
        }
        const std::int64_t width = FPicture.Width;
        FInside.assign(static_cast<std::size_t>(count), true);
        std::unordered_map<std::string, std::vector<int>> byGlyph;
        byGlyph.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const std::string& glyph = model.FChars[i].Glyph;
            byGlyph[glyph].push_back(i);
            const TCharCell cell = model.CharCell(i);
            if (cell.Start < 0 || cell.Width < 0 ||
                (width >= 0 && cell.Start + cell.Width > width)) {
                FInside[static_cast<std::size_t>(i)] = false;
            }
            if (width >= 0 && !FInside[static_cast<std::size_t>(i)]) {
                Add(TSeverity::Warning, "outside-picture", EntryLine(i), glyph,
                    "character " + std::to_string(i + 1) + " " + QuoteGlyph(glyph) + " (" +
                        Range(cell.Start, cell.Width) + ") reaches outside the picture, which is " +
                        std::to_string(width) + " pixels wide");
            }
        }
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
            Add(TSeverity::Warning, "mapped-twice", EntryLine(entries.back()), glyph,
                "character " + QuoteGlyph(glyph) + " is mapped " + std::to_string(entries.size()) +
                    " times (entries " + list + ")");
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
        std::sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) {
            return std::tie(a.Start, a.Width, a.Entry) < std::tie(b.Start, b.Width, b.Entry);
        });
        std::vector<std::pair<int, int>> pairs;
        const TSpan* furthest = nullptr;
        for (std::size_t k = 0; k < spans.size(); ++k) {
            const TSpan& span = spans[k];
            if (k > 0 && spans[k - 1].Start == span.Start && spans[k - 1].Width == span.Width) {
                continue;
            }
            if (furthest != nullptr && furthest->Start + furthest->Width > span.Start) {
                pairs.emplace_back(std::min(furthest->Entry, span.Entry),
                                   std::max(furthest->Entry, span.Entry));
            }
            if (furthest == nullptr ||
                span.Start + span.Width > furthest->Start + furthest->Width) {
                furthest = &span;
            }
        }
        std::sort(pairs.begin(), pairs.end());
        for (const auto& [i, j] : pairs) {
            const TCharCell a = model.CharCell(i);
            const TCharCell b = model.CharCell(j);
            const std::int64_t from = std::max(a.Start, b.Start);
            const std::int64_t to = std::min(a.Start + a.Width, b.Start + b.Width);
            Add(TSeverity::Warning, "overlap", EntryLine(j), model.FChars[j].Glyph,
                "characters " + std::to_string(i + 1) + " " + QuoteGlyph(model.FChars[i].Glyph) +
                    " (" + Range(a.Start, a.Width) + ") and " + std::to_string(j + 1) + " " +
                    QuoteGlyph(model.FChars[j].Glyph) + " (" + Range(b.Start, b.Width) +
                    ") overlap in columns " + std::to_string(from) + " to " +
                    std::to_string(to - 1));
        }
    }

    // -----------------------------------------------------------------------------------------
    // The engine's reading

    void EngineSections() {
        if (!FEngine.HasDef) {
            std::string why;
            for (const TSectionLine& section : FEngine.Sections) {
                if (section.Name.rfind("def", 0) == 0) {
                    why = "; line " + std::to_string(section.Line + 1) +
                          " is no [Def] to it: nothing may stand between the brackets but the name";
                    break;
                }
            }
            if (why.empty() && FText.find('\r') != std::string_view::npos &&
                FText.find('\n') == std::string_view::npos) {
                why = "; the lines end in CR only, which the engine does not take as line breaks";
            }
            Add(TSeverity::Error, "engine-no-def", 0, {},
                "the game engine finds no [Def] section and stops (it divides by zero)" + why);
        }
        if (FEngine.HasDef && FEngine.HasMap && FEngine.MapLine < FEngine.DefLine) {
            Add(TSeverity::Warning, "engine-map-before-def", FEngine.MapLine + 1, {},
                LineText(FEngine.MapLine + 1) +
                    ": [Map] comes before [Def]: the engine reads the map with Size width 0, so "
                    "characters without a width get none");
        }
        if (FEngine.HasDef && !FEngine.HasMap && !FEditor.Model.FChars.Empty()) {
            Add(TSeverity::Warning, "engine-no-map", 0, {},
                "the game engine finds no [Map] section and shows no character");
        }
    }

    void EngineParameters() {
        if (!FEngine.HasDef) {
            return;
        }
        static const char* const known[] = {"size", "spacing",  "colors", "offset",
                                            "type", "banktype", "file"};
        for (const TDefLine& line : FEngine.DefLines) {
            const int number = line.Line + 1;
            const bool isKnown =
                std::find_if(std::begin(known), std::end(known),
                             [&](const char* k) { return line.Key == k; }) != std::end(known);
            if (!isKnown) {
                Add(TSeverity::Warning, "engine-unknown-key", number, {},
                    LineText(number) + ": the engine knows no key '" + Printable(line.Key) +
                        "' and ignores the line");
            } else if (!line.HasEquals) {
                Add(TSeverity::Warning, "engine-key-without-value", number, {},
                    LineText(number) + ": no '=': the engine reads '" + Printable(line.Key) +
                        "' as empty" + (line.Used ? " and ignores every later line of it" : ""));
            } else if (!line.Used) {
                Add(TSeverity::Warning, "engine-key-repeated", number, {},
                    LineText(number) + ": '" + Printable(line.Key) +
                        "' was given before; the engine takes the first one");
            }
            if (line.Key == "type" && line.Used && FEngine.Type == "truetype") {
                Add(TSeverity::Error, "engine-truetype", number, {},
                    LineText(number) +
                        ": Type = TrueType: the engine draws the font as TrueType and stops "
                        "without a TrueType file");
            }
            if (line.Key == "file" && line.Used && !line.Value.empty()) {
                Add(TSeverity::Error, "engine-file-key", number, {},
                    LineText(number) +
                        ": File = makes the engine load that file as the font, and stop when "
                        "it is missing");
            }
            if (line.Key == "banktype" && line.Used && FEngine.BankType == "sprite") {
                Add(TSeverity::Warning, "engine-sprite-banks", number, {},
                    LineText(number) +
                        ": BankType = sprite: the engine shows every character as a space in "
                        "banks above 0");
            }
            if (line.Key == "colors" && line.Used &&
                (FEngine.RawColors < 1 ||
                 (FEngine.RawColors < 255 && FEngine.RawColors % 16 != 0))) {
                Add(TSeverity::Warning, "engine-colors", number, {},
                    LineText(number) + ": Colors = " + std::to_string(FEngine.RawColors) +
                        " is not a multiple of 16: the engine makes banks of the top " +
                        std::to_string(FEngine.BankColors()) + " colours (" +
                        std::to_string(256 - FEngine.BankColors()) + " to 255), " +
                        std::to_string(FEngine.BankCount()) + " of them");
            }
            if (line.Key == "size" && line.Used) {
                if (FEngine.SizeWidth == 0) {
                    Add(TSeverity::Warning, "engine-size-width-zero", number, {},
                        LineText(number) +
                            ": Size width is 0: a space advances nothing, and characters "
                            "without a width get none");
                }
                if (FPicture.Height >= 0 && FEngine.SizeHeight != FPicture.Height) {
                    Add(TSeverity::Warning, "engine-size-height", number, {},
                        LineText(number) + ": Size height " + std::to_string(FEngine.SizeHeight) +
                            " differs from the picture's height " +
                            std::to_string(FPicture.Height) +
                            ": the engine draws every character the picture's full height, "
                            "with row " +
                            std::to_string(static_cast<int>(FEngine.SizeHeight) - 1) +
                            " on the baseline");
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
        std::unordered_map<std::int32_t, const TMapLine*> lastOfCode;
        std::size_t nextNamed = 0;
        const int firstLine = FEngine.MapLine + 1;
        const int endLine = firstLine + static_cast<int>(FEngine.MapLines.size());
        for (int at = firstLine; at < endLine; ++at) {
            const int number = at + 1;
            if (nextNamed == named.size() || named[nextNamed].Line != at) {
                const std::string_view raw = LineAt(at);
                if (!raw.empty() && raw[0] == ';' && LooksLikeSemicolonGlyph(raw)) {
                    Add(TSeverity::Warning, "engine-semicolon-glyph", number, ";",
                        LineText(number) +
                            ": ';' starts a comment, so this line maps no character; write the "
                            "semicolon as 0x3B");
                } else if (at < lastRelying) {
                    Add(TSeverity::Warning, "engine-map-gap", number, {},
                        LineText(number) + ": a " + (raw.empty() ? "blank" : "comment") +
                            " line inside [Map] moves the engine's running position by Size "
                            "width: every later character without a start column shifts");
                }
                continue;
            }
            const TMapLine& line = named[nextNamed++];
            MapLineGlyph(line);
            const auto [previous, fresh] = lastOfCode.emplace(line.Code, &line);
            if (!fresh) {
                if (previous->second->Token != line.Token) {
                    Add(TSeverity::Warning, "engine-same-character", number, line.Token,
                        About(number, line.Token) +
                            "the engine takes it for the same character "
                            "as " +
                            QuoteGlyph(previous->second->Token) + " on line " +
                            std::to_string(previous->second->Line + 1) +
                            " and keeps only the later one");
                }
                previous->second = &line;
            }
        }
        if (FEngine.MapEndLine >= 0) {
            bool isSection = false;
            for (const TSectionLine& section : FEngine.Sections) {
                isSection = isSection || section.Line == FEngine.MapEndLine;
            }
            if (!isSection) {
                const int number = FEngine.MapEndLine + 1;
                Add(TSeverity::Warning, "engine-map-ended", number, "[",
                    LineText(number) +
                        ": a line starting with '[' ends the engine's [Map]: this character and "
                        "every one after it are lost; write the bracket as 0x5B");
                FMapLost = true;
            }
        }
        BankColours(lastOfCode);
    }

    void MapLineGlyph(const TMapLine& line) {
        const int number = line.Line + 1;
        const auto first = static_cast<unsigned char>(line.Token[0]);
        if (!line.HexCode && line.Token.size() > 1) {
            const TRune rune = DecodeRune(line.Token, 0);
            if (first >= 0x80 && rune.Size == line.Token.size()) {
                Add(TSeverity::Warning, "engine-first-byte", number, line.Token,
                    LineText(number) + ": the engine maps only the first byte " + Hex2(first) +
                        " of this UTF-8 character; write its code point in hex");
            } else {
                Add(TSeverity::Warning, "engine-first-byte", number, line.Token,
                    About(number, line.Token) + "the engine maps only its first byte, " +
                        QuoteGlyph(line.Token.substr(0, 1)));
            }
        } else if (!line.HexCode && first >= 0x80) {
            Add(TSeverity::Warning, "engine-high-byte", number, line.Token,
                About(number, line.Token) + "the byte " + Hex2(first) + " matches code point U+00" +
                    Hex2(first).substr(2) + " in the game's UTF-8 text; write it as " +
                    Hex2(first) + " to say so unambiguously");
        }
        if (line.Code == ' ') {
            Add(TSeverity::Warning, "engine-space-glyph", number, line.Token,
                About(number, line.Token) +
                    "the engine never draws a space: it advances Size width instead");
        } else if (line.Glyph.Width == 0) {
            Add(TSeverity::Warning, "engine-width-zero", number, line.Token,
                About(number, line.Token) +
                    "width 0: the engine draws nothing and advances only Spacing x");
        }
        if (line.HasWidth && line.RawWidth < 0) {
            Add(TSeverity::Warning, "engine-negative-width", number, line.Token,
                About(number, line.Token) + "width " + std::to_string(line.RawWidth) +
                    ": the engine takes it as " + std::to_string(line.Glyph.Width) +
                    " but moves the running position to twice start plus width");
        }
    }

    // Glyph pixels outside the bank block keep their colour in every bank.
    void BankColours(const std::unordered_map<std::int32_t, const TMapLine*>& lastOfCode) {
        const TEnginePicture* pixels = FPicture.Pixels;
        if (pixels == nullptr || FEngine.BankCount() < 2) {
            return;
        }
        const std::int32_t lowest = 256 - FEngine.BankColors();
        std::vector<const TMapLine*> glyphs;
        for (const auto& [code, line] : lastOfCode) {
            glyphs.push_back(line);
        }
        std::sort(glyphs.begin(), glyphs.end(),
                  [](const TMapLine* a, const TMapLine* b) { return a->Line < b->Line; });
        const TOutsideColours outside(*pixels, lowest, glyphs);
        // One finding for the font: the first character, and how many there are.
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
            if (++count <= 8) {
                names += (names.empty() ? "" : " ") + Printable(line->Token);
            }
        }
        if (first == nullptr) {
            return;
        }
        const int number = first->Line + 1;
        Add(TSeverity::Warning, "engine-bank-colours", number, first->Token,
            About(number, first->Token) + "uses colour " + std::to_string(firstColour) +
                ", outside the banks' colours " + std::to_string(lowest) +
                " to 255, so it looks the same in every bank (" + std::to_string(count) +
                " character" + (count == 1 ? "" : "s") + " in all: " + names +
                (count > 8 ? " ..." : "") + ")");
    }

    // ";" alone, or ";" followed by one or two numbers: a semicolon meant as a character.
    static bool LooksLikeSemicolonGlyph(std::string_view raw) {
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
        const std::vector<int> engineLine = EngineLinesOfEditorLines(FText, FEditor.EntryLines);
        const TFontModel& model = FEditor.Model;
        for (int i = 0; i < model.FChars.Count(); ++i) {
            const int number = EntryLine(i);
            const std::string& glyph = model.FChars[i].Glyph;
            const int line = engineLine[static_cast<std::size_t>(i)];
            const TMapLine* mapLine = line < 0 ? nullptr : FEngine.MapLines.NamedAt(line);
            if (mapLine == nullptr || !mapLine->HasGlyph) {
                if (!FMapLost || line < FEngine.MapEndLine) {
                    Add(TSeverity::Warning, "engine-does-not-read", number, glyph,
                        About(number, glyph) +
                            "the game engine does not read this line as a character");
                }
                continue;
            }
            const TEngineGlyph engine = mapLine->Glyph;
            const TCharCell editor = model.CharCell(i);
            if (editor.Start != engine.Start || editor.Width != engine.Width) {
                Add(TSeverity::Warning, "engine-reads-differently", number, glyph,
                    About(number, glyph) + "the game engine reads " +
                        Range(engine.Start, engine.Width) + "; the editor reads " +
                        Range(editor.Start, editor.Width));
                EngineOutside(number, glyph, engine);
            }
        }
    }

    // Said only where the readings differ: where they agree, the editor's finding covers it.
    void EngineOutside(int number, const std::string& glyph, TEngineGlyph engine) {
        if (FPicture.Width < 0 || engine.Width == 0 ||
            std::int64_t{engine.Start} + engine.Width <= FPicture.Width) {
            return;
        }
        const std::string width = std::to_string(FPicture.Width);
        Add(TSeverity::Warning, "engine-outside-picture", number, glyph,
            About(number, glyph) +
                (engine.Start >= FPicture.Width
                     ? "the engine's start lies past the picture's right edge (" + width +
                           "): it draws nothing there but advances"
                     : "the engine's cell reaches past the picture's right edge (" + width +
                           "): the columns beyond are transparent"));
    }

    std::string_view FText;
    TPictureFacts FPicture;
    TDefinition FEditor;
    TEngineFont FEngine;
    std::vector<bool> FInside;
    TEngineLineCursor FEngineLines{FText};
    bool FMapLost = false;
    std::vector<TFinding> FFindings;
};

}  // namespace

std::vector<TFinding> DiagnoseDefinition(std::string_view text, const TPictureFacts& picture) {
    return TDoctor(text, picture).Run();
}

std::vector<TFinding> DiagnoseFont(const TStringList& definition, const TPCX& pcx) {
    const std::string text = definition.Text();
    const TEnginePicture pixels = EnginePictureFromRaster(pcx);
    TPictureFacts facts;
    if (!pcx.Empty()) {
        facts.Width = pcx.Width();
        facts.Height = pcx.Height();
        facts.Pixels = pixels.Width > 0 ? &pixels : nullptr;
    }
    return DiagnoseDefinition(text, facts);
}

const char* SeverityName(TSeverity severity) {
    return severity == TSeverity::Error ? "error" : "warning";
}

}  // namespace kalligon::engine
