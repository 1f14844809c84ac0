/*
 * Builds the bar of pixel tools as one horizontal row over a picture background. The caller adds
 * tool buttons and separators, then calls FinishButtons, which appends a separator, the swatch
 * row, a gap and the hint label. TSwatchRow paints a box with the drawing colour, then a grid of
 * 256 palette cells, and uses IndexAt to map clicks and tooltip positions back to a palette index.
 * A click only emits Picked; the highlight moves when the owner calls ShowColour.
 */
#include "ui/PixelToolbar.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

// Resources live in the static kalligon_ui library; registering them needs a global-scope call.
static void InitPixelToolResources() {
    Q_INIT_RESOURCE(pixeltools);
}

namespace kalligon {

TSwatchRow::TSwatchRow(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

QSize TSwatchRow::sizeHint() const {
    // With 32 columns of 4×3 cells this gives 24 + 4 + 128 = 156 by 256 / 32 × 3 = 24 pixels; the
    // 4 is the gap after the current-colour box, which IndexAt and paintEvent also skip.
    return {kCurrentWidth + 4 + kColumns * kCellWidth, 256 / kColumns * kCellHeight};
}

void TSwatchRow::SetPalette(const std::array<QRgb, 256>& palette) {
    FPalette = palette;
    update();
}

void TSwatchRow::ShowColour(int index) {
    // Clamping keeps the FPalette lookups in paintEvent within 0..255: 300 shows as 255, -3 as 0.
    FColour = std::clamp(index, 0, 255);
    update();
}

int TSwatchRow::IndexAt(QPoint at) const {
    const int x = at.x() - kCurrentWidth - 4;
    if (x < 0 || x >= kColumns * kCellWidth || at.y() < 0 || at.y() >= height()) {
        return -1;
    }
    // For a point at (40, 7): x = 40 - 28 = 12, so column 3, and row 7 / 3 = 2, giving index 2 ×
    // 32 + 3 = 67.
    return at.y() / kCellHeight * kColumns + x / kCellWidth;
}

void TSwatchRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect current(0, 0, kCurrentWidth, height());
    painter.fillRect(current, QColor::fromRgb(FPalette[static_cast<std::size_t>(FColour)]));
    painter.setPen(Qt::black);
    painter.drawRect(current.adjusted(0, 0, -1, -1));
    for (int i = 0; i < 256; ++i) {
        painter.fillRect(kCurrentWidth + 4 + i % kColumns * kCellWidth, i / kColumns * kCellHeight,
                         kCellWidth, kCellHeight,
                         QColor::fromRgb(FPalette[static_cast<std::size_t>(i)]));
    }
    // The drawing colour's cell, framed in black and white so it shows on any colour.
    const QRect cell(kCurrentWidth + 4 + FColour % kColumns * kCellWidth,
                     FColour / kColumns * kCellHeight, kCellWidth, kCellHeight);
    painter.setPen(Qt::white);
    // The white ring sits just around the cell and the black one a pixel further out, so they
    // overlap the neighbouring cells and leave the cell's own colour visible.
    painter.drawRect(cell.adjusted(-1, -1, 0, 0));
    painter.setPen(Qt::black);
    painter.drawRect(cell.adjusted(-2, -2, 1, 1));
}

void TSwatchRow::mousePressEvent(QMouseEvent* event) {
    // Presses on the current-colour box, in the gap or outside the grid give -1 and are ignored.
    const int index = IndexAt(event->position().toPoint());
    if (index >= 0) {
        emit Picked(index);
    }
}

bool TSwatchRow::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // Over the current-colour box the tooltip names the drawing colour; elsewhere it names the
        // cell under the pointer, and the gap hides it.
        const int index = help->pos().x() < kCurrentWidth ? FColour : IndexAt(help->pos());
        if (index >= 0) {
            QToolTip::showText(help->globalPos(), QString(FHintText).arg(index), this);
        } else {
            QToolTip::hideText();
        }
        // Consumed in both branches, so the base class never shows a tooltip of its own.
        return true;
    }
    return QWidget::event(event);
}

TPixelToolbar::TPixelToolbar(QWidget* parent)
    : TPictureWidget(QStringLiteral(":/kalligon/toolbar.svg"), parent) {
    InitPixelToolResources();
    setObjectName(QStringLiteral("PixelToolbar"));
    setFixedHeight(kHeight);
    // Widgets appear in call order, so every AddButton and AddSeparator must come before
    // FinishButtons.
    FRow = new QHBoxLayout(this);
    FRow->setContentsMargins(4, 2, 4, 2);
    FRow->setSpacing(1);
    // The swatches and the hint join the row only in FinishButtons.
    FSwatches = new TSwatchRow(this);
    FSwatches->setObjectName(QStringLiteral("Swatches"));
    FHint = new QLabel(this);
    FHint->setObjectName(QStringLiteral("DrawHint"));
    // The hint takes the room there is: the bar never widens the window.
    FHint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FHint->hide();
}

void TPixelToolbar::AddButton(QAction* action, const char* name) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    // Without focus the keyboard stays on the picture view, where the tool shortcuts are bound.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(24, 24);
    button->setIconSize(QSize(18, 18));
    // The button takes its icon, tooltip, enabled and checked state from the action, so disabling
    // or retranslating the action updates it.
    button->setDefaultAction(action);
    FRow->addWidget(button);
}

void TPixelToolbar::AddSeparator() {
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::VLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setFixedSize(6, 24);
    FRow->addWidget(bevel);
}

void TPixelToolbar::FinishButtons() {
    AddSeparator();
    FRow->addWidget(FSwatches);
    FRow->addSpacing(6);
    // The hint gets stretch 1 and a stretch follows it, so buttons and swatches stay packed at the
    // left.
    FRow->addWidget(FHint, 1);
    FRow->addStretch();
}

}  // namespace kalligon
