// The findings panel lists what the font doctor finds, errors first, and reports the line and
// character of an activated finding.

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

#include "QtTestApplication.h"
#include "ui/FindingsPanel.h"

namespace kalligon {
namespace {

TEST(FindingsPanelTest, ListsErrorsFirstAndReportsTheActivatedFinding) {
    TFindingsPanel panel;
    engine::TPictureFacts picture;
    picture.Width = 16;
    picture.Height = 8;
    // A [Def] header the engine does not take (an error) and a glyph past the picture.
    panel.Diagnose("[Def ]\r\nSize = 4,6\r\nType = Variable\r\n[Map]\r\nA 0 4\r\nB 40 4\r\n",
                   picture);
    const auto& findings = panel.Findings();
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings.front().Severity, engine::TSeverity::Error);
    ASSERT_EQ(panel.List->count(), static_cast<int>(findings.size()));
    EXPECT_TRUE(panel.Caption->text().endsWith(QString::number(findings.size())));

    int outside = -1;
    for (std::size_t i = 0; i < findings.size(); ++i) {
        if (findings[i].Glyph == "B") {
            outside = static_cast<int>(i);
        }
    }
    ASSERT_GE(outside, 0) << "no finding names the glyph past the picture";
    QSignalSpy spy(&panel, &TFindingsPanel::FindingActivated);
    emit panel.List->itemActivated(panel.List->item(outside));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 6);
}

TEST(FindingsPanelTest, ACleanFontSaysSo) {
    TFindingsPanel panel;
    engine::TPictureFacts picture;
    picture.Width = 8;
    picture.Height = 6;
    panel.Diagnose(
        "[Def]\r\nSize = 4,6\r\nColors = 16\r\nType = Variable\r\n[Map]\r\n"
        "A 0 4\r\nB 4 4\r\n",
        picture);
    EXPECT_EQ(panel.List->count(), 0)
        << (panel.Findings().empty() ? "" : panel.Findings()[0].Message);
    EXPECT_TRUE(panel.Caption->text().contains(QStringLiteral("no findings")));
}

}  // namespace
}  // namespace kalligon
