#include "ui/PixelSteps.h"

#include "pcx/Pcx.h"

namespace kalligon {

std::optional<TPixelCanvas> PictureCanvas(TPCX& picture) {
    std::uint8_t* rows = picture.EditablePixels();
    if (rows == nullptr) {
        return std::nullopt;
    }
    // The raster keeps its rows bottom-up: the top row is the last one.
    const std::ptrdiff_t stride = picture.RowBytes();
    return TPixelCanvas(rows + (picture.Height() - 1) * stride, picture.Width(), picture.Height(),
                        -stride);
}

TPixelStep::TPixelStep(TFontDocument& document, TPixelPatch patch, TStepKind kind, int session)
    : TEditStep(kind),
      FDocument(document),
      FPatch(std::move(patch)),
      FKind(kind),
      FSession(session),
      FBeforeState(document.Fnt().FPCX.PixelState()),
      FAfterState(TPCX::NewPixelState()) {}

void TPixelStep::Put(bool after) {
    TPCX& picture = FDocument.Fnt().FPCX;
    std::optional<TPixelCanvas> canvas = PictureCanvas(picture);
    if (!canvas) {
        return;  // the picture could not be decoded again: nothing to write into
    }
    if (after) {
        FPatch.Apply(*canvas);
    } else {
        FPatch.Revert(*canvas);
    }
    picture.SetPixelState(after ? FAfterState : FBeforeState);
    FDocument.NotifyPixelsChanged(FPatch.Rect);
}

void TPixelStep::redo() {
    Put(true);
}

void TPixelStep::undo() {
    Put(false);
}

bool TPixelStep::mergeWith(const QUndoCommand* other) {
    const auto* later = dynamic_cast<const TPixelStep*>(other);
    if (later == nullptr || FSession == 0 || later->FSession != FSession || later->FKind != FKind) {
        return false;
    }
    // Both are made: the picture holds the later one's pixels after.
    const std::optional<TPixelCanvas> canvas = PictureCanvas(FDocument.Fnt().FPCX);
    if (!canvas) {
        return false;
    }
    FPatch.Absorb(later->FPatch, *canvas);
    FAfterState = later->FAfterState;
    return true;
}

}  // namespace kalligon
