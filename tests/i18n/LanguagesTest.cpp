/*
 * Tests the language-file helpers. It covers finding the languages folder beside the program or
 * under the installed share path, and listing `.kgl` files by wildcard in case-insensitive order.
 * It also covers turning file names into display names, mapping a saved name to a list index, and
 * reading keyed values from a file's [Font] section. LanguageFolderTest gives each test a fresh
 * temporary program folder that already holds a Languages subfolder, so tests create files with
 * Touch and query through Folder(). The last group reads the language files shipped in
 * KALLIGON_LANGUAGES_DIR and checks their encoding, captions and required keys.
 */
#include "i18n/Languages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "TestFiles.h"
#include "platform/Encoding.h"

namespace kalligon {
namespace {

namespace fs = std::filesystem;

using test::WriteAll;

// Copies the lines out so EXPECT_EQ can compare them against a plain vector and print both on
// failure.
std::vector<std::string> Lines(const TStringList& list) {
    return list.Lines();
}

class LanguageFolderTest : public testing::Test {
protected:
    // Runs before each test, so every test starts with an existing, empty Languages folder; tests
    // that need it missing delete it themselves.
    void SetUp() override {
        folder = exeDir / "Languages";
        fs::create_directories(folder);
    }
    void Touch(const std::string& name, const std::string& content = "[Font]\n") {
        WriteAll(folder / name, content);
    }
    // The temp folder plus a trailing slash stands for the program's directory; SetUp made
    // Languages beside it, so the lookup resolves to that folder.
    std::string Folder() const { return LanguagesFolder(exeDir.string() + "/"); }
    // Declared before exeDir because members initialise in declaration order and exeDir's
    // initialiser reads temp.Path().
    test::TempFolder temp{"kalligon-lang"};
    const fs::path exeDir = temp.Path();
    fs::path folder;
};

TEST_F(LanguageFolderTest, FolderAndFileNamesAreJoinedAsTheyAre) {
    EXPECT_EQ(Folder(), exeDir.string() + "/Languages/");
    EXPECT_EQ(LanguageFileName("/opt/k/Languages/", "English"), "/opt/k/Languages/English.kgl");
    // An empty name is not rejected: the result is the folder plus the bare extension.
    EXPECT_EQ(LanguageFileName("/opt/k/Languages/", ""), "/opt/k/Languages/.kgl");
    // Even with no argument the folder ends in a slash, so LanguageFileName can append a name
    // directly.
    EXPECT_EQ(LanguagesFolder().back(), '/');
}

// An unpacked or build-tree program keeps "Languages/" beside itself; an installed one finds
// share/kalligon/languages/ from bin/. The folder beside the program wins when both exist.
TEST(LanguagesFolderLookup, BesideTheProgramFirstThenTheInstalledFolder) {
    // Relative to the program's bin folder, one level up.
    EXPECT_EQ(InstalledLanguagesFolder(), "../share/kalligon/languages/");
    struct Case {
        const char* label;
        bool beside;     // bin/Languages/ exists
        bool installed;  // share/kalligon/languages/ exists
        // A plain file where bin/Languages/ would be, which must not count as the folder.
        bool besideIsFile;
        const char* expected;  // relative to the root
    };
    // In "neither", the lookup still answers with the folder beside the program, though it does
    // not exist.
    const Case cases[] = {
        {"both", true, true, false, "bin/Languages/"},
        {"installed only", false, true, false, "share/kalligon/languages/"},
        {"beside only", true, false, false, "bin/Languages/"},
        {"neither", false, false, false, "bin/Languages/"},
        {"a file named Languages", false, true, true, "share/kalligon/languages/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder temp{"kalligon-lookup"};
        const fs::path root = temp.Path();
        fs::create_directories(root / "bin");
        if (c.beside) {
            fs::create_directories(root / "bin" / "Languages");
        }
        if (c.besideIsFile) {
            WriteAll(root / "bin" / "Languages", "");
        }
        if (c.installed) {
            fs::create_directories(root / "share" / "kalligon" / "languages");
        }
        // For "installed only", root/bin/ plus ../share/kalligon/languages/ must equal
        // root/share/kalligon/languages/, so the returned path has the ".." resolved rather than
        // kept.
        EXPECT_EQ(LanguagesFolder(root.string() + "/bin/"), root.string() + "/" + c.expected);
    }
}

TEST_F(LanguageFolderTest, ListsMatchingNamesSortedIgnoringCase) {
    Touch("English.kgl");
    Touch("deutsch.kgl");
    Touch("Spanish.kgl");
    // Names starting with a dot, and a name that is only the extension, are left out.
    Touch(".hidden.kgl");
    Touch(".kgl");
    Touch("notes.txt");
    Touch("English.kgl.bak");
    Touch("Upper.KGL");  // another extension on this file system
    // A directory whose name matches is listed like a file.
    fs::create_directories(folder / "Folder.kgl");

    // The stale entry shows ListFiles replaces the list's contents instead of appending.
    TStringList list{"stale entry"};
    ListFiles(Folder() + "*.kgl", list);
    // "deutsch" before "English" shows the order ignores letter case, while "Upper.KGL" is absent
    // because the pattern itself matches case-sensitively.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"deutsch.kgl", "English.kgl", "Folder.kgl",
                                                     "Spanish.kgl"}));

    // "?" takes exactly one character and "*" runs across further dots, so the .bak copy matches
    // here.
    ListFiles(Folder() + "?nglish.*", list);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"English.kgl", "English.kgl.bak"}));
}

TEST_F(LanguageFolderTest, MissingFolderGivesAnEmptyList) {
    fs::remove_all(folder);
    TStringList list{"stale entry"};
    ListFiles(Folder() + "*.kgl", list);
    // The stale entry is cleared even when the folder is missing.
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(ListLanguages(Folder()).Empty());
}

TEST_F(LanguageFolderTest, ExactMatchSelectsTheSavedLanguage) {
    Touch("English.kgl");
    Touch("deutsch.kgl");
    const TStringList names = ListLanguages(Folder());
    // Display names are file names without ".kgl", in the same order as ListFiles gives.
    EXPECT_EQ(Lines(names), (std::vector<std::string>{"deutsch", "English"}));
    // Index 1 because "deutsch" sorts first.
    EXPECT_EQ(FindLanguageIndex(names, "English"), 1);
    EXPECT_EQ(FindLanguageIndex(names, "english"), 0);  // letter case counts
    // A name not in the list, or an empty one, falls back to index 0, so a language is still
    // chosen.
    EXPECT_EQ(FindLanguageIndex(names, "Portuguese-BRZ"), 0);
    EXPECT_EQ(FindLanguageIndex(names, ""), 0);
    // Only an empty list gives -1.
    EXPECT_EQ(FindLanguageIndex(TStringList{}, "English"), -1);
}

TEST_F(LanguageFolderTest, ExtensionTextIsRemovedWhereItFirstOccurs) {
    Touch("A.kglB.kgl");
    TStringList names = ListLanguages(Folder());
    // The first ".kgl" inside the name is the one removed, leaving "AB.kgl".
    EXPECT_EQ(Lines(names), (std::vector<std::string>{"AB.kgl"}));
    // Picking that name looks for a file that is not there.
    EXPECT_EQ(LanguageFileName(Folder(), names[0]), Folder() + "AB.kgl.kgl");
    EXPECT_FALSE(fs::exists(LanguageFileName(Folder(), names[0])));

    // Two files with the same display name: the last exact match is selected.
    Touch("AB.kgl.kgl");
    names = ListLanguages(Folder());
    // Two files give the same display name; both are listed.
    EXPECT_EQ(Lines(names), (std::vector<std::string>{"AB.kgl", "AB.kgl"}));
    EXPECT_EQ(FindLanguageIndex(names, "AB.kgl"), 1);
}

TEST(FileNameWithoutExt, RemovesTheFirstOccurrenceOfTheExtension) {
    // Directory parts are dropped even when they contain dots; a name without an extension is kept
    // whole; a trailing dot alone is removed.
    const std::pair<const char*, const char*> cases[] = {
        {"Deutsch.kgl", "Deutsch"},
        {"/a/b.c/Languages/English.kgl", "English"},
        {"A.kglB.kgl", "AB.kgl"},
        {"x.tar.gz", "x.tar"},
        {"noext", "noext"},
        {"/dir.with.dot/noext", "noext"},
        {".kgl", ""},
        {"Name.", "Name"},
        {"Portugu\xC3\xAAs.kgl", "Portugu\xC3\xAAs"},
    };
    for (const auto& [path, expected] : cases) {
        // Streaming the input path names the failing case.
        EXPECT_EQ(FileNameWithoutExt(path), expected) << path;
    }
}

TEST(CompareTextIgnoringCase, OrdersAsAPersonExpects) {
    // "English" before "english": case is ignored first, and only equal text is ordered by case,
    // capital first. UTF-8 names sit among the plain ones rather than after "zulu", as raw byte
    // order would put them.
    const std::vector<std::string> sorted = {
        "deutsch",
        "English",
        "english",
        "Espa\xC3\xB1ol",
        "Fran\xC3\xA7"
        "ais",
        "\xC3\x96sterreich",
        "Portugu\xC3\xAAs",
        "Portuguese-BRZ",
        "Spanish",
        "zulu",
    };
    // Each adjacent pair is checked both ways, so the order is strict and antisymmetric along the
    // list.
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        EXPECT_LT(CompareTextIgnoringCase(sorted[i], sorted[i + 1]), 0)
            << sorted[i] << " / " << sorted[i + 1];
        EXPECT_GT(CompareTextIgnoringCase(sorted[i + 1], sorted[i]), 0);
    }
    EXPECT_EQ(CompareTextIgnoringCase("Same", "Same"), 0);
    // A Windows-1252 name sorts with its UTF-8 spelling.
    EXPECT_LT(CompareTextIgnoringCase("Espa\xF1ol",
                                      "Fran\xE7"
                                      "ais"),
              0);
    // A single-byte legacy name still compares sensibly against plain ASCII.
    EXPECT_LT(CompareTextIgnoringCase("English", "Espa\xF1ol"), 0);
}

// ---- Language files ------------------------------------------------------------------------

// The value of `key` in a language file; "<none>" when the file lacks it.
std::string Value(const std::string& file, std::string_view key) {
    // ReadLanguageValues answers one optional per requested key, in request order, so one key
    // gives index 0.
    return ReadLanguageValues(file, {key})[0].value_or("<none>");
}

TEST_F(LanguageFolderTest, MissingKeysAndFilesGiveNothing) {
    // CRLF line endings are read like plain newlines.
    Touch("NoOk.kgl", "[Font]\r\nzFixed=Fixed\r\nzCancel=Cancel\r\nzAbout=About\r\n");
    const std::string file = Folder() + "NoOk.kgl";
    EXPECT_EQ(Value(file, "zOK"), "<none>");
    EXPECT_EQ(Value(file, "zCancel"), "Cancel");
    EXPECT_EQ(Value(file, "zFixed"), "Fixed");
    EXPECT_EQ(Value(file, "zAbout"), "About");

    Touch("NoSection.kgl", "[Other]\nzOK=OK\n");
    // A file without a [Font] section and a file that does not exist both give no value for every
    // key, with no error raised.
    for (const std::string& missing : {Folder() + "NoSection.kgl", Folder() + "Absent.kgl"}) {
        for (const auto& value : ReadLanguageValues(missing, {"zOK", "zFixed"})) {
            EXPECT_FALSE(value.has_value()) << missing;
        }
    }
}

TEST_F(LanguageFolderTest, OlderWindowsFilesAreDecoded) {
    // These bytes are not valid UTF-8, so the reader takes them as the older Windows code page.
    Touch("Old.kgl",
          "[Font]\r\nzVariable=Vari\xE1vel\r\nzCharPos=\" Posi\xE7\xE3o da letra: \"\r\n");
    EXPECT_EQ(Value(Folder() + "Old.kgl", "zVariable"), "Vari\xC3\xA1vel");
    // The quotes around the value are dropped and the blanks inside them kept.
    EXPECT_EQ(Value(Folder() + "Old.kgl", "zCharPos"), " Posi\xC3\xA7\xC3\xA3o da letra: ");
}

// ---- The language files we ship ------------------------------------------------------------

const fs::path kShipped = KALLIGON_LANGUAGES_DIR;

// Binary mode, so IsValidUtf8 sees the bytes unchanged with no newline translation.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // An unopenable file gives an empty string, since the stream iterator is at its end at once.
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ShippedLanguages, AreCompleteUtf8Files) {
    const TStringList names = ListLanguages(kShipped.string() + "/");
    // Exactly these three files ship, listed in sorted order.
    EXPECT_EQ(Lines(names), (std::vector<std::string>{"English", "Portuguese-BRZ", "Spanish"}));
    for (const std::string& name : names) {
        const fs::path file = kShipped / (name + ".kgl");
        const std::string content = ReadFile(file);
        EXPECT_TRUE(IsValidUtf8(content)) << name;
        // The group box caption keeps its blank at either end.
        const std::string position = Value(file.string(), "zCharPos");
        // The caption is stored quoted, so both blanks survive reading.
        EXPECT_TRUE(position.starts_with(' ') && position.ends_with(' ')) << name;
        const std::pair<const char*, const char*> shortcuts[] = {
            {"zNew", "(Ctrl+N)"},
            {"zOpen", "(Ctrl+O)"},
            {"zSave", "(Ctrl+S)"},
            {"zSaveAs", "(Ctrl+Shift+S)"},
        };
        for (const auto& [key, shortcut] : shortcuts) {
            EXPECT_TRUE(Value(file.string(), key).ends_with(shortcut)) << name << " " << shortcut;
        }
    }
}

TEST(ShippedLanguages, CarryTheEditingTextsOlderFilesLack) {
    const std::vector<std::string_view> keys = {
        "zInsert",        "zFit",        "zUndo",         "zRedo",         "zSaveChanges",
        "zSaveButton",    "zDiscard",    "zPreview",      "zFindings",     "zNoFindings",
        "zSample",        "zBank",       "zAlign",        "zScale",        "zBackground",
        "zLeft",          "zCentre",     "zRight",        "zCheckerboard", "zBlack",
        "zWhite",         "zGrey",       "zNoDefSection", "zOnly8Bit",     "zSlice",
        "zSliceFound",    "zSliceGap",   "zApply",        "zSliceNot8Bit", "zUntitled",
        "zSaveNoPicture", "zAllPictures"};
    // Maps a key to its position in keys, which is also its place in values because answers come
    // in request order; used only with keys from the list.
    const auto at = [&keys](std::string_view key) {
        return static_cast<std::size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin());
    };
    for (const char* name : {"English", "Portuguese-BRZ", "Spanish"}) {
        const auto values =
            ReadLanguageValues((kShipped / (std::string(name) + ".kgl")).string(), keys);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // ASSERT so a missing value stops the test before it is dereferenced below.
            ASSERT_TRUE(values[i].has_value()) << name << " " << keys[i];
            EXPECT_FALSE(values[i]->empty()) << name << " " << keys[i];
        }
        // Where the file name goes; the counts of glyphs and characters.
        EXPECT_NE(values[at("zSaveChanges")]->find("%1"), std::string::npos) << name;
        // The slice message needs both placeholders, %1 and %2.
        EXPECT_NE(values[at("zSliceFound")]->find("%1"), std::string::npos) << name;
        EXPECT_NE(values[at("zSliceFound")]->find("%2"), std::string::npos) << name;
    }
    // A key the file lacks reads as nothing, not as an empty text.
    const auto missing = ReadLanguageValues((kShipped / "English.kgl").string(), {"zNoSuchKey"});
    EXPECT_FALSE(missing[0].has_value());
}

TEST(ShippedLanguages, PortugueseKeepsTheWordingOfTheForms) {
    // The form captions must match this wording exactly, including the blanks around zCharPos.
    const std::string file = (kShipped / "Portuguese-BRZ.kgl").string();
    const std::pair<const char*, const char*> expected[] = {
        {"zDef",
         "Defini\xC3\xA7\xC3\xB5"
         "es:"},
        {"zSizeType", "Tipo de tamanho:"},
        {"zCharSize", "Tamanho da letra:"},
        {"zWidth", "Largura:"},
        {"zHeight", "Altura:"},
        {"zCharSpace", "Espa\xC3\xA7o entre as letras:"},
        {"zOffset", "Offset:"},
        {"zColorDepth", "N\xC3\xBAmero de cores:"},
        {"zZoom", "Zoom:"},
        {"zCharPos", " Posi\xC3\xA7\xC3\xA3o da letra: "},
        {"zStartPixel", "Inicia no pixel:"},
        {"zChars", "Caracteres:"},
        {"zFixed", "Fixo"},
        {"zVariable", "Vari\xC3\xA1vel"},
        {"zOK", "OK"},
        {"zCancel", "Cancelar"},
    };
    for (const auto& [key, text] : expected) {
        EXPECT_EQ(Value(file, key), text) << key;
    }
}

}  // namespace
}  // namespace kalligon
