#pragma once
// TMainForm: the editor's main window. It owns the font document (FFnt) and the font model
// (FModel, the single source of truth while the user edits) and mirrors the model in its
// controls: toolbar, definitions panel, zoomed picture with the glyph marker, character map and
// position edits.
//
// Error contract: every handler reachable from a signal, an event or a shortcut catches at its
// top and shows the error box through TDialogs; the window then stays usable in the state the
// handler reached. The Do* methods raise and are what handlers call inside one another.

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "document/Fnt.h"
#include "document/FontModel.h"
#include "platform/StringList.h"
#include "ui/AboutForm.h"
#include "ui/TextForm.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSlider;
class QStatusBar;
class QTableWidget;
class QToolButton;

namespace kalligon {

class TDialogs;
class TGlyphMarker;
class TGradientPanel;
class TImageView;
class TPictureWidget;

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
    // FormDestroy: frees the document, then the model.
    ~TMainForm() override;

    // The dialogs the Definition text and About commands show (not owned; created after the
    // main window, see CreateForms).
    void SetForms(TTextForm* textForm, TAboutForm* aboutForm);

    // The Open command's steps after its dialog, with `fileName` (also `kalligon FILE`).
    // Errors go to the error box.
    void OpenFontFile(const QString& fileName);

    TFontModel& Model() { return *FModel; }
    TFNT& Fnt() { return *FFnt; }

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
    void ComboBox2Change();     // a language was picked

    // --- Language set-up (LanguageSetup.cpp) ---
    // Where the language files and the settings file are: by default LanguagesFolder() and
    // SettingsFileName() of the running program. Set before the window is first shown.
    void SetLanguageLocations(std::string languagesFolder, std::string settingsFile);
    // Applies every text a language file names; a missing key blanks its texts.
    void LoadLanguage(const std::string& fileName);

    // Definitions panel: each stores its edit's number (0 for any other text).
    void CharWidthChange();
    void CharHeightChange();
    void Space1Change();
    void Space2Change();
    void Off1Change();
    void Off2Change();
    void CoresChange();
    // Keeps FModel.FFontType and the position edits' state in step with the font type list
    // (index 0 Fixed, any other selection Variable), whoever changes the selection.
    void ComboBox1Change(int index);

    // Key filter of the nine number edits: true when the key is swallowed.
    bool KeyPressFunc(QLineEdit* edit, QKeyEvent* event);

    void CharMapSelectCell(int column);
    void CharMapClick();
    void CharMapSetEditText(int column, const QString& text);
    void ZoomChange();
    void SelCharMouseDown(int x);
    void SelCharMouseMove(int x);
    void SelCharMouseUp(int x);
    void UpdateExit();                 // commit the position edits into the selected entry
    void EditChange(QLineEdit* edit);  // Edit8 / Edit9 text changed

    // --- Model <-> controls (these raise) ---
    void RefreshControls();
    void ComposeDefinition(TStringList& lines) const;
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
    QComboBox* ComboBox2;  // language list

    QStatusBar* StatusBar1;
    QLabel* StatusPanel0;  // name of the current font file
    QLabel* StatusPanel1;  // says when Open image made a picture 8-bit

    TPictureWidget* Image2;  // left strip background
    TGradientPanel* BasePanel;
    QLabel* Label1;        // "Tipo de tamanho:"
    QComboBox* ComboBox1;  // font type
    QLabel* Label5;        // "Tamanho da letra:"
    QLabel* Label12;       // width caption
    QLabel* Label13;       // height caption
    QLineEdit* CharWidth;
    QLineEdit* CharHeight;
    QLabel* Label3;     // spacing caption
    QLineEdit* Space1;  // spacing x
    QLineEdit* Space2;  // spacing y
    QLabel* Label4;     // offset caption
    QLineEdit* Off1;    // offset x
    QLineEdit* Off2;    // offset y
    QLabel* Label6;     // colours caption
    QLineEdit* Cores;   // number of colours
    TGradientPanel* ZoomPanel;
    QSlider* Zoom;
    QLabel* Label2;  // zoom scale

    QWidget* Base;            // work area
    QScrollArea* ScrollBox1;  // scrolls the picture
    QWidget* ScrollContent;   // scrolls Image1 and SelChar together
    TImageView* Image1;       // the font's picture, enlarged by the zoom
    TGlyphMarker* SelChar;    // hatched marker over the selected glyph
    QWidget* Panel2;          // bottom strip: character map and position
    QWidget* Panel5;          // holds the position group
    QGroupBox* GroupBox3;     // position of the character
    QLabel* Label7;           // start pixel caption
    QLineEdit* Edit8;         // start pixel of the selected character
    QLabel* Label8;           // width caption
    QLineEdit* Edit9;         // width of the selected character
    QWidget* Panel8;          // holds the character map
    QWidget* Panel9;          // strip above the map
    QLabel* Label9;           // "Caracteres:"
    QWidget* Panel7;          // left margin of the map
    QWidget* Panel6;          // bottom margin of the map
    QTableWidget* CharMap;    // one cell per character

    // Texts of the overwrite question; empty until a language file fills them.
    QString FMsgFile;
    QString FMsgAttention;
    QString FMsgOverwrite;
    QString FMsgExists;
    QString FMsgImageMadeEightBit;  // empty: the English text

    bool FDragging = false;        // the marker is being dragged
    std::int32_t FDragStartX = 0;  // mouse x in the marker where the drag began
    bool FUpdating = false;        // the program is filling the position edits

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A font file dropped on the window is opened as by Open.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    void CreateToolbar();
    void CreateLeftStrip();
    void CreateWorkArea();
    void ConnectHandlers();

    // Runs `work`; an error it raises goes to the error box.
    void Guarded(const std::function<void()>& work) noexcept;
    void ShowError(const QString& message) noexcept;

    void DoNew();
    void DoOpen();
    void DoOpenFile(const QString& fileName);
    void DoSave();
    void DoSaveAs();
    void DoOpenImage();
    void DoSaveImage();
    void DoDefinitionText();
    void DoUpdateExit();

    bool PictureEmpty() const;
    void ShowFontType();  // selects the font type list item of FModel.FFontType
    void UpdatePositionEditsState();
    int SelectionLeftColumn() const;
    void UpdateScrollContent();  // sizes the scrolled area to hold Image1 and SelChar
    std::int32_t EditNumber(const QLineEdit* edit) const;

    std::unique_ptr<TDialogs> FOwnDialogs;
    TDialogs* FDialogs;
    TTextForm* FTextForm = nullptr;
    TAboutForm* FAboutForm = nullptr;

    std::unique_ptr<TFNT> FFnt;
    std::unique_ptr<TFontModel> FModel;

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

// 8-bit font text shown in and taken from controls (Windows-1252, every byte kept).
QString FontTextToQString(const std::string& bytes);
std::string QStringToFontText(const QString& text);

}  // namespace kalligon
