#pragma once
// TMainForm: the editor's main window. It owns the font document (TFontDocument: the font file,
// the model and the history of edits) and lays out the panels that show it: the toolbar, the
// definitions panel (BasePanel), the zoom, the picture view with the glyph marker (ScrollBox1),
// the character grid (Panel8) and the character position (GroupBox3). The panels report what
// the user does; the window turns it into edits of the document and shows the result.
//
// Error contract: every handler reachable from a signal, an event or a shortcut catches at its
// top and shows the error box through TDialogs; the window then stays usable in the state the
// handler reached. The Do* methods raise and are what handlers call inside one another.

#include <QMainWindow>
#include <QString>
#include <QTranslator>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/Fnt.h"
#include "document/FontModel.h"
#include "imageio/EightBit.h"
#include "platform/StringList.h"
#include "slicing/Slicer.h"
#include "ui/AboutForm.h"
#include "ui/Dialogs.h"
#include "ui/EditCommands.h"
#include "ui/FontDocument.h"
#include "ui/FontText.h"
#include "ui/LanguageTexts.h"
#include "ui/PreviewPanel.h"
#include "ui/TextForm.h"

class QAction;
class QComboBox;
class QFrame;
class QKeyEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QSlider;
class QStatusBar;
class QToolButton;
class QTabWidget;
class QTimer;

namespace kalligon {

class TCharGrid;
class TDefinitionsPanel;
class TDialogs;
class TGradientPanel;
class TNumberKeyFilter;
class TPictureView;
class TPictureWidget;
class TPositionGroup;
class TFindingsPanel;
class TSliceBar;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // The filters and titles of the four file dialogs, in the form the window's definition gives
    // them; QtNameFilter turns a filter into Qt's form.
    static constexpr const char* kFontFilter = "Mugen Font File (*.fnt)|*.fnt";
    static constexpr const char* kPcxFilter = "ZSoft PaintBrush (*.pcx)|*.pcx";
    static inline const QString kOpenFontTitle = QStringLiteral("Abrir Fonte");   // AbrDlg
    static inline const QString kOpenPcxTitle = QStringLiteral("Abrir PCX");      // AbrPCXDlg
    static inline const QString kSaveFontTitle = QStringLiteral("Salvar Fonte");  // SavDlg
    static inline const QString kSavePcxTitle = QStringLiteral("Salvar PCX");     // SavPCXDlg

    // FormCreate. `dialogs` is not owned; nullptr means the real Qt dialogs.
    explicit TMainForm(TDialogs* dialogs = nullptr, QWidget* parent = nullptr);
    // FormDestroy.
    ~TMainForm() override;

    // The dialogs the Definition text and About commands show (not owned; created after the
    // main window, see CreateForms).
    void SetForms(TTextForm* textForm, TAboutForm* aboutForm);

    // The Open command's steps after its dialog, with `fileName` (also `kalligon FILE`).
    // Errors go to the error box.
    void OpenFontFile(const QString& fileName);

    // --- Recent files (MainFormFiles.cpp) ---
    // The fonts opened last, most recent first, as the settings file keeps them.
    std::vector<std::string> RecentFiles() const;
    // Opens a font of the recent list as Open does (asking first about unsaved changes); a file
    // that is no longer there leaves the list, and a message box says so.
    void OpenRecentFile(const QString& fileName);
    void ClearRecentFiles();

    TFontDocument& Document() { return *FDocument; }
    TFontModel& Model() { return FDocument->Model(); }
    TFNT& Fnt() { return FDocument->Fnt(); }

    // --- Handlers (each catches at its top) ---
    void FormShow();
    // Returns false when the window must stay open.
    bool FormClose();

    void SpeedButton1Click();   // New
    void SpeedButton2Click();   // Open
    void SpeedButton3Click();   // Save
    void SpeedButton4Click();   // Save As
    void SpeedButton5Click();   // Add character
    void SpeedButton6Click();   // Delete character
    void SpeedButton7Click();   // Clear characters
    void SpeedButton8Click();   // Open image
    void SpeedButton9Click();   // Save image
    void SpeedButton10Click();  // Definition text
    void SpeedButton11Click();  // About
    // Slice: finds the glyphs in the picture and shows them as a proposal over it, to apply or
    // cancel; nothing changes until it is applied.
    void SliceClick();
    void SliceApplyClick();   // the proposal becomes one step of the history
    void SliceCancelClick();  // the proposal goes; the font stays as it is
    // Makes the font's picture 8-bit, as the game needs, in one step of the history (enabled
    // only for a picture of another depth).
    void MakeEightBitClick();
    // A finding was activated: select its character, else show its line in the text dialog.
    void FindingActivated(int line, const std::string& glyph);
    void ComboBox2Change();  // a language was picked

    // --- Language set-up (LanguageSetup.cpp) ---
    // Where the language files and the settings file are: by default LanguagesFolder() and
    // SettingsFileName() of the running program. Set before the window is first shown.
    void SetLanguageLocations(std::string languagesFolder, std::string settingsFile);
    // Applies every text a language file names; a missing key blanks its texts.
    void LoadLanguage(const std::string& fileName);
    // The texts the window and its panels show now.
    const TLanguageTexts& Texts() const { return FTexts; }

    // The font type list's selection changed (index 0 Fixed, any other selection Variable).
    void ComboBox1Change(int index);

    void CharMapSelectCell(int column);
    void CharMapClick();
    void CharMapSetEditText(int column, const QString& text);
    void ZoomChange();
    void SelCharMouseDown(int x);
    void SelCharMouseMove(int x);
    void SelCharMouseUp(int x);
    void UpdateExit();  // commit the position edits into the selected entry

    // --- Model <-> controls (these raise) ---
    void RefreshControls();
    void ComposeDefinition(TStringList& lines) const;
    // Reads `lines` into the current font (parameters the text does not name are kept) as one
    // step of the history; a text that does not read changes nothing and raises.
    void ParseDefinition(const TStringList& lines);

    // --- Controls, named as the window's definition names them ---
    TPictureWidget* FerrBar;     // toolbar
    QToolButton* SpeedButton1;   // New
    QToolButton* SpeedButton2;   // Open
    QToolButton* SpeedButton3;   // Save
    QToolButton* SpeedButton4;   // Save As
    QToolButton* SpeedButton5;   // Add character
    QToolButton* SpeedButton6;   // Delete character
    QToolButton* SpeedButton7;   // Clear characters
    QToolButton* SpeedButton8;   // Open image
    QToolButton* SpeedButton9;   // Save image
    QToolButton* SpeedButton10;  // Definition text
    QToolButton* SpeedButton11;  // About
    QFrame* Bevel1;              // toolbar separators
    QFrame* Bevel2;
    QFrame* Bevel3;
    QFrame* Bevel4;
    QToolButton* InsertButton;  // Insert a character before the selected one
    QToolButton* UndoButton;
    QToolButton* RedoButton;
    QToolButton* FitButton;    // zoom that shows the whole strip height
    QToolButton* SliceButton;  // find the glyphs in the picture
    QComboBox* ComboBox2;      // language list

    QStatusBar* StatusBar1;
    QLabel* StatusPanel0;  // name of the current font file (elided; the full path as its hint)
    QLabel* StatusPanel1;  // size and depth of the picture
    QLabel* StatusPanel2;  // the picture pixel under the mouse and its colour
    // Says when Open image made a picture 8-bit, until the next step of the history (undo and
    // redo too) or another font; cut to its width (TElidedLabel), the whole text as its hint.
    QLabel* StatusPanel3;

    TPictureWidget* Image2;        // left strip background
    TDefinitionsPanel* BasePanel;  // font type and parameters
    TGradientPanel* ZoomPanel;
    QSlider* Zoom;
    QLabel* Label2;  // zoom scale

    QWidget* Base;              // work area
    TSliceBar* SliceBar;        // above the picture while a slicing proposal is shown
    TPictureView* ScrollBox1;   // the picture with the glyph marker
    QTabWidget* EngineTabs;     // below the picture: the preview and the findings
    TPreviewPanel* Preview;     // the sample text as the game draws it
    TFindingsPanel* Findings;   // what the font doctor finds
    QWidget* Panel2;            // bottom strip: character map and position
    TCharGrid* Panel8;          // the character map
    QWidget* Panel5;            // holds the position group
    TPositionGroup* GroupBox3;  // position of the character

    // The menu bar (MainFormMenu.cpp): every toolbar command, with its shortcut. The actions
    // run the same handlers as the buttons; Undo and Redo are UndoAction and RedoAction.
    QMenu* FileMenu;
    QMenu* EditMenu;
    QMenu* ViewMenu;
    QMenu* FontMenu;
    QMenu* HelpMenu;
    QAction* NewAction;               // Ctrl+N
    QAction* OpenAction;              // Ctrl+O
    QAction* SaveAction = nullptr;    // Ctrl+S
    QAction* SaveAsAction = nullptr;  // Ctrl+Shift+S
    QAction* OpenImageAction;
    QAction* SaveImageAction = nullptr;
    QAction* QuitAction;  // Ctrl+Q
    QAction* TextAction;  // Definition text
    QAction* AddAction;
    QAction* InsertAction;  // shows Insert, the grid's key
    QAction* DeleteAction;  // shows Del, the grid's key
    QAction* ClearAction;
    QAction* SliceAction = nullptr;     // shows the slicing proposal, as SliceButton
    QAction* EightBitAction = nullptr;  // Make Picture 8-bit
    QAction* ZoomInAction;              // Ctrl++
    QAction* ZoomOutAction;             // Ctrl+-
    QAction* FitAction;                 // Ctrl+0
    QMenu* EncodingMenu;                // View: the encoding the glyph names are shown in
    QAction* Windows1252Action = nullptr;
    QAction* ShiftJisAction = nullptr;
    QAction* AboutAction;

    QMenu* RecentMenu;           // the recent fonts: SpeedButton2's drop-down and File's submenu
    QAction* ClearRecentAction;  // last entry of RecentMenu

    QAction* UndoAction;  // Ctrl+Z; also in the picture's and the grid's menu
    QAction* RedoAction;  // Ctrl+Shift+Z, Ctrl+Y

    void InsertClick();  // Insert a character before the selected one
    void UndoClick();
    void FitClick();
    void RedoClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A font file dropped on the window is opened as by Open.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    void CreateRecentMenu();
    void CreateMenuBar();
    void UpdateZoomActions();
    void CreateToolbar();
    void CreateLeftStrip();
    void CreateWorkArea();
    void ConnectHandlers();

    // Runs `work`; an error it raises goes to the error box.
    void Guarded(const std::function<void()>& work) noexcept;
    void ShowError(const QString& message) noexcept;
    // What the error box says for `error`, in the user's language where the window words it.
    QString ErrorText(const std::exception& error) const noexcept;
    // Qt's own texts in the language "zQtTranslation" names, the file name suffix of Qt's own
    // translation ("es": qtbase_es.qm; English when it names none or its file is not
    // installed).
    void ApplyQtTranslation();
    // The window's own texts from FTexts; each panel and dialog takes its own.
    void Retranslate();
    TStepNames StepNames() const;
    TSaveButtons SaveButtons() const;
    TBackgroundTexts BackgroundTexts() const;
    TLanguageTexts FTexts;
    std::unique_ptr<QTranslator> FQtTranslator;

    // Asks "Save changes to NAME.fnt?" when the font has unsaved changes; true when the work
    // may go on (nothing to save, saved, or discarded).
    bool MayDiscardChanges();
    void UpdateHistoryControls();
    // What the last step did, in StatusPanel3; empty clears it.
    void ShowStepMessage(const QString& message);
    void DoNew();
    void DoOpen();
    void DoOpenFile(const QString& fileName);
    // True when the font was written.
    bool DoSave();
    bool DoSaveAs();
    void DoOpenImage();
    void DoSaveImage();
    void DoDefinitionText();
    void DoUpdateExit();

    // The document changed: every panel shows it again.
    void ModelChanged();
    void PictureChanged();
    // The preview and the findings show the font as it would be saved now. Never raises.
    void UpdateEngineViews() noexcept;
    // The findings follow the font while their tab is in view, and when it comes into view.
    void UpdateFindings() noexcept;
    bool FFindingsStale = true;         // the font changed since the doctor last looked at it
    bool FPreviewPictureStale = false;  // the preview takes the picture at its next drawing
    // A number typed into an edit changes the model at once; the preview and the findings
    // follow once no key came for kSettleMs (FSettleTimer, "SettleTimer"), not at every key.
    static constexpr int kSettleMs = 150;
    bool FTyping = false;  // the change being made comes from a number edit
    QTimer* FSettleTimer = nullptr;
    int FTextLine = 0;  // line the next definition text dialog opens at (1-based; 0 the top)
    void EditParameter(TFontParameter parameter, std::int32_t value);
    void ShowMarkerDrag(std::int32_t start);
    // The preview shows `model` (a model not yet in the history, such as during a drag).
    void ShowPreviewOf(const TFontModel& model);
    // The slicing proposal: computed from the picture with the bar's gap and shown, or dropped.
    void ShowSliceProposal();
    void DropSliceProposal();
    void UpdateSliceButton();
    void UpdateEightBitAction();
    // The encoding the current font's glyph names are shown and typed in: the one chosen for
    // its file in this session, Windows-1252 until one is.
    TGlyphEncoding GlyphEncoding() const;
    void SetGlyphEncoding(TGlyphEncoding encoding);
    void ShowGlyphEncoding();  // the grid and the View menu take GlyphEncoding()
    std::map<std::string, TGlyphEncoding> FGlyphEncodings;  // by font file ("": untitled)
    // `source` made 8-bit after asking which colour becomes the transparent one: empty when
    // the user cancelled. ShowReduction then says in the status bar what became of its colours.
    TBitmap AskedEightBit(const TBitmap& source, TColourReduction& reduction);
    void ShowReduction(TColourReduction reduction);
    std::vector<engine::TSlice> FSlices;  // the glyphs of the proposal shown
    void CommitMarkerDrag(std::int32_t start);

    // The recent list with `path` first, saved; the menu shows it. A settings file that cannot
    // be written only costs the list.
    void RememberRecentFile(const std::string& path) noexcept;
    void SaveRecentFiles(const std::vector<std::string>& files) noexcept;
    void ShowRecentFiles() noexcept;
    // The file dialogs, starting in DialogFolder(); the folder of a chosen file is remembered
    // as the last one used.
    std::optional<QString> AskOpenFile(const QString& title, const QString& filter);
    std::optional<QString> AskSaveFile(const QString& title, const QString& filter,
                                       const QString& defaultExt);
    // The folder of the current font, else the last folder a file dialog was used in (empty
    // when none is known).
    QString DialogFolder() const;
    void RememberFolder(const QString& fileName) noexcept;
    // The definition text dialog opens at the size the user last gave it.
    void RestoreTextFormSize() noexcept;
    void RememberTextFormSize() noexcept;

    bool PictureEmpty() const;
    // The font's file name without its folder, or FMsgUntitled.
    QString ShownFontName() const;
    // "NAME.fnt - Kalligon" once the font has a file, "NAME.fnt* - Kalligon" with unsaved
    // changes; a changed font without a file is named FMsgUntitled.
    void UpdateTitle();
    // Save, Save As and Save image run only on a font with a picture.
    void UpdateSaveControls();
    // Without a picture: says that saving needs one and returns true.
    bool SaveNeedsPicture();
    void ShowFileName(const std::string& path);  // in StatusPanel0; empty: none
    void ShowPointer(int x, int y);
    void PictureClick(int x);
    // Asks before `fileName` is replaced; true when it may be written.
    bool ConfirmOverwrite(const QString& fileName);
    // Selects `column` in the grid and shows it in the position group and the marker.
    void SelectCharacter(int column);
    // A fresh typing session: edits typed from now on merge into one history step.
    int NewSession() { return ++FLastSession; }

    std::unique_ptr<TDialogs> FOwnDialogs;
    TDialogs* FDialogs;
    TTextForm* FTextForm = nullptr;
    TAboutForm* FAboutForm = nullptr;
    TNumberKeyFilter* FKeyFilter = nullptr;

    TFontDocument* FDocument;
    int FLastSession = 0;
    int FSession = 0;  // of the edit that has the focus
    QMetaObject::Connection FFocusConnection;
    bool FZooming = false;

    // Language set-up (LanguageSetup.cpp); these raise.
    void SetUpLanguages();         // language part of FormShow
    void ApplySelectedLanguage();  // ComboBox2Change's work
    void SaveLanguage();           // language part of FormClose
    std::string LanguagesFolderPath() const;
    std::string SettingsFilePath() const;
    std::string FLanguagesFolder;  // empty: beside the executable
    std::string FSettingsFile;     // empty: SettingsFileName()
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
