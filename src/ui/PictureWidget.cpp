/*
 * Paints the SVG resource stretched over the whole control on each paint, ignoring its aspect
 * ratio so it fills any shape.
 */
#include "ui/PictureWidget.h"

#include <QPainter>

namespace kalligon {

TPictureWidget::TPictureWidget(const QString& svgResource, QWidget* parent)
    : QWidget(parent), FRenderer(svgResource) {
    FRenderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
}

void TPictureWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    FRenderer.render(&painter, QRectF(rect()));
}

}  // namespace kalligon
