#pragma once
// TTextForm: the modal dialog in which the whole definition text of the font is edited. It only
// holds the text; the Definition text command of the main window fills Memo1 and applies it.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace kalligon {

class TTextForm : public QDialog {
    Q_OBJECT
public:
    explicit TTextForm(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;  // the definition text while the dialog is open
    QPushButton* Button1;   // OK
    QPushButton* Button2;   // Cancel

protected:
    void showEvent(QShowEvent* event) override;
    // Neither button is the cancel button: Escape does not close the dialog.
    void keyPressEvent(QKeyEvent* event) override;
};

// Places a dialog at the centre of the screen it is on.
void CenterOnScreen(QWidget& window);

}  // namespace kalligon
