#pragma once
// PixelToolbar, the bar above the picture view that holds the pixel tools: a button for each
// tool and for the flips (each showing its action, see TPixelTools), the drawing colour with
// a row of swatches of the picture's 256 colours (Swatches), and a hint (DrawHint) shown when
// the picture cannot be drawn on.

#include <QList>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <array>

#include "ui/PictureWidget.h"

class QAction;
class QHBoxLayout;
class QLabel;

namespace kalligon {

// The drawing colour beside the picture's 256 colours, 32 to a row: a click on a colour picks
// it. The colour's index shows in a hint.
class TSwatchRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 32;
    static constexpr int kCellWidth = 4;
    static constexpr int kCellHeight = 3;
    static constexpr int kCurrentWidth = 24;  // the drawing colour's swatch, left of the rows

    explicit TSwatchRow(QWidget* parent = nullptr);
    void SetPalette(const std::array<QRgb, 256>& palette);
    void ShowColour(int index);
    int Colour() const { return FColour; }
    // The index under (x, y), -1 for none.
    int IndexAt(QPoint at) const;
    // "Colour %1" in the user's language.
    void SetHintText(const QString& text) { FHintText = text; }
    QSize sizeHint() const override;

signals:
    void Picked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::array<QRgb, 256> FPalette{};
    int FColour = 1;
    QString FHintText = QStringLiteral("Colour %1");
};

class TPixelToolbar : public TPictureWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 32;

    explicit TPixelToolbar(QWidget* parent = nullptr);

    // A button that shows and triggers `action`, named `name`; after the buttons added so far.
    void AddButton(QAction* action, const char* name);
    // A gap between groups of buttons.
    void AddSeparator();
    // Ends the buttons: the colours and the hint follow.
    void FinishButtons();

    TSwatchRow* Swatches() const { return FSwatches; }
    QLabel* Hint() const { return FHint; }

private:
    QHBoxLayout* FRow;
    TSwatchRow* FSwatches;
    QLabel* FHint;
};

}  // namespace kalligon
