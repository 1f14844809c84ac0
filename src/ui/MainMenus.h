#pragma once
// The main window's menu bar: File, Edit, View, Font and Help hold every command of the toolbar,
// with the window's shortcuts, the platform's standard keys first; the toolbar buttons have none,
// so no key is claimed twice. The actions only report; the window connects them to its commands.

#include <QObject>

#include "ui/FontText.h"

class QAction;
class QMainWindow;
class QMenu;
class QSlider;

namespace kalligon {

class TLanguageTexts;

class TMainMenus : public QObject {
    Q_OBJECT
public:
    // Fills `window`'s menu bar. `recent` becomes File's submenu of recent fonts; `undo` and
    // `redo` go into Edit with their shortcuts.
    TMainMenus(QMainWindow& window, QMenu* recent, QAction* undo, QAction* redo);

    // Takes the menus' titles and the actions' texts from `texts`.
    void Retranslate(const TLanguageTexts& texts);
    // Zoom In and Zoom Out as far as `zoom` goes.
    void ShowZoom(const QSlider& zoom);
    // The encoding the glyph names are shown in, checked in the View menu.
    void ShowEncoding(TGlyphEncoding encoding);

    QMenu* FileMenu;
    QMenu* EditMenu;
    QMenu* ViewMenu;
    QMenu* FontMenu;
    QMenu* HelpMenu;
    QMenu* RecentMenu;
    QMenu* EncodingMenu;    // View: the encoding the glyph names are shown in
    QAction* NewAction;     // Ctrl+N
    QAction* OpenAction;    // Ctrl+O
    QAction* SaveAction;    // Ctrl+S
    QAction* SaveAsAction;  // Ctrl+Shift+S
    QAction* OpenImageAction;
    QAction* SaveImageAction;
    QAction* QuitAction;  // Ctrl+Q
    QAction* UndoAction;  // Ctrl+Z
    QAction* RedoAction;  // Ctrl+Shift+Z, Ctrl+Y
    QAction* TextAction;  // Definition text
    QAction* AddAction;
    QAction* InsertAction;  // shows Insert, the grid's key
    QAction* DeleteAction;  // shows Del, the grid's key
    QAction* ClearAction;
    QAction* SliceAction;
    QAction* EightBitAction;  // Make Picture 8-bit
    QAction* ZoomInAction;    // Ctrl++
    QAction* ZoomOutAction;   // Ctrl+-
    QAction* FitAction;       // Ctrl+0
    QAction* Windows1252Action;
    QAction* ShiftJisAction;
    QAction* AboutAction;
    QAction* NewFromFontAction;  // File: a font made from an outline or bitmap font
    QAction* ExportV2Action;     // File: the font written as a version-2 font

signals:
    void EncodingChosen(kalligon::TGlyphEncoding encoding);
};

}  // namespace kalligon
