// The window's preview and findings follow the font as it is edited, undone and opened.

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QUndoStack>

#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "document/Fnt.h"
#include "pcx/Pcx.h"
#include "raster/Bitmap.h"
#include "ui/CharGrid.h"
#include "ui/FindingsPanel.h"
#include "ui/GlyphMarker.h"
#include "ui/PositionGroup.h"
#include "ui/PreviewPanel.h"

namespace kalligon::test {
namespace {

class EngineViewsTest : public FileWindowTest {
protected:
    // The doctor looks at the font while the findings are in view.
    void ShowFindings() {
        Part<QTabWidget>(*Form, "EngineTabs")
            ->setCurrentWidget(Part<TFindingsPanel>(*Form, "Findings"));
    }
};

TEST_F(EngineViewsTest, PreviewRedrawsOnEveryEditAndUndo) {
    OpenFont(Fixture("fonts/f-4x6.fnt"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    Part<TPreviewPanel>(*Form, "Preview")->Scale->setValue(1);
    const std::int32_t width = Part<TPreviewPanel>(*Form, "Preview")->Raster().Width;
    ASSERT_GT(width, 0);
    EXPECT_EQ(Part<TPreviewPanel>(*Form, "Preview")->BankCount(), 15);

    // Spacing x from 1 to 3: every character of the sample but the last advances two pixels
    // more (the box ends with the last glyph).
    QLineEdit* spacing = Part<TDefinitionsPanel>(*Form, "BasePanel")->Space1;
    spacing->setText(QStringLiteral("3"));
    SettleTyping(*Form);
    const int characters = Part<TPreviewPanel>(*Form, "Preview")->SampleText().size();
    EXPECT_EQ(Part<TPreviewPanel>(*Form, "Preview")->Raster().Width, width + 2 * (characters - 1));

    Form->UndoClick();
    EXPECT_EQ(Part<TPreviewPanel>(*Form, "Preview")->Raster().Width, width);
}

// Each change draws the preview once, however many parts of the font it touches: an open
// brings a picture and a text, an import a picture.
TEST_F(EngineViewsTest, EachChangeDrawsThePreviewOnce) {
    int drawings = 0;
    const QMetaObject::Connection counting =
        QObject::connect(Part<TPreviewPanel>(*Form, "Preview"), &TPreviewPanel::Redrawn,
                         Part<TPreviewPanel>(*Form, "Preview"), [&drawings] { ++drawings; });
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"open", [this] { OpenFont(Fixture("fonts/f-4x6.fnt")); }},
        // Three keys typed: drawn once they settle.
        {"typing",
         [this, &drawings] {
             QLineEdit* spacing = Part<TDefinitionsPanel>(*Form, "BasePanel")->Space1;
             for (const char* text : {"1", "12", "3"}) {
                 spacing->setText(QString::fromLatin1(text));
             }
             EXPECT_EQ(drawings, 0) << "drawn before the typing settled";
             SettleTyping(*Form);
         }},
        // The position of a character typed.
        {"position",
         [this, &drawings] {
             Part<TDefinitionsPanel>(*Form, "BasePanel")->ComboBox1->setCurrentIndex(1);
             drawings = 0;
             const TfntChar before = Form->Model().FChars[Form->Model().FCurrentChar];
             Part<TPositionGroup>(*Form, "GroupBox3")
                 ->Edit8->setText(QString::number(before.StartX + 1));
             ASSERT_EQ(Form->Model().FChars[Form->Model().FCurrentChar].StartX, before.StartX + 1);
             SettleTyping(*Form);
         }},
        {"undo", [this] { Form->UndoClick(); }},
        {"open image",
         [this] {
             Dialogs.FileAnswers.push_back(Fixture("pcx/icon-8x1.pcx"));
             Form->SpeedButton8Click();
         }},
        {"undo the image", [this] { Form->UndoClick(); }},
        {"new",
         [this] {
             Dialogs.SaveAnswers.push_back(TSaveAnswer::Discard);
             Form->SpeedButton1Click();
         }},
    };
    for (const auto& [name, step] : steps) {
        drawings = 0;
        step();
        EXPECT_EQ(drawings, 1) << name;
    }
    QObject::disconnect(counting);
    EXPECT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();
}

// The sample, several lines and backslashes too, comes back on the next run.
TEST_F(EngineViewsTest, TheSampleWithItsLinesSurvivesARestart) {
    const QString samples[] = {QStringLiteral("AB\n\\n C\\\n\nD\\"), QStringLiteral("one line")};
    for (const QString& sample : samples) {
        SCOPED_TRACE(sample.toStdString());
        TScriptedDialogs dialogs;
        TKalligonForms forms = CreateFormsAtHome(dialogs);
        forms.MainForm->show();
        Part<TPreviewPanel>(*forms.MainForm, "Preview")->SetSampleText(sample);
        ASSERT_TRUE(forms.MainForm->close());
        EXPECT_TRUE(dialogs.Errors.isEmpty())
            << dialogs.Errors.join(QLatin1Char('\n')).toStdString();

        TScriptedDialogs nextDialogs;
        TKalligonForms next = CreateFormsAtHome(nextDialogs);
        next.MainForm->show();
        EXPECT_EQ(Part<TPreviewPanel>(*next.MainForm, "Preview")->SampleText(), sample);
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
    Part<TPreviewPanel>(*Form, "Preview")->Scale->setValue(1);
    Part<TPreviewPanel>(*Form, "Preview")->SetSampleText(QStringLiteral("AA"));
    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, index);
    const std::vector<std::uint8_t> still = Part<TPreviewPanel>(*Form, "Preview")->Raster().Pixels;
    ASSERT_FALSE(still.empty());
    const int steps = Form->Document().History().count();
    const std::int32_t start = model.FChars[index].StartX;

    // Pressed and moved two picture pixels to the right (zoom 3), not yet released.
    TGlyphMarker* marker = Part<TPictureView>(*Form, "ScrollBox1")->SelChar;
    QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(marker, QPoint(8, 2));
    const std::vector<std::uint8_t> dragged =
        Part<TPreviewPanel>(*Form, "Preview")->Raster().Pixels;
    EXPECT_NE(dragged, still);
    EXPECT_EQ(Form->Document().History().count(), steps);
    EXPECT_EQ(model.FChars[index].StartX, start);

    // Released there: one step, and the preview shows what it showed during the drag.
    QTest::mouseRelease(marker, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(Form->Document().History().count(), steps + 1);
    EXPECT_EQ(Part<TPreviewPanel>(*Form, "Preview")->Raster().Pixels, dragged);

    // Dragged away and dropped back where it began: no step, and the preview is the font's.
    QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(marker, QPoint(11, 2));
    EXPECT_NE(Part<TPreviewPanel>(*Form, "Preview")->Raster().Pixels, dragged);
    QTest::mouseRelease(marker, Qt::LeftButton, {}, QPoint(-7, 2));
    EXPECT_EQ(Form->Document().History().count(), steps + 1);
    EXPECT_EQ(Part<TPreviewPanel>(*Form, "Preview")->Raster().Pixels, dragged);
}

TEST_F(EngineViewsTest, FindingsListTheFontsProblemsAndSelectTheirCharacter) {
    ShowFindings();
    // jg.fnt maps "]" twice: the doctor says so, naming the character.
    OpenFont(Fixture("fonts/jg.fnt"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    const auto& findings = Part<TFindingsPanel>(*Form, "Findings")->Findings();
    ASSERT_FALSE(findings.empty());
    EXPECT_TRUE(Part<QTabWidget>(*Form, "EngineTabs")
                    ->tabText(1)
                    .contains(QString::number(findings.size())));

    int row = -1;
    for (std::size_t i = 0; i < findings.size(); ++i) {
        if (findings[i].Glyph == "]") {
            row = static_cast<int>(i);
            break;
        }
    }
    ASSERT_GE(row, 0);
    emit Part<TFindingsPanel>(*Form, "Findings")
        ->List->activated(Part<TFindingsPanel>(*Form, "Findings")->List->model()->index(row, 0));
    const int selected = Form->Model().FCurrentChar;
    EXPECT_EQ(Form->Model().FChars[selected].Glyph, "]");
}

// The doctor looks at the font only while its tab is in view: an edit made with the preview in
// view leaves the findings as they were and the tab without a count, and showing the tab brings
// them up to date.
TEST_F(EngineViewsTest, TheDoctorLooksWhileItsTabIsInView) {
    OpenFont(Fixture("fonts/jg.fnt"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    EXPECT_TRUE(Part<TFindingsPanel>(*Form, "Findings")->Findings().empty());
    EXPECT_EQ(Part<QTabWidget>(*Form, "EngineTabs")->tabText(1), QStringLiteral("Findings"));
    ShowFindings();
    const std::size_t found = Part<TFindingsPanel>(*Form, "Findings")->Findings().size();
    ASSERT_GT(found, 0u);
    EXPECT_EQ(Part<QTabWidget>(*Form, "EngineTabs")->tabText(1),
              QStringLiteral("Findings (%1)").arg(found));

    // Typed while in view: looked at once the typing settles.
    Part<TDefinitionsPanel>(*Form, "BasePanel")->CharWidth->setText(QStringLiteral("0"));
    EXPECT_EQ(Part<TFindingsPanel>(*Form, "Findings")->Findings().size(), found);
    SettleTyping(*Form);
    const std::size_t more = Part<TFindingsPanel>(*Form, "Findings")->Findings().size();
    EXPECT_GT(more, found);

    // Undone with the preview in view: not looked at until the tab shows again.
    Part<QTabWidget>(*Form, "EngineTabs")->setCurrentWidget(Part<TPreviewPanel>(*Form, "Preview"));
    Form->UndoClick();
    EXPECT_EQ(Part<TFindingsPanel>(*Form, "Findings")->Findings().size(), more);
    EXPECT_EQ(Part<QTabWidget>(*Form, "EngineTabs")->tabText(1), QStringLiteral("Findings"));
    ShowFindings();
    EXPECT_EQ(Part<TFindingsPanel>(*Form, "Findings")->Findings().size(), found);
}

// A picture the editor shows but the game cannot read (1, 4 or 24 bits per pixel) is an error
// in the window's findings as in kalligon-cli check.
TEST_F(EngineViewsTest, FindingsNameAPictureTheGameCannotRead) {
    ShowFindings();
    for (const std::int32_t bits : {1, 4, 24, 8}) {
        SCOPED_TRACE(bits);
        TBitmap picture(16, 6, bits);
        if (bits <= 8) {
            picture.SetPalette(std::vector<TPaletteEntry>(std::size_t{1} << bits));
        }
        TFNT font;
        font.FPCX.Assign(picture);
        font.FDefinition = TStringList(
            {"[Def]", "Size = 4,6", "Colors = 16", "Type = Variable", "[Map]", "A 0 4", "B 4 4"});
        const QString path = TempPath("font.fnt");
        font.SaveToFile(QFile::encodeName(path).toStdString());
        OpenFont(path);
        ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(u'\n').toStdString();
        std::vector<std::string> kinds;
        for (const engine::TFinding& finding :
             Part<TFindingsPanel>(*Form, "Findings")->Findings()) {
            kinds.push_back(finding.Kind);
        }
        EXPECT_EQ(kinds, bits == 8 ? std::vector<std::string>{}
                                   : std::vector<std::string>{"picture-not-8-bit"});
        EXPECT_EQ(Part<TFindingsPanel>(*Form, "Findings")->List->count(),
                  static_cast<int>(kinds.size()));
    }
}

// The findings follow the picture: a colour outside the banks is named until the picture is
// replaced by one without it, and again after the replacement is undone.
TEST_F(EngineViewsTest, FindingsFollowAReplacedPicture) {
    ShowFindings();
    TBitmap picture(16, 6, 8);
    picture.SetPalette(std::vector<TPaletteEntry>(256));
    picture.SetPixelIndex(2, 3, 5);  // in A, outside the top 16 colours
    TFNT font;
    font.FPCX.Assign(picture);
    font.FDefinition = TStringList(
        {"[Def]", "Size = 4,6", "Colors = 16", "Type = Variable", "[Map]", "A 0 4", "B 4 4"});
    const QString path = TempPath("font.fnt");
    font.SaveToFile(QFile::encodeName(path).toStdString());
    OpenFont(path);
    ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(u'\n').toStdString();
    const auto bankFindings = [this] {
        int count = 0;
        for (const engine::TFinding& finding :
             Part<TFindingsPanel>(*Form, "Findings")->Findings()) {
            count += finding.Kind == "engine-bank-colours" ? 1 : 0;
        }
        return count;
    };
    ASSERT_EQ(bankFindings(), 1);

    picture.SetPixelIndex(2, 3, 250);
    const auto replace = [this, &picture] {
        TPCX clean;
        clean.Assign(picture);
        Form->Document().ReplacePicture(std::move(clean));
    };
    replace();
    EXPECT_EQ(bankFindings(), 0);
    Form->UndoClick();
    EXPECT_EQ(bankFindings(), 1);
    replace();
    EXPECT_EQ(bankFindings(), 0);
}

// jg.fnt maps "]" twice, as entries 27 and 61; the finding names the later line. Activated
// while another character is selected, it selects entry 61 itself - the grid's cell, the
// position fields and the marker alike - so that Delete in the grid removes that entry.
TEST_F(EngineViewsTest, AFindingSelectsTheEntryOnItsLineInTheGridToo) {
    ShowFindings();
    OpenFont(Fixture("fonts/jg.fnt"));
    ASSERT_TRUE(Dialogs.Errors.isEmpty());
    const TFontModel& model = Form->Model();
    ASSERT_EQ(model.FChars[26].Glyph, "]");
    ASSERT_EQ(model.FChars[60].Glyph, "]");
    const TCharCell cell = model.CharCell(60);
    ASSERT_NE(cell.Start, model.CharCell(26).Start);
    std::vector<TfntChar> expected(model.FChars.begin(), model.FChars.end());
    expected.erase(expected.begin() + 60);

    Part<TCharGrid>(*Form, "Panel8")->CharMap->setCurrentCell(0, 3);
    ASSERT_EQ(model.FCurrentChar, 3);
    const auto& findings = Part<TFindingsPanel>(*Form, "Findings")->Findings();
    int row = -1;
    for (std::size_t i = 0; i < findings.size(); ++i) {
        if (findings[i].Kind == "mapped-twice") {
            row = static_cast<int>(i);
        }
    }
    ASSERT_GE(row, 0);
    TFindingsList* list = Part<TFindingsPanel>(*Form, "Findings")->List;
    list->setFocus();
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Return);  // activates the current finding

    EXPECT_EQ(model.FCurrentChar, 60);
    EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->CharMap->currentColumn(), 60);
    EXPECT_EQ(Part<TCharGrid>(*Form, "Panel8")->SelectionLeftColumn(), 60);
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit8->text(), QString::number(cell.Start));
    EXPECT_EQ(Part<TPositionGroup>(*Form, "GroupBox3")->Edit9->text(), QString::number(cell.Width));
    EXPECT_EQ(Part<TPictureView>(*Form, "ScrollBox1")->SelChar->x(),
              cell.Start * Part<QSlider>(*Form, "Zoom")->value());

    Part<TCharGrid>(*Form, "Panel8")->CharMap->setFocus();
    QTest::keyClick(Part<TCharGrid>(*Form, "Panel8")->CharMap, Qt::Key_Delete);
    EXPECT_EQ(std::vector<TfntChar>(model.FChars.begin(), model.FChars.end()), expected);
    EXPECT_TRUE(Dialogs.Errors.isEmpty());
}

}  // namespace
}  // namespace kalligon::test
