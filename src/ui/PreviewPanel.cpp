/*
 * Shows a sample text drawn by the engine with the editor's font: a row of controls over a
 * scrolling canvas. The panel keeps an engine font read from the definition text, either whole or,
 * when it follows a TDefinitionText, by rereading only the lines changed since the stored
 * revision. Drag previews are recorded in FPending, so the next reading restores those lines from
 * the text. Redraw measures the text, picks the bank's palette and hands the canvas a drawer
 * closure; each paint then asks it for just the exposed band, while Raster draws the whole text
 * only when asked.
 */
#include "ui/PreviewPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextDocument>
#include <QVBoxLayout>

#include <exception>

#include "platform/Exceptions.h"
#include "raster/Image.h"
#include "ui/LanguageTexts.h"

namespace kalligon {

namespace {

constexpr int kMargin = 6;  // around the text on the canvas

// `text` with every line break made LF, the one break the engine's drawing splits lines at.
QString WithLfBreaks(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace

TPreviewCanvas::TPreviewCanvas(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(40);
}

void TPreviewCanvas::SetDrawing(QSize size, QPoint origin,
                                const std::array<TPaletteEntry, 256>& palette, TBandDrawer drawer) {
    // Any empty size is stored as QSize(), whose -1 extents make the band in paintEvent empty, so
    // no band is asked for.
    FSize = size.isEmpty() ? QSize() : size;
    FOrigin = origin;
    FColors.resize(256);
    for (int i = 0; i < 256; ++i) {
        const TPaletteEntry& c = palette[static_cast<std::size_t>(i)];
        // Index 0 gets alpha 0, so the background shows through the text's transparent pixels;
        // every other index is opaque.
        FColors[i] = qRgba(c.Red, c.Green, c.Blue, i == 0 ? 0 : 255);
    }
    FDrawer = std::move(drawer);
    // The minimum follows the drawing, so the resizable scroll area never shrinks the canvas below
    // it and scrolls instead.
    setMinimumSize(sizeHint());  // the scroll area shows what does not fit
    updateGeometry();
    update();
}

void TPreviewCanvas::SetBackground(const QColor& color) {
    FBackground = color;
    update();
}

QSize TPreviewCanvas::sizeHint() const {
    // The margin counts on both sides and the height never drops below 40: a 100x10 drawing asks
    // for 112x40.
    return QSize(FSize.width() + 2 * kMargin, std::max(40, FSize.height() + 2 * kMargin));
}

void TPreviewCanvas::paintEvent(QPaintEvent* event) {
    const QRect exposed = event->rect();
    QPainter painter(this);
    if (FBackground.isValid()) {
        painter.fillRect(exposed, FBackground);
    } else {
        // Only the cells the paint reaches.
        constexpr int cell = 8;
        const int right = exposed.x() + exposed.width();
        const int bottom = exposed.y() + exposed.height();
        // Rounding the exposed start down to a multiple of 8 keeps the squares fixed to the widget
        // whatever part is repainted: an exposed x of 13 starts at 8.
        for (int y = exposed.y() / cell * cell; y < bottom; y += cell) {
            for (int x = exposed.x() / cell * cell; x < right; x += cell) {
                const bool dark = ((x / cell) + (y / cell)) % 2 != 0;
                painter.fillRect(x, y, cell, cell,
                                 dark ? QColor(0x66, 0x66, 0x66) : QColor(0x99, 0x99, 0x99));
            }
        }
    }
    const QPoint at(kMargin, kMargin);
    // The drawing sits kMargin pixels in; only its part inside the exposed rectangle is drawn.
    const QRect band = exposed & QRect(at, FSize);
    if (!band.isEmpty() && FDrawer) {
        bool drawn = false;
        try {
            // The band is asked for in drawing pixels, so the margin is taken off: an exposed area
            // from (10, 6) asks for the band from (4, 0).
            FDrawer({band.x() - at.x(), band.y() - at.y(), band.width(), band.height()}, FBand);
            // A buffer of any other size than width times height would not fit the image wrapped
            // below, so it counts as not drawn.
            drawn = FBand.size() == static_cast<std::size_t>(band.width()) *
                                        static_cast<std::size_t>(band.height());
        } catch (const std::exception&) {
            drawn = false;  // the band stays blank
        }
        if (drawn) {
            // The band's own buffer, wrapped: one index a byte, rows without padding.
            QImage image(FBand.data(), band.width(), band.height(), band.width(),
                         QImage::Format_Indexed8);
            image.setColorTable(FColors);
            painter.drawImage(band.topLeft(), image);
        }
    }
    // The origin: a small red cross on the first line's baseline.
    const QPoint o = at + FOrigin;
    // Drawn after the text so the cross stays visible over it; FOrigin is in drawing pixels,
    // shifted here by the margin.
    painter.setPen(QColor(0xE0, 0x20, 0x20));
    painter.drawLine(o.x() - 4, o.y(), o.x() + 4, o.y());
    painter.drawLine(o.x(), o.y() - 4, o.x(), o.y() + 4);
}

TPreviewPanel::TPreviewPanel(QWidget* parent) : QWidget(parent) {
    Sample = new QPlainTextEdit(QString::fromLatin1(kDefaultSample), this);
    Sample->setMinimumWidth(160);
    Sample->setLineWrapMode(QPlainTextEdit::NoWrap);
    Sample->setTabChangesFocus(true);
    Sample->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the cursor scrolls it
    // Two lines in view; more scroll.
    Sample->setFixedHeight(
        2 * Sample->fontMetrics().lineSpacing() +
        2 * (Sample->frameWidth() + static_cast<int>(Sample->document()->documentMargin())));
    Bank = new QSpinBox(this);
    // Only bank 0 until a font is read; UpdateBanks widens the range.
    Bank->setRange(0, 0);
    Align = new QComboBox(this);
    // SetTexts renames these items by index, and Redraw and the background lambda read the index,
    // so the order here is the order of the alignments and the background colours.
    Align->addItems({FTexts.Left, FTexts.Centre, FTexts.Right});
    Scale = new QSpinBox(this);
    Scale->setRange(1, 4);
    Scale->setValue(2);  // small fonts are hard to read at 1x
    Scale->setSuffix(QStringLiteral("x"));
    Background = new QComboBox(this);
    Background->addItems({FTexts.Checkerboard, FTexts.Black, FTexts.White, FTexts.Grey});
    // The lists take the width of the words a language file gives them, and keep it when the
    // row is short of room: the sample text gives way instead.
    for (QComboBox* list : {Align, Background}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        list->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    CanvasArea = new QScrollArea(this);
    CanvasArea->setObjectName(QStringLiteral("CanvasArea"));
    CanvasArea->setFrameShape(QFrame::NoFrame);
    CanvasArea->setWidgetResizable(true);  // at least as large as the view, larger scrolls
    // Created without a parent; setWidget makes the scroll area its owner.
    Canvas = new TPreviewCanvas;
    CanvasArea->setWidget(Canvas);
    Message = new QLabel(this);
    // Hidden until Redraw has a problem to report.
    Message->setVisible(false);

    FSampleLabel = new QLabel(FTexts.Sample, this);
    FBankLabel = new QLabel(FTexts.Bank, this);
    FAlignLabel = new QLabel(FTexts.Align, this);
    FScaleLabel = new QLabel(FTexts.Scale, this);
    FBackgroundLabel = new QLabel(FTexts.Background, this);

    auto* controls = new QHBoxLayout;
    controls->addWidget(FSampleLabel);
    controls->addWidget(Sample, 1);
    for (auto [label, widget] : {std::pair<QLabel*, QWidget*>{FBankLabel, Bank},
                                 {FAlignLabel, Align},
                                 {FScaleLabel, Scale},
                                 {FBackgroundLabel, Background}}) {
        controls->addSpacing(6);
        controls->addWidget(label);
        controls->addWidget(widget);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(controls);
    layout->addWidget(Message);
    layout->addWidget(CanvasArea, 1);

    // Every control that changes what the engine draws redraws at once; the background only
    // repaints the canvas.
    connect(Sample, &QPlainTextEdit::textChanged, this, [this] { Redraw(); });
    connect(Bank, &QSpinBox::valueChanged, this, [this] { Redraw(); });
    connect(Align, &QComboBox::currentIndexChanged, this, [this] { Redraw(); });
    connect(Scale, &QSpinBox::valueChanged, this, [this] { Redraw(); });
    connect(Background, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Same order as the Background items; the invalid QColor stands for the checkerboard.
        static const QColor colors[] = {QColor(), Qt::black, Qt::white, QColor(0x80, 0x80, 0x80)};
        // A combo box with no current item reports -1, which the clamp keeps inside the table.
        Canvas->SetBackground(colors[std::clamp(index, 0, 3)]);
    });
}

void TPreviewPanel::SetDefinition(const std::string& text) {
    // A plain string has no revision to follow, so the link to a document text and any pending
    // drag lines are dropped; a later FollowDefinition then reads its text whole.
    FSource = nullptr;
    FPending.clear();
    FFont = engine::ReadEngineFont(text);
    // The bank range is updated before Redraw, so Bank->value() has already been clamped into the
    // new font's banks when it is read.
    UpdateBanks();
    Redraw();
}

void TPreviewPanel::SetPicture(const TImage& image) {
    FPicture = engine::EnginePictureFromRaster(image);
    Redraw();
}

void TPreviewPanel::ClearPicture() {
    FPicture = {};
    Redraw();
}

void TPreviewPanel::LetGoOfPicture() {
    FPicture = {};
    FText.clear();
    FRaster = {};
    FRasterDrawn = false;
    // The canvas's old closure reads this panel's font, picture and text; it is replaced with one
    // that draws nothing, and the empty size means no band is asked for. Redrawn is not emitted.
    Canvas->SetDrawing(QSize(), QPoint(), {},
                       [](const engine::TBand&, std::vector<std::uint8_t>&) {});
}

void TPreviewPanel::SetFont(const std::string& text, const TImage* image) {
    // A null image leaves an empty engine picture, whose zero width makes Redraw show the Not8Bit
    // message.
    FPicture =
        image == nullptr ? engine::TEnginePicture{} : engine::EnginePictureFromRaster(*image);
    FSource = nullptr;
    FPending.clear();
    FFont = engine::ReadEngineFont(text);
    UpdateBanks();
    Redraw();
}

void TPreviewPanel::SetFont(const TDefinitionText& text, const TImage* image) {
    FPicture =
        image == nullptr ? engine::TEnginePicture{} : engine::EnginePictureFromRaster(*image);
    // Rereads only the changed lines when this same text was read before; otherwise reads it
    // whole.
    Follow(text);
    UpdateBanks();
    Redraw();
}

void TPreviewPanel::ReadWhole(const TDefinitionText& text) {
    const TStringList& lines = text.Lines();
    FSource = nullptr;
    // FSource stays null until the reading succeeds, so a reading that raises leaves no link to
    // this text.
    FPending.clear();
    FFont = engine::ReadEngineFont(lines.Text());
    // The lines match the engine's one for one only when no line ends in a lone CR and none holds
    // an LF; only then can ReadChanges address lines by index.
    bool same = true;
    int index = 0;
    for (const std::string_view line : lines) {
        if (lines.LineBreak(index) == "\r" || line.find('\n') != std::string_view::npos) {
            same = false;
            break;
        }
        ++index;
    }
    FSource = &text;
    FRevision = text.Revision();
    FSameLines = same;
}

bool TPreviewPanel::ReadChanges(const TDefinitionText& text,
                                const std::vector<TTextChange>& changes, const TTextChange* pending,
                                const TStringList* lines) {
    const TStringList& now = text.Lines();
    const int count = now.Count();
    // The engine's lines: a break at the very end leaves an empty last line.
    const int engineCount = count == 0 ? 1 : count + (now.LineBreak(count - 1).empty() ? 0 : 1);
    // Lines inside the pending change come from `lines`, offset by its From; the others from the
    // text, and any index past its end reads as an empty line.
    const engine::TLineSource source = [&](int i) -> std::string_view {
        if (pending != nullptr && i >= pending->From && i < pending->From + pending->Added) {
            return lines->Line(i - pending->From);
        }
        return i < count ? now.Line(i) : std::string_view();
    };
    const auto sameLine = [&](int i) {
        const std::string_view breaks =
            pending != nullptr && i >= pending->From && i < pending->From + pending->Added
                ? lines->LineBreak(i - pending->From)
                : (i < count ? now.LineBreak(i) : std::string_view());
        return breaks != "\r" && source(i).find('\n') == std::string_view::npos;
    };
    for (const TTextChange& change : changes) {
        // A change that adds a different number of lines than it removes shifts the numbering, so
        // only a whole reading can follow it.
        if (change.Added != change.Removed) {
            return false;
        }
        for (int i = change.From; i < change.From + change.Added; ++i) {
            // Each changed line must still exist and keep the one-for-one mapping.
            if (i >= count || !sameLine(i)) {
                return false;
            }
        }
        // Map lines are tried first, then definition lines; when neither can reread the range in
        // place, the caller reads the whole text.
        if (!engine::RereadMapLines(FFont, change.From, change.Added, engineCount, source) &&
            !engine::RereadDefLines(FFont, change.From, change.Added, engineCount, source)) {
            return false;
        }
    }
    return true;
}

void TPreviewPanel::FollowDefinition(const TDefinitionText& text) {
    Follow(text);
    UpdateBanks();
    Redraw();
}

void TPreviewPanel::Follow(const TDefinitionText& text) {
    std::vector<TTextChange> changes;
    // Changes are known only for the same text object, read with one-for-one lines, and only when
    // ChangesSince can list them since FRevision.
    const bool known = FSource == &text && FSameLines && text.ChangesSince(FRevision, changes);
    // Pending drag changes go first: rereading their lines from the text brings back what the text
    // holds before the later edits are applied.
    changes.insert(changes.begin(), FPending.begin(), FPending.end());
    FPending.clear();
    if (!known || !ReadChanges(text, changes)) {
        ReadWhole(text);
    }
    // Both paths end at the text's current revision, the base for the next call.
    FRevision = text.Revision();
}

bool TPreviewPanel::ShowPending(const TDefinitionText& text, const TTextChange& change,
                                const TStringList& lines) {
    // Only a change of equal size whose lines match its count can be read in place: From 5, Added
    // 2, Removed 2 needs two lines.
    if (change.Added != change.Removed || change.Added != lines.Count()) {
        return false;
    }
    std::vector<TTextChange> changes;
    // A text that cannot be followed is read whole, which already holds its edits, so only the
    // pending changes are left to replay.
    if (FSource != &text || !FSameLines || !text.ChangesSince(FRevision, changes)) {
        ReadWhole(text);
        changes.clear();
    }
    // What an earlier drag step showed goes back to the text first.
    changes.insert(changes.begin(), FPending.begin(), FPending.end());
    FPending.clear();
    if (!ReadChanges(text, changes)) {
        ReadWhole(text);
    }
    FRevision = text.Revision();
    // FFont now holds the text as stored; the drag's lines are read over it, and when they cannot
    // be, a whole reading undoes any partial reread.
    if (!FSameLines || !ReadChanges(text, {change}, &change, &lines)) {
        ReadWhole(text);  // the text as it is again
        UpdateBanks();
        Redraw();
        return false;
    }
    // Remembered so that the next Follow or ShowPending reads these lines again from the text.
    FPending.push_back(change);
    Redraw();
    return true;
}

QString TPreviewPanel::SampleText() const {
    // The raw text: toPlainText would make a no-break space a space. Blocks end in U+2029.
    QString text = Sample->document()->toRawText();
    // Both Unicode separators become LF, so a sample of several lines reaches the engine split at
    // LF only.
    return text.replace(QChar(0x2029), QLatin1Char('\n')).replace(QChar(0x2028), QLatin1Char('\n'));
}

void TPreviewPanel::SetSampleText(const QString& text) {
    Sample->setPlainText(WithLfBreaks(text));
}

void TPreviewPanel::SetTexts(const TPreviewTexts& texts) {
    FTexts = texts;
    FSampleLabel->setText(texts.Sample);
    FBankLabel->setText(texts.Bank);
    FAlignLabel->setText(texts.Align);
    FScaleLabel->setText(texts.Scale);
    FBackgroundLabel->setText(texts.Background);
    // Only the item texts change: the choices stay.
    const QString alignNames[] = {texts.Left, texts.Centre, texts.Right};
    // The loops run to each list's count, which the constructor made 3 and 4, matching the arrays.
    for (int i = 0; i < Align->count(); ++i) {
        Align->setItemText(i, alignNames[i]);
    }
    const QString backgroundNames[] = {texts.Checkerboard, texts.Black, texts.White, texts.Grey};
    for (int i = 0; i < Background->count(); ++i) {
        Background->setItemText(i, backgroundNames[i]);
    }
    Redraw();  // a message shown takes the new words
}

void TPreviewPanel::UpdateBanks() {
    // At least one bank, so a font reporting none still gives the range 0 to 0.
    const int banks = std::max(1, static_cast<int>(FFont.BankCount()));
    // Blocked so that a value clamped by setRange emits no valueChanged and no extra Redraw.
    const QSignalBlocker blocker(Bank);
    Bank->setRange(0, banks - 1);
}

const engine::TTextRaster& TPreviewPanel::Raster() const {
    // Drawn at most once per Redraw, which clears the flag; a drawing that fails is kept as an
    // empty raster instead of raising.
    if (!FRasterDrawn) {
        FRasterDrawn = true;
        try {
            // An empty FText means Redraw found nothing to draw.
            FRaster = FText.empty() ? engine::TTextRaster{}
                                    : engine::DrawText(FFont, FPicture, FText, FOptions);
        } catch (const std::exception&) {
            FRaster = {};
        }
    }
    return FRaster;
}

// Never raises: a text the engine cannot draw shows why instead.
void TPreviewPanel::Redraw() noexcept {
    QString problem;
    // Reset first, so an early exit or an exception leaves no stale text or raster behind.
    FRaster = {};
    FRasterDrawn = false;
    FText.clear();
    engine::TTextSize size;
    std::array<TPaletteEntry, 256> palette{};
    try {
        // Checked in order: no [Def] section, then a picture the engine cannot draw (zero width),
        // then the text itself.
        if (!FFont.HasDef) {
            problem = FTexts.NoDef;
        } else if (FPicture.Width == 0) {
            problem = FTexts.Not8Bit;
        } else {
            engine::TDrawOptions options;
            options.Bank = Bank->value();
            options.Align = static_cast<engine::TAlign>(std::clamp(Align->currentIndex(), 0, 2));
            options.Scale = Scale->value();
            // The engine's drawing lays out the lines; only the breaks are made its own.
            std::string text = WithLfBreaks(SampleText()).toStdString();
            size = engine::MeasureText(FFont, FPicture, text, options);
            // A drawing the engine's whole raster could not hold is refused as before.
            if (size.Width > 0 &&
                size.Width > static_cast<std::int64_t>(kMaxRasterBytes) / size.Height) {
                throw EOutOfMemory();
            }
            palette = engine::BankPalette(FFont, FPicture.Palette, options.Bank);
            // FText and FOptions are set only after every step succeeded; the band drawer reads
            // them.
            FText = std::move(text);
            FOptions = options;
        }
    } catch (const std::exception& e) {
        // The engine's message is shown in place of the drawing, and the size is cleared so the
        // canvas draws nothing.
        problem = QString::fromStdString(e.what());
        FText.clear();
        size = {};
    }
    Message->setText(problem);
    Message->setVisible(!problem.isEmpty());
    const QSize drawing(static_cast<int>(size.Width), static_cast<int>(size.Height));
    // The closure captures the panel, so each paint draws from the font, picture, text and options
    // the panel holds at that moment.
    Canvas->SetDrawing(
        drawing, QPoint(static_cast<int>(size.OriginX), static_cast<int>(size.OriginY)), palette,
        [this](const engine::TBand& band, std::vector<std::uint8_t>& pixels) {
            engine::DrawTextBand(FFont, FPicture, FText, FOptions, band, pixels);
        });
    emit Redrawn();
}

void TPreviewPanel::Retranslate(const TLanguageTexts& texts) {
    TPreviewTexts words;
    // Each preview word paired with its language-file key; SetTexts then relabels the controls and
    // redraws.
    const std::pair<QString*, const char*> keys[] = {
        {&words.Sample, "zSample"},
        {&words.Bank, "zBank"},
        {&words.Align, "zAlign"},
        {&words.Scale, "zScale"},
        {&words.Background, "zBackground"},
        {&words.Left, "zLeft"},
        {&words.Centre, "zCentre"},
        {&words.Right, "zRight"},
        {&words.Checkerboard, "zCheckerboard"},
        {&words.Black, "zBlack"},
        {&words.White, "zWhite"},
        {&words.Grey, "zGrey"},
        {&words.NoDef, "zNoDefSection"},
        {&words.Not8Bit, "zOnly8Bit"},
    };
    for (const auto& [target, key] : keys) {
        *target = texts.Text(key);
    }
    SetTexts(words);
}

}  // namespace kalligon
