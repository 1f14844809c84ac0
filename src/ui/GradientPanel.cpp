/*
 * Draws a panel whose outline has rounded top corners and square bottom corners, filled with a
 * horizontal body gradient and then, clipped to the same outline, a horizontal title-bar gradient
 * topped with the bold title. The body child is laid out on each resize to fill the area below the
 * title bar, inside the one-pixel border on the left, right and bottom.
 */
#include "ui/GradientPanel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kalligon {

TGradientPanel::TGradientPanel(const QString& title, QWidget* parent)
    : QWidget(parent), FTitle(title), FBody(new QWidget(this)) {
    FBody->setObjectName(QStringLiteral("Body"));
    // Zero-sized until the first resizeEvent gives it its real size.
    FBody->setGeometry(1, kTitleHeight, 0, 0);
}

void TGradientPanel::SetTitle(const QString& title) {
    FTitle = title;
    update();
}

void TGradientPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // E.g. a 200 x 100 panel gives a body at (1, 23) of 198 x 76; qMax keeps the size from going
    // negative when the panel is smaller than its title and border.
    FBody->setGeometry(1, kTitleHeight, qMax(0, width() - 2), qMax(0, height() - kTitleHeight - 1));
}

void TGradientPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel antialiased border on pixel centres, so it stays
    // sharp.
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = 4;

    // Rounded top corners, square bottom corners.
    QPainterPath shape;
    shape.moveTo(outer.left(), outer.bottom());
    shape.lineTo(outer.left(), outer.top() + radius);
    // Each corner is a quadratic curve with the corner point as control point, reaching 4 pixels
    // along each side.
    shape.quadTo(outer.topLeft(), QPointF(outer.left() + radius, outer.top()));
    shape.lineTo(outer.right() - radius, outer.top());
    shape.quadTo(outer.topRight(), QPointF(outer.right(), outer.top() + radius));
    shape.lineTo(outer.right(), outer.bottom());
    // Closing the path draws the square bottom edge back to the starting point.
    shape.closeSubpath();

    QLinearGradient body(outer.left(), 0, outer.right(), 0);
    body.setColorAt(0, BodyStart);
    body.setColorAt(1, BodyEnd);
    painter.fillPath(shape, body);

    // save and restore limit the clip to the title-bar fill; the border and text are drawn
    // unclipped.
    painter.save();
    painter.setClipPath(shape);
    QLinearGradient titleBar(outer.left(), 0, outer.right(), 0);
    titleBar.setColorAt(0, TitleStart);
    titleBar.setColorAt(1, TitleEnd);
    // The title fill ends one pixel above kTitleHeight, where the body child begins.
    painter.fillRect(QRectF(outer.left(), outer.top(), outer.width(), kTitleHeight - 1), titleBar);
    painter.restore();

    painter.setPen(QPen(Border, 1));
    painter.drawPath(shape);

    QFont titleFont = font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(TitleText);
    // The title is centred in the full width over the title bar's height.
    painter.drawText(QRect(0, 0, width(), kTitleHeight), Qt::AlignCenter, FTitle);
}

}  // namespace kalligon
