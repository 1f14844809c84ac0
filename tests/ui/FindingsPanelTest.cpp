// The findings panel lists what the font doctor finds, errors first, and reports the line and
// character of an activated finding.

#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "QtTestApplication.h"
#include "i18n/Languages.h"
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
    emit panel.List->activated(panel.List->model()->index(outside, 0));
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

// A check after an edit of the text reads the tables the panel made of the picture before; told
// that the picture changed, the panel reads its pixels again.
TEST(FindingsPanelTest, ReadsThePicturesPixelsAgainOnlyWhenToldItChanged) {
    TFindingsPanel panel;
    engine::TEnginePicture pixels;
    pixels.Width = 8;
    pixels.Height = 6;
    pixels.Pixels.assign(48, 0);
    pixels.Pixels[8 * 3 + 2] = 5;  // in A, outside the top 16 colours
    const engine::TPictureFacts picture{pixels.Width, pixels.Height, &pixels};
    const auto bankFindings = [&panel] {
        int count = 0;
        for (const engine::TFinding& finding : panel.Findings()) {
            count += finding.Kind == "engine-bank-colours" ? 1 : 0;
        }
        return count;
    };
    const std::string text = "[Def]\r\nSize = 4,6\r\nColors = 16\r\nType = Variable\r\n[Map]\r\n";
    panel.Diagnose(text + "A 0 4\r\nB 4 4\r\n", picture);
    EXPECT_EQ(bankFindings(), 1);
    pixels.Pixels[8 * 3 + 2] = 0;
    panel.Diagnose(text + "A 0 3\r\nB 4 4\r\n", picture);
    EXPECT_EQ(bankFindings(), 1);
    panel.PictureChanged();
    panel.Diagnose(text + "A 0 3\r\nB 4 4\r\n", picture);
    EXPECT_EQ(bankFindings(), 0);
}

// The list shows each finding in the texts it was given, its values in their places; a message
// it was given no text for stays English.
TEST(FindingsPanelTest, ShowsTheMessagesInTheTextsItIsGiven) {
    TFindingsPanel panel;
    engine::TPictureFacts picture;
    picture.Width = 8;
    picture.Height = 6;
    picture.State = engine::TPictureState::PCX;
    picture.BitsPerPixel = 4;
    picture.Planes = 1;
    panel.Diagnose("[Def]\r\nSize = 4,6\r\nColors = 16\r\nType = Variable\r\n[Map]\r\nA 9 4\r\n",
                   picture);
    ASSERT_EQ(panel.List->count(), 2) << panel.List->ItemText(0).toStdString();
    EXPECT_EQ(panel.List->ItemText(0),
              QStringLiteral("the picture has 4 bits per pixel; fonts need 8 (256 colours)"));
    panel.SetMessageTexts({{"picture-not-8-bit", QStringLiteral("la imagen tiene %1 bits")},
                           {"outside-picture", QStringLiteral("%2 fuera: %3+%4 > %5, ñ")}});
    EXPECT_EQ(panel.List->ItemText(0), QStringLiteral("la imagen tiene 4 bits"));
    EXPECT_EQ(panel.List->ItemText(1), QStringLiteral("\"A\" fuera: 9+4 > 8, ñ"));
    panel.SetMessageTexts({});
    EXPECT_EQ(panel.List->ItemText(0),
              QStringLiteral("the picture has 4 bits per pixel; fonts need 8 (256 colours)"));
}

// Every language shipped carries every message of the doctor, with the same values.
TEST(FindingsPanelTest, ShippedLanguagesCarryEveryMessage) {
    std::vector<std::string> keys;
    for (const engine::TFindingText& text : engine::FindingTexts()) {
        keys.push_back(FindingTextKey(text));
    }
    const std::vector<std::string_view> views(keys.begin(), keys.end());
    const auto placeholders = [](const std::string& text) {
        std::set<std::string> found;
        static const std::regex number("%[0-9]+");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
             it != std::sregex_iterator(); ++it) {
            found.insert(it->str());
        }
        return found;
    };
    for (const char* name : {"English", "Portuguese-BRZ", "Spanish"}) {
        const auto values =
            ReadLanguageValues(std::string(KALLIGON_LANGUAGES_DIR) + "/" + name + ".kgl", views);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const engine::TFindingText& text = engine::FindingTexts()[i];
            ASSERT_TRUE(values[i].has_value()) << name << " " << keys[i];
            EXPECT_EQ(placeholders(*values[i]), placeholders(text.English))
                << name << " " << keys[i];
            if (std::string_view(name) == "English") {
                EXPECT_EQ(*values[i], text.English) << keys[i];
            }
        }
    }
}

// A check on the panel's own thread shows what a check in place shows; checks asked for while
// one runs are folded into one, of the latest text; until it ends the old findings stay.
TEST(FindingsPanelTest, ChecksOnItsThreadShowTheLatestTextsFindings) {
    const std::string head = "[Def]\r\nSize = 4,6\r\nType = Variable\r\n[Map]\r\n";
    const std::string first = head + "A 0 4\r\nB 40 4\r\n";  // B past the picture
    const std::string latest = "[Def ]\r\n" + head.substr(7) + "A 0 4\r\nA 4 4\r\n";
    engine::TPictureFacts picture;
    picture.Width = 16;
    picture.Height = 8;
    TFindingsPanel inPlace;
    inPlace.Diagnose(latest, picture);
    ASSERT_FALSE(inPlace.Findings().empty());

    TFindingsPanel panel;
    panel.SetBackgroundFrom(0);
    QSignalSpy shown(&panel, &TFindingsPanel::FindingsChanged);
    panel.Diagnose(first, picture);
    EXPECT_TRUE(panel.Checking());
    EXPECT_TRUE(panel.Caption->text().endsWith(QStringLiteral("\u2026")));
    panel.Diagnose(head + "A 0 4\r\n", picture);
    panel.Diagnose(latest, picture);
    EXPECT_TRUE(panel.Findings().empty());  // nothing shown before a check ends
    panel.WaitForFindings();
    EXPECT_FALSE(panel.Checking());
    EXPECT_EQ(shown.count(), 1);  // the first text's findings were never shown
    ASSERT_EQ(panel.Findings().size(), inPlace.Findings().size());
    for (std::size_t i = 0; i < panel.Findings().size(); ++i) {
        EXPECT_EQ(panel.Findings()[i].Message, inPlace.Findings()[i].Message);
    }
    EXPECT_EQ(panel.List->count(), static_cast<int>(inPlace.Findings().size()));
    EXPECT_EQ(panel.Caption->text(), inPlace.Caption->text());

    // A picture too large to copy is checked at once, even while a check runs; what the running
    // check finds then comes too late to be shown.
    engine::TEnginePicture huge;
    huge.Width = 4100;
    huge.Height = 4100;
    huge.Pixels.assign(std::size_t{4100} * 4100, 0);
    ASSERT_GT(std::int64_t{huge.Width} * huge.Height, TFindingsPanel::kCopiedPixels);
    engine::TPictureFacts hugeFacts;
    hugeFacts.Width = huge.Width;
    hugeFacts.Height = huge.Height;
    hugeFacts.Pixels = &huge;
    panel.Diagnose(first, picture);
    ASSERT_TRUE(panel.Checking());
    panel.Diagnose(latest, hugeFacts);
    const std::vector<engine::TFinding> shownNow = panel.Findings();
    panel.WaitForFindings();
    ASSERT_EQ(panel.Findings().size(), shownNow.size());
    for (std::size_t i = 0; i < shownNow.size(); ++i) {
        EXPECT_EQ(panel.Findings()[i].Message, shownNow[i].Message);
    }
    bool pastThePicture = false;
    for (const engine::TFinding& f : panel.Findings()) {
        pastThePicture = pastThePicture || f.Glyph == "B";
    }
    EXPECT_FALSE(pastThePicture) << "the first text's findings replaced the latest's";
}

// A check on the thread reads a copy of the picture, kept while the picture stays as it is; a
// change of its rows in place, once told, is read afresh, and back again too.
TEST(FindingsPanelTest, ChecksOnItsThreadReadThePictureAsItIsNow) {
    const std::string text =
        "[Def]\r\nSize = 4,6\r\nColors = 4\r\nType = Variable\r\n[Map]\r\nA 0 4\r\n";
    engine::TEnginePicture pixels;
    pixels.Width = 8;
    pixels.Height = 6;
    pixels.Pixels.assign(48, 0);
    pixels.Pixels[9] = 1;
    engine::TPictureFacts picture;
    picture.Width = 8;
    picture.Height = 6;
    picture.Pixels = &pixels;
    const auto messages = [](const TFindingsPanel& panel) {
        std::vector<std::string> out;
        for (const engine::TFinding& f : panel.Findings()) {
            out.push_back(f.Message);
        }
        return out;
    };
    const auto inPlace = [&] {
        TFindingsPanel panel;
        panel.Diagnose(text, picture);
        return messages(panel);
    };
    TFindingsPanel panel;
    panel.SetBackgroundFrom(0);
    const std::vector<std::uint8_t> colours = {1, 200, 1, 2};
    std::vector<std::vector<std::string>> seen;
    for (const std::uint8_t colour : colours) {
        SCOPED_TRACE(static_cast<int>(colour));
        if (pixels.Pixels[9] != colour) {
            pixels.Pixels[9] = colour;  // written in place, as a pixel tool does
            panel.PictureChanged();
        }
        panel.Diagnose(text, picture);
        panel.WaitForFindings();
        EXPECT_EQ(messages(panel), inPlace());
        // The same picture again: the copy is read again, with the same findings.
        panel.Diagnose(text, picture);
        panel.WaitForFindings();
        EXPECT_EQ(messages(panel), inPlace());
        seen.push_back(messages(panel));
        // The kinds shown are known without a pass over the findings.
        for (const engine::TFinding& f : panel.Findings()) {
            EXPECT_TRUE(panel.HasFinding(f.Text)) << f.Text;
        }
        EXPECT_FALSE(panel.HasFinding("no-such-finding"));
    }
    EXPECT_NE(seen[0], seen[1]) << "a colour outside the banks' colours makes a finding";
    EXPECT_EQ(seen[0], seen[2]);
}

}  // namespace
}  // namespace kalligon
