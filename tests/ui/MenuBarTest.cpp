// The menu bar: every toolbar command in it, each shortcut firing once, enabled states that
// follow the toolbar, and texts from the language files.

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "UiTestSupport.h"
#include "platform/IniFile.h"
#include "ui/AboutForm.h"
#include "ui/CharGrid.h"
#include "ui/PictureView.h"
#include "ui/SliceBar.h"
#include "ui/TextForm.h"

namespace kalligon::test {
namespace {

class MenuBarTest : public FileWindowTest {
protected:
    // Counts the entries of the open font; the tests take it right after opening and compare later
    // counts with it to see what Add, Insert, Delete, Undo and Redo did.
    int Count() { return Form->Model().FChars.Count(); }
    // Every action the menu bar reaches, submenus included.
    QList<QAction*> MenuActions() {
        // Collects only leaf commands: submenu entries are descended into rather than added, and
        // separators are dropped, so each QAction in the result runs something.
        QList<QAction*> found;
        // A std::function is needed here because a plain lambda cannot name itself; capturing by
        // reference lets walk call itself for each nested menu.
        std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
            for (QAction* action : actions) {
                if (action->menu() != nullptr) {
                    walk(action->menu()->actions());
                } else if (!action->isSeparator()) {
                    found << action;
                }
            }
        };
        // The walk starts from the menu bar's top-level entries, each of which is a menu's action,
        // so the first level always recurses.
        walk(Form->menuBar()->actions());
        return found;
    }
    // KALLIGON_TEST_DATA is a string literal, so the path is joined at compile time; the folder
    // lies two levels above the test data.
    static QString LanguagesFolder() {
        return QStringLiteral(KALLIGON_TEST_DATA "/../../languages/");
    }
};

// The cases run in order and share one window, so each check sees what the earlier commands left:
// Add, Insert and Delete give count + 1, + 2, + 1; Undo restores the deleted entry (+ 2) and Redo
// deletes it again (+ 1).
TEST_F(MenuBarTest, EveryToolbarCommandIsInTheMenusAndRunsItsHandler) {
    OpenCopy("fonts/f-4x6.fnt", "a.fnt");
    const int count = Count();
    struct Case {
        QAction* action;
        QMenu* menu;
        std::function<void()> check;  // what the command did
    };
    // ExecCount is cumulative across cases: the text dialog makes it 1 and the about box 2.
    const std::vector<Case> cases = {
        {Part<QAction>(*Form, "OpenAction"), Part<QMenu>(*Form, "FileMenu"),
         [&] { EXPECT_EQ(Dialogs.FileRequests.back().Title, QStringLiteral("Abrir Fonte")); }},
        {Part<QAction>(*Form, "SaveAsAction"), Part<QMenu>(*Form, "FileMenu"),
         [&] { EXPECT_EQ(Dialogs.FileRequests.back().Title, QStringLiteral("Salvar Fonte")); }},
        {Part<QAction>(*Form, "OpenImageAction"), Part<QMenu>(*Form, "FileMenu"),
         [&] { EXPECT_EQ(Dialogs.FileRequests.back().Title, QStringLiteral("Abrir PCX")); }},
        {Part<QAction>(*Form, "SaveImageAction"), Part<QMenu>(*Form, "FileMenu"),
         [&] { EXPECT_EQ(Dialogs.FileRequests.back().Title, QStringLiteral("Salvar PCX")); }},
        {Part<QAction>(*Form, "TextAction"), Part<QMenu>(*Form, "EditMenu"),
         [&] { EXPECT_EQ(Dialogs.ExecCount, 1); }},
        {Part<QAction>(*Form, "AboutAction"), Part<QMenu>(*Form, "HelpMenu"),
         [&] { EXPECT_EQ(Dialogs.ExecCount, 2); }},
        {Part<QAction>(*Form, "AddAction"), Part<QMenu>(*Form, "FontMenu"),
         [&] { EXPECT_EQ(Count(), count + 1); }},
        {Part<QAction>(*Form, "InsertAction"), Part<QMenu>(*Form, "FontMenu"),
         [&] { EXPECT_EQ(Count(), count + 2); }},
        {Part<QAction>(*Form, "DeleteAction"), Part<QMenu>(*Form, "FontMenu"),
         [&] { EXPECT_EQ(Count(), count + 1); }},
        {Part<QAction>(*Form, "UndoAction"), Part<QMenu>(*Form, "EditMenu"),
         [&] { EXPECT_EQ(Count(), count + 2); }},
        {Part<QAction>(*Form, "RedoAction"), Part<QMenu>(*Form, "EditMenu"),
         [&] { EXPECT_EQ(Count(), count + 1); }},
        {Part<QAction>(*Form, "ZoomInAction"), Part<QMenu>(*Form, "ViewMenu"),
         [&] { EXPECT_EQ(Part<QSlider>(*Form, "Zoom")->value(), 4); }},
        {Part<QAction>(*Form, "ZoomOutAction"), Part<QMenu>(*Form, "ViewMenu"),
         [&] { EXPECT_EQ(Part<QSlider>(*Form, "Zoom")->value(), 3); }},
        {Part<QAction>(*Form, "FitAction"), Part<QMenu>(*Form, "ViewMenu"),
         [&] {
             // Fit sets the slider to whatever FitZoom computes for the current view, so the
             // expectation asks the view rather than fixing a number.
             EXPECT_EQ(Part<QSlider>(*Form, "Zoom")->value(),
                       Part<TPictureView>(*Form, "ScrollBox1")->FitZoom());
         }},
        {Part<QAction>(*Form, "SliceAction"), Part<QMenu>(*Form, "FontMenu"),
         [&] {
             // The slice proposal is cancelled at once so it does not stay open while the later
             // commands run.
             EXPECT_TRUE(Part<TPictureView>(*Form, "ScrollBox1")->ProposalShown());
             Part<TSliceBar>(*Form, "SliceBar")->CancelButton->click();
         }},
        {Part<QAction>(*Form, "ClearAction"), Part<QMenu>(*Form, "FontMenu"),
         [&] { EXPECT_EQ(Count(), 1); }},  // one empty entry left
        {Part<QAction>(*Form, "SaveAction"), Part<QMenu>(*Form, "FileMenu"),
         [&] { EXPECT_FALSE(Form->Document().Modified()); }},
        {Part<QAction>(*Form, "NewAction"), Part<QMenu>(*Form, "FileMenu"),
         [&] { EXPECT_TRUE(Form->Model().FFileName.empty()); }},
    };
    // Starting from zoom 3 makes Zoom In give 4 and Zoom Out bring it back to 3, as the two cases
    // expect.
    Part<QSlider>(*Form, "Zoom")->setValue(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action->objectName().toStdString());
        // Only the menu's own direct actions are searched, so a command placed in a submenu would
        // fail here.
        EXPECT_TRUE(c.menu->actions().contains(c.action));
        // trigger() runs the action's handler as a menu click would, without opening the menu.
        c.action->trigger();
        c.check();
    }
    EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();
    // The recent-files submenu appears in the File menu through its menuAction, not as a plain
    // action.
    EXPECT_TRUE(Part<QMenu>(*Form, "FileMenu")
                    ->actions()
                    .contains(Part<QMenu>(*Form, "RecentMenu")->menuAction()));
    EXPECT_TRUE(
        Part<QMenu>(*Form, "FileMenu")->actions().contains(Part<QAction>(*Form, "QuitAction")));
}

// Every QAction under the window is checked, whether or not it is in a menu, and each of its
// shortcuts counts separately.
TEST_F(MenuBarTest, NoTwoActionsShareAKey) {
    std::map<QString, QString> owners;
    for (QAction* action : Form->findChildren<QAction*>()) {
        for (const QKeySequence& key : action->shortcuts()) {
            // emplace refuses a key already present and keeps the first owner, so on a clash the
            // message names both the earlier owner and this action.
            const auto [at, added] =
                owners.emplace(key.toString(), action->text() + action->objectName());
            EXPECT_TRUE(added) << key.toString().toStdString() << ": " << at->second.toStdString()
                               << " and " << action->objectName().toStdString();
        }
    }
    // The editor's documented keys are all there.
    for (const char* key : {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+Q", "Ctrl+Z",
                            "Ctrl+Shift+Z", "Ctrl+Y", "Ctrl++", "Ctrl+-", "Ctrl+0"}) {
        // Each listed key is parsed and turned back into text so it matches how the actions' own
        // sequences were stored; a count of 1 means some action claims it.
        EXPECT_EQ(owners.count(QKeySequence(QString::fromLatin1(key)).toString()), 1u) << key;
    }
}

// Typed while a number field has the focus, each key runs its command exactly once: a key
// claimed twice would run nothing at all (Qt's ambiguous shortcut).
TEST_F(MenuBarTest, EachShortcutRunsItsCommandOnce) {
    OpenCopy("fonts/f-4x6.fnt", "a.fnt");
    const int count = Count();
    // A line edit handles some keys itself, such as Delete and Insert, so it shows which keys the
    // window's shortcuts still take while a field has the focus.
    QLineEdit* field = Part<TDefinitionsPanel>(*Form, "BasePanel")->CharWidth;
    // The field is focused again before every key, whatever focus the previous command left
    // behind.
    const auto press = [&](QKeyCombination keys) {
        field->setFocus();
        QTest::keyClick(field, keys.key(), keys.keyboardModifiers());
    };
    // Two edits; the undo below leaves count + 1, so each click added one entry.
    Form->SpeedButton5Click();
    Form->SpeedButton5Click();
    press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(Count(), count + 1);
    press(Qt::CTRL | Qt::Key_Y);
    EXPECT_EQ(Count(), count + 2);
    // Undo then Ctrl+Shift+Z returns to count + 2, showing that both Ctrl+Y and Ctrl+Shift+Z redo.
    press(Qt::CTRL | Qt::Key_Z);
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    EXPECT_EQ(Count(), count + 2);

    // Zoom 5 leaves room to step up and down by one.
    Part<QSlider>(*Form, "Zoom")->setValue(5);
    press(Qt::CTRL | Qt::Key_Plus);
    EXPECT_EQ(Part<QSlider>(*Form, "Zoom")->value(), 6);
    press(Qt::CTRL | Qt::Key_Minus);
    EXPECT_EQ(Part<QSlider>(*Form, "Zoom")->value(), 5);
    press(Qt::CTRL | Qt::Key_0);
    EXPECT_EQ(Part<QSlider>(*Form, "Zoom")->value(),
              Part<TPictureView>(*Form, "ScrollBox1")->FitZoom());

    // The font was opened from a file, so Ctrl+S saves under that name and the document becomes
    // unmodified.
    press(Qt::CTRL | Qt::Key_S);
    EXPECT_FALSE(Form->Document().Modified());
    press(Qt::CTRL | Qt::Key_O);
    EXPECT_EQ(Dialogs.FileRequests.size(), 2u);  // the opening one, then this one

    // Delete and Insert in a field type, they do not reach the characters.
    field->setText(QStringLiteral("12"));
    // With the cursor before "1", Delete removes that digit and leaves "2", so the key reached the
    // field and not the character list.
    field->setCursorPosition(0);
    press(Qt::Key_Delete);
    EXPECT_EQ(field->text(), QStringLiteral("2"));
    // Insert leaves the count at count + 2, so no entry was inserted.
    press(Qt::Key_Insert);
    EXPECT_EQ(Count(), count + 2);

    // Ctrl+Q asks once about the unsaved work; Cancel keeps the window.
    Form->SpeedButton5Click();
    // The edit just made leaves the font modified, so quitting asks the save question exactly
    // once; the window stays visible afterwards.
    press(Qt::CTRL | Qt::Key_Q);
    EXPECT_EQ(Dialogs.SaveQuestions.size(), 1);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(MenuBarTest, EnabledStatesFollowTheToolbar) {
    OpenCopy("fonts/f-4x6.fnt", "a.fnt");
    // Compares each menu action with its toolbar button, for undo and for redo, so the pair can be
    // checked after every change.
    const auto same = [this] {
        EXPECT_EQ(Part<QAction>(*Form, "UndoAction")->isEnabled(),
                  Part<QToolButton>(*Form, "UndoButton")->isEnabled());
        EXPECT_EQ(Part<QAction>(*Form, "RedoAction")->isEnabled(),
                  Part<QToolButton>(*Form, "RedoButton")->isEnabled());
    };
    // A freshly opened font has an empty history, so Undo starts disabled.
    EXPECT_FALSE(Part<QAction>(*Form, "UndoAction")->isEnabled());
    same();
    Form->SpeedButton5Click();
    EXPECT_TRUE(Part<QAction>(*Form, "UndoAction")->isEnabled());
    EXPECT_FALSE(Part<QAction>(*Form, "RedoAction")->isEnabled());
    same();
    // Undoing through the toolbar handler must enable Redo in the menu as well as on the toolbar.
    Form->UndoClick();
    EXPECT_TRUE(Part<QAction>(*Form, "RedoAction")->isEnabled());
    same();

    // At the slider's maximum only zooming in is refused; at its minimum only zooming out.
    Part<QSlider>(*Form, "Zoom")->setValue(Part<QSlider>(*Form, "Zoom")->maximum());
    EXPECT_FALSE(Part<QAction>(*Form, "ZoomInAction")->isEnabled());
    EXPECT_TRUE(Part<QAction>(*Form, "ZoomOutAction")->isEnabled());
    Part<QSlider>(*Form, "Zoom")->setValue(Part<QSlider>(*Form, "Zoom")->minimum());
    EXPECT_TRUE(Part<QAction>(*Form, "ZoomInAction")->isEnabled());
    EXPECT_FALSE(Part<QAction>(*Form, "ZoomOutAction")->isEnabled());
}

TEST_F(MenuBarTest, MenuTextsComeFromTheLanguageFileAndFollowASwitch) {
    // LoadLanguage takes a std::string path; QFile::encodeName gives the file name in the local
    // 8-bit encoding.
    const auto load = [this](const QString& file) {
        Form->LoadLanguage(QFile::encodeName(file).toStdString());
    };
    load(LanguagesFolder() + QStringLiteral("Portuguese-BRZ.kgl"));
    EXPECT_EQ(Part<QMenu>(*Form, "FileMenu")->title(), QStringLiteral("&Arquivo"));
    EXPECT_EQ(Part<QAction>(*Form, "QuitAction")->text(), QStringLiteral("Sa&ir"));
    EXPECT_EQ(Part<QMenu>(*Form, "RecentMenu")->title(), QStringLiteral("Abrir &recente"));
    // Loading a second file must replace the texts already shown, not only set them at startup.
    load(LanguagesFolder() + QStringLiteral("Spanish.kgl"));
    EXPECT_EQ(Part<QMenu>(*Form, "FileMenu")->title(), QStringLiteral("&Archivo"));
    EXPECT_EQ(Part<QMenu>(*Form, "HelpMenu")->title(), QStringLiteral("A&yuda"));

    // A file without the menu's keys: English.
    const QString old = TempPath("Old.kgl");
    // The file has a single key and none of the menu's, so every menu text falls back to the
    // English one.
    WriteBytes(old, "[Font]\nzNew=N\n");
    load(old);
    EXPECT_EQ(Part<QMenu>(*Form, "FileMenu")->title(), QStringLiteral("&File"));
    EXPECT_EQ(Part<QMenu>(*Form, "FontMenu")->title(), QStringLiteral("F&ont"));
    EXPECT_EQ(Part<QAction>(*Form, "FitAction")->text(), QStringLiteral("&Fit Height"));
}

// The shipped language files name the same keys, so none falls back to English by accident;
// and within each menu no two entries share an accelerator.
TEST_F(MenuBarTest, ShippedLanguagesNameEveryKeyAndKeepAcceleratorsApart) {
    // A key is the text before the first '=' on a line starting with 'z'; lines with no '=' or
    // with '=' first are skipped.
    const auto keys = [](const QString& file) {
        QSet<QString> names;
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
        for (const QByteArray& line : in.readAll().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (line.startsWith('z') && equals > 0) {
                names << QString::fromUtf8(line.left(equals));
            }
        }
        return names;
    };
    // English is the reference set; it is also in the loop, so its accelerators are checked like
    // the others.
    const QSet<QString> english = keys(LanguagesFolder() + QStringLiteral("English.kgl"));
    for (const char* name : {"English.kgl", "Portuguese-BRZ.kgl", "Spanish.kgl"}) {
        const QString file = LanguagesFolder() + QString::fromLatin1(name);
        EXPECT_EQ(keys(file), english) << name;
        Form->LoadLanguage(QFile::encodeName(file).toStdString());
        for (QMenu* menu : {Part<QMenu>(*Form, "FileMenu"), Part<QMenu>(*Form, "EditMenu"),
                            Part<QMenu>(*Form, "ViewMenu"), Part<QMenu>(*Form, "FontMenu"),
                            Part<QMenu>(*Form, "HelpMenu")}) {
            QSet<QChar> used;
            for (const QAction* action : menu->actions()) {
                const QString text = action->text();
                // Only the first '&' counts; "&&" is a literal ampersand and a trailing '&' marks
                // nothing, so both are skipped, as are separators with no text.
                const qsizetype amp = text.indexOf(QLatin1Char('&'));
                if (amp < 0 || amp + 1 >= text.size() || text[amp + 1] == QLatin1Char('&')) {
                    continue;
                }
                // Lowercased so "&A" and "&a" clash; for "Sa&ir" the accelerator is 'i'.
                const QChar accelerator = text[amp + 1].toLower();
                EXPECT_FALSE(used.contains(accelerator))
                    << name << ": " << text.toStdString() << " in " << menu->title().toStdString();
                used << accelerator;
            }
        }
    }
}

}  // namespace
}  // namespace kalligon::test
