#pragma once
// Base, the main window's work area right of the left strip: the slicing bar (above the picture
// while a slicing proposal is shown), the pixel tools bar, the picture view (ScrollBox1), the
// preview and findings tabs, and at the bottom (Panel2) the character grid (Panel8) beside the
// position group (GroupBox3 on Panel5).

#include <QWidget>

#include "ui/CommandTexts.h"

namespace kalligon {

class TCharGrid;
class TEngineTabs;
class TFontDocument;
class TLanguageTexts;
class TPictureView;
class TPixelToolbar;
class TPositionGroup;
class TSliceBar;

class TWorkArea : public QWidget {
    Q_OBJECT
public:
    // The engine tabs show `document` and report their errors through `guard`.
    TWorkArea(TFontDocument& document, const TLanguageTexts& texts, TGuard guard,
              QWidget* parent = nullptr);

    TSliceBar* SliceBar() const { return FSliceBar; }
    TPictureView* Picture() const { return FPicture; }
    TPixelToolbar* PixelBar() const { return FPixelBar; }
    TEngineTabs* Engine() const { return FEngine; }
    TCharGrid* Grid() const { return FGrid; }
    TPositionGroup* Position() const { return FPosition; }

private:
    TSliceBar* FSliceBar;
    TPictureView* FPicture;
    TPixelToolbar* FPixelBar;
    TEngineTabs* FEngine;
    TCharGrid* FGrid;
    TPositionGroup* FPosition;
};

}  // namespace kalligon
