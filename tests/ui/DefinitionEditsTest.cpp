// Fonts as real files write them, opened and edited in the window: characters keep their names
// and the places the game draws them at, values behind a comment are read, a type switch keeps
// every cell, and an entry without a name never reaches the file.

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "UiTestSupport.h"
#include "ui/CharGrid.h"

namespace kalligon::test {
namespace {

class DefinitionEditsTest : public FileWindowTest {
protected:
    // A font with the picture of f-4x6.fnt and `text` as its definition, opened.
    QString OpenWithText(const std::string& text) {
        TFNT font;
        font.LoadFromFile(QFile::encodeName(Fixture("fonts/f-4x6.fnt")).toStdString());
        font.FDefinition.SetText(text);
        const QString path = TempPath("font.fnt");
        font.SaveToFile(QFile::encodeName(path).toStdString());
        OpenFont(path);
        EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(' ').toStdString();
        return path;
    }

    // The definition text section of the file at `path`.
    static std::string SavedText(const QString& path) {
        TFNT font;
        font.LoadFromFile(QFile::encodeName(path).toStdString());
        return font.FDefinition.Text();
    }

    QString Cell(int column) const { return Part<TCharGrid>(*Form, "Panel8")->CellText(column); }

    void Select(int column) {
        Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, column);
        QCoreApplication::processEvents();
    }

    void Commit(QLineEdit* edit, const char* text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

TEST_F(DefinitionEditsTest, OneFieldLinesShowTheirNamesAndTheGamesPlaces) {
    const std::string text =
        "[Def]\r\nSize = 4,6\r\nType = Variable\r\n[Map]\r\nA\r\nB\r\n; gap\r\nC\r\n";
    const QString path = OpenWithText(text);
    EXPECT_EQ(Cell(0), QStringLiteral("A"));
    EXPECT_EQ(Cell(2), QStringLiteral("C"));
    Select(2);
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->text(),
              QStringLiteral("12"));  // the comment line counts
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9->text(), QStringLiteral("4"));

    // Saved untouched: the same text; one width edited: only its line.
    Form->SpeedButton3Click();
    EXPECT_EQ(SavedText(path), text);
    Commit(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9, "3");
    Form->SpeedButton3Click();
    EXPECT_EQ(SavedText(path),
              "[Def]\r\nSize = 4,6\r\nType = Variable\r\n[Map]\r\nA\r\nB\r\n; gap\r\nC 12 3\r\n");
}

TEST_F(DefinitionEditsTest, ValuesBeforeACommentOpenAndKeepTheComment) {
    const QString path = OpenWithText(
        "[Def]\r\nSize = 3,6 ;size in pixels\r\nSpacing = -200\r\nColors = 16 ; note\r\n"
        "Type = Variable\r\n[Map]\r\nA 0 3\r\n");
    EXPECT_EQ(Form->Model().FCharWidth, 3);
    EXPECT_EQ(Form->Model().FSpacingX, -200);
    EXPECT_EQ(Form->Model().FColors, 16);
    Commit(Part<TDefinitionsPanel>(*Form, "BasePanel")->Cores, "32");
    Form->SpeedButton3Click();
    EXPECT_EQ(SavedText(path),
              "[Def]\r\nSize = 3,6 ;size in pixels\r\nSpacing = -200\r\nColors = 32 ; note\r\n"
              "Type = Variable\r\n[Map]\r\nA 0 3\r\n");
}

TEST_F(DefinitionEditsTest, MakingAFixedFontVariableKeepsEveryCellAndUndoes) {
    const QString path = TempPath("jg.fnt");
    ASSERT_TRUE(QFile::copy(Fixture("fonts/jg.fnt"), path));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    OpenFont(path);
    const std::string original = SavedText(path);
    const TFontModel before = Form->Model();

    Part<TDefinitionsPanel>(*Form, "BasePanel")->ComboBox1->setCurrentIndex(1);  // Variable
    ASSERT_EQ(Form->Model().FFontType, TFontType::Variable);
    for (int i = 0; i < before.FChars.Count(); ++i) {
        EXPECT_EQ(Form->Model().CharCell(i).Start, before.CharCell(i).Start) << i;
        EXPECT_EQ(Form->Model().CharCell(i).Width, before.CharCell(i).Width) << i;
    }
    Form->SpeedButton3Click();
    std::string expected = original;
    expected.replace(expected.find("Type = Fixed"), 12, "Type = Variable");
    EXPECT_EQ(SavedText(path), expected);

    Form->Document().History().undo();
    EXPECT_EQ(Form->Model().FFontType, TFontType::Fixed);
    EXPECT_TRUE(Form->Model().FChars == before.FChars);
    Form->SpeedButton3Click();
    EXPECT_EQ(SavedText(path), original);
}

TEST_F(DefinitionEditsTest, AnEntryIsWrittenOnceItHasAName) {
    const std::string text = "[Def]\r\nSize = 3,6\r\nType = Variable\r\n[Map]\r\nA 0 3\r\n";
    const QString path = OpenWithText(text);
    Form->SpeedButton5Click();  // Add character
    Select(0);
    Form->InsertClick();
    Form->SpeedButton3Click();
    EXPECT_EQ(SavedText(path), text);

    // After Clear, a name typed into the empty grid makes the character.
    Form->SpeedButton7Click();  // Clear characters
    Form->SpeedButton3Click();
    EXPECT_EQ(SavedText(path), "[Def]\r\nSize = 3,6\r\nType = Variable\r\n[Map]\r\n");
    TCharTable* map = Part<TCharGrid>(*Form, "Panel8")->CharMap;
    map->setFocus();
    map->setCurrentCell(0, 0);
    QTest::keyClick(map, Qt::Key_F2);
    auto* editor = map->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("x"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    Form->SpeedButton3Click();
    EXPECT_EQ(SavedText(path), "[Def]\r\nSize = 3,6\r\nType = Variable\r\n[Map]\r\nx 0 0\r\n");
}

}  // namespace
}  // namespace kalligon::test
