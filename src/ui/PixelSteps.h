#pragma once
// The history step of the pixel tools: one stroke, fill, paste, move or flip of an 8-bit
// picture, kept as the changed rectangle's pixels before and after (TPixelPatch), never a copy
// of the picture. The step writes the picture's raster in place and names the state its pixels
// are in, so that the picture's bytes follow (TPCX::SetPixelState): undone back to where the
// font was read or saved, the font saves the very bytes it had.

#include <cstdint>
#include <optional>

#include "drawing/PixelPatch.h"
#include "ui/EditCommands.h"

namespace kalligon {

class TPCX;

// The pixels of `picture` for the drawing tools; none unless it is an editable 8-bit picture.
std::optional<TPixelCanvas> PictureCanvas(TPCX& picture);

class TPixelStep : public TEditStep {
public:
    static constexpr int kId = 0x5078;  // QUndoCommand::id of the steps that join

    // `patch`: the change, not made yet (redo makes it). Steps of one `session` (not 0) and
    // kind in a row join.
    TPixelStep(TFontDocument& document, TPixelPatch patch, TStepKind kind, int session);
    void redo() override;
    void undo() override;
    int id() const override { return kId; }
    bool mergeWith(const QUndoCommand* other) override;

    const TPixelPatch& Patch() const { return FPatch; }

private:
    void Put(bool after);

    TFontDocument& FDocument;
    TPixelPatch FPatch;
    TStepKind FKind;
    int FSession;
    std::uint64_t FBeforeState;  // the picture's pixel states before and after the step
    std::uint64_t FAfterState;
};

}  // namespace kalligon
