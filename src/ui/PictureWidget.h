#pragma once
// A control that paints one picture stretched to its own size: the toolbar's background and the
// decorative left strip of the main window. The picture is an SVG resource, drawn as vectors at
// whatever size the control has.

#include <QString>
#include <QSvgRenderer>
#include <QWidget>

namespace kalligon {

class TPictureWidget : public QWidget {
    Q_OBJECT
public:
    explicit TPictureWidget(const QString& svgResource, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer FRenderer;
};

}  // namespace kalligon
