#pragma once
// Image2, the main window's left strip: its decorative background with the definitions panel
// (BasePanel: the font type and parameters) and the zoom panel (ZoomPanel: the Zoom track bar,
// 1x to 10x, with its scale Label2) lying over it.

#include "ui/PictureWidget.h"

class QSlider;

namespace kalligon {

class TDefinitionsPanel;
class TGradientPanel;
class TLanguageTexts;

class TLeftStrip : public TPictureWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 185;

    // `top` is the strip's distance from the top of the window's client area, where the
    // panels' places are given.
    explicit TLeftStrip(int top, QWidget* parent = nullptr);

    void Retranslate(const TLanguageTexts& texts);

    TDefinitionsPanel* Definitions() const { return FDefinitions; }
    QSlider* Zoom() const { return FZoom; }

private:
    TDefinitionsPanel* FDefinitions;
    TGradientPanel* FZoomPanel;
    QSlider* FZoom;
};

}  // namespace kalligon
