#pragma once
// The commands on the font's palette and colour banks: the palette panel (docked at the window's
// right, "PaletteDock") and what it asks for (edit a colour, a ramp, copy and paste colours, a
// new bank), the Palette menu (load and save palette files, the palette of another font or a
// PCX, Recolour, Add Bank) and the fix the findings list offers for glyph colours outside the
// banks' colours. Every palette change is one TPaletteStep of the document's history; Recolour,
// the one command that moves the picture's pixels, is one step too.
//
// Error contract: the commands raise; the panel's and the menu's handlers run them through the
// guard, which shows the error box.

#include <QDialog>
#include <QObject>
#include <QString>

#include <optional>

#include "palette/PaletteFiles.h"
#include "palette/PcxPalette.h"
#include "ui/CommandTexts.h"

class QAction;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QRadioButton;

namespace kalligon {

class TDialogs;
class TEngineTabs;
class TFontCommands;
class TFontDocument;
class TLanguageTexts;
class TPalettePanel;

// Recolour's question: the mapping (as ParseColourMap reads it) and where it applies.
class TRecolourDialog : public QDialog {
    Q_OBJECT
public:
    // `character`: the selected character as shown; empty when none can be recoloured alone.
    TRecolourDialog(QWidget* parent, const TLanguageTexts& texts, const QString& character);

    QLineEdit* Mapping;
    QRadioButton* WholePicture;
    QRadioButton* SelectedCharacter;
};

class TPaletteCommands : public QObject {
    Q_OBJECT
public:
    // Docks the palette panel in `window` and puts the Palette menu before `before` in its menu
    // bar; the panel follows the preview of `engine`, and the findings list of `engine` offers
    // the fix.
    TPaletteCommands(TFontDocument& document, TDialogs& dialogs, TFontCommands& files,
                     QMainWindow& window, TEngineTabs& engine, const TLanguageTexts& texts,
                     TGuard guard, QMenu* before);

    TPalettePanel& Panel() const { return *FPanel; }
    QDockWidget& Dock() const { return *FDock; }
    QMenu* Menu() const { return FMenu; }

    // --- Commands ---
    void LoadPalette();
    void SavePalette();
    // The palette of another font (.fnt) or a PCX picture.
    void PaletteFrom();
    // Asks for a mapping (prefilled with `mapping`) and recolours the whole picture (or the
    // selected character's columns, when so chosen).
    void Recolour(const QString& mapping = {}, bool wholePicture = false);
    // Recolour, offered with the map that moves the glyphs' colours outside the banks' block
    // onto the nearest colours inside it.
    void FixBankColours();
    void EditColour(int index);
    void Ramp(int first, int last);
    void CopyColours(int first, int last);
    void PasteColours(int first);
    void AddBank();

    void Retranslate(const TLanguageTexts& texts);

private:
    // The panel shows the font as the preview has it.
    void ShowFont();
    // The palette with `colours` from index `first` on (as many as fit).
    void SetColours(int first, const std::vector<TPaletteEntry>& colours);
    // The fix is offered while the findings hold glyph colours outside the banks' colours.
    void UpdateFixAction();

    TFontDocument& FDocument;
    TDialogs& FDialogs;
    TFontCommands& FFiles;
    QMainWindow& FWindow;
    TEngineTabs& FEngine;
    const TLanguageTexts& FTexts;
    TGuard FGuard;
    QDockWidget* FDock;
    TPalettePanel* FPanel;
    QMenu* FMenu;
    QAction* FLoadAction;
    QAction* FSaveAction;
    QAction* FFromAction;
    QAction* FRecolourAction;
    QAction* FAddBankAction;
    QAction* FFixAction;
};

}  // namespace kalligon
