#pragma once
// ScrollBox1, the picture view: the font's picture enlarged by the zoom (Image1) with the glyph
// marker (SelChar) over the selected character's columns, both scrolling together. The view
// shows what it is handed; dragging the marker reports the start pixel under it while the mouse
// moves and once more when it is released, and changes nothing itself. With Shift held, a press
// near the marker's left or right edge drags that edge instead: the new edge is previewed while
// the mouse moves (Escape drops it) and the whole change is reported once, on release.

#include <QScrollArea>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "document/FontModel.h"
#include "strip/StripEdits.h"

class QMouseEvent;

namespace kalligon {

class TEdgeGuide;
class TGlyphMarker;
class TImageView;

// The cells of the characters as they are now: how many there are, and the picture columns of
// each. Asked while painting, so that an edit costs nothing here until the outlines are drawn.
struct TCellSource {
    std::function<int()> Count;
    std::function<TCharCell(int)> CellOf;
};

// A faint outline of every character's cell over the picture, so gaps and overlaps show. It
// takes no mouse input: clicks reach the picture below. A painting draws the cells in the part
// it paints, each distinct cell once, however many characters share it.
class TCellOutlines : public QWidget {
    Q_OBJECT
public:
    explicit TCellOutlines(QWidget* parent = nullptr);
    // Where the cells come from; drawn again.
    void SetCells(TCellSource cells);
    // The zoom the cells are shown at.
    void SetZoom(int zoom);
    int CellCount() const { return FCells.Count ? FCells.Count() : 0; }
    TCharCell Cell(int index) const { return FCells.CellOf(index); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TCellSource FCells;
    int FZoom = 1;
};

// A slicing proposal over the picture: each glyph found as a dashed outline in a colour of its
// own, with the character it would go to written in a strip under the picture (so the glyphs
// stay in sight). Glyphs no character takes are drawn grey and unlabelled. It covers the
// picture and the strip, and takes no mouse input.
class TSliceOutlines : public QWidget {
    Q_OBJECT
public:
    explicit TSliceOutlines(QWidget* parent = nullptr);
    // Picture columns of each glyph found, the characters the first ones go to, and the zoom.
    void SetProposal(std::vector<TCharCell> cells, QStringList labels, int zoom);
    const std::vector<TCharCell>& Cells() const { return FCells; }
    const QStringList& Labels() const { return FLabels; }
    // Height of the strip under the picture that holds the characters.
    int LabelHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<TCharCell> FCells;
    QStringList FLabels;
    int FZoom = 1;
};

class TPictureView : public QScrollArea {
    Q_OBJECT
public:
    explicit TPictureView(QWidget* parent = nullptr);

    // Call after Image1's bitmap changed: the picture takes its size at the current zoom.
    void PictureChanged();
    // Zoom `zoom` (pixels per picture pixel); the marker takes `charHeight` rows of it.
    void SetZoom(int zoom, std::int64_t charHeight);
    int Zoom() const { return FZoom; }
    // Places the marker over the picture columns of `cell` and, when `reveal`, scrolls it into
    // sight; `visible` false hides it.
    void ShowMarker(const TCharCell& cell, bool visible, bool reveal = true);
    // Whether a press on the marker starts a drag (a variable font).
    void SetDragEnabled(bool enabled) { FDragEnabled = enabled; }
    // The cells of every character, outlined over the picture (asked when they are drawn).
    void ShowCells(TCellSource cells);
    // A slicing proposal over the picture (see TSliceOutlines); shown until cleared.
    void ShowProposal(std::vector<TCharCell> cells, QStringList labels);
    void ClearProposal();
    bool ProposalShown() const;
    // The largest zoom (1 to 10) at which the whole height of the picture fits in the view.
    int FitZoom() const;

    // The modifier that turns a press near the marker's edge into a drag of that edge.
    static constexpr Qt::KeyboardModifier kEdgeModifier = Qt::ShiftModifier;
    // The marker's edge within reach of the mouse at the marker's own x, if any.
    std::optional<TCellEdge> EdgeAt(int x) const;
    bool EdgeDragging() const { return FEdgeDrag.has_value(); }
    // Drops the edge being dragged, reporting nothing.
    void CancelEdgeDrag();

    // The mouse on the marker, in its own x coordinate.
    void MarkerMouseDown(int x);
    void MarkerMouseMove(int x);
    void MarkerMouseUp(int x);

    QWidget* ScrollContent;    // scrolls Image1 and SelChar together
    TImageView* Image1;        // the font's picture, enlarged by the zoom
    TGlyphMarker* SelChar;     // hatched marker over the selected glyph
    TCellOutlines* Outlines;   // every character's cell
    TSliceOutlines* Proposal;  // a slicing proposal, hidden when there is none
    TEdgeGuide* EdgeGuide;     // the edge being dragged, hidden when there is none

    bool FDragging = false;        // the marker is being dragged
    std::int32_t FDragStartX = 0;  // mouse x in the marker where the drag began

signals:
    // The start pixel under the marker while it is dragged, and where it was released.
    void MarkerDragged(std::int32_t start);
    void MarkerReleased(std::int32_t start);
    // An edge of the marker's cell was dragged `delta` picture columns outwards (negative:
    // inwards) and released; never sent for a drag that ends where it began.
    void CellEdgeReleased(TCellEdge edge, std::int32_t delta);
    // The picture pixel the mouse points at (x, y), over the marker as well, or (-1, -1) when
    // it left the picture.
    void PointerMoved(int x, int y);
    // The picture was clicked at picture column x.
    void PictureClicked(int x);
    // Ctrl + mouse wheel asks for zoom `zoom`; the view keeps the pixel under the mouse in place
    // once SetZoom is called with it.
    void ZoomRequested(int zoom);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct TEdgeDrag {
        TCellEdge Edge = TCellEdge::Right;
        int PressX = 0;          // content x of the press
        std::int32_t Delta = 0;  // columns outwards, as the mouse now stands
    };
    // Handles the marker's mouse `event` for an edge drag; true when it was taken.
    bool EdgeMouseEvent(QMouseEvent& event);
    void ShowEdgeDrag(int contentX);
    void DragMarkerTo(int x);
    std::int32_t MarkerStartPixel() const;
    void UpdateScrollContent();  // sizes the scrolled area to hold Image1, SelChar, Proposal
    void PlaceProposal();        // over Image1, with the strip of characters under it

    int FZoom = 3;
    bool FDragEnabled = false;
    QPoint FZoomAnchor{-1, -1};  // viewport point kept in place by the next zoom
    TCharCell FMarkerCell;       // the cell the marker shows
    std::optional<TEdgeDrag> FEdgeDrag;
    QObject* FEscapeWatch;  // on the application while an edge is dragged
};

}  // namespace kalligon
