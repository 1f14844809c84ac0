// Opened and saved in the window, a real font comes back byte for byte, header and all; an
// edit changes only its own line.

#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "UiTestSupport.h"

namespace kalligon::test {
namespace {

// Copies each fixture font to a temporary file, opens it in the window, saves it with the
// toolbar's save button and compares the file read back raw with the fixture. Two sections are
// found through little-endian offset and length fields in the header and compared first, so a
// failure points at the part that differs before the whole file is compared. The second test
// changes one field in the definitions panel and expects the section at offset 24 to differ only
// in that line.
std::string ReadFile(const QString& path) {
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reads four bytes from `at` as a little-endian number, low byte first: bytes 10 01 00 00 give
// 0x0110, which is 272. b.at throws if the file is shorter than that.
std::uint32_t U32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b.at(at + i))) << (8 * i);
    }
    return v;
}

// The four bytes at `offsetField` give the section's start, and the next four give its length.
std::string Section(const std::string& font, std::size_t offsetField) {
    return font.substr(U32(font, offsetField), U32(font, offsetField + 4));
}

class SaveKeepsFontTest : public FileWindowTest {};

TEST_F(SaveKeepsFontTest, EveryFixtureSavedWithoutEditComesBackByteForByte) {
    for (const char* name :
         {"f-4x6.fnt", "il_combo.fnt", "jg.fnt", "name1.fnt", "rush.fnt", "wins.fnt"}) {
        const QString fixture = Fixture((std::string("fonts/") + name).c_str());
        const QString path = TempPath(name);
        ASSERT_TRUE(QFile::copy(fixture, path));
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        OpenFont(path);
        ASSERT_TRUE(Dialogs.Errors.isEmpty())
            << name << ": " << Dialogs.Errors.join(' ').toStdString();
        Form->SpeedButton3Click();  // Save
        ASSERT_TRUE(Dialogs.Errors.isEmpty()) << name;
        const std::string original = ReadFile(fixture);
        const std::string saved = ReadFile(path);
        EXPECT_EQ(Section(saved, 16), Section(original, 16)) << name;
        EXPECT_EQ(Section(saved, 24), Section(original, 24)) << name;
        // The header's version and comment and the bytes before the picture too.
        EXPECT_EQ(saved, original) << name;
    }
}

TEST_F(SaveKeepsFontTest, AnEditInThePanelRewritesOnlyItsLine) {
    const QString path = TempPath("jg.fnt");
    ASSERT_TRUE(QFile::copy(Fixture("fonts/jg.fnt"), path));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    OpenFont(path);
    const std::string before = Section(ReadFile(path), 24);
    const std::size_t at = before.find("Colors = 16");
    ASSERT_NE(at, std::string::npos);
    Part<TDefinitionsPanel>(*Form, "BasePanel")->Cores->setText(QStringLiteral("32"));
    Form->SpeedButton3Click();
    std::string expected = before;
    // 11 is the length of "Colors = 16". The new text is just as long, so every other byte of the
    // section keeps its place.
    expected.replace(at, 11, "Colors = 32");
    EXPECT_EQ(Section(ReadFile(path), 24), expected);
}

}  // namespace
}  // namespace kalligon::test
