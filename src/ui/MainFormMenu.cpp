// The main window's menu bar: File, Edit, View, Font and Help hold every command of the
// toolbar. Its actions run the toolbar's handlers and carry the window's shortcuts, the
// platform's standard keys first; the toolbar buttons have none, so no key is claimed twice.

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>

#include "ui/MainForm.h"
#include "ui/TextForm.h"

namespace kalligon {

namespace {

// The platform's keys for `standard`, followed by those of `own` it lacks: the keys the
// editor has always had keep working wherever the platform binds the command differently.
QList<QKeySequence> StandardShortcuts(QKeySequence::StandardKey standard,
                                      const QList<QKeySequence>& own) {
    // Starts from the platform's bindings, which may be empty, and appends each of the editor's
    // own keys that is missing, so no key appears twice. For example, where the platform binds
    // Redo only to Ctrl+Shift+Z, Ctrl+Y is appended.
    QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
    for (const QKeySequence& key : own) {
        if (!keys.contains(key)) {
            keys << key;
        }
    }
    return keys;
}

}  // namespace

// Builds the menu bar around members that must already exist: Zoom and SliceButton from
// CreateControls, plus RecentMenu, UndoAction and RedoAction, which are used here but not created.
// Most actions run the same handler as the matching toolbar button.
void TMainForm::CreateMenuBar() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    // Titles are read as UTF-8 and object names as Latin-1.
    const auto menu = [bar](const char* name, const char* title) {
        QMenu* created = bar->addMenu(QString::fromUtf8(title));
        created->setObjectName(QString::fromLatin1(name));
        return created;
    };
    // Connects triggered to a handler taking no arguments; Qt drops the signal's checked flag.
    const auto action = [this](QMenu* into, const char* name, const char* text,
                               void (TMainForm::*handler)()) {
        QAction* created = into->addAction(QString::fromUtf8(text));
        created->setObjectName(QString::fromLatin1(name));
        connect(created, &QAction::triggered, this, handler);
        return created;
    };

    FileMenu = menu("FileMenu", "&File");
    NewAction = action(FileMenu, "NewAction", "&New", &TMainForm::SpeedButton1Click);
    NewAction->setShortcuts(StandardShortcuts(QKeySequence::New, {Qt::CTRL | Qt::Key_N}));
    OpenAction = action(FileMenu, "OpenAction", "&Open...", &TMainForm::SpeedButton2Click);
    OpenAction->setShortcuts(StandardShortcuts(QKeySequence::Open, {Qt::CTRL | Qt::Key_O}));
    // Only retitles and inserts the existing recent-files menu.
    RecentMenu->setTitle(QStringLiteral("Open &Recent"));
    FileMenu->addMenu(RecentMenu);
    SaveAction = action(FileMenu, "SaveAction", "&Save", &TMainForm::SpeedButton3Click);
    SaveAction->setShortcuts(StandardShortcuts(QKeySequence::Save, {Qt::CTRL | Qt::Key_S}));
    SaveAsAction = action(FileMenu, "SaveAsAction", "Save &As...", &TMainForm::SpeedButton4Click);
    SaveAsAction->setShortcuts(
        StandardShortcuts(QKeySequence::SaveAs, {Qt::CTRL | Qt::SHIFT | Qt::Key_S}));
    FileMenu->addSeparator();
    OpenImageAction =
        action(FileMenu, "OpenImageAction", "Open &Image...", &TMainForm::SpeedButton8Click);
    SaveImageAction =
        action(FileMenu, "SaveImageAction", "Save Imag&e as PCX...", &TMainForm::SpeedButton9Click);
    FileMenu->addSeparator();
    // Built without the action helper because it connects to QWidget::close rather than a
    // TMainForm handler. QuitRole lets the platform move it to its application menu.
    QuitAction = FileMenu->addAction(QStringLiteral("&Quit"));
    QuitAction->setObjectName(QStringLiteral("QuitAction"));
    QuitAction->setMenuRole(QAction::QuitRole);
    QuitAction->setShortcuts(StandardShortcuts(QKeySequence::Quit, {Qt::CTRL | Qt::Key_Q}));
    // Closing this way goes through the window's normal close handling, as the title bar's close
    // button does.
    connect(QuitAction, &QAction::triggered, this, &QWidget::close);

    EditMenu = menu("EditMenu", "&Edit");
    // Adds the existing undo and redo actions and only gives them keys.
    EditMenu->addAction(UndoAction);
    UndoAction->setShortcuts(StandardShortcuts(QKeySequence::Undo, {Qt::CTRL | Qt::Key_Z}));
    EditMenu->addAction(RedoAction);
    RedoAction->setShortcuts(StandardShortcuts(
        QKeySequence::Redo, {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y}));
    EditMenu->addSeparator();
    TextAction =
        action(EditMenu, "TextAction", "Definition &Text...", &TMainForm::SpeedButton10Click);

    ViewMenu = menu("ViewMenu", "&View");
    ZoomInAction = ViewMenu->addAction(QStringLiteral("Zoom &In"));
    ZoomInAction->setObjectName(QStringLiteral("ZoomInAction"));
    ZoomInAction->setShortcuts(StandardShortcuts(
        QKeySequence::ZoomIn, {Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal}));
    // QSlider clamps setValue to its range, so at 10 nothing changes. UpdateZoomActions also
    // disables the action there.
    connect(ZoomInAction, &QAction::triggered, this, [this] { Zoom->setValue(Zoom->value() + 1); });
    ZoomOutAction = ViewMenu->addAction(QStringLiteral("Zoom &Out"));
    ZoomOutAction->setObjectName(QStringLiteral("ZoomOutAction"));
    ZoomOutAction->setShortcuts(
        StandardShortcuts(QKeySequence::ZoomOut, {Qt::CTRL | Qt::Key_Minus}));
    connect(ZoomOutAction, &QAction::triggered, this,
            [this] { Zoom->setValue(Zoom->value() - 1); });
    FitAction = action(ViewMenu, "FitAction", "&Fit Height", &TMainForm::FitClick);
    // One fixed key; there is no standard key to merge with.
    FitAction->setShortcut(Qt::CTRL | Qt::Key_0);
    ViewMenu->addSeparator();
    EncodingMenu = ViewMenu->addMenu(QStringLiteral("Glyph Name &Encoding"));
    EncodingMenu->setObjectName(QStringLiteral("EncodingMenu"));
    // An action group is exclusive by default, so checking one encoding unchecks the other.
    auto* encodings = new QActionGroup(EncodingMenu);
    const auto encoding = [&](const char* name, const char* text, TGlyphEncoding value) {
        QAction* created = EncodingMenu->addAction(QString::fromUtf8(text));
        created->setObjectName(QString::fromLatin1(name));
        created->setCheckable(true);
        encodings->addAction(created);
        connect(created, &QAction::triggered, this, [this, value] { SetGlyphEncoding(value); });
        return created;
    };
    Windows1252Action =
        encoding("Windows1252Action", "&Windows-1252 (Western)", TGlyphEncoding::Windows1252);
    ShiftJisAction = encoding("ShiftJisAction", "&Shift-JIS (Japanese)", TGlyphEncoding::ShiftJis);
    // Runs once both encoding actions exist, so the current encoding can be shown on them.
    ShowGlyphEncoding();
    connect(Zoom, &QSlider::valueChanged, this, &TMainForm::UpdateZoomActions);
    // The connection covers later changes; this call sets the starting state. At the slider's
    // initial 3, both actions are enabled.
    UpdateZoomActions();

    FontMenu = menu("FontMenu", "F&ont");
    AddAction = action(FontMenu, "AddAction", "&Add Character", &TMainForm::SpeedButton5Click);
    InsertAction = action(FontMenu, "InsertAction", "&Insert Character", &TMainForm::InsertClick);
    DeleteAction =
        action(FontMenu, "DeleteAction", "&Delete Character", &TMainForm::SpeedButton6Click);
    // Insert and Delete are the character grid's own keys: shown here, but they act only where
    // the grid has them, never while a number or a name is typed.
    InsertAction->setShortcut(Qt::Key_Insert);
    DeleteAction->setShortcut(QKeySequence::Delete);
    for (QAction* gridKey : {InsertAction, DeleteAction}) {
        // A widget shortcut fires only while a widget holding the action has focus. The menu still
        // shows the key next to the entry.
        gridKey->setShortcutContext(Qt::WidgetShortcut);
    }
    ClearAction =
        action(FontMenu, "ClearAction", "&Clear Characters", &TMainForm::SpeedButton7Click);
    FontMenu->addSeparator();
    SliceAction = action(FontMenu, "SliceAction", "&Slice...", &TMainForm::SliceClick);
    // UpdateSliceButton skips SliceAction while it is null, so it can run before the menu exists.
    // It is called here once the action exists, to set its enabled state.
    UpdateSliceButton();
    EightBitAction =
        action(FontMenu, "EightBitAction", "Make Picture &8-bit...", &TMainForm::MakeEightBitClick);
    UpdateEightBitAction();

    HelpMenu = menu("HelpMenu", "&Help");
    AboutAction =
        action(HelpMenu, "AboutAction", "&About Kalligon", &TMainForm::SpeedButton11Click);
    AboutAction->setMenuRole(QAction::AboutRole);

    // The panels keep their places: the window grows by the bar's height.
    resize(width(), height() + bar->sizeHint().height());
    // Centres again, because the window has grown.
    CenterOnScreen(*this);
}

// With the range 1..10, a value of 10 disables Zoom In and a value of 1 disables Zoom Out.
void TMainForm::UpdateZoomActions() {
    ZoomInAction->setEnabled(Zoom->value() < Zoom->maximum());
    ZoomOutAction->setEnabled(Zoom->value() > Zoom->minimum());
}

}  // namespace kalligon
