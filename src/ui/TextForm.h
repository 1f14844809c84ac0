#pragma once
// TTextForm: the modal dialog in which the whole definition text of the font is edited. It only
// holds the text; the Definition text command of the main window fills Memo1 and applies it.
// The dialog can be resized; Escape closes it as Cancel. Ctrl+F opens a find bar under the
// text: Enter or F3 finds the next occurrence, starting over at the top after the last one.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kalligon {

class TLanguageTexts;

class TTextForm : public QDialog {
    Q_OBJECT
public:
    // The size the dialog opens at until the user gives it another.
    static constexpr int kDefaultWidth = 258;
    static constexpr int kDefaultHeight = 273;

    explicit TTextForm(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;  // the definition text while the dialog is open
    QPushButton* Button1;   // OK
    QPushButton* Button2;   // Cancel
    QWidget* FindBar;       // hidden until Ctrl+F
    QLabel* FindLabel;
    QLineEdit* FindEdit;

    // Shows the find bar with its text selected, ready for typing.
    void ShowFind();
    // Selects the next occurrence of the find bar's text after the cursor (letter case does not
    // count), wrapping around to the top; false, with the cursor left where it was, when the
    // text does not occur at all.
    bool FindNext();
    // Takes its title, buttons and find label from `texts`.
    void Retranslate(const TLanguageTexts& texts);

protected:
    void showEvent(QShowEvent* event) override;
    // Escape closes the find bar when it has the focus, otherwise the dialog as Cancel.
    void keyPressEvent(QKeyEvent* event) override;
};

// Places a dialog at the centre of the screen it is on.
void CenterOnScreen(QWidget& window);

}  // namespace kalligon
