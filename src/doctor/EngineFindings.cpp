#include "doctor/DoctorCheck.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "document/DefinitionKeys.h"
#include "platform/Text.h"

namespace kalligon::engine {

namespace {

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
    TTextLine line;
    for (TLineSplitter splitter(text); next < lines.size() && splitter.Next(line);) {
        reached();
        const bool lf = !line.Break.empty() && line.Break.back() == '\n';
        engineLine += lf ? 1 : 0;
        engineStart = lf;
        ++editorLine;
    }
    return result;
}

// ";" alone, or ";" followed by one or two numbers: a semicolon meant as a character.
bool LooksLikeSemicolonGlyph(std::string_view raw) {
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

// `into[x] |= rows[r][x]` for each of the `rowCount` rows and `count` bytes, eight bytes and up
// to eight rows at a time.
void OrRowsInto(std::uint8_t* into, const std::uint8_t* const* rows, int rowCount,
                std::size_t count) {
    std::size_t x = 0;
    for (; x + 8 <= count; x += 8) {
        std::uint64_t a = 0;
        std::memcpy(&a, into + x, 8);
        for (int r = 0; r < rowCount; ++r) {
            std::uint64_t b = 0;
            std::memcpy(&b, rows[r] + x, 8);
            a |= b;
        }
        std::memcpy(into + x, &a, 8);
    }
    for (; x < count; ++x) {
        for (int r = 0; r < rowCount; ++r) {
            into[x] |= rows[r][x];
        }
    }
}

}  // namespace

// -----------------------------------------------------------------------------------------
// The engine's reading

void TCheck::EngineSections() {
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
    if (FEngine.HasDef && FEngine.HasMap && FEngine.MapLine < FEngine.DefLine) {
        AddLine("engine-map-before-def", FEngine.MapLine + 1);
    }
    if (FEngine.HasDef && !FEngine.HasMap && !FEditor.Model.FChars.Empty()) {
        Add("engine-no-map", 0);
    }
}

void TCheck::EngineParameters() {
    if (!FEngine.HasDef) {
        return;
    }
    // The engine reads our [Def] keys and two of its own (a v2 font's file and bank type).
    static const char* const engineOnly[] = {"banktype", "file"};
    for (const TDefLine& line : FEngine.DefLines) {
        const int number = line.Line + 1;
        const bool isKnown =
            std::any_of(kDefKeys.begin(), kDefKeys.end(),
                        [&](const TDefKeyInfo& key) { return line.Key == LowerAscii(key.Name); }) ||
            std::any_of(std::begin(engineOnly), std::end(engineOnly),
                        [&](const char* key) { return line.Key == key; });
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
        if (line.Key == "colors" && line.Used &&
            (FEngine.RawColors < 1 || (FEngine.RawColors < 255 && FEngine.RawColors % 16 != 0))) {
            // The engine takes Colors within 1 to 255, then rounds it up to a multiple of 16.
            AddLine(
                FEngine.RawColors < 1 ? "engine-colors-below-one" : "engine-colors", number, {},
                {std::to_string(FEngine.RawColors), std::to_string(FEngine.BankColors()),
                 std::to_string(256 - FEngine.BankColors()), std::to_string(FEngine.BankCount())});
        }
        if (line.Key == "size" && line.Used) {
            if (FEngine.SizeWidth == 0) {
                AddLine("engine-size-width-zero", number);
            }
            if (FPicture.Height >= 0 && FEngine.SizeHeight != FPicture.Height &&
                !HangsBelowBaseline()) {
                AddLine("engine-size-height", number, {},
                        {std::to_string(FEngine.SizeHeight), std::to_string(FPicture.Height),
                         std::to_string(static_cast<int>(FEngine.SizeHeight) - 1)});
            }
        }
    }
}

// A picture taller than Size height by design: row Size.h - 1 is the baseline, some characters
// stand on it (their lowest ink is on that row) and others hang below it (descenders). Only the
// rows from the baseline down are read.
bool TCheck::HangsBelowBaseline() const {
    const TEnginePicture* pixels = FPicture.Pixels;
    const std::int32_t baseline = static_cast<std::int32_t>(FEngine.SizeHeight) - 1;
    if (pixels == nullptr || baseline < 0 || pixels->Height <= baseline + 1 || pixels->Width <= 0) {
        return false;
    }
    const auto width = static_cast<std::size_t>(pixels->Width);
    // Per column: the colours of the rows below the baseline or-ed together (not 0: ink there),
    // eight columns at a time; then, counted up to each column, the columns with ink below the
    // baseline and with ink on it.
    std::vector<std::uint8_t> below(width, 0);
    for (std::int32_t y = baseline + 1; y < pixels->Height;) {
        const std::uint8_t* rows[8];
        int count = 0;
        for (; count < 8 && y < pixels->Height; ++count, ++y) {
            rows[count] = pixels->Row(y);
        }
        OrRowsInto(below.data(), rows, count, width);
    }
    const std::uint8_t* on = pixels->Row(baseline);
    std::vector<std::uint32_t> belowUpTo(width + 1, 0);
    std::vector<std::uint32_t> onUpTo(width + 1, 0);
    for (std::size_t x = 0; x < width; ++x) {
        belowUpTo[x + 1] = belowUpTo[x] + (below[x] != 0 ? 1 : 0);
        onUpTo[x + 1] = onUpTo[x] + (on[x] != 0 ? 1 : 0);
    }
    bool stands = false;
    bool hangs = false;
    for (const auto& [code, glyph] : FEngine.Glyphs()) {
        const std::size_t from = std::min<std::size_t>(glyph.Start, width);
        const std::size_t to = std::min<std::size_t>(from + glyph.Width, width);
        if (code == ' ' || from == to) {
            continue;
        }
        const bool inkBelow = belowUpTo[to] != belowUpTo[from];
        hangs = hangs || inkBelow;
        stands = stands || (!inkBelow && onUpTo[to] != onUpTo[from]);
    }
    return stands && hangs;
}

// Without a [Def] the engine stops before it shows anything: nothing more is said.
void TCheck::EngineMap() {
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
    const int endLine = firstLine + static_cast<int>(FEngine.MapLines.size());
    for (int at = firstLine; at < endLine; ++at) {
        const int number = at + 1;
        if (nextNamed == named.size() || named[nextNamed].Line != at) {
            const std::string_view raw = LineAt(at);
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
    BankColours(lastOfCode);
}

void TCheck::MapLineGlyph(const TMapLine& line) {
    const int number = line.Line + 1;
    const auto first = static_cast<unsigned char>(line.Token[0]);
    if (!line.HexCode && line.Token.size() > 1) {
        const TRune rune = DecodeRune(line.Token, 0);
        if (first >= 0x80 && rune.Size == line.Token.size()) {
            AddLine("engine-first-byte-utf8", number, line.Token, {Hex2(first)});
        } else {
            AddChar("engine-first-byte", number, line.Token, {QuoteGlyph(line.Token.substr(0, 1))});
        }
    } else if (!line.HexCode && first >= 0x80) {
        AddChar("engine-high-byte", number, line.Token, {Hex2(first), Hex2(first).substr(2)});
    }
    if (line.Code == ' ') {
        AddChar("engine-space-glyph", number, line.Token);
    } else if (line.Glyph.Width == 0) {
        AddChar("engine-width-zero", number, line.Token);
    }
    if (line.HasWidth && line.RawWidth < 0) {
        AddChar("engine-negative-width", number, line.Token,
                {std::to_string(line.RawWidth), std::to_string(line.Glyph.Width)});
    }
}

// Glyph pixels outside the bank block keep their colour in every bank.
void TCheck::BankColours(const std::unordered_map<std::int32_t, const TMapLine*>& lastOfCode) {
    const TEnginePicture* pixels = FPicture.Pixels;
    if (pixels == nullptr || FEngine.BankCount() < 2) {
        return;
    }
    if (!FTables || !FTables->Of(*pixels)) {
        FTables.emplace(*pixels);
    }
    const std::int32_t lowest = 256 - FEngine.BankColors();
    std::vector<const TMapLine*> glyphs;
    for (const auto& [code, line] : lastOfCode) {
        glyphs.push_back(line);
    }
    std::sort(glyphs.begin(), glyphs.end(),
              [](const TMapLine* a, const TMapLine* b) { return a->Line < b->Line; });
    const TOutsideColours outside(*FTables, lowest);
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
    AddChar(count == 1 ? "engine-bank-colours-one" : "engine-bank-colours", number, first->Token,
            {std::to_string(firstColour), std::to_string(lowest), std::to_string(count),
             names + (count > 8 ? " ..." : "")});
}

// The engine's line `index` (0-based), trimmed.
std::string_view TCheck::LineAt(int index) {
    return FEngineLines.At(static_cast<std::size_t>(index));
}

// -----------------------------------------------------------------------------------------
// The two readings side by side, line by line

void TCheck::EngineAgainstEditor() {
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
                AddChar("engine-does-not-read", number, glyph);
            }
            continue;
        }
        const TEngineGlyph engine = mapLine->Glyph;
        const TCharCell editor = model.CharCell(i);
        if (editor.Start != engine.Start || editor.Width != engine.Width) {
            AddChar("engine-reads-differently", number, glyph,
                    {std::to_string(engine.Start), std::to_string(engine.Width),
                     std::to_string(editor.Start), std::to_string(editor.Width)});
            EngineOutside(number, glyph, engine);
        }
    }
}

// Said only where the readings differ: where they agree, the editor's finding covers it.
void TCheck::EngineOutside(int number, const std::string& glyph, TEngineGlyph engine) {
    if (FPicture.Width < 0 || engine.Width == 0 ||
        std::int64_t{engine.Start} + engine.Width <= FPicture.Width) {
        return;
    }
    AddChar(
        engine.Start >= FPicture.Width ? "engine-outside-picture-start" : "engine-outside-picture",
        number, glyph, {std::to_string(FPicture.Width)});
}

}  // namespace kalligon::engine
