/*
 * Builds the character-position group box with two number edits and turns the user's input into
 * commit requests. ShowPosition and ShowStart write numbers with FShowing set, so the textChanged
 * handler stays silent for text the program puts in. Typed text that parses as a whole number, or
 * focus leaving an edit for another control, emits CommitRequested. SetVariable switches the edits
 * on or off and recolours them, and Start and Width read the numbers back.
 */
#include "ui/PositionGroup.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include "platform/Convert.h"
#include "ui/Controls.h"
#include "ui/LanguageTexts.h"

namespace kalligon {

TPositionGroup::TPositionGroup(QWidget* parent)
    : QGroupBox(QString::fromUtf8(u8" Posição da letra: "), parent) {
    setObjectName(QStringLiteral("GroupBox3"));
    Label7 = MakeLabel(QStringLiteral("Inicia no pixel:"), this, 8, 24, "Label7");
    Edit8 = MakeNumberEdit(this, 96, 20, 65, "Edit8");
    Label8 = MakeLabel(QStringLiteral("Largura:"), this, 8, 48, "Label8");
    Edit9 = MakeNumberEdit(this, 96, 46, 65, "Edit9");
    // Both edits share the filter and the handler; the lambda passes on which edit changed, so
    // only that edit's text is parsed.
    for (QLineEdit* edit : {Edit8, Edit9}) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { EditChange(edit); });
    }
}

void TPositionGroup::ShowPosition(std::int64_t start, std::int64_t width) {
    // Set before writing because setText emits textChanged at once, and EditChange must see the
    // change as shown rather than typed.
    FShowing = true;
    Edit8->setText(QString::fromStdString(IntToStr(start)));
    Edit9->setText(QString::fromStdString(IntToStr(width)));
    FShowing = false;
}

void TPositionGroup::ShowStart(std::int64_t start) {
    FShowing = true;
    Edit8->setText(QString::fromStdString(IntToStr(start)));
    FShowing = false;
}

void TPositionGroup::SetVariable(bool variable) {
    // An enabled edit gets the application's Base colour; a fixed font paints the Base in the
    // Button colour in all three groups, so the greyed edit looks like a face.
    const QPalette& standard = QApplication::palette();
    const QColor face = standard.color(QPalette::Button);
    const QColor window = standard.color(QPalette::Base);
    for (QLineEdit* edit : {Edit8, Edit9}) {
        edit->setEnabled(variable);
        QPalette palette = edit->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base, variable ? window : face);
        }
        edit->setPalette(palette);
    }
}

std::int32_t TPositionGroup::Start() const {
    return EditNumber(Edit8);
}

std::int32_t TPositionGroup::Width() const {
    return EditNumber(Edit9);
}

void TPositionGroup::EditChange(QLineEdit* edit) {
    // Text that TryStrToInt rejects, such as an empty edit, commits nothing.
    if (!FShowing && TryStrToInt(edit->text().toStdString())) {
        emit CommitRequested();
    }
}

bool TPositionGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (watched == Edit8 || watched == Edit9)) {
        // Leaving the edit for another control of the window; switching to another window or
        // opening a menu is no exit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            emit CommitRequested();
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void TPositionGroup::Retranslate(const TLanguageTexts& texts) {
    setTitle(texts.Text("zCharPos"));
    SetLabelText(Label7, texts.Text("zStartPixel"));
    SetLabelText(Label8, texts.Text("zWidth"));
}

}  // namespace kalligon
