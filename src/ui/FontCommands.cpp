/*
 * Carries out the commands on the whole font: New, Open (a .def handed to the definition opener
 * when one is set), Save and Save As, the recent-fonts menu and the definition text dialog. The
 * settings file keeps the recent list, the dialogs' last folder and the text dialog's size.
 * Opening reads into a fresh TFNT and TFontModel and replaces the document only once both have
 * read. The picture is set aside meanwhile and given back if reading raises. Settings are read and
 * written in noexcept helpers, so a failing settings file never stops a command, and the recent
 * menu is rebuilt from that file after every change to the list.
 */
#include "ui/FontCommands.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

#include "document/Fnt.h"
#include "fontv2/FontV2Files.h"
#include "platform/Encoding.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "settings/Settings.h"
#include "ui/CommandTexts.h"
#include "ui/Dialogs.h"
#include "ui/FontDocument.h"
#include "ui/FontText.h"
#include "ui/LanguageTexts.h"
#include "ui/TextForm.h"

namespace kalligon {

namespace {

constexpr const char* kLastFolderKey = "LastFolder";  // in the settings' main section
// The text dialog's width and height are kept in a section of their own, as decimal text.
constexpr const char* kTextFormSection = "TextForm";
constexpr const char* kWidthKey = "Width";
constexpr const char* kHeightKey = "Height";

}  // namespace

TFontCommands::TFontCommands(TFontDocument& document, TDialogs& dialogs, QWidget& window,
                             const TLanguageTexts& texts, TGuard guard,
                             std::function<std::string()> settingsFile,
                             std::function<bool()> pictureEmpty, QToolButton* openButton)
    : QObject(&window),
      FDocument(document),
      FDialogs(dialogs),
      FWindow(window),
      FTexts(texts),
      FGuard(std::move(guard)),
      FSettingsFile(std::move(settingsFile)),
      FPictureEmpty(std::move(pictureEmpty)),
      FOpenButton(openButton) {
    // The menu and the Clear List action are children of the window, so Qt deletes them with it.
    FRecentMenu = new QMenu(&window);
    FRecentMenu->setObjectName(QStringLiteral("RecentMenu"));
    FClearRecentAction = new QAction(QStringLiteral("&Clear List"), &window);
    FClearRecentAction->setObjectName(QStringLiteral("ClearRecentAction"));
    // Clear List writes an empty list, and SaveRecentFiles then rebuilds the menu.
    connect(FClearRecentAction, &QAction::triggered, this, &TFontCommands::ClearRecent);
    // A click on Open opens the file dialog; holding the button down shows the list.
    FOpenButton->setPopupMode(QToolButton::DelayedPopup);
    // Filled from the settings file at once, so the Open button has its drop-down (or none, for an
    // empty list) from the start.
    ShowRecentFiles();
}

void TFontCommands::Retranslate(const TLanguageTexts& texts) {
    // Only Clear List needs a translated text; the recent entries show file names.
    FClearRecentAction->setText(texts.Text("zClearRecent"));
}

void TFontCommands::New() {
    TFontModel model;
    model.New();
    // The document takes an empty TFNT with the new model; FontReplaced(false) tells listeners
    // that no file was opened.
    FDocument.Reset(std::make_unique<TFNT>(), std::move(model));
    emit FontReplaced(false);
}

void TFontCommands::Open() {
    const std::optional<QString> path =
        AskOpenFile(FTexts.Text("zOpenFontTitle"), QtNameFilter(QString::fromLatin1(kOpenFilter)));
    if (path) {
        OpenFile(*path);
    }
}

void TFontCommands::OpenFile(const QString& fileName) {
    const std::string path = QStringToFileName(fileName);
    // Without an opener set, a .def goes on to the .fnt reading below.
    if (FDefinitionOpener && fontv2::IsDefinitionFile(path)) {
        if (FDefinitionOpener(fileName)) {
            // Listed only when the opener says it read the font; the absolute path names the file
            // whatever the current folder is.
            RememberRecentFile(QStringToFileName(QFileInfo(fileName).absoluteFilePath()));
        }
        return;
    }
    auto fnt = std::make_unique<TFNT>();
    TFontModel model;
    // The font shown holds no decoded picture while the other one is read.
    FDocument.SetPictureAside();
    // Every exception leaving the try block, rethrown ones too, passes this destructor, which
    // gives the document its picture back.
    struct TRestore {
        TFontDocument* Document;
        ~TRestore() {
            if (Document != nullptr) {
                Document->RestorePicture();
            }
        }
    } restore{&FDocument};
    try {
        fnt->LoadFromFile(path);
        model.ParseDefinition(fnt->FDefinition);
    } catch (const EConvertError& error) {
        // These messages quote definition bytes, so they are turned from Windows-1252 into UTF-8
        // and given the file's name.
        throw Exception(FileError(path, Windows1252ToUtf8(error.what())));
    } catch (const EFileStreamError&) {
        throw;  // these name the file already, and are worded where they are shown
    } catch (const ENotAFont&) {
        throw;
    } catch (const Exception& error) {
        throw Exception(FileError(path, error.what()));
    }
    model.FFileName = path;
    // Disarmed once both reads succeeded, so the set-aside picture does not come back over the new
    // font.
    restore.Document = nullptr;
    FDocument.Reset(std::move(fnt), std::move(model));
    emit FontReplaced(true);
    // Listed last, after FontReplaced; the call is noexcept, so a failing settings file cannot
    // undo the open.
    RememberRecentFile(QStringToFileName(QFileInfo(fileName).absoluteFilePath()));
}

bool TFontCommands::Save() {
    // SaveNeedsPicture has already shown its error box, so the caller only sees false.
    if (SaveNeedsPicture()) {
        return false;
    }
    const std::string& file = FDocument.Model().FFileName;
    // Written in place only when the font has a file that still exists; an untitled font, or one
    // whose file is gone, goes through Save As.
    if (!file.empty() && FileExists(file)) {
        // SaveToFile writes the TFNT's FDefinition, so the model's current definition must be
        // composed into it first.
        FDocument.Model().ComposeDefinition(FDocument.Fnt().FDefinition);
        FDocument.Fnt().SaveToFile(file);
        // Reached only when SaveToFile returned, so a save that raises leaves the document
        // modified.
        FDocument.MarkSaved();
        return true;
    }
    return SaveAs();
}

bool TFontCommands::SaveAs() {
    if (SaveNeedsPicture()) {
        return false;
    }
    std::optional<QString> chosen =
        AskSaveFile(FTexts.Text("zSaveFontTitle"), QtNameFilter(QString::fromLatin1(kFontFilter)),
                    QStringLiteral("fnt"));
    if (!chosen) {
        return false;
    }
    const QString fileName = WithDefaultExt(*chosen, QStringLiteral("fnt"));
    if (!ConfirmOverwrite(fileName)) {
        return false;
    }
    const std::string path = QStringToFileName(fileName);
    FDocument.Model().ComposeDefinition(FDocument.Fnt().FDefinition);
    FDocument.Fnt().SaveToFile(path);
    // Renamed before FontRenamed is emitted, so listeners already see the new name.
    FDocument.Rename(path);
    // The same font under another name: its history stays, saved at this step.
    FDocument.MarkSaved();
    emit FontRenamed();
    RememberRecentFile(QStringToFileName(QFileInfo(fileName).absoluteFilePath()));
    return true;
}

bool TFontCommands::SaveNeedsPicture() {
    if (!FPictureEmpty()) {
        return false;
    }
    FDialogs.Error(&FWindow, FTexts.Text("zSaveNoPicture"));
    return true;
}

bool TFontCommands::MayDiscardChanges() {
    if (!FDocument.Modified()) {
        return true;
    }
    QString text = FTexts.Text("zSaveChanges");
    // Every "%1" in the message becomes the file name, or the untitled text.
    text.replace(QStringLiteral("%1"), ShownFontName());
    switch (FDialogs.AskSave(&FWindow, text, SaveButtonsOf(FTexts))) {
        case TSaveAnswer::Save:
            // Save's own result is passed on, so a Save As cancelled at its file dialog returns
            // false and the caller stops.
            return Save();  // a cancelled or failed save keeps everything as it was
        case TSaveAnswer::Discard:
            return true;
        case TSaveAnswer::Cancel:
            break;
    }
    return false;
}

bool TFontCommands::ConfirmOverwrite(const QString& fileName) {
    if (!FileExists(QStringToFileName(fileName))) {
        return true;
    }
    // Built as zFile, the file name and zExists on one line, then zOverwrite on the next.
    QString message = FTexts.Text("zFile") + QLatin1Char(' ') + QFileInfo(fileName).fileName() +
                      QLatin1Char(' ') + FTexts.Text("zExists") + QLatin1Char('\n') +
                      FTexts.Text("zOverwrite");
    return FDialogs.Question(&FWindow, FTexts.Text("zAtention"), message);
}

QString TFontCommands::ShownFontName() const {
    const std::string& file = FDocument.Model().FFileName;
    return file.empty() ? FTexts.Text("zUntitled") : FileNameToQString(ExtractFileName(file));
}

QString TFontCommands::DroppedFont(const QMimeData* mime) {
    // Exactly one URL is taken; a drop of two files gives an empty string.
    if (mime == nullptr || !mime->hasUrls() || mime->urls().size() != 1) {
        return {};
    }
    const QUrl url = mime->urls().front();
    const QString path = url.toLocalFile();
    // The extension test ignores case, so "FONT.FNT" and "a.Def" are both taken.
    if (!url.isLocalFile() || !(path.endsWith(QStringLiteral(".fnt"), Qt::CaseInsensitive) ||
                                path.endsWith(QStringLiteral(".def"), Qt::CaseInsensitive))) {
        return {};
    }
    return path;
}

// --- Recent fonts ---

std::vector<std::string> TFontCommands::RecentFiles() const {
    // Read from the settings file on each call; no copy is kept here.
    return ReadRecentFiles(FSettingsFile());
}

void TFontCommands::RememberRecentFile(const std::string& path) noexcept {
    try {
        SaveRecentFiles(WithRecentFile(RecentFiles(), path));
    } catch (...) {
        // Reading or merging the list raised: the menu is still rebuilt from what the file holds.
        ShowRecentFiles();
    }
}

void TFontCommands::SaveRecentFiles(const std::vector<std::string>& files) noexcept {
    try {
        WriteRecentFiles(FSettingsFile(), files);
    } catch (...) {
        // The font is open all the same; only the list is not kept.
    }
    // Runs whether or not the write succeeded, so the menu shows what the file really holds.
    ShowRecentFiles();
}

void TFontCommands::ShowRecentFiles() noexcept {
    try {
        // Taken out and deleted later, not at once: the entry that opened a file is still
        // emitting its signal when the list is shown again.
        for (QAction* old : FRecentMenu->actions()) {
            // The Clear List action is taken out too but kept alive; it goes back in after the
            // separator below.
            FRecentMenu->removeAction(old);
            if (old != FClearRecentAction) {
                old->deleteLater();
            }
        }
        const std::vector<std::string> files = RecentFiles();
        int number = 0;
        for (const std::string& path : files) {
            QString shown = FileNameToQString(path);
            // '&' is doubled so Qt shows it as written, and "&N" makes the number the access key:
            // entry 2, "A&B.fnt", becomes "&2 A&&B.fnt" and reads "2 A&B.fnt".
            shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
            ++number;
            QAction* entry =
                FRecentMenu->addAction(QStringLiteral("&%1 %2").arg(number).arg(shown));
            const QString fileName = FileNameToQString(path);
            connect(entry, &QAction::triggered, this,
                    [this, fileName] { FGuard([&] { OpenRecent(fileName); }); });
        }
        FRecentMenu->addSeparator();
        FRecentMenu->addAction(FClearRecentAction);
        // The File menu's submenu is greyed out while the list is empty.
        FRecentMenu->menuAction()->setEnabled(!files.empty());
        // No drop-down on Open while there is nothing to list.
        FOpenButton->setMenu(files.empty() ? nullptr : FRecentMenu);
    } catch (...) {
        // The list stays as it was shown.
    }
}

void TFontCommands::OpenRecent(const QString& fileName) {
    const std::string path = QStringToFileName(fileName);
    // A vanished file leaves the list, and the menu is rebuilt, before the error box names it; the
    // open font stays as it is.
    if (!FileExists(path)) {
        std::vector<std::string> files = RecentFiles();
        std::erase(files, path);
        SaveRecentFiles(files);
        QString text = FTexts.Text("zRecentMissing");
        FDialogs.Error(&FWindow, text.replace(QStringLiteral("%1"), fileName));
        return;
    }
    // Unsaved changes are asked about only when there is a file to open.
    if (MayDiscardChanges()) {
        OpenFile(fileName);
    }
}

void TFontCommands::ClearRecent() {
    SaveRecentFiles({});
}

// --- File dialogs ---

QString TFontCommands::DialogFolder() const {
    // The font's own folder comes first, then the last folder used; an unreadable settings file
    // gives an empty folder, the dialog's default.
    const std::string fontFolder = ExtractFilePath(FDocument.Model().FFileName);
    if (!fontFolder.empty()) {
        return FileNameToQString(fontFolder);
    }
    try {
        return FileNameToQString(
            ReadSetting(FSettingsFile(), kSettingsSection, kLastFolderKey, ""));
    } catch (...) {
        return {};
    }
}

std::optional<QString> TFontCommands::AskOpenFile(const QString& title, const QString& filter) {
    std::optional<QString> chosen = FDialogs.OpenFile(&FWindow, title, filter, DialogFolder());
    if (chosen) {
        // Only a chosen file moves the remembered folder; a cancelled dialog keeps the old one.
        RememberFolder(*chosen);
    }
    return chosen;
}

std::optional<QString> TFontCommands::AskSaveFile(const QString& title, const QString& filter,
                                                  const QString& defaultExt) {
    std::optional<QString> chosen =
        FDialogs.SaveFile(&FWindow, title, filter, defaultExt, DialogFolder());
    if (chosen) {
        RememberFolder(*chosen);
    }
    return chosen;
}

void TFontCommands::RememberFolder(const QString& fileName) noexcept {
    try {
        const std::string folder = ExtractFilePath(QStringToFileName(fileName));
        const std::string settings = FSettingsFile();
        // Written only when the folder changed, so not every dialog rewrites the settings file.
        if (!folder.empty() &&
            ReadSetting(settings, kSettingsSection, kLastFolderKey, "") != folder) {
            WriteSetting(settings, kSettingsSection, kLastFolderKey, folder);
        }
    } catch (...) {
        // Only the folder is not remembered.
    }
}

// --- The definition text dialog ---

void TFontCommands::EditDefinitionText(int line) {
    // Nothing happens until SetTextForm has given a dialog.
    if (FTextForm == nullptr) {
        return;
    }
    TStringList lines;
    // The text is composed afresh from the model, not taken from the TFNT.
    FDocument.Model().ComposeDefinition(lines);
    QStringList shown;
    for (const std::string& text : lines) {
        shown << FontTextToQString(text);
    }
    const QString before = shown.join(QLatin1Char('\n'));
    QPlainTextEdit* memo = FTextForm->Memo1;
    memo->setPlainText(before);
    if (line > 0) {
        // Opened from a finding: its line selected and in view.
        QTextCursor cursor(memo->document()->findBlockByNumber(line - 1));
        cursor.select(QTextCursor::LineUnderCursor);
        memo->setTextCursor(cursor);
        memo->centerCursor();
    }
    RestoreTextFormSize();
    const int result = FDialogs.Exec(*FTextForm);
    // Remembered whether the dialog was accepted or cancelled.
    RememberTextFormSize();
    if (result != QDialog::Accepted) {
        return;
    }
    // The document's raw text: toPlainText would turn a no-break space (byte 0xA0, a trail byte
    // of many double-byte glyphs) into a space. Blocks are separated by U+2029.
    QString text = memo->document()->toRawText();
    // U+2028, which Shift+Enter types, becomes a line break as well.
    text.replace(QChar(0x2029), QLatin1Char('\n')).replace(QChar(0x2028), QLatin1Char('\n'));
    // Compared with the same joined form that was shown, so OK without an edit adds no history
    // step.
    if (text == before) {
        return;  // OK without an edit changes nothing
    }
    TStringList typed;
    typed.SetText(QStringToFontText(text));
    // The dialog shows every line ending alike: the text's own breaks go back in, so that an
    // edit changes only the lines it touched.
    KeepLineBreaks(typed, lines);
    // A text that does not read raises from here, and the document stays as it was.
    ParseDefinition(typed);
}

void TFontCommands::ParseDefinition(const TStringList& lines) {
    // A copy is parsed, so a failure leaves the document's model untouched, and parameters the
    // text does not name keep the copy's values.
    TFontModel model = FDocument.Model();
    try {
        model.ParseDefinition(lines);
    } catch (const EConvertError& error) {
        // The message quotes definition bytes (Windows-1252); the error box takes UTF-8.
        throw EConvertError(Windows1252ToUtf8(error.what()));
    }
    // The current character goes back to the first entry, whatever the new text holds.
    model.FCurrentChar = 0;
    FDocument.ReplaceDefinition(lines, std::move(model));
}

void TFontCommands::RestoreTextFormSize() noexcept {
    try {
        const std::string settings = FSettingsFile();
        const auto number = [&settings](const char* key) {
            try {
                // std::stoi raises invalid_argument or out_of_range, both logic_error, so a
                // missing key's "" reads as 0.
                return std::stoi(ReadSetting(settings, kTextFormSection, key, ""));
            } catch (const std::logic_error&) {
                return 0;  // missing or not a number
            }
        };
        const QSize size(number(kWidthKey), number(kHeightKey));
        // Used only when both sides are positive, and never smaller than the minimum size hint: a
        // stored 100x50 with a hint of 300x200 gives 300x200.
        if (size.width() > 0 && size.height() > 0) {
            FTextForm->resize(size.expandedTo(FTextForm->minimumSizeHint()));
        }
    } catch (...) {
        // The dialog keeps the size it has.
    }
}

void TFontCommands::RememberTextFormSize() noexcept {
    try {
        const std::string settings = FSettingsFile();
        const QSize size = FTextForm->size();
        for (const auto& [key, value] :
             {std::pair{kWidthKey, size.width()}, std::pair{kHeightKey, size.height()}}) {
            const std::string text = std::to_string(value);
            // Written only when the value changed, as the folder is.
            if (ReadSetting(settings, kTextFormSection, key, "") != text) {
                WriteSetting(settings, kTextFormSection, key, text);
            }
        }
    } catch (...) {
        // Only the size is not remembered.
    }
}

}  // namespace kalligon
