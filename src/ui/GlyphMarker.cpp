/*
 * Paints the glyph marker as a hatched, outlined rectangle and turns each press, move and release
 * on it into a signal carrying the mouse x in the marker's own coordinates. The edge guide is a
 * band that ShowBand places and sizes in its parent's coordinates and repaints, with the new-edge
 * line drawn in the marker's colour.
 */
#include "ui/GlyphMarker.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kalligon {

TGlyphMarker::TGlyphMarker(QWidget* parent) : QWidget(parent) {
    // Qt does not fill the background first, so the picture stays visible between the hatch lines.
    setAttribute(Qt::WA_NoSystemBackground);
}

void TGlyphMarker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(kColor, 1));
    painter.setBrush(QBrush(kColor, Qt::DiagCrossPattern));
    // Shrinking by one pixel keeps the 1-pixel outline's right and bottom sides inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

static int LocalX(const QMouseEvent* event) {
    return static_cast<int>(event->position().x());
}

void TGlyphMarker::mousePressEvent(QMouseEvent* event) {
    // Accepting keeps the press from reaching the parent; the main window handles the drag only
    // through the signals.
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

TEdgeGuide::TEdgeGuide(QWidget* parent) : QWidget(parent) {
    // Presses and moves over the band go to the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TEdgeGuide::ShowBand(int from, int to, int top, int height, bool widening) {
    FTo = to;
    FWidening = widening;
    // The band reaches half a line past the leftmost edge; e.g. from 100, to 40: left 39, width 60
    // + 2 = 62.
    const int left = std::min(from, to) - kLine / 2;
    setGeometry(left, top, std::max(from, to) - std::min(from, to) + kLine, height);
    update();
}

void TEdgeGuide::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor band = FWidening ? QColor(0xFF, 0xFF, 0x80, 150) : QColor(0x00, 0x00, 0x00, 110);
    painter.fillRect(rect(), band);
    // The new edge in band coordinates: with to 40 and left 39 the line fills band columns 0 and
    // 1.
    const int line = FTo - x() - kLine / 2;
    painter.fillRect(line, 0, kLine, height(), TGlyphMarker::kColor);
}

}  // namespace kalligon
