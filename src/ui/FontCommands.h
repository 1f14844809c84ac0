#pragma once
// The commands on the font as a whole: New, Open, Save, Save As, the recent fonts (the Open
// button's drop-down and the File menu's submenu) and the definition text dialog; and what they
// remember in the settings file: the recent fonts, the folder the file dialogs start in and the
// size of the definition text dialog. They work on the document and ask through TDialogs.
//
// Error contract: the methods raise; the window's handlers catch. A font that cannot be read
// leaves the document as it was.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/StringList.h"
#include "ui/CommandTexts.h"

class QAction;
class QMenu;
class QMimeData;
class QToolButton;
class QWidget;

namespace kalligon {

class TDialogs;
class TFontDocument;
class TLanguageTexts;
class TTextForm;

class TFontCommands : public QObject {
    Q_OBJECT
public:
    // The filters of the file dialogs, in the form the window's definition gives them;
    // QtNameFilter turns one into Qt's form.
    static constexpr const char* kFontFilter = "Mugen Font File (*.fnt)|*.fnt";
    static constexpr const char* kPcxFilter = "ZSoft PaintBrush (*.pcx)|*.pcx";
    // Open's: a font file, or a version-2 font's definition.
    static constexpr const char* kOpenFilter =
        "Mugen Font File (*.fnt)|*.fnt|Mugen Font v2 (*.def)|*.def";

    // `window` parents the dialogs; `guard` runs the recent list's entries; `settingsFile` names
    // the settings file; `pictureEmpty` tells whether the window shows no picture (nothing to save
    // then). `openButton` shows the recent fonts as its drop-down.
    TFontCommands(TFontDocument& document, TDialogs& dialogs, QWidget& window,
                  const TLanguageTexts& texts, TGuard guard,
                  std::function<std::string()> settingsFile, std::function<bool()> pictureEmpty,
                  QToolButton* openButton);

    void SetTextForm(TTextForm* textForm) { FTextForm = textForm; }
    // What reads a version-2 font (a .def file) in place of Open's reading; true when it did.
    void SetDefinitionOpener(std::function<bool(const QString&)> opener) {
        FDefinitionOpener = std::move(opener);
    }

    // One empty entry, type Fixed, parameters 0, no file, no picture.
    void New();
    // Asks for a font and opens it.
    void Open();
    // Reads `fileName` whole first; the document's font is replaced only once it has been read.
    // A .def file goes to the definition opener.
    void OpenFile(const QString& fileName);
    // True when the font was written.
    bool Save();
    bool SaveAs();
    // Asks "Save changes to NAME.fnt?" when the font has unsaved changes; true when the work
    // may go on (nothing to save, saved, or discarded).
    bool MayDiscardChanges();
    // Opens a font of the recent list; a file that is no longer there leaves the list, and a
    // message box says so.
    void OpenRecent(const QString& fileName);
    void ClearRecent();
    std::vector<std::string> RecentFiles() const;
    void ShowRecentFiles() noexcept;
    QMenu* RecentMenu() const { return FRecentMenu; }

    // The definition text dialog on the font's text, `line` (1-based; 0 the top) selected; OK
    // reads the text back as one step of the history.
    void EditDefinitionText(int line);
    // Reads `lines` into the current font (parameters the text does not name are kept) as one
    // step of the history; a text that does not read changes nothing and raises.
    void ParseDefinition(const TStringList& lines);

    // The file dialogs, starting in the font's folder, else the last one used; the folder of a
    // chosen file is remembered.
    std::optional<QString> AskOpenFile(const QString& title, const QString& filter);
    std::optional<QString> AskSaveFile(const QString& title, const QString& filter,
                                       const QString& defaultExt);
    // Asks before `fileName` is replaced; true when it may be written.
    bool ConfirmOverwrite(const QString& fileName);
    // The one local font file (.fnt or .def) a drag carries; empty when it carries anything else.
    static QString DroppedFont(const QMimeData* mime);
    // The font's file name without its folder, or "untitled" in the user's language.
    QString ShownFontName() const;
    void Retranslate(const TLanguageTexts& texts);

signals:
    // New (opened false) or Open replaced the font.
    void FontReplaced(bool opened);
    // Save As gave the font another file.
    void FontRenamed();

private:
    bool SaveNeedsPicture();
    QString DialogFolder() const;
    void RememberFolder(const QString& fileName) noexcept;
    void RememberRecentFile(const std::string& path) noexcept;
    void SaveRecentFiles(const std::vector<std::string>& files) noexcept;
    void RestoreTextFormSize() noexcept;
    void RememberTextFormSize() noexcept;

    TFontDocument& FDocument;
    TDialogs& FDialogs;
    QWidget& FWindow;
    const TLanguageTexts& FTexts;
    TGuard FGuard;
    std::function<std::string()> FSettingsFile;
    std::function<bool()> FPictureEmpty;
    QToolButton* FOpenButton;
    TTextForm* FTextForm = nullptr;
    std::function<bool(const QString&)> FDefinitionOpener;
    QMenu* FRecentMenu;
    QAction* FClearRecentAction;
};

}  // namespace kalligon
