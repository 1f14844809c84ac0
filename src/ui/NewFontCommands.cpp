/*
 * Implements the commands that replace the document with a font built from another font, or write
 * the document out as a version-2 font. NewFromFont and OpenV2 end the same way: a new TFNT and
 * its model go into the document through Reset, the document is marked unsaved, FontMade is
 * emitted, and only then is any note shown. The New from Font dialog is built at first use and
 * then reused, so its family list and widgets persist between calls. Retranslate reaches the
 * dialog only once it exists. Notes from the version-2 reader and writer are joined one per line
 * into a translated message.
 */
#include "ui/NewFontCommands.h"

#include <QDialog>
#include <QFileInfo>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

#include "document/Fnt.h"
#include "fontv2/FontV2Files.h"
#include "generate/FontFace.h"
#include "generate/Generator.h"
#include "ui/Dialogs.h"
#include "ui/FontCommands.h"
#include "ui/FontDocument.h"
#include "ui/FontText.h"
#include "ui/LanguageTexts.h"
#include "ui/NewFromFontDialog.h"

namespace kalligon {

namespace {

// Description and patterns are separated by '|'; QtNameFilter converts the string before use.
constexpr const char* kDefFilter = "FNT v2 (*.def)|*.def";

// Converts each UTF-8 note and joins them with newlines, so every note sits on its own line of the
// message. An empty vector gives an empty string.
QString Joined(const std::vector<std::string>& lines) {
    QStringList shown;
    for (const std::string& line : lines) {
        shown << QString::fromUtf8(line.data(), qsizetype(line.size()));
    }
    return shown.join(QLatin1Char('\n'));
}

}  // namespace

TNewFontCommands::TNewFontCommands(TFontDocument& document, TDialogs& dialogs, TFontCommands& files,
                                   QWidget& window, const TLanguageTexts& texts,
                                   std::function<std::string()> settingsFile)
    : QObject(&window),
      FDocument(document),
      FDialogs(dialogs),
      FFiles(files),
      FWindow(window),
      FTexts(texts),
      FSettingsFile(std::move(settingsFile)) {
    setObjectName(QStringLiteral("NewFontCommands"));
}

void TNewFontCommands::Retranslate(const TLanguageTexts& texts) {
    if (FDialog != nullptr) {
        FDialog->Retranslate(texts);
    }
}

TNewFromFontDialog& TNewFontCommands::Dialog() {
    if (FDialog == nullptr) {
        // Built on first need and kept in FDialog. It is parented to the window, so it lives as
        // long as the window and keeps its state between uses.
        FDialog = new TNewFromFontDialog(
            FTexts,
            // Over the dialog, in the folder of the file it names: the folder of the fonts
            // edited is remembered only by Open and Save.
            [this](const QString& title, const QString& filter, const QString& current) {
                // Opens in the folder of the file the field already names. With an empty field,
                // OpenFile gets an empty folder and chooses for itself.
                return FDialogs.OpenFile(
                    FDialog, title, filter,
                    current.isEmpty() ? QString() : QFileInfo(current).absolutePath());
            },
            [] { return generate::InstalledFamilies(); }, &FWindow);
    }
    return *FDialog;
}

void TNewFontCommands::NewFromFont() {
    // Checked before anything else, so declining leaves the document untouched and loads no
    // settings.
    if (!FFiles.MayDiscardChanges()) {
        return;
    }
    TNewFromFontDialog& dialog = Dialog();
    // Reloaded on every call, so stored values replace anything changed in a dialog that was then
    // cancelled. Keys never stored keep what the dialog last showed.
    dialog.LoadSettings(FSettingsFile());
    if (FDialogs.Exec(dialog) != QDialog::Accepted) {
        return;
    }
    // Returns the font built when OK was pressed. The settings are saved only after a font is in
    // hand, so a failed build leaves them as they were.
    const generate::TGeneratedFont made = dialog.TakeFont();
    dialog.SaveSettings(FSettingsFile());
    auto fnt = std::make_unique<TFNT>();
    generate::StoreFont(made, *fnt);
    // A copy of the model, so its file name can be cleared without touching `made`.
    TFontModel model = made.Model;
    model.FFileName.clear();
    FDocument.Reset(std::move(fnt), std::move(model));
    FDocument.MarkUnsaved();
    emit FontMade();
    // The missing-characters note comes after FontMade, so the new font is already in place behind
    // the message.
    if (const QString missing = dialog.MissingMessage(made); !missing.isEmpty()) {
        FDialogs.Inform(&FWindow, missing);
    }
}

void TNewFontCommands::ExportV2() {
    const std::optional<QString> chosen =
        FFiles.AskSaveFile(FTexts.Text("zExportV2Title"),
                           QtNameFilter(QString::fromLatin1(kDefFilter)), QStringLiteral("def"));
    if (!chosen) {
        return;
    }
    // WithDefaultExt supplies 'def' where needed. If IsDefinitionFile still rejects the result,
    // '.def' is appended.
    QString fileName = WithDefaultExt(*chosen, QStringLiteral("def"));
    if (!fontv2::IsDefinitionFile(QStringToFileName(fileName))) {
        fileName += QStringLiteral(".def");
    }
    // Asked only after the name is final, so the question names the file that will actually be
    // written.
    if (!FFiles.ConfirmOverwrite(fileName)) {
        return;
    }
    // Both the definition text and the picture are read from the document; nothing in the document
    // changes.
    const std::vector<std::string> notes = fontv2::ExportFontV2File(
        FDocument.DefinitionLines().Text(), FDocument.Fnt().FPCX, QStringToFileName(fileName));
    if (!notes.empty()) {
        QString text = FTexts.Text("zV2ExportNotes");
        // %1 becomes the file's bare name and %2 the notes, one per line.
        FDialogs.Inform(&FWindow, text.replace(QStringLiteral("%1"), QFileInfo(fileName).fileName())
                                      .replace(QStringLiteral("%2"), Joined(notes)));
    }
}

bool TNewFontCommands::OpenV2(const QString& fileName) {
    const std::string path = QStringToFileName(fileName);
    std::vector<std::string> notes;
    std::unique_ptr<TFNT> fnt;
    // Only ETrueTypeV2 is caught here; any other failure of the reader goes on to the caller.
    try {
        fnt = fontv2::ImportFontV2File(path, notes);
    } catch (const fontv2::ETrueTypeV2&) {
        QString text = FTexts.Text("zV2TrueType");
        FDialogs.Error(&FWindow,
                       text.replace(QStringLiteral("%1"), QFileInfo(fileName).fileName()));
        // Returns before Reset, so the open font stays in the document.
        return false;
    }
    // A fresh model is parsed from the definition that the reader stored in the new TFNT, before
    // that TFNT is moved into the document.
    TFontModel model;
    model.ParseDefinition(fnt->FDefinition);
    FDocument.Reset(std::move(fnt), std::move(model));
    FDocument.MarkUnsaved();
    emit FontMade();
    if (!notes.empty()) {
        QString text = FTexts.Text("zV2ImportNotes");
        FDialogs.Inform(&FWindow, text.replace(QStringLiteral("%1"), QFileInfo(fileName).fileName())
                                      .replace(QStringLiteral("%2"), Joined(notes)));
    }
    return true;
}

}  // namespace kalligon
