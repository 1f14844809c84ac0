#pragma once
// Panel8, the character grid: one cell per entry of the character table, in a single row, with
// its caption. It shows the table it is handed and reports the user's picks and renames; it
// never changes the model.

#include <QString>
#include <QWidget>

#include "document/FontModel.h"
#include "ui/FontText.h"

class QLabel;
class QTableWidget;

namespace kalligon {

class TLanguageTexts;

class TCharGrid : public QWidget {
    Q_OBJECT
public:
    explicit TCharGrid(QWidget* parent = nullptr);

    // One cell per entry (one empty cell for an empty table); reports nothing. A cell shows
    // its name as GlyphShown gives it, with the name as written as its hint when that differs;
    // renaming starts from the name as written.
    void ShowTable(const TFontModel& model);
    // The encoding the names are shown in from the next ShowTable on.
    void SetEncoding(TGlyphEncoding encoding) { FEncoding = encoding; }
    TGlyphEncoding Encoding() const { return FEncoding; }
    // Makes `column` the current cell; reports nothing.
    void Select(int column);
    // The leftmost selected column (the current one when nothing is selected).
    int SelectionLeftColumn() const;
    // Takes its caption from `texts`.
    void Retranslate(const TLanguageTexts& texts);

    QWidget* Panel9;        // strip above the map
    QLabel* Label9;         // "Caracteres:"
    QWidget* Panel7;        // left margin of the map
    QTableWidget* CharMap;  // one cell per character
    QWidget* Panel6;        // bottom margin of the map

signals:
    // The user made `column` current, or clicked a cell (the leftmost selected column).
    void CharacterSelected(int column);
    // Every change of the text in a cell's editor, as typed.
    void GlyphEdited(int column, const QString& text);
    // The Delete and Insert keys in the grid (not while a cell is being renamed).
    void DeleteRequested();
    void InsertRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FShowing = false;
    TGlyphEncoding FEncoding = TGlyphEncoding::Windows1252;
};

}  // namespace kalligon
