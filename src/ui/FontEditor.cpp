/*
 * Ties the definitions panel, character grid, position group, picture view and engine tabs to one
 * document: document signals redraw the panels, and the panels' edits call the document's edit
 * methods, each run through FGuard. The selected character lives in the model's FCurrentChar,
 * which ShowSelected writes and ModelChanged reads back to reselect after every change. A session
 * number, renewed on every application focus change, goes with typed edits so that keys typed in
 * one visit to a control merge into one step; marker drags pass no session, so each release is its
 * own step.
 */
#include "ui/FontEditor.h"

#include <QApplication>
#include <QUndoStack>

#include <algorithm>
#include <utility>
#include <vector>

#include "doctor/EditorReading.h"
#include "ui/CharGrid.h"
#include "ui/Controls.h"
#include "ui/DefinitionsPanel.h"
#include "ui/EngineTabs.h"
#include "ui/FontDocument.h"
#include "ui/FontText.h"
#include "ui/ImageView.h"
#include "ui/PictureView.h"
#include "ui/PositionGroup.h"

namespace kalligon {

TFontEditor::TFontEditor(TFontDocument& document, TDefinitionsPanel& definitions, TCharGrid& grid,
                         TPositionGroup& position, TPictureView& view, TEngineTabs& engine,
                         TGuard guard, QObject* parent)
    : QObject(parent),
      FDocument(document),
      FDefinitions(definitions),
      FGrid(grid),
      FPosition(position),
      FView(view),
      FEngine(engine),
      FGuard(std::move(guard)) {
    // The panel follows the document before any of this editor's connections are made.
    FDefinitions.Follow(FDocument);
    connect(&FDocument, &TFontDocument::ModelChanged, this, &TFontEditor::ModelChanged);
    connect(&FDocument, &TFontDocument::PictureChanged, this, &TFontEditor::PictureChanged);
    connect(&FDefinitions, &TDefinitionsPanel::ParameterEdited, this,
            [this](TFontParameter parameter, std::int32_t value) {
                // Typed: the preview and the findings wait until the typing settles.
                FGuard([&] {
                    // FSession is read when the edit runs, so keystrokes with no focus change in
                    // between share one number and merge.
                    FEngine.Typed([&] { FDocument.SetParameter(parameter, value, FSession); });
                });
            });
    connect(&FDefinitions, &TDefinitionsPanel::FontTypeChosen, this,
            [this](TFontType type) { FGuard([&] { FDocument.SetFontType(type); }); });
    // Enter in any number edit commits the character position.
    auto* keys = new TNumberKeyFilter(this);
    // Every parameter edit is watched as well as the two position edits, so Enter in any of them
    // commits the position.
    for (const TParameterInfo& info : kParameterInfos) {
        keys->Watch(FDefinitions.Edit(info.Parameter));
    }
    keys->Watch(FPosition.Edit8);
    keys->Watch(FPosition.Edit9);
    connect(keys, &TNumberKeyFilter::EnterPressed, this, &TFontEditor::CommitPosition);
    connect(&FGrid, &TCharGrid::CharacterSelected, this, &TFontEditor::ShowSelected);
    connect(&FGrid, &TCharGrid::GlyphEdited, this, &TFontEditor::Rename);
    connect(&FPosition, &TPositionGroup::CommitRequested, this, &TFontEditor::CommitPosition);
    connect(&FView, &TPictureView::MarkerDragged, this, &TFontEditor::ShowMarkerDrag);
    connect(&FView, &TPictureView::MarkerReleased, this, &TFontEditor::CommitMarkerDrag);
    connect(&FView, &TPictureView::PictureClicked, this, &TFontEditor::PictureClick);
    connect(&FView, &TPictureView::CellEdgeReleased, this, &TFontEditor::ResizeMarkedCell);
    // Any focus change, gained or lost, starts a new session; the connection is kept so the
    // destructor can cut it before the editor is torn down.
    FFocusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this] { FSession = ++FLastSession; });
}

TFontEditor::~TFontEditor() {
    disconnect(FFocusConnection);
}

void TFontEditor::ShowModel() {
    const TFontModel& model = FDocument.Model();
    const bool variable = model.FFontType == TFontType::Variable;
    FPosition.SetVariable(variable);
    FView.SetDragEnabled(variable);
    FGrid.SetEncoding(FDocument.GlyphEncoding());
    FGrid.ShowTable(model);
    // The view gets callbacks that read the model each time they run, not a copy, so it follows
    // later edits without being given the cells again.
    FView.ShowCells({[this] { return FDocument.Model().FChars.Count(); },
                     [this](int index) { return FDocument.Model().CharCell(index); }});
}

void TFontEditor::SetEncoding(TGlyphEncoding encoding) {
    // The grid takes its encoding only in ShowModel, so the model is shown again to redraw the
    // names.
    FDocument.SetGlyphEncoding(encoding);
    ShowModel();
}

bool TFontEditor::PictureEmpty() const {
    return FView.Image1->Bitmap().Empty();
}

void TFontEditor::ModelChanged() {
    FGuard([this] {
        ShowModel();
        // Reselecting FCurrentChar after redrawing puts the grid, the group and the marker back on
        // the character the model names.
        Select(FDocument.Model().FCurrentChar);
    });
}

void TFontEditor::PictureChanged() {
    TDisplayBitmap bitmap;
    // If AssignTo raises inside the guard, the default bitmap is shown, leaving the view empty.
    FGuard([&] { FDocument.Fnt().FPCX.AssignTo(bitmap); });  // no raster: nothing shown
    FView.Image1->Bitmap() = std::move(bitmap);
    FView.PictureChanged();
    // The marker is placed again against the new picture.
    ShowSelected(FDocument.Model().FCurrentChar);
}

void TFontEditor::Select(int column) {
    // Only the lower end is clamped: -1 selects 0; a column past the end is passed on as it is.
    column = std::max(0, column);
    FGrid.Select(column);
    ShowSelected(column);
}

void TFontEditor::ShowSelected(int column) {
    FGuard([&] {
        TFontModel& model = FDocument.Model();
        if (!model.FChars.Empty()) {
            const TCharCell cell = model.CharCell(column);
            FPosition.ShowPosition(cell.Start, cell.Width);
            // Nothing to mark without a picture.
            FView.ShowMarker(cell, !PictureEmpty(), !FZooming);
        } else {
            FView.ShowMarker({}, false);
        }
        // Written inside the guard after the display, so if CharCell raises, FCurrentChar keeps
        // its old value.
        model.FCurrentChar = column;
    });
}

int TFontEditor::SelectedColumn() const {
    return FGrid.SelectionLeftColumn();
}

void TFontEditor::Zoom(int zoom) {
    FView.SetZoom(zoom, FDocument.Model().FCharHeight);
    // The flag is set only around this one ShowSelected call.
    FZooming = true;  // the view keeps its place: the marker follows without scrolling
    ShowSelected(FGrid.SelectionLeftColumn());
    FZooming = false;
}

bool TFontEditor::SelectFinding(int line, const std::string& glyph) {
    const TFontModel& model = FDocument.Model();
    const int count = model.FChars.Count();
    if (line > 0) {
        const engine::TDefinition reading = engine::ReadDefinition(FDocument.DefinitionLines());
        for (std::size_t i = 0; i < reading.EntryLines.size(); ++i) {
            if (reading.EntryLines[i] == line && static_cast<int>(i) < count) {
                Select(static_cast<int>(i));
                return true;
            }
        }
    } else if (!glyph.empty()) {
        // Names are searched only when no line is given, and the first entry with that glyph wins.
        for (int i = 0; i < count; ++i) {
            if (model.FChars[i].Glyph == glyph) {
                Select(i);
                return true;
            }
        }
    }
    return false;
}

void TFontEditor::Rename(int column, const QString& text) {
    FGuard([&] {
        if (!FDocument.Model().FChars.Empty()) {
            // The typed text is turned into bytes in the document's encoding; equal bytes push no
            // step.
            FDocument.RenameChar(column, QStringToGlyph(text, FDocument.GlyphEncoding()), FSession);
        }
    });
}

void TFontEditor::CommitPosition() {
    FGuard([this] {
        TFontModel& model = FDocument.Model();
        if (model.FChars.Empty() || model.FFontType == TFontType::Fixed) {
            // The early return also skips ShowSelected, so the group keeps what was typed.
            return;  // nothing to commit into; a fixed font places each cell by its index
        }
        FEngine.Typed([&] {
            FDocument.SetPosition(model.FCurrentChar, FPosition.Start(), FPosition.Width(),
                                  FSession);
        });
        // Showing the entry again puts the committed numbers in the group, or the old ones if
        // nothing changed.
        ShowSelected(model.FCurrentChar);
    });
}

void TFontEditor::ShowMarkerDrag(std::int32_t start) {
    FPosition.ShowStart(start);  // shown while dragging, committed on release
    // The preview follows the marker: the font as it would be with the start dropped here.
    FGuard([&] {
        if (FDocument.Model().FChars.Empty()) {
            return;
        }
        // Only the lines the move changes, where the text allows.
        if (FEngine.ShowPendingPosition(FDocument.Model().FCurrentChar, start, FPosition.Width())) {
            return;
        }
        TFontModel pending = FDocument.Model();
        pending.FChars[pending.FCurrentChar].StartX = start;
        pending.FChars[pending.FCurrentChar].Width = FPosition.Width();
        FEngine.ShowPreviewOf(pending);
    });
}

void TFontEditor::CommitMarkerDrag(std::int32_t start) {
    FPosition.ShowStart(start);
    // Comparing the history index before and after tells whether a step was pushed; it stays the
    // same when the position did not change, the font is empty or the edit raised.
    const int step = FDocument.History().index();
    FGuard([&] {
        if (!FDocument.Model().FChars.Empty()) {
            // One step per drag.
            FDocument.SetPosition(FDocument.Model().FCurrentChar, start, FPosition.Width());
        }
    });
    ShowSelected(FDocument.Model().FCurrentChar);  // the marker settles on the committed column
    if (FDocument.History().index() == step) {
        // No step was made, so the preview that followed the drag is refreshed from the font as it
        // is.
        FEngine.Update();  // dropped where it began: the preview shows the font again
    }
}

void TFontEditor::ResizeMarkedCell(TCellEdge edge, std::int32_t delta) {
    // One step for the whole drag; what the font does not take goes to the error box, as for
    // the keys.
    FGuard([&] {
        const TFontModel& model = FDocument.Model();
        if (!model.FChars.Empty()) {
            // The marked index is clamped into range: FCurrentChar 7 with 5 entries resizes entry
            // 4.
            FDocument.ResizeCell(std::clamp(model.FCurrentChar, 0, model.FChars.Count() - 1), edge,
                                 delta);
        }
    });
}

void TFontEditor::PictureClick(int x) {
    const TFontModel& model = FDocument.Model();
    for (int i = 0; i < model.FChars.Count(); ++i) {
        const TCharCell cell = model.CharCell(i);
        // Cells are half-open: start 10 and width 8 take x from 10 to 17. The first matching cell
        // wins; a click outside every cell changes nothing.
        if (x >= cell.Start && x < cell.Start + cell.Width) {
            Select(i);
            return;
        }
    }
}

}  // namespace kalligon
