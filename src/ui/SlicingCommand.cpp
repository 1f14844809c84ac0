/*
 * Runs the slice proposal. Show cuts the font picture into column runs with the bar's gap, keeps
 * them in FSlices, hands cells and character labels to the picture view and shows the bar. Apply
 * hands the kept slices to the document, and Drop discards them and hides the bar and the view's
 * proposal. The constructor wires the bar's buttons, Escape, gap changes, every change of the
 * history index and every model or picture change to these three methods; Apply, and Show on a gap
 * change, run through FGuard.
 */
#include "ui/SlicingCommand.h"

#include <QAction>
#include <QKeySequence>
#include <QShortcut>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <utility>

#include "engine/EngineDraw.h"
#include "platform/Exceptions.h"
#include "ui/FontDocument.h"
#include "ui/FontText.h"
#include "ui/LanguageTexts.h"
#include "ui/PictureView.h"
#include "ui/SliceBar.h"

namespace kalligon {

TSlicingCommand::TSlicingCommand(TFontDocument& document, TSliceBar& bar, TPictureView& view,
                                 QWidget& window, const TLanguageTexts& texts, TGuard guard,
                                 std::function<bool()> pictureEmpty)
    : QObject(&window),
      FDocument(document),
      FBar(bar),
      FView(view),
      FTexts(texts),
      FGuard(std::move(guard)),
      FPictureEmpty(std::move(pictureEmpty)) {
    connect(&FBar, &TSliceBar::ApplyRequested, this, [this] { FGuard([this] { Apply(); }); });
    connect(&FBar, &TSliceBar::CancelRequested, this, &TSlicingCommand::Drop);
    // A gap change redraws only a proposal already on screen; while the bar is hidden it starts
    // none.
    connect(&FBar, &TSliceBar::GapChanged, this, [this] {
        if (!FBar.isHidden()) {
            FGuard([this] { Show(); });
        }
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    connect(escape, &QShortcut::activated, this, [this] {
        // Escape closes an open proposal only, so it stays free for other uses in the window
        // otherwise.
        if (!FBar.isHidden()) {
            Drop();
        }
    });
    connect(&FDocument.History(), &QUndoStack::indexChanged, this, &TSlicingCommand::Drop);
    connect(&FDocument, &TFontDocument::ModelChanged, this, &TSlicingCommand::Drop);
    connect(&FDocument, &TFontDocument::PictureChanged, this, &TSlicingCommand::Drop);
}

void TSlicingCommand::Show() {
    const TFontModel& model = FDocument.Model();
    // Returns with nothing changed, and no bar shown, for these two cases.
    if (FPictureEmpty() || model.FChars.Empty()) {
        return;  // the button is disabled then
    }
    const engine::TEnginePicture picture = engine::EnginePictureFromRaster(FDocument.Fnt().FPCX);
    // A width of zero means the engine could not take the raster; the message raised names the
    // 8-bit case.
    if (picture.Width == 0) {
        throw Exception(FTexts.Text("zSliceNot8Bit").toStdString());
    }
    // Each Show replaces the slices wholly, so a new gap never mixes with an earlier proposal.
    FSlices = engine::SliceColumns(picture, FBar.Gap());

    std::vector<TCharCell> cells;
    cells.reserve(FSlices.size());
    for (const engine::TSlice& slice : FSlices) {
        cells.push_back({slice.Start, slice.Width});
    }
    // The characters the glyphs go to, in map order; glyphs past the last character go to none.
    QStringList labels;
    // With 10 slices and 7 characters, labels go to the first 7 cells and the last 3 cells get
    // none.
    const int taken = std::min<int>(model.FChars.Count(), static_cast<int>(FSlices.size()));
    for (int i = 0; i < taken; ++i) {
        labels << GlyphShown(model.FChars[i].Glyph, FDocument.GlyphEncoding());
    }
    FView.ShowProposal(std::move(cells), std::move(labels));
    // The glyph count is the number of slices, so Apply is enabled only when at least one run was
    // found.
    FBar.ShowCounts(static_cast<int>(FSlices.size()), model.FChars.Count());
    FBar.show();
}

void TSlicingCommand::Apply() {
    if (FBar.isHidden() || FSlices.empty()) {
        return;
    }
    // Taken out before Drop, which clears FSlices; the document then gets them with bar and
    // proposal already gone.
    const std::vector<engine::TSlice> slices = std::move(FSlices);
    Drop();
    FDocument.Slice(slices);
}

void TSlicingCommand::Drop() {
    FSlices.clear();
    FBar.hide();
    FView.ClearProposal();
}

void TSlicingCommand::UpdateControls(QToolButton* button, QAction* action) const {
    // The same test that makes Show return early, so a button that is enabled always leads to a
    // proposal check.
    const bool possible = !FPictureEmpty() && !FDocument.Model().FChars.Empty();
    button->setEnabled(possible);
    action->setEnabled(possible);
}

}  // namespace kalligon
