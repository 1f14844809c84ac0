#pragma once
// SelChar, the glyph marker: a rectangle over the selected character of the enlarged font
// picture, hatched with a diagonal cross in light yellow and outlined in the same colour. Between
// the hatch lines it paints nothing, so the picture shows through. The whole rectangle takes the
// mouse; the main window drives the drag from the three signals.

#include <QColor>
#include <QWidget>

namespace kalligon {

class TGlyphMarker : public QWidget {
    Q_OBJECT
public:
    static inline const QColor kColor = QColor(0xFF, 0xFF, 0x80);

    explicit TGlyphMarker(QWidget* parent = nullptr);

signals:
    // Mouse x in the marker's own coordinates; any button.
    void MouseDown(int x);
    void MouseMove(int x);
    void MouseUp(int x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace kalligon
