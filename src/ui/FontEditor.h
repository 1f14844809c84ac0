#pragma once
// The panels that show and edit the font: the definitions panel (BasePanel), the character grid
// (Panel8), the position group (GroupBox3) and the picture view with its marker (ScrollBox1)
// follow the document and the selected character; a number typed in the definitions panel, a
// name typed in the grid, a position typed in the group, a drag of the marker and a drag of its
// edge become edits of the document. Each visit to an edit is one typing session, and what is typed
// there is one step of the history.

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

#include "strip/StripEdits.h"
#include "ui/CommandTexts.h"
#include "ui/FontText.h"

namespace kalligon {

class TCharGrid;
class TDefinitionsPanel;
class TEngineTabs;
class TFontDocument;
class TPictureView;
class TPositionGroup;

class TFontEditor : public QObject {
    Q_OBJECT
public:
    TFontEditor(TFontDocument& document, TDefinitionsPanel& definitions, TCharGrid& grid,
                TPositionGroup& position, TPictureView& view, TEngineTabs& engine, TGuard guard,
                QObject* parent = nullptr);
    ~TFontEditor() override;

    // The grid, the group and the view show the model (the grid's names in the document's
    // encoding).
    void ShowModel();
    // The glyph names are shown and typed in `encoding` from now on.
    void SetEncoding(TGlyphEncoding encoding);
    // True while the view shows no picture.
    bool PictureEmpty() const;
    // Selects `column` in the grid and shows it in the position group and the marker.
    void Select(int column);
    // `column` became the selected character: the group and the marker show it.
    void ShowSelected(int column);
    // The leftmost column selected in the grid.
    int SelectedColumn() const;
    // The view takes zoom `zoom`, keeping its place: the marker follows without scrolling.
    void Zoom(int zoom);
    // Selects the character a finding names: the entry read from its 1-based `line` of the
    // definition text (a character mapped twice has two), else the one named `glyph` (8-bit).
    // False when there is none.
    bool SelectFinding(int line, const std::string& glyph);
    // The name typed into `column`'s cell.
    void Rename(int column, const QString& text);
    // Commits the position group's numbers into the selected entry.
    void CommitPosition();

private:
    void ModelChanged();
    void PictureChanged();
    void ShowMarkerDrag(std::int32_t start);
    void CommitMarkerDrag(std::int32_t start);
    // The marked character's cell made `delta` columns wider at `edge` (a drag of its edge).
    void ResizeMarkedCell(TCellEdge edge, std::int32_t delta);
    void PictureClick(int x);

    TFontDocument& FDocument;
    TDefinitionsPanel& FDefinitions;
    TCharGrid& FGrid;
    TPositionGroup& FPosition;
    TPictureView& FView;
    TEngineTabs& FEngine;
    TGuard FGuard;
    bool FZooming = false;
    int FLastSession = 0;
    int FSession = 0;  // of the edit that has the focus: typing steps that share it merge
    QMetaObject::Connection FFocusConnection;
};

}  // namespace kalligon
