// The main window: start-up state, the definitions panel and its key filter, the character map,
// the glyph marker with its drag, and the zoom. Real widgets, real key and mouse events.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ui/CharGrid.h"
#include "ui/FontText.h"
#include "ui/GlyphMarker.h"
#include "ui/GradientPanel.h"
#include "ui/ImageView.h"

namespace kalligon::test {
namespace {

class MainFormTest : public WindowTest {
protected:
    // Replaces the model through the window's definition reader.
    void Define(std::initializer_list<std::string> lines) {
        // Each string is one line of the definition text, with section headers such as "[Def]" and
        // "[Map]". Later tests use it to set up a model without opening a file.
        Form->ParseDefinition(TStringList(lines));
    }

    // The tests keep every character in row 0, one per column, so column n is FChars[n] whenever
    // the table is not empty.
    QString Cell(int column) const { return Part<TCharGrid>(*Form, "Panel8")->CellText(column); }

    // The marker's left as the user sees it: relative to the scroll box's viewport.
    int MarkerViewLeft() const {
        // With the scroll bar at 0 this equals SelChar->x(). Once the picture is scrolled it
        // differs by the bar's value, e.g. x 40 with the bar at 30 gives 10.
        return Part<TPictureView>(*Form, "ScrollBox1")->SelChar->x() -
               Part<TPictureView>(*Form, "ScrollBox1")->horizontalScrollBar()->value();
    }
};

TEST_F(MainFormTest, StartsWithOneEmptyFixedCharacterAndNoPicture) {
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Kalligon"));
    EXPECT_TRUE(Part<TPictureView>(*Form, "ScrollBox1")->Image1->Bitmap().Empty());
    // Even a fresh model has one entry, so the grid opens with a single cell rather than none.
    EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->CharMap->columnCount(), 1);
    EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->CharMap->rowCount(), 1);
    EXPECT_EQ(Cell(0), QString());
    for (QLineEdit* edit : {Part<TDefinitionsPanel>(*Form, "BasePanel")->CharWidth,
                            Part<TDefinitionsPanel>(*Form, "BasePanel")->CharHeight,
                            Part<TDefinitionsPanel>(*Form, "BasePanel")->Space1,
                            Part<TDefinitionsPanel>(*Form, "BasePanel")->Space2,
                            Part<TDefinitionsPanel>(*Form, "BasePanel")->Off1,
                            Part<TDefinitionsPanel>(*Form, "BasePanel")->Off2,
                            Part<TDefinitionsPanel>(*Form, "BasePanel")->Cores}) {
        // The name is streamed so a failure says which of the seven edits did not start at "0".
        EXPECT_EQ(edit->text(), QStringLiteral("0")) << edit->objectName().toStdString();
    }
    // Index 0 is the fixed type: the model reports Fixed below, and the tests that pick index 1
    // get Variable.
    EXPECT_EQ(Part<TDefinitionsPanel>(*Form, "BasePanel")->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(Part<TDefinitionsPanel>(*Form, "BasePanel")->ComboBox1->itemText(1),
              QString::fromUtf8(u8"Variável"));
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), QString());
    EXPECT_FALSE(Part<TPictureView>(*Form, "ScrollBox1")
                     ->SelChar->isVisible());  // no font open: nothing to mark
    // With no picture loaded, the image control is sized to nothing, whatever the zoom.
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->Image1->size(), QSize(0, 0));
    EXPECT_FALSE(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->isEnabled());
    EXPECT_FALSE(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9->isEnabled());
    EXPECT_EQ(Form->Model().FChars.Count(), 1);
    EXPECT_EQ(Form->Model().FChars[0], TfntChar{});
    EXPECT_EQ(Form->Model().FFontType, TFontType::Fixed);
    // The default zoom is 3. Marker positions in later tests that do not touch the slider are the
    // column times 3.
    EXPECT_EQ(Part<QSlider>(*Form, "Zoom")->value(), 3);
    EXPECT_EQ(Part<TDefinitionsPanel>(*Form, "BasePanel")->Title(),
              QString::fromUtf8(u8"Definições:"));
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->title(),
              QString::fromUtf8(u8" Posição da letra: "));
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(MainFormTest, KeyFilterLetsOnlyDigitsMinusAndBackspaceThrough) {
    struct Case {
        QLineEdit* TDefinitionsPanel::*edit;
        const char* typed;
        const char* text;
        std::int32_t TFontModel::*field;
        std::int32_t value;
    };
    // Each case types into a cleared edit and checks both the text kept and the model field it
    // drives. "5-" and a lone "-" are kept as text but are no number, so the field reads 0.
    // "2147483648" is one past the largest int32, so it also yields 0, while 2147483647 is stored
    // as is.
    const Case cases[] = {
        {&TDefinitionsPanel::CharWidth, "12a", "12", &TFontModel::FCharWidth, 12},
        {&TDefinitionsPanel::Space1, "5-", "5-", &TFontModel::FSpacingX, 0},
        {&TDefinitionsPanel::Space1, "-5", "-5", &TFontModel::FSpacingX, -5},
        {&TDefinitionsPanel::Space2, "-", "-", &TFontModel::FSpacingY, 0},
        {&TDefinitionsPanel::Off1, "x1 .2", "12", &TFontModel::FOffsetX, 12},
        {&TDefinitionsPanel::Off2, "-7", "-7", &TFontModel::FOffsetY, -7},
        {&TDefinitionsPanel::CharHeight, "2147483647", "2147483647", &TFontModel::FCharHeight,
         2147483647},
        {&TDefinitionsPanel::Cores, "2147483648", "2147483648", &TFontModel::FColors, 0},
    };
    for (const Case& c : cases) {
        // A pointer to member picks the edit out of the definitions panel, so one loop covers all
        // seven fields.
        QLineEdit* edit = Part<TDefinitionsPanel>(*Form, "BasePanel")->*c.edit;
        edit->clear();
        edit->setFocus();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.text)) << c.typed;
        // The model is checked after the typing with no Enter, which shows the field follows the
        // text as it changes.
        EXPECT_EQ(Form->Model().*c.field, c.value) << c.typed;
    }

    // Backspace and the keys that type nothing keep working; clearing gives 0.
    QLineEdit* width = Part<TDefinitionsPanel>(*Form, "BasePanel")->CharWidth;
    width->clear();
    QTest::keyClicks(width, QStringLiteral("123"));
    // "123" becomes "12".
    QTest::keyClick(width, Qt::Key_Backspace);
    QTest::keyClick(width, Qt::Key_Home);
    // Home then Delete removes the leading '1', leaving "2".
    QTest::keyClick(width, Qt::Key_Delete);
    QTest::keyClick(width, Qt::Key_End);
    QTest::keyClick(width, Qt::Key_Left);
    // End then Left puts the cursor before '2', so the 4 lands in front: "42".
    QTest::keyClick(width, Qt::Key_4);
    EXPECT_EQ(width->text(), QStringLiteral("42"));
    EXPECT_EQ(Form->Model().FCharWidth, 42);
    QTest::keyClick(width, Qt::Key_End);
    QTest::keyClick(width, Qt::Key_Backspace);
    // Two backspaces from the end empty the edit. An empty text must map to 0, not keep the last
    // number.
    QTest::keyClick(width, Qt::Key_Backspace);
    EXPECT_EQ(width->text(), QString());
    EXPECT_EQ(Form->Model().FCharWidth, 0);
}

TEST_F(MainFormTest, KeyFilterSwallowsClipboardKeysAndLeavesUndoToTheWindow) {
    QLineEdit* edit = Part<TPositionGroup>(*Form, "GroupBox3")->Edit8;
    // The position edits take keys in a variable font.
    Part<TDefinitionsPanel>(*Form, "BasePanel")->ComboBox1->setCurrentIndex(1);
    edit->setText(QStringLiteral("12"));
    QApplication::clipboard()->setText(QStringLiteral("99"));
    edit->setFocus();
    // With the whole text selected, a paste, cut or delete that got through would replace or clear
    // "12" outright.
    edit->selectAll();

    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Paste, cut and copy each in two key forms, plus select-all. The filter must drop every one
    // without side effects.
    const Press presses[] = {
        {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier},
        {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_Delete, Qt::ShiftModifier},
        {Qt::Key_C, Qt::ControlModifier}, {Qt::Key_A, Qt::ControlModifier},
    };
    for (const Press& press : presses) {
        // The clipboard is reset before each key. A copy or cut that slipped through would then
        // show up as a changed clipboard text.
        QApplication::clipboard()->setText(QStringLiteral("99"));
        QTest::keyClick(edit, press.key, press.modifiers);
        EXPECT_EQ(edit->text(), QStringLiteral("12")) << press.key;
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("99")) << press.key;
    }
    // Ctrl+Z and Ctrl+Y undo and redo the font's last step, not the edit's own typing.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_3);
    // In a variable font Edit8 drives StartX of the current character, here entry 0.
    ASSERT_EQ(Form->Model().FChars[0].StartX, 123);
    // The undo goes through the window's history: the model goes back to 12 and the edit's text is
    // refreshed from it.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Form->Model().FChars[0].StartX, 12);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Form->Model().FChars[0].StartX, 123);
    EXPECT_EQ(edit->text(), QStringLiteral("123"));
}

TEST_F(MainFormTest, EnterInAnyFilteredEditCommitsThePositionEdits) {
    // Two variable entries of width 4. Selecting column 1 makes "b" the current character.
    Define({"[Def]", "Size = 4,6", "Type = Variable", "[Map]", "a 0 4", "b 4 4"});
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 1);
    Part<TPositionGroup>(*Form, "GroupBox3")->ShowPosition(9, 3);  // shown, not yet committed
    Part<TDefinitionsPanel>(*Form, "BasePanel")->Space1->setFocus();
    // Return in a definitions edit, not a position edit, still commits what the position edits
    // show.
    QTest::keyClick(Part<TDefinitionsPanel>(*Form, "BasePanel")->Space1, Qt::Key_Return);
    EXPECT_EQ(Form->Model().FChars[1], (TfntChar{"b", 9, 3}));
    // 9 columns at the default zoom of 3 puts the marker at 27.
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->x(), 27);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(MainFormTest, AFixedFontShowsEachCellByItsIndexAndEnterChangesNoEntry) {
    // Three clicks make index 3 selectable, so the table grows from its single starting entry.
    Form->SpeedButton5Click();
    Form->SpeedButton5Click();
    Form->SpeedButton5Click();
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 3);
    ASSERT_EQ(Form->Model().FCurrentChar, 3);
    Part<TDefinitionsPanel>(*Form, "BasePanel")->CharWidth->setFocus();
    QTest::keyClicks(Part<TDefinitionsPanel>(*Form, "BasePanel")->CharWidth, QStringLiteral("8"));
    // The cell follows the width at once.
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->text(), QStringLiteral("24"));
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9->text(), QStringLiteral("8"));
    // Marker at 24 times zoom 3 = 72, and 8 times 3 = 24 wide.
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->x(), 72);
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->width(), 24);
    EXPECT_EQ(Form->Model().FCharWidth, 8);
    QTest::keyClick(Part<TDefinitionsPanel>(*Form, "BasePanel")->CharWidth, Qt::Key_Return);
    EXPECT_EQ(Form->Model().FChars[3], TfntChar{});  // the cell is the index's, not the entry's
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(MainFormTest, EnterWithAnEmptyTableCommitsNothingAndReportsNothing) {
    // This empties the table: FChars ends with no entries.
    Form->SpeedButton6Click();
    ASSERT_EQ(Form->Model().FChars.Count(), 0);
    // The grid still shows one column, so a current cell exists while the model has nothing behind
    // it.
    EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->CharMap->columnCount(), 1);
    Part<TDefinitionsPanel>(*Form, "BasePanel")->Space2->setFocus();
    // Key_Enter (keypad) is tested here and Key_Return elsewhere; both must take the commit path
    // without touching a missing entry.
    QTest::keyClick(Part<TDefinitionsPanel>(*Form, "BasePanel")->Space2, Qt::Key_Enter);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_EQ(Form->Model().FChars.Count(), 0);
}

TEST_F(MainFormTest, MarkerSitsOverTheFixedCell) {
    // Width 8, height 5, fixed, four entries, zoom 5.
    Define({"[Def]", "Size = 8,5", "Type = Fixed", "[Map]", "a", "b", "c", "d"});
    Part<QSlider>(*Form, "Zoom")->setValue(5);
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 3);
    // Cell 3 in a fixed font: 3 times 8 = 24, width 8.
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->text(), QStringLiteral("24"));
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9->text(), QStringLiteral("8"));
    // 24 columns times zoom 5 = 120; the width of 40 is 8 times 5.
    EXPECT_EQ(MarkerViewLeft(), 120);
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->y(), 0);
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->width(), 40);
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->height(),
              25);  // the zoom sets the height
    Part<QSlider>(*Form, "Zoom")->setValue(6);
    // At zoom 6 the height is 5 times 6 = 30 and the left 24 times 6 = 144. The zoom change leaves
    // the current character at 3.
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->height(), 30);
    EXPECT_EQ(MarkerViewLeft(), 144);
    EXPECT_EQ(Form->Model().FCurrentChar, 3);
}

TEST_F(MainFormTest, MarkerCoversTheGlyphColumnsWhateverTheOffset) {
    // The offset is where the engine draws the text; the glyph stays where it is in the picture.
    const char* offsets[][2] = {{"0", "0"}, {"1", "0"}, {"2", "1"}, {"-1", "-2"}, {"", "-"}};
    Define({"[Def]", "Type = Variable", "[Map]", "a 10 5"});
    Part<QSlider>(*Form, "Zoom")->setValue(4);
    for (const auto& offset : offsets) {
        // setText, not typing, changes the offsets. CharMapClick then redraws the marker from the
        // model.
        Part<TDefinitionsPanel>(*Form, "BasePanel")->Off1->setText(QString::fromLatin1(offset[0]));
        Part<TDefinitionsPanel>(*Form, "BasePanel")->Off2->setText(QString::fromLatin1(offset[1]));
        Form->CharMapClick();
        // At zoom 4: StartX 10 times 4 = 40 and width 5 times 4 = 20, for every offset pair.
        EXPECT_EQ(MarkerViewLeft(), 40) << offset[0];  // column 10
        EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->width(), 20)
            << offset[0];  // columns 10 .. 14
        EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->y(), 0) << offset[1];
        EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->text(), QStringLiteral("10"));
        EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9->text(), QStringLiteral("5"));
    }
}

TEST_F(MainFormTest, MarkerFollowsThePictureWhenScrolled) {
    OpenFont(Fixture("fonts/f-4x6.fnt"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    // The fixture is a variable font, so its position edits are enabled and can set a start.
    ASSERT_EQ(Form->Model().FFontType, TFontType::Variable);
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 0);
    // Entry 0 is placed at column 10 with width 5 via the edits. At zoom 4 the marker's left is
    // 40.
    Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->setText(QStringLiteral("10"));
    Part<TPositionGroup>(*Form, "GroupBox3")->Edit9->setText(QStringLiteral("5"));
    Part<TDefinitionsPanel>(*Form, "BasePanel")->Off1->setText(QStringLiteral("2"));
    Part<TDefinitionsPanel>(*Form, "BasePanel")->Off2->setText(QStringLiteral("1"));
    Part<QSlider>(*Form, "Zoom")->setValue(4);
    QScrollBar* bar = Part<TPictureView>(*Form, "ScrollBox1")->horizontalScrollBar();
    ASSERT_EQ(MarkerViewLeft(), 40);
    // The picture must be wider than the viewport by at least 30 pixels, or the bar could not
    // reach 30.
    ASSERT_GE(bar->maximum(), 30);
    bar->setValue(30);
    // Refreshing the marker keeps the bar where it is when the marker is already in view, so the
    // left seen is 40 - 30 = 10.
    Form->CharMapClick();
    EXPECT_EQ(bar->value(), 30);
    EXPECT_EQ(MarkerViewLeft(), 10);
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->y(), 0);
    // A character out of sight is scrolled into view.
    const int last = Part<TCharGrid>(*Form, "Panel8")->CharMap->columnCount() - 1;
    // Selecting the last column must move the bar so that the marker is wholly inside the
    // viewport.
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, last);
    EXPECT_GE(MarkerViewLeft(), 0);
    EXPECT_LE(MarkerViewLeft() + Part<TPictureView>(*Form, "ScrollBox1")->SelChar->width(),
              Part<TPictureView>(*Form, "ScrollBox1")->viewport()->width());
}

TEST_F(MainFormTest, DraggingTheMarkerCommitsWhereTheMouseIsReleased) {
    OpenFont(Fixture("fonts/f-4x6.fnt"));  // a picture to drag over
    // Define replaces the model but keeps the picture from the file, so the marker has something
    // to move over.
    Define({"[Def]", "Size = 4,6", "Type = Variable", "[Map]", "a 0 5"});
    Form->ZoomChange();
    TGlyphMarker* marker = Part<TPictureView>(*Form, "ScrollBox1")->SelChar;
    ASSERT_TRUE(marker->isVisible());
    // At zoom 3 a 5-wide, 6-high glyph at column 0 gives a 15 by 18 marker at the origin.
    ASSERT_EQ(marker->geometry(), QRect(0, 0, 15, 18));

    // The press point is in the marker's own coordinates. Later moves are measured against it.
    QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(10, 2));
    QTest::mouseMove(marker, QPoint(19, 2));  // 9 screen pixels right: column 3
    // The marker follows the mouse by whole pixels (9). Edit8 shows 9 / 3 = column 3.
    EXPECT_EQ(marker->x(), 9);
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->text(), QStringLiteral("3"));
    EXPECT_EQ(Form->Model().FChars[0].StartX, 0);  // shown while dragging, not yet committed
    // The marker moved under the mouse: released 4 pixels further right, at 13 (column 4.33).
    QTest::mouseRelease(marker, Qt::LeftButton, {}, QPoint(14, 2));
    EXPECT_FALSE(Part<TPictureView>(*Form, "ScrollBox1")->FDragging);
    EXPECT_EQ(Form->Model().FChars[0], (TfntChar{"a", 4, 5}));
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->text(), QStringLiteral("4"));
    // 4 times 3 = 12: on release the marker snaps to the committed column.
    EXPECT_EQ(marker->x(), 12);  // on the committed column, not back where it started
    EXPECT_TRUE(Dialogs.Errors.isEmpty());

    // Left of the picture's first column, to the nearest column.
    Form->SelCharMouseDown(0);
    Form->SelCharMouseUp(-17);  // left edge at -5: column -1.67
    // -1.67 rounds to the nearest column, -2, not toward zero. The marker lands at -2 times 3 =
    // -6.
    EXPECT_EQ(Form->Model().FChars[0].StartX, -2);
    EXPECT_EQ(marker->x(), -6);

    // Moves without a press do nothing.
    QTest::mouseMove(marker, QPoint(14, 2));
    EXPECT_EQ(marker->x(), -6);
}

TEST_F(MainFormTest, DraggingWithAnOffsetSetsTheStartUnderTheMarker) {
    // Offset 1,0 with start 10 at the default zoom 3 puts the marker at 30. The offset does not
    // shift it.
    Define({"[Def]", "Size = 4,6", "Offset = 1,0", "Type = Variable", "[Map]", "a 10 5"});
    Form->ZoomChange();
    ASSERT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->x(), 30);
    // Each round presses, moves and releases at the same x, a 0-pixel drag. Three rounds check
    // that it never drifts.
    for (int round = 0; round < 3; ++round) {  // a click without a move changes nothing
        Form->SelCharMouseDown(4);
        Form->SelCharMouseMove(4);
        Form->SelCharMouseUp(4);
    }
    EXPECT_EQ(Form->Model().FChars[0].StartX, 10);
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->x(), 30);
    Form->SelCharMouseDown(4);
    // 6 pixels at zoom 3 is two columns, 10 to 12, and the marker moves to 12 times 3 = 36.
    Form->SelCharMouseUp(10);  // two columns right
    EXPECT_EQ(Form->Model().FChars[0].StartX, 12);
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->x(), 36);
}

TEST_F(MainFormTest, DraggingAFixedCharacterChangesNothing) {
    // A fixed font places every glyph by its index; there is no start to drag.
    Define({"[Def]", "Size = 8,6", "Type = Fixed", "[Map]", "a", "b"});
    // Cell 1 of a width-8 fixed font sits at column 8, so the marker is at 8 times 3 = 24.
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 1);
    Form->SelCharMouseDown(0);
    // A 30-pixel drag left must move neither the marker, the entry nor the shown position.
    Form->SelCharMouseMove(-30);
    Form->SelCharMouseUp(-30);
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->x(), 24);
    EXPECT_EQ(Form->Model().FChars[1], (TfntChar{"b", 0, 0}));
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->text(), QStringLiteral("8"));
}

TEST_F(MainFormTest, ReleasingADragOnAnEmptyTableEndsTheDragQuietly) {
    // Variable type first, so the drag is not refused for a fixed font. It then meets the empty
    // table.
    Part<TDefinitionsPanel>(*Form, "BasePanel")->ComboBox1->setCurrentIndex(1);
    Form->SpeedButton6Click();
    // The press starts a drag with no current entry behind it. The release must clear FDragging
    // and raise no error.
    Form->SelCharMouseDown(3);
    Form->SelCharMouseUp(3);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_FALSE(Part<TPictureView>(*Form, "ScrollBox1")->FDragging);
}

TEST_F(MainFormTest, TypingAPositionCommitsOnEveryNumber) {
    Define({"[Def]", "Type = Variable", "[Map]", "a 0 0", "b 0 0"});
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 1);
    Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->setFocus();
    // Select all so the first digit replaces the text instead of being added to it.
    Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->selectAll();
    QTest::keyClick(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8, Qt::Key_1);
    // Each keystroke commits: 1 and then 123, with no Enter or leaving the edit.
    EXPECT_EQ(Form->Model().FChars[1].StartX, 1);
    QTest::keyClicks(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8, QStringLiteral("23"));
    EXPECT_EQ(Form->Model().FChars[1].StartX, 123);
    // 123 columns times zoom 3 = 369.
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->x(), 369);
    // A lone minus commits nothing until the edit is left; then it commits 0.
    Part<TPositionGroup>(*Form, "GroupBox3")->Edit9->setFocus();
    Part<TPositionGroup>(*Form, "GroupBox3")->Edit9->selectAll();
    QTest::keyClick(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9, Qt::Key_7);
    EXPECT_EQ(Form->Model().FChars[1].Width, 7);
    QTest::keyClick(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9, Qt::Key_Backspace);
    // "7" then Backspace and Minus leaves a lone "-", which is no number, so Width keeps 7.
    QTest::keyClick(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9, Qt::Key_Minus);
    EXPECT_EQ(Form->Model().FChars[1].Width, 7);
    // Losing focus commits the lone minus as 0 and rewrites the edit's text to "0".
    Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->setFocus();  // leaving Edit9
    EXPECT_EQ(Form->Model().FChars[1].Width, 0);
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9->text(), QStringLiteral("0"));
    // Entry 0 was never current, so none of this typing reached it.
    EXPECT_EQ(Form->Model().FChars[0], (TfntChar{"a", 0, 0}));
}

TEST_F(MainFormTest, PositionEditsFollowTheFontTypeWhoeverChangesIt) {
    EXPECT_FALSE(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->isEnabled());
    Part<TDefinitionsPanel>(*Form, "BasePanel")->ComboBox1->setCurrentIndex(1);
    EXPECT_TRUE(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->isEnabled());
    EXPECT_TRUE(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9->isEnabled());
    EXPECT_EQ(Form->Model().FFontType, TFontType::Variable);
    // While enabled, the edit's base colour is the application's normal one.
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")
                  ->Edit8->palette()
                  .color(QPalette::Active, QPalette::Base),
              QApplication::palette().color(QPalette::Active, QPalette::Base));
    Define({"[Def]", "Type = Fixed", "[Map]"});
    EXPECT_FALSE(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9->isEnabled());
    // When disabled, the edit's base colour is the application's button colour, so a fixed font's
    // position edits look greyed out.
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")
                  ->Edit9->palette()
                  .color(QPalette::Disabled, QPalette::Base),
              QApplication::palette().color(QPalette::Button));
    // Key and value are matched regardless of case. The combo box moves to index 1 and the edits
    // follow, so a parsed definition drives the same state as the combo box.
    Define({"[Def]", "type=VARIABLE"});
    EXPECT_EQ(Part<TDefinitionsPanel>(*Form, "BasePanel")->ComboBox1->currentIndex(), 1);
    EXPECT_TRUE(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9->isEnabled());
    // Queues the answer for the save prompt that starting a new font may raise, since the model
    // has been changed.
    Dialogs.SaveAnswers.push_back(TSaveAnswer::Discard);
    Form->SpeedButton1Click();
    // A new font is fixed again, so the combo box returns to 0 and the position edits are
    // disabled.
    EXPECT_EQ(Part<TDefinitionsPanel>(*Form, "BasePanel")->ComboBox1->currentIndex(), 0);
    EXPECT_FALSE(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->isEnabled());
}

TEST_F(MainFormTest, EditingACellSetsTheGlyphAsTyped) {
    Define({"[Def]", "Type = Variable", "[Map]", "a 0 1", "b 1 1"});
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setFocus();
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 1);
    // F2 opens the grid's cell editor, a QLineEdit child found below.
    QTest::keyClick(Part<TCharGrid>(*Form, "Panel8")->CharMap, Qt::Key_F2);
    auto* editor = Part<TCharGrid>(*Form, "Panel8")->CharMap->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // The é is sent with its text, since keyClicks could not produce it from a key code.
    QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_Eacute, QString::fromUtf8(u8"é"),
                        Qt::NoModifier);
    QTest::keyClicks(editor, QStringLiteral("e "));
    // The escape for 'e' is written as \x65 because a plain 'e' after \xE9 would be read as part
    // of that hex escape. Each keystroke is committed as Windows-1252 bytes while the editor is
    // still open.
    EXPECT_EQ(Form->Model().FChars[1].Glyph, "\xE9\x65 ");  // every keystroke, 8-bit
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the grid commits the editor's text queued
    // The Return commit writes the same bytes again, so the glyph is unchanged.
    EXPECT_EQ(Form->Model().FChars[1].Glyph, "\xE9\x65 ");
    EXPECT_EQ(Cell(1), QString::fromUtf8(u8"ée "));
    EXPECT_EQ(Form->Model().FChars[0].Glyph, "a");
}

TEST_F(MainFormTest, GlyphBytesSurviveTheGrid) {
    // Three high bytes as a glyph name. In Windows-1252 they show as €, © and ÿ.
    Define({"[Def]", "Type = Variable", "[Map]", "\x80\xA9\xFF 0 1"});
    EXPECT_EQ(Cell(0), QString::fromUtf8(u8"€©ÿ"));
    // Writing back the text the cell shows must give the original bytes, a round trip through the
    // grid's QString.
    Form->CharMapSetEditText(0, Cell(0));
    EXPECT_EQ(Form->Model().FChars[0].Glyph, "\x80\xA9\xFF");
}

// What a cell shows for a name: a printable code as its character, anything else as written.
TEST(GlyphShown, CodesShowTheirCharacterWhenItIsAPrintableOne) {
    struct TShownCase {
        std::string name;
        QString shown;
    };
    // The "0x" or "0X" prefix and hex digits of either case are accepted. A code above 0xFFFF
    // shows as its full character. Lone surrogates, out-of-range values, an empty code and names
    // lacking the "0x" prefix show as written.
    const std::vector<TShownCase> cases = {
        {"0x41", QStringLiteral("A")},         {"0X3b", QStringLiteral(";")},
        {"0x5B", QStringLiteral("[")},         {"0xE9", QString::fromUtf8(u8"é")},
        {"0x3042", QString::fromUtf8(u8"あ")}, {"0x1F600", QString::fromUtf8(u8"\U0001F600")},
        {"0x41zz", QStringLiteral("A")},   // the engine stops at the first other character
        {"0x7", QStringLiteral("0x7")},    // a control character: the code as written
        {"0x20", QStringLiteral("0x20")},  // a space shows nothing
        {"0xD800", QStringLiteral("0xD800")},  {"0xFFFFFFFF", QStringLiteral("0xFFFFFFFF")},
        {"0x", QStringLiteral("0x")},          {"0", QStringLiteral("0")},
        {"x41", QStringLiteral("x41")},
    };
    for (const TShownCase& c : cases) {
        EXPECT_EQ(GlyphShown(c.name, TGlyphEncoding::Windows1252), c.shown) << c.name;
    }
}

TEST_F(MainFormTest, CodeNamesShowTheirCharacterAndKeepTheirCodeWhenRenamed) {
    // A printable code, a control code and a plain name side by side.
    Define({"[Def]", "Type = Variable", "[Map]", "0x41 0 1", "0x7 1 1", "b 2 1"});
    EXPECT_EQ(Cell(0), QStringLiteral("A"));
    // A cell showing a character from a code keeps the code in its hint. A plain name has no hint.
    EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->CellHint(0), QStringLiteral("0x41"));
    EXPECT_EQ(Cell(1), QStringLiteral("0x7"));
    EXPECT_EQ(Cell(2), QStringLiteral("b"));
    EXPECT_TRUE(Part<TCharGrid>(*Form, "Panel8")->CellHint(2).isEmpty());

    // Renaming starts from the code; leaving it untouched changes nothing.
    const int steps = Form->Document().History().count();
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setFocus();
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 0);
    QTest::keyClick(Part<TCharGrid>(*Form, "Panel8")->CharMap, Qt::Key_F2);
    auto* editor = Part<TCharGrid>(*Form, "Panel8")->CharMap->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The editor opens with the stored code, not the character the cell shows.
    EXPECT_EQ(editor->text(), QStringLiteral("0x41"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->Model().FChars[0].Glyph, "0x41");
    EXPECT_EQ(Form->Document().History().count(), steps);

    // A code typed over a name shows its character too.
    Form->CharMapSetEditText(2, QStringLiteral("0x7e"));
    EXPECT_EQ(Form->Model().FChars[2].Glyph, "0x7e");
    EXPECT_EQ(Cell(2), QStringLiteral("~"));

    // The fixture font written with codes.
    Dialogs.SaveAnswers.push_back(TSaveAnswer::Discard);
    OpenFont(Fixture("fonts/f-4x6.fnt"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    QStringList cells;
    for (int i = 0; i < Part<TCharGrid>(*Form, "Panel8")->CharMap->columnCount(); ++i) {
        cells << Cell(i);
    }
    EXPECT_TRUE(cells.contains(QStringLiteral("["))) << cells.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(cells.contains(QStringLiteral(";")));
    // Every cell shows a character, so no cell text still holds a code prefix.
    EXPECT_FALSE(cells.join(QString()).contains(QStringLiteral("0x")));
}

// Shift-JIS names: shown in the encoding chosen for the font, typed names encoded in it, the
// bytes of every other name unchanged.
TEST_F(MainFormTest, GlyphNamesShowAndTypeInTheFontsEncoding) {
    Define({"[Def]", "Type = Variable", "[Map]", "\x82\xA2 0 1", "\x83\x41 1 1", "a 2 1"});
    // Windows-1252 is the encoding chosen until another is picked.
    EXPECT_TRUE(Part<QAction>(*Form, "Windows1252Action")->isChecked());
    EXPECT_EQ(Cell(0), FontTextToQString("\x82\xA2"));
    // The history count before switching, to show that the encoding is not part of the undo
    // history.
    const int steps = Form->Document().History().count();

    Part<QAction>(*Form, "ShiftJisAction")->trigger();
    EXPECT_TRUE(Part<QAction>(*Form, "ShiftJisAction")->isChecked());
    EXPECT_EQ(Cell(0), QString::fromUtf8(u8"い"));
    EXPECT_EQ(Cell(1), QString::fromUtf8(u8"ア"));
    EXPECT_EQ(Cell(2), QStringLiteral("a"));
    // The encoding changes only how bytes are shown. The model still holds the same two bytes.
    EXPECT_EQ(Form->Model().FChars[0].Glyph, "\x82\xA2");
    EXPECT_EQ(Form->Document().History().count(), steps);  // a way of showing, not an edit

    // Untouched in the editor: the bytes stay.
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setFocus();
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 1);
    QTest::keyClick(Part<TCharGrid>(*Form, "Panel8")->CharMap, Qt::Key_F2);
    auto* editor = Part<TCharGrid>(*Form, "Panel8")->CharMap->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The editor shows the name in the chosen encoding, and committing it untouched keeps the
    // original bytes.
    EXPECT_EQ(editor->text(), QString::fromUtf8(u8"ア"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->Model().FChars[1].Glyph, "\x83\x41");
    EXPECT_EQ(Form->Document().History().count(), steps);

    // Typed: encoded in Shift-JIS.
    Form->CharMapSetEditText(2, QString::fromUtf8(u8"カ"));
    EXPECT_EQ(Form->Model().FChars[2].Glyph, "\x83\x4A");
    EXPECT_EQ(Cell(2), QString::fromUtf8(u8"カ"));
    // A mixed name keeps 'a' as one byte and encodes the katakana as two.
    Form->CharMapSetEditText(2, QString::fromUtf8(u8"aア"));
    EXPECT_EQ(Form->Model().FChars[2].Glyph, "a\x83\x41");

    // Back to Windows-1252: the same bytes, read the other way.
    Part<QAction>(*Form, "Windows1252Action")->trigger();
    // The same bytes are now read as Windows-1252 text again.
    EXPECT_EQ(Cell(1), FontTextToQString("\x83\x41"));
    EXPECT_EQ(Form->Model().FChars[1].Glyph, "\x83\x41");
}

TEST_F(MainFormTest, EachFontFileKeepsItsEncodingForTheSession) {
    OpenFont(Fixture("fonts/wins.fnt"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_TRUE(Part<QAction>(*Form, "Windows1252Action")->isChecked());
    // The choice for wins.fnt is Shift-JIS; opening another file must not carry it over.
    Part<QAction>(*Form, "ShiftJisAction")->trigger();
    OpenFont(Fixture("fonts/jg.fnt"));
    EXPECT_TRUE(Part<QAction>(*Form, "Windows1252Action")->isChecked());
    EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->Encoding(), TGlyphEncoding::Windows1252);
    // Reopening wins.fnt restores Shift-JIS for both the action and the grid.
    OpenFont(Fixture("fonts/wins.fnt"));
    EXPECT_TRUE(Part<QAction>(*Form, "ShiftJisAction")->isChecked());
    EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->Encoding(), TGlyphEncoding::ShiftJis);
    Form->SpeedButton1Click();  // a new font starts in Windows-1252
    EXPECT_TRUE(Part<QAction>(*Form, "Windows1252Action")->isChecked());
}

TEST_F(MainFormTest, ZoomScalesThePictureAndTheMarkerHeight) {
    OpenFont(Fixture("fonts/jg.fnt"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    const TDisplayBitmap& bitmap = Part<TPictureView>(*Form, "ScrollBox1")->Image1->Bitmap();
    ASSERT_FALSE(bitmap.Empty());
    // The values run high, low, then middle, so each size is checked after both a larger and a
    // smaller zoom.
    for (int z : {10, 3, 7}) {
        Part<QSlider>(*Form, "Zoom")->setValue(z);
        // The picture, its scroll content and the marker's height all scale by the zoom factor.
        EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->Image1->size(),
                  QSize(bitmap.Width() * z, bitmap.Height() * z));
        EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->height(),
                  z * Form->Model().FCharHeight);
        EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->ScrollContent->width(),
                  bitmap.Width() * z);
    }
    // 11 is beyond the slider's range and is clamped to 10.
    Part<QSlider>(*Form, "Zoom")->setValue(11);
    EXPECT_EQ(Part<QSlider>(*Form, "Zoom")->value(), 10);
    // An empty picture gives a control of 0 x 0.
    Form->SpeedButton1Click();
    // Zooming an empty picture must give a 0 by 0 control rather than fail.
    Form->ZoomChange();
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->Image1->size(), QSize(0, 0));
}

TEST_F(MainFormTest, ChangingTheHeightResizesTheMarkerOnlyWithTheZoom) {
    Define({"[Def]", "Size = 4,6", "[Map]", "a"});
    Form->ZoomChange();
    // Height 6 at the default zoom 3.
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->height(), 18);
    Part<TDefinitionsPanel>(*Form, "BasePanel")->CharHeight->setText(QStringLiteral("10"));
    // The model's height is now 10, but a click redraws the marker with its old height of 18.
    Form->CharMapClick();
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->height(), 18);
    Part<QSlider>(*Form, "Zoom")->setValue(4);
    // The next zoom change recomputes it: 10 times 4 = 40.
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->height(), 40);
}

TEST_F(MainFormTest, ClickingTheCellOfAnEmptyTableOnlySelects) {
    Form->SpeedButton6Click();
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 0);
    // The one cell the grid keeps for an empty table is clicked as a user would.
    const QRect cell =
        Part<TCharGrid>(*Form, "Panel8")
            ->CharMap->visualRect(Part<TCharGrid>(*Form, "Panel8")->CharMap->model()->index(0, 0));
    QTest::mouseClick(Part<TCharGrid>(*Form, "Panel8")->CharMap->viewport(), Qt::LeftButton, {},
                      cell.center());
    // The click selects only: no entry is made, and the index stays 0.
    EXPECT_EQ(Form->Model().FCurrentChar, 0);
    // Editing that cell's text must not add an entry or report an error.
    Form->CharMapSetEditText(0, QStringLiteral("q"));
    EXPECT_EQ(Form->Model().FChars.Count(), 0);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

TEST_F(MainFormTest, ShortcutsRunTheFileCommands) {
    OpenFont(Fixture("fonts/wins.fnt"));
    // Dialog requests already made, so each shortcut can be seen adding exactly one.
    const std::size_t before = Dialogs.FileRequests.size();
    struct Case {
        QKeyCombination keys;
        bool save;
        QString title;
    };
    const Case cases[] = {
        {Qt::CTRL | Qt::Key_O, false, QStringLiteral("Abrir Fonte")},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_S, true, QStringLiteral("Salvar Fonte")},
    };
    // The keys go to a definitions edit, so the key filter must pass these combinations through to
    // the window.
    Part<TDefinitionsPanel>(*Form, "BasePanel")->CharWidth->setFocus();
    for (const Case& c : cases) {
        QTest::keyClick(Part<TDefinitionsPanel>(*Form, "BasePanel")->CharWidth, c.keys.key(),
                        c.keys.keyboardModifiers());
        ASSERT_EQ(Dialogs.FileRequests.size(), before + 1);
        EXPECT_EQ(Dialogs.FileRequests.back().Save, c.save);
        EXPECT_EQ(Dialogs.FileRequests.back().Title, c.title);
        // Popping the request keeps the count at before + 1 for the next case.
        Dialogs.FileRequests.pop_back();
    }
    // Ctrl+N: New.
    QTest::keyClick(Form, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), QString());
    EXPECT_TRUE(Part<TPictureView>(*Form, "ScrollBox1")->Image1->Bitmap().Empty());
}

}  // namespace
}  // namespace kalligon::test
