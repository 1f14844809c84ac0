#pragma once
// Small pieces the main window's panels share.
//
// The nine number edits of the main window (parameters and character position) share one key
// filter: digits, '-', Backspace, Delete, Tab and the keys that type nothing pass; every other
// character is swallowed, as are the clipboard and undo keys, so only numbers can be typed.
// Enter passes too and is reported: in any number edit it commits the character position.

#include <QLabel>
#include <QObject>

#include <cstdint>

class QKeyEvent;
class QLineEdit;
class QString;
class QWidget;

namespace kalligon {

class TNumberKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Filters `edit`'s keys from now on.
    void Watch(QLineEdit* edit);
    // True when the key is swallowed.
    bool KeyPress(QKeyEvent* event);

signals:
    void EnterPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A one-line label that never asks for room: a text wider than the label is cut with "...",
// so a long message cannot widen the window. text() stays the whole text.
class TElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The number an edit shows; 0 for any other text.
std::int32_t EditNumber(const QLineEdit* edit);
// A QLineEdit at a fixed place of `parent`, 21 pixels high.
QLineEdit* MakeNumberEdit(QWidget* parent, int left, int top, int width, const char* name);
// A plain-text label at a fixed place of `parent`, as wide as its text.
QLabel* MakeLabel(const QString& text, QWidget* parent, int left, int top, const char* name);
// Sets a label's text and fits the label to it.
void SetLabelText(QLabel* label, const QString& text);

}  // namespace kalligon
