#pragma once
// TMainForm: the editor's main window. It owns the font document (TFontDocument: the font file,
// the model and the history of edits), lays out the panels that show it - the toolbar, the left
// strip with the definitions and the zoom, the slicing bar, the picture view, the preview and
// findings tabs, the character grid and position, the status bar - builds the menu bar, and
// routes the commands to the classes that carry them out (TFontCommands, TPictureCommands,
// TSlicingCommand, TFontEditor, TPixelTools). The panels follow the document themselves. The
// window's parts are private; they are found by their object names, the names of the window's
// definition ("SpeedButton1", "Panel8" ...).
//
// Error contract: every handler reachable from a signal, an event or a shortcut catches at its
// top and shows the error box through TDialogs; the window then stays usable in the state the
// handler reached.

#include <QMainWindow>
#include <QSlider>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/Fnt.h"
#include "document/FontModel.h"
#include "platform/StringList.h"
#include "ui/AboutForm.h"
#include "ui/Dialogs.h"
#include "ui/FontCommands.h"
#include "ui/FontDocument.h"
#include "ui/FontEditor.h"
#include "ui/LanguageSetup.h"
#include "ui/LanguageTexts.h"
#include "ui/NewFontCommands.h"
#include "ui/PictureCommands.h"
#include "ui/PictureView.h"
#include "ui/SlicingCommand.h"
#include "ui/TextForm.h"

class QDragEnterEvent;
class QDropEvent;

namespace kalligon {

class THistoryControls;
class TLeftStrip;
class TMainMenus;
class TMainToolbar;
class TPixelTools;
class TPaletteCommands;
class TStatusLine;
class TStripCommands;
class TWorkArea;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // FormCreate. `dialogs` is not owned; nullptr means the real Qt dialogs.
    explicit TMainForm(TDialogs* dialogs = nullptr, QWidget* parent = nullptr);
    // FormDestroy.
    ~TMainForm() override;

    // The dialogs the Definition text and About commands show (not owned; created after the
    // main window, see CreateForms).
    void SetForms(TTextForm* textForm, TAboutForm* aboutForm);

    TFontDocument& Document() { return *FDocument; }
    TFontModel& Model() { return FDocument->Model(); }
    TFNT& Fnt() { return FDocument->Fnt(); }

    // --- Handlers (each catches at its top) ---
    void FormShow();
    // Returns false when the window must stay open.
    bool FormClose();
    // The Open command's steps after its dialog, with `fileName` (also `kalligon FILE`).
    void OpenFontFile(const QString& fileName);
    // The fonts opened last, most recent first, as the settings file keeps them.
    std::vector<std::string> RecentFiles() const { return FFiles->RecentFiles(); }

    void SpeedButton1Click();  // New
    void SpeedButton2Click();  // Open
    void SpeedButton3Click() {
        Guarded([this] { FFiles->Save(); });
    }
    void SpeedButton4Click() {
        Guarded([this] { FFiles->SaveAs(); });
    }
    void SpeedButton5Click();  // Add character
    void SpeedButton6Click();  // Delete character
    void SpeedButton7Click() {
        Guarded([this] { FDocument->ClearChars(); });
    }
    void SpeedButton8Click() {
        Guarded([this] { FPictures->OpenImage(); });
    }
    void SpeedButton9Click();  // Save image
    void SpeedButton10Click() {
        Guarded([this] { FFiles->EditDefinitionText(0); });
    }
    void SpeedButton11Click();  // About
    void InsertClick();         // Insert a character before the selected one
    void UndoClick() {
        Guarded([this] { FDocument->History().undo(); });
    }
    void RedoClick() {
        Guarded([this] { FDocument->History().redo(); });
    }
    // The zoom that shows the whole strip height.
    void FitClick() { FZoom->setValue(FPicture->FitZoom()); }
    // The glyphs of the picture shown as a proposal over it, which becomes one step of the
    // history.
    void SliceClick() {
        Guarded([this] { FSlicing->Show(); });
    }
    void SliceApplyClick() {
        Guarded([this] { FSlicing->Apply(); });
    }
    // The picture made 8-bit, as the game needs, in one step of the history.
    void MakeEightBitClick() {
        Guarded([this] { FPictures->MakeEightBit(); });
    }
    // File > New from Font and File > Export as FNT v2.
    void NewFromFontClick() {
        Guarded([this] { FNewFont->NewFromFont(); });
    }
    void ExportV2Click() {
        Guarded([this] { FNewFont->ExportV2(); });
    }

    // Where the language files and the settings file are: by default LanguagesFolder() and
    // SettingsFileName() of the running program. Set before the window is first shown.
    void SetLanguageLocations(std::string languagesFolder, std::string settingsFile) {
        FLanguage->SetLocations(std::move(languagesFolder), std::move(settingsFile));
    }
    // Applies every text a language file names; a missing key blanks its texts.
    void LoadLanguage(const std::string& fileName) { FLanguage->Load(fileName); }
    // The texts the window and its panels show now.
    const TLanguageTexts& Texts() const { return FLanguage->Texts(); }

    // The character grid, the zoom and the marker over the picture.
    void CharMapSelectCell(int column) { FEditor->ShowSelected(column); }
    void CharMapClick() { FEditor->ShowSelected(FEditor->SelectedColumn()); }
    void CharMapSetEditText(int column, const QString& text) { FEditor->Rename(column, text); }
    void ZoomChange() { FEditor->Zoom(FZoom->value()); }
    void SelCharMouseDown(int x) { FPicture->MarkerMouseDown(x); }
    void SelCharMouseMove(int x) { FPicture->MarkerMouseMove(x); }
    void SelCharMouseUp(int x) { FPicture->MarkerMouseUp(x); }

    // The definition text of the current font, and reading a text into it as one step of the
    // history (these raise; a text that does not read changes nothing).
    void ComposeDefinition(TStringList& lines) const {
        FDocument->Model().ComposeDefinition(lines);
    }
    void ParseDefinition(const TStringList& lines) { FFiles->ParseDefinition(lines); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A font file dropped on the window is opened as by Open.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    void CreateCommands();
    void ConnectHandlers();

    // Runs `work`; an error it raises goes to the error box.
    void Guarded(const std::function<void()>& work) noexcept;
    void FontReplaced(bool opened);
    // "NAME.fnt - Kalligon" once the font has a file, "NAME.fnt* - Kalligon" with unsaved
    // changes.
    void UpdateTitle();
    // Save, Save As and Save image need a picture; Make Picture 8-bit one of another depth;
    // Slice a picture and a character.
    void UpdateCommandStates();

    std::unique_ptr<TDialogs> FOwnDialogs;
    TDialogs* FDialogs;
    TTextForm* FTextForm = nullptr;
    TAboutForm* FAboutForm = nullptr;
    TFontDocument* FDocument;
    TLanguageSetup* FLanguage = nullptr;

    TMainToolbar* FToolbar = nullptr;
    TMainMenus* FMenus = nullptr;
    THistoryControls* FHistory = nullptr;
    TStatusLine* FStatus = nullptr;
    TLeftStrip* FLeftStrip = nullptr;
    QSlider* FZoom = nullptr;
    TWorkArea* FWorkArea = nullptr;
    TPictureView* FPicture = nullptr;

    TFontCommands* FFiles = nullptr;
    TPictureCommands* FPictures = nullptr;
    TSlicingCommand* FSlicing = nullptr;
    TFontEditor* FEditor = nullptr;
    TPixelTools* FPixels = nullptr;
    TStripCommands* FStrip = nullptr;
    TPaletteCommands* FPalette = nullptr;
    TNewFontCommands* FNewFont = nullptr;
};

// Creates the program's three windows in start-up order: main window, definition text dialog,
// About dialog. `dialogs` as for TMainForm.
struct TKalligonForms {
    std::unique_ptr<TMainForm> MainForm;
    std::unique_ptr<TTextForm> TextForm;
    std::unique_ptr<TAboutForm> AboutForm;
};
TKalligonForms CreateForms(TDialogs* dialogs = nullptr);

}  // namespace kalligon
