/*
 * Keeps the window's Undo and Redo actions and toolbar buttons in step with a QUndoStack. The
 * constructor creates both actions on the window and connects the stack's index and clean signals
 * to Update. Update enables each control while a step exists and labels it with the verb and that
 * step's name, both taken from the texts held since construction; Retranslate only calls Update
 * again.
 */
#include "ui/HistoryControls.h"

#include <QAction>
#include <QToolButton>
#include <QUndoStack>
#include <QWidget>

#include "ui/CommandTexts.h"
#include "ui/EditCommands.h"
#include "ui/LanguageTexts.h"

namespace kalligon {

THistoryControls::THistoryControls(const QUndoStack& history, QToolButton& undoButton,
                                   QToolButton& redoButton, const TLanguageTexts& texts,
                                   QWidget& window)
    : QObject(&window),
      FHistory(history),
      FUndoButton(undoButton),
      FRedoButton(redoButton),
      FTexts(texts) {
    // Parented to the window, which owns both actions.
    FUndo = new QAction(FTexts.Text("zUndo"), &window);
    FUndo->setObjectName(QStringLiteral("UndoAction"));
    FRedo = new QAction(FTexts.Text("zRedo"), &window);
    FRedo->setObjectName(QStringLiteral("RedoAction"));
    window.addAction(FUndo);
    window.addAction(FRedo);
    connect(&history, &QUndoStack::indexChanged, this, &THistoryControls::Update);
    connect(&history, &QUndoStack::cleanChanged, this, &THistoryControls::Update);
    // Shows the stack's state at once, before any stack signal arrives.
    Update();
}

void THistoryControls::Update() {
    const TStepNames names = StepNamesOf(FTexts);
    // An edit step names itself from the step names of the current texts; any other command gives
    // its stored text. A null or unnamed step leaves the bare verb, as in "Undo".
    const auto hint = [&names](const QString& verb, const QUndoCommand* step) {
        QString name;
        if (const auto* edit = dynamic_cast<const TEditStep*>(step)) {
            name = edit->Name(names);
        } else if (step != nullptr) {
            name = step->text();
        }
        return name.isEmpty() ? verb : verb + QLatin1Char(' ') + name;
    };
    const bool canUndo = FHistory.canUndo();
    const bool canRedo = FHistory.canRedo();
    // index() - 1 is the step undo would revert and index() the one redo would reapply; neither is
    // looked up unless the stack says it can act.
    const QString undo =
        hint(FTexts.Text("zUndo"), canUndo ? FHistory.command(FHistory.index() - 1) : nullptr);
    const QString redo =
        hint(FTexts.Text("zRedo"), canRedo ? FHistory.command(FHistory.index()) : nullptr);
    // In a menu a lone '&' would underline the next letter instead of showing.
    const auto menuText = [](QString text) {
        return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    };
    FUndo->setEnabled(canUndo);
    FUndo->setText(menuText(undo));
    FUndoButton.setEnabled(canUndo);
    // Tooltips show '&' as it is, so they take the text without the menu doubling.
    FUndoButton.setToolTip(undo);
    FRedo->setEnabled(canRedo);
    FRedo->setText(menuText(redo));
    FRedoButton.setEnabled(canRedo);
    FRedoButton.setToolTip(redo);
}

}  // namespace kalligon
