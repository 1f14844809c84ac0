// Undo and redo in the main window, and the question about unsaved changes: every kind of edit
// is one step that undoes to exactly the state before (and the bytes Save wrote then), and
// closing, New, Open and dropping a font ask before unsaved work is lost.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ui/CharGrid.h"
#include "ui/GlyphMarker.h"
#include "ui/ImageView.h"

namespace kalligon::test {
namespace {

// Everything of the document a step may change.
struct TDocumentState {
    // Copied into a vector so that the defaulted == compares the characters element by element.
    std::vector<TfntChar> Chars;
    // The seven numeric parameters, in a fixed order: width, height, spacing X and Y, offset X and
    // Y, colours.
    std::vector<std::int32_t> Parameters;
    TFontType Type;
    // The definition text lines held by the fnt object, which can differ from the parsed model.
    std::vector<std::string> Definition;
    // The picture's PCX bytes, so edits that replace the image count as changes too.
    std::vector<std::uint8_t> Picture;

    // Snapshot taken after each phase; equal snapshots mean undo or redo restored every part a
    // step may touch.
    static TDocumentState Of(TMainForm& form) {
        const TFontModel& m = form.Model();
        return {
            std::vector<TfntChar>(m.FChars.begin(), m.FChars.end()),
            {m.FCharWidth, m.FCharHeight, m.FSpacingX, m.FSpacingY, m.FOffsetX, m.FOffsetY,
             m.FColors},
            m.FFontType,
            std::vector<std::string>(form.Fnt().FDefinition.begin(), form.Fnt().FDefinition.end()),
            form.Fnt().FPCX.PCXData().Bytes()};
    }
    // Member-wise comparison; it relies on TfntChar and TFontType having ==.
    bool operator==(const TDocumentState&) const = default;
};

class HistoryTest : public FileWindowTest {
protected:
    // The document's undo stack; count() and index() show how many steps were made and where the
    // undo point is.
    QUndoStack& History() { return Form->Document().History(); }

    // Types `text` into `edit` as the user does: focus, select all, keys.
    void Type(QLineEdit* edit, const char* text) {
        // Selecting all first makes the typed text replace the old value instead of being appended
        // to it.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
};

TEST_F(HistoryTest, EveryKindOfEditIsOneStepThatUndoesToTheSavedBytes) {
    struct Case {
        const char* name;
        std::function<void(TMainForm&)> edit;
        // Null where the hint is not checked; the undo tooltip is then only required to exist as
        // the enabled button.
        const char* step;  // the step's name in the hints
    };
    const Case cases[] = {
        {"typed start",
         [this](TMainForm& f) {
             // Column 2 is the character being edited. Edit8 is its start (see the undo test,
             // which compares Edit8 with StartX), and Return commits the typed value.
             Part<TCharGrid>(f, "Panel8")->CharMap->setCurrentCell(0, 2);
             Type(Part<TPositionGroup>(f, "GroupBox3")->Edit8, "40");
             QTest::keyClick(Part<TPositionGroup>(f, "GroupBox3")->Edit8, Qt::Key_Return);
         },
         nullptr},
        {"drag",
         [](TMainForm& f) {
             Part<TCharGrid>(f, "Panel8")->CharMap->setCurrentCell(0, 2);
             // A press, two moves and a release must add up to exactly one undo step, not one step
             // per move.
             TGlyphMarker* marker = Part<TPictureView>(f, "ScrollBox1")->SelChar;
             QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(2, 2));
             QTest::mouseMove(marker, QPoint(8, 2));
             QTest::mouseMove(marker, QPoint(14, 2));
             QTest::mouseRelease(marker, Qt::LeftButton, {}, QPoint(5, 2));
         },
         nullptr},
        {"width",
         [this](TMainForm& f) { Type(Part<TDefinitionsPanel>(f, "BasePanel")->CharWidth, "17"); },
         "change of the character width"},
        {"offset",
         [this](TMainForm& f) { Type(Part<TDefinitionsPanel>(f, "BasePanel")->Off1, "-3"); },
         "change of the offset"},
        {"colours",
         [this](TMainForm& f) { Type(Part<TDefinitionsPanel>(f, "BasePanel")->Cores, "77"); },
         "change of the number of colours"},
        {"type",
         [](TMainForm& f) {
             // Index 0 is taken as a type different from the fixture's, since the check at 641
             // requires a change.
             Part<TDefinitionsPanel>(f, "BasePanel")->ComboBox1->setCurrentIndex(0);
         },
         "change of the font type"},
        {"add", [](TMainForm& f) { f.SpeedButton5Click(); }, "adding a character"},
        {"insert",
         [](TMainForm& f) {
             Part<TCharGrid>(f, "Panel8")->CharMap->setCurrentCell(0, 1);
             f.InsertClick();
         },
         nullptr},
        {"delete",
         [](TMainForm& f) {
             Part<TCharGrid>(f, "Panel8")->CharMap->setCurrentCell(0, 1);
             f.SpeedButton6Click();
         },
         nullptr},
        {"rename",
         [](TMainForm& f) {
             // F2 opens the cell editor. The new name is typed over the selection and committed
             // with Return.
             TCharTable* map = Part<TCharGrid>(f, "Panel8")->CharMap;
             map->setFocus();
             map->setCurrentCell(0, 1);
             QTest::keyClick(map, Qt::Key_F2);
             auto* editor = map->findChild<QLineEdit*>();
             ASSERT_NE(editor, nullptr);
             editor->selectAll();
             QTest::keyClicks(editor, QStringLiteral("xy"));
             QTest::keyClick(editor, Qt::Key_Return);
             // Lets events queued by the commit run before the state is read.
             QCoreApplication::processEvents();
         },
         nullptr},
        {"clear", [](TMainForm& f) { f.SpeedButton7Click(); }, "clearing the characters"},
        {"definition text",
         [this](TMainForm& f) {
             // Replaces the text dialog's exec: it fills the memo with a new definition and
             // reports OK, as if the user had typed it and accepted.
             Dialogs.OnExec = [this](QDialog&) {
                 Forms.TextForm->Memo1->setPlainText(
                     QStringLiteral("[Def]\nSize = 5,5\nType = Fixed\n[Map]\nq\n"));
                 return int(QDialog::Accepted);
             };
             f.SpeedButton10Click();
         },
         "definition text"},
        {"open image",
         [this](TMainForm& f) {
             Dialogs.FileAnswers.push_back(Fixture("pcx/icon-8x1.pcx"));
             f.SpeedButton8Click();
         },
         "opening an image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs.SaveAnswers.push_back(TSaveAnswer::Discard);  // opening over the last case
        const QString path = OpenCopy("fonts/f-4x6.fnt", "font.fnt");
        // The first save makes the file this editor's own bytes, so the comparison at 657 does not
        // depend on the fixture's formatting.
        Form->SpeedButton3Click();  // the bytes this editor writes for the unedited font
        const std::vector<std::uint8_t> saved = ReadBytes(path);
        const TDocumentState before = TDocumentState::Of(*Form);
        // A disabled undo button confirms that opening started an empty history.
        ASSERT_FALSE(Part<QToolButton>(*Form, "UndoButton")->isEnabled());

        c.edit(*Form);
        ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(u'\n').toStdString();
        const TDocumentState after = TDocumentState::Of(*Form);
        EXPECT_FALSE(after == before);
        EXPECT_EQ(History().count(), 1);
        EXPECT_EQ(Form->windowTitle(), QStringLiteral("font.fnt* - Kalligon"));
        EXPECT_TRUE(Part<QToolButton>(*Form, "UndoButton")->isEnabled());
        EXPECT_FALSE(Part<QToolButton>(*Form, "RedoButton")->isEnabled());
        if (c.step != nullptr) {
            EXPECT_EQ(Part<QToolButton>(*Form, "UndoButton")->toolTip(),
                      QStringLiteral("Undo ") + c.step);
        }

        // One undo must return every part of the snapshot, clear the title's '*', and swap which
        // button is enabled.
        Form->UndoClick();
        EXPECT_TRUE(TDocumentState::Of(*Form) == before);
        EXPECT_EQ(Form->windowTitle(), QStringLiteral("font.fnt - Kalligon"));
        EXPECT_FALSE(Part<QToolButton>(*Form, "UndoButton")->isEnabled());
        EXPECT_TRUE(Part<QToolButton>(*Form, "RedoButton")->isEnabled());
        // Saving the undone state must reproduce the bytes recorded before the edit.
        Form->SpeedButton3Click();
        EXPECT_EQ(ReadBytes(path), saved);

        Form->RedoClick();
        EXPECT_TRUE(TDocumentState::Of(*Form) == after);
        EXPECT_EQ(Form->windowTitle(), QStringLiteral("font.fnt* - Kalligon"));
        // QFile::copy does not overwrite, so the copy is removed for the next round to reuse the
        // name.
        ASSERT_TRUE(QFile::remove(path));
    }
}

// Five steps in order: width, delete, spacing, add, clear. Ctrl+Z five times reaches the opened
// font, then three Ctrl+Shift+Z and one Ctrl+Y redo four steps, leaving index 4 with the spacing
// of 2 restored.
TEST_F(HistoryTest, ManyStepsUndoBackToTheOpenedFontThroughTheKeys) {
    const QString path = OpenCopy("fonts/f-4x6.fnt", "font.fnt");
    Form->SpeedButton3Click();
    const std::vector<std::uint8_t> saved = ReadBytes(path);
    const TDocumentState opened = TDocumentState::Of(*Form);
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 4);
    Type(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9, "9");
    Form->SpeedButton6Click();
    Type(Part<TDefinitionsPanel>(*Form, "BasePanel")->Space1, "2");
    Form->SpeedButton5Click();
    Form->SpeedButton7Click();
    ASSERT_EQ(History().count(), 5);
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(Form, Qt::Key_Z, Qt::ControlModifier);
    }
    EXPECT_TRUE(TDocumentState::Of(*Form) == opened);
    EXPECT_FALSE(Form->Document().Modified());
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(Form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
    QTest::keyClick(Form, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(History().index(), 4);
    // The model's count must agree with the snapshot's vector after redo, so no stale character
    // list is left behind.
    EXPECT_EQ(Form->Model().FChars.Count(), TDocumentState::Of(*Form).Chars.size());
    EXPECT_EQ(Form->Model().FSpacingX, 2);
    while (History().canUndo()) {
        Form->UndoClick();
    }
    Form->SpeedButton3Click();
    EXPECT_EQ(ReadBytes(path), saved);
}

TEST_F(HistoryTest, UndoSelectsTheCharacterItChangedAndShowsIt) {
    OpenFont(Fixture("fonts/f-4x6.fnt"));
    // Kept to compare against the restored character after the delete is undone.
    const TfntChar third = Form->Model().FChars[3];
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 3);
    Form->SpeedButton6Click();
    // The selection is moved away so that the undo, not the old selection, has to bring column 3
    // back.
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 0);
    Form->UndoClick();
    EXPECT_EQ(Form->Model().FChars[3], third);
    EXPECT_EQ(Form->Model().FCurrentChar, 3);
    EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->CharMap->currentColumn(), 3);
    // The position edits show the restored character's start and width, and the marker on the
    // picture moves with its start.
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->text().toInt(), third.StartX);
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9->text().toInt(), third.Width);
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->x(), 3 * third.StartX);
    // With the only step undone, the tooltip is the bare command.
    EXPECT_EQ(Part<QToolButton>(*Form, "UndoButton")->toolTip(),
              QStringLiteral("Undo"));  // nothing left to name
    EXPECT_EQ(Part<QToolButton>(*Form, "RedoButton")->toolTip(),
              QStringLiteral("Redo deletion of '") + Part<TCharGrid>(*Form, "Panel8")->CellText(3) +
                  QLatin1Char('\''));
}

TEST_F(HistoryTest, OpenAndNewStartAFreshHistorySaveAsKeepsIt) {
    OpenFont(Fixture("fonts/f-4x6.fnt"));
    // The font as Save would write it.
    const auto font = [this] {
        // The definition as Save would compose it, used to tell the opened text from the edited
        // one.
        TStringList lines;
        Form->ComposeDefinition(lines);
        return lines.Text();
    };
    const std::string opened = font();
    Form->SpeedButton6Click();  // Delete character: a step that changes the text
    const std::string added = font();
    ASSERT_NE(added, opened);
    // Save As to a new name keeps the one step and moves the saved point to it.
    Dialogs.FileAnswers.push_back(TempPath("copy.fnt"));
    Form->SpeedButton4Click();
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    // The same font under another name: the step stays, and the saved point is here.
    EXPECT_EQ(History().count(), 1);
    EXPECT_FALSE(Form->Document().Modified());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("copy.fnt - Kalligon"));
    // Undoing past the saved point marks the document modified under the new name, and redo makes
    // it clean again.
    Form->UndoClick();
    EXPECT_EQ(font(), opened);
    EXPECT_TRUE(Form->Document().Modified());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("copy.fnt* - Kalligon"));
    EXPECT_EQ(Form->Model().FFileName, QFile::encodeName(TempPath("copy.fnt")).toStdString());
    Form->RedoClick();
    EXPECT_EQ(font(), added);
    EXPECT_FALSE(Form->Document().Modified());

    // The add makes the document modified. After Discard, New empties the history completely.
    Form->SpeedButton5Click();
    Dialogs.SaveAnswers.push_back(TSaveAnswer::Discard);
    Form->SpeedButton1Click();
    EXPECT_EQ(History().count(), 0);
    EXPECT_FALSE(Part<QToolButton>(*Form, "UndoButton")->isEnabled());
}

// What the user does that would drop the current font.
enum class TLeave { Close, New, Open, Drop };

TEST_F(HistoryTest, LeavingUnsavedWorkAsksAndHonoursTheAnswer) {
    struct Case {
        TLeave leave;
        TSaveAnswer answer;
        // Whether the current font is replaced or the window closes.
        bool leaves;  // the font is dropped (the window closes, another font comes)
        bool saved;   // the changes are in the file
    };
    const Case cases[] = {
        {TLeave::Close, TSaveAnswer::Cancel, false, false},
        {TLeave::Close, TSaveAnswer::Discard, true, false},
        {TLeave::Close, TSaveAnswer::Save, true, true},
        {TLeave::New, TSaveAnswer::Cancel, false, false},
        {TLeave::New, TSaveAnswer::Save, true, true},
        {TLeave::Open, TSaveAnswer::Discard, true, false},
        {TLeave::Open, TSaveAnswer::Cancel, false, false},
        {TLeave::Drop, TSaveAnswer::Save, true, true},
        {TLeave::Drop, TSaveAnswer::Cancel, false, false},
    };
    // Numbers the rounds in failure messages.
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(++round);
        // A Close round that succeeded hid the window; it is shown again so every round starts the
        // same way.
        if (!Form->isVisible()) {
            Form->show();
        }
        Dialogs.SaveAnswers.push_back(TSaveAnswer::Discard);  // leaving the last round's font
        const QString path = OpenCopy("fonts/wins.fnt", "wins.fnt");
        const std::vector<std::uint8_t> original = ReadBytes(path);
        // Clearing leaves only this round's question to compare against, and only its answer
        // queued.
        Dialogs.SaveQuestions.clear();
        Dialogs.SaveAnswers.clear();
        // The edit to check for in the file afterwards: colours 77.
        Type(Part<TDefinitionsPanel>(*Form, "BasePanel")->Cores, "77");

        Dialogs.SaveAnswers.push_back(c.answer);
        // Queued in every round but used only by Open; it is cleared after the switch so it cannot
        // answer a later dialog.
        Dialogs.FileAnswers.push_back(Fixture("fonts/jg.fnt"));  // for Open
        QMimeData drop;
        drop.setUrls({QUrl::fromLocalFile(Fixture("fonts/jg.fnt"))});
        switch (c.leave) {
            case TLeave::Close:
                // close() returns whether the window actually closed, which must match the case.
                EXPECT_EQ(Form->close(), c.leaves);
                break;
            case TLeave::New:
                Form->SpeedButton1Click();
                break;
            case TLeave::Open:
                Form->SpeedButton2Click();
                break;
            case TLeave::Drop:
                ASSERT_TRUE(DragAndDrop(Form, drop));
                break;
        }
        Dialogs.FileAnswers.clear();
        EXPECT_EQ(Dialogs.SaveQuestions, QStringList{QStringLiteral("Save changes to wins.fnt?")});
        // Close loads no other font, so the file name tells nothing there; for the other cases it
        // must still be wins.fnt only when the font was kept.
        const bool stillThere = Form->Model().FFileName == QFile::encodeName(path).toStdString();
        if (c.leave != TLeave::Close) {
            EXPECT_EQ(stillThere, !c.leaves);
        }
        if (!c.leaves) {
            EXPECT_EQ(Form->Model().FColors, 77);
            EXPECT_TRUE(Form->Document().Modified());
            EXPECT_TRUE(Form->isVisible());
        }
        // The file is read back from disk and its definition parsed to see whether the 77 colours
        // reached it.
        TFNT file;
        file.LoadFromFile(QFile::encodeName(path).toStdString());
        TFontModel model;
        model.ParseDefinition(file.FDefinition);
        EXPECT_EQ(model.FColors == 77, c.saved);
        if (!c.saved) {
            // When nothing was saved, the file must be byte-identical to the copy made at the
            // start.
            EXPECT_EQ(ReadBytes(path), original);
        }
        ASSERT_TRUE(QFile::remove(path));
    }
}

TEST_F(HistoryTest, NothingIsAskedWithoutChangesAndAFailedSaveKeepsTheFont) {
    OpenFont(Fixture("fonts/wins.fnt"));
    Dialogs.FileAnswers.push_back(Fixture("fonts/jg.fnt"));
    // With no edits, opening another font asks nothing and the status bar shows the new name.
    Form->SpeedButton2Click();
    EXPECT_TRUE(Dialogs.SaveQuestions.isEmpty());
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), QStringLiteral("jg.fnt"));

    // A font from a picture has no file: Save asks for a name, and cancelling that dialog keeps
    // the window open with the font as it was.
    Dialogs.SaveAnswers.push_back(TSaveAnswer::Discard);
    Form->SpeedButton1Click();
    Dialogs.FileAnswers.push_back(Fixture("pcx/icon-8x1.pcx"));
    // Opening a picture makes an untitled font with unsaved changes.
    Form->SpeedButton8Click();
    Dialogs.SaveQuestions.clear();
    Dialogs.SaveAnswers = {TSaveAnswer::Save};
    EXPECT_FALSE(Form->close());
    EXPECT_EQ(Dialogs.SaveQuestions, QStringList{QStringLiteral("Save changes to (untitled)?")});
    EXPECT_TRUE(Form->isVisible());
    EXPECT_TRUE(Form->Document().Modified());
    // The picture is still loaded, so nothing was dropped by the failed close.
    EXPECT_FALSE(Part<TPictureView>(*Form, "ScrollBox1")->Image1->Bitmap().Empty());
}

TEST_F(HistoryTest, AnUntitledFontWithoutAPictureIsNotLostOnClose) {
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Kalligon"));
    Type(Part<TDefinitionsPanel>(*Form, "BasePanel")->Cores, "77");
    // The first edit adds "(untitled)*" to the bare title.
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("(untitled)* - Kalligon"));

    // Save in the close question cannot run without a picture: it says why and the window
    // stays open with the work.
    Dialogs.SaveAnswers = {TSaveAnswer::Save};
    EXPECT_FALSE(Form->close());
    EXPECT_EQ(Dialogs.SaveQuestions, QStringList{QStringLiteral("Save changes to (untitled)?")});
    // The error text comes from the current language's zSaveNoPicture. No file dialog is opened,
    // so the name is never asked for.
    EXPECT_EQ(Dialogs.Errors, QStringList{Form->Texts().Text("zSaveNoPicture")});
    EXPECT_TRUE(Dialogs.FileRequests.empty());
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Form->Model().FColors, 77);
    EXPECT_TRUE(Form->Document().Modified());

    // Undoing the only step makes the document clean again, and the title returns to the bare
    // name.
    Form->UndoClick();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Kalligon"));
}

TEST_F(HistoryTest, HintsNameTheStepInTheChosenLanguage) {
    OpenCopy("fonts/f-4x6.fnt", "font.fnt");
    const QString first = FontTextToQString(Form->Model().FChars[0].Glyph);
    // Three steps: rename to '&', move, spacing. One undo leaves the move as the next to undo and
    // the spacing as the next to redo.
    Form->Document().RenameChar(0, "&");
    Form->Document().SetPosition(0, 3, 2);
    Form->Document().SetParameter(TFontParameter::SpacingX, 7);
    Form->UndoClick();
    EXPECT_EQ(Part<QToolButton>(*Form, "UndoButton")->toolTip(),
              QStringLiteral("Undo move of '&'"));
    EXPECT_EQ(Part<QToolButton>(*Form, "RedoButton")->toolTip(),
              QStringLiteral("Redo change of the spacing"));
    // In the menus '&' shows as itself, not as an accelerator.
    EXPECT_EQ(Part<QAction>(*Form, "UndoAction")->text(), QStringLiteral("Undo move of '&&'"));

    const QString translated = TempPath("Translated.kgl");
    // The file gives texts for undo, redo, the move and the spacing steps, but none for the rename
    // step.
    WriteBytes(translated,
               "[Font]\nzUndo=Desfazer\nzRedo=Refazer\nzStepMove=movimento de %1\n"
               "zStepSpacing=mudan\xC3\xA7"
               "a do espa\xC3\xA7"
               "amento\n");
    // Loading a language relabels the steps already on the stack, not only new ones.
    Form->LoadLanguage(QFile::encodeName(translated).toStdString());
    // The steps already made take the new language too.
    EXPECT_EQ(Part<QToolButton>(*Form, "UndoButton")->toolTip(),
              QStringLiteral("Desfazer movimento de '&'"));
    EXPECT_EQ(Part<QToolButton>(*Form, "RedoButton")->toolTip(),
              QString::fromUtf8(u8"Refazer mudança do espaçamento"));
    // The rename is now next to undo. Its step text falls back to English, named after the glyph's
    // old name.
    Form->UndoClick();  // a key the file lacks: English
    EXPECT_EQ(Part<QToolButton>(*Form, "UndoButton")->toolTip(),
              QStringLiteral("Desfazer renaming of '%1'").arg(first));
}

}  // namespace
}  // namespace kalligon::test
