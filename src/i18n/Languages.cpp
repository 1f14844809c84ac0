/*
 * Lists, sorts and reads the editor's language files. LanguagesFolder picks the folder;
 * ListLanguages matches "*.kgl" there through ListFiles and WildcardMatch, sorts the names with
 * CompareTextIgnoringCase and strips the extension. FindLanguageIndex turns the saved name into a
 * list index, and ReadLanguageValues and ReadLanguageTexts pull the "Font" section texts out of
 * the chosen file. For sorting, each name is first folded to a lower-case UTF-32 string without
 * accents; a name that is not valid UTF-8 is read as Windows-1252.
 */
#include "Languages.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/Encoding.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Streams.h"

#ifndef KALLIGON_INSTALLED_LANGUAGES
// Used only when the build does not define the macro itself.
#define KALLIGON_INSTALLED_LANGUAGES "../share/kalligon/languages/"
#endif

namespace kalligon {

namespace {

// '*' matches any run of characters, '?' any one; everything else itself.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    // starP holds the pattern index of the last '*' seen, and starN the name index where that
    // star's match currently ends; on a mismatch the star takes one more character and matching
    // resumes just after it.
    std::optional<std::size_t> starP;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP) {
            p = *starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern can match nothing, so "abc*" matches "abc".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// Decodes valid UTF-8.
std::u32string CodePoints(std::string_view utf8) {
    std::u32string out;
    // Advances by each decoded character's byte size, so the input must already be valid UTF-8;
    // FoldForSorting converts invalid text before calling.
    for (std::size_t i = 0; i < utf8.size();) {
        const TUtf8Char c = DecodeUtf8(utf8, i);
        out += c.Code;
        i += c.Size;
    }
    return out;
}

// Lower case without accents for the Latin letters of U+00C0..U+00FF; "?" keeps its character.
constexpr std::string_view kLatin1Folded[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // C0
    "d", "n", "o", "o", "o", "o", "o",  "?", "o", "u", "u", "u", "u", "y", "?", "ss",  // D0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // E0
    "d", "n", "o", "o", "o", "o", "o",  "?", "o", "u", "u", "u", "u", "y", "?", "y",   // F0
};

// Example: "Español" folds to "espanol". 'Ñ' and 'ñ' both give "n", and 'ß' gives "ss"; code
// points outside A-Z and the table's letters stay as they are.
std::u32string FoldForSorting(std::string_view text) {
    const std::string utf8 = IsValidUtf8(text) ? std::string(text) : Windows1252ToUtf8(text);
    std::u32string folded;
    for (const char32_t cp : CodePoints(utf8)) {
        if (cp >= 'A' && cp <= 'Z') {
            folded += cp - 'A' + 'a';
        } else if (cp >= 0xC0 && cp <= 0xFF && kLatin1Folded[cp - 0xC0] != "?") {
            for (const char c : kLatin1Folded[cp - 0xC0]) {
                folded += static_cast<char32_t>(c);
            }
        } else if (cp == 0xDE) {
            folded += 0xFE;  // Thorn
        } else {
            folded += cp;
        }
    }
    return folded;
}

}  // namespace

std::string_view InstalledLanguagesFolder() {
    return KALLIGON_INSTALLED_LANGUAGES;
}

std::string LanguagesFolder(const std::string& exeDir) {
    std::string beside = exeDir + "Languages/";
    if (DirectoryExists(beside)) {
        return beside;
    }
    // Example: exeDir "/usr/bin/" gives "/usr/share/kalligon/languages/".
    const std::string installed =
        std::filesystem::path(exeDir + std::string(InstalledLanguagesFolder()))
            .lexically_normal()
            .string();
    return DirectoryExists(installed) ? installed : beside;
}

std::string LanguagesFolder() {
    return LanguagesFolder(ExecutableDir());
}

std::string LanguageFileName(const std::string& languagesFolder, const std::string& name) {
    return languagesFolder + name + std::string(kLanguageExtension);
}

int CompareTextIgnoringCase(std::string_view a, std::string_view b) {
    const std::u32string fa = FoldForSorting(a);
    const std::u32string fb = FoldForSorting(b);
    if (const int c = fa.compare(fb); c != 0) {
        return c;
    }
    // The byte tie-break keeps only identical strings equal, which gives std::sort a consistent
    // ordering; "Deutsch" comes before "deutsch" because ASCII capitals precede small letters.
    return a.compare(b);
}

void ListFiles(const std::string& wildcardPath, TStringList& list) {
    const std::string folder = ExtractFilePath(wildcardPath);
    const std::string pattern = ExtractFileName(wildcardPath);
    std::vector<std::string> names;
    for (std::string& name : ListDirectory(folder)) {
        if (!name.starts_with('.') && WildcardMatch(pattern, name)) {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return CompareTextIgnoringCase(a, b) < 0;
    });
    list.Clear();
    for (std::string& name : names) {
        list.Add(std::move(name));
    }
}

std::string FileNameWithoutExt(const std::string& path) {
    std::string name = ExtractFileName(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return name;
    }
    const std::string ext = name.substr(dot);
    // ext is cut from name itself, so find never returns npos here.
    name.erase(name.find(ext), ext.size());
    return name;
}

TStringList ListLanguages(const std::string& languagesFolder) {
    TStringList files;
    ListFiles(languagesFolder + "*" + std::string(kLanguageExtension), files);
    TStringList names;
    for (const std::string_view file : files) {
        names.Add(FileNameWithoutExt(std::string(file)));
    }
    return names;
}

int FindLanguageIndex(const TStringList& names, std::string_view savedName) {
    if (names.Empty()) {
        return -1;
    }
    // The loop does not stop at a match, so a later equal entry overrides an earlier one.
    int index = 0;
    for (int i = 0; i < names.Count(); ++i) {
        if (names[i] == savedName) {
            index = i;
        }
    }
    return index;
}

std::vector<std::optional<std::string>> ReadLanguageValues(
    const std::string& fileName, const std::vector<std::string_view>& keys) {
    std::vector<std::optional<std::string>> values(keys.size());
    std::string content;
    try {
        TMemoryStream stream;
        stream.LoadFromFile(fileName);
        // The whole file is copied into a string so that the INI helpers parse it from memory.
        content.assign(reinterpret_cast<const char*>(stream.Memory()),
                       static_cast<std::size_t>(stream.Size()));
    } catch (const Exception&) {
        return values;
    }
    // The encoding is decided once for the whole file, so every value is decoded the same way.
    const bool utf8 = ini::IsUtf8Content(content);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        bool found = false;
        // found tells a missing key apart from a key whose value is empty.
        std::string value = ini::ReadValue(content, kLanguageSection, keys[i], "", &found);
        if (found) {
            values[i] = utf8 ? std::move(value) : Windows1252ToUtf8(value);
        }
    }
    return values;
}

std::array<std::string, kLanguageSettings.size()> ReadLanguageTexts(const std::string& fileName) {
    std::vector<std::string_view> keys;
    // Keys follow the order of kLanguageSettings, so texts[i] belongs to kLanguageSettings[i].
    for (const TLanguageSetting& setting : kLanguageSettings) {
        keys.push_back(setting.Key);
    }
    std::vector<std::optional<std::string>> values = ReadLanguageValues(fileName, keys);
    std::array<std::string, kLanguageSettings.size()> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A key the file lacks becomes an empty text.
        texts[i] = std::move(values[i]).value_or(std::string());
    }
    return texts;
}

}  // namespace kalligon
