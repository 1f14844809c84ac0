#pragma once
// INI files as Windows reads and writes them, for the settings file and the language files.
//
// Format: a line "[name]" opens a section; a line "key=value" is an entry of the section above
// it; every other line (blank lines, comments, lines before the first section) is ignored by
// reads and kept as it is by writes. Reads follow the Windows initialization-file functions:
//   - section and key names match regardless of letter case (ASCII); the first section and,
//     within it, the first entry of a name win;
//   - blanks (spaces, tabs) around names and values are dropped, and a value enclosed in a pair
//     of matching quotes (single or double) loses them;
//   - a missing file, section or key gives the caller's default; an empty value reads as empty;
//   - a value is cut to its first 2047 characters.
// A file may start with a UTF-8 byte order mark, which is skipped.
//
// Text encoding: a file whose bytes are valid UTF-8 is UTF-8 (a character is a code point);
// any other file is Windows-1252 (a character is a byte), as older files written on Windows
// are. ReadString returns the value's bytes as stored; the language files decode them to UTF-8.
//
// The object holds only the file name: every call reads the file afresh, and every write
// replaces the whole file through SaveFileAtomically, so a failed write never leaves a
// half-written file behind.

#include <string>
#include <string_view>

namespace kalligon {

// The longest value a read returns, in characters.
inline constexpr std::size_t kIniMaxValueLength = 2047;

class TIniFile {
public:
    explicit TIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

    const std::string& FileName() const { return FFileName; }

    // The value's bytes as stored in the file, or `defaultValue` (returned as given) when the
    // file, the section or the key is missing. An unreadable file counts as missing.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;

    // Sets `key` in `section` to `value` (bytes, written as given). Creates the file, the
    // section or the key as needed and replaces the first entry of that name otherwise; every
    // other line of the file keeps its bytes and line ending. A value with blanks at either end
    // or in a pair of matching quotes is written quoted, so that it reads back unchanged.
    //
    // Raises kalligon::Exception:
    //   - "Unable to write to <file name>" when the file cannot be read back, created or
    //     replaced (the previous file is then left exactly as it was);
    //   - a message naming the key and the file, before anything is touched, when a line
    //     break (or NUL) in the section, key or value would break the file's line structure,
    //     when the key is empty, contains '=' or starts with '[', or the section contains ']'.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

private:
    std::string FFileName;
};

// The same rules on a file's content in memory.
namespace ini {

// The value's bytes (cut as ReadString cuts them), or `defaultValue` when the section or key is
// missing; `found`, when given, tells which.
std::string ReadValue(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view defaultValue, bool* found = nullptr);

// The content with the entry set, every other line unchanged. Does not validate its input:
// TIniFile::WriteString does that before calling it.
std::string WriteValue(std::string_view content, std::string_view section, std::string_view key,
                       std::string_view value);

// True when the content (without a leading byte order mark) is valid UTF-8.
bool IsUtf8Content(std::string_view content);

}  // namespace ini

}  // namespace kalligon
