/*
 * Presents a font's character table as a one-row grid and turns the user's actions on it into
 * signals. TCharTableModel reads names straight from the TFontModel handed to Show and computes a
 * cell's text only when it is asked for. TCharGrid calls Show through ShowTable, sparing the cell
 * whose editor is open. The delegate's editor reports each keystroke through GlyphEdited, and
 * setData stores nothing, so names change only through whoever handles that signal. FShowing
 * silences CharacterSelected while the grid itself moves the current cell.
 */
#include "ui/CharGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/Controls.h"
#include "ui/FontText.h"
#include "ui/LanguageTexts.h"

namespace kalligon {

namespace {

constexpr int kWrittenRole = TCharTableModel::kWrittenRole;

// The in-place editor of the character map reports every change of its text.
class TCharMapDelegate : public QStyledItemDelegate {
public:
    TCharMapDelegate(TCharGrid* grid, QObject* parent) : QStyledItemDelegate(parent), FGrid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const int column = index.column();
            TCharGrid* grid = FGrid;
            // The connection's context is the editor, so it ends when the editor is destroyed; the
            // column is the one captured when the editor was made.
            QObject::connect(
                line, &QLineEdit::textChanged, line,
                [grid, column](const QString& text) { emit grid->GlyphEdited(column, text); });
        }
        return editor;
    }

    // The editor starts from the name as written (a code stays a code), without reporting it
    // as an edit.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // Blocks the editor's signals, so filling it is not reported through GlyphEdited.
        const QSignalBlocker blocker(editor);
        const QVariant written = index.data(kWrittenRole);
        auto* line = qobject_cast<QLineEdit*>(editor);
        // kWrittenRole is valid only when the written name differs from the shown one; otherwise
        // the shown text is used.
        if (line != nullptr && written.isValid()) {
            line->setText(written.toString());
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }

private:
    TCharGrid* FGrid;
};

}  // namespace

void TCharTableModel::Show(const TFontModel& model, TGlyphEncoding encoding, int keep) {
    FModel = &model;
    FEncoding = encoding;
    // An empty table still gets one column, which data leaves empty.
    const int columns = std::max(1, model.FChars.Count());
    if (columns > FColumns) {
        // Columns come and go only at the end, so the view keeps the cells before them.
        beginInsertColumns({}, FColumns, columns - 1);
        FColumns = columns;
        endInsertColumns();
    } else if (columns < FColumns) {
        beginRemoveColumns({}, columns, FColumns - 1);
        FColumns = columns;
        endRemoveColumns();
    }
    // A cell told alone that it changed would give its open editor the name again.
    const auto changed = [this](int from, int to) {
        if (from <= to) {
            emit dataChanged(index(0, from), index(0, to));
        }
    };
    // e.g. keep 2 with 5 columns signals 0..1 and 3..4; keep 0 makes the first range 0..-1, which
    // is skipped.
    if (keep >= 0 && keep < FColumns) {
        changed(0, keep - 1);
        changed(keep + 1, FColumns - 1);
    } else {
        changed(0, FColumns - 1);
    }
}

int TCharTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

int TCharTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FColumns;
}

QVariant TCharTableModel::data(const QModelIndex& index, int role) const {
    const int column = index.column();
    // Covers the single empty column of an empty table and a Show not yet made.
    if (FModel == nullptr || !index.isValid() || column >= FModel->FChars.Count()) {
        return {};
    }
    const std::string& bytes = FModel->FChars[column].Glyph;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return GlyphShown(bytes, FEncoding);
        case Qt::ToolTipRole:
        case kWrittenRole: {
            const QString written = GlyphToQString(bytes, FEncoding);
            // No hint when the written form equals the shown one, so only names shown differently
            // get one.
            if (written == GlyphShown(bytes, FEncoding)) {
                return {};
            }
            return written;
        }
        default:
            return {};
    }
}

bool TCharTableModel::setData(const QModelIndex& index, const QVariant&, int role) {
    // The name typed was reported as it was typed; the cell shows the table's name.
    if (role == Qt::EditRole && index.isValid()) {
        // The value is dropped; the signal makes the view draw the table's name again.
        emit dataChanged(index, index);
        return true;
    }
    return false;
}

Qt::ItemFlags TCharTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

TCharTable::TCharTable(QWidget* parent) : QTableView(parent) {}

void TCharTable::setCurrentCell(int row, int column) {
    setCurrentIndex(model()->index(row, column));
}

TCharGrid::TCharGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Panel8"));
    auto* mapColumn = new QVBoxLayout(this);
    mapColumn->setContentsMargins(0, 0, 0, 0);
    mapColumn->setSpacing(0);
    Panel9 = new QWidget(this);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    Panel9->setFixedHeight(25);
    Label9 = MakeLabel(QStringLiteral("Caracteres:"), Panel9, 8, 8, "Label9");
    mapColumn->addWidget(Panel9);
    auto* mapRow = new QHBoxLayout;
    mapRow->setContentsMargins(0, 0, 0, 0);
    mapRow->setSpacing(0);
    Panel7 = new QWidget(this);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel7->setFixedWidth(8);
    mapRow->addWidget(Panel7);

    CharMap = new TCharTable(this);
    FCells = new TCharTableModel(CharMap);
    CharMap->setModel(FCells);
    CharMap->setObjectName(QStringLiteral("CharMap"));
    CharMap->horizontalHeader()->hide();
    CharMap->verticalHeader()->hide();
    CharMap->horizontalHeader()->setMinimumSectionSize(1);
    CharMap->verticalHeader()->setMinimumSectionSize(1);
    CharMap->horizontalHeader()->setDefaultSectionSize(32);
    CharMap->verticalHeader()->setDefaultSectionSize(18);
    CharMap->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    CharMap->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    CharMap->setShowGrid(true);
    CharMap->setSelectionMode(QAbstractItemView::ContiguousSelection);
    CharMap->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Renaming starts with F2 or a double click only: the arrows keep moving the selection.
    CharMap->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The filter sees only keys sent to the view; while a cell is being renamed, keys go to its
    // editor.
    CharMap->installEventFilter(this);
    CharMap->setItemDelegate(new TCharMapDelegate(this, CharMap));
    CharMap->setWordWrap(false);
    QFont bold = CharMap->font();
    bold.setBold(true);
    CharMap->setFont(bold);
    // Set before the currentChanged connection below, so it is not reported.
    CharMap->setCurrentCell(0, 0);
    mapRow->addWidget(CharMap, 1);
    mapColumn->addLayout(mapRow, 1);
    Panel6 = new QWidget(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFixedHeight(8);
    mapColumn->addWidget(Panel6);

    connect(CharMap->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // Moves made by ShowTable or Select are not reported.
                if (!FShowing && current.isValid()) {
                    emit CharacterSelected(current.column());
                }
            });
    connect(CharMap, &QTableView::clicked, this,
            [this] { emit CharacterSelected(SelectionLeftColumn()); });
}

void TCharGrid::ShowTable(const TFontModel& model) {
    FShowing = true;
    const QWidget* focus = QApplication::focusWidget();
    // The cell editors are children of the view's viewport, so focus there means a cell is being
    // renamed.
    const bool editing = focus != nullptr && focus->parentWidget() == CharMap->viewport();
    // The cell being edited shows what is typed in it.
    FCells->Show(model, FEncoding, editing ? CharMap->currentColumn() : -1);
    FShowing = false;
}

QString TCharGrid::CellText(int column) const {
    return FCells->index(0, column).data().toString();
}

QString TCharGrid::CellHint(int column) const {
    return FCells->index(0, column).data(Qt::ToolTipRole).toString();
}

void TCharGrid::Select(int column) {
    FShowing = true;
    // Clamped, so a column past either end selects the first or last cell.
    CharMap->setCurrentCell(0, std::clamp(column, 0, CharMap->columnCount() - 1));
    FShowing = false;
}

bool TCharGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CharMap && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            emit DeleteRequested();
            return true;
        }
        if (key == Qt::Key_Insert) {
            emit InsertRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

int TCharGrid::SelectionLeftColumn() const {
    const QItemSelection ranges = CharMap->selectionModel()->selection();
    if (ranges.isEmpty()) {
        // currentColumn is -1 when nothing is current; that gives 0.
        return std::max(0, CharMap->currentColumn());
    }
    int left = ranges.front().left();
    for (const QItemSelectionRange& range : ranges) {
        // The ranges are not ordered, so each one is checked.
        left = std::min(left, range.left());
    }
    return left;
}

void TCharGrid::Retranslate(const TLanguageTexts& texts) {
    SetLabelText(Label9, texts.Text("zChars"));
}

}  // namespace kalligon
