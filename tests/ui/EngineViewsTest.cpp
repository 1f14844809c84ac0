// The window's preview and findings follow the font as it is edited, undone and opened.

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QUndoStack>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/CharGrid.h"
#include "ui/FindingsPanel.h"
#include "ui/GlyphMarker.h"
#include "ui/PreviewPanel.h"

namespace kalligon::test {
namespace {

class EngineViewsTest : public FileWindowTest {};

TEST_F(EngineViewsTest, PreviewRedrawsOnEveryEditAndUndo) {
    OpenFont(Fixture("fonts/f-4x6.fnt"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    Form->Preview->Scale->setValue(1);
    const std::int32_t width = Form->Preview->Raster().Width;
    ASSERT_GT(width, 0);
    EXPECT_EQ(Form->Preview->BankCount(), 15);

    // Spacing x from 1 to 3: every character of the sample but the last advances two pixels
    // more (the box ends with the last glyph).
    QLineEdit* spacing = Form->BasePanel->Space1;
    spacing->setText(QStringLiteral("3"));
    const int characters = Form->Preview->SampleText().size();
    EXPECT_EQ(Form->Preview->Raster().Width, width + 2 * (characters - 1));

    Form->UndoClick();
    EXPECT_EQ(Form->Preview->Raster().Width, width);
}

// The sample, several lines and backslashes too, comes back on the next run.
TEST_F(EngineViewsTest, TheSampleWithItsLinesSurvivesARestart) {
    const QString samples[] = {QStringLiteral("AB\n\\n C\\\n\nD\\"), QStringLiteral("one line")};
    for (const QString& sample : samples) {
        SCOPED_TRACE(sample.toStdString());
        TScriptedDialogs dialogs;
        TKalligonForms forms = CreateFormsAtHome(dialogs);
        forms.MainForm->show();
        forms.MainForm->Preview->SetSampleText(sample);
        ASSERT_TRUE(forms.MainForm->close());
        EXPECT_TRUE(dialogs.Errors.isEmpty())
            << dialogs.Errors.join(QLatin1Char('\n')).toStdString();

        TScriptedDialogs nextDialogs;
        TKalligonForms next = CreateFormsAtHome(nextDialogs);
        next.MainForm->show();
        EXPECT_EQ(next.MainForm->Preview->SampleText(), sample);
    }
}

TEST_F(EngineViewsTest, PreviewFollowsTheMarkerWhileItIsDragged) {
    OpenFont(Fixture("fonts/f-4x6.fnt"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    const TFontModel& model = Form->Model();
    int index = -1;
    for (int i = 0; i < model.FChars.Count(); ++i) {
        if (model.FChars[i].Glyph == "A") {
            index = i;
        }
    }
    ASSERT_GE(index, 0);
    Form->Preview->Scale->setValue(1);
    Form->Preview->SetSampleText(QStringLiteral("AA"));
    Form->Panel8->CharMap->setCurrentCell(0, index);
    const std::vector<std::uint8_t> still = Form->Preview->Raster().Pixels;
    ASSERT_FALSE(still.empty());
    const int steps = Form->Document().History().count();
    const std::int32_t start = model.FChars[index].StartX;

    // Pressed and moved two picture pixels to the right (zoom 3), not yet released.
    TGlyphMarker* marker = Form->ScrollBox1->SelChar;
    QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(marker, QPoint(8, 2));
    const std::vector<std::uint8_t> dragged = Form->Preview->Raster().Pixels;
    EXPECT_NE(dragged, still);
    EXPECT_EQ(Form->Document().History().count(), steps);
    EXPECT_EQ(model.FChars[index].StartX, start);

    // Released there: one step, and the preview shows what it showed during the drag.
    QTest::mouseRelease(marker, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(Form->Document().History().count(), steps + 1);
    EXPECT_EQ(Form->Preview->Raster().Pixels, dragged);

    // Dragged away and dropped back where it began: no step, and the preview is the font's.
    QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(marker, QPoint(11, 2));
    EXPECT_NE(Form->Preview->Raster().Pixels, dragged);
    QTest::mouseRelease(marker, Qt::LeftButton, {}, QPoint(-7, 2));
    EXPECT_EQ(Form->Document().History().count(), steps + 1);
    EXPECT_EQ(Form->Preview->Raster().Pixels, dragged);
}

TEST_F(EngineViewsTest, FindingsListTheFontsProblemsAndSelectTheirCharacter) {
    // jg.fnt maps "]" twice: the doctor says so, naming the character.
    OpenFont(Fixture("fonts/jg.fnt"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    const auto& findings = Form->Findings->Findings();
    ASSERT_FALSE(findings.empty());
    EXPECT_TRUE(Form->EngineTabs->tabText(1).contains(QString::number(findings.size())));

    int row = -1;
    for (std::size_t i = 0; i < findings.size(); ++i) {
        if (findings[i].Glyph == "]") {
            row = static_cast<int>(i);
            break;
        }
    }
    ASSERT_GE(row, 0);
    emit Form->Findings->List->itemActivated(Form->Findings->List->item(row));
    const int selected = Form->Model().FCurrentChar;
    EXPECT_EQ(Form->Model().FChars[selected].Glyph, "]");
}

}  // namespace
}  // namespace kalligon::test
