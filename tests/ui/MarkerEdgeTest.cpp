// Dragging an edge of the glyph marker with Shift held widens or narrows the selected character's
// cell at that edge, the cells after it moving: the new edge is only previewed while the mouse
// moves, the release makes one step of the whole change (none when it ends where it began),
// Escape drops the drag, a font that takes no resizing says so in the error box, and without
// Shift the marker is dragged as before.

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "document/Fnt.h"
#include "ui/CharGrid.h"
#include "ui/GlyphMarker.h"
#include "ui/PictureView.h"

namespace kalligon::test {
namespace {

constexpr int kZoom = 4;

class MarkerEdgeTest : public FileWindowTest {
protected:
    void SetUp() override {
        FileWindowTest::SetUp();
        OpenCopy("fonts/f-4x6.fnt", "a.fnt");
        Part<QSlider>(*Form, "Zoom")->setValue(kZoom);
    }
    TfntChar Char(const std::string& glyph) { return Form->Model().FChars[Index(glyph)]; }
    void Select(const std::string& glyph) {
        Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, Index(glyph));
    }
    TPictureView* View() { return Part<TPictureView>(*Form, "ScrollBox1"); }
    TGlyphMarker* Marker() { return View()->SelChar; }
    int Steps() { return Form->Document().History().count(); }
    std::vector<std::uint8_t> PictureBytes() { return Form->Fnt().FPCX.PCXData().Bytes(); }
    std::vector<std::pair<std::int32_t, std::int32_t>> Cells() {
        std::vector<std::pair<std::int32_t, std::int32_t>> cells;
        for (int i = 0; i < Form->Model().FChars.Count(); ++i) {
            cells.emplace_back(Form->Model().FChars[i].StartX, Form->Model().FChars[i].Width);
        }
        return cells;
    }
    // Marker x just inside the edge.
    int Inside(TCellEdge edge) { return edge == TCellEdge::Left ? 1 : Marker()->width() - 2; }
    void Press(int x, Qt::KeyboardModifiers modifiers = Qt::ShiftModifier) {
        QTest::mousePress(Marker(), Qt::LeftButton, modifiers, QPoint(x, 3));
    }
    void Move(int x) { QTest::mouseMove(Marker(), QPoint(x, 3)); }
    void Release(int x, Qt::KeyboardModifiers modifiers = Qt::ShiftModifier) {
        QTest::mouseRelease(Marker(), Qt::LeftButton, modifiers, QPoint(x, 3));
    }
    // Presses Shift at `edge`, moves `screen` pixels sideways and releases there.
    void DragEdge(TCellEdge edge, int screen) {
        const int at = Inside(edge);
        Press(at);
        Move(at + screen / 2);
        Move(at + screen);
        Release(at + screen);
    }
    void ExpectNoErrors() {
        EXPECT_TRUE(Dialogs.Errors.isEmpty())
            << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();
    }
};

TEST_F(MarkerEdgeTest, ADraggedEdgeResizesTheCellInOneStepThatUndoesExactly) {
    struct TCase {
        const char* Name;
        TCellEdge Edge;
        int Screen;         // mouse movement, screen pixels at kZoom
        std::int32_t Grow;  // columns the cell gains
    };
    const TCase cases[] = {
        {"right edge out by two", TCellEdge::Right, 2 * kZoom, 2},
        {"right edge in by one, rounded from just over half a column", TCellEdge::Right,
         -(kZoom / 2 + 1), -1},
        {"left edge out by two", TCellEdge::Left, -2 * kZoom, 2},
        {"left edge in by three", TCellEdge::Left, 3 * kZoom, -3},
        {"right edge past the left one stops there", TCellEdge::Right, -40 * kZoom, -5},
    };
    Select("W");
    const TfntChar w = Char("W");
    ASSERT_EQ(w.Width, 5);
    const TfntChar x = Char("X");
    const TfntChar v = Char("V");
    const std::vector<std::uint8_t> bytes = PictureBytes();
    const auto cells = Cells();
    const std::int32_t pictureWidth = Form->Fnt().FPCX.Width();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        DragEdge(c.Edge, c.Screen);
        ExpectNoErrors();
        EXPECT_EQ(Steps(), 1);
        EXPECT_EQ(Char("W").StartX, w.StartX);  // the cell keeps its start at either edge
        EXPECT_EQ(Char("W").Width, w.Width + c.Grow);
        EXPECT_EQ(Char("X").StartX, x.StartX + c.Grow);
        EXPECT_EQ(Char("V").StartX, v.StartX);
        EXPECT_EQ(Form->Fnt().FPCX.Width(), pictureWidth + c.Grow);
        EXPECT_EQ(Marker()->width(), kZoom * (w.Width + c.Grow));  // the marker follows
        EXPECT_FALSE(View()->EdgeGuide->isVisible());

        Form->Document().History().undo();
        EXPECT_EQ(PictureBytes(), bytes);
        EXPECT_EQ(Cells(), cells);
        Form->Document().History().clear();
    }
}

TEST_F(MarkerEdgeTest, TheDragOnlyPreviewsUntilReleasedAndNothingIsMadeOfNoMovement) {
    Select("W");
    const std::vector<std::uint8_t> bytes = PictureBytes();
    const auto cells = Cells();
    const int right = Marker()->x() + Marker()->width();
    const int at = Inside(TCellEdge::Right);

    Press(at);
    Move(at + 3 * kZoom);
    EXPECT_TRUE(View()->EdgeGuide->isVisible());
    EXPECT_EQ(View()->EdgeGuide->NewEdge(), right + 3 * kZoom);  // where the edge would go
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(Cells(), cells);
    EXPECT_EQ(PictureBytes(), bytes);
    Move(at + kZoom / 2 - 1);  // back to less than half a column from the press
    EXPECT_EQ(View()->EdgeGuide->NewEdge(), right);
    Release(at + kZoom / 2 - 1);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(Cells(), cells);
    EXPECT_FALSE(View()->EdgeGuide->isVisible());

    // Escape drops a drag: the release after it changes nothing, and the marker did not move.
    const int markerX = Marker()->x();
    Press(at);
    Move(at - 2 * kZoom);
    QTest::keyClick(Form, Qt::Key_Escape);
    EXPECT_FALSE(View()->EdgeDragging());
    EXPECT_FALSE(View()->EdgeGuide->isVisible());
    Move(at - 4 * kZoom);
    Release(at - 4 * kZoom);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(Cells(), cells);
    EXPECT_EQ(Marker()->x(), markerX);
    ExpectNoErrors();
}

TEST_F(MarkerEdgeTest, WithoutShiftOrAwayFromTheEdgesTheMarkerMovesAsBefore) {
    struct TCase {
        const char* Name;
        Qt::KeyboardModifiers Modifiers;
        bool AtEdge;
    };
    const TCase cases[] = {
        {"no modifier at the edge", Qt::NoModifier, true},
        {"Shift in the middle", Qt::ShiftModifier, false},
    };
    Select("W");
    const TfntChar w = Char("W");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A 5-column cell at zoom 4 is 20 pixels: its middle is out of reach of either edge.
        const int at = c.AtEdge ? Inside(TCellEdge::Right) : Marker()->width() / 2;
        ASSERT_EQ(View()->EdgeAt(at).has_value(), c.AtEdge);
        Press(at, c.Modifiers);
        Move(at + 2 * kZoom);
        EXPECT_FALSE(View()->EdgeGuide->isVisible());
        Release(at, c.Modifiers);  // the marker moved with the mouse: the same place on it
        EXPECT_EQ(Char("W").StartX, w.StartX + 2);  // moved, not resized
        EXPECT_EQ(Char("W").Width, w.Width);
        Form->Document().History().undo();
        Form->Document().History().clear();
    }
    ExpectNoErrors();
}

TEST_F(MarkerEdgeTest, ShiftOverAnEdgeShowsTheSizeCursor) {
    Select("W");
    const auto hover = [this](int x, Qt::KeyboardModifiers modifiers) {
        const QPointF at(x, 3);
        QMouseEvent move(QEvent::MouseMove, at, Marker()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, modifiers);
        QApplication::sendEvent(Marker(), &move);
    };
    hover(1, Qt::ShiftModifier);
    EXPECT_TRUE(Marker()->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(Marker()->cursor().shape(), Qt::SizeHorCursor);
    hover(1, Qt::NoModifier);
    EXPECT_FALSE(Marker()->testAttribute(Qt::WA_SetCursor));
    hover(Marker()->width() / 2, Qt::ShiftModifier);
    EXPECT_FALSE(Marker()->testAttribute(Qt::WA_SetCursor));
}

TEST_F(MarkerEdgeTest, AFixedFontRefusesInTheErrorBoxAsTheKeysDo) {
    OpenCopy("fonts/jg.fnt", "jg.fnt");
    Select("A");
    const std::vector<std::uint8_t> bytes = PictureBytes();
    DragEdge(TCellEdge::Right, 2 * kZoom);
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains(QStringLiteral("Fixed")))
        << Dialogs.Errors[0].toStdString();
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(PictureBytes(), bytes);
    EXPECT_FALSE(View()->EdgeDragging());
}

}  // namespace
}  // namespace kalligon::test
