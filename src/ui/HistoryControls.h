#pragma once
// Undo and Redo as the window offers them: the Edit menu's actions (UndoAction, RedoAction, also
// in the picture's and the grid's right-click menu) and the toolbar's buttons. Each is enabled
// while there is a step to act on, and says which: "Undo move of 'A'", the verb and the step's
// name in the user's language.

#include <QObject>

class QAction;
class QToolButton;
class QUndoStack;
class QWidget;

namespace kalligon {

class TLanguageTexts;

class THistoryControls : public QObject {
    Q_OBJECT
public:
    // The actions are created as `window`'s; they follow `history` from now on.
    THistoryControls(const QUndoStack& history, QToolButton& undoButton, QToolButton& redoButton,
                     const TLanguageTexts& texts, QWidget& window);

    // Shows the history's state in the texts given at construction.
    void Update();
    void Retranslate(const TLanguageTexts&) { Update(); }

    QAction* UndoAction() const { return FUndo; }
    QAction* RedoAction() const { return FRedo; }

private:
    const QUndoStack& FHistory;
    QToolButton& FUndoButton;
    QToolButton& FRedoButton;
    const TLanguageTexts& FTexts;
    QAction* FUndo;
    QAction* FRedo;
};

}  // namespace kalligon
