#pragma once
// The Strip menu: edits of the picture strip that keep the map right, each one step of the
// document's history (TFontDocument's strip edits): columns inserted or deleted (a small dialog
// asks where and how many), a character added with a new cell (its picture pasted from the
// clipboard, read from a file or empty) or deleted with its columns, the selected character's
// cell widened or narrowed at either edge (Alt+Right and Alt+Left move its right edge,
// Alt+Shift+Left and Alt+Shift+Right its left edge), its pixels moved by one (Ctrl+Shift+arrows).
// A Fixed font takes characters added and deleted with their cells, by whole cells, and moved
// pixels; an edit a font does not take is refused in the error box, changing nothing.
//
// Error contract: the commands raise; the actions run them through the window's guard.

#include <QDialog>
#include <QObject>
#include <QString>

#include <cstdint>

#include "strip/StripEdits.h"
#include "ui/CommandTexts.h"

class QAction;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPushButton;
class QSpinBox;

namespace kalligon {

class TDialogs;
class TFontDocument;
class TLanguageTexts;

// The dialog of a strip edit: where and how many columns ("StripAt", "StripCount"), or the new
// character's name, width, place and picture ("StripGlyph", "StripWidth", "StripPlace",
// "StripSource").
class TStripDialog : public QDialog {
    Q_OBJECT
public:
    enum class TMode { InsertColumns, DeleteColumns, AddCharacter };
    // Where the new character's picture comes from (StripSource's items, in this order).
    enum class TSource { Empty, Clipboard, File };
    // Where it goes (StripPlace's items).
    enum class TPlace { End, AfterSelected };

    TStripDialog(TMode mode, const TLanguageTexts& texts, QWidget* parent = nullptr);
    void SetColumns(std::int32_t at, std::int32_t count, std::int32_t pictureWidth);

    std::int32_t At() const;
    std::int32_t Count() const;
    QString Glyph() const;
    std::int32_t CellWidth() const;
    TPlace Place() const;
    TSource Source() const;

private:
    void UpdateOk();
    TMode FMode;
    QSpinBox* FAt = nullptr;
    QSpinBox* FCount = nullptr;
    QLineEdit* FGlyph = nullptr;
    QSpinBox* FWidth = nullptr;
    QComboBox* FPlace = nullptr;
    QComboBox* FSource = nullptr;
    QPushButton* FOk = nullptr;
};

class TStripCommands : public QObject {
    Q_OBJECT
public:
    // Puts the Strip menu into `window`'s menu bar before `before`.
    TStripCommands(TFontDocument& document, TDialogs& dialogs, QMainWindow& window, QMenu* before,
                   const TLanguageTexts& texts, TGuard guard);

    void Retranslate(const TLanguageTexts& texts);

    void InsertColumns();
    void DeleteColumns();
    void AddCharacter();
    // The selected character, with its columns.
    void DeleteCharacter();
    void ResizeSelected(TCellEdge edge, std::int32_t delta);
    void ShiftSelected(std::int32_t dx, std::int32_t dy);

private:
    // The new character's picture from the clipboard or a file, in the font's palette; empty
    // when there is none (or the user cancelled).
    TBitmap AskedPicture(TStripDialog::TSource source);
    int Selected() const;
    // Where and how many columns, asked with the selected character's start offered; false
    // when the user cancelled.
    bool AskColumns(TStripDialog::TMode mode, std::int32_t& at, std::int32_t& count);

    TFontDocument& FDocument;
    TDialogs& FDialogs;
    QMainWindow& FWindow;
    const TLanguageTexts& FTexts;
    TGuard FGuard;
    QMenu* FMenu;
    QAction* FInsertColumns;
    QAction* FDeleteColumns;
    QAction* FAddCharacter;
    QAction* FDeleteCharacter;
    QAction* FWidenRight;
    QAction* FNarrowRight;
    QAction* FWidenLeft;
    QAction* FNarrowLeft;
    QAction* FShiftLeft;
    QAction* FShiftRight;
    QAction* FShiftUp;
    QAction* FShiftDown;
};

}  // namespace kalligon
