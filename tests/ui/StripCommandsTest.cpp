// The Strip menu in the main window: its dialog asks where and how many columns, or the new
// character's name, place and picture (empty, the clipboard's in the font's palette, or a file's
// through the dialogs); the keys resize the selected cell and move its pixels; what a font does
// not take goes to the error box and changes nothing; a font saved after strip edits reads back
// with its new pixels and its palette as it was.

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "document/Fnt.h"
#include "ui/CharGrid.h"
#include "ui/StripCommands.h"

namespace kalligon::test {
namespace {

// The first entry from `from` on whose colour no entry before it has: the index a pixel of that
// colour takes.
int UniqueEntry(const std::vector<TPaletteEntry>& palette, int from) {
    // Exercises the main window's Strip menu actions and the grid's keys on fixture fonts,
    // answering their dialogs through `Dialogs` and reading the results from the model and the
    // picture. The helpers find characters by glyph, select them in the character grid and press
    // keys with the grid focused. `Answer` sets `Dialogs.OnExec` to fill a dialog's named fields
    // and accept it. Each test checks exact starts, widths and picture widths in the 280-column
    // f-4x6 strip and the 752-column jg strip. Step counts show one step per edit, and the error
    // list shows refusals.
    for (int i = from; i < static_cast<int>(palette.size()); ++i) {
        // An entry counts as unique when std::find over the entries before it finds nothing and so
        // returns the end of that range, palette.begin() + i. If entry 1 had entry 0's colour, it
        // would be skipped in favour of a later entry.
        if (std::find(palette.begin(), palette.begin() + i, palette[static_cast<std::size_t>(i)]) ==
            palette.begin() + i) {
            return i;
        }
    }
    // Records a failure without stopping the test and returns 0, an index that the later checks
    // for ink will not match.
    ADD_FAILURE() << "no colour of its own from entry " << from;
    return 0;
}

QRgb Colour(const std::vector<TPaletteEntry>& palette, int index) {
    const TPaletteEntry& e = palette[static_cast<std::size_t>(index)];
    return qRgb(e.Red, e.Green, e.Blue);
}

class StripCommandsTest : public FileWindowTest {
protected:
    const TfntChar& Char(const std::string& glyph) { return Form->Model().FChars[Index(glyph)]; }
    void Select(const std::string& glyph) {
        Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, Index(glyph));
    }
    // Presses `keys` with the character grid in focus.
    void Press(QKeyCombination keys) {
        TCharTable* grid = Part<TCharGrid>(*Form, "Panel8")->CharMap;
        grid->setFocus();
        QTest::keyClick(grid, keys.key(), keys.keyboardModifiers());
    }
    // The dialog's answers: `fill` sets its fields, then OK.
    void Answer(const std::function<void(QDialog&)>& fill) {
        // Replaces any earlier answer. The hook stays set for every later dialog until it is
        // changed, so one Answer can serve several triggers.
        Dialogs.OnExec = [fill](QDialog& dialog) {
            fill(dialog);
            return static_cast<int>(QDialog::Accepted);
        };
    }
    TBitmap Picture() { return BitmapFromRaster(Form->Fnt().FPCX); }
    int Steps() { return Form->Document().History().count(); }
    void Trigger(const char* action) { Part<QAction>(*Form, action)->trigger(); }
};

TEST_F(StripCommandsTest, ColumnsGoInAndOutWhereTheDialogSays) {
    OpenCopy("fonts/f-4x6.fnt", "a.fnt");
    Select("M");
    int offeredAt = -1;
    Answer([&](QDialog& d) {
        offeredAt = Part<QSpinBox>(d, "StripAt")->value();
        Part<QSpinBox>(d, "StripCount")->setValue(3);
    });
    Trigger("InsertColumnsAction");
    // The dialog offers the selected character's start, and M starts at 48. Inserting three
    // columns there moves M itself to 51 and N from 54 to 57, and widens the picture from 280 to
    // 283.
    EXPECT_EQ(offeredAt, 48);  // the selected character's start
    EXPECT_EQ(Picture().Width(), 283);
    EXPECT_EQ(Char("N").StartX, 57);
    EXPECT_EQ(Char("M").StartX, 51);

    Answer([](QDialog& d) {
        Part<QSpinBox>(d, "StripAt")->setValue(48);
        Part<QSpinBox>(d, "StripCount")->setValue(3);
    });
    Trigger("DeleteColumnsAction");
    EXPECT_EQ(Picture().Width(), 280);
    EXPECT_EQ(Char("N").StartX, 54);
    EXPECT_EQ(Steps(), 2);

    // With no hook the dialog counts as cancelled, so the step count stays at two.
    Dialogs.OnExec = nullptr;  // Cancel
    Trigger("InsertColumnsAction");
    EXPECT_EQ(Steps(), 2);
    EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(StripCommandsTest, KeysResizeTheSelectedCellAndMoveItsPixels) {
    OpenCopy("fonts/f-4x6.fnt", "a.fnt");
    Select("W");
    // W starts at 91 and is 5 wide. Two Alt+Right presses make it 7 wide and push X from 96 to 98.
    Press(Qt::ALT | Qt::Key_Right);
    Press(Qt::ALT | Qt::Key_Right);
    EXPECT_EQ(Char("W").Width, 7);
    EXPECT_EQ(Char("X").StartX, 98);
    Press(Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(Char("W").Width, 6);
    Press(Qt::ALT | Qt::SHIFT | Qt::Key_Left);  // the left edge out: one column before 'W'
    EXPECT_EQ(Char("W").StartX, 90);
    EXPECT_EQ(Char("W").Width, 7);
    EXPECT_EQ(Char("V").StartX, 86);
    EXPECT_EQ(Picture().PixelIndex(90, 0), 0);  // the new column is empty
    Press(Qt::ALT | Qt::SHIFT | Qt::Key_Right);
    EXPECT_EQ(Char("W").Width, 6);
    EXPECT_EQ(Steps(), 5);

    Select("M");
    const TBitmap before = Picture();
    // Moves M's pixels down one row. Across M's five columns, 48 to 52, the top row becomes 0 and
    // each other row takes the row above it, while column 47, just outside M, is untouched.
    Press(Qt::CTRL | Qt::SHIFT | Qt::Key_Down);
    const TBitmap after = Picture();
    for (int x = 48; x < 53; ++x) {
        EXPECT_EQ(after.PixelIndex(x, 0), 0) << x;
        for (int y = 1; y < before.Height(); ++y) {
            EXPECT_EQ(after.PixelIndex(x, y), before.PixelIndex(x, y - 1)) << x << "," << y;
        }
    }
    EXPECT_EQ(after.PixelIndex(47, 1), before.PixelIndex(47, 1));
    Press(Qt::CTRL | Qt::SHIFT | Qt::Key_Up);
    Press(Qt::CTRL | Qt::SHIFT | Qt::Key_Left);
    Press(Qt::CTRL | Qt::SHIFT | Qt::Key_Right);
    EXPECT_EQ(Steps(), 9);

    Select("#");
    const int count = Form->Model().FChars.Count();
    Press(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete);
    EXPECT_EQ(Form->Model().FChars.Count(), count - 1);
    // After the W edits the strip is 281 wide (280 + 2 - 1 + 1 - 1). Deleting '#' with its 5
    // columns leaves 276.
    EXPECT_EQ(Picture().Width(), 276);
    EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(StripCommandsTest, WhatAFixedFontDoesNotTakeGoesToTheErrorBox) {
    OpenCopy("fonts/jg.fnt", "jg.fnt");
    Select("A");
    const std::vector<std::uint8_t> bytes = Form->Fnt().FPCX.PCXData().Bytes();
    // A Fixed font refuses to resize a single cell. The result is one error naming the type, no
    // step, and the picture's bytes unchanged.
    Press(Qt::ALT | Qt::Key_Right);
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors[0].contains(QStringLiteral("Fixed")))
        << Dialogs.Errors[0].toStdString();
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(Form->Fnt().FPCX.PCXData().Bytes(), bytes);
    // A whole cell comes and goes with its character.
    const int count = Form->Model().FChars.Count();
    Answer([](QDialog& d) {
        Part<QLineEdit>(d, "StripGlyph")->setText(QStringLiteral("0xC0"));
        Part<QComboBox>(d, "StripPlace")->setCurrentIndex(1);
    });
    // Place index 1 puts the new character right after the selected 'A'. The fixed font grows by
    // one whole 8-column cell, and the error count stays at the one from before.
    Trigger("AddWithCellAction");
    EXPECT_EQ(Form->Model().FChars.Count(), count + 1);
    EXPECT_EQ(Form->Model().FChars[Index("A") + 1].Glyph, "0xC0");
    EXPECT_EQ(Picture().Width(), 752 + 8);
    EXPECT_EQ(Dialogs.Errors.size(), 1);
}

TEST_F(StripCommandsTest, ANewCharacterTakesTheClipboardsPictureInTheFontsPalette) {
    OpenCopy("fonts/f-4x6.fnt", "a.fnt");
    const std::vector<TPaletteEntry> palette = Picture().Palette();
    const int ink = UniqueEntry(palette, 1);
    QImage glyph(4, 8, QImage::Format_RGB32);  // taller than the strip: cut at its foot
    glyph.fill(Colour(palette, 0));
    glyph.setPixel(1, 2, Colour(palette, ink));
    glyph.setPixel(3, 5, Colour(palette, ink));
    QGuiApplication::clipboard()->setImage(glyph);
    Select("Z");
    Answer([](QDialog& d) {
        Part<QLineEdit>(d, "StripGlyph")->setText(QStringLiteral("0xC4"));
        Part<QComboBox>(d, "StripPlace")->setCurrentIndex(1);
        // Source index 1 takes the picture from the clipboard.
        Part<QComboBox>(d, "StripSource")->setCurrentIndex(1);
    });
    Trigger("AddWithCellAction");
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();
    const TfntChar& added = Form->Model().FChars[Index("Z") + 1];
    EXPECT_EQ(added.Glyph, "0xC4");
    EXPECT_EQ(added.StartX, 107);  // right after 'Z' (104, 3 wide)
    EXPECT_EQ(added.Width, 4);
    EXPECT_EQ(Char("0").StartX, 112);
    const TBitmap picture = Picture();
    EXPECT_EQ(picture.Palette(), palette);
    // The glyph's pixel (1, 2) lands at 107 + 1 = 108, and its pixel (3, 5) lands at 110.
    EXPECT_EQ(picture.PixelIndex(108, 2), ink);
    EXPECT_EQ(picture.PixelIndex(110, 5), ink);
    EXPECT_EQ(picture.PixelIndex(107, 2), 0);
    EXPECT_EQ(Form->Model().FCurrentChar, Index("0xC4"));

    // Without a picture on the clipboard: said, nothing added.
    QGuiApplication::clipboard()->clear();
    const int steps = Steps();
    Trigger("AddWithCellAction");
    EXPECT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(StripCommandsTest, ANewCharacterReadsItsPictureFromAFileOrIsEmpty) {
    OpenCopy("fonts/f-4x6.fnt", "a.fnt");
    const std::vector<TPaletteEntry> palette = Picture().Palette();
    QImage glyph(2, 3, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    const int ink = UniqueEntry(palette, 2);
    glyph.setPixel(1, 1, Colour(palette, ink));
    const QString file = TempPath("glyph.png");
    ASSERT_TRUE(glyph.save(file));
    // The queued file answers the open-file dialog that source index 2 brings up. Once used, the
    // queue is empty again.
    Dialogs.FileAnswers.push_back(file);
    Answer([](QDialog& d) {
        Part<QLineEdit>(d, "StripGlyph")->setText(QStringLiteral("0xE9"));
        Part<QComboBox>(d, "StripSource")->setCurrentIndex(2);
    });
    Trigger("AddWithCellAction");
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();
    // With no place chosen, the character goes at the end of the strip, at 280, and is 2 columns
    // wide from the image.
    EXPECT_EQ(Char("0xE9").StartX, 280);
    EXPECT_EQ(Char("0xE9").Width, 2);
    EXPECT_EQ(Picture().PixelIndex(281, 1), ink);

    // The file dialog cancelled: nothing.
    Trigger("AddWithCellAction");
    // The hook still picks the file source, but no file answer is left. The file dialog therefore
    // counts as cancelled, and the step count stays at one.
    EXPECT_EQ(Steps(), 1);

    Answer([](QDialog& d) {
        Part<QLineEdit>(d, "StripGlyph")->setText(QStringLiteral("0xEA"));
        Part<QSpinBox>(d, "StripWidth")->setValue(5);
    });
    // Without a source the cell is empty and the width field sets its size: 5 columns from 282,
    // which makes the strip 287 wide.
    Trigger("AddWithCellAction");
    EXPECT_EQ(Char("0xEA").StartX, 282);
    EXPECT_EQ(Char("0xEA").Width, 5);
    EXPECT_EQ(Picture().Width(), 287);
}

TEST_F(StripCommandsTest, ASavedFontKeepsItsPaletteAndReadsBackAsEdited) {
    const QString path = OpenCopy("fonts/f-4x6.fnt", "a.fnt");
    TFNT original;
    original.LoadFromFile(QStringToFileName(path));
    Select("W");
    Press(Qt::ALT | Qt::Key_Right);
    Press(Qt::ALT | Qt::Key_Right);
    Select("#");
    Press(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete);
    Form->SpeedButton3Click();
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();

    TFNT saved;
    saved.LoadFromFile(QStringToFileName(path));
    const std::vector<std::uint8_t>& bytes = saved.FPCX.PCXData().Bytes();
    const std::vector<std::uint8_t>& old = original.FPCX.PCXData().Bytes();
    // A 256-colour PCX keeps its palette in the last 769 bytes: a marker byte, then 256 RGB
    // triples. The saved file's block must equal the fixture's.
    ASSERT_GE(bytes.size(), 769u);
    EXPECT_TRUE(std::equal(bytes.end() - 769, bytes.end(), old.end() - 769));  // the palette block
    EXPECT_EQ(saved.FPCX.Width(), 280 + 2 - 5);
    EXPECT_EQ(BitmapFromRaster(saved.FPCX).Bits(), Picture().Bits());
    TFontModel model;
    model.New();
    // The saved definition, parsed on a fresh model, must give the same starts and widths as the
    // window's model.
    model.ParseDefinition(saved.FDefinition);
    ASSERT_EQ(model.FChars.Count(), Form->Model().FChars.Count());
    for (int i = 0; i < model.FChars.Count(); ++i) {
        EXPECT_EQ(model.FChars[i].StartX, Form->Model().FChars[i].StartX) << i;
        EXPECT_EQ(model.FChars[i].Width, Form->Model().FChars[i].Width) << i;
    }
}

}  // namespace
}  // namespace kalligon::test
