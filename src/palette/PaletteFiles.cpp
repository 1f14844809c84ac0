/*
 * Reads and writes palettes in three file formats: Adobe colour tables of raw RGB bytes, JASC text
 * palettes and GIMP text palettes. PaletteFormatOf picks the format from the file name's
 * extension, and ReadPaletteFile hands the bytes to ReadAct, ReadJasc or ReadGimp. The two text
 * readers share Lines, Words, ReadNumber and ReadColour, which throw EPaletteError with a message
 * quoting the rejected line. WritePaletteFile produces each format from a palette, and PaletteWith
 * lays a read colour list over an existing palette.
 */
#include "palette/PaletteFiles.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "platform/Text.h"

namespace kalligon {

namespace {

constexpr std::size_t kActColours = 256;
constexpr std::size_t kActBytes = kActColours * 3;
constexpr std::size_t kActBytesWithCount = kActBytes + 4;

// A whole number 0-255 (a colour component or a count), or nothing.
std::optional<int> ReadNumber(std::string_view text, int high) {
    int value = 0;
    // from_chars takes no leading blank or plus sign, and the end check rejects trailing text, so
    // "12a" fails; "-1" parses and is then refused by the range check.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > high) {
        return std::nullopt;
    }
    return value;
}

// The words of a line, split at blanks (spaces and tabs).
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        // Runs of blanks collapse, so "1  2\t3" gives three words and a line of blanks gives none.
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
            ++at;
        }
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') {
            ++at;
        }
        if (at > start) {
            words.push_back(line.substr(start, at - start));
        }
    }
    return words;
}

// "R G B" (and, in a GIMP palette, a name after them) as a colour; `number` counts from 1 for
// the message.
TPaletteEntry ReadColour(std::string_view line, std::size_t number, bool nameMayFollow) {
    const std::vector<std::string_view> words = Words(line);
    std::optional<int> rgb[3];
    // A JASC line must be exactly three words; a GIMP line may add a name, whose words are not
    // read. With too few words all three values stay empty and the error below is raised.
    if (words.size() >= 3 && (nameMayFollow || words.size() == 3)) {
        for (int i = 0; i < 3; ++i) {
            rgb[i] = ReadNumber(words[static_cast<std::size_t>(i)], 255);
        }
    }
    if (!rgb[0] || !rgb[1] || !rgb[2]) {
        throw EPaletteError("colour " + std::to_string(number) + " is not three numbers 0-255: '" +
                            std::string(Trim(line)) + "'");
    }
    return {static_cast<std::uint8_t>(*rgb[0]), static_cast<std::uint8_t>(*rgb[1]),
            static_cast<std::uint8_t>(*rgb[2])};
}

std::vector<TPaletteEntry> ReadAct(std::string_view bytes) {
    if (bytes.size() != kActBytes && bytes.size() != kActBytesWithCount) {
        throw EPaletteError("an Adobe colour table is 768 or 772 bytes long, not " +
                            std::to_string(bytes.size()));
    }
    std::size_t count = kActColours;
    if (bytes.size() == kActBytesWithCount) {
        const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
        // The four trailing bytes hold a big-endian colour count followed by a transparent index,
        // which is not read. Example: bytes 0x00 0x10 give 16, so only the first 48 bytes become
        // colours.
        const std::size_t stated = std::size_t{byte(kActBytes)} << 8 | byte(kActBytes + 1);
        if (stated > kActColours) {
            throw EPaletteError("the colour table says it holds " + std::to_string(stated) +
                                " colours; it has room for 256");
        }
        count = stated == 0 ? kActColours : stated;  // some programs write 0 for all of them
    }
    std::vector<TPaletteEntry> colours(count);
    for (std::size_t i = 0; i < count; ++i) {
        colours[i] = {static_cast<std::uint8_t>(bytes[3 * i]),
                      static_cast<std::uint8_t>(bytes[3 * i + 1]),
                      static_cast<std::uint8_t>(bytes[3 * i + 2])};
    }
    return colours;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    TLineSplitter splitter(text);
    for (TTextLine line; splitter.Next(line);) {
        lines.push_back(Trim(line.Text));
    }
    return lines;
}

std::vector<TPaletteEntry> ReadJasc(std::string_view text) {
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.empty() || lines[0] != "JASC-PAL") {
        throw EPaletteError("a JASC palette starts with the line JASC-PAL");
    }
    if (lines.size() < 3 || lines[1] != "0100") {
        throw EPaletteError("a JASC palette's second line is its version, 0100");
    }
    const std::optional<int> count = ReadNumber(lines[2], 256);
    if (!count || *count == 0) {
        throw EPaletteError(
            "a JASC palette's third line is its number of colours, 1 to 256, "
            "not '" +
            std::string(lines[2]) + "'");
    }
    const auto wanted = static_cast<std::size_t>(*count);
    // The check above leaves at least three lines, so the subtraction cannot wrap. Lines past the
    // announced count are not read.
    if (lines.size() - 3 < wanted) {
        throw EPaletteError("the palette announces " + std::to_string(wanted) +
                            " colours but holds " + std::to_string(lines.size() - 3));
    }
    std::vector<TPaletteEntry> colours;
    for (std::size_t i = 0; i < wanted; ++i) {
        // Messages count colours from 1, so the file's fourth line is colour 1.
        colours.push_back(ReadColour(lines[3 + i], i + 1, false));
    }
    return colours;
}

std::vector<TPaletteEntry> ReadGimp(std::string_view text) {
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.empty() || lines[0] != "GIMP Palette") {
        throw EPaletteError("a GIMP palette starts with the line GIMP Palette");
    }
    std::vector<TPaletteEntry> colours;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // Blank lines, comments and the Name and Columns headers hold no colour; every other line
        // must be one.
        if (line.empty() || line.starts_with('#') || line.starts_with("Name:") ||
            line.starts_with("Columns:")) {
            continue;
        }
        // The count is checked before a colour is added, so exactly 256 colours pass and the 257th
        // throws.
        if (colours.size() == kActColours) {
            throw EPaletteError("the palette holds more than 256 colours");
        }
        // The number in the message counts colours, not file lines, since skipped lines are not
        // counted.
        colours.push_back(ReadColour(line, colours.size() + 1, true));
    }
    if (colours.empty()) {
        throw EPaletteError("the palette holds no colours");
    }
    return colours;
}

// The name as one line of printable characters.
std::string OneLine(std::string_view name) {
    std::string line;
    for (const char c : name) {
        // A newline or other control character in the name would otherwise start a new line inside
        // the GIMP header.
        line += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    return line;
}

}  // namespace

TPaletteFormat PaletteFormatOf(std::string_view fileName) {
    const std::string extension = LowerExtension(fileName);
    if (extension == "act") {
        return TPaletteFormat::Act;
    }
    if (extension == "pal") {
        return TPaletteFormat::Jasc;
    }
    if (extension == "gpl") {
        return TPaletteFormat::Gimp;
    }
    throw EPaletteError("the extension names no palette format (.act, .pal or .gpl)");
}

std::vector<TPaletteEntry> ReadPaletteFile(std::string_view bytes, TPaletteFormat format) {
    switch (format) {
        case TPaletteFormat::Act:
            return ReadAct(bytes);
        case TPaletteFormat::Jasc:
            return ReadJasc(bytes);
        case TPaletteFormat::Gimp:
            // Gimp leaves the switch and is read after it, as is any value that is neither Act nor
            // Jasc.
            break;
    }
    return ReadGimp(bytes);
}

std::string WritePaletteFile(const TPalette& palette, TPaletteFormat format,
                             std::string_view name) {
    std::string out;
    switch (format) {
        case TPaletteFormat::Act:
            // Each entry becomes three raw bytes, red, green and blue, in the order ReadAct reads
            // them back.
            for (const TPaletteEntry& c : palette) {
                out += static_cast<char>(c.Red);
                out += static_cast<char>(c.Green);
                out += static_cast<char>(c.Blue);
            }
            // 256 colours, index 0 transparent, as the game draws it.
            out += std::string("\x01\x00\x00\x00", 4);
            return out;
        case TPaletteFormat::Jasc:
            // ReadJasc reads back as many colour lines as this third line states.
            out = "JASC-PAL\r\n0100\r\n256\r\n";
            for (const TPaletteEntry& c : palette) {
                out += std::to_string(c.Red) + ' ' + std::to_string(c.Green) + ' ' +
                       std::to_string(c.Blue) + "\r\n";
            }
            return out;
        case TPaletteFormat::Gimp:
            break;
    }
    out = "GIMP Palette\nName: " + OneLine(name) + "\nColumns: 16\n#\n";
    for (std::size_t i = 0; i < palette.size(); ++i) {
        char line[40];
        // %3d right-aligns each component in three columns; the line for index 255 needs 23 bytes
        // with its terminator, well within the 40-byte buffer.
        std::snprintf(line, sizeof line, "%3d %3d %3d\tIndex %zu\n", palette[i].Red,
                      palette[i].Green, palette[i].Blue, i);
        out += line;
    }
    return out;
}

TPalette PaletteWith(const TPalette& palette, const std::vector<TPaletteEntry>& colours) {
    TPalette result = palette;
    // Only the overlap is copied: a shorter list leaves the palette's later entries as they were,
    // and colours beyond the palette's size are dropped. Example: 16 read colours replace entries
    // 0 to 15.
    for (std::size_t i = 0; i < colours.size() && i < result.size(); ++i) {
        result[i] = colours[i];
    }
    return result;
}

}  // namespace kalligon
