// The editor's everyday comforts: keys in the character grid, picking a glyph in the picture,
// zoom (fit and Ctrl+wheel), the cell outlines and the status bar.

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/CharGrid.h"
#include "ui/GlyphMarker.h"
#include "ui/ImageView.h"

namespace kalligon::test {
namespace {

class ComfortsTest : public FileWindowTest {
protected:
    // Looks the table up again through Part on every call, so each helper call reaches the table
    // the grid holds at that moment.
    TCharTable* Map() { return Part<TCharGrid>(*Form, "Panel8")->CharMap; }
    // Counts as renaming only while the table has a QLineEdit child that is also visible; a line
    // editor that exists but is hidden reads as not renaming.
    bool Renaming() {
        auto* editor = Map()->findChild<QLineEdit*>();
        return editor != nullptr && editor->isVisible();
    }
};

TEST_F(ComfortsTest, GridKeysMoveDeleteAndInsertWithoutStartingToRename) {
    OpenFont(Fixture("fonts/f-4x6.fnt"));
    // The count and a copy of the entry at index 2 are taken first, so later steps compare against
    // values and not against a table that Delete and Insert shift.
    const int count = Form->Model().FChars.Count();
    const TfntChar third = Form->Model().FChars[2];
    Map()->setFocus();
    // Row 0, column 1: the characters are laid out as columns of one row, and starting on column 1
    // makes Right land on index 2.
    Map()->setCurrentCell(0, 1);

    // Right moves the model's current character as well as the cell, and the position field Edit8
    // then shows that entry's StartX.
    QTest::keyClick(Map(), Qt::Key_Right);
    EXPECT_EQ(Form->Model().FCurrentChar, 2);
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->text().toInt(), third.StartX);
    QTest::keyClick(Map(), Qt::Key_A);  // a letter does not start renaming either
    EXPECT_FALSE(Renaming());
    // The entry still equals its copy, so the letter key neither opened the editor nor changed the
    // glyph.
    EXPECT_EQ(Form->Model().FChars[2], third);

    // Delete removes the entry at index 2; the count drops by one and the next entry slides into
    // index 2.
    QTest::keyClick(Map(), Qt::Key_Delete);
    EXPECT_EQ(Form->Model().FChars.Count(), count - 1);
    EXPECT_NE(Form->Model().FChars[2], third);
    QTest::keyClick(Map(), Qt::Key_Insert);  // before the selected one
    EXPECT_EQ(Form->Model().FChars.Count(), count);
    // The inserted entry is a default TfntChar at the selected index, and the selection stays on
    // it.
    EXPECT_EQ(Form->Model().FChars[2], TfntChar{});
    EXPECT_EQ(Form->Model().FCurrentChar, 2);
    // The two undos take back the Insert and then the Delete, so the original third entry is at
    // index 2 again.
    Form->UndoClick();
    Form->UndoClick();
    EXPECT_EQ(Form->Model().FChars[2], third);

    // A click on the selected cell only selects; a double click renames.
    const QRect cell = Map()->visualRect(Map()->model()->index(0, 2));
    // Two single clicks in a row, the second on a cell that is already selected, must still not
    // open the editor.
    QTest::mouseClick(Map()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseClick(Map()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(Renaming());
    // Only the double click opens the line editor on the cell.
    QTest::mouseDClick(Map()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(Renaming());
}

TEST_F(ComfortsTest, ClickingAGlyphInThePictureSelectsItsCharacter) {
    OpenFont(Fixture("fonts/f-4x6.fnt"));
    // At zoom 3 each picture pixel covers 3 by 3 screen pixels, which is the factor the click
    // position and the marker check below use.
    Part<QSlider>(*Form, "Zoom")->setValue(3);
    const TfntChar sixth = Form->Model().FChars[5];
    // With a width above 1 the last column of the glyph differs from its first, so the click
    // proves the hit test covers the whole glyph and not only its start column.
    ASSERT_GT(sixth.Width, 1);
    // The click lands in the middle screen pixel of the glyph's last picture column: StartX 20 and
    // Width 4 would give 3 * 23 + 1 = 70; y 4 lies in picture row 1.
    QTest::mouseClick(Part<TPictureView>(*Form, "ScrollBox1")->Image1, Qt::LeftButton, {},
                      QPoint(3 * (sixth.StartX + sixth.Width - 1) + 1, 4));
    // One click updates the model, the grid's column and the marker, whose x is StartX scaled by
    // the zoom.
    EXPECT_EQ(Form->Model().FCurrentChar, 5);
    EXPECT_EQ(Map()->currentColumn(), 5);
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->x(), 3 * sixth.StartX);
    EXPECT_EQ(Form->Document().History().count(), 0);  // selecting is no edit
}

TEST_F(ComfortsTest, ZoomReachesOneToTenFitsTheStripAndFollowsTheWheel) {
    OpenFont(Fixture("fonts/il_combo.fnt"));  // 720 x 80
    // A value of 0 is held at 1: the slider does not go below one.
    Part<QSlider>(*Form, "Zoom")->setValue(0);
    EXPECT_EQ(Part<QSlider>(*Form, "Zoom")->value(), 1);
    // At zoom 1 the image widget has the picture's own size.
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->Image1->size(), QSize(720, 80));

    Form->FitClick();
    const int fit = Part<QSlider>(*Form, "Zoom")->value();
    const int viewHeight = Part<TPictureView>(*Form, "ScrollBox1")->viewport()->height();
    // The fit zoom is the largest at which the picture's height fits the viewport: with a
    // 300-pixel viewport, zoom 3 gives 240, which fits, while 320 plus a horizontal scroll bar's
    // height does not.
    EXPECT_LE(80 * fit, viewHeight);
    EXPECT_GT(
        80 * (fit + 1) +
            Part<TPictureView>(*Form, "ScrollBox1")->horizontalScrollBar()->sizeHint().height(),
        viewHeight);

    // Ctrl+wheel zooms in one step, keeping the picture pixel under the mouse where it was.
    Part<QSlider>(*Form, "Zoom")->setValue(3);
    QScrollBar* bar = Part<TPictureView>(*Form, "ScrollBox1")->horizontalScrollBar();
    // Scrolls 30 screen pixels to the right at zoom 3, so the view starts at picture column 10.
    bar->setValue(30);
    const QPoint at(60, 10);  // in the viewport: picture column (30 + 60) / 3 = 30
    // A wheel turn of +120 (one notch) with Ctrl held, positioned in viewport coordinates.
    QWheelEvent wheel(QPointF(at), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    // Sent straight to the viewport, where the view receives wheel events.
    QApplication::sendEvent(Part<TPictureView>(*Form, "ScrollBox1")->viewport(), &wheel);
    EXPECT_EQ(Part<QSlider>(*Form, "Zoom")->value(), 4);
    // Picture column 30 sits at 30 * 4 = 120 in the content at zoom 4; to keep it under x 60 the
    // bar moves to 120 - 60 = 60.
    EXPECT_EQ(bar->value(), 30 * 4 - 60);
    // Without Ctrl the wheel scrolls as ever.
    QWheelEvent plain(QPointF(at), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // A plain notch the other way leaves the zoom at 4; what it scrolls is not checked here.
    QApplication::sendEvent(Part<TPictureView>(*Form, "ScrollBox1")->viewport(), &plain);
    EXPECT_EQ(Part<QSlider>(*Form, "Zoom")->value(), 4);
}

TEST_F(ComfortsTest, EveryCharacterCellIsOutlined) {
    OpenFont(Fixture("fonts/f-4x6.fnt"));
    // Held by reference, so the check after the click reads the same outlines object and shows it
    // updated itself.
    const TCellOutlines& cells = *Part<TPictureView>(*Form, "ScrollBox1")->Outlines;
    // One cell per entry, each taking Start and Width from its entry.
    ASSERT_EQ(cells.CellCount(), Form->Model().FChars.Count());
    EXPECT_EQ(cells.Cell(3).Start, Form->Model().FChars[3].StartX);
    EXPECT_EQ(cells.Cell(3).Width, Form->Model().FChars[3].Width);
    // The outline layer lies exactly over the image, so the cells line up with the picture at any
    // zoom.
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->Outlines->geometry(),
              Part<TPictureView>(*Form, "ScrollBox1")->Image1->geometry());
    // After the table changes, the cell count still follows the number of entries.
    Form->SpeedButton5Click();
    EXPECT_EQ(cells.CellCount(), Form->Model().FChars.Count());
}

TEST_F(ComfortsTest, StatusBarShowsTheFileThePictureAndThePixelUnderTheMouse) {
    // A name far longer than the status panel is wide, so the panel has to shorten it.
    const QString path = TempPath("a-font-with-a-rather-long-name-that-does-not-fit-the-bar.fnt");
    ASSERT_TRUE(QFile::copy(Fixture("fonts/f-4x6.fnt"), path));
    OpenFont(path);
    const QString shown = Part<QLabel>(*Form, "StatusPanel0")->text();
    // The start and the end of the name stay and the middle is replaced by an ellipsis.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("a-font"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".fnt"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();  // "..." in the middle
    // The tooltip keeps the full path that the panel text cuts.
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->toolTip(), path);
    // The picture's width and height and its bits per pixel.
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel1")->text(), QStringLiteral("280 x 6, 8 bit"));

    Part<QSlider>(*Form, "Zoom")->setValue(2);
    const TPCX& picture = Form->Fnt().FPCX;
    // The raster is read with rows from the bottom: picture row 3 of a 6-row picture is data row 6
    // - 1 - 3 = 2, and at 8 bits the pixel's byte offset in that row is its x.
    const int index =
        picture.Data()[static_cast<std::size_t>(picture.Height() - 1 - 3) * picture.RowBytes() + 5];
    // At zoom 2, screen point 11, 7 falls on picture pixel 11 / 2 = 5, 7 / 2 = 3.
    QTest::mouseMove(Part<TPictureView>(*Form, "ScrollBox1")->Image1, QPoint(11, 7));  // pixel 5, 3
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel2")->text(),
              QStringLiteral("5, 3: index %1").arg(index));

    // Over the marker of the selected character too, though the marker takes the mouse.
    Form->CharMapSelectCell(1);
    const QWidget* marker = Part<TPictureView>(*Form, "ScrollBox1")->SelChar;
    ASSERT_TRUE(marker->isVisible());
    // The mouse point 3, 7 inside the marker is turned into image coordinates by adding the
    // marker's position, then halved for zoom 2.
    const QPoint pixel((marker->x() + 3) / 2, (marker->y() + 7) / 2);
    const int under = picture.Data()[static_cast<std::size_t>(picture.Height() - 1 - pixel.y()) *
                                         picture.RowBytes() +
                                     static_cast<std::size_t>(pixel.x())];
    // The move goes to the marker widget, so the view must translate the marker's local
    // coordinates before it can report the picture pixel beneath.
    QTest::mouseMove(Part<TPictureView>(*Form, "ScrollBox1")->SelChar, QPoint(3, 7));
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel2")->text(),
              QStringLiteral("%1, %2: index %3").arg(pixel.x()).arg(pixel.y()).arg(under));
}

}  // namespace
}  // namespace kalligon::test
