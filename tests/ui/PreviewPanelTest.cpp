// The preview draws the sample text as the game engine would, and follows every change of the
// font, the picture and its own controls.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <string>

#include "QtTestApplication.h"
#include "document/Fnt.h"
#include "ui/PreviewPanel.h"

namespace kalligon {
namespace {

class PreviewPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        font.LoadFromFile(KALLIGON_TEST_DATA "/fixtures/fonts/f-4x6.fnt");
        text = font.FDefinition.Text();
        panel.Scale->setValue(1);
        panel.SetPicture(font.FPCX);
        panel.SetDefinition(text);
    }

    // The same text with one [Def] line replaced.
    std::string WithLine(const std::string& from, const std::string& to) const {
        std::string changed = text;
        const std::size_t at = changed.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        changed.replace(at, from.size(), to);
        return changed;
    }

    TFNT font;
    std::string text;
    TPreviewPanel panel;
};

TEST_F(PreviewPanelTest, DrawsTheDefaultSampleWithTheFontsBanks) {
    EXPECT_EQ(panel.Sample->text(), QStringLiteral("ABC abc 0123456789"));
    ASSERT_FALSE(panel.Raster().Empty());
    EXPECT_EQ(panel.Raster().Height, 6);  // the picture's height
    // Colors = 16: blocks of 16 colours, 15 banks.
    EXPECT_EQ(panel.BankCount(), 15);
    EXPECT_EQ(panel.Bank->maximum(), 14);
    EXPECT_FALSE(panel.Message->isVisibleTo(&panel));
    EXPECT_EQ(panel.Canvas->Image().width(), panel.Raster().Width);
}

TEST_F(PreviewPanelTest, FollowsEditsOfTheFontAndItsOwnControls) {
    const std::int32_t width = panel.Raster().Width;
    // Wider spacing: every character advances one more pixel.
    panel.SetDefinition(WithLine("Spacing = 1,0", "Spacing = 2,0"));
    EXPECT_GT(panel.Raster().Width, width);
    panel.SetDefinition(text);
    EXPECT_EQ(panel.Raster().Width, width);

    panel.Scale->setValue(3);
    EXPECT_EQ(panel.Raster().Width, 3 * width);
    EXPECT_EQ(panel.Raster().Height, 18);
    panel.Scale->setValue(1);

    panel.Sample->setText(QStringLiteral("A"));
    EXPECT_LT(panel.Raster().Width, width);

    // Right alignment puts the origin at the text's right end.
    panel.Align->setCurrentIndex(2);
    EXPECT_EQ(panel.Raster().OriginX, panel.Raster().Width);

    // Another bank changes the colours of the top block only.
    const auto bank0 = panel.Raster().Palette;
    panel.Bank->setValue(1);
    const auto bank1 = panel.Raster().Palette;
    EXPECT_EQ(bank0[0], bank1[0]);
    EXPECT_NE(bank0, bank1);
}

TEST_F(PreviewPanelTest, SaysWhyNothingIsDrawn) {
    panel.SetDefinition("[Map]\r\nA 0 3\r\n");
    EXPECT_TRUE(panel.Raster().Empty());
    EXPECT_TRUE(panel.Message->isVisibleTo(&panel));
    EXPECT_TRUE(panel.Message->text().contains(QStringLiteral("[Def]")));

    panel.SetDefinition(text);
    EXPECT_FALSE(panel.Message->isVisibleTo(&panel));
    panel.ClearPicture();
    EXPECT_TRUE(panel.Raster().Empty());
    EXPECT_TRUE(panel.Message->isVisibleTo(&panel));
}

TEST_F(PreviewPanelTest, ABankCountChangeKeepsTheBankInRange) {
    panel.Bank->setValue(14);
    panel.SetDefinition(WithLine("Colors = 16", "Colors = 256"));
    EXPECT_EQ(panel.BankCount(), 1);
    EXPECT_EQ(panel.Bank->value(), 0);
    EXPECT_FALSE(panel.Raster().Empty());
}

}  // namespace
}  // namespace kalligon
