// The main window's language set-up: the language list ComboBox2, applying a language file to
// every text it names, and the settings file that remembers the chosen language.
//
// Language names are file names: they go to and from the list through QFile's file name
// encoding, so a name always leads back to its file. The texts inside a language file arrive
// as UTF-8 (ReadLanguageValues decodes older Windows-1252 files).

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "i18n/Languages.h"
#include "settings/Settings.h"
#include "platform/FileSystem.h"
#include "ui/AboutForm.h"
#include "ui/CharGrid.h"
#include "ui/Controls.h"
#include "ui/DefinitionsPanel.h"
#include "ui/FindingsPanel.h"
#include "ui/FontText.h"
#include "ui/GradientPanel.h"
#include "ui/MainForm.h"
#include "ui/PositionGroup.h"
#include "ui/PreviewPanel.h"
#include "ui/SliceBar.h"
#include "ui/TextForm.h"

namespace kalligon {

void TMainForm::SetLanguageLocations(std::string languagesFolder, std::string settingsFile) {
    FLanguagesFolder = std::move(languagesFolder);
    FSettingsFile = std::move(settingsFile);
}

std::string TMainForm::LanguagesFolderPath() const {
    return FLanguagesFolder.empty() ? LanguagesFolder() : FLanguagesFolder;
}

std::string TMainForm::SettingsFilePath() const {
    return FSettingsFile.empty() ? SettingsFileName() : FSettingsFile;
}

void TMainForm::SetUpLanguages() {
    const std::string savedName = ReadSavedLanguage(SettingsFilePath());
    const TStringList names = ListLanguages(LanguagesFolderPath());
    {
        // Filling the list is not a pick; the selection is applied once, below.
        const QSignalBlocker blocker(ComboBox2);
        ComboBox2->clear();
        for (const std::string& name : names) {
            ComboBox2->addItem(FileNameToQString(name));
        }
        ComboBox2->setCurrentIndex(FindLanguageIndex(names, savedName));
    }
    ApplySelectedLanguage();
}

void TMainForm::ApplySelectedLanguage() {
    const std::string fileName =
        LanguageFileName(LanguagesFolderPath(), QStringToFileName(ComboBox2->currentText()));
    if (FileExists(fileName)) {
        LoadLanguage(fileName);
    }
}

void TMainForm::SaveLanguage() {
    WriteSavedLanguage(SettingsFilePath(), QStringToFileName(ComboBox2->currentText()));
}

void TMainForm::ApplyQtTranslation() {
    if (FQtTranslator != nullptr) {
        QCoreApplication::removeTranslator(FQtTranslator.get());
        FQtTranslator.reset();
    }
    const QString qtTranslation = FTexts.Text("zQtTranslation");
    if (qtTranslation.isEmpty()) {
        return;
    }
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral("qtbase_") + qtTranslation,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator.get());
        FQtTranslator = std::move(translator);
    }
}

void TMainForm::LoadLanguage(const std::string& fileName) {
    FTexts = TLanguageTexts::Read(fileName);
    ApplyQtTranslation();
    Retranslate();
}

void TMainForm::Retranslate() {
    const std::pair<QWidget*, const char*> hints[] = {
        {SpeedButton1, "zNew"},    {SpeedButton2, "zOpen"},    {SpeedButton3, "zSave"},
        {SpeedButton4, "zSaveAs"}, {SpeedButton5, "zAdd"},     {SpeedButton6, "zDel"},
        {SpeedButton7, "zClear"},  {SpeedButton8, "zOpenImg"}, {SpeedButton9, "zSaveImg"},
        {SpeedButton10, "zText"},  {SpeedButton11, "zAbout"},  {InsertButton, "zInsert"},
        {FitButton, "zFit"},       {SliceButton, "zSlice"},
    };
    for (const auto& [widget, key] : hints) {
        widget->setToolTip(FTexts.Text(key));
    }
    const std::pair<QMenu*, const char*> menus[] = {
        {FileMenu, "zMenuFile"},         {EditMenu, "zMenuEdit"}, {ViewMenu, "zMenuView"},
        {FontMenu, "zMenuFont"},         {HelpMenu, "zMenuHelp"}, {RecentMenu, "zMenuRecent"},
        {EncodingMenu, "zMenuEncoding"},
    };
    for (const auto& [menu, key] : menus) {
        menu->setTitle(FTexts.Text(key));
    }
    const std::pair<QAction*, const char*> entries[] = {
        {NewAction, "zMenuNew"},           {OpenAction, "zMenuOpen"},
        {SaveAction, "zMenuSave"},         {SaveAsAction, "zMenuSaveAs"},
        {OpenImageAction, "zMenuOpenImg"}, {SaveImageAction, "zMenuSaveImg"},
        {QuitAction, "zMenuQuit"},         {TextAction, "zMenuText"},
        {AddAction, "zMenuAdd"},           {InsertAction, "zMenuInsert"},
        {DeleteAction, "zMenuDelete"},     {ClearAction, "zMenuClear"},
        {SliceAction, "zMenuSlice"},       {ZoomInAction, "zMenuZoomIn"},
        {ZoomOutAction, "zMenuZoomOut"},   {FitAction, "zMenuFit"},
        {AboutAction, "zMenuAbout"},       {ClearRecentAction, "zClearRecent"},
        {EightBitAction, "zMenuEightBit"}, {Windows1252Action, "zMenuCp1252"},
        {ShiftJisAction, "zMenuShiftJis"},
    };
    for (const auto& [action, key] : entries) {
        action->setText(FTexts.Text(key));
    }
    ZoomPanel->SetTitle(FTexts.Text("zZoom"));
    EngineTabs->setTabText(0, FTexts.Text("zPreview"));
    // Each panel and dialog words itself.
    BasePanel->Retranslate(FTexts);
    GroupBox3->Retranslate(FTexts);
    Panel8->Retranslate(FTexts);
    Findings->Retranslate(FTexts);
    Preview->Retranslate(FTexts);
    SliceBar->Retranslate(FTexts);
    if (FTextForm != nullptr) {
        FTextForm->Retranslate(FTexts);
    }
    if (FAboutForm != nullptr) {
        FAboutForm->Retranslate(FTexts);
    }
    UpdateHistoryControls();  // the hints take the new words
    UpdateEngineViews();      // the findings tab takes the new word
}

TStepNames TMainForm::StepNames() const {
    TStepNames names;
    for (const TStepNameText& step : kStepNameTexts) {
        names[step.Kind] = FTexts.Text(step.Key);
    }
    return names;
}

TSaveButtons TMainForm::SaveButtons() const {
    return {FTexts.Text("zSaveButton"), FTexts.Text("zDiscard"),
            FTexts.Text("zCancel", QStringLiteral("Cancel"))};
}

TBackgroundTexts TMainForm::BackgroundTexts() const {
    return {FTexts.Text("zBgTitle"),
            FTexts.Text("zBgQuestion"),
            FTexts.Text("zBgTopLeft"),
            FTexts.Text("zBgOwn"),
            FTexts.Text("zBgPicked"),
            FTexts.Text("zBgPick"),
            FTexts.Text("zOK", QStringLiteral("OK")),
            FTexts.Text("zCancel", QStringLiteral("Cancel"))};
}

}  // namespace kalligon
