#pragma once
// The window's language: the language list (ComboBox2), applying a language file's texts, Qt's
// own translation for the language, and the settings file that remembers the chosen language.
//
// Language names are file names: they go to and from the list through QFile's file name
// encoding, so a name always leads back to its file. The texts inside a language file arrive
// as UTF-8 (ReadLanguageValues decodes older Windows-1252 files).

#include <QObject>
#include <QTranslator>

#include <memory>
#include <string>

#include "ui/LanguageTexts.h"

class QComboBox;

namespace kalligon {

class TLanguageSetup : public QObject {
    Q_OBJECT
public:
    explicit TLanguageSetup(QComboBox& list, QObject* parent = nullptr);

    // Where the language files and the settings file are: by default LanguagesFolder() and
    // SettingsFileName() of the running program.
    void SetLocations(std::string languagesFolder, std::string settingsFile);
    std::string SettingsFilePath() const;

    // Fills the list and applies the language the settings file names (these raise).
    void SetUp();
    // Applies the language picked in the list.
    void ApplySelected();
    // The settings file remembers the language picked.
    void Save();
    // Applies every text a language file names; a missing key blanks its texts.
    void Load(const std::string& fileName);
    // The texts the window and its panels show now.
    const TLanguageTexts& Texts() const { return FTexts; }

signals:
    // Another language's texts were read: everything that shows a text takes it again.
    void Changed(const kalligon::TLanguageTexts& texts);

private:
    std::string LanguagesFolderPath() const;
    // Qt's own texts in the language "zQtTranslation" names, the file name suffix of Qt's own
    // translation ("es": qtbase_es.qm; English when it names none or its file is not
    // installed).
    void ApplyQtTranslation();

    QComboBox& FList;
    TLanguageTexts FTexts;
    std::unique_ptr<QTranslator> FQtTranslator;
    std::string FLanguagesFolder;  // empty: beside the executable
    std::string FSettingsFile;     // empty: SettingsFileName()
};

}  // namespace kalligon
