/*
 * Holds the small widgets and helpers the panels share: a label that cuts its text short instead
 * of growing, a key filter that lets only number typing into line edits, and helpers that place
 * number edits and labels at fixed positions. The filter watches each edit through Qt's
 * event-filter mechanism. eventFilter sends ShortcutOverride and KeyPress events to its own rules
 * and passes everything else on. EditNumber reads back what the filtered edits hold and turns
 * anything that is not a number into 0.
 */
#include "ui/Controls.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include "platform/Convert.h"

namespace kalligon {

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // The Ignored horizontal policy lets the layout give the label any width, so the text never
    // widens its parent.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize TElidedLabel::sizeHint() const {
    // A width of 0 asks for no room. The height still follows the font, so one line of text always
    // fits.
    return {0, QLabel::sizeHint().height()};
}

QSize TElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void TElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The margin is taken off each side, so the elided width is measured against the room that is
    // actually left for the text.
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    painter.setPen(palette().color(foregroundRole()));
    // Only the painted copy is shortened; text() still returns the whole string.
    painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

void TNumberKeyFilter::Watch(QLineEdit* edit) {
    edit->installEventFilter(this);
}

bool TNumberKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    // Returning true stops the edit from accepting the override, so the Undo and Redo shortcuts
    // reach the window's actions instead.
    if (event->type() == QEvent::ShortcutOverride) {
        // Undo and redo are the window's: the edit must not claim them.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        return KeyPress(static_cast<QKeyEvent*>(event));
    }
    return QObject::eventFilter(watched, event);
}

bool TNumberKeyFilter::KeyPress(QKeyEvent* event) {
    // Select-all is let through to the edit before the clipboard and undo keys are checked.
    if (event->matches(QKeySequence::SelectAll)) {
        return false;
    }
    // Clipboard and undo keys are characters to the filter (Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z and
    // the platform's other bindings of the same commands): swallowed.
    for (auto key : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
                     QKeySequence::Redo}) {
        if (event->matches(key)) {
            return true;
        }
    }
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter is reported and also returns false, so the edit's own Enter handling still
            // runs.
            emit EnterPressed();
            return false;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false;
        default:
            break;
    }
    const QString text = event->text();
    if (text.isEmpty()) {
        return false;  // types nothing: arrows, Home, End, modifiers
    }
    // A Ctrl or Meta chord is swallowed even when it would type a digit, for example Ctrl+1. Text
    // longer than one character is swallowed too. Only a single unmodified digit or '-' gets
    // through, and '-' is accepted at any position.
    const bool command = (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
    if (!command && text.size() == 1) {
        const QChar c = text.front();
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')) {
            return false;
        }
    }
    return true;
}

std::int32_t EditNumber(const QLineEdit* edit) {
    // StrToIntDef gives the default 0 for text that does not parse, such as an empty edit or a
    // lone '-'.
    return StrToIntDef(edit->text().toStdString(), 0);
}

QLineEdit* MakeNumberEdit(QWidget* parent, int left, int top, int width, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(left, top, width, 21);
    return edit;
}

QLabel* MakeLabel(const QString& text, QWidget* parent, int left, int top, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    // adjustSize fits the label to its text once. A later setText does not resize it, which is why
    // SetLabelText calls adjustSize again.
    label->adjustSize();
    return label;
}

void SetLabelText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

}  // namespace kalligon
