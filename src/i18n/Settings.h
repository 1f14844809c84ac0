#pragma once
// The settings file "Config.kgc": section "Main", key "Language", the name of the chosen
// language (a language file's name without ".kgl"). Read once when the main window is first
// shown, written when it closes.
//
// Where it lives: beside the executable whenever that folder is writable, as it always has;
// otherwise (an installed, read-only program folder) in the user's configuration folder,
// "$XDG_CONFIG_HOME/Kalligon/" or "~/.config/Kalligon/", which a write creates when needed.
// Reading and writing use the same place, so a language chosen once is found again.

#include <string>
#include <string_view>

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

}  // namespace kalligon
