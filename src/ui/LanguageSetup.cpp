/*
 * Connects the language combo box to the language files. SetUp reads the saved language name,
 * fills the list from the language folder without emitting selection signals, selects the saved
 * entry and applies it. ApplySelected turns the list's text back into a file name and loads that
 * file if it exists; Load replaces the texts, swaps Qt's own translator and emits Changed. Empty
 * locations fall back to the program's default folder and settings file.
 */
#include "ui/LanguageSetup.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QSignalBlocker>

#include <utility>

#include "i18n/Languages.h"
#include "platform/FileSystem.h"
#include "platform/StringList.h"
#include "settings/Settings.h"
#include "ui/FontText.h"

namespace kalligon {

TLanguageSetup::TLanguageSetup(QComboBox& list, QObject* parent) : QObject(parent), FList(list) {}

void TLanguageSetup::SetLocations(std::string languagesFolder, std::string settingsFile) {
    FLanguagesFolder = std::move(languagesFolder);
    FSettingsFile = std::move(settingsFile);
}

std::string TLanguageSetup::LanguagesFolderPath() const {
    return FLanguagesFolder.empty() ? LanguagesFolder() : FLanguagesFolder;
}

std::string TLanguageSetup::SettingsFilePath() const {
    return FSettingsFile.empty() ? SettingsFileName() : FSettingsFile;
}

void TLanguageSetup::SetUp() {
    const std::string savedName = ReadSavedLanguage(SettingsFilePath());
    const TStringList names = ListLanguages(LanguagesFolderPath());
    {
        // Filling the list is not a pick; the selection is applied once, below.
        const QSignalBlocker blocker(&FList);
        FList.clear();
        for (const std::string& name : names) {
            FList.addItem(FileNameToQString(name));
        }
        FList.setCurrentIndex(FindLanguageIndex(names, savedName));
    }
    // Called explicitly because the blocked setCurrentIndex emitted nothing.
    ApplySelected();
}

void TLanguageSetup::ApplySelected() {
    const std::string fileName =
        LanguageFileName(LanguagesFolderPath(), QStringToFileName(FList.currentText()));
    // A missing file leaves the current texts and translator as they were, and Changed is not
    // emitted.
    if (FileExists(fileName)) {
        Load(fileName);
    }
}

void TLanguageSetup::Save() {
    // Stores the entry in its file-name form, which SetUp matches against the listed names next
    // time.
    WriteSavedLanguage(SettingsFilePath(), QStringToFileName(FList.currentText()));
}

void TLanguageSetup::Load(const std::string& fileName) {
    FTexts = TLanguageTexts::Read(fileName);
    // The translator is in place before Changed reaches the receivers.
    ApplyQtTranslation();
    emit Changed(FTexts);
}

void TLanguageSetup::ApplyQtTranslation() {
    // The old translator is removed before it is destroyed, so the application never keeps a
    // translator that no longer exists and only one qtbase translation is installed at a time.
    if (FQtTranslator != nullptr) {
        QCoreApplication::removeTranslator(FQtTranslator.get());
        FQtTranslator.reset();
    }
    const QString qtTranslation = FTexts.Text("zQtTranslation");
    if (qtTranslation.isEmpty()) {
        // No suffix: Qt's texts stay in English.
        return;
    }
    auto translator = std::make_unique<QTranslator>();
    // If the file is not installed, the translator is dropped and Qt stays English.
    if (translator->load(QStringLiteral("qtbase_") + qtTranslation,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator.get());
        // Kept here so the installed translator lives until it is removed.
        FQtTranslator = std::move(translator);
    }
}

}  // namespace kalligon
