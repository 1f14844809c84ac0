#pragma once
// The commands that make a font of another kind of font, or write one: File > New from Font
// (TNewFromFontDialog, generate::GenerateFont), File > Export as FNT v2 (fontv2::ExportFontV2File)
// and the reading of a version-2 font that Open hands over for a .def file
// (fontv2::ImportFontV2File). A font made or read here is new and unsaved: it has no file, so
// Save asks for a name.
//
// Error contract: the methods raise; the window's handlers catch.

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace kalligon {

class TDialogs;
class TFontCommands;
class TFontDocument;
class TLanguageTexts;
class TNewFromFontDialog;

class TNewFontCommands : public QObject {
    Q_OBJECT
public:
    // `files` asks for file names as Open and Save do; `settingsFile` names the settings file.
    TNewFontCommands(TFontDocument& document, TDialogs& dialogs, TFontCommands& files,
                     QWidget& window, const TLanguageTexts& texts,
                     std::function<std::string()> settingsFile);

    // Shows the dialog with its last settings; OK makes the font it shows the document's.
    // Unsaved changes are asked about first.
    void NewFromFont();
    // Asks for NAME.def and writes NAME.def and NAME.sff; the font stays as it is.
    void ExportV2();
    // Reads the version-2 font `fileName` (.def) as a new font. A TrueType one is refused with
    // a message that points to New from Font; false then, and the font stays as it was.
    bool OpenV2(const QString& fileName);

    void Retranslate(const TLanguageTexts& texts);

signals:
    // The document holds a font made or read here.
    void FontMade();

private:
    TNewFromFontDialog& Dialog();

    TFontDocument& FDocument;
    TDialogs& FDialogs;
    TFontCommands& FFiles;
    QWidget& FWindow;
    const TLanguageTexts& FTexts;
    std::function<std::string()> FSettingsFile;
    TNewFromFontDialog* FDialog = nullptr;
};

}  // namespace kalligon
