/*
 * Builds the modal text-editing dialog: a non-wrapping text area, a find bar hidden until Ctrl+F,
 * and OK and Cancel centred beneath, all in one column. Ctrl+F calls ShowFind, while F3 and Return
 * in the find edit call FindNext, which searches forward from the cursor and wraps to the top
 * once. Each showing hides the find bar again and centres the window on its screen. The
 * constructor's fixed texts stay until Retranslate replaces them with the language's.
 */
#include "ui/TextForm.h"
#include "ui/LanguageTexts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextCursor>
#include <QVBoxLayout>

namespace kalligon {

// The whole frame, title bar included, is centred in the screen's available area; a window that
// has no screen yet is left where it is.
void CenterOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        return;
    }
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

TTextForm::TTextForm(QWidget* parent)
    : QDialog(parent),
      Memo1(new QPlainTextEdit(this)),
      Button1(new QPushButton(QStringLiteral("OK"), this)),
      Button2(new QPushButton(QStringLiteral("Cancelar"), this)),
      FindBar(new QWidget(this)),
      FindLabel(new QLabel(QStringLiteral("&Find:"), FindBar)),
      FindEdit(new QLineEdit(FindBar)) {
    setObjectName(QStringLiteral("TextForm"));
    setWindowTitle(QStringLiteral("Editar texto"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    QFont dialogFont = font();
    // A pixel size, unlike a point size, does not grow with the screen's dots per inch.
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    setSizeGripEnabled(true);

    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    FindBar->setObjectName(QStringLiteral("FindBar"));
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindLabel->setBuddy(FindEdit);
    auto* findRow = new QHBoxLayout(FindBar);
    findRow->setContentsMargins(0, 0, 0, 0);
    findRow->addWidget(FindLabel);
    findRow->addWidget(FindEdit, 1);
    FindBar->hide();

    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    // With no default or auto-default button, Return in the find edit only finds and cannot also
    // close the dialog as OK.
    for (QPushButton* button : {Button1, Button2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFixedSize(75, 25);
    }
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(Button1);
    buttonRow->addWidget(Button2);
    buttonRow->addStretch(1);

    // The window's definition: the text 8 pixels from the edges, the buttons 7 below it.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(7);
    // Stretch 1 gives the text area all the height gained when the dialog is resized; the find bar
    // and buttons keep theirs.
    column->addWidget(Memo1, 1);
    column->addWidget(FindBar);
    column->addLayout(buttonRow);
    resize(kDefaultWidth, kDefaultHeight);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this), &QShortcut::activated, this,
            &TTextForm::ShowFind);
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, this,
            &TTextForm::FindNext);
    connect(FindEdit, &QLineEdit::returnPressed, this, &TTextForm::FindNext);

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Memo1);
    setTabOrder(Memo1, FindEdit);
}

void TTextForm::ShowFind() {
    FindBar->show();
    FindEdit->setFocus(Qt::ShortcutFocusReason);
    FindEdit->selectAll();
}

// QPlainTextEdit::find with no flags searches forward from the cursor and ignores case. Example:
// with the cursor past the last "ab", the first find fails, the cursor goes to the start, and the
// second find selects the first "ab".
bool TTextForm::FindNext() {
    const QString text = FindEdit->text();
    if (text.isEmpty()) {
        return false;
    }
    if (Memo1->find(text)) {
        return true;
    }
    // Taken after the first find has failed, which leaves the cursor untouched, so this is still
    // the cursor the user had, selection included.
    const QTextCursor before = Memo1->textCursor();
    Memo1->moveCursor(QTextCursor::Start);
    if (Memo1->find(text)) {
        return true;
    }
    Memo1->setTextCursor(before);
    return false;
}

void TTextForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Hidden after the base showEvent on every showing, so a find bar left open when the dialog
    // closed does not come back with it.
    FindBar->hide();  // each visit starts with the text alone
    CenterOnScreen(*this);
}

void TTextForm::keyPressEvent(QKeyEvent* event) {
    // When the focus is in the text area, Escape falls through to QDialog, which rejects the
    // dialog.
    if (event->key() == Qt::Key_Escape && FindBar->isVisible() && FindEdit->hasFocus()) {
        FindBar->hide();
        Memo1->setFocus();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);  // Escape: reject, as Cancel
}

void TTextForm::Retranslate(const TLanguageTexts& texts) {
    setWindowTitle(texts.Text("zText"));
    Button1->setText(texts.Text("zOK"));
    Button2->setText(texts.Text("zCancel"));
    FindLabel->setText(texts.Text("zFind"));
}

}  // namespace kalligon
