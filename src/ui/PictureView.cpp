/*
 * Builds the zoomed picture view as a scroll area whose one content widget stacks the picture, the
 * cell outlines, an optional slicing proposal with its label strip, the glyph marker and the edge
 * guide. Every widget's geometry is in content coordinates, which are picture columns times the
 * zoom. Mouse events on the picture and on the marker come through the view's event filter and
 * leave as signals in picture pixels. A plain marker drag runs through the marker's own signals,
 * while a modified press near one of its edges starts an edge drag that is previewed and reported
 * once, on release. After each change of geometry, UpdateScrollContent grows the content to hold
 * whatever is visible.
 */
#include "ui/PictureView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include "ui/GlyphMarker.h"
#include "ui/ImageView.h"

namespace kalligon {

namespace {

// Widget coordinates are ints and Qt limits sizes to QWIDGETSIZE_MAX.
int ClampCoordinate(std::int64_t value) {
    // Clamping before the cast keeps the narrowing defined when a zoomed 64-bit product is larger
    // than any int.
    return static_cast<int>(std::clamp<std::int64_t>(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

// A negative extent becomes 0, so a cell of width 0 gives an empty rectangle rather than a flipped
// one.
int ClampSize(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, QWIDGETSIZE_MAX));
}

// Escape anywhere in the application, while it watches: the key does nothing else.
class TEscapeWatch : public QObject {
public:
    TEscapeWatch(std::function<void()> onEscape, QObject* parent)
        : QObject(parent), FOnEscape(std::move(onEscape)) {}

protected:
    // Accepting the ShortcutOverride tells Qt the key is wanted as a plain key press, so no
    // shortcut fires. The callback then runs once, on the KeyPress that follows. Both events are
    // consumed, so no widget sees this Escape.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
            return false;
        }
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) {
            return false;
        }
        event->accept();  // an override taken: no shortcut claims the key
        if (event->type() == QEvent::KeyPress) {
            FOnEscape();
        }
        return true;
    }

private:
    std::function<void()> FOnEscape;
};

}  // namespace

// Clicks and tracking go through to Image1 underneath, and without a system background the picture
// shows around the outlines.
TCellOutlines::TCellOutlines(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TCellOutlines::SetCells(TCellSource cells) {
    FCells = std::move(cells);
    update();
}

void TCellOutlines::SetZoom(int zoom) {
    if (zoom != FZoom) {
        FZoom = zoom;
        update();
    }
}

// A cell is kept when its zoomed span [left, left + width) meets the exposed columns; zero-width
// cells are skipped. Sorting and then unique drop equal (left, width) pairs, so characters that
// share a cell draw one translucent rectangle instead of darkening it.
void TCellOutlines::paintEvent(QPaintEvent* event) {
    const QRect exposed = event->rect();
    std::vector<std::pair<std::int64_t, std::int64_t>> shown;  // left and width, zoomed
    const int count = CellCount();
    for (int i = 0; i < count; ++i) {
        const TCharCell cell = FCells.CellOf(i);
        const std::int64_t left = cell.Start * FZoom;
        const std::int64_t width = cell.Width * FZoom;
        if (width > 0 && left <= exposed.right() && left + width > exposed.left()) {
            shown.emplace_back(left, width);
        }
    }
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    QPainter painter(this);
    painter.setPen(QPen(QColor(0x40, 0xA0, 0xFF, 110), 1));
    painter.setBrush(Qt::NoBrush);
    for (const auto& [left, width] : shown) {
        // drawRect with a 1-pixel pen covers width + 1 pixels, so width - 1 keeps the line inside
        // the cell: Start 4, Width 6 at zoom 3 gives left 12, width 18, drawn over columns 12 to
        // 29.
        painter.drawRect(ClampCoordinate(left), 0, ClampSize(width - 1), height() - 1);
    }
}

TSliceOutlines::TSliceOutlines(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TSliceOutlines::SetProposal(std::vector<TCharCell> cells, QStringList labels, int zoom) {
    FCells = std::move(cells);
    FLabels = std::move(labels);
    FZoom = zoom;
    update();
}

int TSliceOutlines::LabelHeight() const {
    return fontMetrics().height() + 2;
}

void TSliceOutlines::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);
    const QColor orange(0xFF, 0x80, 0x10);
    const QPen assigned(orange, 2, Qt::DashLine);
    const QPen leftOver(QColor(0xA0, 0xA0, 0xA0), 1, Qt::DashLine);
    const QRect exposed = event->rect();
    // The label strip at the bottom is kept out of the glyph boxes.
    const int pictureHeight = std::max(0, height() - LabelHeight());
    for (std::size_t i = 0; i < FCells.size(); ++i) {
        const TCharCell& cell = FCells[i];
        const std::int64_t left = cell.Start * FZoom;
        const std::int64_t width = cell.Width * FZoom;
        if (width <= 0 || left > exposed.right() || left + width <= exposed.left()) {
            continue;
        }
        // Labels go to the first cells in order. With 5 cells and 3 labels, cells 0 to 2 are
        // orange and labelled, and cells 3 and 4 are grey.
        const bool taken = i < static_cast<std::size_t>(FLabels.size());
        painter.setPen(taken ? assigned : leftOver);
        const QRect box(ClampCoordinate(left), 0, ClampSize(width), pictureHeight);
        // Shrinking by one pixel on each side keeps the 2-pixel dashed pen inside the cell's
        // columns.
        painter.drawRect(box.adjusted(1, 1, -1, -1));
        if (taken) {
            // The character on a small plate under its glyph, cut to the glyph's width.
            const QString label = FLabels[static_cast<qsizetype>(i)];
            const int plateWidth =
                std::min(box.width(), painter.fontMetrics().horizontalAdvance(label) + 4);
            const QRect plate(box.left(), pictureHeight + 1, plateWidth, LabelHeight() - 1);
            painter.fillRect(plate, orange);
            painter.setPen(Qt::black);
            painter.drawText(plate, Qt::AlignCenter, label);
        }
    }
}

// Siblings created later paint above earlier ones. The stack from bottom to top is therefore the
// picture, the outlines, the proposal, the marker and the edge guide. The content is not resized
// with the viewport; UpdateScrollContent sets its size.
TPictureView::TPictureView(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("ScrollBox1"));
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollContent = new QWidget;
    ScrollContent->setObjectName(QStringLiteral("ScrollContent"));
    Image1 = new TImageView(ScrollContent);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 105, 37);
    Outlines = new TCellOutlines(ScrollContent);
    Outlines->setObjectName(QStringLiteral("Outlines"));
    Outlines->setGeometry(Image1->geometry());
    Proposal = new TSliceOutlines(ScrollContent);
    Proposal->setObjectName(QStringLiteral("Proposal"));
    Proposal->hide();
    PlaceProposal();
    Image1->setMouseTracking(true);
    Image1->installEventFilter(this);
    SelChar = new TGlyphMarker(ScrollContent);
    SelChar->setObjectName(QStringLiteral("SelChar"));
    SelChar->setGeometry(0, 0, 33, 25);
    SelChar->hide();
    // The marker takes the mouse: the pixel under it is reported as over the picture.
    SelChar->setMouseTracking(true);
    SelChar->installEventFilter(this);
    EdgeGuide = new TEdgeGuide(ScrollContent);
    EdgeGuide->setObjectName(QStringLiteral("EdgeGuide"));
    EdgeGuide->hide();
    // The watch is owned by the view but is installed on the application only while an edge drag
    // runs.
    FEscapeWatch = new TEscapeWatch([this] { CancelEdgeDrag(); }, this);
    setWidget(ScrollContent);
    ScrollContent->resize(Image1->size());

    connect(SelChar, &TGlyphMarker::MouseDown, this, &TPictureView::MarkerMouseDown);
    connect(SelChar, &TGlyphMarker::MouseMove, this, &TPictureView::MarkerMouseMove);
    connect(SelChar, &TGlyphMarker::MouseUp, this, &TPictureView::MarkerMouseUp);
}

// The proposal is sent its own cells and labels again so that it repaints at the current zoom.
void TPictureView::PictureChanged() {
    const TDisplayBitmap& bitmap = Image1->Bitmap();
    Image1->resize(ClampSize(std::int64_t{bitmap.Width()} * FZoom),
                   ClampSize(std::int64_t{bitmap.Height()} * FZoom));
    Image1->PictureChanged();
    Outlines->setGeometry(Image1->geometry());
    Outlines->SetZoom(FZoom);
    PlaceProposal();
    Proposal->SetProposal(Proposal->Cells(), Proposal->Labels(), FZoom);
    UpdateScrollContent();
}

// The anchor is taken and cleared first, so it applies to this call only. The scroll values are
// read before PictureChanged resizes the content, which may clamp them. Example: scroll 100,
// anchor x 50, zoom 2 to 3: content point 150 becomes 225, and the new scroll is 225 - 50 = 175.
void TPictureView::SetZoom(int zoom, std::int64_t charHeight) {
    const int old = FZoom;
    FZoom = std::max(1, zoom);
    // The picture pixel under the anchor (the mouse, for a wheel zoom) stays under it.
    const QPoint anchor = FZoomAnchor;
    FZoomAnchor = QPoint(-1, -1);
    const int scrollX = horizontalScrollBar()->value();
    const int scrollY = verticalScrollBar()->value();
    PictureChanged();
    SelChar->resize(SelChar->width(), ClampSize(FZoom * charHeight));
    UpdateScrollContent();
    // With no anchor (x -1), the scroll bars stay where the resize left them.
    if (anchor.x() >= 0 && old != FZoom) {
        horizontalScrollBar()->setValue(
            ClampCoordinate(std::int64_t{scrollX + anchor.x()} * FZoom / old - anchor.x()));
        verticalScrollBar()->setValue(
            ClampCoordinate(std::int64_t{scrollY + anchor.y()} * FZoom / old - anchor.y()));
    }
}

void TPictureView::ShowCells(TCellSource cells) {
    Outlines->SetCells(std::move(cells));
}

void TPictureView::ShowProposal(std::vector<TCharCell> cells, QStringList labels) {
    Proposal->SetProposal(std::move(cells), std::move(labels), FZoom);
    Proposal->show();
    Proposal->raise();
    SelChar->raise();  // the marker stays on top, as it takes the mouse
    UpdateScrollContent();
}

// The cells and labels are emptied as well as hidden, so PictureChanged's resend keeps nothing
// stale.
void TPictureView::ClearProposal() {
    Proposal->hide();
    Proposal->SetProposal({}, {}, FZoom);
    UpdateScrollContent();
}

void TPictureView::PlaceProposal() {
    const QRect picture = Image1->geometry();
    Proposal->setGeometry(picture.x(), picture.y(), picture.width(),
                          ClampSize(std::int64_t{picture.height()} + Proposal->LabelHeight()));
}

bool TPictureView::ProposalShown() const {
    return !Proposal->isHidden();
}

// Example: viewport height 400, scroll bar 16 and picture height 32 give 384 / 32 = 12, clamped to
// 10. An empty picture keeps the current zoom and avoids dividing by zero.
int TPictureView::FitZoom() const {
    const int pictureHeight = Image1->Bitmap().Height();
    if (pictureHeight <= 0) {
        return FZoom;
    }
    // The horizontal scroll bar takes its height from the view when the strip is wider.
    const int available = viewport()->height() - horizontalScrollBar()->sizeHint().height();
    return std::clamp(available / pictureHeight, 1, 10);
}

bool TPictureView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Integer division maps screen pixels to picture pixels: at zoom 3, x 10 is column 3.
            const int x = at.x() / FZoom;
            const int y = at.y() / FZoom;
            emit PointerMoved(x, y);
            if (event->type() == QEvent::MouseButtonPress &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                emit PictureClicked(x);
            }
        } else if (event->type() == QEvent::Leave) {
            emit PointerMoved(-1, -1);
        }
    } else if (watched == SelChar) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress) {
            const QPoint at =
                SelChar->mapTo(ScrollContent,
                               static_cast<QMouseEvent*>(event)->position().toPoint()) -
                Image1->pos();
            // Negative offsets are reported as -1 because integer division truncates toward zero:
            // -2 / 3 would give 0, a column on the picture.
            emit PointerMoved(at.x() < 0 ? -1 : at.x() / FZoom, at.y() < 0 ? -1 : at.y() / FZoom);
        } else if (event->type() == QEvent::Leave) {
            emit PointerMoved(-1, -1);
        }
        // Events the edge drag does not take go to the base filter, so the marker still handles
        // them for its own drag.
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
             event->type() == QEvent::MouseButtonRelease ||
             event->type() == QEvent::MouseButtonDblClick) &&
            EdgeMouseEvent(*static_cast<QMouseEvent*>(event))) {
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void TPictureView::wheelEvent(QWheelEvent* event) {
    // Without Ctrl, or with only horizontal wheel movement, the event scrolls as usual.
    if ((event->modifiers() & Qt::ControlModifier) == 0 || event->angleDelta().y() == 0) {
        QScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    FZoomAnchor = event->position().toPoint();  // wheel events arrive through the viewport
    // Each event changes the zoom by one step, whatever the size of the delta. The anchor is set
    // only while the signal runs, so a slot that calls SetZoom at once uses it, and it is cleared
    // afterwards for a slot that does not.
    emit ZoomRequested(std::clamp(FZoom + (event->angleDelta().y() > 0 ? 1 : -1), 1, 10));
    FZoomAnchor = QPoint(-1, -1);
}

// Any edge drag is dropped first, because its press x and FMarkerCell would no longer match the
// marker. The marker keeps its height, which SetZoom sets.
void TPictureView::ShowMarker(const TCharCell& cell, bool visible, bool reveal) {
    CancelEdgeDrag();  // an edge dragged from the marker as it was
    FMarkerCell = cell;
    // Content coordinates: the marker scrolls with the picture. It covers exactly the picture
    // columns of the cell; the font's Offset is where the engine draws the text, not a shift of
    // the glyphs in the picture.
    SelChar->setGeometry(ClampCoordinate(FZoom * cell.Start), 0, ClampSize(FZoom * cell.Width),
                         SelChar->height());
    SelChar->setVisible(visible);
    UpdateScrollContent();
    if (visible && reveal) {
        ensureWidgetVisible(SelChar, 0, 0);
    }
}

// Visibility is taken relative to ScrollContent, so a hidden marker or proposal does not enlarge
// the area. right() + 1 and bottom() + 1 are the exclusive edges.
void TPictureView::UpdateScrollContent() {
    int right = Image1->geometry().right() + 1;
    int bottom = Image1->geometry().bottom() + 1;
    for (const QWidget* over :
         {static_cast<const QWidget*>(SelChar), static_cast<const QWidget*>(Proposal)}) {
        if (over->isVisibleTo(ScrollContent)) {
            right = std::max(right, over->geometry().right() + 1);
            bottom = std::max(bottom, over->geometry().bottom() + 1);
        }
    }
    ScrollContent->resize(std::max(0, right), std::max(0, bottom));
}

// The grab point is recorded even when dragging is disabled; only FDragging gates the moves.
void TPictureView::MarkerMouseDown(int x) {
    // A fixed font places every glyph by its index: there is no start to drag.
    FDragging = FDragEnabled;
    FDragStartX = x;
}

// This is floor(x / zoom + 1/2). At zoom 3, x 7 gives 17 / 6 = 2. At x -2, doubled is -1, which
// gives -((1 + 5) / 6) = -1, a floored division for negatives.
std::int32_t TPictureView::MarkerStartPixel() const {
    // The picture column under the marker's left edge, to the nearest column.
    const std::int64_t doubled = 2 * std::int64_t{SelChar->x()} + FZoom;
    const std::int64_t twice = 2 * std::int64_t{FZoom};
    const std::int64_t start = doubled >= 0 ? doubled / twice : -((-doubled + twice - 1) / twice);
    return static_cast<std::int32_t>(start);
}

// x is in the marker's own coordinates, which move with it. x - FDragStartX is therefore the
// movement since the last event, and the grab point stays under the mouse. Only the marker moves;
// no cell changes here.
void TPictureView::DragMarkerTo(int x) {
    SelChar->move(SelChar->x() + x - FDragStartX, SelChar->y());
}

void TPictureView::MarkerMouseMove(int x) {
    if (!FDragging) {
        return;
    }
    DragMarkerTo(x);
    emit MarkerDragged(MarkerStartPixel());
}

void TPictureView::MarkerMouseUp(int x) {
    if (!FDragging) {
        return;
    }
    // The flag is cleared before the signal, so moves after the release are ignored.
    DragMarkerTo(x);
    FDragging = false;
    emit MarkerReleased(MarkerStartPixel());
}

// Example: width 10, zoom 3 gives grip 4. x 2 is Left; x 7 has fromRight 2 and is Right; x 5 has a
// minimum of 4 and is none. For width 5 at x 2, both distances are 2, and ties go Right.
std::optional<TCellEdge> TPictureView::EdgeAt(int x) const {
    // Within reach: a few screen pixels, or one picture column when that is wider. A marker too
    // narrow for two grips is split between its edges, the right one taking the middle.
    const int grip = std::max(4, FZoom);
    const int fromLeft = x;
    const int fromRight = SelChar->width() - 1 - x;
    if (fromLeft < 0 || fromRight < 0 || std::min(fromLeft, fromRight) >= grip) {
        return std::nullopt;
    }
    return fromLeft < fromRight ? TCellEdge::Left : TCellEdge::Right;
}

bool TPictureView::EdgeMouseEvent(QMouseEvent& event) {
    const int x = static_cast<int>(event.position().x());
    // Content coordinates stay comparable across events because the marker does not move during an
    // edge drag.
    const int contentX = SelChar->mapTo(ScrollContent, QPoint(x, 0)).x();
    if (!FEdgeDrag) {
        const std::optional<TCellEdge> edge =
            (event.modifiers() & kEdgeModifier) != 0 ? EdgeAt(x) : std::nullopt;
        // The resize cursor is shown only on button-less moves, and only while the modifier is
        // held near an edge.
        if (event.type() == QEvent::MouseMove && event.buttons() == Qt::NoButton) {
            if (edge) {
                SelChar->setCursor(Qt::SizeHorCursor);
            } else {
                SelChar->unsetCursor();
            }
        }
        const bool press =
            event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick;
        if (!press || event.button() != Qt::LeftButton || !edge) {
            return false;  // the marker's own drag, as without the modifier
        }
        FEdgeDrag = TEdgeDrag{*edge, contentX, 0};
        qApp->installEventFilter(FEscapeWatch);  // Escape drops it wherever the keyboard is
        ShowEdgeDrag(contentX);
        EdgeGuide->show();
        EdgeGuide->raise();
        return true;
    }
    // Every button's presses and releases are the edge drag's until it ends.
    if (event.type() == QEvent::MouseMove) {
        ShowEdgeDrag(contentX);
    } else if (event.type() == QEvent::MouseButtonRelease && event.button() == Qt::LeftButton) {
        ShowEdgeDrag(contentX);
        // The drag is copied before CancelEdgeDrag resets the optional.
        const TEdgeDrag drag = *FEdgeDrag;
        CancelEdgeDrag();
        if (drag.Delta != 0) {
            emit CellEdgeReleased(drag.Edge, drag.Delta);
        }
    }
    return true;
}

// Rounding is half away from zero: at zoom 3, moved 5 gives (10 + 3) / 6 = 2, and -5 gives -2. For
// the left edge, moving right is inwards, so the sign is flipped.
void TPictureView::ShowEdgeDrag(int contentX) {
    TEdgeDrag& drag = *FEdgeDrag;
    // Screen pixels to picture columns, to the nearest column as the marker's drag does.
    const std::int64_t moved = contentX - drag.PressX;
    const std::int64_t twice = 2 * std::int64_t{FZoom};
    const std::int64_t columns =
        moved >= 0 ? (2 * moved + FZoom) / twice : -((-2 * moved + FZoom) / twice);
    const std::int64_t outwards = drag.Edge == TCellEdge::Right ? columns : -columns;
    // An edge stops at the other one: a cell loses at most its whole width.
    const std::int64_t least =
        -std::clamp<std::int64_t>(FMarkerCell.Width, 0, std::numeric_limits<std::int32_t>::max());
    drag.Delta = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(outwards, least, std::numeric_limits<std::int32_t>::max()));
    // The band runs from the marker's current edge to the edge's new place: a right edge at 30
    // with Delta -2 at zoom 3 ends at 24. The last argument tells whether the cell grows.
    const int from = drag.Edge == TCellEdge::Right ? SelChar->x() + SelChar->width() : SelChar->x();
    const std::int64_t to = std::int64_t{from} + (drag.Edge == TCellEdge::Right ? 1 : -1) *
                                                     std::int64_t{drag.Delta} * FZoom;
    EdgeGuide->ShowBand(from, ClampCoordinate(to), SelChar->y(), SelChar->height(),
                        drag.Delta >= 0);
}

// Removing the application filter gives Escape back its usual meaning. This is a no-op when no
// drag runs.
void TPictureView::CancelEdgeDrag() {
    if (!FEdgeDrag) {
        return;
    }
    FEdgeDrag.reset();
    EdgeGuide->hide();
    qApp->removeEventFilter(FEscapeWatch);
}

}  // namespace kalligon
