#include "ui/GlyphMarker.h"

#include <QMouseEvent>
#include <QPainter>

namespace kalligon {

TGlyphMarker::TGlyphMarker(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
}

void TGlyphMarker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(kColor, 1));
    painter.setBrush(QBrush(kColor, Qt::DiagCrossPattern));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

static int LocalX(const QMouseEvent* event) {
    return static_cast<int>(event->position().x());
}

void TGlyphMarker::mousePressEvent(QMouseEvent* event) {
    event->accept();
    emit MouseDown(LocalX(event));
}

void TGlyphMarker::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    emit MouseMove(LocalX(event));
}

void TGlyphMarker::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    emit MouseUp(LocalX(event));
}

}  // namespace kalligon
