/*
 * Builds the main window's status bar from four labels and fills each from its own method: the
 * file name, the picture's size and depth, the pixel under the pointer and the last step's
 * message. Only the pixel text depends on a translated template, FPixelIndex, which is read from a
 * default TLanguageTexts at construction and replaced by Retranslate.
 */
#include "ui/StatusLine.h"

#include <QLabel>

#include <cstdint>

#include "pcx/Pcx.h"
#include "platform/FileSystem.h"
#include "ui/Controls.h"
#include "ui/FontText.h"
#include "ui/ImageView.h"
#include "ui/LanguageTexts.h"

namespace kalligon {

TStatusLine::TStatusLine(QWidget* parent)
    : QStatusBar(parent), FPixelIndex(TLanguageTexts().Text("zPixelIndex")) {
    setObjectName(QStringLiteral("StatusBar1"));
    setFixedHeight(kHeight);
    StatusPanel0 = new QLabel(this);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    // Plain text keeps a file name holding markup characters from being shown as rich text.
    StatusPanel0->setTextFormat(Qt::PlainText);
    StatusPanel0->setFixedWidth(250);
    StatusPanel1 = new QLabel(this);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setFixedWidth(150);
    StatusPanel2 = new QLabel(this);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    StatusPanel2->setFixedWidth(200);
    StatusPanel3 = new TElidedLabel(this);  // a long message must not widen the window
    StatusPanel3->setObjectName(QStringLiteral("StatusPanel3"));
    addWidget(StatusPanel0);
    addWidget(StatusPanel1);
    addWidget(StatusPanel2);
    // Stretch 1 gives the message panel all the width the three fixed panels leave.
    addWidget(StatusPanel3, 1);
}

void TStatusLine::ShowFileName(const std::string& path) {
    const QString name = FileNameToQString(ExtractFileName(path));
    // A long name keeps its start and its end.
    StatusPanel0->setText(
        StatusPanel0->fontMetrics().elidedText(name, Qt::ElideMiddle, StatusPanel0->width() - 4));
    StatusPanel0->setToolTip(FileNameToQString(path));
}

void TStatusLine::ShowPicture(const TDisplayBitmap& bitmap) {
    if (bitmap.Empty()) {
        StatusPanel1->clear();
    } else {
        StatusPanel1->setText(QStringLiteral("%1 x %2, %3 bit")
                                  .arg(bitmap.Width())
                                  .arg(bitmap.Height())
                                  .arg(bitmap.BitCount()));
    }
}

void TStatusLine::ShowPointer(const TPCX& picture, int x, int y) {
    // Every bound is checked before any byte of the raster is read.
    if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height() || picture.Empty()) {
        StatusPanel2->clear();
        return;
    }
    // The raster keeps its rows bottom-up, as a DIB does.
    const std::uint8_t* row =
        picture.Data() + static_cast<std::size_t>(picture.Height() - 1 - y) * picture.RowBytes();
    const int bits = picture.BitCount();
    QString colour;
    if (bits <= 8) {
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        // Pixels of 8 bits or fewer are packed from the high bit down. For 4 bits and x = 3: bit
        // 12, byte 1, shift 8 - 4 - 4 = 0, mask 15, so the low nibble. For 1 bit and x = 10: byte
        // 1, shift 5, mask 1.
        const int index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
        // Replaced in a copy, so FPixelIndex keeps its %1 for the next pixel.
        colour = QString(FPixelIndex).replace(QStringLiteral("%1"), QString::number(index));
    } else {
        const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * (bits / 8);
        // Deeper pixels take bits / 8 bytes stored blue, green, red; bytes 0x10, 0x20, 0x30 show
        // as #302010.
        colour = QStringLiteral("#%1%2%3")
                     .arg(pixel[2], 2, 16, QLatin1Char('0'))
                     .arg(pixel[1], 2, 16, QLatin1Char('0'))
                     .arg(pixel[0], 2, 16, QLatin1Char('0'));
    }
    StatusPanel2->setText(QStringLiteral("%1, %2: %3").arg(x).arg(y).arg(colour));
}

void TStatusLine::ShowStepMessage(const QString& message) {
    StatusPanel3->setText(message);
    StatusPanel3->setToolTip(message);  // the whole text, however narrow the bar
}

void TStatusLine::Retranslate(const TLanguageTexts& texts) {
    // The new template applies from the next pointer move; the text shown now stays until then.
    FPixelIndex = texts.Text("zPixelIndex");
}

}  // namespace kalligon
