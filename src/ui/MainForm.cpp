/*
 * Sets up the main window: it creates the controls, then the command objects that act on the
 * shared TFontDocument, then the wiring between buttons, menu entries, signals and handlers, in
 * that order, since each stage uses what the previous one made. Every handler runs its work
 * through Guarded, which reports failures through the dialogs object. Language changes reach each
 * part through TLanguageSetup::Changed. Showing the window starts a new font and loads the
 * settings; closing it asks to discard changes before saving the settings.
 */
#include "ui/MainForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QShowEvent>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/CharGrid.h"
#include "ui/CommandTexts.h"
#include "ui/EngineTabs.h"
#include "ui/FindingsPanel.h"
#include "ui/HistoryControls.h"
#include "ui/ImageView.h"
#include "ui/LeftStrip.h"
#include "ui/MainMenus.h"
#include "ui/MainToolbar.h"
#include "ui/PaletteCommands.h"
#include "ui/PalettePanel.h"
#include "ui/PictureView.h"
#include "ui/PixelTools.h"
#include "ui/PositionGroup.h"
#include "ui/SliceBar.h"
#include "ui/StatusLine.h"
#include "ui/StripCommands.h"
#include "ui/WorkArea.h"

// Resources live in the static kalligon_ui library; registering them needs a global-scope call.
static void InitKalligonResources() {
    Q_INIT_RESOURCE(kalligon);
}

namespace kalligon {

// FOwnDialogs owns a TQtDialogs only when no dialogs object is passed in, and FDialogs points to
// whichever one is used. Members are initialised in declaration order, so FDialogs reading
// FOwnDialogs.get() needs FOwnDialogs to be declared first.
TMainForm::TMainForm(TDialogs* dialogs, QWidget* parent)
    : QMainWindow(parent),
      FOwnDialogs(dialogs == nullptr ? std::make_unique<TQtDialogs>() : nullptr),
      FDialogs(dialogs == nullptr ? FOwnDialogs.get() : dialogs),
      FDocument(new TFontDocument(this)) {
    // The resources are registered before any widget loads a ":/kalligon/..." image; the left
    // strip's background is one of them.
    InitKalligonResources();
    setObjectName(QStringLiteral("MainForm"));
    CreateControls();
    CreateCommands();
    ConnectHandlers();
    setAcceptDrops(true);
    FWorkArea->Position()->SetVariable(false);
    // This runs last because it touches FEditor, FMenus, FToolbar and FSlicing, which exist only
    // after CreateCommands.
    UpdateCommandStates();
}

TMainForm::~TMainForm() {
    // FormDestroy: nothing reaches the window or its commands while it goes; the panels go
    // before the document they show.
    FDocument->History().disconnect();
    FDocument->disconnect();
    delete FEditor;
    delete FPixels;  // watches the picture view's events
    // The explicit deletes fix the order in which the parts go. A QObject removes itself from its
    // parent when deleted, so the base destructor will not delete these children again.
    delete centralWidget();
    delete FDocument;
}

// Either form may be null. The About command then does nothing, and the null form gets no language
// connection.
void TMainForm::SetForms(TTextForm* textForm, TAboutForm* aboutForm) {
    FTextForm = textForm;
    FAboutForm = aboutForm;
    FFiles->SetTextForm(textForm);
    // The dialogs word themselves in the language chosen.
    if (textForm != nullptr) {
        connect(FLanguage, &TLanguageSetup::Changed, textForm, &TTextForm::Retranslate);
    }
    if (aboutForm != nullptr) {
        connect(FLanguage, &TLanguageSetup::Changed, aboutForm, &TAboutForm::Retranslate);
    }
}

// --- Layout: places as the window's definition gives them (left, top, width, height) ---

void TMainForm::CreateControls() {
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    QFont windowFont = font();
    // A pixel size of 11 sets the size for the whole window's font, which the child widgets
    // inherit.
    windowFont.setPixelSize(11);
    setFont(windowFont);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("MainClient"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    FToolbar = new TMainToolbar;
    // The language list lives in the toolbar; TLanguageSetup reads and applies its choice.
    FLanguage = new TLanguageSetup(*FToolbar->ComboBox2, this);
    column->addWidget(FToolbar);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The panels lie over the strip; their places are given within the window's client area.
    FLeftStrip = new TLeftStrip(TMainToolbar::kHeight);
    FZoom = FLeftStrip->Zoom();
    row->addWidget(FLeftStrip);
    FWorkArea = new TWorkArea(*FDocument, Texts(), [this](const auto& work) { Guarded(work); });
    FPicture = FWorkArea->Picture();
    row->addWidget(FWorkArea, 1);
    column->addLayout(row, 1);
    setCentralWidget(central);
    FStatus = new TStatusLine(this);
    setStatusBar(FStatus);

    // 660 x 471 outside with a usual window frame: the toolbar's buttons and the language list.
    resize(652, 440);
    CenterOnScreen(*this);
}

void TMainForm::CreateCommands() {
    // This guard is shared by the command objects, so their failures are reported through this
    // window, as with its own handlers.
    const TGuard guard = [this](const std::function<void()>& work) { Guarded(work); };
    TWorkArea& area = *FWorkArea;
    FEditor = new TFontEditor(*FDocument, *FLeftStrip->Definitions(), *area.Grid(),
                              *area.Position(), *FPicture, *area.Engine(), guard, this);
    // This emptiness test is shared by the file and slicing commands; both call it each time they
    // need it.
    const auto pictureEmpty = [this] { return FEditor->PictureEmpty(); };
    FFiles = new TFontCommands(
        *FDocument, *FDialogs, *this, Texts(), guard,
        [this] { return FLanguage->SettingsFilePath(); }, pictureEmpty, FToolbar->SpeedButton2);
    FPictures = new TPictureCommands(*FDocument, *FDialogs, *FFiles, *this, Texts());
    FSlicing = new TSlicingCommand(*FDocument, *area.SliceBar(), *FPicture, *this, Texts(), guard,
                                   pictureEmpty);
    FHistory = new THistoryControls(FDocument->History(), *FToolbar->UndoButton,
                                    *FToolbar->RedoButton, Texts(), *this);
    // The picture and the grid offer Undo and Redo in their right-click menu.
    for (QWidget* widget :
         {static_cast<QWidget*>(FPicture), static_cast<QWidget*>(area.Grid()->CharMap)}) {
        widget->setContextMenuPolicy(Qt::ActionsContextMenu);
        widget->addActions({FHistory->UndoAction(), FHistory->RedoAction()});
    }
    FMenus =
        new TMainMenus(*this, FFiles->RecentMenu(), FHistory->UndoAction(), FHistory->RedoAction());
    FPixels = new TPixelTools(*FDocument, *FPicture, *area.PixelBar(), guard, this);
    FPixels->AddToMenu(*FMenus->EditMenu);
    FStrip = new TStripCommands(*FDocument, *FDialogs, *this, FMenus->HelpMenu, Texts(), guard);
    FNewFont = new TNewFontCommands(*FDocument, *FDialogs, *FFiles, *this, Texts(),
                                    [this] { return FLanguage->SettingsFilePath(); });
    // When FFiles is given a definition file, it hands it to FNewFont's OpenV2.
    FFiles->SetDefinitionOpener([this](const QString& file) { return FNewFont->OpenV2(file); });
    // The panels keep their places: the window grows by the bar's height.
    resize(width(), height() + menuBar()->sizeHint().height());
    // The palette panel docks at the right, its menu before Help: the window grows by its width.
    FPalette = new TPaletteCommands(*FDocument, *FDialogs, *FFiles, *this, *area.Engine(), Texts(),
                                    guard, FMenus->HelpMenu);
    // std::max keeps the window at least as wide as its minimum size hint, should the dock's hint
    // be smaller.
    resize(std::max(width() + FPalette->Dock().sizeHint().width(), minimumSizeHint().width()),
           height());
    // One drawing colour: picked on the palette or on the picture, shown on both.
    connect(&FPalette->Panel(), &TPalettePanel::ColourPicked, FPixels,
            &TPixelTools::SetDrawingColour);
    connect(FPixels, &TPixelTools::DrawingColourChanged, &FPalette->Panel(),
            &TPalettePanel::ShowDrawingColour);
    CenterOnScreen(*this);
}

void TMainForm::ConnectHandlers() {
    // Each command runs from its button and its menu entry alike; every shortcut belongs to
    // the menu entry.
    const TMainToolbar& bar = *FToolbar;
    const TMainMenus& menus = *FMenus;
    const TWorkArea& area = *FWorkArea;
    // A null Button marks a command offered only as a menu entry; the loop below then skips the
    // button connection.
    const struct {
        QToolButton* Button;
        QAction* Action;
        void (TMainForm::*Handler)();
    } commands[] = {
        {bar.SpeedButton1, menus.NewAction, &TMainForm::SpeedButton1Click},
        {bar.SpeedButton2, menus.OpenAction, &TMainForm::SpeedButton2Click},
        {bar.SpeedButton3, menus.SaveAction, &TMainForm::SpeedButton3Click},
        {bar.SpeedButton4, menus.SaveAsAction, &TMainForm::SpeedButton4Click},
        {bar.SpeedButton5, menus.AddAction, &TMainForm::SpeedButton5Click},
        {bar.SpeedButton6, menus.DeleteAction, &TMainForm::SpeedButton6Click},
        {bar.SpeedButton7, menus.ClearAction, &TMainForm::SpeedButton7Click},
        {bar.SpeedButton8, menus.OpenImageAction, &TMainForm::SpeedButton8Click},
        {bar.SpeedButton9, menus.SaveImageAction, &TMainForm::SpeedButton9Click},
        {bar.SpeedButton10, menus.TextAction, &TMainForm::SpeedButton10Click},
        {bar.SpeedButton11, menus.AboutAction, &TMainForm::SpeedButton11Click},
        {bar.InsertButton, menus.InsertAction, &TMainForm::InsertClick},
        {bar.UndoButton, menus.UndoAction, &TMainForm::UndoClick},
        {bar.RedoButton, menus.RedoAction, &TMainForm::RedoClick},
        {bar.FitButton, menus.FitAction, &TMainForm::FitClick},
        {bar.SliceButton, menus.SliceAction, &TMainForm::SliceClick},
        {nullptr, menus.EightBitAction, &TMainForm::MakeEightBitClick},
        {nullptr, menus.NewFromFontAction, &TMainForm::NewFromFontClick},
        {nullptr, menus.ExportV2Action, &TMainForm::ExportV2Click},
    };
    for (const auto& command : commands) {
        if (command.Button != nullptr) {
            connect(command.Button, &QToolButton::clicked, this, command.Handler);
        }
        connect(command.Action, &QAction::triggered, this, command.Handler);
    }
    connect(menus.QuitAction, &QAction::triggered, this, &QWidget::close);
    connect(menus.ZoomInAction, &QAction::triggered, this,
            [this] { FZoom->setValue(FZoom->value() + 1); });
    connect(menus.ZoomOutAction, &QAction::triggered, this,
            [this] { FZoom->setValue(FZoom->value() - 1); });
    connect(FMenus, &TMainMenus::EncodingChosen, this, [this](TGlyphEncoding encoding) {
        // ShowEncoding runs once Guarded returns, so the menu's check mark follows the chosen
        // entry.
        Guarded([&] { FEditor->SetEncoding(encoding); });
        FMenus->ShowEncoding(encoding);
    });
    connect(bar.ComboBox2, &QComboBox::activated, this,
            [this] { Guarded([this] { FLanguage->ApplySelected(); }); });
    // Each part words itself in the language chosen.
    const auto follow = [this](auto* part, auto retranslate) {
        connect(FLanguage, &TLanguageSetup::Changed, part, retranslate);
    };
    follow(FToolbar, &TMainToolbar::Retranslate);
    follow(FMenus, &TMainMenus::Retranslate);
    follow(FStrip, &TStripCommands::Retranslate);
    follow(FFiles, &TFontCommands::Retranslate);
    follow(FStatus, &TStatusLine::Retranslate);
    follow(FLeftStrip, &TLeftStrip::Retranslate);
    follow(FWorkArea->Position(), &TPositionGroup::Retranslate);
    follow(FWorkArea->Grid(), &TCharGrid::Retranslate);
    follow(FWorkArea->SliceBar(), &TSliceBar::Retranslate);
    follow(FPixels, &TPixelTools::Retranslate);
    follow(FHistory, &THistoryControls::Retranslate);
    follow(this, [this] { UpdateTitle(); });                 // "untitled" too
    follow(FWorkArea->Engine(), &TEngineTabs::Retranslate);  // the findings tab: the new word
    follow(FPalette, &TPaletteCommands::Retranslate);
    follow(FNewFont, &TNewFontCommands::Retranslate);

    connect(FFiles, &TFontCommands::FontReplaced, this, &TMainForm::FontReplaced);
    // A font made from an outline font is handled as an opened one: the zoom is reset and the
    // first character selected.
    connect(FNewFont, &TNewFontCommands::FontMade, this, [this] { FontReplaced(true); });
    connect(FFiles, &TFontCommands::FontRenamed, this, [this] {
        FStatus->ShowFileName(Model().FFileName);
        UpdateTitle();
    });
    connect(FPictures, &TPictureCommands::StepMessage, FStatus, &TStatusLine::ShowStepMessage);
    QUndoStack& history = FDocument->History();
    connect(&history, &QUndoStack::indexChanged, this, &TMainForm::UpdateTitle);
    connect(&history, &QUndoStack::cleanChanged, this, &TMainForm::UpdateTitle);
    // A message about the last step goes with any other step.
    connect(&history, &QUndoStack::indexChanged, FStatus, [this] { FStatus->ShowStepMessage({}); });
    connect(FDocument, &TFontDocument::ModelChanged, this, [this] {
        FMenus->ShowEncoding(FDocument->GlyphEncoding());
        UpdateCommandStates();
    });
    connect(FDocument, &TFontDocument::PictureChanged, this, [this] {
        // The status line shows the new picture's details, and the command states follow whether
        // there is now a picture to save.
        FStatus->ShowPicture(FPicture->Image1->Bitmap());
        UpdateCommandStates();
    });

    connect(area.Grid(), &TCharGrid::DeleteRequested, this, &TMainForm::SpeedButton6Click);
    connect(area.Grid(), &TCharGrid::InsertRequested, this, &TMainForm::InsertClick);
    // A finding selects its character, else shows its line in the definition text dialog.
    connect(&area.Engine()->Findings(), &TFindingsPanel::FindingActivated, this,
            [this](int line, const std::string& glyph) {
                Guarded([&] {
                    if (!FEditor->SelectFinding(line, glyph)) {
                        FFiles->EditDefinitionText(line);
                    }
                });
            });
    // Zoom requests from the picture go through the slider, so ZoomChange and the menu's zoom
    // display run exactly as they do for a slider move.
    connect(FPicture, &TPictureView::ZoomRequested, FZoom, &QSlider::setValue);
    connect(FPicture, &TPictureView::PointerMoved, this,
            [this](int x, int y) { FStatus->ShowPointer(Fnt().FPCX, x, y); });
    connect(FZoom, &QSlider::valueChanged, this, &TMainForm::ZoomChange);
    connect(FZoom, &QSlider::valueChanged, this, [this] { FMenus->ShowZoom(*FZoom); });
    // The menu is synced once now, because valueChanged fires only on later changes.
    FMenus->ShowZoom(*FZoom);
    FMenus->ShowEncoding(FDocument->GlyphEncoding());
}

void TMainForm::Guarded(const std::function<void()>& work) noexcept {
    // Guarded is noexcept: RunGuarded reports a failing work through the dialogs rather than
    // letting it escape a Qt slot.
    RunGuarded(work, *FDialogs, this, Texts());
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example restoring a minimised
    // window. Only shows made by the program run FormShow.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open.
    if (FormClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    // The drag is accepted only when the dropped data yields a font path; otherwise the drop
    // cursor is refused.
    if (!TFontCommands::DroppedFont(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void TMainForm::dropEvent(QDropEvent* event) {
    const QString path = TFontCommands::DroppedFont(event->mimeData());
    if (!path.isEmpty()) {
        event->acceptProposedAction();
        OpenFontFile(path);
    }
}

void TMainForm::FormShow() {
    Guarded([this] {
        // A new, empty font is set up before the language is applied and the recent files are
        // listed.
        FFiles->New();
        FLanguage->SetUp();
        FFiles->ShowRecentFiles();
        // The preview's sample text, as the user last left it.
        FWorkArea->Engine()->LoadSample(FLanguage->SettingsFilePath());
    });
}

bool TMainForm::FormClose() {
    // close stays false if the user keeps the changes or if the guarded work fails, so the window
    // stays open in both cases.
    bool close = false;
    Guarded([&] {
        if (FFiles->MayDiscardChanges()) {
            FLanguage->Save();
            FWorkArea->Engine()->SaveSample(FLanguage->SettingsFilePath());
            close = true;
        }
    });
    return close;  // else the window stays open
}

void TMainForm::OpenFontFile(const QString& fileName) {
    Guarded([&] {
        if (FFiles->MayDiscardChanges()) {
            FFiles->OpenFile(fileName);
        }
    });
}

void TMainForm::SpeedButton1Click() {
    Guarded([this] {
        if (FFiles->MayDiscardChanges()) {
            FFiles->New();
        }
    });
}
void TMainForm::SpeedButton2Click() {
    Guarded([this] {
        if (FFiles->MayDiscardChanges()) {
            FFiles->Open();
        }
    });
}
void TMainForm::SpeedButton5Click() {
    // The index equals the count, so the new blank character is appended after the last one.
    Guarded([this] { FDocument->InsertChar(Model().FChars.Count(), TfntChar{}); });
}
void TMainForm::InsertClick() {
    Guarded([this] {
        // The insert point is clamped into range: with 5 characters and current character 7, the
        // new one goes in at 4; with no characters, it goes in at 0.
        const int count = Model().FChars.Count();
        FDocument->InsertChar(count == 0 ? 0 : std::clamp(Model().FCurrentChar, 0, count - 1),
                              TfntChar{});
    });
}
void TMainForm::SpeedButton6Click() {
    Guarded([this] {
        // With no characters, Delete does nothing instead of passing an index that does not exist.
        if (!Model().FChars.Empty()) {
            FDocument->DeleteChar(Model().FCurrentChar);
        }
    });
}
void TMainForm::SpeedButton9Click() {
    Guarded([this] {
        // With no picture there is nothing to write, matching the disabled Save Image command.
        if (!FEditor->PictureEmpty()) {
            FPictures->SaveImage();
        }
    });
}
void TMainForm::SpeedButton11Click() {
    Guarded([this] {
        // Without an About form, the command does nothing.
        if (FAboutForm != nullptr) {
            FDialogs->Exec(*FAboutForm);
        }
    });
}

void TMainForm::FontReplaced(bool opened) {
    FStatus->ShowStepMessage({});
    // Only a newly opened or made font resets the zoom and selects its first character.
    if (opened) {
        ZoomChange();
        FEditor->Select(0);
    }
    FStatus->ShowFileName(Model().FFileName);
    UpdateTitle();
}

void TMainForm::UpdateTitle() {
    const QString title = QString::fromLatin1(kApplicationTitle);
    const bool modified = FDocument->Modified();
    // A new, untouched font shows the bare application title. Otherwise the title reads name, then
    // "*" when modified, then " - " and the application title.
    if (Model().FFileName.empty() && !modified) {
        setWindowTitle(title);
        return;
    }
    setWindowTitle(FFiles->ShownFontName() + (modified ? QStringLiteral("*") : QString()) +
                   QStringLiteral(" - ") + title);
}

void TMainForm::UpdateCommandStates() {
    // A font file holds its picture: without one there is nothing to save.
    const bool canSave = !FEditor->PictureEmpty();
    for (QAction* action : {FMenus->SaveAction, FMenus->SaveAsAction, FMenus->SaveImageAction,
                            FMenus->ExportV2Action}) {
        action->setEnabled(canSave);
    }
    for (QToolButton* button :
         {FToolbar->SpeedButton3, FToolbar->SpeedButton4, FToolbar->SpeedButton9}) {
        button->setEnabled(canSave);
    }
    const TPCX& picture = Fnt().FPCX;
    // The 8-bit command is enabled only for a picture that exists and is not 8-bit already.
    FMenus->EightBitAction->setEnabled(!picture.Empty() && picture.BitCount() != 8);
    FSlicing->UpdateControls(FToolbar->SliceButton, FMenus->SliceAction);
}

TKalligonForms CreateForms(TDialogs* dialogs) {
    TKalligonForms forms;
    forms.MainForm = std::make_unique<TMainForm>(dialogs);
    forms.TextForm = std::make_unique<TTextForm>();
    forms.AboutForm = std::make_unique<TAboutForm>();
    // The main form keeps raw pointers to the two dialogs, which are owned by the returned forms.
    forms.MainForm->SetForms(forms.TextForm.get(), forms.AboutForm.get());
    return forms;
}

}  // namespace kalligon
