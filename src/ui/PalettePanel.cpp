/*
 * Shows a picture's 256 colours as a 16 by 16 grid of swatches and, below them, one row per bank
 * of a font, each drawing a sample line through the engine in that bank's colours. The panel lays
 * these out and forwards swatch clicks and button presses as request signals. It edits nothing
 * itself. Show is the entry point: it passes the palette and bank block to the swatches, grows or
 * shrinks the bank rows to the bank count, and redraws every row. Selection changes come back
 * through SelectionChanged and rewrite the info label. FChosen outlives each Show, so the chosen
 * bank stays marked when rows are rebuilt.
 */
#include "ui/PalettePanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "ui/LanguageTexts.h"

namespace kalligon {

namespace {

// Used both as columns and as rows: 16 x 16 cells hold the 256 indices.
constexpr int kColumns = 16;

QColor ColourOf(const TPaletteEntry& entry) {
    return {entry.Red, entry.Green, entry.Blue};
}

// The first line of `sample`, or the preview's default sample when it has none.
std::string FirstLine(const std::string& sample) {
    // find gives npos when there is no newline, and substr then keeps the whole string; "AB\ncd"
    // gives "AB".
    const std::string line = sample.substr(0, sample.find('\n'));
    return line.empty() ? std::string("ABC abc 0123456789") : line;
}

}  // namespace

// --- Swatches ---

TPaletteSwatches::TPaletteSwatches(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Swatches"));
    // 16 x 14 + 1 = 225 pixels each way; the extra pixel holds the last grid line, drawn at 224.
    setFixedSize(sizeHint());
    setMouseTracking(false);
}

QSize TPaletteSwatches::sizeHint() const {
    return {kColumns * kCell + 1, kColumns * kCell + 1};
}

QRect TPaletteSwatches::CellRect(int index) const {
    // Example: index 37 lies in column 5, row 2, so its cell is the 14 by 14 square at (70, 28).
    return {(index % kColumns) * kCell, (index / kColumns) * kCell, kCell, kCell};
}

int TPaletteSwatches::IndexAt(QPoint point) const {
    // The border pixel at 224 belongs to no cell. Example: the point (30, 15) lies in row 1,
    // column 2, which is index 18.
    if (point.x() < 0 || point.y() < 0 || point.x() >= kColumns * kCell ||
        point.y() >= kColumns * kCell) {
        return -1;
    }
    return (point.y() / kCell) * kColumns + point.x() / kCell;
}

void TPaletteSwatches::SetPalette(const TPalette& palette) {
    FPalette = palette;
    update();
}

void TPaletteSwatches::SetBankBlock(int block) {
    // A block of 256 is clamped to 255, so index 0 always stays outside the outline.
    FBlock = std::clamp(block, 0, 255);
    update();
}

void TPaletteSwatches::SetDrawingColour(int index) {
    // Out-of-range indices clear the mark instead of being clamped.
    FDrawing = index >= 0 && index < 256 ? index : -1;
    update();
}

void TPaletteSwatches::Select(int first, int last) {
    first = std::clamp(first, 0, 255);
    last = std::clamp(last, 0, 255);
    // Kept ordered so that FFirst <= FLast: Select(200, 3) selects 3 to 200. The signal below
    // fires even when nothing changed.
    FFirst = std::min(first, last);
    FLast = std::max(first, last);
    update();
    emit SelectionChanged();
}

void TPaletteSwatches::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool enabled = isEnabled();
    for (int index = 0; index < 256; ++index) {
        const QRect cell = CellRect(index);
        if (!enabled) {
            // Disabled: every cell takes the window colour, and the early return below skips all
            // the markers. The grid is still drawn.
            painter.fillRect(cell, palette().color(QPalette::Window));
        } else if (index == 0) {
            // Transparent: a checkerboard of the colour and white, crossed out.
            const QColor colour = ColourOf(FPalette[0]);
            // half is 7: two 7 by 7 squares of the colour on white make a two by two checkerboard.
            const int half = kCell / 2;
            painter.fillRect(cell, Qt::white);
            painter.fillRect(cell.x(), cell.y(), half, half, colour);
            painter.fillRect(cell.x() + half, cell.y() + half, kCell - half, kCell - half, colour);
            painter.setPen(QPen(Qt::red, 1));
            painter.drawLine(cell.topLeft(), cell.bottomRight());
        } else {
            painter.fillRect(cell, ColourOf(FPalette[static_cast<std::size_t>(index)]));
        }
    }
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    // 17 lines each way, at 0, 14, ..., 224, which frame all 16 cells of every row and column.
    for (int i = 0; i <= kColumns; ++i) {
        painter.drawLine(i * kCell, 0, i * kCell, kColumns * kCell);
        painter.drawLine(0, i * kCell, kColumns * kCell, i * kCell);
    }
    if (!enabled) {
        return;
    }
    // The banks' block: an outline along the edges between a cell inside and one outside.
    if (FBlock > 0) {
        // Example: a block of 16 gives lowest 240, the whole last row. A block of 20 gives 236,
        // which adds the last four cells of row 14, so the outline becomes a stepped shape.
        const int lowest = 256 - FBlock;
        // A neighbour off the grid counts as outside, so cells on the grid's edge get an edge line
        // there too.
        const auto inside = [lowest](int row, int column) {
            const int index = row * kColumns + column;
            return row >= 0 && row < kColumns && column >= 0 && column < kColumns &&
                   index >= lowest;
        };
        painter.setPen(QPen(QColor(255, 200, 0), 2));
        for (int index = lowest; index < 256; ++index) {
            const int row = index / kColumns;
            const int column = index % kColumns;
            const QRect cell = CellRect(index);
            if (!inside(row - 1, column)) {
                // Each edge is drawn one pixel inward, so the 2-pixel pen lies inside the cell
                // instead of covering the grid line.
                painter.drawLine(cell.left(), cell.top() + 1, cell.left() + kCell, cell.top() + 1);
            }
            if (!inside(row + 1, column)) {
                painter.drawLine(cell.left(), cell.top() + kCell - 1, cell.left() + kCell,
                                 cell.top() + kCell - 1);
            }
            if (!inside(row, column - 1)) {
                painter.drawLine(cell.left() + 1, cell.top(), cell.left() + 1, cell.top() + kCell);
            }
            if (!inside(row, column + 1)) {
                painter.drawLine(cell.left() + kCell - 1, cell.top(), cell.left() + kCell - 1,
                                 cell.top() + kCell);
            }
        }
    }
    // The selection: a dashed frame around each selected cell.
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    for (int index = FFirst; index <= FLast; ++index) {
        // The frame is shrunk inside the grid lines, so neighbouring selected cells get separate
        // frames.
        painter.drawRect(CellRect(index).adjusted(2, 2, -3, -3));
    }
    // The drawing colour: a black and white double frame.
    if (FDrawing >= 0) {
        const QRect cell = CellRect(FDrawing);
        painter.setPen(QPen(Qt::black, 1));
        // Black one pixel outside the cell and white on its border, so the mark shows on both
        // light and dark colours.
        painter.drawRect(cell.adjusted(-1, -1, 1, 1));
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(cell);
    }
}

void TPaletteSwatches::mousePressEvent(QMouseEvent* event) {
    const int index = IndexAt(event->position().toPoint());
    // Presses outside the cells, or with any button but the left one, are ignored.
    if (index < 0 || event->button() != Qt::LeftButton) {
        return;
    }
    if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        // Shift extends the selection from the anchor but keeps the anchor, and emits no Clicked,
        // so the drawing colour is not picked.
        Select(FAnchor, index);
        return;
    }
    // The selection changes before Clicked is emitted, so UpdateInfo has already run when the
    // panel reports ColourPicked.
    FAnchor = index;
    Select(index, index);
    emit Clicked(index);
}

void TPaletteSwatches::mouseMoveEvent(QMouseEvent* event) {
    const int index = IndexAt(event->position().toPoint());
    // Mouse tracking is off, so moves arrive only while a button is held; dragging off the grid
    // leaves the last range in place.
    if (index >= 0 && event->buttons().testFlag(Qt::LeftButton)) {
        Select(FAnchor, index);
    }
}

void TPaletteSwatches::mouseDoubleClickEvent(QMouseEvent* event) {
    const int index = IndexAt(event->position().toPoint());
    if (index >= 0 && event->button() == Qt::LeftButton) {
        // Qt delivers a press before the double click, so the cell is already selected and picked
        // when it is reported for editing.
        emit DoubleClicked(index);
    }
}

// --- One bank's sample ---

TBankSample::TBankSample(int bank, QWidget* parent) : QWidget(parent), FBank(bank) {
    setObjectName(QStringLiteral("Bank%1").arg(bank));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

void TBankSample::SetDrawing(const engine::TTextRaster& raster) {
    if (raster.Empty()) {
        FImage = QImage();
    } else {
        // An indexed image takes the raster's indices as they are, with the bank's colours as its
        // colour table.
        QImage image(raster.Width, raster.Height, QImage::Format_Indexed8);
        QList<QRgb> colours;
        colours.reserve(256);
        for (const TPaletteEntry& entry : raster.Palette) {
            colours.push_back(qRgb(entry.Red, entry.Green, entry.Blue));
        }
        // Index 0 gets the ground colour, so transparent pixels blend into the row's background.
        colours[0] = kGround.rgb();  // transparent: the ground shows
        image.setColorTable(colours);
        for (int y = 0; y < raster.Height; ++y) {
            // Copied one row at a time because QImage pads each scanline to a 32-bit boundary,
            // while the raster's rows are exactly Width bytes.
            std::copy_n(raster.Pixels.data() + static_cast<std::size_t>(y) * raster.Width,
                        raster.Width, image.scanLine(y));
        }
        FImage = std::move(image);
    }
    // updateGeometry makes the layout ask the new sizeHint. A minimum height equal to the hint
    // keeps the scroll area from squeezing the row.
    updateGeometry();
    setMinimumHeight(sizeHint().height());
    update();
}

void TBankSample::SetChosen(bool chosen) {
    FChosen = chosen;
    update();
}

QSize TBankSample::sizeHint() const {
    // Example: a 200 by 20 drawing gives 28 + 3 + 200 + 3 = 234 wide and max(20, text height) + 6
    // high.
    return {DrawingOrigin().x() + FImage.width() + kMargin,
            std::max(FImage.height(), fontMetrics().height()) + 2 * kMargin};
}

void TBankSample::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kGround);
    // The chosen row's number takes the same orange as its frame and as the bank block's outline.
    painter.setPen(FChosen ? QColor(255, 200, 0) : QColor(200, 200, 200));
    painter.drawText(QRect(0, 0, kLabelWidth, height()), Qt::AlignCenter, QString::number(FBank));
    if (!FImage.isNull()) {
        painter.drawImage(DrawingOrigin(), FImage);
    }
    if (FChosen) {
        painter.setPen(QPen(QColor(255, 200, 0), 2));
        // Inset by one pixel so the 2-pixel pen stays inside the widget.
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void TBankSample::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit Clicked(FBank);
    }
}

// --- The panel ---

TPalettePanel::TPalettePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PalettePanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    Swatches = new TPaletteSwatches(this);
    column->addWidget(Swatches, 0, Qt::AlignHCenter);
    Info = new QLabel(this);
    Info->setObjectName(QStringLiteral("PaletteInfo"));
    Info->setWordWrap(true);
    column->addWidget(Info);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    // Expanding buttons share the row's width equally.
    const auto button = [this](const char* name) {
        auto* made = new QToolButton(this);
        made->setObjectName(QString::fromLatin1(name));
        made->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return made;
    };
    RampButton = button("RampButton");
    CopyButton = button("CopyButton");
    PasteButton = button("PasteButton");
    AddBankButton = button("AddBankButton");
    for (QToolButton* made : {RampButton, CopyButton, PasteButton, AddBankButton}) {
        buttons->addWidget(made);
    }
    column->addLayout(buttons);
    BanksLabel = new QLabel(this);
    BanksLabel->setObjectName(QStringLiteral("BanksLabel"));
    BanksLabel->setWordWrap(true);
    column->addWidget(BanksLabel);
    BankStrip = new QScrollArea(this);
    BankStrip->setObjectName(QStringLiteral("BankStrip"));
    // The content widget follows the viewport's size, and the rows keep their own fixed heights.
    BankStrip->setWidgetResizable(true);
    BankStrip->setMinimumSize(0, 0);
    FStripContent = new QWidget(BankStrip);
    FStripContent->setObjectName(QStringLiteral("BankRows"));
    FStripRows = new QVBoxLayout(FStripContent);
    FStripRows->setContentsMargins(0, 0, 0, 0);
    FStripRows->setSpacing(1);
    // The trailing stretch keeps the rows at the top; Show inserts new rows before it.
    FStripRows->addStretch(1);
    BankStrip->setWidget(FStripContent);
    column->addWidget(BankStrip, 1);

    // Signal-to-signal connections: the panel passes on the swatches' indices unchanged.
    connect(Swatches, &TPaletteSwatches::Clicked, this, &TPalettePanel::ColourPicked);
    connect(Swatches, &TPaletteSwatches::DoubleClicked, this, &TPalettePanel::EditColourRequested);
    connect(Swatches, &TPaletteSwatches::SelectionChanged, this, &TPalettePanel::UpdateInfo);
    connect(RampButton, &QToolButton::clicked, this,
            [this] { emit RampRequested(Swatches->SelectionFirst(), Swatches->SelectionLast()); });
    connect(CopyButton, &QToolButton::clicked, this,
            [this] { emit CopyRequested(Swatches->SelectionFirst(), Swatches->SelectionLast()); });
    connect(PasteButton, &QToolButton::clicked, this,
            [this] { emit PasteRequested(Swatches->SelectionFirst()); });
    connect(AddBankButton, &QToolButton::clicked, this, &TPalettePanel::AddBankRequested);
    // The default English words are set before the first Show, so the labels have text from the
    // start. The empty font and picture then leave everything disabled and no rows.
    SetTexts(FTexts);
    Show(engine::TEngineFont{}, engine::TEnginePicture{}, {});
}

void TPalettePanel::Show(const engine::TEngineFont& font, const engine::TEnginePicture& picture,
                         const std::string& sample) noexcept {
    // A picture of width 0 counts as none: swatches and buttons are disabled.
    FHasPicture = picture.Width > 0;
    FHasDef = font.HasDef;
    FColors = font.Colors;
    FBlock = FHasDef ? font.BankColors() : 0;
    // Rows appear only when there is both a picture and a [Def]; BankCount and the banks label
    // read this count.
    const int count = FHasPicture && FHasDef ? font.BankCount() : 0;
    Swatches->setEnabled(FHasPicture);
    Swatches->SetPalette(picture.Palette);
    Swatches->SetBankBlock(FBlock);
    for (QToolButton* button : {RampButton, CopyButton, PasteButton, AddBankButton}) {
        button->setEnabled(FHasPicture);
    }
    // Rows are removed from the end, so each remaining row's bank number still equals its
    // position, which Sample(bank) relies on.
    while (static_cast<int>(FSamples.size()) > count) {
        delete FSamples.back();
        FSamples.pop_back();
    }
    while (static_cast<int>(FSamples.size()) < count) {
        // The new row's bank is the current size, which keeps bank numbers equal to positions.
        auto* row = new TBankSample(static_cast<int>(FSamples.size()), FStripContent);
        connect(row, &TBankSample::Clicked, this, [this](int bank) {
            ShowBank(bank);
            emit BankChosen(bank);
        });
        // count() - 1 is the stretch's place, so rows stay in bank order above it.
        FStripRows->insertWidget(FStripRows->count() - 1, row);
        FSamples.push_back(row);
    }
    const std::string line = FirstLine(sample);
    // Every row is redrawn, kept ones included, because the font, the picture or the sample may
    // have changed.
    for (TBankSample* row : FSamples) {
        engine::TTextRaster raster;
        try {
            engine::TDrawOptions options;
            options.Bank = row->Bank();
            const engine::TTextSize size = engine::MeasureText(font, picture, line, options);
            engine::TBand band;
            // Capped at kMaxSampleWidth (1024) and 512 high while still 64-bit, so the narrowing
            // cast cannot overflow.
            band.Width =
                static_cast<std::int32_t>(std::min<std::int64_t>(size.Width, kMaxSampleWidth));
            band.Height = static_cast<std::int32_t>(std::min<std::int64_t>(size.Height, 512));
            // A zero or negative size leaves the raster empty, and the row shows only its number.
            if (band.Width > 0 && band.Height > 0) {
                engine::DrawTextBand(font, picture, line, options, band, raster.Pixels);
                raster.Width = band.Width;
                raster.Height = band.Height;
                raster.Palette = engine::BankPalette(font, picture.Palette, row->Bank());
            }
        } catch (const std::exception&) {
            // Any std::exception gives an empty row instead of escaping this noexcept method.
            raster = {};
        }
        row->SetDrawing(raster);
        // If the chosen bank has no row any more, no row is marked.
        row->SetChosen(row->Bank() == FChosen);
    }
    UpdateInfo();
    UpdateBanksLabel();
}

QSize TPalettePanel::sizeHint() const {
    return {minimumSizeHint().width(), QWidget::sizeHint().height()};
}

QSize TPalettePanel::minimumSizeHint() const {
    // 225 for the swatches plus 4 + 4 margins gives 233.
    const QMargins margins = layout()->contentsMargins();
    return {Swatches->sizeHint().width() + margins.left() + margins.right(),
            QWidget::minimumSizeHint().height()};
}

void TPalettePanel::ShowDrawingColour(int index) {
    Swatches->SetDrawingColour(index);
}

void TPalettePanel::ShowBank(int bank) {
    FChosen = bank;
    for (TBankSample* row : FSamples) {
        row->SetChosen(row->Bank() == bank);
        if (row->Bank() == bank) {
            // Margins of 0 scroll the strip just far enough to show the row.
            BankStrip->ensureWidgetVisible(row, 0, 0);
        }
    }
}

void TPalettePanel::UpdateInfo() {
    if (!FHasPicture) {
        Info->setText(FTexts.Not8Bit);
        return;
    }
    const int first = Swatches->SelectionFirst();
    const int last = Swatches->SelectionLast();
    if (first != last) {
        Info->setText(FTexts.Range.arg(first).arg(last));
        return;
    }
    // A single index: its colour as red, green, blue. Index 0 also gets the transparent note.
    const TPaletteEntry& colour = Swatches->Palette()[static_cast<std::size_t>(first)];
    QString text = FTexts.Index.arg(first).arg(colour.Red).arg(colour.Green).arg(colour.Blue);
    if (first == 0) {
        text += QLatin1Char(' ') + FTexts.Transparent;
    }
    Info->setText(text);
}

void TPalettePanel::UpdateBanksLabel() {
    if (!FHasDef) {
        BanksLabel->setText(FTexts.NoBanks);
        return;
    }
    // The third value is the first swapped index: a block of 16 gives 240. BankCount counts the
    // rows, so it is 0 when there is no picture.
    BanksLabel->setText(FTexts.Banks.arg(FColors).arg(BankCount()).arg(256 - FBlock));
}

void TPalettePanel::SetTexts(const TPaletteTexts& texts) {
    // Stored first, because the two updates below read FTexts.
    FTexts = texts;
    RampButton->setText(texts.Ramp);
    RampButton->setToolTip(texts.RampHint);
    CopyButton->setText(texts.Copy);
    PasteButton->setText(texts.Paste);
    AddBankButton->setText(texts.AddBank);
    AddBankButton->setToolTip(texts.AddBankHint);
    UpdateInfo();
    UpdateBanksLabel();
}

void TPalettePanel::Retranslate(const TLanguageTexts& texts) {
    TPaletteTexts words;
    // Each word is looked up by its key, and all of them are replaced at once through SetTexts.
    words.Ramp = texts.Text("zPalRamp");
    words.RampHint = texts.Text("zPalRampHint");
    words.Copy = texts.Text("zPalCopy");
    words.Paste = texts.Text("zPalPaste");
    words.AddBank = texts.Text("zPalAddBank");
    words.AddBankHint = texts.Text("zPalAddBankHint");
    words.Banks = texts.Text("zPalBanks");
    words.NoBanks = texts.Text("zPalNoBanks");
    words.Index = texts.Text("zPalIndex");
    words.Range = texts.Text("zPalRange");
    words.Transparent = texts.Text("zPalTransparent");
    words.Not8Bit = texts.Text("zPalNot8Bit");
    SetTexts(words);
}

}  // namespace kalligon
