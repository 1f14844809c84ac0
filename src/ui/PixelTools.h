#pragma once
// The pixel tools on the zoomed picture: pencil, eraser (index 0, the transparent colour),
// line, rectangle, fill, colour picker and a rectangular selection - copied, cut, pasted (also
// a picture from the system clipboard, its colours mapped to the nearest of the font's
// palette, transparent ones to index 0), deleted, moved by dragging it, flipped - beside the
// pointer, with which the picture is the glyph marker's as before. The tools draw in the
// drawing colour, a palette index. Every stroke, shape, fill, paste, move or flip is one step
// of the document's history (TFontDocument::ChangePixels), holding the changed rectangle only.
// Only an 8-bit picture can be drawn on: for any other the tools are disabled and the tools bar
// says how to make it 8-bit.
//
// Keys, while the picture view has the focus (so that no key typed elsewhere is taken): B
// pencil, E eraser, L line, R rectangle, G fill, I picker, M selection, V the pointer;
// Ctrl+C, Ctrl+X, Ctrl+V and Delete on the selection.
//
// Error contract: what the mouse, the keys and the actions set off catches at its top (the
// window's guard).

#include <QObject>
#include <QRgb>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "drawing/PixelCanvas.h"
#include "ui/CommandTexts.h"

class QAction;
class QActionGroup;
class QMenu;
class QMouseEvent;

namespace kalligon {

class TFontDocument;
class TLanguageTexts;
class TPictureView;
class TPixelToolbar;

enum class TPixelTool { Pointer, Pencil, Eraser, Line, Rectangle, Fill, Picker, Select };

// PixelOverlay: what a tool shows over the picture before it changes it - the line or
// rectangle being dragged, the pixels of a selection being moved - and the selection's outline.
// It takes no mouse input.
class TPixelOverlay : public QWidget {
    Q_OBJECT
public:
    explicit TPixelOverlay(QWidget* parent = nullptr);
    void SetZoom(int zoom);
    // Pixels of `rect` (row by row) drawn in `colours`; those `shown` is false for are not.
    void ShowPixels(const TPixelRect& rect, std::vector<std::uint8_t> pixels,
                    std::vector<bool> shown, const std::array<QRgb, 256>& colours);
    void ClearPixels();
    void ShowSelection(const TPixelRect& rect);  // empty: none
    const TPixelRect& PixelsRect() const { return FRect; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect Zoomed(const TPixelRect& rect) const;

    int FZoom = 1;
    TPixelRect FRect;
    std::vector<std::uint8_t> FPixels;
    std::vector<bool> FShown;
    std::array<QRgb, 256> FColours{};
    TPixelRect FSelection;
};

class TPixelTools : public QObject {
    Q_OBJECT
public:
    // The tools draw on `document`'s picture as `view` shows it; their buttons go on `bar`.
    TPixelTools(TFontDocument& document, TPictureView& view, TPixelToolbar& bar, TGuard guard,
                QObject* parent = nullptr);

    TPixelTool Tool() const { return FTool; }
    void SetTool(TPixelTool tool);
    int DrawingColour() const { return FColour; }
    // Whether the picture can be drawn on (an 8-bit picture).
    bool Enabled() const;

    // The selection, within the picture; empty when there is none.
    const TPixelRect& Selection() const { return FSelection; }
    void Select(const TPixelRect& rect);
    void Copy();
    void Cut();
    // The pixels copied last (here or, as a picture, in another program) at the selection's
    // top left, else at the selected character's cell, else at the picture's top left; they
    // become the selection.
    void Paste();
    void DeleteSelection();
    void FlipHorizontally();
    void FlipVertically();

    // Cut, Copy, Paste, Delete Pixels and the flips at the end of `menu` (the Edit menu).
    void AddToMenu(QMenu& menu);
    void Retranslate(const TLanguageTexts& texts);
    QAction* ToolAction(TPixelTool tool) const;

public slots:
    void SetDrawingColour(int index);

signals:
    void DrawingColourChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void PictureChanged();
    void PixelsChanged(int x, int y, int width, int height);
    void UpdateEnabled();
    std::array<QRgb, 256> Colours() const;
    QPoint PixelAt(const QMouseEvent& event) const;
    void Press(QPoint at);
    void Move(QPoint at);
    void Release(QPoint at);
    void Stroke(QPoint from, QPoint to);
    void ShowShape(QPoint to);
    void ShowMove(QPoint to);
    // The pixels `block` put at (x, y) as one step of `kind`; the selection becomes them.
    void PutBlock(const TPixelBlock& block, std::int32_t x, std::int32_t y, TStepKind kind,
                  const TPixelRect& cleared = {});
    // The selection's pixels as `change` makes them, one step of `kind`.
    void ChangeSelection(TStepKind kind,
                         const std::function<TPixelBlock(const TPixelBlock&)>& change);

    TFontDocument& FDocument;
    TPictureView& FView;
    TPixelToolbar& FBar;
    TGuard FGuard;
    TPixelOverlay* FOverlay;
    TPixelTool FTool = TPixelTool::Pointer;
    int FColour = 1;
    TPixelRect FSelection;

    // The mouse: a press of the left button starts a drag that ends with its release.
    bool FDragging = false;
    QPoint FAnchor;  // where the drag began (pixels)
    QPoint FLast;    // where the pencil was last
    int FSession = 0;
    int FLastSession = 0;
    bool FMoving = false;  // the selection's pixels are dragged
    TPixelBlock FMoved;

    QActionGroup* FToolGroup = nullptr;
    std::vector<QAction*> FToolActions;  // by TPixelTool
    QAction* FCopyAction = nullptr;
    QAction* FCutAction = nullptr;
    QAction* FPasteAction = nullptr;
    QAction* FDeleteAction = nullptr;
    QAction* FFlipHAction = nullptr;
    QAction* FFlipVAction = nullptr;
};

}  // namespace kalligon
