#include "ui/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QShortcut>
#include <QShowEvent>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

#include <algorithm>
#include <exception>

#include "doctor/EditorReading.h"
#include "doctor/FontDoctor.h"
#include "document/Fnt.h"
#include "platform/Encoding.h"
#include "platform/Exceptions.h"
#include "platform/IniFile.h"
#include "ui/CharGrid.h"
#include "ui/Controls.h"
#include "ui/DefinitionsPanel.h"
#include "ui/Dialogs.h"
#include "ui/FindingsPanel.h"
#include "ui/GlyphMarker.h"
#include "ui/ImageView.h"
#include "ui/PictureView.h"
#include "ui/PositionGroup.h"
#include "ui/PreviewPanel.h"
#include "ui/SliceBar.h"

// Resources live in the static kalligon_ui library; registering them needs a global-scope call.
static void InitKalligonResources() {
    Q_INIT_RESOURCE(kalligon);
}

namespace kalligon {

namespace {
// Where the settings file keeps the preview's sample text.
constexpr const char* kPreviewSection = "Preview";
constexpr const char* kPreviewTextKey = "Text";

// The settings file holds a value on one line: the sample's line breaks are kept as "\n" and a
// backslash as "\\". A backslash before anything else stands for itself.
std::string StoredSample(const QString& sample) {
    std::string stored;
    for (const char c : sample.toStdString()) {
        if (c == '\\') {
            stored += "\\\\";
        } else if (c == '\n') {
            stored += "\\n";
        } else {
            stored += c;
        }
    }
    return stored;
}

QString SampleFromStore(const std::string& stored) {
    std::string sample;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const char next = i + 1 < stored.size() ? stored[i + 1] : '\0';
        if (stored[i] == '\\' && (next == 'n' || next == '\\')) {
            sample += next == 'n' ? '\n' : '\\';
            ++i;
        } else {
            sample += stored[i];
        }
    }
    return QString::fromUtf8(sample);
}
}  // namespace

namespace {

// The one local font file a drag carries; empty when it carries anything else.
QString DroppedFontFile(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls() || mime->urls().size() != 1) {
        return {};
    }
    const QUrl url = mime->urls().front();
    const QString path = url.toLocalFile();
    if (!url.isLocalFile() || !path.endsWith(QStringLiteral(".fnt"), Qt::CaseInsensitive)) {
        return {};
    }
    return path;
}

}  // namespace

TMainForm::TMainForm(TDialogs* dialogs, QWidget* parent)
    : QMainWindow(parent),
      FOwnDialogs(dialogs == nullptr ? std::make_unique<TQtDialogs>() : nullptr),
      FDialogs(dialogs == nullptr ? FOwnDialogs.get() : dialogs),
      FDocument(new TFontDocument(this)) {
    InitKalligonResources();
    setObjectName(QStringLiteral("MainForm"));
    FKeyFilter = new TNumberKeyFilter(this);
    FSettleTimer = new QTimer(this);
    FSettleTimer->setObjectName(QStringLiteral("SettleTimer"));
    FSettleTimer->setSingleShot(true);
    FSettleTimer->setInterval(kSettleMs);
    connect(FSettleTimer, &QTimer::timeout, this, &TMainForm::UpdateEngineViews);
    CreateControls();
    CreateRecentMenu();
    ConnectHandlers();
    CreateMenuBar();
    setAcceptDrops(true);
    GroupBox3->SetVariable(false);
    UpdateSaveControls();
}

TMainForm::~TMainForm() {
    // FormDestroy: nothing reaches the window while it goes; the panels go before the document
    // they show.
    FSettleTimer->stop();
    disconnect(FFocusConnection);
    FDocument->History().disconnect(this);
    FDocument->disconnect(this);
    delete centralWidget();
    delete FDocument;
}

void TMainForm::SetForms(TTextForm* textForm, TAboutForm* aboutForm) {
    FTextForm = textForm;
    FAboutForm = aboutForm;
}

void TMainForm::ConnectHandlers() {
    connect(SpeedButton1, &QToolButton::clicked, this, &TMainForm::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TMainForm::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TMainForm::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TMainForm::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TMainForm::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TMainForm::SpeedButton6Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TMainForm::SpeedButton7Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &TMainForm::SpeedButton8Click);
    connect(SpeedButton9, &QToolButton::clicked, this, &TMainForm::SpeedButton9Click);
    connect(SpeedButton10, &QToolButton::clicked, this, &TMainForm::SpeedButton10Click);
    connect(SpeedButton11, &QToolButton::clicked, this, &TMainForm::SpeedButton11Click);
    connect(ComboBox2, &QComboBox::activated, this, &TMainForm::ComboBox2Change);

    // Every shortcut of the window's commands belongs to an action of the menu bar
    // (CreateMenuBar), Undo's and Redo's too.
    connect(InsertButton, &QToolButton::clicked, this, &TMainForm::InsertClick);
    connect(FitButton, &QToolButton::clicked, this, &TMainForm::FitClick);
    connect(SliceButton, &QToolButton::clicked, this, &TMainForm::SliceClick);
    connect(SliceBar, &TSliceBar::ApplyRequested, this, &TMainForm::SliceApplyClick);
    connect(SliceBar, &TSliceBar::CancelRequested, this, &TMainForm::SliceCancelClick);
    connect(SliceBar, &TSliceBar::GapChanged, this, [this] {
        if (!SliceBar->isHidden()) {
            Guarded([this] { ShowSliceProposal(); });
        }
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        if (!SliceBar->isHidden()) {
            SliceCancelClick();
        }
    });
    connect(ScrollBox1, &TPictureView::ZoomRequested, Zoom, &QSlider::setValue);
    connect(ScrollBox1, &TPictureView::PointerMoved, this, &TMainForm::ShowPointer);
    connect(ScrollBox1, &TPictureView::PictureClicked, this, &TMainForm::PictureClick);
    connect(Panel8, &TCharGrid::DeleteRequested, this, &TMainForm::SpeedButton6Click);
    connect(Panel8, &TCharGrid::InsertRequested, this, &TMainForm::InsertClick);
    UndoAction = new QAction(FTexts.Text("zUndo"), this);
    UndoAction->setObjectName(QStringLiteral("UndoAction"));
    RedoAction = new QAction(FTexts.Text("zRedo"), this);
    RedoAction->setObjectName(QStringLiteral("RedoAction"));
    addAction(UndoAction);
    addAction(RedoAction);
    connect(UndoAction, &QAction::triggered, this, &TMainForm::UndoClick);
    connect(RedoAction, &QAction::triggered, this, &TMainForm::RedoClick);
    connect(UndoButton, &QToolButton::clicked, this, &TMainForm::UndoClick);
    connect(RedoButton, &QToolButton::clicked, this, &TMainForm::RedoClick);
    // The picture and the grid offer both in their right-click menu.
    for (QWidget* widget :
         {static_cast<QWidget*>(ScrollBox1), static_cast<QWidget*>(Panel8->CharMap)}) {
        widget->setContextMenuPolicy(Qt::ActionsContextMenu);
        widget->addAction(UndoAction);
        widget->addAction(RedoAction);
    }
    QUndoStack& history = FDocument->History();
    connect(&history, &QUndoStack::indexChanged, this, &TMainForm::UpdateHistoryControls);
    connect(&history, &QUndoStack::cleanChanged, this, &TMainForm::UpdateHistoryControls);
    // A proposal is worked out from the font as it was: any step of the history drops it.
    connect(&history, &QUndoStack::indexChanged, this, &TMainForm::DropSliceProposal);
    // A message about the last step goes with any other step.
    connect(&history, &QUndoStack::indexChanged, this, [this] { ShowStepMessage({}); });
    UpdateHistoryControls();

    connect(FDocument, &TFontDocument::ModelChanged, this, &TMainForm::ModelChanged);
    connect(Findings, &TFindingsPanel::FindingActivated, this, &TMainForm::FindingActivated);
    connect(EngineTabs, &QTabWidget::currentChanged, this, [this] { UpdateFindings(); });
    connect(FDocument, &TFontDocument::PictureChanged, this, &TMainForm::PictureChanged);

    connect(BasePanel, &TDefinitionsPanel::ParameterEdited, this, &TMainForm::EditParameter);
    connect(BasePanel, &TDefinitionsPanel::FontTypeChosen, this,
            [this](TFontType type) { Guarded([&] { FDocument->SetFontType(type); }); });
    for (const TParameterInfo& info : kParameterInfos) {
        FKeyFilter->Watch(BasePanel->Edit(info.Parameter));
    }
    FKeyFilter->Watch(GroupBox3->Edit8);
    FKeyFilter->Watch(GroupBox3->Edit9);
    connect(FKeyFilter, &TNumberKeyFilter::EnterPressed, this, &TMainForm::UpdateExit);
    connect(GroupBox3, &TPositionGroup::CommitRequested, this, &TMainForm::UpdateExit);

    connect(Panel8, &TCharGrid::CharacterSelected, this, &TMainForm::CharMapSelectCell);
    connect(Panel8, &TCharGrid::GlyphEdited, this, &TMainForm::CharMapSetEditText);
    connect(Zoom, &QSlider::valueChanged, this, &TMainForm::ZoomChange);
    connect(ScrollBox1, &TPictureView::MarkerDragged, this, &TMainForm::ShowMarkerDrag);
    connect(ScrollBox1, &TPictureView::MarkerReleased, this, &TMainForm::CommitMarkerDrag);

    // Each visit to an edit is one typing session: what is typed there is one history step.
    FFocusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this] { FSession = NewSession(); });
}

void TMainForm::Guarded(const std::function<void()>& work) noexcept {
    try {
        work();
    } catch (const std::exception& error) {
        ShowError(ErrorText(error));
    } catch (...) {
        ShowError(FTexts.Text("zUnexpectedError"));
    }
}

QString TMainForm::ErrorText(const std::exception& error) const noexcept {
    try {
        const std::string message = error.what();
        // The errors about a file the user names: the words in the user's language, the file
        // and the system's reason as they came.
        const auto fileError = [&](const QString& text, const std::string& english,
                                   const std::string& fileName) {
            const std::string head = english + "\"" + fileName + "\". ";
            if (message.compare(0, head.size(), head) != 0) {
                return QString::fromUtf8(message);
            }
            QString result = text;
            return result.replace(QStringLiteral("%1"), QString::fromUtf8(fileName))
                .replace(QStringLiteral("%2"), QString::fromUtf8(message.substr(head.size())));
        };
        if (const auto* open = dynamic_cast<const EFOpenError*>(&error)) {
            return fileError(FTexts.Text("zCannotOpen"), "Cannot open file ", open->FileName());
        }
        if (const auto* create = dynamic_cast<const EFCreateError*>(&error)) {
            return fileError(FTexts.Text("zCannotCreate"), "Cannot create file ",
                             create->FileName());
        }
        if (dynamic_cast<const ENotAFont*>(&error) != nullptr) {
            const std::string tail = " is not a MUGEN font file (.fnt)";
            if (message.size() > tail.size() &&
                message.compare(message.size() - tail.size(), tail.size(), tail) == 0) {
                QString result = FTexts.Text("zNotAFont");
                return result.replace(QStringLiteral("%1"), QString::fromUtf8(message.substr(
                                                                0, message.size() - tail.size())));
            }
        }
        return QString::fromUtf8(message);
    } catch (...) {
        return FTexts.Text("zUnexpectedError");
    }
}

void TMainForm::ShowError(const QString& message) noexcept {
    try {
        FDialogs->Error(this, message);
    } catch (...) {
        // Nothing left to report to.
    }
}

// --- Window events ---

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (FormClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFontFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void TMainForm::dropEvent(QDropEvent* event) {
    const QString path = DroppedFontFile(event->mimeData());
    if (path.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    OpenFontFile(path);
}

void TMainForm::FormShow() {
    Guarded([this] {
        DoNew();
        SetUpLanguages();
        ShowRecentFiles();
        // The preview's sample text, as the user last left it.
        const std::string sample =
            TIniFile(SettingsFilePath())
                .ReadString(kPreviewSection, kPreviewTextKey, TPreviewPanel::kDefaultSample);
        Preview->SetSampleText(SampleFromStore(sample));
    });
}

bool TMainForm::FormClose() {
    try {
        if (!MayDiscardChanges()) {
            return false;
        }
        SaveLanguage();
        const std::string sample = StoredSample(Preview->SampleText());
        TIniFile settings(SettingsFilePath());
        if (settings.ReadString(kPreviewSection, kPreviewTextKey, TPreviewPanel::kDefaultSample) !=
            sample) {
            settings.WriteString(kPreviewSection, kPreviewTextKey, sample);
        }
        return true;
    } catch (const std::exception& error) {
        ShowError(ErrorText(error));
    } catch (...) {
        ShowError(FTexts.Text("zUnexpectedError"));
    }
    return false;  // the window stays open
}

void TMainForm::ComboBox2Change() {
    Guarded([this] { ApplySelectedLanguage(); });
}

void TMainForm::UpdateHistoryControls() {
    const QUndoStack& history = FDocument->History();
    // "Undo move of 'A'": the verb and the step's name, both in the chosen language.
    const auto hint = [this](const QString& verb, const QUndoCommand* step) {
        QString name;
        if (const auto* edit = dynamic_cast<const TEditStep*>(step)) {
            name = edit->Name(StepNames());
        } else if (step != nullptr) {
            name = step->text();
        }
        return name.isEmpty() ? verb : verb + QLatin1Char(' ') + name;
    };
    const QString undo = hint(FTexts.Text("zUndo"),
                              history.canUndo() ? history.command(history.index() - 1) : nullptr);
    const QString redo =
        hint(FTexts.Text("zRedo"), history.canRedo() ? history.command(history.index()) : nullptr);
    // In a menu a lone '&' would underline the next letter instead of showing.
    const auto menuText = [](QString text) {
        return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    };
    UndoAction->setEnabled(history.canUndo());
    UndoAction->setText(menuText(undo));
    UndoButton->setEnabled(history.canUndo());
    UndoButton->setToolTip(undo);
    RedoAction->setEnabled(history.canRedo());
    RedoAction->setText(menuText(redo));
    RedoButton->setEnabled(history.canRedo());
    RedoButton->setToolTip(redo);
    UpdateTitle();
}

// --- Definitions panel ---

void TMainForm::EditParameter(TFontParameter parameter, std::int32_t value) {
    // Typed: the preview and the findings wait until the typing settles.
    FTyping = true;
    Guarded([&] { FDocument->SetParameter(parameter, value, FSession); });
    FTyping = false;
}

void TMainForm::ComboBox1Change(int index) {
    Guarded([&] { FDocument->SetFontType(index == 0 ? TFontType::Fixed : TFontType::Variable); });
}

// --- Model <-> controls ---

void TMainForm::ModelChanged() {
    DropSliceProposal();
    Guarded([this] {
        RefreshControls();
        SelectCharacter(Model().FCurrentChar);
    });
    UpdateSliceButton();
    if (FTyping) {
        FSettleTimer->start();
    } else {
        UpdateEngineViews();
    }
}

void TMainForm::UpdateEngineViews() noexcept {
    FSettleTimer->stop();  // whatever was waiting is shown now
    Guarded([this] {
        const TDefinitionText& text = FDocument->DefinitionText();
        if (FPreviewPictureStale) {
            FPreviewPictureStale = false;
            Preview->SetFont(text, Fnt().FPCX.Empty() ? nullptr : &Fnt().FPCX);
        } else {
            Preview->FollowDefinition(text);
        }
    });
    FFindingsStale = true;
    UpdateFindings();
}

void TMainForm::UpdateFindings() noexcept {
    if (!FFindingsStale) {
        return;
    }
    if (EngineTabs->currentWidget() != Findings) {
        // The doctor works for a tab in view only: no count until it looked again.
        EngineTabs->setTabText(1, FTexts.Text("zFindings"));
        return;
    }
    FFindingsStale = false;
    Guarded([this] {
        // The picture as it would be saved: a new font's none, a picture of another depth
        // than the game's as it is.
        engine::TPictureFacts facts = engine::PictureFactsOf(Fnt().FPCX);
        if (Preview->Picture().Width > 0) {
            facts.Pixels = &Preview->Picture();
        }
        Findings->Diagnose(FDocument->DefinitionLines().Text(), facts);
        const std::size_t count = Findings->Findings().size();
        EngineTabs->setTabText(
            1, count == 0 ? FTexts.Text("zFindings")
                          : FTexts.Text("zFindings") + QStringLiteral(" (%1)").arg(count));
    });
}

void TMainForm::FindingActivated(int line, const std::string& glyph) {
    Guarded([&] {
        const int count = Model().FChars.Count();
        if (line > 0) {
            // The entry read from the finding's line of the text the findings were made from
            // (a character mapped twice has two), selected in the grid as by a click.
            const engine::TDefinition reading =
                engine::ReadDefinition(FDocument->DefinitionLines());
            for (std::size_t i = 0; i < reading.EntryLines.size(); ++i) {
                if (reading.EntryLines[i] == line && static_cast<int>(i) < count) {
                    SelectCharacter(static_cast<int>(i));
                    return;
                }
            }
        } else if (!glyph.empty()) {
            for (int i = 0; i < count; ++i) {
                if (Model().FChars[i].Glyph == glyph) {
                    SelectCharacter(i);
                    return;
                }
            }
        }
        FTextLine = line;
        DoDefinitionText();
    });
    FTextLine = 0;
}

void TMainForm::PictureChanged() {
    DropSliceProposal();
    // The preview takes the picture with the definition text, in one drawing.
    FPreviewPictureStale = true;
    TDisplayBitmap bitmap;
    Guarded([&] { Fnt().FPCX.AssignTo(bitmap); });  // a picture without raster shows nothing
    if (bitmap.Empty()) {
        StatusPanel1->clear();
    } else {
        StatusPanel1->setText(QStringLiteral("%1 x %2, %3 bit")
                                  .arg(bitmap.Width())
                                  .arg(bitmap.Height())
                                  .arg(bitmap.BitCount()));
    }
    ScrollBox1->Image1->Bitmap() = std::move(bitmap);
    ScrollBox1->PictureChanged();
    UpdateSaveControls();
    CharMapSelectCell(Model().FCurrentChar);
    UpdateSliceButton();
    UpdateEightBitAction();
    Findings->PictureChanged();
    if (FDocument->PictureSetAside()) {
        Preview->LetGoOfPicture();  // the next font's open draws it
    } else if (!FDocument->ModelChangeFollows()) {
        UpdateEngineViews();
    }
}

TGlyphEncoding TMainForm::GlyphEncoding() const {
    const auto found = FGlyphEncodings.find(FDocument->Model().FFileName);
    return found == FGlyphEncodings.end() ? TGlyphEncoding::Windows1252 : found->second;
}

void TMainForm::SetGlyphEncoding(TGlyphEncoding encoding) {
    Guarded([&] {
        FGlyphEncodings[Model().FFileName] = encoding;
        RefreshControls();
    });
}

void TMainForm::ShowGlyphEncoding() {
    const TGlyphEncoding encoding = GlyphEncoding();
    Panel8->SetEncoding(encoding);
    if (ShiftJisAction != nullptr) {
        ShiftJisAction->setChecked(encoding == TGlyphEncoding::ShiftJis);
        Windows1252Action->setChecked(encoding == TGlyphEncoding::Windows1252);
    }
}

void TMainForm::RefreshControls() {
    const TFontModel& model = Model();
    BasePanel->ShowModel(model);
    const bool variable = model.FFontType == TFontType::Variable;
    GroupBox3->SetVariable(variable);
    ScrollBox1->SetDragEnabled(variable);
    ShowGlyphEncoding();
    Panel8->ShowTable(model);
    std::vector<TCharCell> cells;
    cells.reserve(static_cast<std::size_t>(model.FChars.Count()));
    for (int i = 0; i < model.FChars.Count(); ++i) {
        cells.push_back(model.CharCell(i));
    }
    ScrollBox1->ShowCells(std::move(cells));
}

void TMainForm::ShowPointer(int x, int y) {
    const TPCX& picture = Fnt().FPCX;
    if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height() || picture.Empty()) {
        StatusPanel2->clear();
        return;
    }
    // The raster keeps its rows bottom-up, as a DIB does.
    const std::uint8_t* row =
        picture.Data() + static_cast<std::size_t>(picture.Height() - 1 - y) * picture.RowBytes();
    const int bits = picture.BitCount();
    QString colour;
    if (bits <= 8) {
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        const int index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
        colour = QString(FTexts.Text("zPixelIndex"))
                     .replace(QStringLiteral("%1"), QString::number(index));
    } else {
        const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * (bits / 8);
        colour = QStringLiteral("#%1%2%3")
                     .arg(pixel[2], 2, 16, QLatin1Char('0'))
                     .arg(pixel[1], 2, 16, QLatin1Char('0'))
                     .arg(pixel[0], 2, 16, QLatin1Char('0'));
    }
    StatusPanel2->setText(QStringLiteral("%1, %2: %3").arg(x).arg(y).arg(colour));
}

void TMainForm::PictureClick(int x) {
    const TFontModel& model = Model();
    for (int i = 0; i < model.FChars.Count(); ++i) {
        const TCharCell cell = model.CharCell(i);
        if (x >= cell.Start && x < cell.Start + cell.Width) {
            SelectCharacter(i);
            return;
        }
    }
}

void TMainForm::ComposeDefinition(TStringList& lines) const {
    FDocument->Model().ComposeDefinition(lines);
}

void TMainForm::ParseDefinition(const TStringList& lines) {
    TFontModel model = Model();
    try {
        model.ParseDefinition(lines);
    } catch (const EConvertError& error) {
        // The message quotes definition bytes (Windows-1252); the error box takes UTF-8.
        throw EConvertError(Windows1252ToUtf8(error.what()));
    }
    model.FCurrentChar = 0;
    FDocument->ReplaceDefinition(lines, std::move(model));
}

// --- Character map, marker and zoom ---

bool TMainForm::PictureEmpty() const {
    return ScrollBox1->Image1->Bitmap().Empty();
}

void TMainForm::SelectCharacter(int column) {
    column = std::max(0, column);
    Panel8->Select(column);
    CharMapSelectCell(column);
}

void TMainForm::CharMapSelectCell(int column) {
    Guarded([&] {
        TFontModel& model = Model();
        if (!model.FChars.Empty()) {
            const TCharCell cell = model.CharCell(column);
            GroupBox3->ShowPosition(cell.Start, cell.Width);
            // Nothing to mark without a picture.
            ScrollBox1->ShowMarker(cell, !PictureEmpty(), !FZooming);
        } else {
            ScrollBox1->ShowMarker({}, false);
        }
        model.FCurrentChar = column;
    });
}

void TMainForm::CharMapClick() {
    CharMapSelectCell(Panel8->SelectionLeftColumn());
}

void TMainForm::CharMapSetEditText(int column, const QString& text) {
    Guarded([&] {
        if (!Model().FChars.Empty()) {
            FDocument->RenameChar(column, QStringToGlyph(text, GlyphEncoding()), FSession);
        }
    });
}

void TMainForm::ZoomChange() {
    ScrollBox1->SetZoom(Zoom->value(), Model().FCharHeight);
    FZooming = true;  // the view keeps its place: the marker follows without scrolling
    CharMapSelectCell(Panel8->SelectionLeftColumn());
    FZooming = false;
}

void TMainForm::SelCharMouseDown(int x) {
    ScrollBox1->MarkerMouseDown(x);
}

void TMainForm::SelCharMouseMove(int x) {
    ScrollBox1->MarkerMouseMove(x);
}

void TMainForm::SelCharMouseUp(int x) {
    ScrollBox1->MarkerMouseUp(x);
}

void TMainForm::ShowMarkerDrag(std::int32_t start) {
    GroupBox3->ShowStart(start);  // shown while dragging, committed on release
    // The preview follows the marker: the font as it would be with the start dropped here.
    Guarded([&] {
        if (Model().FChars.Empty()) {
            return;
        }
        // Only the lines the move changes, where the text allows.
        TTextChange change;
        TStringList lines;
        if (FDocument->PendingPosition(Model().FCurrentChar, start, GroupBox3->Width(), change,
                                       lines) &&
            Preview->ShowPending(FDocument->DefinitionText(), change, lines)) {
            return;
        }
        TFontModel pending = Model();
        pending.FChars[pending.FCurrentChar].StartX = start;
        pending.FChars[pending.FCurrentChar].Width = GroupBox3->Width();
        ShowPreviewOf(pending);
    });
}

void TMainForm::ShowPreviewOf(const TFontModel& model) {
    TStringList lines;
    model.ComposeDefinition(lines);
    Preview->SetDefinition(lines.Text());
}

void TMainForm::CommitMarkerDrag(std::int32_t start) {
    GroupBox3->ShowStart(start);
    const int step = FDocument->History().index();
    Guarded([&] {
        if (!Model().FChars.Empty()) {
            // One step per drag.
            FDocument->SetPosition(Model().FCurrentChar, start, GroupBox3->Width());
        }
    });
    CharMapSelectCell(Model().FCurrentChar);  // the marker settles on the committed column
    if (FDocument->History().index() == step) {
        UpdateEngineViews();  // dropped where it began: the preview shows the font again
    }
}

void TMainForm::UpdateExit() {
    Guarded([this] { DoUpdateExit(); });
}

void TMainForm::DoUpdateExit() {
    TFontModel& model = Model();
    if (model.FChars.Empty() || model.FFontType == TFontType::Fixed) {
        return;  // nothing to commit into; a fixed font places each cell by its index
    }
    FTyping = true;
    try {
        FDocument->SetPosition(model.FCurrentChar, GroupBox3->Start(), GroupBox3->Width(),
                               FSession);
    } catch (...) {
        FTyping = false;
        throw;
    }
    FTyping = false;
    CharMapSelectCell(model.FCurrentChar);
}

TKalligonForms CreateForms(TDialogs* dialogs) {
    TKalligonForms forms;
    forms.MainForm = std::make_unique<TMainForm>(dialogs);
    forms.TextForm = std::make_unique<TTextForm>();
    forms.AboutForm = std::make_unique<TAboutForm>();
    forms.MainForm->SetForms(forms.TextForm.get(), forms.AboutForm.get());
    return forms;
}

}  // namespace kalligon
