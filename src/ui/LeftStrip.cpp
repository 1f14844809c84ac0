/*
 * Lays out the left strip: the definitions panel and a zoom panel holding a 1x–10x slider, placed
 * in window coordinates shifted up by the strip's top. Retranslate words both panels.
 */
#include "ui/LeftStrip.h"

#include <QLabel>
#include <QSlider>

#include "ui/Controls.h"
#include "ui/DefinitionsPanel.h"
#include "ui/GradientPanel.h"
#include "ui/LanguageTexts.h"

namespace kalligon {

TLeftStrip::TLeftStrip(int top, QWidget* parent)
    : TPictureWidget(QStringLiteral(":/kalligon/strip.svg"), parent) {
    setObjectName(QStringLiteral("Image2"));
    setFixedWidth(kWidth);

    FDefinitions = new TDefinitionsPanel(this);
    // Places are given in window client coordinates. Subtracting `top` makes them the strip's own:
    // with a top of 30, the panel sits at y 18.
    FDefinitions->setGeometry(8, 48 - top, 172, 265);

    FZoomPanel = new TGradientPanel(QStringLiteral("Zoom:"), this);
    FZoomPanel->setObjectName(QStringLiteral("ZoomPanel"));
    FZoomPanel->setGeometry(8, 320 - top, 169, 97);
    FZoom = new QSlider(Qt::Horizontal, FZoomPanel->Body());
    FZoom->setObjectName(QStringLiteral("Zoom"));
    FZoom->setGeometry(3, 8, 158, 25);
    // The range and steps of one match the ten marks of the scale label, so each key or page step
    // moves exactly one zoom level.
    FZoom->setRange(1, 10);
    FZoom->setValue(3);
    FZoom->setSingleStep(1);
    FZoom->setPageStep(1);
    FZoom->setTickPosition(QSlider::TicksBelow);
    FZoom->setTickInterval(1);
    QLabel* scale = MakeLabel(QStringLiteral("1x 2x 3x 4x 5x 6x 7x 8x 9x 10x"), FZoomPanel->Body(),
                              4, 40, "Label2");
    // The scale has to fit under the track bar; a condensed face keeps it in the panel.
    QFont scaleFont = scale->font();
    scaleFont.setStretch(QFont::Condensed);
    scale->setFont(scaleFont);
    scale->adjustSize();
}

void TLeftStrip::Retranslate(const TLanguageTexts& texts) {
    FZoomPanel->SetTitle(texts.Text("zZoom"));
    FDefinitions->Retranslate(texts);
}

}  // namespace kalligon
