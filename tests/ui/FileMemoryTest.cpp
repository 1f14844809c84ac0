// What the window remembers about files between runs: the recent fonts.

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace kalligon::test {
namespace {

class FileMemoryTest : public FileWindowTest {
protected:
    // The recent list as the menu shows it: the entries before the separator.
    static QList<QAction*> Entries(const TMainForm& form) {
        QList<QAction*> entries;
        for (QAction* action : form.RecentMenu->actions()) {
            if (action->isSeparator()) {
                break;
            }
            entries << action;
        }
        return entries;
    }
    static QStringList EntryTexts(const TMainForm& form) {
        QStringList texts;
        for (const QAction* action : Entries(form)) {
            texts << action->text();
        }
        return texts;
    }
    // A copy of the 4x6 fixture named `name` in the temporary folder.
    QString Copy(const char* name) {
        const QString path = TempPath(name);
        EXPECT_TRUE(QFile::copy(Fixture("fonts/f-4x6.fnt"), path));
        return path;
    }
    void Edit() { Form->SpeedButton5Click(); }
};

TEST_F(FileMemoryTest, OpenedFontsAreListedMostRecentFirstOnceEachAndSurviveARestart) {
    EXPECT_TRUE(Entries(*Form).isEmpty());
    EXPECT_EQ(Form->SpeedButton2->menu(), nullptr);  // no drop-down without a list
    EXPECT_FALSE(Form->RecentMenu->menuAction()->isEnabled());

    const QString a = Copy("a.fnt");
    const QString b = Copy("b & c.fnt");  // '&' is no accelerator in the menu
    OpenFont(a);
    OpenFont(b);
    OpenFont(a);
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(EntryTexts(*Form),
              (QStringList{QStringLiteral("&1 ") + a,
                           QStringLiteral("&2 ") +
                               QString(b).replace(QStringLiteral("&"), QStringLiteral("&&"))}));
    EXPECT_EQ(Form->SpeedButton2->menu(), Form->RecentMenu);
    EXPECT_TRUE(Form->RecentMenu->menuAction()->isEnabled());

    // A second window on the same settings file, as after a restart.
    TScriptedDialogs otherDialogs;
    TKalligonForms other = CreateForms(&otherDialogs);
    other.MainForm->SetLanguageLocations(
        QFile::encodeName(LanguageHome.filePath(QStringLiteral("Languages"))).toStdString(),
        QFile::encodeName(LanguageHome.filePath(QStringLiteral("Config.kgc"))).toStdString());
    other.MainForm->show();
    ASSERT_EQ(Entries(*other.MainForm).size(), 2);
    Entries(*other.MainForm)[1]->trigger();
    EXPECT_TRUE(otherDialogs.Errors.isEmpty());
    EXPECT_EQ(other.MainForm->Model().FFileName, QFile::encodeName(b).toStdString());
    EXPECT_EQ(other.MainForm->RecentFiles().front(), QFile::encodeName(b).toStdString());
}

TEST_F(FileMemoryTest, ChoosingARecentFontGoesThroughTheUnsavedChangesQuestion) {
    const QString a = Copy("a.fnt");
    const QString b = Copy("b.fnt");
    OpenFont(b);
    OpenFont(a);
    Edit();
    ASSERT_EQ(EntryTexts(*Form)[1], QStringLiteral("&2 ") + b);

    Dialogs.SaveAnswers = {TSaveAnswer::Cancel};
    Entries(*Form)[1]->trigger();
    EXPECT_EQ(Dialogs.SaveQuestions.size(), 1);
    EXPECT_EQ(Form->Model().FFileName, QFile::encodeName(a).toStdString());
    EXPECT_TRUE(Form->Document().Modified());

    Dialogs.SaveAnswers = {TSaveAnswer::Discard};
    Entries(*Form)[1]->trigger();
    EXPECT_EQ(Form->Model().FFileName, QFile::encodeName(b).toStdString());
    EXPECT_FALSE(Form->Document().History().canUndo());
    EXPECT_EQ(ReadBytes(a), ReadBytes(Fixture("fonts/f-4x6.fnt")));  // discarded, not saved
    EXPECT_EQ(EntryTexts(*Form).front(), QStringLiteral("&1 ") + b);
}

TEST_F(FileMemoryTest, AMissingRecentFontLeavesTheListWithAMessage) {
    const QString kept = Copy("kept.fnt");
    const QString gone = Copy("gone.fnt");
    OpenFont(gone);
    OpenFont(kept);
    Edit();
    ASSERT_TRUE(QFile::remove(gone));

    Entries(*Form)[1]->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors.front().contains(gone));
    EXPECT_TRUE(Dialogs.SaveQuestions.isEmpty());  // nothing to ask about: nothing opens
    EXPECT_EQ(Form->Model().FFileName, QFile::encodeName(kept).toStdString());
    EXPECT_TRUE(Form->Document().Modified());
    EXPECT_EQ(EntryTexts(*Form), QStringList{QStringLiteral("&1 ") + kept});
    EXPECT_EQ(Form->RecentFiles(), std::vector<std::string>{QFile::encodeName(kept).toStdString()});
}

TEST_F(FileMemoryTest, ClearListEmptiesTheMenuAndTheSettings) {
    OpenFont(Copy("a.fnt"));
    ASSERT_EQ(Entries(*Form).size(), 1);
    Form->ClearRecentAction->trigger();
    EXPECT_TRUE(Entries(*Form).isEmpty());
    EXPECT_TRUE(Form->RecentFiles().empty());
    EXPECT_EQ(Form->SpeedButton2->menu(), nullptr);
}

}  // namespace
}  // namespace kalligon::test
