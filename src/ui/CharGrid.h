#pragma once
// Panel8, the character grid: one cell per entry of the character table, in a single row, with
// its caption. It shows the table it is handed and reports the user's picks and renames; it
// never changes the model.

#include <QAbstractTableModel>
#include <QString>
#include <QTableView>
#include <QWidget>

#include "document/FontModel.h"
#include "ui/FontText.h"

class QLabel;

namespace kalligon {

class TLanguageTexts;

// The cells of the grid: one row, a column per entry of the table it shows, each asked for only
// when a view shows it, so that a table of a million characters costs nothing per character.
class TCharTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A cell's name as written, where the cell shows something else.
    static constexpr int kWrittenRole = Qt::UserRole;

    // Shows `model`'s table (kept by reference until the next Show): columns added or taken
    // away at the end, every other cell but `keep` (-1: none) told it may have changed.
    void Show(const TFontModel& model, TGlyphEncoding encoding, int keep);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const TFontModel* FModel = nullptr;
    TGlyphEncoding FEncoding = TGlyphEncoding::Windows1252;
    int FColumns = 1;
};

// The view of the cells, with the few words of a table of items its users speak.
class TCharTable : public QTableView {
    Q_OBJECT
public:
    explicit TCharTable(QWidget* parent = nullptr);
    int rowCount() const { return model()->rowCount(); }
    int columnCount() const { return model()->columnCount(); }
    int currentColumn() const { return currentIndex().column(); }
    void setCurrentCell(int row, int column);
};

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
    // What cell `column` shows, and its hint (the name as written, where it differs).
    QString CellText(int column) const;
    QString CellHint(int column) const;

    QWidget* Panel9;      // strip above the map
    QLabel* Label9;       // "Caracteres:"
    QWidget* Panel7;      // left margin of the map
    TCharTable* CharMap;  // one cell per character
    QWidget* Panel6;      // bottom margin of the map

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
    TCharTableModel* FCells;
    bool FShowing = false;
    TGlyphEncoding FEncoding = TGlyphEncoding::Windows1252;
};

}  // namespace kalligon
