#pragma once
// A panel with a gradient body and a gradient title bar (the definitions and zoom panels of the
// main window). Children go on Body(), placed in body coordinates (0,0 = just below the title).

#include <QColor>
#include <QString>
#include <QWidget>

namespace kalligon {

class TGradientPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleHeight = 23;

    explicit TGradientPanel(const QString& title, QWidget* parent = nullptr);

    QString Title() const { return FTitle; }
    void SetTitle(const QString& title);

    // The area under the title bar; the panel owns it.
    QWidget* Body() const { return FBody; }

    QColor BodyStart = QColor(0xED, 0xF1, 0xFB);   // left edge of the body
    QColor BodyEnd = QColor(0xD6, 0xDF, 0xF7);     // right edge of the body
    QColor TitleStart = QColor(0xFF, 0xFF, 0xFF);  // left end of the title bar
    QColor TitleEnd = QColor(0xAA, 0xBD, 0xF0);    // right end of the title bar
    QColor TitleText = QColor(0x00, 0x00, 0x80);   // navy
    QColor Border = QColor(0xFF, 0xFF, 0xFF);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString FTitle;
    QWidget* FBody;
};

}  // namespace kalligon
