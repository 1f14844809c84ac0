/*
 * Finds the settings file, and reads or writes the saved language name in it. SettingsFileName
 * keeps the file beside the executable when that folder is writable; otherwise it uses a
 * "Kalligon/" folder under the user's configuration home, which UserConfigHome takes from
 * XDG_CONFIG_HOME or the home folder.
 */
#include "Settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "IniFile.h"
#include "Languages.h"
#include "platform/FileSystem.h"

namespace kalligon {

namespace {

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return {};
}

}  // namespace

std::string UserConfigHome() {
    // Only an absolute XDG_CONFIG_HOME is taken; a relative one falls back to "<home>/.config/".
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        return WithSlash(xdg);
    }
    const std::string home = HomeFolder();
    // Without a home folder the result is empty, which keeps the settings beside the executable.
    return home.empty() ? std::string() : WithSlash(home) + ".config/";
}

std::string SettingsFileName(const std::string& exeDir, const std::string& configHome) {
    // An empty exeDir is checked as the current folder. Example: an unwritable "/opt/k/" with
    // "/home/u/.config" gives "/home/u/.config/Kalligon/" plus the file name.
    if (IsWritableDirectory(exeDir.empty() ? "." : exeDir) || configHome.empty()) {
        return exeDir + std::string(kSettingsFileName);
    }
    return WithSlash(configHome) + "Kalligon/" + std::string(kSettingsFileName);
}

std::string SettingsFileName() {
    return SettingsFileName(ExecutableDir(), UserConfigHome());
}

std::string ReadSavedLanguage(const std::string& settingsFile) {
    return TIniFile(settingsFile)
        .ReadString(kSettingsSection, kSettingsLanguageKey, kDefaultLanguage);
}

void WriteSavedLanguage(const std::string& settingsFile, const std::string& name) {
    const std::string folder = ExtractFilePath(settingsFile);
    // The "Kalligon/" folder under the configuration home may not exist before the first save.
    if (!folder.empty() && !DirectoryExists(folder)) {
        // A failure shows up as the write's own error just below.
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    TIniFile(settingsFile).WriteString(kSettingsSection, kSettingsLanguageKey, name);
}

}  // namespace kalligon
