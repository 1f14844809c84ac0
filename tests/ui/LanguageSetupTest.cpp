// The main window's language set-up, driven through the real window offscreen: the language
// folder and the settings file are pointed at a temporary folder that stands in for the
// executable's.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include <filesystem>
#include <iostream>
#include <set>
#include <string_view>

#include "QtTestApplication.h"
#include "TestFiles.h"
#include "WidgetParts.h"
#include "i18n/Languages.h"
#include "ui/AboutForm.h"
#include "ui/CharGrid.h"
#include "ui/DefinitionsPanel.h"
#include "ui/Dialogs.h"
#include "ui/FindingsPanel.h"
#include "ui/GradientPanel.h"
#include "ui/LanguageTexts.h"
#include "ui/MainForm.h"
#include "ui/PictureView.h"
#include "ui/PositionGroup.h"
#include "ui/PreviewPanel.h"
#include "ui/SliceBar.h"
#include "ui/TextForm.h"

namespace kalligon {

using test::Part;
namespace {

namespace fs = std::filesystem;

// Answers every question with "cancel" and records the error boxes.
class TRecordingDialogs : public TDialogs {
public:
    // Every file and save dialog returns nullopt, so any open or save that the window starts ends
    // as if the user cancelled, and no real dialog ever blocks the offscreen run.
    std::optional<QString> OpenFile(QWidget*, const QString&, const QString&,
                                    const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString&, const QString&,
                                    const QString&) override {
        return std::nullopt;
    }
    // A false answer to every yes/no question, and Cancel at each save prompt, means nothing is
    // overwritten or discarded behind the test's back.
    bool Question(QWidget*, const QString&, const QString&) override { return false; }
    TSaveAnswer AskSave(QWidget*, const QString&, const TSaveButtons&) override {
        return TSaveAnswer::Cancel;
    }
    // Errors are kept in the order they are reported, so a test can check both the count and each
    // message by position.
    void Error(QWidget*, const QString& message) override { Errors.push_back(message); }
    // Returns 0, the value of QDialog::Rejected, so a modal dialog run through this object counts
    // as dismissed without being shown.
    int Exec(QDialog&) override { return 0; }
    std::optional<TBackgroundChoice> ChooseBackground(QWidget*, const TBackgroundTexts&,
                                                      QRgb) override {
        return std::nullopt;
    }
    std::optional<QRgb> PickColour(QWidget*, const QString&, QRgb) override { return std::nullopt; }

    // Filled only by Error; tests that need per-step counts clear it first, as
    // ShippedLanguagesWordErrorsNamesAndQtsOwnButtons does before each language.
    std::vector<QString> Errors;
};

using test::ReadAll;
using test::WriteAll;

// A complete language file whose every text starts with `tag`.
std::string LanguageFile(const std::string& tag, const std::string& skipKey = "") {
    // Builds a "[Font]" section with CRLF line ends and one "key=tag key" line per listed key,
    // e.g. tag "EN" and key "zOK" give "zOK=EN zOK", so every shown text names both its file and
    // its key.
    std::string text = "[Font]\r\n";
    for (const char* key :
         {"zOverwrite", "zAtention", "zExists",     "zFile",      "zDef",    "zSizeType",
          "zCharSize",  "zWidth",    "zHeight",     "zCharSpace", "zOffset", "zColorDepth",
          "zZoom",      "zCharPos",  "zStartPixel", "zChars",     "zFixed",  "zVariable",
          "zNew",       "zOpen",     "zSave",       "zSaveAs",    "zAdd",    "zDel",
          "zClear",     "zOpenImg",  "zSaveImg",    "zText",      "zAbout",  "zOK",
          "zCancel",    "zMadeBy"}) {
        // A skipKey leaves out just that one key, which is how MissingKeysBlankTheirTexts builds a
        // file without zOK.
        if (key != skipKey) {
            text += std::string(key) + "=" + tag + " " + key + "\r\n";
        }
    }
    return text;
}

// Each test gets a fresh temporary folder that plays the executable's folder, with its own
// Languages subfolder and settings path, a recording dialogs object and the created windows.
class LanguageSetupTest : public testing::Test {
protected:
    // Only the folder is created; the settings file is not, so a test that never writes it runs as
    // a first start with no saved language.
    void SetUp() override {
        languages = exeDir / "Languages";
        fs::create_directories(languages);
        settings = exeDir / "Config.kgc";
    }
    // Hiding and then resetting the forms destroys the windows here, while the temporary folder
    // and the dialogs object they were given still exist.
    void TearDown() override {
        if (forms.MainForm) {
            forms.MainForm->hide();
        }
        forms = {};
    }

    // Creates the three windows as the program does and shows the main window.
    TMainForm& Start() {
        // Every dialog the windows open goes through the recorder; a second Start in the same test
        // replaces the earlier windows.
        forms = CreateForms(&dialogs);
        // The languages folder is passed with a trailing "/" and the settings path as it stands,
        // both before the window is shown, so a test can read the applied texts as soon as Start
        // returns.
        forms.MainForm->SetLanguageLocations(languages.string() + "/", settings.string());
        forms.MainForm->show();
        return *forms.MainForm;
    }
    // Closes the main window; true when it really closed.
    bool Close() { return forms.MainForm->close(); }

    // findText matches the whole item text, so Pick("spanish") would not find "Spanish"; a failed
    // ASSERT ends only this helper, which is why callers must not rely on a later step having run.
    void Pick(const QString& language) {
        TMainForm& form = *forms.MainForm;
        const int index = Part<QComboBox>(form, "ComboBox2")->findText(language);
        ASSERT_GE(index, 0) << language.toStdString();
        // setCurrentIndex alone does not emit QComboBox::activated, which Qt sends only for user
        // choices, so the signal is emitted by hand to act like a click in the list.
        Part<QComboBox>(form, "ComboBox2")->setCurrentIndex(index);
        emit Part<QComboBox>(form, "ComboBox2")->activated(index);
    }

    // Returns the item texts in list order, so an expected QStringList also checks the sort order.
    QStringList Items(const QComboBox* box) const {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) {
            items << box->itemText(i);
        }
        return items;
    }

    // Declared first, so it is destroyed last, after every member that uses its path.
    test::TempFolder temp{"kalligon-ui-lang"};  // removed after the forms are gone
    // Members are initialised in declaration order, so temp already exists when its path is read
    // here.
    const fs::path exeDir = temp.Path();
    fs::path languages;
    fs::path settings;
    // Declared before forms, so the windows, which hold a pointer to it, are destroyed before it
    // is.
    TRecordingDialogs dialogs;
    TKalligonForms forms;
};

// Checks that the saved name is selected and that the main window, the text window and the about
// window all show that file's texts.
TEST_F(LanguageSetupTest, SavedLanguageIsSelectedAndEveryTextApplied) {
    WriteAll(languages / "English.kgl", LanguageFile("EN"));
    WriteAll(languages / "deutsch.kgl", LanguageFile("DE"));
    WriteAll(settings, "[Main]\r\nLanguage=English\r\n");
    TMainForm& form = Start();

    // Lower-case "deutsch" is expected before "English", an order that plain byte comparison would
    // reverse, since 'E' sorts before 'd'.
    EXPECT_EQ(Items(Part<QComboBox>(form, "ComboBox2")), (QStringList{"deutsch", "English"}));
    // Index 1 is "English", the name saved under [Main] Language.
    EXPECT_EQ(Part<QComboBox>(form, "ComboBox2")->currentIndex(), 1);
    EXPECT_EQ(form.Texts().Text("zOverwrite"), "EN zOverwrite");
    EXPECT_EQ(form.Texts().Text("zAtention"), "EN zAtention");
    EXPECT_EQ(form.Texts().Text("zExists"), "EN zExists");
    EXPECT_EQ(form.Texts().Text("zFile"), "EN zFile");
    EXPECT_EQ(Part<TDefinitionsPanel>(form, "BasePanel")->Title(), "EN zDef");
    EXPECT_EQ(Part<TGradientPanel>(form, "ZoomPanel")->Title(), "EN zZoom");
    // zWidth appears twice because Label12 and Label8 both take it.
    const std::pair<QLabel*, const char*> labels[] = {
        {Part<TDefinitionsPanel>(form, "BasePanel")->Label1, "EN zSizeType"},
        {Part<TDefinitionsPanel>(form, "BasePanel")->Label5, "EN zCharSize"},
        {Part<TDefinitionsPanel>(form, "BasePanel")->Label12, "EN zWidth"},
        {Part<TDefinitionsPanel>(form, "BasePanel")->Label13, "EN zHeight"},
        {Part<TDefinitionsPanel>(form, "BasePanel")->Label3, "EN zCharSpace"},
        {Part<TDefinitionsPanel>(form, "BasePanel")->Label4, "EN zOffset"},
        {Part<TDefinitionsPanel>(form, "BasePanel")->Label6, "EN zColorDepth"},
        {Part<TPositionGroup>(form, "GroupBox3")->Label7, "EN zStartPixel"},
        {Part<TPositionGroup>(form, "GroupBox3")->Label8, "EN zWidth"},
        {Part<TCharGrid>(form, "Panel8")->Label9, "EN zChars"},
    };
    for (const auto& [label, text] : labels) {
        EXPECT_EQ(label->text(), text);
        // Labels take the size of their new text rather than cutting it off.
        EXPECT_GE(label->width(), label->sizeHint().width()) << text;
    }
    EXPECT_EQ(Part<TPositionGroup>(form, "GroupBox3")->title(), "EN zCharPos");
    EXPECT_EQ(Items(Part<TDefinitionsPanel>(form, "BasePanel")->ComboBox1),
              (QStringList{"EN zFixed", "EN zVariable"}));
    const std::pair<QToolButton*, const char*> hints[] = {
        {Part<QToolButton>(form, "SpeedButton1"), "EN zNew"},
        {Part<QToolButton>(form, "SpeedButton2"), "EN zOpen"},
        {Part<QToolButton>(form, "SpeedButton3"), "EN zSave"},
        {Part<QToolButton>(form, "SpeedButton4"), "EN zSaveAs"},
        {Part<QToolButton>(form, "SpeedButton5"), "EN zAdd"},
        {Part<QToolButton>(form, "SpeedButton6"), "EN zDel"},
        {Part<QToolButton>(form, "SpeedButton7"), "EN zClear"},
        {Part<QToolButton>(form, "SpeedButton8"), "EN zOpenImg"},
        {Part<QToolButton>(form, "SpeedButton9"), "EN zSaveImg"},
        {Part<QToolButton>(form, "SpeedButton10"), "EN zText"},
        {Part<QToolButton>(form, "SpeedButton11"), "EN zAbout"},
    };
    for (const auto& [button, hint] : hints) {
        EXPECT_EQ(button->toolTip(), hint);
    }
    EXPECT_EQ(forms.TextForm->windowTitle(), "EN zText");
    EXPECT_EQ(forms.TextForm->Button1->text(), "EN zOK");
    EXPECT_EQ(forms.TextForm->Button2->text(), "EN zCancel");
    EXPECT_EQ(forms.AboutForm->windowTitle(), "EN zAbout");
    EXPECT_EQ(forms.AboutForm->Button1->text(), "EN zOK");
    // The credit line is the zMadeBy text, one space, then TAboutForm::kAuthorCredit.
    EXPECT_EQ(forms.AboutForm->Label2->text(), "EN zMadeBy " + TAboutForm::kAuthorCredit);
    EXPECT_TRUE(dialogs.Errors.empty());
}

// The Spanish file holds only the first key set, so after the switch each newer text must show its
// built-in English value, while zCancel, present in both files, shows "ES zCancel".
TEST_F(LanguageSetupTest, EngineTabsAndSliceBarFollowTheLanguageAndFallBackToEnglish) {
    // The keys newer than the first language files: tagged in one file, missing in the other.
    std::string tagged = LanguageFile("EN");
    // Tags the newer keys in the English file only, so in the first check any text still showing a
    // built-in English word would stand out.
    for (const char* key :
         {"zFindings",   "zNoFindings", "zPreview", "zSample",       "zBank",     "zAlign",
          "zScale",      "zBackground", "zLeft",    "zCentre",       "zRight",    "zCheckerboard",
          "zBlack",      "zWhite",      "zGrey",    "zNoDefSection", "zOnly8Bit", "zSlice",
          "zSliceFound", "zSliceGap",   "zApply"}) {
        tagged += std::string(key) + "=EN " + key + "\r\n";
    }
    WriteAll(languages / "English.kgl", tagged);
    WriteAll(languages / "Spanish.kgl", LanguageFile("ES"));
    WriteAll(settings, "[Main]\r\nLanguage=English\r\n");
    TMainForm& form = Start();
    // Puts the findings panel up front, so the tab text carries a count that the lambda then
    // strips.
    Part<QTabWidget>(form, "EngineTabs")
        ->setCurrentWidget(
            Part<TFindingsPanel>(form, "Findings"));  // the doctor counts what it finds

    // What each text shows, read from the widgets, one line each.
    const auto shown = [&form] {
        // the tab counts the new font's findings: "Findings (3)"
        const QString findingsTab =
            Part<QTabWidget>(form, "EngineTabs")->tabText(1).section(QLatin1Char(' '), 0, -2);
        // findingsTab above drops the last space-separated field, e.g. "EN zFindings (3)" gives
        // "EN zFindings". An empty findings list here makes the caption the zFindings text, ": "
        // and the zNoFindings text.
        Part<TFindingsPanel>(form, "Findings")
            ->SetFindings({});  // a clean font: the caption says so
        TPreviewPanel& preview = *Part<TPreviewPanel>(form, "Preview");
        // Three glyphs against five characters set the summary that zSliceFound words, e.g.
        // "Slicing: 3 glyphs found for 5 characters." with no file text.
        Part<TSliceBar>(form, "SliceBar")->ShowCounts(3, 5);
        // Thirteen texts are joined into one string, so a failure prints every line side by side
        // instead of stopping at the first.
        return QStringList{Part<QTabWidget>(form, "EngineTabs")->tabText(0),
                           findingsTab,
                           Part<TFindingsPanel>(form, "Findings")->Caption->text(),
                           preview.Texts().Sample,
                           preview.Texts().Bank,
                           preview.Texts().Scale,
                           preview.Align->itemText(1),
                           preview.Background->itemText(0),
                           preview.Message->text(),  // a new font has no picture
                           Part<QToolButton>(form, "SliceButton")->toolTip(),
                           Part<TSliceBar>(form, "SliceBar")->Summary->text(),
                           Part<TSliceBar>(form, "SliceBar")->ApplyButton->text(),
                           Part<TSliceBar>(form, "SliceBar")->CancelButton->text()}
            .join(QLatin1Char('\n'))
            .toStdString();
    };
    // Every text carries "EN", the Align item at 1 is the zCentre word and Background item 0 is
    // zCheckerboard.
    EXPECT_EQ(shown(),
              (QStringList{"EN zPreview", "EN zFindings", "EN zFindings: EN zNoFindings",
                           "EN zSample", "EN zBank", "EN zScale", "EN zCentre", "EN zCheckerboard",
                           "EN zOnly8Bit", "EN zSlice", "EN zSliceFound", "EN zApply", "EN zCancel"}
                   .join(QLatin1Char('\n'))
                   .toStdString()));

    Pick("Spanish");
    // Cancel keeps the Spanish file's own text; every other line is the built-in English text for
    // a key the file lacks.
    EXPECT_EQ(shown(),
              (QStringList{"Preview", "Findings",
                           "Findings: no findings: the game shows this font as the editor does",
                           "Text:", "Bank:", "Scale:", "Centre", "Checkerboard",
                           "The game draws only 8-bit pictures.",
                           "Slice: find the glyphs in the picture and propose them as the "
                           "characters' places",
                           "Slicing: 3 glyphs found for 5 characters.", "Apply", "ES zCancel"}
                   .join(QLatin1Char('\n'))
                   .toStdString()));
    // shown() only reads item texts, so index 0 proves that relabelling the lists did not move
    // their selection.
    EXPECT_EQ(Part<TPreviewPanel>(form, "Preview")->Align->currentIndex(),
              0);  // the choices stay as they were
    EXPECT_TRUE(dialogs.Errors.empty());
}

// The language files the program ships: the window's own words and Qt's (its dialogs' buttons)
// in the language picked, English again when English is picked.
TEST_F(LanguageSetupTest, ShippedLanguagesWordErrorsNamesAndQtsOwnButtons) {
    // The real shipped language files are copied in, so this test checks their wording rather than
    // tagged texts.
    const fs::path shipped = fs::path(KALLIGON_TEST_DATA) / ".." / ".." / "languages";
    for (const char* name : {"English", "Spanish", "Portuguese-BRZ"}) {
        fs::copy_file(shipped / (std::string(name) + ".kgl"),
                      languages / (std::string(name) + ".kgl"));
    }
    WriteAll(settings, "[Main]\r\nLanguage=English\r\n");
    // A file that exists but holds no font, to draw the "not a font" error; missing.fnt is never
    // written and draws the "cannot open" one.
    WriteAll(exeDir / "plain.fnt", "not a font");
    TMainForm& form = Start();
    // Qt's button words can only change when its own Spanish and Brazilian Portuguese catalogues
    // are installed, so those checks run only when both files exist.
    const QString qtTranslations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const bool qtTranslated = QFile::exists(qtTranslations + QStringLiteral("/qtbase_es.qm")) &&
                              QFile::exists(qtTranslations + QStringLiteral("/qtbase_pt_BR.qm"));

    struct TLanguageCase {
        const char* language;
        const char* notAFont;  // the error box for a file that is not a font
        const char* missing;   // its start, for a file that is not there
        const char* untitled;
        const char* pixelIndex;
        const char* yes;  // Qt's own Yes button
    };
    // English comes last, so the loop also checks that picking English after the others brings
    // back English texts and Qt's English buttons.
    const TLanguageCase cases[] = {
        {"Spanish", "plain.fnt no es un archivo de fuente de MUGEN (.fnt)",
         "No se puede abrir el archivo \"", "(sin título)", "índice %1", "&Sí"},
        {"Portuguese-BRZ", "plain.fnt não é um arquivo de fonte do MUGEN (.fnt)",
         "Não foi possível abrir o arquivo \"", "(sem título)", "índice %1", "&Sim"},
        {"English", "plain.fnt is not a MUGEN font file (.fnt)", "Cannot open file \"",
         "(untitled)", "index %1", "&Yes"},
    };
    for (const TLanguageCase& c : cases) {
        SCOPED_TRACE(c.language);
        Pick(QString::fromUtf8(c.language));
        // Cleared per language, so the two errors checked below come from this language's two
        // opens only.
        dialogs.Errors.clear();
        form.OpenFontFile(QString::fromStdString((exeDir / "plain.fnt").string()));
        form.OpenFontFile(QString::fromStdString((exeDir / "missing.fnt").string()));
        // Stops this test before Errors[1] is read when not exactly two boxes were recorded.
        ASSERT_EQ(dialogs.Errors.size(), 2u);
        EXPECT_EQ(dialogs.Errors[0].toStdString(), c.notAFont);
        // Only the start is compared, with the file name checked separately, because the rest of
        // the "cannot open" message is not fixed here.
        EXPECT_TRUE(dialogs.Errors[1].startsWith(QString::fromUtf8(c.missing)))
            << dialogs.Errors[1].toStdString();
        EXPECT_TRUE(dialogs.Errors[1].contains(QStringLiteral("missing.fnt")));
        EXPECT_EQ(form.Texts().Text("zUntitled").toStdString(), c.untitled);
        EXPECT_EQ(form.Texts().Text("zPixelIndex").toStdString(), c.pixelIndex);
        // A fresh QMessageBox takes its button words from Qt's translator, so this shows that
        // picking a language also switched Qt's catalogue.
        if (qtTranslated) {
            QMessageBox box(QMessageBox::Question, QString(), QString(),
                            QMessageBox::Yes | QMessageBox::No);
            EXPECT_EQ(box.button(QMessageBox::Yes)->text().toStdString(), c.yes);
        }
        // The alignment list is as wide as its longest word.
        QCoreApplication::processEvents();
        // processEvents lets the relabelled list settle its size before its width is compared with
        // the size it asks for.
        EXPECT_GE(Part<TPreviewPanel>(form, "Preview")->Align->width(),
                  Part<TPreviewPanel>(form, "Preview")->Align->sizeHint().width());
    }
    // The skip is reported after the loop, so every language check above still ran; the test is
    // then marked skipped rather than passed.
    if (!qtTranslated) {
        GTEST_SKIP() << "Qt's translations are not installed in " << qtTranslations.toStdString();
    }
}

// The findings speak the chosen language: a new font has no picture, which the game cannot
// take; the shipped Spanish file says so in Spanish, a file without the doctor's texts in
// English.
TEST_F(LanguageSetupTest, FindingsFollowTheLanguage) {
    // Spanish is the shipped file, which has the doctor's texts; the English file is tagged and
    // lacks them, so English findings use the built-in texts.
    fs::copy_file(fs::path(KALLIGON_LANGUAGES_DIR) / "Spanish.kgl", languages / "Spanish.kgl");
    WriteAll(languages / "English.kgl", LanguageFile("EN"));
    WriteAll(settings, "[Main]\r\nLanguage=Spanish\r\n");
    TMainForm& form = Start();
    // Showing the findings panel first matches how the findings are seen in the window.
    Part<QTabWidget>(form, "EngineTabs")->setCurrentWidget(Part<TFindingsPanel>(form, "Findings"));
    TFindingsList* list = Part<TFindingsPanel>(form, "Findings")->List;
    // Reads every row afresh on each call, so it sees the list rebuilt after each Pick.
    const auto texts = [list] {
        QStringList shown;
        for (int i = 0; i < list->count(); ++i) {
            shown << list->ItemText(i);
        }
        return shown;
    };
    // The saved language is Spanish, so the "no picture" finding for the new empty font is already
    // in Spanish at start.
    EXPECT_TRUE(texts().contains(QStringLiteral("no hay imagen: la sección de imagen está vacía")))
        << texts().join(u'\n').toStdString();
    Pick("English");
    EXPECT_TRUE(texts().contains(QStringLiteral("no picture: the image section is empty")))
        << texts().join(u'\n').toStdString();
    // Switching back shows the findings follow each pick, not only the first.
    Pick("Spanish");
    EXPECT_TRUE(texts().contains(QStringLiteral("no hay imagen: la sección de imagen está vacía")));
}

// "spanish" differs from "Spanish" only in case, and the expected index 0 (English) shows that
// matching is case-sensitive with no fallback to a near match.
TEST_F(LanguageSetupTest, NoExactMatchSelectsTheFirstLanguage) {
    WriteAll(languages / "English.kgl", LanguageFile("EN"));
    WriteAll(languages / "Spanish.kgl", LanguageFile("ES"));
    WriteAll(settings, "[Main]\r\nLanguage=spanish\r\n");
    TMainForm& form = Start();
    EXPECT_EQ(Part<QComboBox>(form, "ComboBox2")->currentIndex(), 0);
    EXPECT_EQ(Part<TDefinitionsPanel>(form, "BasePanel")->Label1->text(), "EN zSizeType");
}

// With no settings file, "Portuguese-BRZ" is chosen even though "English" comes first in the list.
TEST_F(LanguageSetupTest, WithoutSettingsThePortugueseFileIsChosen) {
    WriteAll(languages / "English.kgl", LanguageFile("EN"));
    WriteAll(languages / "Portuguese-BRZ.kgl", LanguageFile("PT"));
    TMainForm& form = Start();
    EXPECT_EQ(Part<QComboBox>(form, "ComboBox2")->currentText(), "Portuguese-BRZ");
    EXPECT_EQ(Part<TDefinitionsPanel>(form, "BasePanel")->Label1->text(), "PT zSizeType");
}

TEST_F(LanguageSetupTest, PickingALanguageKeepsTheFontTypeAndThePositionFields) {
    WriteAll(languages / "English.kgl", LanguageFile("EN"));
    WriteAll(languages / "Spanish.kgl", LanguageFile("ES"));
    TMainForm& form = Start();
    // Adds a second character, so the model holds two and FChars[1] is the one edited below.
    form.SpeedButton5Click();  // a second character
    // Item 1 is the zVariable choice, which the model reads as TFontType::Variable.
    Part<TDefinitionsPanel>(form, "BasePanel")->ComboBox1->setCurrentIndex(1);
    // Row 0, column 1 selects the second character, which enables the position fields.
    Part<TCharGrid>(form, "Panel8")->CharMap->setCurrentCell(0, 1);
    // Edit8 and Edit9 feed the selected character's two numbers, giving FChars[1] == {"", 12, 5}
    // as the ASSERT below checks.
    Part<TPositionGroup>(form, "GroupBox3")->Edit8->setText("12");
    Part<TPositionGroup>(form, "GroupBox3")->Edit9->setText("5");
    ASSERT_TRUE(Part<TPositionGroup>(form, "GroupBox3")->Edit8->isEnabled());
    ASSERT_EQ(form.Model().FChars[1], (TfntChar{"", 12, 5}));

    // Relabelling refills ComboBox1 with the Spanish words; the checks below show the index, the
    // model's type, the fields and both characters survive.
    Pick("Spanish");
    EXPECT_EQ(Part<TDefinitionsPanel>(form, "BasePanel")->Label1->text(), "ES zSizeType");
    EXPECT_EQ(Items(Part<TDefinitionsPanel>(form, "BasePanel")->ComboBox1),
              (QStringList{"ES zFixed", "ES zVariable"}));
    EXPECT_EQ(Part<TDefinitionsPanel>(form, "BasePanel")->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(form.Model().FFontType, TFontType::Variable);
    EXPECT_TRUE(Part<TPositionGroup>(form, "GroupBox3")->Edit8->isEnabled());
    EXPECT_TRUE(Part<TPositionGroup>(form, "GroupBox3")->Edit9->isEnabled());
    EXPECT_EQ(Part<TPositionGroup>(form, "GroupBox3")->Edit8->text(), "12");
    EXPECT_EQ(Part<TPositionGroup>(form, "GroupBox3")->Edit9->text(), "5");
    EXPECT_EQ(form.Model().FChars.Count(), 2);
    EXPECT_EQ(form.Model().FChars[1], (TfntChar{"", 12, 5}));
}

// The only file lacks zOK and there is no settings file, so that file is used and both OK buttons
// go blank instead of keeping a built-in word.
TEST_F(LanguageSetupTest, MissingKeysBlankTheirTexts) {
    WriteAll(languages / "NoOk.kgl", LanguageFile("X", "zOK"));
    TMainForm& form = Start();
    EXPECT_EQ(forms.TextForm->Button1->text(), "");
    EXPECT_EQ(forms.AboutForm->Button1->text(), "");
    EXPECT_EQ(forms.TextForm->Button2->text(), "X zCancel");
    EXPECT_EQ(Part<TDefinitionsPanel>(form, "BasePanel")->Label1->text(), "X zSizeType");
}

// The file vanishes after the list was filled, so Pick still finds "Spanish" but its file cannot
// be read; the English texts stay and no error box is shown.
TEST_F(LanguageSetupTest, AVanishedLanguageFileChangesNothing) {
    WriteAll(languages / "English.kgl", LanguageFile("EN"));
    WriteAll(languages / "Spanish.kgl", LanguageFile("ES"));
    TMainForm& form = Start();
    fs::remove(languages / "Spanish.kgl");
    Pick("Spanish");
    EXPECT_EQ(Part<TDefinitionsPanel>(form, "BasePanel")->Label1->text(), "EN zSizeType");
    EXPECT_TRUE(dialogs.Errors.empty());
}

// With an empty Languages folder the list is empty and the windows keep their built-in texts,
// which differ from the English fallbacks, and zFile stays empty.
TEST_F(LanguageSetupTest, WithoutLanguageFilesTheBuiltInTextsStay) {
    TMainForm& form = Start();
    EXPECT_EQ(Part<QComboBox>(form, "ComboBox2")->count(), 0);
    EXPECT_EQ(Part<TDefinitionsPanel>(form, "BasePanel")->Label1->text(), "Tipo de tamanho:");
    EXPECT_EQ(forms.TextForm->Button2->text(), "Cancelar");
    EXPECT_EQ(form.Texts().Text("zFile"), "");

    // Closing writes the empty name; the next start then selects the first language.
    ASSERT_TRUE(Close());
    // The settings file did not exist before; closing creates it with [Main] and an empty Language
    // value.
    EXPECT_EQ(ReadAll(settings), "[Main]\r\nLanguage=\r\n");
    WriteAll(languages / "English.kgl", LanguageFile("EN"));
    WriteAll(languages / "Spanish.kgl", LanguageFile("ES"));
    // The first window was closed above, and this Start replaces it with a fresh set of windows
    // that read the new files.
    TMainForm& next = Start();
    EXPECT_EQ(Part<QComboBox>(next, "ComboBox2")->currentIndex(), 0);
    EXPECT_EQ(Part<TDefinitionsPanel>(next, "BasePanel")->Label1->text(), "EN zSizeType");
}

TEST_F(LanguageSetupTest, TheLastPickIsChosenAgainAfterARestart) {
    WriteAll(languages / "English.kgl", LanguageFile("EN"));
    WriteAll(languages / "Spanish.kgl", LanguageFile("ES"));
    // A comment line and an unrelated key surround Language, to check that saving rewrites only
    // that value.
    WriteAll(settings, "; my notes\r\n[Main]\r\nLanguage=English\r\nOther=kept\r\n");
    Start();
    Pick("Spanish");
    ASSERT_TRUE(Close());
    // Byte for byte: the notes line, the section, the order and the CRLF line ends all stay; only
    // Language changes.
    EXPECT_EQ(ReadAll(settings), "; my notes\r\n[Main]\r\nLanguage=Spanish\r\nOther=kept\r\n");

    TMainForm& next = Start();
    EXPECT_EQ(Part<QComboBox>(next, "ComboBox2")->currentText(), "Spanish");
    EXPECT_EQ(Part<TDefinitionsPanel>(next, "BasePanel")->Label1->text(), "ES zSizeType");
}

TEST_F(LanguageSetupTest, AFailedSettingsWriteKeepsTheWindowOpen) {
    WriteAll(languages / "English.kgl", LanguageFile("EN"));
    // Reassigned after SetUp but before Start, so the window gets a path whose parent "blocked" is
    // a file, and writing the settings must fail.
    settings = exeDir / "blocked" / "Kalligon" / "Config.kgc";
    WriteAll(exeDir / "blocked", "a file where the folder should be");
    TMainForm& form = Start();
    // The failed write refuses the close, so the window stays open and exactly one error names the
    // full path.
    EXPECT_FALSE(Close());
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_EQ(dialogs.Errors[0], QString::fromStdString("Unable to write to " + settings.string()));
}

// ---- The key registry ----------------------------------------------------------------------

// The key the registry test asks for on purpose; every other unregistered key is a fault.
constexpr std::string_view kUnlistedKey = "zNotListedAnywhere";

// Any key a window asked for that is not in the list, except the one asked for on purpose, so the
// window test does not fail because of the registry test, in whichever order they run.
std::vector<std::string> UnexpectedUnregisteredKeys() {
    std::vector<std::string> keys = TLanguageTexts::UnregisteredKeys();
    std::erase(keys, std::string(kUnlistedKey));
    return keys;
}

// Every key is listed once, and each is in at least one of the shipped language files; a key
// only some files have is reported (the others show its fallback).
TEST(LanguageKeys, AreListedOnceAndShipped) {
    const fs::path shipped = KALLIGON_LANGUAGES_DIR;
    std::vector<std::string_view> keys;
    std::set<std::string_view> distinct;
    // insert returns false in .second when the key is already in the set, so each repeat is
    // reported once by name.
    for (const TLanguageKey& key : LanguageKeys()) {
        EXPECT_TRUE(distinct.insert(key.Key).second) << "listed twice: " << key.Key;
        keys.push_back(key.Key);
    }
    // values[file][i] is the value of keys[i] in that file, one optional per key in list order,
    // which the loop below depends on.
    std::vector<std::vector<std::optional<std::string>>> values;
    const char* const names[] = {"English", "Spanish", "Portuguese-BRZ"};
    for (const char* name : names) {
        values.push_back(
            ReadLanguageValues((shipped / (std::string(name) + ".kgl")).string(), keys));
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string missing;
        for (std::size_t file = 0; file < values.size(); ++file) {
            if (!values[file][i].has_value()) {
                missing += std::string(" ") + names[file];
            }
        }
        // The string is as long as all three names only when the key is absent from every file: "
        // English", " Spanish" and " Portuguese-BRZ" give 8 + 8 + 15 = 31 characters.
        if (missing.size() == std::string(" English Spanish Portuguese-BRZ").size()) {
            ADD_FAILURE() << keys[i] << " is in no shipped language file";
        } else if (!missing.empty()) {
            // A key that only some files lack is a printed note, not a failure, since the files
            // without it show its fallback.
            std::cout << "note: " << keys[i] << " is missing from" << missing << '\n';
        }
    }
}

// One file holds zUndo and zSizeType only; each case compares a text read from it with the same
// key in a default-constructed set.
TEST(LanguageKeys, ATextComesFromTheFileElseTheFallbackElseTheBuiltInText) {
    test::TempFolder temp{"kalligon-ui-keys"};
    const fs::path file = temp.Path() / "Some.kgl";
    WriteAll(file, "[Font]\r\nzUndo=Deshacer\r\nzSizeType=Tipo\r\n");
    const TLanguageTexts read = TLanguageTexts::Read(file.string());
    // Default-constructed, so it holds only the texts the window shows before any file is read.
    const TLanguageTexts builtIn;
    struct TCase {
        const char* key;
        QString fromFile;  // the file read above
        QString beforeAnyFile;
    };
    // zUndo and zSizeType come from the file; zRedo falls back to English; zCharSize, which every
    // language file had, is blank in both; zOpenFontTitle shows a built-in text that differs from
    // its fallback.
    const TCase cases[] = {
        {"zUndo", "Deshacer", "Undo"},
        {"zSizeType", "Tipo", ""},
        {"zRedo", "Redo", "Redo"},                       // English when the file lacks it
        {"zCharSize", "", ""},                           // a key every file had: blank
        {"zOpenFontTitle", "Open Font", "Abrir Fonte"},  // the window's own first words
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(read.Text(c.key), c.fromFile) << c.key;
        EXPECT_EQ(builtIn.Text(c.key), c.beforeAnyFile) << c.key;
    }
    // The second argument is used only when the file lacks the key: zOK is absent and gives "OK",
    // while zUndo is present and ignores "x".
    EXPECT_EQ(read.Text("zOK", QStringLiteral("OK")), "OK");
    EXPECT_EQ(read.Text("zUndo", QStringLiteral("x")), "Deshacer");

    // A key not in the list gives a null QString, and asking for it is what records it in
    // UnregisteredKeys, checked next.
    EXPECT_EQ(read.Text(kUnlistedKey), QString());
    const std::vector<std::string> unlisted = TLanguageTexts::UnregisteredKeys();
    EXPECT_NE(std::find(unlisted.begin(), unlisted.end(), kUnlistedKey), unlisted.end());
}

// The window, its panels and dialogs ask only for listed keys, whichever language is shown and
// whatever they say.
TEST_F(LanguageSetupTest, TheWindowAsksOnlyForListedKeys) {
    for (const char* name : {"English", "Spanish", "Portuguese-BRZ"}) {
        fs::copy_file(fs::path(KALLIGON_LANGUAGES_DIR) / (std::string(name) + ".kgl"),
                      languages / (std::string(name) + ".kgl"));
    }
    WriteAll(exeDir / "plain.fnt", "not a font");
    TMainForm& form = Start();
    // Each language runs the same steps: two failed opens for their error texts, add, undo, save
    // with no picture, and the open dialog's title, so every text these paths ask for is recorded.
    for (const char* name : {"Spanish", "English"}) {
        Pick(name);
        form.OpenFontFile(QString::fromStdString((exeDir / "plain.fnt").string()));
        form.OpenFontFile(QString::fromStdString((exeDir / "missing.fnt").string()));
        form.SpeedButton5Click();
        form.UndoClick();
        form.SpeedButton3Click();  // no picture: says so
        form.SpeedButton2Click();  // the dialog title
    }
    // Compares against an empty vector so that a failure prints each unlisted key by name.
    EXPECT_EQ(UnexpectedUnregisteredKeys(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kalligon
