// Open image with a PNG, BMP or GIF picture: the picture is encoded as PCX with its depth and
// palette, and the font then holds it exactly as it would hold an imported PCX file.

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "UiTestSupport.h"
#include "document/Fnt.h"
#include "imageio/BitmapConvert.h"
#include "imageio/EightBit.h"
#include "pcx/Pcx.h"
#include "pcx/PcxEncoder.h"
#include "raster/Bitmap.h"
#include "ui/EditCommands.h"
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
    EXPECT_FALSE(Part<TPictureView>(*Form, "ScrollBox1")->Image1->Bitmap().Empty());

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
        EXPECT_FALSE(Part<TPictureView>(*Form, "ScrollBox1")->Image1->Bitmap().Empty());
        EXPECT_EQ(Form->Fnt().FPCX.BitCount(), c.bits);
        const TBitmap stored = BitmapFromRaster(Form->Fnt().FPCX);
        EXPECT_EQ(stored.Bits(), c.expected.Bits());
        EXPECT_EQ(stored.Palette(), ColorTable(c.expected));
        EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel3")->text().contains(QStringLiteral("8-bit")),
                  c.file == std::string("colour.bmp"))
            << Part<QLabel>(*Form, "StatusPanel3")->text().toStdString();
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
    // A long translation.
    WriteBytes(TempPath("long.kgl"), "[Font]\nzImg8Bit=" + std::string(400, 'w') + "\n");
    Form->LoadLanguage(QFile::encodeName(TempPath("long.kgl")).toStdString());
    ASSERT_EQ(Form->Texts().Text("zImg8Bit"), QString(400, QLatin1Char('w')));
    const int width = Form->width();
    const auto imported = [this] {
        OpenImage(TempPath("colour.bmp"));
        ASSERT_TRUE(Dialogs.Errors.isEmpty())
            << Dialogs.Errors.join(QStringLiteral("\n")).toStdString();
        ASSERT_EQ(Part<QLabel>(*Form, "StatusPanel3")->text(), Form->Texts().Text("zImg8Bit"));
    };
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"undo", [this] { Form->UndoClick(); }},
        {"redo",
         [this] {
             Form->UndoClick();
             Part<QLabel>(*Form, "StatusPanel3")->setText(QStringLiteral("x"));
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
        EXPECT_LE(Part<QLabel>(*Form, "StatusPanel3")->width(),
                  Part<QStatusBar>(*Form, "StatusBar1")->width());
        EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel3")->toolTip(), Form->Texts().Text("zImg8Bit"));
        step();
        EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel3")->text(), QString());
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
    EXPECT_FALSE(Part<TPictureView>(*Form, "ScrollBox1")->Image1->Bitmap().Empty());

    OpenImage(TempPath("missing.gif"));
    ASSERT_EQ(Dialogs.Errors.size(), 2);
    EXPECT_TRUE(Dialogs.Errors[1].contains(QStringLiteral("missing.gif")));
    EXPECT_EQ(Form->Fnt().FPCX.PCXData().Bytes(), before);
}

// The colour of each pixel of a decoded picture, whatever its depth.
std::vector<QRgb> ColoursOf(const TBitmap& bitmap) {
    const QImage image = QImageFromBitmap(bitmap).convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            colours.push_back(image.pixel(x, y));
        }
    }
    return colours;
}

std::vector<QRgb> ColoursOfFile(const QString& path) {
    TPCX pcx;
    pcx.LoadFromFile(QFile::encodeName(path).toStdString());
    return ColoursOf(BitmapFromRaster(pcx));
}

// A PCX of 1, 4 or 24 bits becomes 8 bits in one plane, as the game reads, with the colour
// of every pixel kept and the top-left pixel's colour at index 0 by default.
TEST_F(ImportImageTest, PcxOfOtherDepthsBecomesEightBitWithItsColours) {
    // The 24-bit one has 263 colours: the quantiser picks 255 of them beside the background.
    const std::pair<const char*, bool> pictures[] = {{"pcx/mono-1x1.pcx", true},
                                                     {"pcx/indexed4-4x1.pcx", true},
                                                     {"pcx/ega16-1x4.pcx", true},
                                                     {"pcx/rgb-8x3.pcx", false}};
    for (const auto& [name, exact] : pictures) {
        SCOPED_TRACE(name);
        const std::size_t asked = Dialogs.BackgroundQuestions.size();
        OpenImage(Fixture(name));
        ASSERT_TRUE(Dialogs.Errors.isEmpty())
            << Dialogs.Errors.join(QStringLiteral("\n")).toStdString();
        const std::vector<QRgb> colours = ColoursOfFile(Fixture(name));
        ASSERT_EQ(Dialogs.BackgroundQuestions.size(), asked + 1);
        EXPECT_EQ(Dialogs.BackgroundQuestions.back(), colours.at(0));

        const TPCX& stored = Form->Fnt().FPCX;
        EXPECT_EQ(stored.Header().BitsPerPixel, 8);
        EXPECT_EQ(stored.Header().NPlanes, 1);
        EXPECT_EQ(stored.BitCount(), 8);
        const TBitmap bitmap = BitmapFromRaster(stored);
        const std::vector<QRgb> made = ColoursOf(bitmap);
        ASSERT_EQ(made.size(), colours.size());
        if (exact) {
            EXPECT_EQ(made, colours);
        } else {
            // Index 0 exactly where the top-left colour is; the others close to their own.
            double error = 0;
            for (std::size_t i = 0; i < made.size(); ++i) {
                const int x = static_cast<int>(i) % bitmap.Width();
                const int y = static_cast<int>(i) / bitmap.Width();
                ASSERT_EQ(bitmap.PixelIndex(x, y) == 0, colours[i] == colours[0]) << x << "," << y;
                error += std::abs(qRed(made[i]) - qRed(colours[i])) +
                         std::abs(qGreen(made[i]) - qGreen(colours[i])) +
                         std::abs(qBlue(made[i]) - qBlue(colours[i]));
            }
            EXPECT_LT(error / (3.0 * static_cast<double>(made.size())), 8.0);
        }
        EXPECT_EQ(bitmap.PixelIndex(0, 0), 0);
        EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->Image1->Bitmap().BitCount(), 8);
        EXPECT_TRUE(Part<QLabel>(*Form, "StatusPanel3")->text().contains(QStringLiteral("8-bit")))
            << Part<QLabel>(*Form, "StatusPanel3")->text().toStdString();
        EXPECT_FALSE(Part<QAction>(*Form, "EightBitAction")->isEnabled());
    }

    // An 8-bit PCX is taken as it is, byte for byte, without a question.
    const std::size_t asked = Dialogs.BackgroundQuestions.size();
    OpenImage(Fixture("pcx/icon-8x1.pcx"));
    EXPECT_EQ(Dialogs.BackgroundQuestions.size(), asked);
    EXPECT_EQ(Form->Fnt().FPCX.PCXData().Bytes(), ReadBytes(Fixture("pcx/icon-8x1.pcx")));
    EXPECT_TRUE(Part<QLabel>(*Form, "StatusPanel3")->text().isEmpty());
}

// The answer to the question decides index 0; cancelling it leaves the font as it was.
TEST_F(ImportImageTest, TheTransparentColourIsTheOneChosenAndCancelChangesNothing) {
    const QString rgb = Fixture("pcx/rgb-8x3.pcx");
    const std::vector<QRgb> colours = ColoursOfFile(rgb);
    // A colour of a few pixels: not the top-left pixel's white.
    const QRgb picked = colours.at(static_cast<std::size_t>(
        std::find_if(colours.begin(), colours.end(), [&](QRgb c) { return c != colours.front(); }) -
        colours.begin()));
    Dialogs.BackgroundAnswers.push_back(TBackgroundChoice{TBackgroundRule::PickedColour, picked});
    OpenImage(rgb);
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    const TBitmap bitmap = BitmapFromRaster(Form->Fnt().FPCX);
    ASSERT_EQ(bitmap.BitCount(), 8);
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            EXPECT_EQ(bitmap.PixelIndex(x, y) == 0,
                      colours[static_cast<std::size_t>(y * bitmap.Width() + x)] == picked)
                << x << "," << y;
        }
    }

    const Bytes before = Form->Fnt().FPCX.PCXData().Bytes();
    const int steps = Form->Document().History().count();
    for (const char* name : {"pcx/mono-1x1.pcx", "pcx/rgb-8x3.pcx"}) {
        SCOPED_TRACE(name);
        Dialogs.BackgroundAnswers.push_back(std::nullopt);
        OpenImage(Fixture(name));
        EXPECT_TRUE(Dialogs.Errors.isEmpty());
        EXPECT_EQ(Form->Fnt().FPCX.PCXData().Bytes(), before);
        EXPECT_EQ(Form->Document().History().count(), steps);
    }
    // A PNG without a palette is asked about too.
    QImage png(3, 2, QImage::Format_ARGB32);
    png.fill(qRgba(0, 0, 0, 0));
    png.setPixel(1, 1, qRgb(200, 10, 10));
    ASSERT_TRUE(png.save(TempPath("clear.png")));
    Dialogs.BackgroundAnswers.push_back(std::nullopt);
    OpenImage(TempPath("clear.png"));
    EXPECT_EQ(Form->Fnt().FPCX.PCXData().Bytes(), before);
    Dialogs.BackgroundAnswers.push_back(TBackgroundChoice{TBackgroundRule::OwnTransparency, 0});
    OpenImage(TempPath("clear.png"));
    const TBitmap clear = BitmapFromRaster(Form->Fnt().FPCX);
    ASSERT_EQ(clear.BitCount(), 8);
    EXPECT_EQ(clear.PixelIndex(0, 0), 0);
    EXPECT_EQ(clear.PixelIndex(1, 1), 1);
}

// A font that already holds a picture of another depth is made 8-bit by Font > Make Picture
// 8-bit, one step of the history; the entry is there only for such a picture.
TEST_F(ImportImageTest, MakePictureEightBitIsOneStepForFontsOfOtherDepths) {
    TFNT font;
    font.FPCX.LoadFromFile(QFile::encodeName(Fixture("pcx/ega16-1x4.pcx")).toStdString());
    font.FDefinition.SetText("[Def]\nSize = 8,8\n[Map]\nA 0 8\n");
    font.SaveToFile(QFile::encodeName(TempPath("ega.fnt")).toStdString());
    OpenFont(Fixture("fonts/f-4x6.fnt"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_FALSE(Part<QAction>(*Form, "EightBitAction")->isEnabled());

    OpenFont(TempPath("ega.fnt"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    const Bytes original = Form->Fnt().FPCX.PCXData().Bytes();
    ASSERT_EQ(Form->Fnt().FPCX.BitCount(), 4);
    EXPECT_TRUE(Part<QAction>(*Form, "EightBitAction")->isEnabled());
    const std::vector<QRgb> colours = ColoursOf(BitmapFromRaster(Form->Fnt().FPCX));

    // Cancelled: nothing happens.
    Dialogs.BackgroundAnswers.push_back(std::nullopt);
    Part<QAction>(*Form, "EightBitAction")->trigger();
    EXPECT_EQ(Form->Fnt().FPCX.PCXData().Bytes(), original);
    EXPECT_EQ(Form->Document().History().count(), 0);

    Part<QAction>(*Form, "EightBitAction")->trigger();
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(Form->Fnt().FPCX.Header().BitsPerPixel, 8);
    EXPECT_EQ(Form->Fnt().FPCX.Header().NPlanes, 1);
    EXPECT_EQ(ColoursOf(BitmapFromRaster(Form->Fnt().FPCX)), colours);
    EXPECT_FALSE(Part<QAction>(*Form, "EightBitAction")->isEnabled());
    EXPECT_EQ(Form->Document().History().count(), 1);
    EXPECT_EQ(Form->Document().History().undoText().toStdString(), "making the picture 8-bit");
    EXPECT_TRUE(Form->Document().Modified());

    Form->UndoClick();
    EXPECT_EQ(Form->Fnt().FPCX.PCXData().Bytes(), original);
    EXPECT_TRUE(Part<QAction>(*Form, "EightBitAction")->isEnabled());
    Form->RedoClick();
    EXPECT_EQ(Form->Fnt().FPCX.BitCount(), 8);

    // Saved, the font holds the 8-bit picture.
    Form->SpeedButton3Click();
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    TFNT saved;
    saved.LoadFromFile(QFile::encodeName(TempPath("ega.fnt")).toStdString());
    EXPECT_EQ(saved.FPCX.Header().BitsPerPixel, 8);
    EXPECT_EQ(saved.FPCX.PCXData().Bytes(), Form->Fnt().FPCX.PCXData().Bytes());
}

// Each import step holds the one picture that is not the font's, as its file bytes only: no
// decoded copy stays in the history, and undo and redo bring every picture back whole.
TEST_F(ImportImageTest, ImportStepsKeepTheOtherPictureAsItsBytesOnly) {
    OpenFont(Fixture("fonts/f-4x6.fnt"));
    ASSERT_TRUE(IndexedStrip().save(TempPath("strip.png")));
    struct Shown {
        Bytes File;
        std::vector<QRgb> Colours;
    };
    const auto shown = [this] {
        return Shown{Form->Fnt().FPCX.PCXData().Bytes(),
                     ColoursOf(BitmapFromRaster(Form->Fnt().FPCX))};
    };
    std::vector<Shown> pictures{shown()};
    for (const QString& path : {Fixture("pcx/icon-8x1.pcx"), TempPath("strip.png")}) {
        OpenImage(path);
        ASSERT_TRUE(Dialogs.Errors.isEmpty());
        pictures.push_back(shown());
    }
    const QUndoStack& history = Form->Document().History();
    ASSERT_EQ(history.count(), 2);
    const auto aside = [&history](int step) -> const TPCX& {
        return dynamic_cast<const TReplacePictureCommand&>(*history.command(step)).Aside();
    };
    const auto expectAside = [&](int step, const Shown& picture) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(aside(step).Empty());  // no raster
        EXPECT_EQ(aside(step).PCXData().Bytes(), picture.File);
    };
    expectAside(0, pictures[0]);
    expectAside(1, pictures[1]);

    const auto expectFont = [&](const Shown& picture) {
        EXPECT_EQ(Form->Fnt().FPCX.PCXData().Bytes(), picture.File);
        EXPECT_EQ(ColoursOf(BitmapFromRaster(Form->Fnt().FPCX)), picture.Colours);
        EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->Image1->Bitmap().Width(),
                  Form->Fnt().FPCX.Width());
    };
    Form->UndoClick();
    expectFont(pictures[1]);
    expectAside(1, pictures[2]);
    Form->UndoClick();
    expectFont(pictures[0]);
    expectAside(0, pictures[1]);
    Form->RedoClick();
    Form->RedoClick();
    expectFont(pictures[2]);
    expectAside(0, pictures[0]);
    expectAside(1, pictures[1]);
}

}  // namespace
}  // namespace kalligon::test
