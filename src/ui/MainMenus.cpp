/*
 * Builds the main window's menu bar as an object owned by the window, creating, naming and keying
 * every menu and action but connecting none to a handler. Callers wire the actions themselves.
 * Only the encoding choices are wired here, and they emit EncodingChosen with their value. The
 * recent-files menu and the undo and redo actions come in from the caller and are only titled,
 * keyed and inserted. Retranslate replaces the English titles set at construction. ShowZoom and
 * ShowEncoding keep the enabled and checked states in step with the window.
 */
#include "ui/MainMenus.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>

#include <utility>

#include "ui/LanguageTexts.h"

namespace kalligon {

namespace {

// The platform's keys for `standard`, followed by those of `own` it lacks: the keys the
// editor has always had keep working wherever the platform binds the command differently.
QList<QKeySequence> StandardShortcuts(QKeySequence::StandardKey standard,
                                      const QList<QKeySequence>& own) {
    // Merges the platform's bindings for the command with the editor's own keys, adding each own
    // key only if it is missing.
    QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
    for (const QKeySequence& key : own) {
        if (!keys.contains(key)) {
            keys << key;
        }
    }
    return keys;
}

}  // namespace

// Parented to the window, so it is deleted with it. The recent menu and the undo and redo actions
// are dereferenced here, so none may be null.
TMainMenus::TMainMenus(QMainWindow& window, QMenu* recent, QAction* undo, QAction* redo)
    : QObject(&window), RecentMenu(recent), UndoAction(undo), RedoAction(redo) {
    setObjectName(QStringLiteral("MainMenus"));
    QMenuBar* bar = window.menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    const auto menu = [bar](const char* name, const char* title) {
        QMenu* created = bar->addMenu(QString::fromUtf8(title));
        created->setObjectName(QString::fromLatin1(name));
        return created;
    };
    // Unlike the window's own menu builder, this creates actions without connecting them.
    const auto action = [](QMenu* into, const char* name, const char* text) {
        QAction* created = into->addAction(QString::fromUtf8(text));
        created->setObjectName(QString::fromLatin1(name));
        return created;
    };

    FileMenu = menu("FileMenu", "&File");
    NewAction = action(FileMenu, "NewAction", "&New");
    NewAction->setShortcuts(StandardShortcuts(QKeySequence::New, {Qt::CTRL | Qt::Key_N}));
    // Has no shortcut; it is shown only in the menu.
    NewFromFontAction = action(FileMenu, "NewFromFontAction", "New from &Font...");
    OpenAction = action(FileMenu, "OpenAction", "&Open...");
    OpenAction->setShortcuts(StandardShortcuts(QKeySequence::Open, {Qt::CTRL | Qt::Key_O}));
    RecentMenu->setTitle(QStringLiteral("Open &Recent"));
    FileMenu->addMenu(RecentMenu);
    SaveAction = action(FileMenu, "SaveAction", "&Save");
    SaveAction->setShortcuts(StandardShortcuts(QKeySequence::Save, {Qt::CTRL | Qt::Key_S}));
    SaveAsAction = action(FileMenu, "SaveAsAction", "Save &As...");
    SaveAsAction->setShortcuts(
        StandardShortcuts(QKeySequence::SaveAs, {Qt::CTRL | Qt::SHIFT | Qt::Key_S}));
    ExportV2Action = action(FileMenu, "ExportV2Action", "Export as FNT &v2...");
    FileMenu->addSeparator();
    OpenImageAction = action(FileMenu, "OpenImageAction", "Open &Image...");
    SaveImageAction = action(FileMenu, "SaveImageAction", "Save Imag&e as PCX...");
    FileMenu->addSeparator();
    // Gets the quit role and keys but no connection; closing the window is left to whoever
    // connects triggered.
    QuitAction = action(FileMenu, "QuitAction", "&Quit");
    QuitAction->setMenuRole(QAction::QuitRole);
    QuitAction->setShortcuts(StandardShortcuts(QKeySequence::Quit, {Qt::CTRL | Qt::Key_Q}));

    EditMenu = menu("EditMenu", "&Edit");
    EditMenu->addAction(UndoAction);
    UndoAction->setShortcuts(StandardShortcuts(QKeySequence::Undo, {Qt::CTRL | Qt::Key_Z}));
    EditMenu->addAction(RedoAction);
    RedoAction->setShortcuts(StandardShortcuts(
        QKeySequence::Redo, {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y}));
    EditMenu->addSeparator();
    TextAction = action(EditMenu, "TextAction", "Definition &Text...");

    ViewMenu = menu("ViewMenu", "&View");
    ZoomInAction = action(ViewMenu, "ZoomInAction", "Zoom &In");
    ZoomInAction->setShortcuts(StandardShortcuts(
        QKeySequence::ZoomIn, {Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal}));
    ZoomOutAction = action(ViewMenu, "ZoomOutAction", "Zoom &Out");
    ZoomOutAction->setShortcuts(
        StandardShortcuts(QKeySequence::ZoomOut, {Qt::CTRL | Qt::Key_Minus}));
    FitAction = action(ViewMenu, "FitAction", "&Fit Height");
    FitAction->setShortcut(Qt::CTRL | Qt::Key_0);
    ViewMenu->addSeparator();
    EncodingMenu = ViewMenu->addMenu(QStringLiteral("Glyph Name &Encoding"));
    EncodingMenu->setObjectName(QStringLiteral("EncodingMenu"));
    auto* encodings = new QActionGroup(EncodingMenu);
    const auto encoding = [&](const char* name, const char* text, TGlyphEncoding value) {
        QAction* created = action(EncodingMenu, name, text);
        created->setCheckable(true);
        encodings->addAction(created);
        // The value is captured by copy, so each action emits its own encoding.
        connect(created, &QAction::triggered, this, [this, value] { emit EncodingChosen(value); });
        return created;
    };
    Windows1252Action =
        encoding("Windows1252Action", "&Windows-1252 (Western)", TGlyphEncoding::Windows1252);
    ShiftJisAction = encoding("ShiftJisAction", "&Shift-JIS (Japanese)", TGlyphEncoding::ShiftJis);

    FontMenu = menu("FontMenu", "F&ont");
    AddAction = action(FontMenu, "AddAction", "&Add Character");
    InsertAction = action(FontMenu, "InsertAction", "&Insert Character");
    DeleteAction = action(FontMenu, "DeleteAction", "&Delete Character");
    // Insert and Delete are the character grid's own keys: shown here, but they act only where
    // the grid has them, never while a number or a name is typed.
    InsertAction->setShortcut(Qt::Key_Insert);
    DeleteAction->setShortcut(QKeySequence::Delete);
    for (QAction* gridKey : {InsertAction, DeleteAction}) {
        // These keys fire only while a widget holding the action has focus.
        gridKey->setShortcutContext(Qt::WidgetShortcut);
    }
    ClearAction = action(FontMenu, "ClearAction", "&Clear Characters");
    FontMenu->addSeparator();
    SliceAction = action(FontMenu, "SliceAction", "&Slice...");
    EightBitAction = action(FontMenu, "EightBitAction", "Make Picture &8-bit...");

    HelpMenu = menu("HelpMenu", "&Help");
    AboutAction = action(HelpMenu, "AboutAction", "&About Kalligon");
    AboutAction->setMenuRole(QAction::AboutRole);
}

// Looks up every menu and action created here by its text key, including the recent-files menu.
// The undo and redo actions are not retitled here. Until this runs, the English titles from the
// constructor stay.
void TMainMenus::Retranslate(const TLanguageTexts& texts) {
    const std::pair<QMenu*, const char*> menus[] = {
        {FileMenu, "zMenuFile"},         {EditMenu, "zMenuEdit"}, {ViewMenu, "zMenuView"},
        {FontMenu, "zMenuFont"},         {HelpMenu, "zMenuHelp"}, {RecentMenu, "zMenuRecent"},
        {EncodingMenu, "zMenuEncoding"},
    };
    for (const auto& [menu, key] : menus) {
        menu->setTitle(texts.Text(key));
    }
    const std::pair<QAction*, const char*> entries[] = {
        {NewAction, "zMenuNew"},
        {OpenAction, "zMenuOpen"},
        {SaveAction, "zMenuSave"},
        {SaveAsAction, "zMenuSaveAs"},
        {OpenImageAction, "zMenuOpenImg"},
        {SaveImageAction, "zMenuSaveImg"},
        {QuitAction, "zMenuQuit"},
        {TextAction, "zMenuText"},
        {AddAction, "zMenuAdd"},
        {InsertAction, "zMenuInsert"},
        {DeleteAction, "zMenuDelete"},
        {ClearAction, "zMenuClear"},
        {SliceAction, "zMenuSlice"},
        {ZoomInAction, "zMenuZoomIn"},
        {ZoomOutAction, "zMenuZoomOut"},
        {FitAction, "zMenuFit"},
        {AboutAction, "zMenuAbout"},
        {EightBitAction, "zMenuEightBit"},
        {Windows1252Action, "zMenuCp1252"},
        {ShiftJisAction, "zMenuShiftJis"},
        {NewFromFontAction, "zMenuNewFromFont"},
        {ExportV2Action, "zMenuExportV2"},
    };
    for (const auto& [action, key] : entries) {
        action->setText(texts.Text(key));
    }
}

// Mirrors the slider's bounds: Zoom In is disabled at the maximum and Zoom Out at the minimum. It
// must be called again after each slider change.
void TMainMenus::ShowZoom(const QSlider& zoom) {
    ZoomInAction->setEnabled(zoom.value() < zoom.maximum());
    ZoomOutAction->setEnabled(zoom.value() > zoom.minimum());
}

// Sets both check states directly. setChecked does not emit triggered, so showing an encoding does
// not emit EncodingChosen again.
void TMainMenus::ShowEncoding(TGlyphEncoding encoding) {
    ShiftJisAction->setChecked(encoding == TGlyphEncoding::ShiftJis);
    Windows1252Action->setChecked(encoding == TGlyphEncoding::Windows1252);
}

}  // namespace kalligon
