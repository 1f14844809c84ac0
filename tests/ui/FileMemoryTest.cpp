// What the window remembers about files between runs: the recent fonts and the folder the file
// dialogs start in; and the dialogs' titles from the language file.

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QUndoStack>

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include "UiTestSupport.h"

namespace kalligon::test {
namespace {

// Fixture for the recent-font list and the remembered dialog folder; it runs on the Form, Dialogs
// and Temp folder that FileWindowTest provides.
class FileMemoryTest : public FileWindowTest {
protected:
    // The recent list as the menu shows it: the entries before the separator.
    static QList<QAction*> Entries(const TMainForm& form) {
        // The walk stops at the first separator, so actions the menu holds after it (such as the
        // clear-list command) are never counted as recent entries.
        QList<QAction*> entries;
        for (QAction* action : Part<QMenu>(form, "RecentMenu")->actions()) {
            if (action->isSeparator()) {
                break;
            }
            entries << action;
        }
        return entries;
    }
    // Texts come back as the menu shows them, with the "&1 " number prefix and any '&' in a path
    // doubled, which is why the tests build their expected strings the same way.
    static QStringList EntryTexts(const TMainForm& form) {
        QStringList texts;
        for (const QAction* action : Entries(form)) {
            texts << action->text();
        }
        return texts;
    }
    // A copy of the 4x6 fixture named `name` in the temporary folder.
    QString Copy(const char* name) {
        // Every copy holds the same font bytes, so files made this way differ only in name. EXPECT
        // rather than ASSERT lets the test go on and fail later if the copy did not happen.
        const QString path = TempPath(name);
        EXPECT_TRUE(QFile::copy(Fixture("fonts/f-4x6.fnt"), path));
        return path;
    }
    // Adds a character, the same step as the "add" case in the history tests, so the document
    // becomes modified without touching the file.
    void Edit() { Form->SpeedButton5Click(); }
};

TEST_F(FileMemoryTest, OpenedFontsAreListedMostRecentFirstOnceEachAndSurviveARestart) {
    EXPECT_TRUE(Entries(*Form).isEmpty());
    // With an empty list the open button also has no menu attached.
    EXPECT_EQ(Part<QToolButton>(*Form, "SpeedButton2")->menu(),
              nullptr);  // no drop-down without a list
    EXPECT_FALSE(Part<QMenu>(*Form, "RecentMenu")->menuAction()->isEnabled());

    const QString a = Copy("a.fnt");
    // The expected text below doubles the ampersand, so "b & c.fnt" is shown as "&2 b && c.fnt"
    // and Qt draws it literally.
    const QString b = Copy("b & c.fnt");  // '&' is no accelerator in the menu
    OpenFont(a);
    OpenFont(b);
    // Reopening a moves it back to the front instead of adding a second entry, so the list stays
    // at two: a, then b.
    OpenFont(a);
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(EntryTexts(*Form),
              (QStringList{QStringLiteral("&1 ") + a,
                           QStringLiteral("&2 ") +
                               QString(b).replace(QStringLiteral("&"), QStringLiteral("&&"))}));
    EXPECT_EQ(Part<QToolButton>(*Form, "SpeedButton2")->menu(), Part<QMenu>(*Form, "RecentMenu"));
    EXPECT_TRUE(Part<QMenu>(*Form, "RecentMenu")->menuAction()->isEnabled());

    // A second window on the same settings file, as after a restart.
    TScriptedDialogs otherDialogs;
    // A new window built on the same settings reads the stored list, so its second entry must
    // still be b.
    TKalligonForms other = CreateFormsAtHome(otherDialogs);
    other.MainForm->show();
    ASSERT_EQ(Entries(*other.MainForm).size(), 2);
    Entries(*other.MainForm)[1]->trigger();
    EXPECT_TRUE(otherDialogs.Errors.isEmpty());
    // FFileName and RecentFiles hold the path as local 8-bit bytes from QFile::encodeName, so the
    // expected values are encoded the same way.
    EXPECT_EQ(other.MainForm->Model().FFileName, QFile::encodeName(b).toStdString());
    EXPECT_EQ(other.MainForm->RecentFiles().front(), QFile::encodeName(b).toStdString());
}

TEST_F(FileMemoryTest, SaveAsListsTheNewFileFirst) {
    const QString a = Copy("a.fnt");
    OpenFont(a);
    const QString b = TempPath("b.fnt");
    // The queued answer becomes the path chosen in the Save As dialog that the next click opens.
    Dialogs.FileAnswers.push_back(b);
    Form->SpeedButton4Click();
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(EntryTexts(*Form),
              (QStringList{QStringLiteral("&1 ") + b, QStringLiteral("&2 ") + a}));
    EXPECT_EQ(Form->RecentFiles().front(), QFile::encodeName(b).toStdString());
}

TEST_F(FileMemoryTest, ChoosingARecentFontGoesThroughTheUnsavedChangesQuestion) {
    const QString a = Copy("a.fnt");
    const QString b = Copy("b.fnt");
    OpenFont(b);
    OpenFont(a);
    // The opening order leaves a at the front and b second; the edit makes the document modified,
    // so choosing b must ask first.
    Edit();
    ASSERT_EQ(EntryTexts(*Form)[1], QStringLiteral("&2 ") + b);

    // Cancel keeps everything: one question is asked, a stays open, and the edit is still unsaved.
    Dialogs.SaveAnswers = {TSaveAnswer::Cancel};
    Entries(*Form)[1]->trigger();
    EXPECT_EQ(Dialogs.SaveQuestions.size(), 1);
    EXPECT_EQ(Form->Model().FFileName, QFile::encodeName(a).toStdString());
    EXPECT_TRUE(Form->Document().Modified());

    // Discard opens b with an empty undo history, leaves a's file byte-identical to the fixture,
    // and moves b to the front of the list.
    Dialogs.SaveAnswers = {TSaveAnswer::Discard};
    Entries(*Form)[1]->trigger();
    EXPECT_EQ(Form->Model().FFileName, QFile::encodeName(b).toStdString());
    EXPECT_FALSE(Form->Document().History().canUndo());
    EXPECT_EQ(ReadBytes(a), ReadBytes(Fixture("fonts/f-4x6.fnt")));  // discarded, not saved
    EXPECT_EQ(EntryTexts(*Form).front(), QStringLiteral("&1 ") + b);
}

// The entry for a file deleted after it was opened is dropped from both the menu and the stored
// list once chosen. The open document, still modified, stays as it was.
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

TEST_F(FileMemoryTest, AFontOpenedByARelativeNameIsListedWithItsFullPath) {
    const QString full = Copy("relative.fnt");
    const QString before = QDir::currentPath();
    // The font is opened by a bare name while the working folder is the temporary one.
    ASSERT_TRUE(QDir::setCurrent(Temp.path()));
    Form->OpenFontFile(QStringLiteral("relative.fnt"));
    // The old folder is restored before any ASSERT, so a failing check cannot return early and
    // leave the process in the temporary folder.
    QDir::setCurrent(before);
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();
    // The stored entry is the absolute path, so it still works after the working folder changes.
    EXPECT_EQ(Form->RecentFiles(),
              std::vector<std::string>{
                  QFile::encodeName(QFileInfo(full).absoluteFilePath()).toStdString()});
}

TEST_F(FileMemoryTest, ClearListEmptiesTheMenuAndTheSettings) {
    OpenFont(Copy("a.fnt"));
    ASSERT_EQ(Entries(*Form).size(), 1);
    // Clearing empties the menu and the stored list, and it removes the drop-down from the open
    // button again.
    Part<QAction>(*Form, "ClearRecentAction")->trigger();
    EXPECT_TRUE(Entries(*Form).isEmpty());
    EXPECT_TRUE(Form->RecentFiles().empty());
    EXPECT_EQ(Part<QToolButton>(*Form, "SpeedButton2")->menu(), nullptr);
}

TEST_F(FileMemoryTest, FileDialogsStartInTheFontsFolderElseTheLastFolderUsed) {
    ASSERT_TRUE(QDir(Temp.path()).mkpath(QStringLiteral("fonts")));
    ASSERT_TRUE(QDir(Temp.path()).mkpath(QStringLiteral("pictures")));
    // Expected folders end in '/', the form in which the dialog requests carry them.
    const QString fonts = TempPath("fonts") + QLatin1Char('/');
    const QString pictures = TempPath("pictures") + QLatin1Char('/');
    const QString font = TempPath("fonts/a.fnt");
    ASSERT_TRUE(QFile::copy(Fixture("fonts/f-4x6.fnt"), font));
    ASSERT_TRUE(QFile::copy(Fixture("pcx/icon-8x1.pcx"), TempPath("pictures/p.pcx")));
    // Reads the start folder of the most recent file dialog the form asked for.
    const auto lastFolder = [this] { return Dialogs.FileRequests.back().Folder; };

    Form->SpeedButton2Click();           // cancelled
    EXPECT_EQ(lastFolder(), QString());  // nothing known yet
    OpenFont(font);
    // After a font is opened from fonts/, even the image dialog starts there.
    Form->SpeedButton8Click();  // cancelled
    EXPECT_EQ(lastFolder(), fonts);
    Dialogs.FileAnswers.push_back(TempPath("pictures/p.pcx"));
    Form->SpeedButton8Click();
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();
    // Opening the picture from pictures/ does not win while the current font has a file of its
    // own.
    Form->SpeedButton9Click();  // a font with a file: its folder still comes first
    EXPECT_EQ(lastFolder(), fonts);

    Dialogs.SaveAnswers = {TSaveAnswer::Discard};
    // Opening the picture was an undoable edit, so New asks first. Discard answers that question,
    // and afterwards the font has no file, so the last folder used (pictures/) decides.
    Form->SpeedButton1Click();  // New: no font folder, the picture's was used last
    Form->SpeedButton2Click();
    EXPECT_EQ(lastFolder(), pictures);

    // Remembered for the next run.
    TScriptedDialogs otherDialogs;
    TKalligonForms other = CreateFormsAtHome(otherDialogs);
    // The new window's first dialog starts in pictures/, so the folder was written to the shared
    // settings.
    other.MainForm->SpeedButton2Click();
    ASSERT_EQ(otherDialogs.FileRequests.size(), 1u);
    EXPECT_EQ(otherDialogs.FileRequests.back().Folder, pictures);
}

TEST_F(FileMemoryTest, FileDialogTitlesComeFromTheLanguageFileWithEnglishForMissingKeys) {
    OpenCopy("fonts/f-4x6.fnt", "a.fnt");
    struct Case {
        std::function<void(TMainForm&)> command;
        const char* key;
        const char* english;
    };
    const Case cases[] = {
        {[](TMainForm& f) { f.SpeedButton2Click(); }, "zOpenFontTitle", "Open Font"},
        {[](TMainForm& f) { f.SpeedButton4Click(); }, "zSaveFontTitle", "Save Font"},
        {[](TMainForm& f) { f.SpeedButton8Click(); }, "zOpenImgTitle", "Open Image"},
        {[](TMainForm& f) { f.SpeedButton9Click(); }, "zSaveImgTitle", "Save Image as PCX"},
    };
    const QString lacking = TempPath("Lacking.kgl");
    // This language file has no title keys, so every title falls back to its English text.
    WriteBytes(lacking, "[Font]\nzNew=N\n");
    const QString naming = TempPath("Naming.kgl");
    std::string text = "[Font]\n";
    for (const Case& c : cases) {
        // Each title key maps to "T " plus its own name, for example zOpenFontTitle=T
        // zOpenFontTitle, so a match proves the title came from the file.
        text += std::string(c.key) + "=T " + c.key + "\n";
    }
    WriteBytes(naming, text);

    // The two languages take turns before each command, so every dialog is checked both for the
    // fallback and for the translated title.
    for (const Case& c : cases) {
        Form->LoadLanguage(QFile::encodeName(lacking).toStdString());
        c.command(*Form);
        EXPECT_EQ(Dialogs.FileRequests.back().Title, QString::fromLatin1(c.english));
        Form->LoadLanguage(QFile::encodeName(naming).toStdString());
        c.command(*Form);
        EXPECT_EQ(Dialogs.FileRequests.back().Title, QStringLiteral("T ") + QLatin1String(c.key));
    }
}

}  // namespace
}  // namespace kalligon::test
