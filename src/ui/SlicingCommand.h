#pragma once
// The Slice command: the glyphs of the picture found as runs of columns holding a visible pixel,
// shown as a proposal over the picture with the slicing bar above it, then applied as one step
// of the history or cancelled. Any step of the history, and any change of the font, drops the
// proposal: it was worked out from the font as it was.

#include <QObject>

#include <functional>
#include <vector>

#include "slicing/Slicer.h"
#include "ui/CommandTexts.h"

class QAction;
class QToolButton;
class QWidget;

namespace kalligon {

class TFontDocument;
class TLanguageTexts;
class TPictureView;
class TSliceBar;

class TSlicingCommand : public QObject {
    Q_OBJECT
public:
    // `pictureEmpty` tells whether the view shows no picture; Escape in `window` cancels.
    TSlicingCommand(TFontDocument& document, TSliceBar& bar, TPictureView& view, QWidget& window,
                    const TLanguageTexts& texts, TGuard guard, std::function<bool()> pictureEmpty);

    // Finds the glyphs with the bar's gap and shows them; nothing changes until Apply. Raises
    // for a picture the game cannot read.
    void Show();
    // The proposal becomes one step of the history.
    void Apply();
    // The proposal goes; the font stays as it is.
    void Drop();
    // The button and the menu entry that start it are enabled when there is a picture and a
    // character.
    void UpdateControls(QToolButton* button, QAction* action) const;

private:
    TFontDocument& FDocument;
    TSliceBar& FBar;
    TPictureView& FView;
    const TLanguageTexts& FTexts;
    TGuard FGuard;
    std::function<bool()> FPictureEmpty;
    std::vector<engine::TSlice> FSlices;  // the glyphs of the proposal shown
};

}  // namespace kalligon
