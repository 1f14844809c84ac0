/*
 * Tests the INI helpers on text in memory and the TIniFile class on real files in a temporary
 * folder. ReadValue is checked against a table of lookups covering case, blanks, quotes,
 * duplicates and line break styles, and against its cut at 2047 characters. WriteValue is checked
 * against a table of edits in which every untouched line must come back byte for byte, and each
 * result is then read back with ReadValue. The file tests check that TIniFile writes create or
 * rewrite the file, refuse bad names and values before touching it, and on failure keep the old
 * file and leave no temporary file behind.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestFiles.h"
#include "platform/Exceptions.h"

namespace kalligon {
namespace {

namespace fs = std::filesystem;

using test::ReadAll;
using test::WriteAll;

// Gives each test its own temporary folder; the file path is only a name, so a file that does not
// exist is the starting state unless a test writes one.
class IniFileTest : public testing::Test {
protected:
    void SetUp() override { file = dir / "Config.kgc"; }
    // Declared before dir, which is initialized from it; members are built in declaration order,
    // so swapping the two would read an unbuilt folder.
    test::TempFolder temp{"kalligon-ini"};
    const fs::path dir = temp.Path();
    fs::path file;
};

// ---- Reading -------------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::string content;
    const char* section;
    const char* key;
    // "<default>" here means the lookup must fall back to the default passed in by the loop below.
    std::string expected;
};

// Section and key names match without regard to case, and the blanks around names and values are
// dropped. One matching pair of quotes, single or double, is stripped. Only the first matching
// section and the first matching key in it count, so a key in a later section of the same name is
// not found.
TEST(IniReadValue, FollowsTheWindowsRules) {
    const ReadCase cases[] = {
        {"plain", "[Main]\r\nLanguage=English\r\n", "Main", "Language", "English"},
        {"section case", "[MAIN]\nLanguage=English\n", "main", "Language", "English"},
        {"key case", "[Main]\nlanguage=English\n", "Main", "LANGUAGE", "English"},
        {"blanks around name and value", "  [ Main ]\n \t Language \t=  Eng lish \t\n", "Main",
         "Language", "Eng lish"},
        {"double quotes", "[Main]\nLanguage=\" English \"\n", "Main", "Language", " English "},
        {"single quotes", "[Main]\nLanguage='English'\n", "Main", "Language", "English"},
        {"quotes inside blanks", "[Main]\nLanguage=  \"x\"  \n", "Main", "Language", "x"},
        {"mismatched quotes kept", "[Main]\nLanguage=\"English'\n", "Main", "Language",
         "\"English'"},
        {"lone quote kept", "[Main]\nLanguage=\"\n", "Main", "Language", "\""},
        {"empty value", "[Main]\nLanguage=\n", "Main", "Language", ""},
        {"empty quoted value", "[Main]\nLanguage=\"\"\n", "Main", "Language", ""},
        {"missing key", "[Main]\nOther=1\n", "Main", "Language", "<default>"},
        {"missing section", "[Other]\nLanguage=English\n", "Main", "Language", "<default>"},
        {"key of the next section", "[Main]\n[Next]\nLanguage=English\n", "Main", "Language",
         "<default>"},
        {"entry before any section", "Language=English\n[Main]\n", "Main", "Language", "<default>"},
        {"empty file", "", "Main", "Language", "<default>"},
        {"first entry wins", "[Main]\nLanguage=A\nLanguage=B\n", "Main", "Language", "A"},
        {"first section wins", "[Main]\nX=1\n[Main]\nLanguage=B\n", "Main", "Language",
         "<default>"},
        {"equals sign in value", "[Main]\nLanguage=a=b\n", "Main", "Language", "a=b"},
        {"lone CR and no final break", "[Main]\rA=1\rLanguage=x", "Main", "Language", "x"},
        {"byte order mark", "\xEF\xBB\xBF[Font]\r\nzOK=OK\r\n", "Font", "zOK", "OK"},
        {"bytes kept", "[Font]\nzFixed=Fixo \xE9\n", "Font", "zFixed", "Fixo \xE9"},
    };
    for (const ReadCase& c : cases) {
        // The case name goes into the failure message so a failing row can be told apart.
        EXPECT_EQ(ini::ReadValue(c.content, c.section, c.key, "<default>"), c.expected) << c.name;
    }
}

// 3000 'a' are cut to 2047, while exactly 2047 come back whole, so the cut is at 2047 and not at
// 2048 or below.
TEST(IniReadValue, CutsValuesAt2047Characters) {
    const std::string ascii(3000, 'a');
    EXPECT_EQ(ini::ReadValue("[F]\nk=" + ascii + "\n", "F", "k", ""), std::string(2047, 'a'));
    EXPECT_EQ(ini::ReadValue("[F]\nk=" + std::string(2047, 'b') + "\n", "F", "k", ""),
              std::string(2047, 'b'));

    // UTF-8 file: characters, not bytes, and never half a character.
    std::string utf8;
    // 2100 two-byte characters make 4200 bytes; the expected value is 2047 whole characters, which
    // is 4094 bytes and not 2047 bytes.
    for (int i = 0; i < 2100; ++i) {
        utf8 += "\xC3\xA9";  // é
    }
    std::string expected;
    for (int i = 0; i < 2047; ++i) {
        expected += "\xC3\xA9";
    }
    EXPECT_EQ(ini::ReadValue("[F]\nk=" + utf8 + "\n", "F", "k", ""), expected);

    // Windows-1252 file: one byte per character.
    const std::string latin(2100, '\xE9');
    EXPECT_EQ(ini::ReadValue("[F]\nk=" + latin + "\n", "F", "k", ""), std::string(2047, '\xE9'));
}

TEST_F(IniFileTest, MissingFileGivesTheDefault) {
    const TIniFile ini(file.string());
    EXPECT_EQ(ini.ReadString("Main", "Language", "Portuguese-BRZ"), "Portuguese-BRZ");
}

// Bytes above 127 are returned as they are in the file, with no conversion.
TEST_F(IniFileTest, ReadStringKeepsTheBytesOfAWindows1252File) {
    WriteAll(file, "[Font]\r\nzFixed=Vari\xE1vel \x80\r\n");
    EXPECT_EQ(TIniFile(file.string()).ReadString("Font", "zFixed", ""), "Vari\xE1vel \x80");
}

// ---- Writing -------------------------------------------------------------------------------

struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    // The exact text WriteValue must produce, line breaks included.
    std::string after;
};

// An existing entry's line is rewritten as key=value with the caller's spelling of the key and
// that line's own break, and every other line keeps its bytes. A missing key goes after the
// section's last entry, ahead of any blank line, and a missing section goes at the end. A new text
// gets CR LF breaks. A value with blanks at its edges or with quotes around it is put in double
// quotes.
TEST(IniWriteValue, ChangesOnlyTheEntry) {
    const WriteCase cases[] = {
        {"new file", "", "Main", "Language", "English", "[Main]\r\nLanguage=English\r\n"},
        {"replace, other lines kept byte for byte",
         "; my notes\r\n[Other]\r\nX = 1 \r\n\r\n[main]\r\n  language = Old  \r\nKeep=\"q\"\r\n",
         "Main", "Language", "English",
         "; my notes\r\n[Other]\r\nX = 1 \r\n\r\n[main]\r\nLanguage=English\r\nKeep=\"q\"\r\n"},
        {"replace keeps the line's own ending", "[Main]\nLanguage=A\r\nB=2\n", "Main", "Language",
         "C", "[Main]\nLanguage=C\r\nB=2\n"},
        {"key added after the section's last entry", "[Main]\nA=1\n\n[Next]\nB=2\n", "Main",
         "Language", "x", "[Main]\nA=1\nLanguage=x\n\n[Next]\nB=2\n"},
        {"key added to an empty section", "[Main]\n[Next]\n", "Main", "Language", "x",
         "[Main]\nLanguage=x\n[Next]\n"},
        {"section appended", "[Other]\nA=1\n", "Main", "Language", "x",
         "[Other]\nA=1\n[Main]\nLanguage=x\n"},
        {"last line without a break", "[Other]\nA=1", "Main", "Language", "x",
         "[Other]\nA=1\n[Main]\nLanguage=x\n"},
        {"key added at the end of a file without a final break", "[Main]\nA=1", "Main", "Language",
         "x", "[Main]\nA=1\nLanguage=x\n"},
        {"replace in a last line without a break", "[Main]\nLanguage=A", "Main", "Language", "B",
         "[Main]\nLanguage=B"},
        {"only the first of two entries", "[Main]\nLanguage=A\nLanguage=B\n", "Main", "Language",
         "C", "[Main]\nLanguage=C\nLanguage=B\n"},
        {"byte order mark kept", "\xEF\xBB\xBF[Main]\r\nLanguage=A\r\n", "Main", "Language", "B",
         "\xEF\xBB\xBF[Main]\r\nLanguage=B\r\n"},
        {"empty value", "[Main]\nLanguage=A\n", "Main", "Language", "", "[Main]\nLanguage=\n"},
        {"blanks quoted", "", "Main", "Language", " x ", "[Main]\r\nLanguage=\" x \"\r\n"},
        {"quoted value quoted again", "", "Main", "Language", "'x'",
         "[Main]\r\nLanguage=\"'x'\"\r\n"},
    };
    for (const WriteCase& c : cases) {
        const std::string after = ini::WriteValue(c.before, c.section, c.key, c.value);
        EXPECT_EQ(after, c.after) << c.name;
        // Whatever was written reads back exactly.
        EXPECT_EQ(ini::ReadValue(after, c.section, c.key, "<none>"), c.value) << c.name;
    }
}

// The first write creates the file with CR LF breaks. The second write edits a file that was
// rewritten behind the object's back, so WriteString must work from the file's current content,
// with the comment and other sections kept.
TEST_F(IniFileTest, WriteCreatesTheFileAndKeepsTheRestOfIt) {
    TIniFile ini(file.string());
    ini.WriteString("Main", "Language", "English");
    EXPECT_EQ(ReadAll(file), "[Main]\r\nLanguage=English\r\n");

    WriteAll(file, "# kept\n[Window]\nLeft=10\n[Main]\nLanguage=English\nZoom=4\n");
    ini.WriteString("MAIN", "language", "Spanish");
    EXPECT_EQ(ReadAll(file), "# kept\n[Window]\nLeft=10\n[Main]\nlanguage=Spanish\nZoom=4\n");
    EXPECT_EQ(ini.ReadString("Main", "Language", ""), "Spanish");
    EXPECT_EQ(temp.Entries(), 1u);  // no temporary file left behind
}

// Line breaks anywhere, a NUL in the value, an empty key, a key holding '=' or set in brackets,
// and a section holding ']' are each refused with an Exception whose message names the file.
TEST_F(IniFileTest, LineBreaksAndBrokenNamesAreRefusedBeforeTouchingTheFile) {
    WriteAll(file, "[Main]\nLanguage=English\n");
    TIniFile ini(file.string());
    const struct {
        const char* section;
        const char* key;
        std::string value;
    } bad[] = {
        {"Main", "Language", "Eng\nlish"},
        {"Main", "Language", "Eng\rlish"},
        {"Main", "Language", std::string("Eng\0lish", 8)},
        {"Main", "Lang\nuage", "x"},
        {"Ma\nin", "Language", "x"},
        {"Main", "", "x"},
        {"Main", "a=b", "x"},
        {"Main", "[x]", "x"},
        {"Ma]in", "Language", "x"},
    };
    for (const auto& c : bad) {
        try {
            ini.WriteString(c.section, c.key, c.value);
            // Reached only when a bad row was accepted.
            ADD_FAILURE() << "accepted " << c.key;
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
    try {
        // A value that would add a second entry; if it throws, the message must speak of a line
        // break, and the file comparison below also fails if the write went through.
        ini.WriteString("Main", "Language", "a\r\nb=c");
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("line break"), std::string::npos) << e.what();
    }
    // Every refusal came before the file was rewritten, so its bytes are unchanged.
    EXPECT_EQ(ReadAll(file), "[Main]\nLanguage=English\n");
}

// Under the size limit the rewrite cannot finish, so WriteString must throw "Unable to write to"
// plus the path, keep the old bytes, and leave only the one file in the folder.
TEST_F(IniFileTest, FailedWriteReportsUnableToWriteAndKeepsTheOldFile) {
    // The old content is 8 + 18 + 2 + 2000 + 2 = 2030 bytes, past the 1000-byte limit set below.
    const std::string old = "[Main]\r\nLanguage=English\r\n; " + std::string(2000, '-') + "\r\n";
    WriteAll(file, old);
    std::string message;
    {
        const test::FileSizeLimit limit(1000);  // the new file cannot be written in full
        try {
            TIniFile(file.string()).WriteString("Main", "Language", "Spanish");
        } catch (const Exception& e) {
            message = e.what();
        }
    }
    // The limit ends with the block above, so reading the file back here is not itself limited.
    EXPECT_EQ(message, "Unable to write to " + file.string());
    EXPECT_EQ(ReadAll(file), old);
    EXPECT_EQ(temp.Entries(), 1u);
}

TEST_F(IniFileTest, UncreatableFilesReportUnableToWrite) {
    // A path in a folder that does not exist and a path that is the folder itself both fail with
    // the same message.
    for (const fs::path& target : {dir / "missing" / "Config.kgc", dir}) {
        try {
            TIniFile(target.string()).WriteString("Main", "Language", "x");
            ADD_FAILURE() << target;
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + target.string());
        }
    }
    // No file or temporary file was made, so the folder is still empty.
    EXPECT_EQ(temp.Entries(), 0u);
}

}  // namespace
}  // namespace kalligon
