#pragma once
// FerrBar, the main window's toolbar: a button for each command of the font, its picture and the
// history, the separators between the groups and the language list (ComboBox2). The buttons
// only report clicks; the window connects them to its commands.

#include "ui/PictureWidget.h"

class QComboBox;
class QFrame;
class QToolButton;

namespace kalligon {

class TLanguageTexts;

class TMainToolbar : public TPictureWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 41;

    explicit TMainToolbar(QWidget* parent = nullptr);

    // Takes the buttons' hints from `texts` (Undo's and Redo's name the step they act on and are
    // set by the window).
    void Retranslate(const TLanguageTexts& texts);

    QToolButton* SpeedButton1;   // New
    QToolButton* SpeedButton2;   // Open
    QToolButton* SpeedButton3;   // Save
    QToolButton* SpeedButton4;   // Save As
    QToolButton* SpeedButton5;   // Add character
    QToolButton* SpeedButton6;   // Delete character
    QToolButton* SpeedButton7;   // Clear characters
    QToolButton* SpeedButton8;   // Open image
    QToolButton* SpeedButton9;   // Save image
    QToolButton* SpeedButton10;  // Definition text
    QToolButton* SpeedButton11;  // About
    QFrame* Bevel1;              // separators
    QFrame* Bevel2;
    QFrame* Bevel3;
    QFrame* Bevel4;
    QToolButton* InsertButton;  // Insert a character before the selected one
    QToolButton* UndoButton;
    QToolButton* RedoButton;
    QToolButton* FitButton;    // zoom that shows the whole strip height
    QToolButton* SliceButton;  // find the glyphs in the picture
    QComboBox* ComboBox2;      // language list
};

}  // namespace kalligon
