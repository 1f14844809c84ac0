#pragma once
// The settings file "Config.kgc": section "Main", key "Language", the name of the chosen
// language (a language file's name without ".kgl"). Read once when the main window is first
// shown, written when it closes.
//
// Where it lives: beside the executable whenever that folder is writable, as it always has;
// otherwise (an installed, read-only program folder) in the user's configuration folder,
// "$XDG_CONFIG_HOME/Kalligon/" or "~/.config/Kalligon/", which a write creates when needed.
// Reading and writing use the same place, so a language chosen once is found again.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kalligon {

inline constexpr std::string_view kSettingsFileName = "Config.kgc";
inline constexpr std::string_view kSettingsSection = "Main";
inline constexpr std::string_view kSettingsLanguageKey = "Language";

// The user's configuration folder with a trailing '/': $XDG_CONFIG_HOME when it is set to an
// absolute path, otherwise the home folder followed by ".config/". Empty when neither is known.
std::string UserConfigHome();

// The settings file for a program in `exeDir` (with its trailing '/'): "<exeDir>Config.kgc"
// when `exeDir` is a writable folder or `configHome` is empty, otherwise
// "<configHome>Kalligon/Config.kgc".
std::string SettingsFileName(const std::string& exeDir, const std::string& configHome);
// SettingsFileName for the running executable and the current user.
std::string SettingsFileName();

// The saved language name: the "Language" value, or "Portuguese-BRZ" when the file, the
// section or the key is missing. A key present with an empty value reads as empty.
std::string ReadSavedLanguage(const std::string& settingsFile);

// Writes `name` as the "Language" value (written even when unchanged), creating the settings
// file's folder, the file, the section and the key as needed and keeping every other line.
// Raises kalligon::Exception "Unable to write to <settingsFile>" when that fails; the
// previous file is then left as it was.
void WriteSavedLanguage(const std::string& settingsFile, const std::string& name);

// Any other value of the settings file: `defaultValue` when the file, section or key is missing.
std::string ReadSetting(const std::string& settingsFile, std::string_view section,
                        std::string_view key, std::string_view defaultValue);
// Writes one value as WriteSavedLanguage writes the language (same folder creation, same errors).
void WriteSetting(const std::string& settingsFile, std::string_view section, std::string_view key,
                  std::string_view value);

// The recently opened fonts: section "Recent", keys "File1" (the most recent) to "File8", full
// paths as the file system names them (bytes).
inline constexpr std::size_t kMaxRecentFiles = 8;
inline constexpr std::string_view kRecentSection = "Recent";

// The list as saved: empty values skipped, a path named twice kept once, at most kMaxRecentFiles.
std::vector<std::string> ReadRecentFiles(const std::string& settingsFile);
// Saves `files` (the first kMaxRecentFiles) into File1..File8, blanking the keys beyond them.
// A path that could not be read back (a line break in it) is left out. Raises as WriteSetting.
void WriteRecentFiles(const std::string& settingsFile, const std::vector<std::string>& files);
// `files` with `path` first: an earlier mention of it removed, cut to kMaxRecentFiles.
std::vector<std::string> WithRecentFile(std::vector<std::string> files, const std::string& path);

}  // namespace kalligon
