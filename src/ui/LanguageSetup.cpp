// The main window's language set-up: the language list ComboBox2, applying a language file to
// every text it names, and the settings file that remembers the chosen language.
//
// Language names are file names: they go to and from the list through QFile's file name
// encoding, so a name always leads back to its file. The texts inside a language file arrive
// as UTF-8 (ReadLanguageTexts decodes older Windows-1252 files).

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "i18n/Languages.h"
#include "i18n/Settings.h"
#include "platform/FileSystem.h"
#include "ui/AboutForm.h"
#include "ui/GradientPanel.h"
#include "ui/MainForm.h"
#include "ui/TextForm.h"

namespace kalligon {

namespace {

QString FileNameToQString(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

std::string QStringToFileName(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

// The window's labels sit at fixed places and take the size of their text.
void SetLabelText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

}  // namespace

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

void TMainForm::LoadLanguage(const std::string& fileName) {
    const auto texts = ReadLanguageTexts(fileName);
    for (std::size_t i = 0; i < kLanguageSettings.size(); ++i) {
        const QString text = QString::fromUtf8(texts[i]);
        switch (kLanguageSettings[i].Target) {
            case TLanguageTarget::MsgOverwrite:
                FMsgOverwrite = text;
                break;
            case TLanguageTarget::MsgAttention:
                FMsgAttention = text;
                break;
            case TLanguageTarget::MsgExists:
                FMsgExists = text;
                break;
            case TLanguageTarget::MsgFile:
                FMsgFile = text;
                break;
            case TLanguageTarget::DefinitionsPanelTitle:
                BasePanel->SetTitle(text);
                break;
            case TLanguageTarget::SizeTypeLabel:
                SetLabelText(Label1, text);
                break;
            case TLanguageTarget::CharSizeLabel:
                SetLabelText(Label5, text);
                break;
            case TLanguageTarget::WidthLabel:
                SetLabelText(Label12, text);
                break;
            case TLanguageTarget::HeightLabel:
                SetLabelText(Label13, text);
                break;
            case TLanguageTarget::SpacingLabel:
                SetLabelText(Label3, text);
                break;
            case TLanguageTarget::OffsetLabel:
                SetLabelText(Label4, text);
                break;
            case TLanguageTarget::ColorsLabel:
                SetLabelText(Label6, text);
                break;
            case TLanguageTarget::ZoomPanelTitle:
                ZoomPanel->SetTitle(text);
                break;
            case TLanguageTarget::PositionGroupCaption:
                GroupBox3->setTitle(text);
                break;
            case TLanguageTarget::StartPixelLabel:
                SetLabelText(Label7, text);
                break;
            case TLanguageTarget::PositionWidthLabel:
                SetLabelText(Label8, text);
                break;
            case TLanguageTarget::CharsLabel:
                SetLabelText(Label9, text);
                break;
            case TLanguageTarget::FixedItem:
                // The font type list is rebuilt; its own change reaction keeps the font type
                // and the position edits in step.
                ComboBox1->clear();
                ComboBox1->addItem(text);
                break;
            case TLanguageTarget::VariableItem:
                ComboBox1->addItem(text);
                ComboBox1->setCurrentIndex(0);
                break;
            case TLanguageTarget::NewHint:
                SpeedButton1->setToolTip(text);
                break;
            case TLanguageTarget::OpenHint:
                SpeedButton2->setToolTip(text);
                break;
            case TLanguageTarget::SaveHint:
                SpeedButton3->setToolTip(text);
                break;
            case TLanguageTarget::SaveAsHint:
                SpeedButton4->setToolTip(text);
                break;
            case TLanguageTarget::AddHint:
                SpeedButton5->setToolTip(text);
                break;
            case TLanguageTarget::DeleteHint:
                SpeedButton6->setToolTip(text);
                break;
            case TLanguageTarget::ClearHint:
                SpeedButton7->setToolTip(text);
                break;
            case TLanguageTarget::OpenImageHint:
                SpeedButton8->setToolTip(text);
                break;
            case TLanguageTarget::SaveImageHint:
                SpeedButton9->setToolTip(text);
                break;
            case TLanguageTarget::TextHint:
                SpeedButton10->setToolTip(text);
                break;
            case TLanguageTarget::AboutHint:
                SpeedButton11->setToolTip(text);
                break;
            case TLanguageTarget::TextDialogCaption:
                if (FTextForm != nullptr) {
                    FTextForm->setWindowTitle(text);
                }
                break;
            case TLanguageTarget::TextDialogOkCaption:
                if (FTextForm != nullptr) {
                    FTextForm->Button1->setText(text);
                }
                break;
            case TLanguageTarget::TextDialogCancelCaption:
                if (FTextForm != nullptr) {
                    FTextForm->Button2->setText(text);
                }
                break;
            case TLanguageTarget::AboutDialogCaption:
                if (FAboutForm != nullptr) {
                    FAboutForm->setWindowTitle(text);
                }
                break;
            case TLanguageTarget::AboutDialogOkCaption:
                if (FAboutForm != nullptr) {
                    FAboutForm->Button1->setText(text);
                }
                break;
            case TLanguageTarget::AboutCredit:
                if (FAboutForm != nullptr) {
                    FAboutForm->SetMadeBy(text);
                }
                break;
            case TLanguageTarget::ImageMadeEightBit:
                FMsgImageMadeEightBit = text;
                break;
        }
    }
}

}  // namespace kalligon
