/*
 * Provides the Strip menu and its dialog: inserting and deleting picture columns, adding a
 * character with a new cell, deleting a character with its columns, and resizing or moving the
 * pixels of the selected character's cell. Each menu action runs its work through FGuard; the
 * commands that need input open a TStripDialog through FDialogs and, once it is accepted, call one
 * TFontDocument method. The dialog builds one of two forms by mode, and its getters return 0, an
 * empty text, End or Empty for controls that mode did not create. Selected() gives the clamped
 * current character or -1, and each per-character command does nothing on -1.
 */
#include "ui/StripCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <optional>
#include <utility>

#include "imageio/BitmapConvert.h"
#include "imageio/PaletteMapping.h"
#include "imageio/QtPictures.h"
#include "pcx/Pcx.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "ui/Dialogs.h"
#include "ui/FontDocument.h"
#include "ui/FontText.h"
#include "ui/LanguageTexts.h"

namespace kalligon {

namespace {

// Appended to the translated caption for all pictures before QtNameFilter turns it into a dialog
// filter.
constexpr const char* kPictureFilter = "|*.pcx;*.png;*.bmp;*.gif";

// Created without a parent; adding it to the form later gives it to the dialog.
QSpinBox* NumberBox(const char* name, int minimum, int maximum, int value) {
    auto* box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

}  // namespace

// --- The dialog ---

TStripDialog::TStripDialog(TMode mode, const TLanguageTexts& texts, QWidget* parent)
    : QDialog(parent), FMode(mode) {
    setObjectName(QStringLiteral("StripDialog"));
    auto* form = new QFormLayout(this);
    // The add form creates the glyph, width, place and source controls; the column forms create
    // only FAt and FCount.
    if (mode == TMode::AddCharacter) {
        setWindowTitle(texts.Text("zStripAddTitle"));
        FGlyph = new QLineEdit;
        FGlyph->setObjectName(QStringLiteral("StripGlyph"));
        form->addRow(texts.Text("zStripGlyph"), FGlyph);
        // A new empty cell is 8 columns wide unless changed, within 1 and kMaxStripWidth.
        FWidth = NumberBox("StripWidth", 1, kMaxStripWidth, 8);
        form->addRow(texts.Text("zStripWidth"), FWidth);
        FPlace = new QComboBox;
        FPlace->setObjectName(QStringLiteral("StripPlace"));
        // Place() reads index 1 as AfterSelected, so this order must stay.
        FPlace->addItems({texts.Text("zStripEnd"), texts.Text("zStripAfter")});
        form->addRow(texts.Text("zStripPlace"), FPlace);
        FSource = new QComboBox;
        FSource->setObjectName(QStringLiteral("StripSource"));
        // Source() casts the index to TSource, so the items must follow the order of TSource's
        // values, Empty first.
        FSource->addItems({texts.Text("zStripEmpty"), texts.Text("zStripClipboard"),
                           texts.Text("zStripFromFile")});
        form->addRow(texts.Text("zStripSource"), FSource);
        // A picture brings its own width.
        connect(FSource, &QComboBox::currentIndexChanged, this,
                [this](int index) { FWidth->setEnabled(index == 0); });
        connect(FGlyph, &QLineEdit::textChanged, this, &TStripDialog::UpdateOk);
    } else {
        const bool insert = mode == TMode::InsertColumns;
        setWindowTitle(texts.Text(insert ? "zStripInsertTitle" : "zStripDeleteTitle"));
        // Its upper bound here is provisional; SetColumns narrows it to the picture width.
        FAt = NumberBox("StripAt", 0, kMaxStripWidth, 0);
        form->addRow(texts.Text(insert ? "zStripAt" : "zStripFirst"), FAt);
        FCount = NumberBox("StripCount", 1, kMaxStripWidth, 1);
        form->addRow(texts.Text("zStripCount"), FCount);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("StripButtons"));
    FOk = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // Sets the Ok button's first state: disabled in the add form until a name is typed.
    UpdateOk();
}

void TStripDialog::SetColumns(std::int32_t at, std::int32_t count, std::int32_t pictureWidth) {
    // The add form has no column boxes, so there is nothing to set.
    if (FAt == nullptr) {
        return;
    }
    // Inserting may start right after the last column, deleting only at one: for a width of 100,
    // Insert allows 0 to 100 and Delete 0 to 99. A width of 0 keeps the bound at 0.
    FAt->setMaximum(std::max(0, FMode == TMode::InsertColumns ? pictureWidth : pictureWidth - 1));
    // Set after the maximum, so a start beyond the picture is clamped to the last allowed column.
    FAt->setValue(at);
    FCount->setValue(count);
}

void TStripDialog::UpdateOk() {
    // A character without a name has no line in the map: it would be lost on saving.
    FOk->setEnabled(FGlyph == nullptr || !FGlyph->text().isEmpty());
}

std::int32_t TStripDialog::At() const {
    return FAt != nullptr ? FAt->value() : 0;
}
std::int32_t TStripDialog::Count() const {
    return FCount != nullptr ? FCount->value() : 0;
}
QString TStripDialog::Glyph() const {
    return FGlyph != nullptr ? FGlyph->text() : QString();
}
std::int32_t TStripDialog::CellWidth() const {
    return FWidth != nullptr ? FWidth->value() : 0;
}
TStripDialog::TPlace TStripDialog::Place() const {
    // Any index other than 1, and the column forms, place the character at the end.
    return FPlace != nullptr && FPlace->currentIndex() == 1 ? TPlace::AfterSelected : TPlace::End;
}
TStripDialog::TSource TStripDialog::Source() const {
    return FSource == nullptr ? TSource::Empty : static_cast<TSource>(FSource->currentIndex());
}

// --- The commands ---

TStripCommands::TStripCommands(TFontDocument& document, TDialogs& dialogs, QMainWindow& window,
                               QMenu* before, const TLanguageTexts& texts, TGuard guard)
    : QObject(&window),
      FDocument(document),
      FDialogs(dialogs),
      FWindow(window),
      FTexts(texts),
      FGuard(std::move(guard)) {
    setObjectName(QStringLiteral("StripCommands"));
    // Placed before the given menu, or appended at the end of the bar when none is given.
    FMenu = new QMenu(QStringLiteral("S&trip"), &window);
    FMenu->setObjectName(QStringLiteral("StripMenu"));
    window.menuBar()->insertMenu(before != nullptr ? before->menuAction() : nullptr, FMenu);
    // Creates one menu action with its object name and an optional shortcut, and routes its
    // trigger through FGuard.
    const auto action = [this](const char* name, const char* text, QKeySequence key,
                               std::function<void()> work) {
        QAction* created = FMenu->addAction(QString::fromUtf8(text));
        created->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            created->setShortcut(key);
        }
        // The work is moved into the connection, so each action keeps its own copy.
        connect(created, &QAction::triggered, this,
                [this, work = std::move(work)] { FGuard(work); });
        return created;
    };
    FInsertColumns =
        action("InsertColumnsAction", "&Insert Columns...", {}, [this] { InsertColumns(); });
    FDeleteColumns =
        action("DeleteColumnsAction", "&Delete Columns...", {}, [this] { DeleteColumns(); });
    FMenu->addSeparator();
    FAddCharacter =
        action("AddWithCellAction", "&Add Character with Cell...", {}, [this] { AddCharacter(); });
    FDeleteCharacter =
        action("DeleteWithCellAction", "Delete Character with its &Columns",
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), [this] { DeleteCharacter(); });
    FMenu->addSeparator();
    // The arrow shows where the edge moves: Right moves the right edge out and Left moves it in;
    // with Shift, Left moves the left edge out and Right moves it in.
    FWidenRight = action("WidenRightAction", "Widen Cell at the &Right",
                         QKeySequence(Qt::ALT | Qt::Key_Right),
                         [this] { ResizeSelected(TCellEdge::Right, 1); });
    FNarrowRight = action("NarrowRightAction", "Narrow Cell at the Ri&ght",
                          QKeySequence(Qt::ALT | Qt::Key_Left),
                          [this] { ResizeSelected(TCellEdge::Right, -1); });
    FWidenLeft = action("WidenLeftAction", "Widen Cell at the &Left",
                        QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Left),
                        [this] { ResizeSelected(TCellEdge::Left, 1); });
    FNarrowLeft = action("NarrowLeftAction", "Narrow Cell at the L&eft",
                         QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Right),
                         [this] { ResizeSelected(TCellEdge::Left, -1); });
    FMenu->addSeparator();
    // dx and dy are in picture columns and rows, with y growing downwards, so Up is -1.
    FShiftLeft =
        action("ShiftLeftAction", "Move Pixels Left",
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left), [this] { ShiftSelected(-1, 0); });
    FShiftRight =
        action("ShiftRightAction", "Move Pixels Right",
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right), [this] { ShiftSelected(1, 0); });
    FShiftUp =
        action("ShiftUpAction", "Move Pixels Up", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up),
               [this] { ShiftSelected(0, -1); });
    FShiftDown =
        action("ShiftDownAction", "Move Pixels Down",
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down), [this] { ShiftSelected(0, 1); });
}

// Replaces the English captions given at construction; each of the twelve actions is listed here.
void TStripCommands::Retranslate(const TLanguageTexts& texts) {
    FMenu->setTitle(texts.Text("zMenuStrip"));
    const std::pair<QAction*, const char*> entries[] = {
        {FInsertColumns, "zMenuInsertColumns"},
        {FDeleteColumns, "zMenuDeleteColumns"},
        {FAddCharacter, "zMenuAddWithCell"},
        {FDeleteCharacter, "zMenuDeleteWithCell"},
        {FWidenRight, "zMenuWidenRight"},
        {FNarrowRight, "zMenuNarrowRight"},
        {FWidenLeft, "zMenuWidenLeft"},
        {FNarrowLeft, "zMenuNarrowLeft"},
        {FShiftLeft, "zMenuShiftLeft"},
        {FShiftRight, "zMenuShiftRight"},
        {FShiftUp, "zMenuShiftUp"},
        {FShiftDown, "zMenuShiftDown"},
    };
    for (const auto& [action, key] : entries) {
        action->setText(texts.Text(key));
    }
}

int TStripCommands::Selected() const {
    const TFontModel& model = FDocument.Model();
    if (model.FChars.Empty()) {
        return -1;
    }
    // A current index out of range is pulled in: 9 with 5 characters gives 4, -1 gives 0.
    return std::clamp(model.FCurrentChar, 0, model.FChars.Count() - 1);
}

bool TStripCommands::AskColumns(TStripDialog::TMode mode, std::int32_t& at, std::int32_t& count) {
    TStripDialog dialog(mode, FTexts, &FWindow);
    const int selected = Selected();
    // Without a character the dialog starts at column 0.
    const std::int64_t start = selected >= 0 ? FDocument.Model().CharCell(selected).Start : 0;
    const std::int32_t width = FDocument.Fnt().FPCX.Width();
    // Clamped in 64 bits before narrowing, so a start of 120 in a picture 100 wide is offered as
    // 100.
    dialog.SetColumns(static_cast<std::int32_t>(std::clamp<std::int64_t>(start, 0, width)), 1,
                      width);
    // On cancel `at` and `count` stay as the caller set them.
    if (FDialogs.Exec(dialog) != QDialog::Accepted) {
        return false;
    }
    at = dialog.At();
    count = dialog.Count();
    return true;
}

void TStripCommands::InsertColumns() {
    std::int32_t at = 0;
    std::int32_t count = 0;
    if (AskColumns(TStripDialog::TMode::InsertColumns, at, count)) {
        FDocument.InsertColumns(at, count);
    }
}

void TStripCommands::DeleteColumns() {
    std::int32_t at = 0;
    std::int32_t count = 0;
    if (AskColumns(TStripDialog::TMode::DeleteColumns, at, count)) {
        FDocument.DeleteColumns(at, count);
    }
}

TBitmap TStripCommands::AskedPicture(TStripDialog::TSource source) {
    const TPCX& font = FDocument.Fnt().FPCX;
    std::vector<TPaletteEntry> palette;
    // A palette is taken only from an 8-bit raster that has one; its ColorCount entries of four
    // bytes are read in reverse order into the list.
    if (!font.Empty() && font.BitCount() == 8 && font.Palette() != nullptr) {
        // The raster's entries are blue, green, red and a zero byte.
        for (std::int32_t i = 0; i < font.ColorCount(); ++i) {
            const std::uint8_t* entry = font.Palette() + 4 * i;
            palette.push_back({entry[2], entry[1], entry[0]});
        }
    }
    if (palette.empty()) {
        // A font without a picture yet gets the grey ramp an 8-bit picture without a palette has.
        palette = ColorTable(TBitmap(1, 1, 8));
    }
    QImage image;
    if (source == TStripDialog::TSource::Clipboard) {
        image = QApplication::clipboard()->image();
        if (image.isNull()) {
            // A clipboard without an image raises rather than adding an empty cell.
            throw Exception(FTexts.Text("zStripNoClipboard").toStdString());
        }
    } else {
        const std::optional<QString> path = FDialogs.OpenFile(
            &FWindow, FTexts.Text("zStripFileTitle"),
            QtNameFilter(FTexts.Text("zAllPictures") + QString::fromLatin1(kPictureFilter)),
            QString());
        if (!path) {
            // An empty bitmap tells AddCharacter that the file dialog was cancelled.
            return TBitmap();
        }
        const std::string local = QStringToFileName(*path);
        TBitmap read;
        // The extension, in any case, picks the reader: PCX through TPCX, everything else through
        // ReadBitmap on the file's bytes.
        if (path->endsWith(QStringLiteral(".pcx"), Qt::CaseInsensitive)) {
            TPCX pcx;
            pcx.LoadFromFile(local);
            read = BitmapFromRaster(pcx);
        } else {
            TMemoryStream file;
            file.LoadFromFile(local);
            QString error;
            // fromRawData wraps the stream's memory without copying, which holds because `file`
            // lives until ReadBitmap returns.
            read = ReadBitmap(QByteArray::fromRawData(reinterpret_cast<const char*>(file.Memory()),
                                                      static_cast<qsizetype>(file.Size())),
                              &error);
        }
        if (read.Empty()) {
            QString message = FTexts.Text("zCannotReadImg");
            // The template gets the path for %1 and the reason for %2.
            message.replace(QStringLiteral("%1"), *path)
                .replace(QStringLiteral("%2"), FTexts.Text("zNotAPicture"));
            throw Exception(message.toStdString());
        }
        image = QImageFromBitmap(read);
    }
    // From either source the picture is mapped onto the font's palette, or the grey ramp, before
    // it becomes a cell.
    return MapToPalette(image, palette);
}

void TStripCommands::AddCharacter() {
    TStripDialog dialog(TStripDialog::TMode::AddCharacter, FTexts, &FWindow);
    // Cancel and an empty name both end the command with the font unchanged.
    if (FDialogs.Exec(dialog) != QDialog::Accepted || dialog.Glyph().isEmpty()) {
        return;
    }
    // -1 places the character at the end; with no characters Selected() is -1 too, so After falls
    // back to the end.
    const int after = dialog.Place() == TStripDialog::TPlace::AfterSelected ? Selected() : -1;
    // The typed name is converted into the document's glyph encoding before it reaches the font.
    const std::string glyph = QStringToGlyph(dialog.Glyph(), FDocument.GlyphEncoding());
    if (dialog.Source() == TStripDialog::TSource::Empty) {
        FDocument.AddCharWithCell(glyph, dialog.CellWidth(), after);
        return;
    }
    const TBitmap pixels = AskedPicture(dialog.Source());
    // Empty only when the file dialog was cancelled; a failed read has already raised.
    if (pixels.Empty()) {
        return;
    }
    // The cell takes its width from the picture, so the dialog's width box is not used here.
    FDocument.AddCharWithCell(glyph, pixels.Width(), after, &pixels);
}

void TStripCommands::DeleteCharacter() {
    const int selected = Selected();
    // With no character there is nothing to delete, and nothing happens.
    if (selected >= 0) {
        FDocument.DeleteCharWithColumns(selected);
    }
}

void TStripCommands::ResizeSelected(TCellEdge edge, std::int32_t delta) {
    const int selected = Selected();
    // Each step widens or narrows the selected cell by one column at the chosen edge.
    if (selected >= 0) {
        FDocument.ResizeCell(selected, edge, delta);
    }
}

void TStripCommands::ShiftSelected(std::int32_t dx, std::int32_t dy) {
    const int selected = Selected();
    // Moves the selected character's pixels by one step; without a selection nothing changes.
    if (selected >= 0) {
        FDocument.ShiftGlyph(selected, dx, dy);
    }
}

}  // namespace kalligon
