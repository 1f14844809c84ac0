#pragma once
// SelChar, the glyph marker: a rectangle over the selected character of the enlarged font
// picture, hatched with a diagonal cross in light yellow and outlined in the same colour. Between
// the hatch lines it paints nothing, so the picture shows through. The whole rectangle takes the
// mouse; the main window drives the drag from the three signals. EdgeGuide shows where a
// dragged edge of the marker's cell would go.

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

// EdgeGuide, the preview of a cell edge being dragged: a band from the edge as it is to where it
// would go, light where columns would come in and dark where they would go, with a line at the
// new edge. It takes no mouse input.
class TEdgeGuide : public QWidget {
    Q_OBJECT
public:
    explicit TEdgeGuide(QWidget* parent = nullptr);
    // From the edge at content column `from` to `to` (zoomed), `height` pixels high from `top`;
    // `widening` says whether columns come in.
    void ShowBand(int from, int to, int top, int height, bool widening);
    int NewEdge() const { return FTo; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kLine = 2;  // width of the line at the new edge
    int FTo = 0;
    bool FWidening = true;
};

}  // namespace kalligon
