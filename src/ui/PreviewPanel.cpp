#include "ui/PreviewPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>

#include <exception>

#include "raster/Image.h"

namespace kalligon {

namespace {

constexpr int kMargin = 6;  // around the text on the canvas

QImage ToQImage(const engine::TTextRaster& raster) {
    if (raster.Empty()) {
        return {};
    }
    QImage image(raster.Width, raster.Height, QImage::Format_Indexed8);
    QList<QRgb> colors(256);
    for (int i = 0; i < 256; ++i) {
        const TPaletteEntry& c = raster.Palette[static_cast<std::size_t>(i)];
        colors[i] = qRgba(c.Red, c.Green, c.Blue, i == 0 ? 0 : 255);
    }
    image.setColorTable(colors);
    for (int y = 0; y < raster.Height; ++y) {
        std::copy_n(raster.Pixels.data() + static_cast<std::size_t>(y) * raster.Width, raster.Width,
                    image.scanLine(y));
    }
    return image;
}

}  // namespace

TPreviewCanvas::TPreviewCanvas(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(40);
}

void TPreviewCanvas::SetRaster(const engine::TTextRaster& raster) {
    FImage = ToQImage(raster);
    FOrigin = QPoint(raster.OriginX, raster.OriginY);
    updateGeometry();
    update();
}

void TPreviewCanvas::SetBackground(const QColor& color) {
    FBackground = color;
    update();
}

QSize TPreviewCanvas::sizeHint() const {
    return QSize(FImage.width() + 2 * kMargin, std::max(40, FImage.height() + 2 * kMargin));
}

void TPreviewCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (FBackground.isValid()) {
        painter.fillRect(rect(), FBackground);
    } else {
        constexpr int cell = 8;
        for (int y = 0; y < height(); y += cell) {
            for (int x = 0; x < width(); x += cell) {
                const bool dark = ((x / cell) + (y / cell)) % 2 != 0;
                painter.fillRect(x, y, cell, cell,
                                 dark ? QColor(0x66, 0x66, 0x66) : QColor(0x99, 0x99, 0x99));
            }
        }
    }
    const QPoint at(kMargin, kMargin);
    if (!FImage.isNull()) {
        painter.drawImage(at, FImage);
    }
    // The origin: a small red cross on the first line's baseline.
    const QPoint o = at + FOrigin;
    painter.setPen(QColor(0xE0, 0x20, 0x20));
    painter.drawLine(o.x() - 4, o.y(), o.x() + 4, o.y());
    painter.drawLine(o.x(), o.y() - 4, o.x(), o.y() + 4);
}

TPreviewPanel::TPreviewPanel(QWidget* parent) : QWidget(parent) {
    Sample = new QLineEdit(QString::fromLatin1(kDefaultSample), this);
    Sample->setMinimumWidth(160);
    Bank = new QSpinBox(this);
    Bank->setRange(0, 0);
    Align = new QComboBox(this);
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
    Canvas = new TPreviewCanvas(this);
    Message = new QLabel(this);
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
    layout->addWidget(Canvas, 1);

    connect(Sample, &QLineEdit::textChanged, this, [this](const QString& text) {
        Redraw();
        emit SampleTextChanged(text);
    });
    connect(Bank, &QSpinBox::valueChanged, this, [this] { Redraw(); });
    connect(Align, &QComboBox::currentIndexChanged, this, [this] { Redraw(); });
    connect(Scale, &QSpinBox::valueChanged, this, [this] { Redraw(); });
    connect(Background, &QComboBox::currentIndexChanged, this, [this](int index) {
        static const QColor colors[] = {QColor(), Qt::black, Qt::white, QColor(0x80, 0x80, 0x80)};
        Canvas->SetBackground(colors[std::clamp(index, 0, 3)]);
    });
}

void TPreviewPanel::SetDefinition(const std::string& text) {
    FFont = engine::ReadEngineFont(text);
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

QString TPreviewPanel::SampleText() const {
    return Sample->text();
}

void TPreviewPanel::SetSampleText(const QString& text) {
    Sample->setText(text);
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
    const int banks = std::max(1, static_cast<int>(FFont.BankCount()));
    const QSignalBlocker blocker(Bank);
    Bank->setRange(0, banks - 1);
}

// Never raises: a text the engine cannot draw shows why instead.
void TPreviewPanel::Redraw() noexcept {
    QString problem;
    FRaster = {};
    try {
        if (!FFont.HasDef) {
            problem = FTexts.NoDef;
        } else if (FPicture.Width == 0) {
            problem = FTexts.Not8Bit;
        } else {
            engine::TDrawOptions options;
            options.Bank = Bank->value();
            options.Align = static_cast<engine::TAlign>(std::clamp(Align->currentIndex(), 0, 2));
            options.Scale = Scale->value();
            FRaster = engine::DrawText(FFont, FPicture, Sample->text().toStdString(), options);
        }
    } catch (const std::exception& e) {
        problem = QString::fromStdString(e.what());
        FRaster = {};
    }
    Message->setText(problem);
    Message->setVisible(!problem.isEmpty());
    Canvas->SetRaster(FRaster);
}

}  // namespace kalligon
