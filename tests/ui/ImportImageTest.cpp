// Open image with a PNG, BMP or GIF picture: the picture is encoded as PCX with its depth and
// palette, and the font then holds it exactly as it would hold an imported PCX file.

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "UiTestSupport.h"
#include "document/Fnt.h"
#include "imageio/BitmapConvert.h"
#include "imageio/EightBit.h"
#include "pcx/PcxEncoder.h"
#include "raster/Bitmap.h"
#include "ui/ImageView.h"

namespace kalligon::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A font strip of 3 characters in 256 colours: colour 0 (the transparent one) magenta, and the
// upper half of the palette all black, so that only the indices tell those pixels apart.
QImage IndexedStrip() {
    QImage image(24, 8, QImage::Format_Indexed8);
    QList<QRgb> colors;
    for (int i = 0; i < 256; ++i) {
        colors.append(i == 0 ? qRgb(255, 0, 255) : i < 128 ? qRgb(i, 2 * i, 255 - i) : 0);
    }
    image.setColorTable(colors);
    image.fill(0);
    for (int y = 1; y < 7; ++y) {
        for (int x = 0; x < 24; ++x) {
            if ((x + y) % 3 != 0) {
                image.setPixel(x, y, static_cast<uint>((x * 11 + y * 5) % 256));
            }
        }
    }
    return image;
}

class ImportImageTest : public FileWindowTest {
protected:
    void OpenImage(const QString& path) {
        Dialogs.FileAnswers.push_back(path);
        Form->SpeedButton8Click();
    }
};

TEST_F(ImportImageTest, IndexedPngSavedInTheFontKeepsPixelsAndPalette) {
    const QImage png = IndexedStrip();
    ASSERT_TRUE(png.save(TempPath("strip.png")));

    OpenImage(TempPath("strip.png"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty())
        << Dialogs.Errors.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(Dialogs.FileRequests.back().Filter.toStdString(),
              "All pictures (*.pcx *.png *.bmp *.gif);;ZSoft PaintBrush (*.pcx);;"
              "PNG, BMP, GIF (*.png *.bmp *.gif)");
    EXPECT_FALSE(Form->ScrollBox1->Image1->Bitmap().Empty());

    // The image object holds the encoder's bytes for the picture, decoded.
    const TBitmap expected = BitmapFromQImage(QImage(TempPath("strip.png")));
    TPCXEncoder encoder;
    encoder.Encode(expected);
    EXPECT_EQ(Form->Fnt().FPCX.PCXData().Bytes(), encoder.Stream.Bytes());
    EXPECT_EQ(Form->Fnt().FPCX.BitCount(), 8);

    // Saved with a few characters and read back by the core: the PNG's indices and colours.
    Form->SpeedButton5Click();
    Form->SpeedButton5Click();
    Dialogs.FileAnswers.push_back(TempPath("font.fnt"));
    Form->SpeedButton4Click();
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    TFNT font;
    font.LoadFromFile(QFile::encodeName(TempPath("font.fnt")).toStdString());
    const TBitmap stored = BitmapFromRaster(font.FPCX);
    EXPECT_EQ(stored.Width(), png.width());
    EXPECT_EQ(stored.Height(), png.height());
    EXPECT_EQ(stored.BitCount(), 8);
    for (int y = 0; y < png.height(); ++y) {
        for (int x = 0; x < png.width(); ++x) {
            ASSERT_EQ(stored.PixelIndex(x, y), png.pixelIndex(x, y)) << x << "," << y;
        }
    }
    ASSERT_EQ(stored.Palette().size(), 256u);
    for (int i = 0; i < 256; ++i) {
        const QRgb c = png.color(i);
        EXPECT_EQ(
            stored.Palette()[static_cast<std::size_t>(i)],
            (TPaletteEntry{static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                           static_cast<std::uint8_t>(qBlue(c))}))
            << "entry " << i;
    }

    // Save image writes those same PCX bytes, as after importing a PCX file.
    Dialogs.FileAnswers.push_back(TempPath("out.pcx"));
    Form->SpeedButton9Click();
    EXPECT_EQ(ReadBytes(TempPath("out.pcx")), encoder.Stream.Bytes());
}

// Pictures with a palette keep it; a true-colour one becomes 8 bits, as the game needs, and the
// status bar says so (in English when no language file has the text).
TEST_F(ImportImageTest, PalettesAreKeptAndTrueColourBecomesEightBit) {
    const QImage indexed = IndexedStrip();
    QImage rgb(5, 3, QImage::Format_RGB32);
    rgb.fill(qRgb(1, 2, 3));
    rgb.setPixel(4, 2, qRgb(250, 128, 7));
    ASSERT_TRUE(rgb.save(TempPath("colour.bmp")));
    ASSERT_TRUE(indexed.save(TempPath("strip.bmp")));

    // A 2 x 2 GIF whose four colours are magenta, black, black and white: Qt alone would hand
    // it over as colour and lose which black is which.
    const unsigned char gif[] = {
        'G',  'I',  'F',  '8',  '9',  'a',  2,    0,    2,    0,    0xF1, 0,    0,  // screen
        0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF,     // colours
        0x2C, 0,    0,    0,    0,    2,    0,    2,    0,    0,                    // frame
        2,    3,    0x44, 0x34, 0x05, 0,    0x3B};  // LZW: clear 0 1 2 3 end
    QFile file(TempPath("four.gif"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(gif), sizeof gif);
    file.close();
    TBitmap four(2, 2, 8);
    four.SetPixelIndex(1, 0, 1);
    four.SetPixelIndex(0, 1, 2);
    four.SetPixelIndex(1, 1, 3);
    four.SetPalette({{255, 0, 255}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}});

    struct Case {
        const char* file;
        int bits;
        TBitmap expected;
    };
    const std::vector<Case> cases = {
        {"colour.bmp", 8, PaletteBitmapFromQImage(rgb)},
        {"strip.bmp", 8, BitmapFromQImage(indexed)},
        {"four.gif", 8, four},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        OpenImage(TempPath(c.file));
        ASSERT_TRUE(Dialogs.Errors.isEmpty())
            << Dialogs.Errors.join(QStringLiteral("\n")).toStdString();
        EXPECT_FALSE(Form->ScrollBox1->Image1->Bitmap().Empty());
        EXPECT_EQ(Form->Fnt().FPCX.BitCount(), c.bits);
        const TBitmap stored = BitmapFromRaster(Form->Fnt().FPCX);
        EXPECT_EQ(stored.Bits(), c.expected.Bits());
        EXPECT_EQ(stored.Palette(), ColorTable(c.expected));
        EXPECT_EQ(Form->StatusPanel3->text().contains(QStringLiteral("8-bit")),
                  c.file == std::string("colour.bmp"))
            << Form->StatusPanel3->text().toStdString();
    }
    EXPECT_EQ(PaletteBitmapFromQImage(rgb).Palette(),
              (std::vector<TPaletteEntry>{{1, 2, 3}, {250, 128, 7}}));
}

// The message about the import never widens the window, and it goes with the next step of the
// history, whichever it is, and with another font.
TEST_F(ImportImageTest, TheImportMessageFitsTheWindowAndGoesWithTheNextStep) {
    QImage rgb(5, 3, QImage::Format_RGB32);
    rgb.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(rgb.save(TempPath("colour.bmp")));
    Form->FMsgImageMadeEightBit = QString(400, QLatin1Char('w'));  // a long translation
    const int width = Form->width();
    const auto imported = [this] {
        OpenImage(TempPath("colour.bmp"));
        ASSERT_TRUE(Dialogs.Errors.isEmpty())
            << Dialogs.Errors.join(QStringLiteral("\n")).toStdString();
        ASSERT_EQ(Form->StatusPanel3->text(), Form->FMsgImageMadeEightBit);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"undo", [this] { Form->UndoClick(); }},
        {"redo",
         [this] {
             Form->UndoClick();
             Form->StatusPanel3->setText(QStringLiteral("x"));
             Form->RedoClick();
         }},
        {"edit", [this] { Form->SpeedButton5Click(); }},
        {"open", [this] {
             Dialogs.SaveAnswers.push_back(TSaveAnswer::Discard);
             OpenFont(Fixture("fonts/wins.fnt"));
         }}};
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        imported();
        QApplication::processEvents();
        EXPECT_EQ(Form->width(), width);
        EXPECT_LE(Form->StatusPanel3->width(), Form->StatusBar1->width());
        EXPECT_EQ(Form->StatusPanel3->toolTip(), Form->FMsgImageMadeEightBit);
        step();
        EXPECT_EQ(Form->StatusPanel3->text(), QString());
    }
    EXPECT_EQ(Form->width(), width);
}

TEST_F(ImportImageTest, UnreadablePictureShowsTheErrorAndChangesNothing) {
    OpenImage(Fixture("pcx/icon-8x1.pcx"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    const Bytes before = Form->Fnt().FPCX.PCXData().Bytes();

    QFile broken(TempPath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG but not really");
    broken.close();
    OpenImage(TempPath("broken.png"));
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].startsWith(QStringLiteral("Cannot read image \"")))
        << Dialogs.Errors[0].toStdString();
    EXPECT_TRUE(Dialogs.Errors[0].contains(QStringLiteral("broken.png")));
    EXPECT_EQ(Form->Fnt().FPCX.PCXData().Bytes(), before);
    EXPECT_FALSE(Form->ScrollBox1->Image1->Bitmap().Empty());

    OpenImage(TempPath("missing.gif"));
    ASSERT_EQ(Dialogs.Errors.size(), 2);
    EXPECT_TRUE(Dialogs.Errors[1].contains(QStringLiteral("missing.gif")));
    EXPECT_EQ(Form->Fnt().FPCX.PCXData().Bytes(), before);
}

}  // namespace
}  // namespace kalligon::test
