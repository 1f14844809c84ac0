#include "ui/MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <limits>

#include "platform/Convert.h"
#include "platform/Encoding.h"
#include "platform/Exceptions.h"
#include "ui/Dialogs.h"
#include "ui/GlyphMarker.h"
#include "ui/GradientPanel.h"
#include "ui/ImageView.h"
#include "ui/PictureWidget.h"

// Resources live in the static kalligon_ui library; registering them needs a global-scope call.
static void InitKalligonResources() {
    Q_INIT_RESOURCE(kalligon);
}

namespace kalligon {

namespace {

// Widget coordinates are ints and Qt limits sizes to QWIDGETSIZE_MAX.
int ClampCoordinate(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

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

int ClampSize(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, QWIDGETSIZE_MAX));
}

QString Number(std::int64_t value) {
    return QString::fromStdString(IntToStr(value));
}

}  // namespace

QString FontTextToQString(const std::string& bytes) {
    return QString::fromUtf8(Windows1252ToUtf8(bytes));
}

std::string QStringToFontText(const QString& text) {
    return Utf8ToWindows1252(text.toUtf8().toStdString());
}

TMainForm::TMainForm(TDialogs* dialogs, QWidget* parent)
    : QMainWindow(parent),
      FOwnDialogs(dialogs == nullptr ? std::make_unique<TQtDialogs>() : nullptr),
      FDialogs(dialogs == nullptr ? FOwnDialogs.get() : dialogs) {
    InitKalligonResources();
    setObjectName(QStringLiteral("MainForm"));
    // FormCreate: the document, then the (empty) character table.
    FFnt = std::make_unique<TFNT>();
    FModel = std::make_unique<TFontModel>();
    CreateControls();
    ConnectHandlers();
    setAcceptDrops(true);
    UpdatePositionEditsState();
}

TMainForm::~TMainForm() {
    // FormDestroy.
    FFnt.reset();
    FModel.reset();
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

    auto shortcut = [this](QKeyCombination keys, void (TMainForm::*handler)()) {
        connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, this, handler);
    };
    shortcut(Qt::CTRL | Qt::Key_N, &TMainForm::SpeedButton1Click);
    shortcut(Qt::CTRL | Qt::Key_O, &TMainForm::SpeedButton2Click);
    shortcut(Qt::CTRL | Qt::Key_S, &TMainForm::SpeedButton3Click);
    shortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_S, &TMainForm::SpeedButton4Click);

    connect(CharWidth, &QLineEdit::textChanged, this, &TMainForm::CharWidthChange);
    connect(CharHeight, &QLineEdit::textChanged, this, &TMainForm::CharHeightChange);
    connect(Space1, &QLineEdit::textChanged, this, &TMainForm::Space1Change);
    connect(Space2, &QLineEdit::textChanged, this, &TMainForm::Space2Change);
    connect(Off1, &QLineEdit::textChanged, this, &TMainForm::Off1Change);
    connect(Off2, &QLineEdit::textChanged, this, &TMainForm::Off2Change);
    connect(Cores, &QLineEdit::textChanged, this, &TMainForm::CoresChange);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TMainForm::ComboBox1Change);

    for (QLineEdit* edit :
         {CharWidth, CharHeight, Space1, Space2, Off1, Off2, Cores, Edit8, Edit9}) {
        edit->installEventFilter(this);
    }
    connect(Edit8, &QLineEdit::textChanged, this, [this] { EditChange(Edit8); });
    connect(Edit9, &QLineEdit::textChanged, this, [this] { EditChange(Edit9); });

    connect(CharMap, &QTableWidget::currentCellChanged, this, [this](int, int column) {
        if (column >= 0) {
            CharMapSelectCell(column);
        }
    });
    connect(CharMap, &QTableWidget::cellClicked, this, &TMainForm::CharMapClick);
    connect(Zoom, &QSlider::valueChanged, this, &TMainForm::ZoomChange);
    connect(SelChar, &TGlyphMarker::MouseDown, this, &TMainForm::SelCharMouseDown);
    connect(SelChar, &TGlyphMarker::MouseMove, this, &TMainForm::SelCharMouseMove);
    connect(SelChar, &TGlyphMarker::MouseUp, this, &TMainForm::SelCharMouseUp);
}

void TMainForm::Guarded(const std::function<void()>& work) noexcept {
    try {
        work();
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowError(QStringLiteral("Unexpected error"));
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
    });
}

bool TMainForm::FormClose() {
    try {
        SaveLanguage();
        return true;
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowError(QStringLiteral("Unexpected error"));
    }
    return false;  // the window stays open
}

void TMainForm::ComboBox2Change() {
    Guarded([this] { ApplySelectedLanguage(); });
}

// --- Definitions panel ---

std::int32_t TMainForm::EditNumber(const QLineEdit* edit) const {
    return StrToIntDef(edit->text().toStdString(), 0);
}

void TMainForm::CharWidthChange() {
    FModel->FCharWidth = EditNumber(CharWidth);
}
void TMainForm::CharHeightChange() {
    FModel->FCharHeight = EditNumber(CharHeight);
}
void TMainForm::Space1Change() {
    FModel->FSpacingX = EditNumber(Space1);
}
void TMainForm::Space2Change() {
    FModel->FSpacingY = EditNumber(Space2);
}
void TMainForm::Off1Change() {
    FModel->FOffsetX = EditNumber(Off1);
}
void TMainForm::Off2Change() {
    FModel->FOffsetY = EditNumber(Off2);
}
void TMainForm::CoresChange() {
    FModel->FColors = EditNumber(Cores);
}

void TMainForm::ComboBox1Change(int index) {
    FModel->FFontType = index == 0 ? TFontType::Fixed : TFontType::Variable;
    UpdatePositionEditsState();
}

void TMainForm::ShowFontType() {
    ComboBox1->setCurrentIndex(FModel->FFontType == TFontType::Fixed ? 0 : 1);
    // The list is the authority: should it lack the item, the model follows what it shows.
    ComboBox1Change(ComboBox1->currentIndex());
}

void TMainForm::UpdatePositionEditsState() {
    const bool variable = FModel->FFontType == TFontType::Variable;
    const QPalette& standard = QApplication::palette();
    const QColor face = standard.color(QPalette::Button);
    const QColor window = standard.color(QPalette::Base);
    for (QLineEdit* edit : {Edit8, Edit9}) {
        edit->setEnabled(variable);
        QPalette palette = edit->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base, variable ? window : face);
        }
        edit->setPalette(palette);
    }
}

// --- Key filter ---

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr) {
        return QMainWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        return KeyPressFunc(edit, static_cast<QKeyEvent*>(event));
    }
    if (event->type() == QEvent::FocusOut && (edit == Edit8 || edit == Edit9)) {
        // Leaving the edit for another control of the window; switching to another window or
        // opening a menu is no exit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            UpdateExit();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::KeyPressFunc(QLineEdit*, QKeyEvent* event) {
    // Clipboard and undo keys are characters to the filter (Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z and
    // the platform's other bindings of the same commands): swallowed.
    for (auto key : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
                     QKeySequence::Redo}) {
        if (event->matches(key)) {
            return true;
        }
    }
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            UpdateExit();
            return false;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false;
        default:
            break;
    }
    const QString text = event->text();
    if (text.isEmpty()) {
        return false;  // types nothing: arrows, Home, End, modifiers
    }
    const bool command = (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
    if (!command && text.size() == 1) {
        const QChar c = text.front();
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')) {
            return false;
        }
    }
    return true;
}

// --- Model <-> controls ---

void TMainForm::RefreshControls() {
    const int count = FModel->FChars.Count();
    const int columns = std::max(1, count);
    CharMap->setColumnCount(columns);
    if (CharMap->currentColumn() < 0 || CharMap->currentColumn() >= columns) {
        CharMap->setCurrentCell(0, columns - 1);
    }
    UpdateMarkerVisibility();
    for (int i = 0; i < count; ++i) {
        const QString glyph = FontTextToQString(FModel->FChars[i].Glyph);
        if (QTableWidgetItem* item = CharMap->item(0, i)) {
            item->setText(glyph);
        } else {
            CharMap->setItem(0, i, new QTableWidgetItem(glyph));
        }
    }
    Cores->setText(Number(FModel->FColors));
    Off1->setText(Number(FModel->FOffsetX));
    Off2->setText(Number(FModel->FOffsetY));
    CharWidth->setText(Number(FModel->FCharWidth));
    CharHeight->setText(Number(FModel->FCharHeight));
    Space1->setText(Number(FModel->FSpacingX));
    Space2->setText(Number(FModel->FSpacingY));
}

void TMainForm::ComposeDefinition(TStringList& lines) const {
    FModel->ComposeDefinition(lines);
}

void TMainForm::ParseDefinition(const TStringList& lines) {
    try {
        FModel->ParseDefinition(lines);
    } catch (const EConvertError& error) {
        ShowFontType();  // a Type line read before the failing line holds
        // The message quotes definition bytes (Windows-1252); the error box takes UTF-8.
        throw EConvertError(Windows1252ToUtf8(error.what()));
    } catch (...) {
        ShowFontType();  // a Type line read before the failing line holds
        throw;
    }
    ShowFontType();
    RefreshControls();
}

// --- Character map, marker and zoom ---

int TMainForm::SelectionLeftColumn() const {
    const QList<QTableWidgetSelectionRange> ranges = CharMap->selectedRanges();
    if (ranges.isEmpty()) {
        return std::max(0, CharMap->currentColumn());
    }
    int left = ranges.front().leftColumn();
    for (const QTableWidgetSelectionRange& range : ranges) {
        left = std::min(left, range.leftColumn());
    }
    return left;
}

void TMainForm::UpdateScrollContent() {
    int right = Image1->geometry().right() + 1;
    int bottom = Image1->geometry().bottom() + 1;
    if (SelChar->isVisibleTo(ScrollContent)) {
        right = std::max(right, SelChar->geometry().right() + 1);
        bottom = std::max(bottom, SelChar->geometry().bottom() + 1);
    }
    ScrollContent->resize(std::max(0, right), std::max(0, bottom));
}

void TMainForm::CharMapSelectCell(int column) {
    Guarded([&] {
        if (!FModel->FChars.Empty()) {
            const TCharCell cell = FModel->CharCell(column);
            const std::int64_t z = Zoom->value();
            FUpdating = true;
            Edit8->setText(Number(cell.Start));
            Edit9->setText(Number(cell.Width));
            // Content coordinates: the marker scrolls with the picture. It covers exactly the
            // picture columns of the cell; the font's Offset is where the engine draws the
            // text, not a shift of the glyphs in the picture.
            SelChar->setGeometry(ClampCoordinate(z * cell.Start), 0, ClampSize(z * cell.Width),
                                 SelChar->height());
            FUpdating = false;
        }
        FModel->FCurrentChar = column;
        UpdateMarkerVisibility();
        if (SelChar->isVisibleTo(ScrollContent)) {
            ScrollBox1->ensureWidgetVisible(SelChar, 0, 0);
        }
    });
    FUpdating = false;
}

void TMainForm::UpdateMarkerVisibility() {
    // Nothing to mark without a picture or without a character.
    SelChar->setVisible(!PictureEmpty() && !FModel->FChars.Empty());
    UpdateScrollContent();
}

void TMainForm::CharMapClick() {
    CharMapSelectCell(SelectionLeftColumn());
}

void TMainForm::CharMapSetEditText(int column, const QString& text) {
    Guarded([&] { FModel->SetGlyph(column, QStringToFontText(text)); });
}

void TMainForm::ZoomChange() {
    const std::int64_t z = Zoom->value();
    const TDisplayBitmap& bitmap = Image1->Bitmap();
    Image1->resize(ClampSize(bitmap.Width() * z), ClampSize(bitmap.Height() * z));
    SelChar->resize(SelChar->width(), ClampSize(z * FModel->FCharHeight));
    UpdateScrollContent();
    CharMapSelectCell(SelectionLeftColumn());
}

void TMainForm::SelCharMouseDown(int x) {
    // A fixed font places every glyph by its index: there is no start to drag.
    FDragging = FModel->FFontType == TFontType::Variable;
    FDragStartX = x;
}

std::int32_t TMainForm::MarkerStartPixel() const {
    // The picture column under the marker's left edge, to the nearest pixel.
    const std::int64_t z = Zoom->value();
    const std::int64_t left = SelChar->x();
    const std::int64_t doubled = 2 * left + z;
    const std::int64_t twice = 2 * z;
    const std::int64_t start = doubled >= 0 ? doubled / twice : -((-doubled + twice - 1) / twice);
    return static_cast<std::int32_t>(start);
}

void TMainForm::DragMarkerTo(int x) {
    SelChar->move(SelChar->x() + x - FDragStartX, SelChar->y());
    FUpdating = true;  // shown while dragging, committed on release
    Edit8->setText(Number(MarkerStartPixel()));
    FUpdating = false;
}

void TMainForm::SelCharMouseMove(int x) {
    if (!FDragging) {
        return;
    }
    Guarded([&] { DragMarkerTo(x); });
}

void TMainForm::SelCharMouseUp(int x) {
    if (!FDragging) {
        return;
    }
    Guarded([&] { DragMarkerTo(x); });
    FDragging = false;
    UpdateExit();
}

void TMainForm::UpdateExit() {
    Guarded([this] { DoUpdateExit(); });
}

void TMainForm::DoUpdateExit() {
    if (FModel->FChars.Empty()) {
        return;  // nothing to commit into
    }
    FModel->UpdatePosition(EditNumber(Edit8), EditNumber(Edit9));
    CharMapSelectCell(FModel->FCurrentChar);
}

void TMainForm::EditChange(QLineEdit* edit) {
    if (FUpdating) {
        return;
    }
    if (TryStrToInt(edit->text().toStdString())) {
        UpdateExit();
    }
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
