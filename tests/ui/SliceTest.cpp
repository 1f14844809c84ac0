// The Slice command in the window: the proposal is shown over the picture without touching the
// font, applying it is one step that gives the slicer's table, undo gives back the saved bytes,
// and cancelling, Escape or any edit drop it.

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/EngineDraw.h"
#include "slicing/Slicer.h"
#include "ui/ImageView.h"
#include "ui/SliceBar.h"

namespace kalligon::test {
namespace {

// Drives the Slice command through the main window's widgets and checks it against the slicer run
// directly on the font's picture. The fixture's helpers read the definition as it would be saved
// and run the slicer at a given gap. They also tell whether the proposal is on screen, which needs
// both the picture view's flag and a visible slice bar. The tests compare the definition text and
// the history's step count before and after, to show whether the font was touched.
class SliceTest : public FileWindowTest {
protected:
    // The definition text as it would be saved now.
    std::string Definition() {
        TStringList lines;
        Form->Model().ComposeDefinition(lines);
        return lines.Text();
    }

    // The slicer's answer for the window's current picture at `gap`. It is the reference the
    // proposal is checked against.
    std::vector<engine::TSlice> Expected(std::int32_t gap) {
        return engine::SliceColumns(engine::EnginePictureFromRaster(Form->Fnt().FPCX), gap);
    }

    bool ProposalShown() const {
        return Part<TPictureView>(*Form, "ScrollBox1")->ProposalShown() &&
               !Part<TSliceBar>(*Form, "SliceBar")->isHidden();
    }
};

TEST_F(SliceTest, TheProposalIsShownWithoutChangingTheFont) {
    OpenCopy("fonts/f-4x6.fnt", "f.fnt");
    ASSERT_TRUE(Part<QToolButton>(*Form, "SliceButton")->isEnabled());
    const std::string before = Definition();
    // Counted before the click, so it shows that showing the proposal adds no step.
    const int steps = Form->Document().History().count();

    Part<QToolButton>(*Form, "SliceButton")->click();
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(' ').toStdString();
    ASSERT_TRUE(ProposalShown());
    const std::vector<engine::TSlice> slices = Expected(1);
    ASSERT_FALSE(slices.empty());
    const std::vector<TCharCell>& cells =
        Part<TPictureView>(*Form, "ScrollBox1")->Proposal->Cells();
    ASSERT_EQ(cells.size(), slices.size());
    for (std::size_t i = 0; i < slices.size(); ++i) {
        EXPECT_EQ(cells[i].Start, slices[i].Start) << i;
        EXPECT_EQ(cells[i].Width, slices[i].Width) << i;
    }
    // Each glyph is labelled with the character it would go to, in map order.
    const QStringList& labels = Part<TPictureView>(*Form, "ScrollBox1")->Proposal->Labels();
    // Labels go to characters in map order, so there are as many as the smaller of the map's size
    // and the slice count. With 90 characters and 100 slices there are 90 labels, and the last
    // names character 89.
    const int taken = std::min<int>(Form->Model().FChars.Count(), static_cast<int>(slices.size()));
    ASSERT_EQ(labels.size(), taken);
    EXPECT_EQ(labels.back(), QString::fromLatin1(Form->Model().FChars[taken - 1].Glyph.c_str()));
    EXPECT_TRUE(Part<TSliceBar>(*Form, "SliceBar")
                    ->Summary->text()
                    .contains(QString::number(slices.size())));

    // A wider gap is worked out again at once.
    Part<TSliceBar>(*Form, "SliceBar")->GapBox->setValue(4);
    // Only the cell count is compared here. Changing the gap box alone must redo the slicing, with
    // no apply.
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->Proposal->Cells().size(),
              Expected(4).size());

    EXPECT_EQ(Definition(), before);
    EXPECT_EQ(Form->Document().History().count(), steps);
    EXPECT_FALSE(Form->Document().Modified());
}

TEST_F(SliceTest, ApplyingIsOneStepAndUndoGivesBackTheSavedBytes) {
    // A variable font gets new places; a fixed one becomes variable.
    for (const char* name : {"f-4x6.fnt", "jg.fnt"}) {
        SCOPED_TRACE(name);
        const QString path = OpenCopy((std::string("fonts/") + name).c_str(), name);
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        // Saving first makes `original` the window's own write of the font, so the bytes after
        // undo and save can be compared with it exactly.
        Form->SpeedButton3Click();  // saved once as it was opened
        const std::vector<std::uint8_t> original = ReadBytes(path);
        // The expected table is the slicer's result applied to a copy of the model, so the
        // window's result is checked against the engine's.
        TFontModel expected = Form->Model();
        engine::ApplySlices(expected, Expected(1));
        const int steps = Form->Document().History().count();

        Part<QToolButton>(*Form, "SliceButton")->click();
        ASSERT_TRUE(ProposalShown());
        Part<TSliceBar>(*Form, "SliceBar")->ApplyButton->click();
        EXPECT_FALSE(ProposalShown());
        // Applying adds exactly one history step, however many characters it moves.
        EXPECT_EQ(Form->Document().History().count(), steps + 1);
        EXPECT_EQ(Form->Model().FFontType, TFontType::Variable);
        ASSERT_EQ(Form->Model().FChars.Count(), expected.FChars.Count());
        for (int i = 0; i < expected.FChars.Count(); ++i) {
            EXPECT_EQ(Form->Model().FChars[i], expected.FChars[i]) << i;
        }
        // The undo button's tooltip names the step that undo would take back.
        EXPECT_TRUE(
            Part<QToolButton>(*Form, "UndoButton")->toolTip().endsWith(QStringLiteral("slicing")));

        Form->UndoClick();
        Form->SpeedButton3Click();  // Save
        ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(' ').toStdString();
        EXPECT_EQ(ReadBytes(path), original);

        // Redo gives the sliced table again.
        Form->RedoClick();
        EXPECT_EQ(Form->Model().FChars[0], expected.FChars[0]);
    }
}

TEST_F(SliceTest, CancelEscapeAndAnyChangeDropTheProposal) {
    OpenCopy("fonts/wins.fnt", "wins.fnt");
    struct Case {
        const char* name;
        std::function<void()> drop;
        bool changesFont;
    };
    // The cases run in this order on one window. The undo case takes back the edit made by the
    // case before it, and the new case leaves the window with no picture.
    const Case cases[] = {
        {"cancel", [this] { Part<TSliceBar>(*Form, "SliceBar")->CancelButton->click(); }, false},
        {"escape", [this] { QTest::keyClick(Form, Qt::Key_Escape); }, false},
        {"edit",
         [this] {
             Part<TDefinitionsPanel>(*Form, "BasePanel")->Space1->setText(QStringLiteral("4"));
         },
         true},
        {"undo", [this] { Form->UndoClick(); }, true},  // undoes the case before's edit
        {"new", [this] { Form->SpeedButton1Click(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopens the font whenever an earlier case left the picture empty, since slicing needs a
        // picture.
        if (Part<TPictureView>(*Form, "ScrollBox1")->Image1->Bitmap().Empty()) {
            OpenCopy("fonts/wins.fnt", "wins.fnt");
        }
        const std::string before = Definition();
        const int steps = Form->Document().History().count();
        Part<QToolButton>(*Form, "SliceButton")->click();
        ASSERT_TRUE(ProposalShown());
        c.drop();
        EXPECT_FALSE(ProposalShown());
        EXPECT_TRUE(Part<TPictureView>(*Form, "ScrollBox1")->Proposal->Cells().empty());
        // Cases that change the font add history steps and text, so only the other cases are held
        // to the state from before.
        if (!c.changesFont) {
            EXPECT_EQ(Definition(), before);
            EXPECT_EQ(Form->Document().History().count(), steps);
        }
        // Apply after the proposal went does nothing.
        const int after = Form->Document().History().count();
        // Calls the apply handler directly, since the bar is no longer shown at this point.
        Form->SliceApplyClick();
        EXPECT_EQ(Form->Document().History().count(), after);
    }
    EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(' ').toStdString();
}

TEST_F(SliceTest, WithoutAPictureThereIsNothingToSlice) {
    // The new font at start: one empty character, no picture.
    EXPECT_FALSE(Part<QToolButton>(*Form, "SliceButton")->isEnabled());
    // Calls the handler directly, past the disabled button; it must do nothing and raise no error.
    Form->SliceClick();
    EXPECT_FALSE(ProposalShown());
    EXPECT_TRUE(Dialogs.Errors.isEmpty());

    OpenCopy("fonts/f-4x6.fnt", "f.fnt");
    EXPECT_TRUE(Part<QToolButton>(*Form, "SliceButton")->isEnabled());
}

}  // namespace
}  // namespace kalligon::test
