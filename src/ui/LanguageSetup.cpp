// The main window's language set-up: the language list ComboBox2, applying a language file to
// every text it names, and the settings file that remembers the chosen language.
//
// Language names are file names: they go to and from the list through QFile's file name
// encoding, so a name always leads back to its file. The texts inside a language file arrive
// as UTF-8 (ReadLanguageTexts decodes older Windows-1252 files).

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
    if (FQtTranslation.isEmpty()) {
        return;
    }
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral("qtbase_") + FQtTranslation,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator.get());
        FQtTranslator = std::move(translator);
    }
}

void TMainForm::LoadLanguage(const std::string& fileName) {
    // Every text a language file sets: its key, where it goes, and the text used when the file
    // lacks the key (empty for the keys every language file has always had: they blank).
    struct TLanguageText {
        std::string_view Key;
        std::function<void(const QString&)> Apply;
        const char* Fallback = "";
    };
    auto label = [](QLabel* target) {
        return [target](const QString& text) { SetLabelText(target, text); };
    };
    auto hint = [](QWidget* target) {
        return [target](const QString& text) { target->setToolTip(text); };
    };
    auto message = [](QString& target) {
        return [&target](const QString& text) { target = text; };
    };
    auto title = [](QMenu* target) {
        return [target](const QString& text) { target->setTitle(text); };
    };
    auto entry = [](QAction* target) {
        return [target](const QString& text) { target->setText(text); };
    };
    auto ifForm = [](QWidget* form, std::function<void(const QString&)> apply) {
        return [form, apply](const QString& text) {
            if (form != nullptr) {
                apply(text);
            }
        };
    };
    std::vector<TLanguageText> table = {
        {"zOverwrite", message(FMsgOverwrite)},
        {"zAtention", message(FMsgAttention)},
        {"zExists", message(FMsgExists)},
        {"zFile", message(FMsgFile)},
        {"zDef", [this](const QString& text) { BasePanel->SetTitle(text); }},
        {"zSizeType", label(BasePanel->Label1)},
        {"zCharSize", label(BasePanel->Label5)},
        {"zWidth", label(BasePanel->Label12)},
        {"zHeight", label(BasePanel->Label13)},
        {"zCharSpace", label(BasePanel->Label3)},
        {"zOffset", label(BasePanel->Label4)},
        {"zColorDepth", label(BasePanel->Label6)},
        {"zZoom", [this](const QString& text) { ZoomPanel->SetTitle(text); }},
        {"zCharPos", [this](const QString& text) { GroupBox3->setTitle(text); }},
        {"zStartPixel", label(GroupBox3->Label7)},
        {"zWidth", label(GroupBox3->Label8)},
        {"zChars", label(Panel8->Label9)},
        // Only the item texts change: the font type and the position edits stay.
        {"zFixed", [this](const QString& text) { BasePanel->ComboBox1->setItemText(0, text); }},
        {"zVariable", [this](const QString& text) { BasePanel->ComboBox1->setItemText(1, text); }},
        {"zNew", hint(SpeedButton1)},
        {"zOpen", hint(SpeedButton2)},
        {"zSave", hint(SpeedButton3)},
        {"zSaveAs", hint(SpeedButton4)},
        {"zAdd", hint(SpeedButton5)},
        {"zDel", hint(SpeedButton6)},
        {"zClear", hint(SpeedButton7)},
        {"zOpenImg", hint(SpeedButton8)},
        {"zSaveImg", hint(SpeedButton9)},
        {"zText", hint(SpeedButton10)},
        {"zAbout", hint(SpeedButton11)},
        {"zText",
         ifForm(FTextForm, [this](const QString& text) { FTextForm->setWindowTitle(text); })},
        {"zOK",
         ifForm(FTextForm, [this](const QString& text) { FTextForm->Button1->setText(text); })},
        {"zCancel",
         ifForm(FTextForm, [this](const QString& text) { FTextForm->Button2->setText(text); })},
        {"zAbout",
         ifForm(FAboutForm, [this](const QString& text) { FAboutForm->setWindowTitle(text); })},
        {"zOK",
         ifForm(FAboutForm, [this](const QString& text) { FAboutForm->Button1->setText(text); })},
        {"zMadeBy",
         ifForm(FAboutForm, [this](const QString& text) { FAboutForm->SetMadeBy(text); })},
        // Keys that older language files lack: English when missing.
        {"zInsert", hint(InsertButton), "Insert a character before the selected one (Insert)"},
        {"zFit", hint(FitButton), "Show the whole height of the picture"},
        {"zUndo", message(FMsgUndo), "Undo"},
        {"zRedo", message(FMsgRedo), "Redo"},
        {"zSaveChanges", message(FMsgSaveChanges), "Save changes to %1?"},
        {"zUntitled", message(FMsgUntitled), "(untitled)"},
        {"zSaveNoPicture", message(FMsgSaveNoPicture),
         "The font has no picture yet: open an image before saving it."},
        {"zAllPictures", message(FMsgAllPictures), "All pictures"},
        {"zFind",
         ifForm(FTextForm, [this](const QString& text) { FTextForm->FindLabel->setText(text); }),
         "&Find:"},
        // The menu bar.
        {"zMenuFile", title(FileMenu), "&File"},
        {"zMenuEdit", title(EditMenu), "&Edit"},
        {"zMenuView", title(ViewMenu), "&View"},
        {"zMenuFont", title(FontMenu), "F&ont"},
        {"zMenuHelp", title(HelpMenu), "&Help"},
        {"zMenuNew", entry(NewAction), "&New"},
        {"zMenuOpen", entry(OpenAction), "&Open..."},
        {"zMenuRecent", title(RecentMenu), "Open &Recent"},
        {"zMenuSave", entry(SaveAction), "&Save"},
        {"zMenuSaveAs", entry(SaveAsAction), "Save &As..."},
        {"zMenuOpenImg", entry(OpenImageAction), "Open &Image..."},
        {"zMenuSaveImg", entry(SaveImageAction), "Save Imag&e as PCX..."},
        {"zMenuQuit", entry(QuitAction), "&Quit"},
        {"zMenuText", entry(TextAction), "Definition &Text..."},
        {"zMenuAdd", entry(AddAction), "&Add Character"},
        {"zMenuInsert", entry(InsertAction), "&Insert Character"},
        {"zMenuDelete", entry(DeleteAction), "&Delete Character"},
        {"zMenuClear", entry(ClearAction), "&Clear Characters"},
        {"zMenuSlice", entry(SliceAction), "&Slice..."},
        {"zMenuZoomIn", entry(ZoomInAction), "Zoom &In"},
        {"zMenuZoomOut", entry(ZoomOutAction), "Zoom &Out"},
        {"zMenuFit", entry(FitAction), "&Fit Height"},
        {"zMenuAbout", entry(AboutAction), "&About Kalligon"},
        {"zOpenFontTitle", message(FMsgOpenFontTitle), "Open Font"},
        {"zSaveFontTitle", message(FMsgSaveFontTitle), "Save Font"},
        {"zOpenImgTitle", message(FMsgOpenImageTitle), "Open Image"},
        {"zSaveImgTitle", message(FMsgSaveImageTitle), "Save Image as PCX"},
        {"zRecentMissing", message(FMsgRecentMissing),
         "%1 is no longer there; it was removed from the recent files."},
        {"zClearRecent", entry(ClearRecentAction), "&Clear List"},
        {"zSaveButton", message(FSaveButtons.Save), "Save"},
        {"zDiscard", message(FSaveButtons.Discard), "Discard"},
        {"zCancel", message(FSaveButtons.Cancel), "Cancel"},
        {"zPreview", [this](const QString& text) { EngineTabs->setTabText(0, text); }, "Preview"},
        {"zFindings", message(FMsgFindings), "Findings"},
        {"zNoFindings", message(FMsgNoFindings),
         "no findings: the game shows this font as the editor does"},
        {"zSample", message(FPreviewTexts.Sample), "Text:"},
        {"zBank", message(FPreviewTexts.Bank), "Bank:"},
        {"zAlign", message(FPreviewTexts.Align), "Align:"},
        {"zScale", message(FPreviewTexts.Scale), "Scale:"},
        {"zBackground", message(FPreviewTexts.Background), "Background:"},
        {"zLeft", message(FPreviewTexts.Left), "Left"},
        {"zCentre", message(FPreviewTexts.Centre), "Centre"},
        {"zRight", message(FPreviewTexts.Right), "Right"},
        {"zCheckerboard", message(FPreviewTexts.Checkerboard), "Checkerboard"},
        {"zBlack", message(FPreviewTexts.Black), "Black"},
        {"zWhite", message(FPreviewTexts.White), "White"},
        {"zGrey", message(FPreviewTexts.Grey), "Grey"},
        {"zNoDefSection", message(FPreviewTexts.NoDef),
         "The game finds no [Def] section in this font and stops."},
        {"zOnly8Bit", message(FPreviewTexts.Not8Bit), "The game draws only 8-bit pictures."},
        {"zSlice", hint(SliceButton),
         "Slice: find the glyphs in the picture and propose them as the characters' places"},
        {"zSliceFound", message(FMsgSliceFound), "Slicing: %1 glyphs found for %2 characters."},
        {"zSliceGap", message(FMsgSliceGap), "Gap:"},
        {"zApply", message(FMsgApply), "Apply"},
        {"zSliceNot8Bit", message(FMsgSliceNot8Bit),
         "Slicing reads 8-bit pictures only: open the image again to make it 8-bit."},
        {"zImg8Bit", message(FMsgImageMadeEightBit),
         "The image had no palette: it was made 8-bit (256 colours), as the game needs."},
        {"zImgWidened", message(FMsgImageWidened),
         "The image was made 8-bit with its own colours, as the game needs."},
        {"zMenuEightBit", entry(EightBitAction), "Make Picture &8-bit..."},
        {"zMenuEncoding", title(EncodingMenu), "Glyph Name &Encoding"},
        {"zQtTranslation", message(FQtTranslation)},
        {"zUnexpectedError", message(FMsgUnexpectedError), "Unexpected error"},
        {"zCannotOpen", message(FMsgCannotOpen), "Cannot open file \"%1\". %2"},
        {"zCannotCreate", message(FMsgCannotCreate), "Cannot create file \"%1\". %2"},
        {"zNotAFont", message(FMsgNotAFont), "%1 is not a MUGEN font file (.fnt)"},
        {"zCannotReadImg", message(FMsgCannotReadImage), "Cannot read image \"%1\". %2"},
        {"zDepthNotShown", message(FMsgDepthNotShown),
         "The picture cannot be shown: its depth is not supported (PCX of 1, 4, 8 or 24 bits "
         "per pixel)."},
        {"zPixelIndex", message(FMsgPixelIndex), "index %1"},
        {"zMenuCp1252", entry(Windows1252Action), "&Windows-1252 (Western)"},
        {"zMenuShiftJis", entry(ShiftJisAction), "&Shift-JIS (Japanese)"},
        {"zBgTitle", message(FBackgroundTexts.Title), "Transparent colour"},
        {"zBgQuestion", message(FBackgroundTexts.Question),
         "The picture is made 8-bit. Which colour becomes index 0, the one the game leaves "
         "transparent?"},
        {"zBgTopLeft", message(FBackgroundTexts.TopLeft), "The top-left pixel's colour"},
        {"zBgOwn", message(FBackgroundTexts.OwnTransparency), "The picture's own transparency"},
        {"zBgPicked", message(FBackgroundTexts.Picked), "This colour:"},
        {"zBgPick", message(FBackgroundTexts.PickColour), "Pick..."},
        {"zOK", message(FBackgroundTexts.Ok), "OK"},
        {"zCancel", message(FBackgroundTexts.Cancel), "Cancel"},
        {"zNotAPicture", message(FMsgNotAPicture),
         "This file is not a picture Kalligon can read (PCX, PNG, BMP or GIF)."},
    };
    // The history steps' names; English for keys a file lacks.
    for (const TStepNameText& step : kStepNameTexts) {
        table.push_back({step.Key, message(FStepNames[step.Kind]), step.English});
    }
    // The font doctor's messages, "zFinding." and the message's name; English for keys a file
    // lacks.
    const std::vector<engine::TFindingText>& findingTexts = engine::FindingTexts();
    std::vector<std::string> findingKeys;
    findingKeys.reserve(findingTexts.size());
    TFindingsPanel::TMessageTexts findingMessages;
    for (const engine::TFindingText& text : findingTexts) {
        findingKeys.push_back(FindingTextKey(text));
    }
    for (std::size_t i = 0; i < findingTexts.size(); ++i) {
        const std::string id = findingTexts[i].Id;
        table.push_back(
            {findingKeys[i],
             [&findingMessages, id](const QString& text) { findingMessages[id] = text; },
             findingTexts[i].English});
    }
    std::vector<std::string_view> keys;
    for (const TLanguageText& row : table) {
        keys.push_back(row.Key);
    }
    const std::vector<std::optional<std::string>> values = ReadLanguageValues(fileName, keys);
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i].Apply(QString::fromUtf8(values[i] ? *values[i] : table[i].Fallback));
    }
    ApplyQtTranslation();
    Findings->SetTexts(FMsgFindings, FMsgNoFindings);
    Findings->SetMessageTexts(std::move(findingMessages));
    Preview->SetTexts(FPreviewTexts);
    SliceBar->SetTexts(FMsgSliceFound, FMsgSliceGap, FMsgApply, FSaveButtons.Cancel);
    UpdateHistoryControls();  // the hints take the new words
    UpdateEngineViews();      // the findings tab takes the new word
}

}  // namespace kalligon
