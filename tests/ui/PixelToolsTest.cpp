// The pixel tools on the picture view of the main window: each tool changes the picture's
// pixels as one step of the history, which undoes to the very bytes of the font and redoes the
// same pixels; the selection copies, cuts, pastes (also another program's picture, its colours
// mapped to the palette), moves and flips; the keys act on the picture only; the pointer keeps
// the marker's drag; a picture of another depth cannot be drawn on.

#include <QAction>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSlider>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "drawing/PixelCanvas.h"
#include "ui/GlyphMarker.h"
#include "ui/ImageView.h"
#include "ui/PixelSteps.h"
#include "ui/PixelToolbar.h"
#include "ui/PixelTools.h"
#include "ui/PreviewPanel.h"

namespace kalligon::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// f-4x6.fnt: a 280 x 6 strip of colours 0 and 255 (white); its palette also holds pure red,
// green and blue and many blacks (1 being the first). Row 5 is empty; 'A' is columns 0-2:
//   .%.   %.%   %.%   %%%   %.%
constexpr int kZoom = 10;

// Opens a fresh copy of the f-4x6 font for each test and keeps its picture twice: Original as the
// whole PCX byte image, for byte-exact undo and save checks, and OriginalPixels as top-down rows,
// for building the pixels a step should leave.
class PixelToolsTest : public FileWindowTest {
protected:
    void SetUp() override {
        FileWindowTest::SetUp();
        Path = OpenCopy("fonts/f-4x6.fnt", "font.fnt");
        Original = Form->Fnt().FPCX.PCXData().Bytes();
        OriginalPixels = Pixels();
        // Mouse() places points on the assumption that one picture pixel spans kZoom screen
        // pixels, so the zoom must be set before any drag.
        Part<QSlider>(*Form, "Zoom")->setValue(kZoom);
    }

    TPixelTools& Tools() { return *Part<TPixelTools>(*Form, "PixelTools"); }
    QUndoStack& History() { return Form->Document().History(); }
    QWidget* Image() { return Part<TPictureView>(*Form, "ScrollBox1")->Image1; }

    // The picture's pixels, top row first.
    Bytes Pixels() {
        // Stored rows run bottom-up, so top row y is read from stored row Height-1-y. For a height
        // of 6, y=0 reads stored row 5. Only Width bytes are copied from each row, so any padding
        // up to RowBytes is dropped.
        const TPCX& pcx = Form->Fnt().FPCX;
        Bytes pixels;
        for (int y = 0; y < pcx.Height(); ++y) {
            const std::uint8_t* row =
                pcx.Data() + static_cast<std::size_t>(pcx.Height() - 1 - y) * pcx.RowBytes();
            pixels.insert(pixels.end(), row, row + pcx.Width());
        }
        return pixels;
    }
    // The row length of 280 is fixed, so this indexes only f-4x6's picture. For example, (4,3) is
    // 3*280+4 = 844.
    static std::uint8_t& At(Bytes& pixels, int x, int y) {
        return pixels[static_cast<std::size_t>(y) * 280 + static_cast<std::size_t>(x)];
    }

    // Aims at the centre of the picture pixel, so x=4 at zoom 10 becomes 45. A press carries
    // LeftButton both as the event's button and as a held button. A move carries no event button
    // but a held LeftButton, as a drag does. A release carries LeftButton with no buttons held.
    void Mouse(QEvent::Type type, int x, int y) {
        const QPointF at(x * kZoom + kZoom / 2, y * kZoom + kZoom / 2);
        const bool release = type == QEvent::MouseButtonRelease;
        QMouseEvent event(type, at, Image()->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Image(), &event);
    }
    // A drag through `points` (one point: a click).
    void Drag(const std::vector<QPoint>& points) {
        // Pressing at the first point and releasing at the last means one point gives a press and
        // release in the same place, which is a click.
        Mouse(QEvent::MouseButtonPress, points.front().x(), points.front().y());
        for (std::size_t i = 1; i < points.size(); ++i) {
            Mouse(QEvent::MouseMove, points[i].x(), points[i].y());
        }
        Mouse(QEvent::MouseButtonRelease, points.back().x(), points.back().y());
    }
    // Triggers the tool's action, as its toolbar button would.
    void Use(TPixelTool tool) { Tools().ToolAction(tool)->trigger(); }

    QString Path;
    Bytes Original;
    Bytes OriginalPixels;
};

// The pixels a step is expected to leave: the opened font's, changed by `change`.
using TChange = std::function<void(Bytes&)>;

// Each case acts, then its change turns OriginalPixels into the expected pixels. The loop checks
// for exactly one new history step with the case's text and that the new bytes still read back as
// a 280-wide picture. It then checks an unchanged header and palette, a byte-exact, unmodified
// undo, and a redo to the same pixels. The loop undoes again, so every case starts from the opened
// font.
TEST_F(PixelToolsTest, EachToolIsOneStepThatUndoesToTheFontsBytesAndRedoesItsPixels) {
    const struct {
        const char* name;
        std::function<void()> act;
        TChange change;
        const char* step;
    } cases[] = {
        {"pencil stroke",
         [this] {
             Tools().SetDrawingColour(7);
             Use(TPixelTool::Pencil);
             // The pencil joins successive points with straight runs: along row 5 from column 1 to
             // 4, then up column 4 through rows 4 and 3.
             Drag({{1, 5}, {4, 5}, {4, 3}});
         },
         [](Bytes& p) {
             for (int x = 1; x <= 4; ++x) {
                 At(p, x, 5) = 7;
             }
             At(p, 4, 4) = 7;
             At(p, 4, 3) = 7;
         },
         "drawing with the pencil"},
        {"eraser",
         [this] {
             Use(TPixelTool::Eraser);
             // The eraser writes colour 0, the picture's empty colour, down column 0 from row 1 to
             // row 3.
             Drag({{0, 1}, {0, 3}});
         },
         [](Bytes& p) {
             for (int y = 1; y <= 3; ++y) {
                 At(p, 0, y) = 0;
             }
         },
         "erasing"},
        {"line",
         [this] {
             Tools().SetDrawingColour(3);
             Use(TPixelTool::Line);
             Drag({{10, 0}, {30, 5}, {13, 5}});  // only where it is released counts
         },
         [](Bytes& p) {
             // From (10,0) to (13,5) the line steps one row at a time because dy 5 exceeds dx 3.
             // Its columns go 10, 11, 11, 12, 12, 13.
             for (const QPoint at : {QPoint(10, 0), QPoint(11, 1), QPoint(11, 2), QPoint(12, 3),
                                     QPoint(12, 4), QPoint(13, 5)}) {
                 At(p, at.x(), at.y()) = 3;
             }
         },
         "drawing a line"},
        {"rectangle",
         [this] {
             Tools().SetDrawingColour(2);
             Use(TPixelTool::Rectangle);
             // Dragged from the bottom-right corner to the top-left, the rectangle covers columns
             // 40-43 and rows 1-4. Only its outline is drawn, and its inside keeps the font's
             // pixels.
             Drag({{43, 4}, {40, 1}});
         },
         [](Bytes& p) {
             for (int x = 40; x <= 43; ++x) {
                 At(p, x, 1) = At(p, x, 4) = 2;
             }
             for (int y = 1; y <= 4; ++y) {
                 At(p, 40, y) = At(p, 43, y) = 2;
             }
         },
         "drawing a rectangle"},
        {"fill inside 'A'",
         [this] {
             Tools().SetDrawingColour(9);
             Use(TPixelTool::Fill);
             Drag({{1, 1}});
         },
         [](Bytes& p) {
             // In 'A', (1,0) above, columns 0 and 2 at the sides and row 3's %%% below enclose the
             // hole, so the fill reaches only (1,1) and (1,2).
             At(p, 1, 1) = At(p, 1, 2) = 9;  // the A's hole, closed: nothing else is reached
         },
         "filling"},
        {"selection moved",
         [this] {
             Use(TPixelTool::Select);
             // This selects the 3 x 5 block of columns 0-2 and rows 0-4.
             Drag({{0, 0}, {2, 4}});           // 'A'
             // Grabbing inside the selection at (1,2) and releasing at (61,2) moves it by +60
             // columns and 0 rows. The move through (5,3) does not count, and the whole drag is
             // one step. The old place is left as 0.
             Drag({{1, 2}, {5, 3}, {61, 2}});  // 60 columns right
         },
         [this](Bytes& p) {
             for (int y = 0; y <= 4; ++y) {
                 for (int x = 0; x <= 2; ++x) {
                     At(p, 60 + x, y) = At(OriginalPixels, x, y);
                     At(p, x, y) = 0;
                 }
             }
         },
         "moving pixels"},
        {"selection flipped",
         [this] {
             Use(TPixelTool::Select);
             Drag({{0, 0}, {2, 4}});
             Part<QAction>(*Form, "FlipVerticalAction")->trigger();
         },
         [this](Bytes& p) {
             for (int y = 0; y <= 4; ++y) {
                 for (int x = 0; x <= 2; ++x) {
                     // A vertical flip of the 5-row selection gives row y the pixels of row 4-y.
                     At(p, x, y) = At(OriginalPixels, x, 4 - y);
                 }
             }
         },
         "flipping pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = History().index();
        c.act();
        ASSERT_TRUE(Dialogs.Errors.isEmpty());
        Bytes expected = OriginalPixels;
        c.change(expected);
        EXPECT_EQ(Pixels(), expected);
        ASSERT_EQ(History().index(), steps + 1);
        EXPECT_EQ(History().undoText().toStdString(), c.step);

        // What would be saved: the new pixels under the font's own header and palette.
        const Bytes edited = Form->Fnt().FPCX.PCXData().Bytes();
        TPCX reread;
        TMemoryStream stream;
        stream.Write(edited.data(), edited.size());
        reread.TakeBytes(stream);
        EXPECT_EQ(reread.Width(), 280);
        // The first 128 bytes hold the PCX header. The last 769 hold an 8-bit PCX's palette marker
        // and 256 RGB entries. Both must survive a pixel edit untouched.
        EXPECT_EQ(Bytes(edited.begin(), edited.begin() + 128),
                  Bytes(Original.begin(), Original.begin() + 128));
        EXPECT_EQ(Bytes(edited.end() - 769, edited.end()),
                  Bytes(Original.end() - 769, Original.end()));

        Form->UndoClick();
        EXPECT_EQ(Pixels(), OriginalPixels);
        EXPECT_EQ(Form->Fnt().FPCX.PCXData().Bytes(), Original);
        // Undoing the only step must also clear the modified flag, not just restore the bytes.
        EXPECT_FALSE(Form->Document().Modified());
        Form->RedoClick();
        EXPECT_EQ(Pixels(), expected);
        Form->UndoClick();
        // Back to the pointer before the next case picks its own tool.
        Use(TPixelTool::Pointer);
    }
}

// The first stroke's patch spans columns 100-140 and rows 1-2, giving TPixelRect{100, 1, 41, 2}.
// The second, down column 200, becomes a separate step with rect {200, 0, 1, 6}.
TEST_F(PixelToolsTest, AStrokeKeepsOnlyItsRectangleAndANewOneIsAStepOfItsOwn) {
    Use(TPixelTool::Pencil);
    Drag({{100, 1}, {130, 2}, {140, 2}});
    Drag({{200, 0}, {200, 5}});
    ASSERT_EQ(History().count(), 2);
    const auto* first = dynamic_cast<const TPixelStep*>(History().command(0));
    const auto* second = dynamic_cast<const TPixelStep*>(History().command(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Patch().Rect, (TPixelRect{100, 1, 41, 2}));
    EXPECT_EQ(second->Patch().Rect, (TPixelRect{200, 0, 1, 6}));
    // Before and After each hold only the rectangle: 41*2 bytes each, 164 in all, rather than the
    // 280x6 picture.
    EXPECT_EQ(first->Patch().Before.size() + first->Patch().After.size(), 2U * 41 * 2);
}

// Row 5 is empty, so colour 255 at (3,5) changes the file. The reloaded font's rows are read
// bottom-up, as Pixels() reads them.
TEST_F(PixelToolsTest, SavedEditsHoldTheNewPixelsAndUndoneTheFileAsItWas) {
    const Bytes file = ReadBytes(Path);
    Tools().SetDrawingColour(255);
    Use(TPixelTool::Pencil);
    Drag({{3, 5}});
    Form->SpeedButton3Click();
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_NE(ReadBytes(Path), file);
    TFNT saved;
    saved.LoadFromFile(QFile::encodeName(Path).toStdString());
    Bytes expected = OriginalPixels;
    At(expected, 3, 5) = 255;
    const TPCX& picture = saved.FPCX;
    Bytes pixels;
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* row =
            picture.Data() +
            static_cast<std::size_t>(picture.Height() - 1 - y) * picture.RowBytes();
        pixels.insert(pixels.end(), row, row + picture.Width());
    }
    EXPECT_EQ(pixels, expected);

    Form->UndoClick();
    // The saved file holds the edit, so undoing it leaves the document modified. Saving again
    // writes back the font's original bytes.
    EXPECT_TRUE(Form->Document().Modified());
    Form->SpeedButton3Click();
    EXPECT_EQ(ReadBytes(Path), file);  // the very bytes the font had
}

// The opened image replaces the 280-wide picture. Undo, redo and undo are interleaved so the
// edited picture is rebuilt from its kept bytes more than once.
TEST_F(PixelToolsTest, EditsSurviveTheirPictureSetAsideByAnotherStep) {
    // Open image puts the edited picture aside, kept as bytes only; it comes back edited, and
    // its edits undo to the font's own bytes.
    Tools().SetDrawingColour(255);
    Use(TPixelTool::Pencil);
    Drag({{3, 5}, {6, 5}});
    const Bytes edited = Pixels();
    Dialogs.FileAnswers.push_back(Fixture("pcx/icon-8x1.pcx"));
    Form->SpeedButton8Click();
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    ASSERT_NE(Form->Fnt().FPCX.Width(), 280);

    Form->UndoClick();
    EXPECT_EQ(Pixels(), edited);
    Form->UndoClick();
    EXPECT_EQ(Pixels(), OriginalPixels);
    EXPECT_EQ(Form->Fnt().FPCX.PCXData().Bytes(), Original);
    Form->RedoClick();
    Form->RedoClick();
    Form->UndoClick();
    EXPECT_EQ(Pixels(), edited);
}

TEST_F(PixelToolsTest, ThePreviewAndThePickerSeeTheNewPixels) {
    Tools().SetDrawingColour(4);
    Use(TPixelTool::Pencil);
    Drag({{1, 0}});
    // This lets pending updates reach the preview before its picture is read.
    SettleTyping(*Form);
    EXPECT_EQ(Part<TPreviewPanel>(*Form, "Preview")->Picture().At(1, 0), 4);

    std::vector<int> picked;
    QObject::connect(&Tools(), &TPixelTools::DrawingColourChanged,
                     [&picked](int index) { picked.push_back(index); });
    Use(TPixelTool::Picker);
    Drag({{0, 1}});
    // (0,1) is % in 'A', the white 255. Column 3, the gap between 'A' and 'B', is 0.
    EXPECT_EQ(Tools().DrawingColour(), 255);
    Drag({{3, 0}});
    EXPECT_EQ(Tools().DrawingColour(), 0);
    EXPECT_EQ(picked, (std::vector<int>{255, 0}));
    // The one step is the pencil dot made earlier, so the picks themselves added none.
    EXPECT_EQ(History().count(), 1);  // picking changes nothing
    // The swatch row picks as well.
    auto* swatches = Part<TSwatchRow>(*Form, "Swatches");
    // The click lands one pixel into cell 5, with cells counted from 0 after the first
    // kCurrentWidth + 4 pixels, so it picks index 5.
    QTest::mouseClick(swatches, Qt::LeftButton, {},
                      QPoint(TSwatchRow::kCurrentWidth + 4 + 5 * TSwatchRow::kCellWidth + 1, 1));
    EXPECT_EQ(Tools().DrawingColour(), 5);
}

TEST_F(PixelToolsTest, CutAndPasteMoveExactIndicesThroughTheClipboard) {
    Use(TPixelTool::Select);
    Drag({{4, 0}, {6, 4}});  // 'B'
    // The view needs focus for Ctrl+X to act on the picture.
    Part<TPictureView>(*Form, "ScrollBox1")->setFocus();
    QTest::keyClick(Part<TPictureView>(*Form, "ScrollBox1"), Qt::Key_X, Qt::ControlModifier);
    // 'B' at columns 4-6 and rows 0-4 is cut, which leaves zeros there.
    EXPECT_EQ(History().undoText().toStdString(), "cutting");
    Bytes expected = OriginalPixels;
    for (int y = 0; y <= 4; ++y) {
        for (int x = 4; x <= 6; ++x) {
            At(expected, x, y) = 0;
        }
    }
    EXPECT_EQ(Pixels(), expected);

    Drag({{100, 1}, {101, 1}});  // a selection at column 100
    // The paste goes to the selection's top-left (100,1). The selection then takes the pasted 3 x
    // 5 size.
    QTest::keyClick(Part<TPictureView>(*Form, "ScrollBox1"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(History().undoText().toStdString(), "pasting");
    for (int y = 0; y <= 4; ++y) {
        for (int x = 0; x <= 2; ++x) {
            At(expected, 100 + x, 1 + y) = At(OriginalPixels, 4 + x, y);
        }
    }
    EXPECT_EQ(Pixels(), expected);
    EXPECT_EQ(Tools().Selection(), (TPixelRect{100, 1, 3, 5}));

    QTest::keyClick(Part<TPictureView>(*Form, "ScrollBox1"), Qt::Key_Delete);
    EXPECT_EQ(History().undoText().toStdString(), "deleting pixels");
    // There are three steps (cut, paste and delete), because selecting adds none.
    EXPECT_EQ(History().count(), 3);
}

TEST_F(PixelToolsTest, AnotherProgramsPictureTakesTheNearestColoursOfThePalette) {
    const auto index = [this](QRgb colour) {
        const std::uint8_t* palette = Form->Fnt().FPCX.Palette();
        for (int i = 0; i < 256; ++i) {
            // Palette entries are 4 bytes each, stored blue, green, red. The first index whose
            // colour matches wins.
            if (qRgb(palette[4 * i + 2], palette[4 * i + 1], palette[4 * i]) == colour) {
                return i;
            }
        }
        return -1;
    };
    const int red = index(qRgb(248, 0, 0));
    const int white = index(qRgb(255, 255, 255));
    ASSERT_GT(red, 0);
    ASSERT_EQ(white, 255);
    QImage picture(4, 1, QImage::Format_ARGB32);
    // The four pixels are expected to land on 0, 255, the red index and 255: a transparent pixel
    // gives 0, and near colours take the nearest palette entry.
    picture.setPixel(0, 0, qRgba(255, 255, 255, 0));  // transparent: 0 whatever its colour
    picture.setPixel(1, 0, qRgb(255, 255, 255));
    picture.setPixel(2, 0, qRgb(230, 20, 10));    // near red
    picture.setPixel(3, 0, qRgb(240, 240, 250));  // near white
    QApplication::clipboard()->setImage(picture);

    // No selection: pasted at the selected character's cell, 'C' (columns 8-10).
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 2);
    // Cell (0,2) is 'C', with StartX 8. The 4-pixel row is pasted from column 8, running past C's
    // own columns to 11.
    Part<QAction>(*Form, "PastePixelsAction")->trigger();
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    Bytes expected = OriginalPixels;
    At(expected, 8, 0) = 0;
    At(expected, 9, 0) = 255;
    At(expected, 10, 0) = static_cast<std::uint8_t>(red);
    At(expected, 11, 0) = 255;
    EXPECT_EQ(Pixels(), expected);
    EXPECT_EQ(Tools().Selection(), (TPixelRect{8, 0, 4, 1}));
}

TEST_F(PixelToolsTest, ToolKeysActOnThePictureOnlyAndThePointerStillDragsTheMarker) {
    auto* view = Part<TPictureView>(*Form, "ScrollBox1");
    view->setFocus();
    const struct {
        Qt::Key key;
        TPixelTool tool;
    } keys[] = {{Qt::Key_B, TPixelTool::Pencil}, {Qt::Key_E, TPixelTool::Eraser},
                {Qt::Key_L, TPixelTool::Line},   {Qt::Key_R, TPixelTool::Rectangle},
                {Qt::Key_G, TPixelTool::Fill},   {Qt::Key_I, TPixelTool::Picker},
                {Qt::Key_M, TPixelTool::Select}, {Qt::Key_V, TPixelTool::Pointer}};
    // With the view focused, each letter chooses its tool. V here picks the pointer and does not
    // paste.
    for (const auto& k : keys) {
        QTest::keyClick(view, k.key);
        EXPECT_EQ(Tools().Tool(), k.tool) << k.key;
    }
    // Typed into a number edit, a tool's letter is only typed.
    QLineEdit* width = Part<TPositionGroup>(*Form, "GroupBox3")->Edit9;
    width->setFocus();
    QTest::keyClick(width, Qt::Key_B);
    EXPECT_EQ(Tools().Tool(), TPixelTool::Pointer);

    // With a tool, the mouse draws over the marker's character; with the pointer the marker is
    // dragged as before.
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 2);
    Use(TPixelTool::Pencil);
    // The click at (9,5) is inside C's columns 8-10. With the pencil it is a drawing step, and C's
    // StartX stays 8.
    Drag({{9, 5}});
    EXPECT_EQ(Form->Model().FChars[2].StartX, 8);
    EXPECT_EQ(History().undoText().toStdString(), "drawing with the pencil");
    Use(TPixelTool::Pointer);
    TGlyphMarker* marker = view->SelChar;
    QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(marker, QPoint(2 + 2 * kZoom, 2));
    // Moving the marker by 2*kZoom screen pixels moves C by 2 columns, from 8 to 10. As the marker
    // moved with the pointer, the release at its own (2,2) is where it was grabbed.
    QTest::mouseRelease(marker, Qt::LeftButton, {}, QPoint(2, 2));  // it moved with the mouse
    EXPECT_EQ(Form->Model().FChars[2].StartX, 10);
    // There are two steps: the pencil dot and the marker's move.
    EXPECT_EQ(History().count(), 2);
}

TEST_F(WindowTest, TheToolsBarLeavesTheWindowItsSize) {
    // The bar with its buttons and colours needs less room than the rest of the work area, so
    // the window is no wider for it.
    auto* bar = Part<TPixelToolbar>(*Form, "PixelToolbar");
    auto* area = Part<QWidget>(*Form, "Base");
    bar->hide();
    const int without = area->minimumSizeHint().width();
    bar->show();
    // The work area's minimum width must be the same with the bar shown or hidden, and the bar
    // must fit within it.
    EXPECT_EQ(area->minimumSizeHint().width(), without);
    EXPECT_LE(bar->minimumSizeHint().width(), without);
}

TEST_F(PixelToolsTest, APictureOfAnotherDepthCannotBeDrawnOn) {
    TFNT font;
    font.FPCX.LoadFromFile(QFile::encodeName(Fixture("pcx/ega16-1x4.pcx")).toStdString());
    // This is a minimal definition, enough for the font to open.
    font.FDefinition.SetText("[Def]\nSize = 8,8\n[Map]\nA 0 8\n");
    font.SaveToFile(QFile::encodeName(TempPath("ega.fnt")).toStdString());
    // The pencil is chosen before opening, to show that opening a picture of another depth falls
    // back to the pointer.
    Use(TPixelTool::Pencil);
    OpenFont(TempPath("ega.fnt"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(Tools().Tool(), TPixelTool::Pointer);
    EXPECT_FALSE(Tools().ToolAction(TPixelTool::Pencil)->isEnabled());
    EXPECT_FALSE(Part<QAction>(*Form, "PastePixelsAction")->isEnabled());
    EXPECT_TRUE(Part<QLabel>(*Form, "DrawHint")->isVisible());
    EXPECT_EQ(Part<QLabel>(*Form, "DrawHint")->text().toStdString(),
              "To draw on the picture, make it 8-bit (Font menu).");

    // The conversion asks for a background. A default choice is queued so the 8-bit action runs
    // without waiting.
    Dialogs.BackgroundAnswers.push_back(TBackgroundChoice{});
    Part<QAction>(*Form, "EightBitAction")->trigger();
    EXPECT_TRUE(Tools().ToolAction(TPixelTool::Pencil)->isEnabled());
    EXPECT_FALSE(Part<QLabel>(*Form, "DrawHint")->isVisible());
}

}  // namespace
}  // namespace kalligon::test
