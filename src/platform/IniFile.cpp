/*
 * Gets and sets settings entries by reading the whole file text anew on every call and parsing it
 * into lines. The helpers in the unnamed namespace recognise section headers and entries, trim
 * spaces and tabs, and compare names without regard to ASCII case. ini::ReadValue stops at the
 * first matching section and returns its first matching key, cut to kIniMaxValueLength characters.
 * ini::WriteValue picks one line to replace, or a line to insert after, and rebuilds the text byte
 * for byte around it. TIniFile::WriteString checks its input first, then loads, rebuilds and saves
 * through SaveFileAtomically.
 */
#include "IniFile.h"

#include <optional>
#include <vector>

#include "platform/Encoding.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Streams.h"
#include "platform/Text.h"

namespace kalligon {

namespace {

// Stripped before any parsing, and put back at the front of a rewritten file when the old one had
// it.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view StripBom(std::string_view content) {
    return content.starts_with(kBom) ? content.substr(kBom.size()) : content;
}

std::vector<TTextLine> SplitLines(std::string_view content) {
    std::vector<TTextLine> lines;
    TTextLine line;
    for (TLineSplitter splitter(content); splitter.Next(line);) {
        lines.push_back(line);
    }
    return lines;
}

// The blanks around names and values: the space and the tab.
std::string_view TrimSpaces(std::string_view s) {
    return Trim(s, TBlanks::SpaceTab);
}

// Lengths must match first; then each byte is compared after LowerAscii, so "Colors" and "COLORS"
// match but bytes above ASCII must be identical.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// The name of a section header line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = TrimSpaces(line);
    if (!line.starts_with('[')) {
        return std::nullopt;
    }
    line.remove_prefix(1);
    // A header without ']' still counts, its name being the rest of the line; anything after ']'
    // is ignored, so "[ Main ] x" gives "Main".
    const std::size_t close = line.find(']');
    return TrimSpaces(close == std::string_view::npos ? line : line.substr(0, close));
}

struct TEntry {
    std::string_view Key;
    std::string_view Value;
};

// The key and value of an entry line, or nullopt when the line has no '='.
std::optional<TEntry> Entry(std::string_view line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    // The value is trimmed before the quote test, so `  "a b" ` reads as `a b`; a lone `"` or a
    // mismatched pair such as `"a'` keeps its quotes.
    std::string_view value = TrimSpaces(line.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    // The key ends at the first '=', so later ones belong to the value: "a=b=c" gives key "a" and
    // value "b=c".
    return TEntry{TrimSpaces(line.substr(0, eq)), value};
}

// The first `max` characters of a value: code points in a UTF-8 file, bytes otherwise.
std::string_view CutValue(std::string_view value, bool utf8, std::size_t max) {
    if (!utf8) {
        return value.substr(0, std::min(value.size(), max));
    }
    // Code points are counted by their lead bytes (any byte not of the form 10xxxxxx), and the cut
    // falls just before the lead byte that would be number max+1, so a character is never split:
    // with max 2, "aéz" gives "aé".
    std::size_t chars = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto b = static_cast<unsigned char>(value[i]);
        if ((b & 0xC0) != 0x80) {
            if (chars == max) {
                return value.substr(0, i);
            }
            ++chars;
        }
    }
    return value;
}

// Both a missing file and any Exception while loading give nullopt, which is why reads treat an
// unreadable file as missing; WriteString tests FileExists itself to tell the two apart.
std::optional<std::string> LoadContent(const std::string& fileName) {
    if (!FileExists(fileName)) {
        return std::nullopt;
    }
    try {
        TMemoryStream stream;
        stream.LoadFromFile(fileName);
        return std::string(reinterpret_cast<const char*>(stream.Memory()),
                           static_cast<std::size_t>(stream.Size()));
    } catch (const Exception&) {
        return std::nullopt;
    }
}

// Quotes are needed where a read would change the value: blanks at either end would be trimmed,
// and an enclosing quote pair would be stripped, so `"x"` is written as `""x""` and reads back as
// `"x"`. An empty value is written bare as "key=".
bool NeedsQuotes(std::string_view value) {
    if (value.empty()) {
        return false;
    }
    if (IsBlank(value.front(), TBlanks::SpaceTab) || IsBlank(value.back(), TBlanks::SpaceTab)) {
        return true;
    }
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
           value.back() == value.front();
}

bool HasLineBreak(std::string_view s) {
    // The explicit length 3 puts the NUL among the characters searched for.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos;
}

}  // namespace

namespace ini {

bool IsUtf8Content(std::string_view content) {
    return IsValidUtf8(StripBom(content));
}

std::string ReadValue(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view defaultValue, bool* found) {
    // The encoding is judged on the whole content, so one invalid UTF-8 byte anywhere makes
    // CutValue count bytes.
    const bool utf8 = IsUtf8Content(content);
    const std::string_view wantedSection = TrimSpaces(section);
    const std::string_view wantedKey = TrimSpaces(key);
    bool inSection = false;
    bool sectionSeen = false;
    for (const TTextLine& line : SplitLines(StripBom(content))) {
        if (const auto name = SectionName(line.Text)) {
            // The header after the matching section ends the search, so a later section of the
            // same name is never read.
            if (sectionSeen) {
                break;  // only the first section of that name counts
            }
            inSection = SameName(*name, wantedSection);
            sectionSeen = inSection;
            continue;
        }
        if (!inSection) {
            continue;
        }
        // Entries before the first header are skipped, since inSection starts false.
        if (const auto entry = Entry(line.Text); entry && SameName(entry->Key, wantedKey)) {
            if (found != nullptr) {
                *found = true;
            }
            return std::string(CutValue(entry->Value, utf8, kIniMaxValueLength));
        }
    }
    // Reached when the section or the key is missing.
    if (found != nullptr) {
        *found = false;
    }
    return std::string(defaultValue);
}

std::string WriteValue(std::string_view content, std::string_view section, std::string_view key,
                       std::string_view value) {
    const bool hasBom = content.starts_with(kBom);
    const std::vector<TTextLine> lines = SplitLines(StripBom(content));

    // Added lines use the first line break found in the file; an empty file, or one with no break
    // at all, gets CRLF.
    std::string newline = "\r\n";
    for (const TTextLine& line : lines) {
        if (!line.Break.empty()) {
            newline = std::string(line.Break);
            break;
        }
    }
    // The key is written trimmed, while the value keeps its bytes except for the quotes
    // NeedsQuotes asks for.
    std::string entryLine = std::string(TrimSpaces(key)) + "=";
    if (NeedsQuotes(value)) {
        entryLine += '"';
        entryLine += value;
        entryLine += '"';
    } else {
        entryLine += value;
    }

    // Where the entry goes: replace line `replace`, or insert after line `insertAfter` (the
    // section's header or its last non-blank line); with neither, a new section is appended.
    std::optional<std::size_t> replace;
    std::optional<std::size_t> insertAfter;
    const std::string_view wantedSection = TrimSpaces(section);
    const std::string_view wantedKey = TrimSpaces(key);
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionName(lines[i].Text)) {
            // insertAfter is set only once the wanted section has been found, so the next header
            // ends the scan.
            if (insertAfter) {
                break;
            }
            inSection = SameName(*name, wantedSection);
            if (inSection) {
                // Starting at the header means an empty section receives the entry directly below
                // its header.
                insertAfter = i;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (const auto entry = Entry(lines[i].Text)) {
            if (SameName(entry->Key, wantedKey)) {
                replace = i;
                break;
            }
        }
        // Blank lines are not counted, so the new entry goes above the blank lines that end the
        // section: in "[a]\nx=1\n\n[b]", setting a/y puts "y=..." right after "x=1".
        if (!TrimSpaces(lines[i].Text).empty()) {
            insertAfter = i;  // after the section's last non-blank line
        }
    }

    std::string out;
    out.reserve(content.size() + entryLine.size() + section.size() + 8);
    if (hasBom) {
        out += kBom;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (replace && *replace == i) {
            out += entryLine;
            out += lines[i].Break;
            continue;
        }
        out += lines[i].Text;
        // Only the last line can lack its break; it needs one when new lines follow it.
        const bool followed = !replace && (!insertAfter || *insertAfter == i);
        out += lines[i].Break.empty() && followed ? std::string_view(newline) : lines[i].Break;
        // The replaced line keeps its own break, while an inserted entry always gets the file's
        // newline.
        if (!replace && insertAfter && *insertAfter == i) {
            out += entryLine;
            out += newline;
        }
    }
    // Neither index set means the section was never found, so it is appended under its trimmed
    // name: empty content with section S and k=v gives "[S]\r\nk=v\r\n".
    if (!replace && !insertAfter) {
        out += '[';
        out += wantedSection;
        out += ']';
        out += newline;
        out += entryLine;
        out += newline;
    }
    return out;
}

}  // namespace ini

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
    // The file is read in full on every call; nothing is cached between calls.
    const auto content = LoadContent(FFileName);
    if (!content) {
        return std::string(defaultValue);
    }
    return ini::ReadValue(*content, section, key, defaultValue);
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // The message uses the names as the caller gave them, untrimmed.
    const std::string where = " (key \"" + std::string(key) + "\" in section \"" +
                              std::string(section) + "\" of " + FFileName + ")";
    // Every check runs before the file is read or written, so a refused call leaves it untouched.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) {
        throw Exception("A line break cannot be written into a settings value" + where);
    }
    const std::string_view trimmedKey = TrimSpaces(key);
    // The tests apply to the trimmed key: an empty key cannot be matched, '=' would move the split
    // between key and value, and a leading '[' would make the line read as a section header.
    if (trimmedKey.empty() || trimmedKey.find('=') != std::string_view::npos ||
        trimmedKey.starts_with('[')) {
        throw Exception("Invalid settings key name" + where);
    }
    // A ']' would end the header early, so the section would read back under a shorter name.
    if (section.find(']') != std::string_view::npos) {
        throw Exception("Invalid settings section name" + where);
    }

    const std::string unableToWrite = "Unable to write to " + FFileName;
    std::string content;
    // A missing file starts from empty content, so the file and the section are both created.
    if (FileExists(FFileName)) {
        const auto loaded = LoadContent(FFileName);
        if (!loaded) {
            // Rewriting a file we cannot read would lose its other lines.
            throw Exception(unableToWrite);
        }
        content = *loaded;
    }
    const std::string updated = ini::WriteValue(content, section, key, value);
    // Any Exception from the save, whatever its detail, is replaced by the one generic message.
    try {
        SaveFileAtomically(FFileName, [&updated](TStream& stream) {
            stream.WriteBuffer(updated.data(), updated.size());
        });
    } catch (const Exception&) {
        throw Exception(unableToWrite);
    }
}

}  // namespace kalligon
