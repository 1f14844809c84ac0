/*
 * Tests the settings functions against real files in a temporary folder: reading and writing the
 * saved language, updating and storing the recent-files list, and choosing where the settings file
 * lives. ScopedEnv changes an environment variable and puts the old value back when it goes out of
 * scope, so UserConfigHome can be driven from HOME and XDG_CONFIG_HOME. The fixture creates an
 * "app" folder that plays the executable's folder, and names a "config" folder it does not create.
 * The settings files are INI text with CRLF line ends.
 */
#include "settings/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "platform/Exceptions.h"

namespace kalligon {
namespace {

namespace fs = std::filesystem;

using test::ReadAll;
using test::WriteAll;

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : FName(name) {
        // The old value is copied now because the pointer getenv returns may no longer be valid
        // after setenv or unsetenv.
        if (const char* old = std::getenv(name)) {
            FOld = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty FOld means the variable was unset before, so it is removed again rather than
        // set to an empty string.
        if (FOld) {
            ::setenv(FName, FOld->c_str(), 1);
        } else {
            ::unsetenv(FName);
        }
    }

private:
    // Only the pointer is stored, so the name must outlive the object; the tests pass string
    // literals.
    const char* FName;
    std::optional<std::string> FOld;
};

class SettingsTest : public testing::Test {
protected:
    void SetUp() override {
        exeDir = root / "app";
        // Left uncreated, so the fallback tests can check that writing makes config/Kalligon/
        // itself.
        configHome = root / "config";
        fs::create_directories(exeDir);
    }
    std::string ExeDir() const { return exeDir.string() + "/"; }
    test::TempFolder temp{"kalligon-settings"};
    // Members initialise in declaration order, so temp must stay declared before root, which reads
    // its path.
    const fs::path root = temp.Path();
    fs::path exeDir;
    fs::path configHome;
};

TEST_F(SettingsTest, SavedLanguageDefaultsToPortuguese) {
    const std::string file = (exeDir / "Config.kgc").string();
    // No file yet gives the default, as do the wrong section and the right section without the key
    // below.
    EXPECT_EQ(ReadSavedLanguage(file), "Portuguese-BRZ");
    WriteAll(file, "[Other]\r\nLanguage=English\r\n");
    EXPECT_EQ(ReadSavedLanguage(file), "Portuguese-BRZ");
    WriteAll(file, "[Main]\r\nZoom=3\r\n");
    EXPECT_EQ(ReadSavedLanguage(file), "Portuguese-BRZ");
    WriteAll(file, "[Main]\r\nLanguage=\r\n");
    // A key that is present but empty gives an empty name, not the default.
    EXPECT_EQ(ReadSavedLanguage(file), "");
    WriteAll(file, "[main]\r\nLANGUAGE = English \r\n");
    // Section and key match regardless of case, and spaces around the value are trimmed.
    EXPECT_EQ(ReadSavedLanguage(file), "English");
}

TEST_F(SettingsTest, WrittenLanguageIsReadBack) {
    const std::string file = (exeDir / "Config.kgc").string();
    for (const char* name : {"English", "", "Portugu\xC3\xAAs", " spaced "}) {
        WriteSavedLanguage(file, name);
        EXPECT_EQ(ReadSavedLanguage(file), name);
    }
    // Each write replaces the value; a value with leading or trailing spaces is quoted, so the
    // spaces survive the read.
    EXPECT_EQ(ReadAll(file), "[Main]\r\nLanguage=\" spaced \"\r\n");
}

TEST_F(SettingsTest, RecentFilesKeepTheLatestEightOnceEach) {
    const std::vector<std::string> nine = {"/f/1.fnt", "/f/2.fnt", "/f/3.fnt",
                                           "/f/4.fnt", "/f/5.fnt", "/f/6.fnt",
                                           "/f/7.fnt", "/f/8.fnt", "/f/9.fnt"};
    std::vector<std::string> list;
    for (const std::string& path : nine) {
        // After nine paths the oldest, "/f/1.fnt", has fallen off, leaving the newest eight,
        // newest first.
        list = WithRecentFile(list, path);
    }
    EXPECT_EQ(list, (std::vector<std::string>{"/f/9.fnt", "/f/8.fnt", "/f/7.fnt", "/f/6.fnt",
                                              "/f/5.fnt", "/f/4.fnt", "/f/3.fnt", "/f/2.fnt"}));
    // Opening one already listed moves it to the front, nothing is dropped.
    list = WithRecentFile(list, "/f/5.fnt");
    EXPECT_EQ(list, (std::vector<std::string>{"/f/5.fnt", "/f/9.fnt", "/f/8.fnt", "/f/7.fnt",
                                              "/f/6.fnt", "/f/4.fnt", "/f/3.fnt", "/f/2.fnt"}));
}

TEST_F(SettingsTest, RecentFilesAreReadBackAndShorterListsBlankTheRest) {
    const std::string file = (exeDir / "Config.kgc").string();
    WriteSavedLanguage(file, "English");
    // A file with only other settings reads as an empty list.
    EXPECT_TRUE(ReadRecentFiles(file).empty());
    const std::vector<std::string> three = {"/a b/x.fnt", " /spaced.fnt ", "/\xC3\xA9.fnt"};
    WriteRecentFiles(file, three);
    EXPECT_EQ(ReadRecentFiles(file), three);
    WriteRecentFiles(file, {"/only.fnt", "/bad\nname.fnt"});  // a line break cannot be kept
    // The shorter list blanks the later entries, and the name with a line break is dropped.
    EXPECT_EQ(ReadRecentFiles(file), std::vector<std::string>{"/only.fnt"});
    EXPECT_EQ(ReadSavedLanguage(file), "English");  // the other settings stay
}

TEST_F(SettingsTest, RecentFilesReadSkipsBlanksAndRepeats) {
    const std::string file = (exeDir / "Config.kgc").string();
    WriteAll(file,
             "[Recent]\r\nFile1=/a.fnt\r\nFile2=\r\nFile3=/b.fnt\r\nFile4=/a.fnt\r\n"
             "File9=/beyond.fnt\r\n");
    // File2 is blank, File4 repeats File1, and File9 lies past the eight slots, so only two names
    // come back.
    EXPECT_EQ(ReadRecentFiles(file), (std::vector<std::string>{"/a.fnt", "/b.fnt"}));
}

TEST_F(SettingsTest, LivesBesideTheExecutableWhenThatFolderIsWritable) {
    // ExeDir() ends with a slash, so the file name is appended directly.
    EXPECT_EQ(SettingsFileName(ExeDir(), configHome.string() + "/"), ExeDir() + "Config.kgc");
}

TEST_F(SettingsTest, FallsBackToTheUserConfigFolderWhenTheExecutableFolderIsNotWritable) {
    // A folder that does not exist cannot be written to, whoever runs the test.
    const std::string readOnlyExeDir = (root / "not-there").string() + "/";
    // configHome is given here without a trailing slash and at the next check with one; both name
    // the same file.
    const std::string file = SettingsFileName(readOnlyExeDir, configHome.string());
    EXPECT_EQ(file, configHome.string() + "/Kalligon/Config.kgc");

    EXPECT_EQ(ReadSavedLanguage(file), "Portuguese-BRZ");
    WriteSavedLanguage(file, "English");  // creates config/Kalligon/
    EXPECT_EQ(ReadAll(file), "[Main]\r\nLanguage=English\r\n");
    EXPECT_EQ(ReadSavedLanguage(SettingsFileName(readOnlyExeDir, configHome.string() + "/")),
              "English");
    // The fallback never creates the missing executable folder.
    EXPECT_FALSE(fs::exists(root / "not-there"));

    if (::geteuid() != 0) {  // permissions do not bind the superuser
        // Removing write permission from an existing folder also makes it unwritable. The
        // permissions are restored afterwards so the folder can be written again.
        fs::permissions(exeDir, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(SettingsFileName(ExeDir(), configHome.string()),
                  configHome.string() + "/Kalligon/Config.kgc");
        fs::permissions(exeDir, fs::perms::owner_all);
    }
    // Without any user folder the program's own folder is all there is.
    EXPECT_EQ(SettingsFileName(readOnlyExeDir, ""), readOnlyExeDir + "Config.kgc");
}

TEST_F(SettingsTest, UserConfigHomeFollowsXdgThenHome) {
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg/conf");
        ScopedEnv home("HOME", "/home/someone");
        // An absolute XDG_CONFIG_HOME wins over HOME and gets a trailing slash.
        EXPECT_EQ(UserConfigHome(), "/xdg/conf/");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative/conf");  // ignored: not an absolute path
        ScopedEnv home("HOME", "/home/someone/");
        // HOME's own trailing slash is not doubled before ".config/".
        EXPECT_EQ(UserConfigHome(), "/home/someone/.config/");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(UserConfigHome(), "/home/someone/.config/");
    }
}

TEST_F(SettingsTest, FailedWriteNamesTheSettingsFile) {
    // The user folder's place is taken by a file, so the folder cannot be created.
    WriteAll(root / "config", "not a folder");
    // A regular file stands where the config folder would be, so the Kalligon folder under it
    // cannot be created.
    const std::string file =
        SettingsFileName((root / "not-there").string() + "/", configHome.string());
    try {
        WriteSavedLanguage(file, "English");
        FAIL() << "the write succeeded";
    } catch (const Exception& e) {
        // The message carries the full path of the settings file.
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + file);
    }
    // The failed write leaves the blocking file untouched.
    EXPECT_EQ(ReadAll(root / "config"), "not a folder");
}

}  // namespace
}  // namespace kalligon
