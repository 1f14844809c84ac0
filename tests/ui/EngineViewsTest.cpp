// The window's preview and findings follow the font as it is edited, undone and opened.

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/FindingsPanel.h"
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
