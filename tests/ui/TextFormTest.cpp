// The definition text dialog: Escape as Cancel, the find bar, and its size kept between runs.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/TextForm.h"

namespace kalligon::test {
namespace {

class TextFormTest : public FileWindowTest {
protected:
    TTextForm& Text() { return *Forms.TextForm; }
    // Runs the Definition text command with the dialog really open: `work` acts on it, then
    // the dialog must be closed by `work` itself.
    void RunTextDialog(const std::function<void(TTextForm&)>& work) {
        Dialogs.OnExec = [work](QDialog& dialog) {
            QTimer::singleShot(0, [&dialog, work] {
                work(static_cast<TTextForm&>(dialog));
                if (dialog.isVisible()) {
                    ADD_FAILURE() << "the dialog is still open";
                    dialog.reject();
                }
            });
            return dialog.exec();
        };
        Form->SpeedButton10Click();
    }
    // The selected text's first position in the dialog.
    int Found() { return Text().Memo1->textCursor().selectionStart(); }
};

TEST_F(TextFormTest, EscapeClosesAsCancelAndChangesNothing) {
    OpenCopy("fonts/f-4x6.fnt", "a.fnt");
    const auto definition = [this] {
        TStringList lines;
        Form->ComposeDefinition(lines);
        return lines.Text();
    };
    const std::string before = definition();
    RunTextDialog([](TTextForm& form) {
        form.Memo1->setPlainText(QStringLiteral("[Def]\nSize = 9,9\nType = Fixed\n[Map]\nq\n"));
        form.Memo1->setFocus();
        QTest::keyClick(form.Memo1, Qt::Key_Escape);
    });
    EXPECT_EQ(Text().result(), QDialog::Rejected);
    EXPECT_EQ(definition(), before);
    EXPECT_FALSE(Form->Document().History().canUndo());
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(TextFormTest, OneValueChangedChangesOnlyItsLineInTheSavedFile) {
    const QString path = OpenCopy("fonts/wins.fnt", "wins.fnt");  // CR LF throughout
    TFNT before;
    before.LoadFromFile(QFile::encodeName(path).toStdString());
    RunTextDialog([](TTextForm& form) {
        QString text = form.Memo1->toPlainText();
        text.replace(QStringLiteral("colors=16"), QStringLiteral("colors=32"));
        form.Memo1->setPlainText(text);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    });
    ASSERT_EQ(Form->Model().FColors, 32);
    Form->SpeedButton3Click();
    ASSERT_TRUE(Dialogs.Errors.isEmpty());

    TFNT saved;
    saved.LoadFromFile(QFile::encodeName(path).toStdString());
    TStringList expected = before.FDefinition;
    ASSERT_EQ(expected[3], "colors=16");
    expected[3] = "colors=32";
    EXPECT_EQ(saved.FDefinition.Text(), expected.Text());
    EXPECT_EQ(saved.FDefinition, expected);
}

TEST_F(TextFormTest, FindBarFindsTheNextOccurrenceAndWrapsAround) {
    Text().Memo1->setPlainText(QStringLiteral("abc\nxABy\nab"));
    Text().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Text()));
    EXPECT_FALSE(Text().FindBar->isVisible());

    Text().Memo1->setFocus();
    QTest::keyClick(Text().Memo1, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Text().FindBar->isVisible());
    EXPECT_TRUE(Text().FindEdit->hasFocus());

    QTest::keyClicks(Text().FindEdit, QStringLiteral("ab"));
    const int expected[] = {0, 5, 9, 0};  // letter case does not count; after the last, the top
    for (int at : expected) {
        QTest::keyClick(Text().FindEdit, Qt::Key_Return);
        EXPECT_EQ(Found(), at);
        EXPECT_EQ(Text().Memo1->textCursor().selectedText().toLower(), QStringLiteral("ab"));
    }
    Text().Memo1->setFocus();
    QTest::keyClick(Text().Memo1, Qt::Key_F3);  // F3 from the text as well
    EXPECT_EQ(Found(), 5);

    // Text that does not occur leaves the cursor where it was.
    Text().FindEdit->setText(QStringLiteral("zz"));
    EXPECT_FALSE(Text().FindNext());
    EXPECT_EQ(Found(), 5);
    // Nothing was changed by finding.
    EXPECT_EQ(Text().Memo1->toPlainText(), QStringLiteral("abc\nxABy\nab"));

    // Escape first closes the find bar, then the dialog.
    Text().ShowFind();
    QTest::keyClick(Text().FindEdit, Qt::Key_Escape);
    EXPECT_FALSE(Text().FindBar->isVisible());
    EXPECT_TRUE(Text().isVisible());
    QTest::keyClick(Text().Memo1, Qt::Key_Escape);
    EXPECT_FALSE(Text().isVisible());
    EXPECT_EQ(Text().result(), QDialog::Rejected);
}

TEST_F(TextFormTest, TheDialogIsResizableAndOpensAtItsLastSize) {
    EXPECT_NE(Text().minimumSize(), Text().maximumSize());
    const QSize larger(Text().width() + 150, Text().height() + 100);
    RunTextDialog([larger](TTextForm& form) {
        form.resize(larger);
        QTest::keyClick(form.Memo1, Qt::Key_Escape);
    });

    // A new run with the same settings file.
    TScriptedDialogs otherDialogs;
    TKalligonForms other = CreateFormsAtHome(otherDialogs);
    EXPECT_EQ(other.TextForm->size(), QSize(TTextForm::kDefaultWidth, TTextForm::kDefaultHeight));
    QSize opened;
    otherDialogs.OnExec = [&opened](QDialog& dialog) {
        opened = dialog.size();
        return int(QDialog::Rejected);
    };
    other.MainForm->SpeedButton10Click();
    EXPECT_EQ(opened, larger);
}

}  // namespace
}  // namespace kalligon::test
