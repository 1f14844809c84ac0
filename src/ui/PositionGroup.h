#pragma once
// GroupBox3, the position of the selected character: its start pixel (Edit8) and width (Edit9).
// The edits take input only in a variable font. The group reports when its numbers are to be
// committed; the main window commits them into the model.

#include <QGroupBox>

#include <cstdint>

class QLabel;
class QLineEdit;

namespace kalligon {

class TLanguageTexts;

class TPositionGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TPositionGroup(QWidget* parent = nullptr);

    // Shows a position without reporting it.
    void ShowPosition(std::int64_t start, std::int64_t width);
    void ShowStart(std::int64_t start);
    // Enables the edits for a variable font, greys them for a fixed one.
    void SetVariable(bool variable);
    std::int32_t Start() const;
    std::int32_t Width() const;
    // Takes its caption and labels from `texts`; the numbers stay.
    void Retranslate(const TLanguageTexts& texts);

    QLabel* Label7;    // start pixel caption
    QLineEdit* Edit8;  // start pixel of the selected character
    QLabel* Label8;    // width caption
    QLineEdit* Edit9;  // width of the selected character

signals:
    // The user typed a whole number into an edit, or left an edit for another control.
    void CommitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EditChange(QLineEdit* edit);
    bool FShowing = false;
};

}  // namespace kalligon
