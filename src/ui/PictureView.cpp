#include "ui/PictureView.h"

#include <algorithm>

#include "ui/GlyphMarker.h"
#include "ui/ImageView.h"

namespace kalligon {

namespace {

// Widget coordinates are ints and Qt limits sizes to QWIDGETSIZE_MAX.
int ClampCoordinate(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

int ClampSize(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, QWIDGETSIZE_MAX));
}

}  // namespace

TPictureView::TPictureView(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("ScrollBox1"));
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollContent = new QWidget;
    ScrollContent->setObjectName(QStringLiteral("ScrollContent"));
    Image1 = new TImageView(ScrollContent);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 105, 37);
    SelChar = new TGlyphMarker(ScrollContent);
    SelChar->setObjectName(QStringLiteral("SelChar"));
    SelChar->setGeometry(0, 0, 33, 25);
    SelChar->hide();
    setWidget(ScrollContent);
    ScrollContent->resize(Image1->size());

    connect(SelChar, &TGlyphMarker::MouseDown, this, &TPictureView::MarkerMouseDown);
    connect(SelChar, &TGlyphMarker::MouseMove, this, &TPictureView::MarkerMouseMove);
    connect(SelChar, &TGlyphMarker::MouseUp, this, &TPictureView::MarkerMouseUp);
}

void TPictureView::PictureChanged() {
    const TDisplayBitmap& bitmap = Image1->Bitmap();
    Image1->resize(ClampSize(std::int64_t{bitmap.Width()} * FZoom),
                   ClampSize(std::int64_t{bitmap.Height()} * FZoom));
    Image1->PictureChanged();
    UpdateScrollContent();
}

void TPictureView::SetZoom(int zoom, std::int64_t charHeight) {
    FZoom = std::max(1, zoom);
    PictureChanged();
    SelChar->resize(SelChar->width(), ClampSize(FZoom * charHeight));
    UpdateScrollContent();
}

void TPictureView::ShowMarker(const TCharCell& cell, bool visible) {
    // Content coordinates: the marker scrolls with the picture. It covers exactly the picture
    // columns of the cell; the font's Offset is where the engine draws the text, not a shift of
    // the glyphs in the picture.
    SelChar->setGeometry(ClampCoordinate(FZoom * cell.Start), 0, ClampSize(FZoom * cell.Width),
                         SelChar->height());
    SelChar->setVisible(visible);
    UpdateScrollContent();
    if (visible) {
        ensureWidgetVisible(SelChar, 0, 0);
    }
}

void TPictureView::UpdateScrollContent() {
    int right = Image1->geometry().right() + 1;
    int bottom = Image1->geometry().bottom() + 1;
    if (SelChar->isVisibleTo(ScrollContent)) {
        right = std::max(right, SelChar->geometry().right() + 1);
        bottom = std::max(bottom, SelChar->geometry().bottom() + 1);
    }
    ScrollContent->resize(std::max(0, right), std::max(0, bottom));
}

void TPictureView::MarkerMouseDown(int x) {
    // A fixed font places every glyph by its index: there is no start to drag.
    FDragging = FDragEnabled;
    FDragStartX = x;
}

std::int32_t TPictureView::MarkerStartPixel() const {
    // The picture column under the marker's left edge, to the nearest column.
    const std::int64_t doubled = 2 * std::int64_t{SelChar->x()} + FZoom;
    const std::int64_t twice = 2 * std::int64_t{FZoom};
    const std::int64_t start = doubled >= 0 ? doubled / twice : -((-doubled + twice - 1) / twice);
    return static_cast<std::int32_t>(start);
}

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
    DragMarkerTo(x);
    FDragging = false;
    emit MarkerReleased(MarkerStartPixel());
}

}  // namespace kalligon
