#pragma once
// Language files: INI files "<name>.kgl" in the folder "Languages/" beside the executable (or,
// installed, in share/kalligon/languages/), one per language, each with the section "Font" that
// holds the texts of the user interface. This header gives what the editor needs to list them, pick
// one and apply it; the window and its panels do the applying themselves.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/StringList.h"

namespace kalligon {

// The language used when the settings name none.
inline constexpr std::string_view kDefaultLanguage = "Portuguese-BRZ";
inline constexpr std::string_view kLanguageExtension = ".kgl";
inline constexpr std::string_view kLanguageSection = "Font";

// Where `cmake --install` puts the language files, relative to the installed executable's
// folder, with a trailing '/': "../share/kalligon/languages/" for the usual bin/ and share/.
std::string_view InstalledLanguagesFolder();

// The folder of the language files for a program in `exeDir` (with its trailing '/'):
// "<exeDir>Languages/" when that folder exists (the build tree, an unpacked copy), otherwise the
// installed folder (InstalledLanguagesFolder, ".." resolved) when that one exists, otherwise
// "<exeDir>Languages/" again, which then lists no language.
std::string LanguagesFolder(const std::string& exeDir);
// LanguagesFolder of the running executable's folder.
std::string LanguagesFolder();

// The path of the language file `name`: folder, name and ".kgl" joined as they are. An empty
// name gives the folder followed by ".kgl", which is never listed (its name begins with ".").
std::string LanguageFileName(const std::string& languagesFolder, const std::string& name);

// Fills `list` (cleared first) with the bare names of the entries of the folder of
// `wildcardPath` that match its last part, a pattern with '*' (any run of characters) and '?'
// (one character). Letter case matters, as it does for the file system here. Entries whose
// name begins with "." are skipped; folders that match are listed like files. The list is
// sorted by CompareTextIgnoringCase. A missing or unreadable folder gives an empty list.
void ListFiles(const std::string& wildcardPath, TStringList& list);

// The file name part of `path` with its extension (from the name's last "." to its end)
// removed where that text first occurs in the name: "Deutsch.kgl" gives "Deutsch", and
// "A.kglB.kgl" gives "AB.kgl". A name without a dot is returned whole.
std::string FileNameWithoutExt(const std::string& path);

// Orders names as a person expects in a list: letter case and the accents of Latin letters
// do not count ("deutsch" < "English" < "Español" < "Português"); names equal in that sense
// are ordered by their bytes, so the order is always the same. Names that are not valid UTF-8
// are read as Windows-1252. Returns <0, 0 or >0.
int CompareTextIgnoringCase(std::string_view a, std::string_view b);

// The display names (FileNameWithoutExt) of the language files in `languagesFolder`, in the
// sorted order of ListFiles.
TStringList ListLanguages(const std::string& languagesFolder);

// The index to select in the language list for the saved name: the last entry equal to it
// (bytes, letter case included), 0 when none is, -1 when the list is empty.
int FindLanguageIndex(const TStringList& names, std::string_view savedName);

// The values of `keys` in the "Font" section of a language file, decoded to UTF-8
// (Windows-1252 files to UTF-8, UTF-8 files as they are); nothing for a key the file lacks (every
// key, when the file cannot be read).
std::vector<std::optional<std::string>> ReadLanguageValues(
    const std::string& fileName, const std::vector<std::string_view>& keys);

}  // namespace kalligon
