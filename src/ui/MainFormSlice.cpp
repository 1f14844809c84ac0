// The Slice command: the glyphs of the picture found as runs of columns holding a visible pixel,
// shown as a proposal over the picture, then applied as one step of the history or cancelled.

#include <QToolButton>

#include <algorithm>

#include "engine/EngineDraw.h"
#include "slicing/Slicer.h"
#include "platform/Exceptions.h"
#include "ui/FontText.h"
#include "ui/MainForm.h"
#include "ui/PictureView.h"
#include "ui/SliceBar.h"

namespace kalligon {

void TMainForm::SliceClick() {
    Guarded([this] { ShowSliceProposal(); });
}

void TMainForm::SliceApplyClick() {
    Guarded([this] {
        if (SliceBar->isHidden() || FSlices.empty()) {
            return;
        }
        const std::vector<engine::TSlice> slices = std::move(FSlices);
        DropSliceProposal();
        FDocument->Slice(slices);
    });
}

void TMainForm::SliceCancelClick() {
    DropSliceProposal();
}

void TMainForm::ShowSliceProposal() {
    if (PictureEmpty() || Model().FChars.Empty()) {
        return;  // the button is disabled then
    }
    const engine::TEnginePicture picture = engine::EnginePictureFromRaster(Fnt().FPCX);
    if (picture.Width == 0) {
        throw Exception(FTexts.Text("zSliceNot8Bit").toStdString());
    }
    FSlices = engine::SliceColumns(picture, SliceBar->Gap());

    const TFontModel& model = Model();
    std::vector<TCharCell> cells;
    cells.reserve(FSlices.size());
    for (const engine::TSlice& slice : FSlices) {
        cells.push_back({slice.Start, slice.Width});
    }
    // The characters the glyphs go to, in map order; glyphs past the last character go to none.
    QStringList labels;
    const int taken = std::min<int>(model.FChars.Count(), static_cast<int>(FSlices.size()));
    for (int i = 0; i < taken; ++i) {
        labels << GlyphShown(model.FChars[i].Glyph, GlyphEncoding());
    }
    ScrollBox1->ShowProposal(std::move(cells), std::move(labels));
    SliceBar->ShowCounts(static_cast<int>(FSlices.size()), model.FChars.Count());
    SliceBar->show();
}

void TMainForm::DropSliceProposal() {
    FSlices.clear();
    SliceBar->hide();
    ScrollBox1->ClearProposal();
}

void TMainForm::UpdateSliceButton() {
    const bool possible = !PictureEmpty() && !Model().FChars.Empty();
    SliceButton->setEnabled(possible);
    if (SliceAction != nullptr) {
        SliceAction->setEnabled(possible);
    }
}

}  // namespace kalligon
