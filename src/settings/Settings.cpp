/*
 * Decides where the settings file lives and reads and writes its INI values. The executable's
 * folder is used when it is writable; otherwise a folder under the user's configuration folder is
 * used, found through XDG_CONFIG_HOME, HOME or the password database. Every read and write opens
 * the file afresh through TIniFile. The recent-files list lives in numbered keys, which are
 * rewritten only where a value changed.
 */
#include "Settings.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "i18n/Languages.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace kalligon {

namespace {

// An empty folder stays empty, so callers can still test it. For example, "/home/u" becomes
// "/home/u/".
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
    // A relative or empty XDG_CONFIG_HOME is passed over. With HOME=/home/u the result is then
    // "/home/u/.config/".
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        return WithSlash(xdg);
    }
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : WithSlash(home) + ".config/";
}

std::string SettingsFileName(const std::string& exeDir, const std::string& configHome) {
    // An empty exeDir tests the current folder but yields the bare relative name. An empty
    // configHome forces the executable's folder even when it is not writable.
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
    WriteSetting(settingsFile, kSettingsSection, kSettingsLanguageKey, name);
}

std::string ReadSetting(const std::string& settingsFile, std::string_view section,
                        std::string_view key, std::string_view defaultValue) {
    return TIniFile(settingsFile).ReadString(section, key, defaultValue);
}

void WriteSetting(const std::string& settingsFile, std::string_view section, std::string_view key,
                  std::string_view value) {
    const std::string folder = ExtractFilePath(settingsFile);
    if (!folder.empty() && !DirectoryExists(folder)) {
        // A failure shows up as the write's own error just below.
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    TIniFile(settingsFile).WriteString(section, key, value);
}

namespace {

std::string RecentKey(std::size_t index) {
    return "File" + std::to_string(index + 1);
}

// A value the INI file keeps on one line and gives back unchanged.
bool Storable(const std::string& path) {
    // The three-character view includes the NUL. An empty path, or one with a carriage return,
    // line feed or NUL, is not storable.
    return !path.empty() && path.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

}  // namespace

std::vector<std::string> ReadRecentFiles(const std::string& settingsFile) {
    const TIniFile settings(settingsFile);
    std::vector<std::string> files;
    for (std::size_t i = 0; i < kMaxRecentFiles; ++i) {
        std::string path = settings.ReadString(kRecentSection, RecentKey(i), "");
        if (!path.empty() && std::find(files.begin(), files.end(), path) == files.end()) {
            files.push_back(std::move(path));
        }
    }
    return files;
}

void WriteRecentFiles(const std::string& settingsFile, const std::vector<std::string>& files) {
    std::vector<std::string> kept;
    for (const std::string& path : files) {
        // A path that is not storable takes no slot, so the paths after it move up.
        if (kept.size() < kMaxRecentFiles && Storable(path)) {
            kept.push_back(path);
        }
    }
    for (std::size_t i = 0; i < kMaxRecentFiles; ++i) {
        const std::string value = i < kept.size() ? kept[i] : std::string();
        // Only keys whose value differs are written. Keys beyond the kept paths are set to an
        // empty value rather than removed.
        if (ReadSetting(settingsFile, kRecentSection, RecentKey(i), "") != value) {
            WriteSetting(settingsFile, kRecentSection, RecentKey(i), value);
        }
    }
}

std::vector<std::string> WithRecentFile(std::vector<std::string> files, const std::string& path) {
    // Every equal entry is removed before the path goes first. For example, [a, b, c] with b
    // becomes [b, a, c].
    std::erase(files, path);
    files.insert(files.begin(), path);
    if (files.size() > kMaxRecentFiles) {
        files.resize(kMaxRecentFiles);
    }
    return files;
}

}  // namespace kalligon
