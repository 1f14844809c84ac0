#include "ui/CharGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/Controls.h"
#include "ui/FontText.h"
#include "ui/LanguageTexts.h"

namespace kalligon {

namespace {

// A cell's name as written, where the cell shows something else.
constexpr int kWrittenRole = Qt::UserRole;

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
            QObject::connect(
                line, &QLineEdit::textChanged, line,
                [grid, column](const QString& text) { emit grid->GlyphEdited(column, text); });
        }
        return editor;
    }

    // The editor starts from the name as written (a code stays a code), without reporting it
    // as an edit.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QSignalBlocker blocker(editor);
        const QVariant written = index.data(kWrittenRole);
        auto* line = qobject_cast<QLineEdit*>(editor);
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

    CharMap = new QTableWidget(1, 1, this);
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
    CharMap->installEventFilter(this);
    CharMap->setItemDelegate(new TCharMapDelegate(this, CharMap));
    CharMap->setWordWrap(false);
    QFont bold = CharMap->font();
    bold.setBold(true);
    CharMap->setFont(bold);
    CharMap->setCurrentCell(0, 0);
    mapRow->addWidget(CharMap, 1);
    mapColumn->addLayout(mapRow, 1);
    Panel6 = new QWidget(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFixedHeight(8);
    mapColumn->addWidget(Panel6);

    connect(CharMap, &QTableWidget::currentCellChanged, this, [this](int, int column) {
        if (!FShowing && column >= 0) {
            emit CharacterSelected(column);
        }
    });
    connect(CharMap, &QTableWidget::cellClicked, this,
            [this] { emit CharacterSelected(SelectionLeftColumn()); });
}

void TCharGrid::ShowTable(const TFontModel& model) {
    FShowing = true;
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* editor =
        focus != nullptr && focus->parentWidget() == CharMap->viewport() ? focus : nullptr;
    const int count = model.FChars.Count();
    CharMap->setColumnCount(std::max(1, count));
    for (int i = 0; i < count; ++i) {
        const std::string& bytes = model.FChars[i].Glyph;
        const QString glyph = GlyphShown(bytes, FEncoding);
        const QString written = GlyphToQString(bytes, FEncoding);
        const QVariant writtenData = written == glyph ? QVariant() : QVariant(written);
        QTableWidgetItem* item = CharMap->item(0, i);
        if (item == nullptr) {
            item = new QTableWidgetItem(glyph);
            CharMap->setItem(0, i, item);
        }
        // The cell being edited shows what is typed in it.
        const bool editing = editor != nullptr && CharMap->currentColumn() == i;
        if (!editing && item->text() != glyph) {
            item->setText(glyph);
        }
        if (item->data(kWrittenRole) != writtenData) {
            item->setData(kWrittenRole, writtenData);
            item->setToolTip(writtenData.isValid() ? written : QString());
        }
    }
    if (count == 0) {
        delete CharMap->takeItem(0, 0);
    }
    FShowing = false;
}

void TCharGrid::Select(int column) {
    FShowing = true;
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
    const QList<QTableWidgetSelectionRange> ranges = CharMap->selectedRanges();
    if (ranges.isEmpty()) {
        return std::max(0, CharMap->currentColumn());
    }
    int left = ranges.front().leftColumn();
    for (const QTableWidgetSelectionRange& range : ranges) {
        left = std::min(left, range.leftColumn());
    }
    return left;
}

void TCharGrid::Retranslate(const TLanguageTexts& texts) {
    SetLabelText(Label9, texts.Text("zChars"));
}

}  // namespace kalligon
