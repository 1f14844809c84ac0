/*
 * Connects the pixel tools to the font document's picture. It creates the tool, flip and clipboard
 * actions on the picture view, puts their buttons on the toolbar, and filters the events of both
 * the view and its image. Left-button presses, moves and releases on the image go to Press, Move
 * and Release. Pencil and eraser strokes go straight into the document, segment by segment. Lines,
 * rectangles and moved selections are previewed in a transparent TPixelOverlay and committed
 * through ChangePixels with a step kind on release. Mouse handlers and commands run inside FGuard.
 * The document's signals reset all drag state when the picture is replaced, and repaint only the
 * changed area when pixels change.
 */
#include "ui/PixelTools.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include "drawing/PaletteMapping.h"
#include "drawing/PixelPatch.h"
#include "ui/FontDocument.h"
#include "ui/GlyphMarker.h"
#include "ui/ImageView.h"
#include "ui/LanguageTexts.h"
#include "ui/PictureView.h"
#include "ui/PixelSteps.h"
#include "ui/PixelToolbar.h"

namespace kalligon {

namespace {

// The clipboard's format for pixels copied here: their exact palette indices ("KPX1", width
// and height as 32-bit little-endian numbers, the pixels row by row).
const QString kPixelsMime = QStringLiteral("application/x-kalligon-pixels");

QByteArray EncodeBlock(const TPixelBlock& block) {
    QByteArray bytes("KPX1");
    for (const std::int32_t value : {block.Width, block.Height}) {
        for (int i = 0; i < 4; ++i) {
            // Lowest byte first: a width of 300 (0x12C) is written as 0x2C, 0x01, 0, 0.
            bytes.append(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
        }
    }
    bytes.append(reinterpret_cast<const char*>(block.Pixels.data()),
                 static_cast<qsizetype>(block.Pixels.size()));
    return bytes;
}

std::optional<TPixelBlock> DecodeBlock(const QByteArray& bytes) {
    // An array that is too short or lacks the tag gives nullopt. This includes an empty array when
    // the clipboard has no such format, so Paste then falls back to an image.
    if (bytes.size() < 12 || !bytes.startsWith("KPX1")) {
        return std::nullopt;
    }
    const auto number = [&](int at) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
        }
        return static_cast<std::int32_t>(value);
    };
    TPixelBlock block{number(4), number(8), {}};
    if (block.Width <= 0 || block.Height <= 0 ||
        static_cast<std::int64_t>(block.Width) * block.Height != bytes.size() - 12) {
        return std::nullopt;
    }
    block.Pixels.assign(bytes.begin() + 12, bytes.end());
    return block;
}

struct TToolInfo {
    TPixelTool Tool;
    const char* Action;
    const char* Button;
    const char* Icon;
    const char* Key;  // language file key of its hint
    QKeySequence Shortcut;
};

// The order must follow TPixelTool's values. ToolAction indexes FToolActions by the tool's number,
// and UpdateEnabled leaves entry 0, the pointer, always enabled.
const std::array<TToolInfo, 8>& ToolInfos() {
    static const std::array<TToolInfo, 8> infos = {{
        {TPixelTool::Pointer, "PointerAction", "PointerTool", "pointer", "zToolPointer",
         QKeySequence(Qt::Key_V)},
        {TPixelTool::Pencil, "PencilAction", "PencilTool", "pencil", "zToolPencil",
         QKeySequence(Qt::Key_B)},
        {TPixelTool::Eraser, "EraserAction", "EraserTool", "eraser", "zToolEraser",
         QKeySequence(Qt::Key_E)},
        {TPixelTool::Line, "LineAction", "LineTool", "line", "zToolLine", QKeySequence(Qt::Key_L)},
        {TPixelTool::Rectangle, "RectangleAction", "RectangleTool", "rectangle", "zToolRectangle",
         QKeySequence(Qt::Key_R)},
        {TPixelTool::Fill, "FillAction", "FillTool", "fill", "zToolFill", QKeySequence(Qt::Key_G)},
        {TPixelTool::Picker, "PickerAction", "PickerTool", "picker", "zToolPicker",
         QKeySequence(Qt::Key_I)},
        {TPixelTool::Select, "SelectAction", "SelectTool", "select", "zToolSelect",
         QKeySequence(Qt::Key_M)},
    }};
    return infos;
}

QIcon ToolIcon(const char* name) {
    return QIcon(QStringLiteral(":/kalligon/tools/%1.svg").arg(QLatin1String(name)));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TPixelOverlay

TPixelOverlay::TPixelOverlay(QWidget* parent) : QWidget(parent) {
    // The overlay only paints; clicks go through to the image below it, whose event filter drives
    // the tools.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TPixelOverlay::SetZoom(int zoom) {
    // A zoom below 1 is raised to 1, so Zoomed never collapses a rect to nothing.
    FZoom = std::max(1, zoom);
    update();
}

QRect TPixelOverlay::Zoomed(const TPixelRect& rect) const {
    return {rect.X * FZoom, rect.Y * FZoom, rect.Width * FZoom, rect.Height * FZoom};
}

void TPixelOverlay::ShowPixels(const TPixelRect& rect, std::vector<std::uint8_t> pixels,
                               std::vector<bool> shown, const std::array<QRgb, 256>& colours) {
    // Both the old and the new area are repainted, so a preview that shrinks or moves leaves no
    // stale pixels behind.
    update(Zoomed(FRect));
    FRect = rect;
    FPixels = std::move(pixels);
    FShown = std::move(shown);
    FColours = colours;
    update(Zoomed(FRect));
}

void TPixelOverlay::ClearPixels() {
    update(Zoomed(FRect));
    FRect = {};
    FPixels.clear();
    FShown.clear();
}

void TPixelOverlay::ShowSelection(const TPixelRect& rect) {
    // The margin around the old and new rects makes sure the outline's edge pixels are repainted.
    update(Zoomed(FSelection).adjusted(-2, -2, 2, 2));
    FSelection = rect;
    update(Zoomed(FSelection).adjusted(-2, -2, 2, 2));
}

void TPixelOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // FPixels and FShown are row-major over FRect, so a single running index follows the nested
    // loops.
    std::size_t at = 0;
    for (std::int32_t y = FRect.Y; y < FRect.Bottom(); ++y) {
        for (std::int32_t x = FRect.X; x < FRect.Right(); ++x, ++at) {
            if (at < FShown.size() && FShown[at]) {
                painter.fillRect(x * FZoom, y * FZoom, FZoom, FZoom,
                                 QColor::fromRgb(FColours[FPixels[at]]));
            }
        }
    }
    if (!FSelection.Empty()) {
        // Black dashes on white: the outline shows on any colour.
        const QRect outline = Zoomed(FSelection).adjusted(0, 0, -1, -1);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(outline);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(outline);
    }
}

// ---------------------------------------------------------------------------------------------
// TPixelTools

TPixelTools::TPixelTools(TFontDocument& document, TPictureView& view, TPixelToolbar& bar,
                         TGuard guard, QObject* parent)
    : QObject(parent), FDocument(document), FView(view), FBar(bar), FGuard(std::move(guard)) {
    setObjectName(QStringLiteral("PixelTools"));
    // The overlay is a sibling of the image with the same geometry, so pixel × zoom lands on the
    // same spot in both.
    FOverlay = new TPixelOverlay(FView.ScrollContent);
    FOverlay->setObjectName(QStringLiteral("PixelOverlay"));
    FOverlay->setGeometry(FView.Image1->geometry());
    FOverlay->show();
    FView.SelChar->raise();
    // A click on the picture gives the view the focus, so that the tools' keys reach it.
    FView.setFocusPolicy(Qt::StrongFocus);
    // The image's filter handles mouse and geometry events, and the view's filter handles the
    // Delete key.
    FView.Image1->installEventFilter(this);
    FView.installEventFilter(this);
    CreateActions();
    connect(FBar.Swatches(), &TSwatchRow::Picked, this, &TPixelTools::SetDrawingColour);
    connect(&FDocument, &TFontDocument::PictureChanged, this, &TPixelTools::PictureChanged);
    connect(&FDocument, &TFontDocument::PixelsChanged, this, &TPixelTools::PixelsChanged);
    Retranslate(TLanguageTexts());
    UpdateEnabled();
}

void TPixelTools::CreateActions() {
    FToolGroup = new QActionGroup(this);
    FToolGroup->setExclusive(true);
    const auto viewAction = [this](const char* name, const QKeySequence& key) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        // The keys work only while the view or a child of it has focus, which is why eventFilter
        // focuses the view on a press.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        FView.addAction(action);
        return action;
    };
    for (const TToolInfo& info : ToolInfos()) {
        QAction* action = viewAction(info.Action, info.Shortcut);
        action->setIcon(ToolIcon(info.Icon));
        action->setCheckable(true);
        // The exclusive group unchecks the other tools whenever one is checked, including by
        // SetTool's setChecked.
        FToolGroup->addAction(action);
        const TPixelTool tool = info.Tool;
        connect(action, &QAction::triggered, this, [this, tool] { SetTool(tool); });
        FToolActions.push_back(action);
        FBar.AddButton(action, info.Button);
    }
    FToolActions.front()->setChecked(true);
    FBar.AddSeparator();
    FFlipHAction = viewAction("FlipHorizontalAction", {});
    FFlipHAction->setIcon(ToolIcon("fliph"));
    FFlipVAction = viewAction("FlipVerticalAction", {});
    FFlipVAction->setIcon(ToolIcon("flipv"));
    FBar.AddButton(FFlipHAction, "FlipHorizontalButton");
    FBar.AddButton(FFlipVAction, "FlipVerticalButton");
    // FinishButtons must follow the last AddButton, since it appends the swatches and the hint
    // after them.
    FBar.FinishButtons();
    FCopyAction = viewAction("CopyPixelsAction", QKeySequence::Copy);
    FCutAction = viewAction("CutPixelsAction", QKeySequence::Cut);
    FPasteAction = viewAction("PastePixelsAction", QKeySequence::Paste);
    // Delete is also the character grid's key: the view takes it as a key of its own (see
    // eventFilter), so that no two actions claim it.
    FDeleteAction = viewAction("DeletePixelsAction", {});
    // Each command runs inside FGuard, as the mouse handlers do; the outer lambda holds the member
    // pointer by value.
    const std::pair<QAction*, void (TPixelTools::*)()> commands[] = {
        {FCopyAction, &TPixelTools::Copy},
        {FCutAction, &TPixelTools::Cut},
        {FPasteAction, &TPixelTools::Paste},
        {FDeleteAction, &TPixelTools::DeleteSelection},
        {FFlipHAction, &TPixelTools::FlipHorizontally},
        {FFlipVAction, &TPixelTools::FlipVertically},
    };
    for (const auto& [action, command] : commands) {
        connect(action, &QAction::triggered, this,
                [this, command] { FGuard([&] { (this->*command)(); }); });
    }
}

void TPixelTools::AddToMenu(QMenu& menu) {
    menu.addSeparator();
    for (QAction* action :
         {FCutAction, FCopyAction, FPasteAction, FDeleteAction, FFlipHAction, FFlipVAction}) {
        menu.addAction(action);
    }
}

void TPixelTools::Retranslate(const TLanguageTexts& texts) {
    // FToolActions was filled in ToolInfos order, so index i pairs each action with its hint key.
    for (std::size_t i = 0; i < ToolInfos().size(); ++i) {
        FToolActions[i]->setToolTip(texts.Text(ToolInfos()[i].Key));
        FToolActions[i]->setText(texts.Text(ToolInfos()[i].Key));
    }
    const std::pair<QAction*, const char*> entries[] = {
        {FCutAction, "zMenuCutPixels"},        {FCopyAction, "zMenuCopyPixels"},
        {FPasteAction, "zMenuPastePixels"},    {FDeleteAction, "zMenuDeletePixels"},
        {FFlipHAction, "zMenuFlipHorizontal"}, {FFlipVAction, "zMenuFlipVertical"},
    };
    for (const auto& [action, key] : entries) {
        action->setText(texts.Text(key));
        // Menu texts may carry & accelerators, which the tooltip drops: "&Copy" becomes "Copy".
        action->setToolTip(texts.Text(key).remove(QLatin1Char('&')));
    }
    FBar.Hint()->setText(texts.Text("zDrawNot8Bit"));
    FBar.Swatches()->SetHintText(texts.Text("zDrawingColour"));
}

QAction* TPixelTools::ToolAction(TPixelTool tool) const {
    return FToolActions[static_cast<std::size_t>(tool)];
}

bool TPixelTools::Enabled() const {
    return FDocument.Fnt().FPCX.PixelsEditable();
}

void TPixelTools::SetTool(TPixelTool tool) {
    // On a picture that cannot be drawn on, any tool request falls back to the pointer.
    if (tool != TPixelTool::Pointer && !Enabled()) {
        tool = TPixelTool::Pointer;
    }
    FDragging = false;
    FMoving = false;
    // Ending the drag, resetting the session and clearing the preview abandon whatever the
    // previous tool was in the middle of.
    FSession = 0;
    FOverlay->ClearPixels();
    FTool = tool;
    ToolAction(tool)->setChecked(true);
    if (tool == TPixelTool::Pointer) {
        // The pointer keeps no selection, so Select disables copy, cut, delete and the flips.
        Select({});
    }
    // With a tool the picture takes the mouse: the marker goes under it (the cell outlines
    // still show the characters), and comes back over it with the pointer.
    if (tool == TPixelTool::Pointer) {
        FView.SelChar->raise();
    } else {
        FView.SelChar->stackUnder(FView.Image1);
    }
    FView.Image1->setCursor(tool == TPixelTool::Pointer ? Qt::ArrowCursor : Qt::CrossCursor);
}

void TPixelTools::SetDrawingColour(int index) {
    // Clamping keeps FColour within the 8-bit range that strokes cast it to. The swatch is
    // refreshed every time, but the signal is emitted only on a real change.
    index = std::clamp(index, 0, 255);
    FBar.Swatches()->ShowColour(index);
    if (index != FColour) {
        FColour = index;
        emit DrawingColourChanged(index);
    }
}

void TPixelTools::Select(const TPixelRect& rect) {
    const TPCX& picture = FDocument.Fnt().FPCX;
    // The selection is clipped to the picture, so dragging past an edge selects only existing
    // pixels; an empty result disables the actions that need one.
    FSelection = Intersection(rect, {0, 0, picture.Width(), picture.Height()});
    FOverlay->ShowSelection(FSelection);
    const bool selected = !FSelection.Empty();
    for (QAction* action : {FCopyAction, FCutAction, FDeleteAction, FFlipHAction, FFlipVAction}) {
        action->setEnabled(selected);
    }
}

void TPixelTools::UpdateEnabled() {
    const bool enabled = Enabled();
    // Starts at 1 because entry 0 is the pointer, which works on any picture.
    for (std::size_t i = 1; i < FToolActions.size(); ++i) {
        FToolActions[i]->setEnabled(enabled);
    }
    FPasteAction->setEnabled(enabled);
    // A picture of another depth: the hint says how to draw on it.
    const TPCX& picture = FDocument.Fnt().FPCX;
    // The hint shows only for a picture that exists but cannot be edited.
    FBar.Hint()->setVisible(!picture.Empty() && !enabled);
    FBar.Swatches()->SetPalette(Colours());
    if (!enabled) {
        // SetTool also drops the selection and puts the marker back over the picture.
        SetTool(TPixelTool::Pointer);
    }
    // Reselecting clips the old selection to the current picture size and refreshes which actions
    // are enabled.
    Select(FSelection);
}

std::array<QRgb, 256> TPixelTools::Colours() const {
    std::array<QRgb, 256> colours{};
    const TPCX& picture = FDocument.Fnt().FPCX;
    // Each palette entry is 4 bytes, with blue, green and red first, hence the reversed order in
    // qRgb. 64 bytes give 16 colours, and the remaining 240 stay 0, transparent black.
    const int count = std::min(256, picture.PaletteSize() / 4);
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* entry = picture.Palette() + 4 * i;
        colours[static_cast<std::size_t>(i)] = qRgb(entry[2], entry[1], entry[0]);
    }
    return colours;
}

void TPixelTools::PictureChanged() {
    FDragging = false;
    FMoving = false;
    FSession = 0;
    FOverlay->ClearPixels();
    // A new picture invalidates every coordinate, so the drag, the preview and the selection go
    // before UpdateEnabled recomputes the tools and the palette.
    FSelection = {};
    UpdateEnabled();
}

void TPixelTools::PixelsChanged(int x, int y, int width, int height) {
    // The view shows the picture's own rows: only the changed pixels are painted again.
    const int zoom = FView.Zoom();
    // For a 2×1 change at (5, 3) at zoom 4, an 8×4 area is repainted from (20, 12).
    FView.Image1->update(x * zoom, y * zoom, width * zoom, height * zoom);
}

QPoint TPixelTools::PixelAt(const QMouseEvent& event) const {
    const QPointF at = event.position();
    const double zoom = FView.Zoom();
    // floor, unlike truncation, keeps points left of or above the image negative: x = -0.5 at zoom
    // 4 gives -1, not 0.
    return {static_cast<int>(std::floor(at.x() / zoom)),
            static_cast<int>(std::floor(at.y() / zoom))};
}

bool TPixelTools::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &FView) {
        // Delete without modifiers goes to the pixel action only while it is enabled, that is,
        // while there is a selection; otherwise the view handles the key as before.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier &&
            FDeleteAction->isEnabled()) {
            FDeleteAction->trigger();
            return true;
        }
        return false;
    }
    if (watched != FView.Image1) {
        return false;
    }
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
            // The overlay follows the image's geometry, which changes with zoom, and is raised
            // over it; the marker goes back on top only for the pointer.
            FOverlay->setGeometry(FView.Image1->geometry());
            FOverlay->SetZoom(FView.Zoom());
            FOverlay->raise();
            if (FTool == TPixelTool::Pointer) {
                FView.SelChar->raise();
            }
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            break;
        default:
            return false;
    }
    if (FTool == TPixelTool::Pointer) {
        return false;  // the picture is the marker's and the grid's, as without tools
    }
    const auto& mouse = *static_cast<QMouseEvent*>(event);
    const QPoint at = PixelAt(mouse);
    if (event->type() == QEvent::MouseButtonPress) {
        // Only the left button draws; other buttons reach the view unchanged.
        if (mouse.button() != Qt::LeftButton) {
            return false;
        }
        // Focusing the view lets the tool and clipboard shortcuts reach it.
        FView.setFocus(Qt::MouseFocusReason);
        FGuard([&] { Press(at); });
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        // Moves outside a drag, or without the left button held, only pass through.
        if (FDragging && (mouse.buttons() & Qt::LeftButton) != 0) {
            FGuard([&] { Move(at); });
        }
        return false;  // the view reports the pixel under the mouse
    }
    // Only a release that ends a drag is taken. Fill and Picker finish on the press and never set
    // FDragging.
    if (mouse.button() == Qt::LeftButton && FDragging) {
        FGuard([&] { Release(at); });
        return true;
    }
    return false;
}

void TPixelTools::Press(QPoint at) {
    if (!Enabled()) {
        return;
    }
    TPCX& picture = FDocument.Fnt().FPCX;
    std::optional<TPixelCanvas> canvas = PictureCanvas(picture);
    FAnchor = at;
    FLast = at;
    switch (FTool) {
        case TPixelTool::Pencil:
        case TPixelTool::Eraser:
            FDragging = true;
            // Every stroke gets a new nonzero session number, which is passed with each of its
            // segments; Release and SetTool set it back to 0.
            FSession = ++FLastSession;
            // The first segment runs from the press point to itself, so a single click sets one
            // pixel.
            Stroke(at, at);
            return;
        case TPixelTool::Line:
        case TPixelTool::Rectangle:
            FDragging = true;
            ShowShape(at);
            return;
        case TPixelTool::Fill:
            FDocument.ChangePixels(
                TPixelPatch::Fill(*canvas, at.x(), at.y(), static_cast<std::uint8_t>(FColour)),
                TStepKind::Fill);
            return;
        case TPixelTool::Picker:
            if (canvas->Contains(at.x(), at.y())) {
                SetDrawingColour(canvas->At(at.x(), at.y()));
            }
            return;
        case TPixelTool::Select:
            FDragging = true;
            // A press inside the selection starts moving its pixels, copied now. A press outside
            // starts a one-pixel selection that Move stretches from the anchor.
            FMoving = FSelection.Contains(at.x(), at.y());
            if (FMoving) {
                FMoved = CopyBlock(*canvas, FSelection);
                ShowMove(at);
            } else {
                Select(RectBetween(at.x(), at.y(), at.x(), at.y()));
            }
            return;
        case TPixelTool::Pointer:
            return;
    }
}

void TPixelTools::Move(QPoint at) {
    switch (FTool) {
        case TPixelTool::Pencil:
        case TPixelTool::Eraser:
            // Each move draws from the previous point, so fast mouse moves leave no gaps in the
            // stroke.
            Stroke(FLast, at);
            FLast = at;
            return;
        case TPixelTool::Line:
        case TPixelTool::Rectangle:
            ShowShape(at);
            return;
        case TPixelTool::Select:
            if (FMoving) {
                ShowMove(at);
            } else {
                Select(RectBetween(FAnchor.x(), FAnchor.y(), at.x(), at.y()));
            }
            return;
        default:
            return;
    }
}

void TPixelTools::Release(QPoint at) {
    // The drag ends first, so even when there is no canvas, later moves are not treated as part of
    // it.
    FDragging = false;
    FSession = 0;
    std::optional<TPixelCanvas> canvas = PictureCanvas(FDocument.Fnt().FPCX);
    if (!canvas) {
        FOverlay->ClearPixels();
        return;
    }
    switch (FTool) {
        case TPixelTool::Line:
        case TPixelTool::Rectangle: {
            FOverlay->ClearPixels();
            const auto colour = static_cast<std::uint8_t>(FColour);
            // The patch covers the box between both corners, which also bounds the line drawn from
            // the anchor.
            const TPixelRect box = RectBetween(FAnchor.x(), FAnchor.y(), at.x(), at.y());
            const QPoint anchor = FAnchor;
            const bool line = FTool == TPixelTool::Line;
            FDocument.ChangePixels(TPixelPatch::Make(*canvas, box,
                                                     [&](TPixelCanvas& c) {
                                                         if (line) {
                                                             DrawLine(c, anchor.x(), anchor.y(),
                                                                      at.x(), at.y(), colour);
                                                         } else {
                                                             DrawRectangle(c, box, colour);
                                                         }
                                                     }),
                                   line ? TStepKind::Line : TStepKind::Rectangle);
            return;
        }
        case TPixelTool::Select:
            if (FMoving) {
                FMoving = false;
                FOverlay->ClearPixels();
                // The offset is measured from the press point. Dropping at that point changes
                // nothing and only restores the outline that ShowMove had moved.
                const QPoint offset = at - FAnchor;
                if (!offset.isNull()) {
                    PutBlock(FMoved, FSelection.X + offset.x(), FSelection.Y + offset.y(),
                             TStepKind::MovePixels, FSelection);
                } else {
                    Select(FSelection);  // dropped where it was
                }
                FMoved = {};
            } else if (at == FAnchor) {
                Select({});  // a click without a drag: no selection
            }
            return;
        default:
            return;
    }
}

void TPixelTools::Stroke(QPoint from, QPoint to) {
    std::optional<TPixelCanvas> canvas = PictureCanvas(FDocument.Fnt().FPCX);
    if (!canvas) {
        return;
    }
    // The eraser draws colour 0, which Copy also treats as transparent.
    const auto colour = static_cast<std::uint8_t>(FTool == TPixelTool::Eraser ? 0 : FColour);
    FDocument.ChangePixels(
        TPixelPatch::Make(
            *canvas, RectBetween(from.x(), from.y(), to.x(), to.y()),
            [&](TPixelCanvas& c) { DrawLine(c, from.x(), from.y(), to.x(), to.y(), colour); }),
        FTool == TPixelTool::Eraser ? TStepKind::Eraser : TStepKind::Pencil, FSession);
}

void TPixelTools::ShowShape(QPoint to) {
    std::optional<TPixelCanvas> canvas = PictureCanvas(FDocument.Fnt().FPCX);
    if (!canvas) {
        return;
    }
    const TPixelRect box = RectBetween(FAnchor.x(), FAnchor.y(), to.x(), to.y());
    // The shape drawn into a blank buffer of its box: what it covers shows over the picture.
    const auto marker = static_cast<std::uint8_t>(FColour == 0 ? 1 : 0);
    std::vector<std::uint8_t> pixels(box.Area(), marker);
    TPixelCanvas shape = TPixelCanvas::Over(pixels, box);
    const auto colour = static_cast<std::uint8_t>(FColour);
    if (FTool == TPixelTool::Line) {
        DrawLine(shape, FAnchor.x(), FAnchor.y(), to.x(), to.y(), colour);
    } else {
        DrawRectangle(shape, box, colour);
    }
    std::vector<bool> shown(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        shown[i] = pixels[i] == colour;
    }
    FOverlay->ShowPixels(box, std::move(pixels), std::move(shown), Colours());
}

void TPixelTools::ShowMove(QPoint to) {
    const QPoint offset = to - FAnchor;
    // The target keeps the block's size, shifted by the drag: with the selection at (10, 4) and a
    // drag of (3, -1), it sits at (13, 3).
    const TPixelRect target{FSelection.X + offset.x(), FSelection.Y + offset.y(), FMoved.Width,
                            FMoved.Height};
    // What the release will leave: the place the pixels left in colour 0, the pixels where
    // they are dropped.
    const TPixelRect shown = Union(FSelection, target);
    // The union spans both the vacated area and the target, so one overlay buffer shows both.
    std::vector<std::uint8_t> pixels(shown.Area(), 0);
    std::vector<bool> covered(shown.Area(), false);
    const auto at = [&shown](std::int32_t x, std::int32_t y) {
        return static_cast<std::size_t>(y - shown.Y) * static_cast<std::size_t>(shown.Width) +
               static_cast<std::size_t>(x - shown.X);
    };
    for (std::int32_t y = FSelection.Y; y < FSelection.Bottom(); ++y) {
        for (std::int32_t x = FSelection.X; x < FSelection.Right(); ++x) {
            // The vacated pixels are marked first, at colour 0, and the block is written over them
            // afterwards, so where the two overlap the moved pixels win.
            covered[at(x, y)] = true;
        }
    }
    for (std::int32_t y = 0; y < FMoved.Height; ++y) {
        for (std::int32_t x = 0; x < FMoved.Width; ++x) {
            pixels[at(target.X + x, target.Y + y)] = FMoved.At(x, y);
            covered[at(target.X + x, target.Y + y)] = true;
        }
    }
    FOverlay->ShowPixels(shown, std::move(pixels), std::move(covered), Colours());
    FOverlay->ShowSelection(target);  // the outline goes with the pixels
}

void TPixelTools::PutBlock(const TPixelBlock& block, std::int32_t x, std::int32_t y, TStepKind kind,
                           const TPixelRect& cleared) {
    std::optional<TPixelCanvas> canvas = PictureCanvas(FDocument.Fnt().FPCX);
    // With no canvas or an empty block nothing changes, not even the selection.
    if (!canvas || block.Empty()) {
        return;
    }
    const TPixelRect target{x, y, block.Width, block.Height};
    // One patch over both areas makes clearing and pasting a single step. The clear runs first, so
    // where the areas overlap the pasted pixels remain.
    FDocument.ChangePixels(TPixelPatch::Make(*canvas, Union(target, cleared),
                                             [&](TPixelCanvas& c) {
                                                 c.Fill(cleared, 0);
                                                 PasteBlock(c, block, x, y);
                                             }),
                           kind);
    // The selection follows the pixels to where they were put.
    Select(target);
}

void TPixelTools::Copy() {
    std::optional<TPixelCanvas> canvas = PictureCanvas(FDocument.Fnt().FPCX);
    if (!canvas || FSelection.Empty()) {
        return;
    }
    const TPixelBlock block = CopyBlock(*canvas, FSelection);
    // For other programs a picture, colour 0 transparent; for this one the indices themselves.
    const std::array<QRgb, 256> colours = Colours();
    // Each ARGB32 scan line holds one QRgb per pixel, so the rows are written through a QRgb
    // pointer.
    QImage image(block.Width, block.Height, QImage::Format_ARGB32);
    for (std::int32_t row = 0; row < block.Height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (std::int32_t column = 0; column < block.Width; ++column) {
            const std::uint8_t index = block.At(column, row);
            line[column] = index == 0 ? qRgba(0, 0, 0, 0) : colours[index];
        }
    }
    // The clipboard takes ownership of the mime data given to setMimeData.
    auto* mime = new QMimeData;
    mime->setImageData(image);
    mime->setData(kPixelsMime, EncodeBlock(block));
    QApplication::clipboard()->setMimeData(mime);
}

void TPixelTools::ChangeSelection(TStepKind kind,
                                  const std::function<TPixelBlock(const TPixelBlock&)>& change) {
    std::optional<TPixelCanvas> canvas = PictureCanvas(FDocument.Fnt().FPCX);
    if (!canvas || FSelection.Empty()) {
        return;
    }
    const TPixelRect selection = FSelection;
    FDocument.ChangePixels(TPixelPatch::Make(*canvas, selection,
                                             [&](TPixelCanvas& c) {
                                                 // The change function gets the block read from the
                                                 // canvas being patched, and its result is pasted
                                                 // back at the selection's top left.
                                                 PasteBlock(c, change(CopyBlock(c, selection)),
                                                            selection.X, selection.Y);
                                             }),
                           kind);
}

namespace {

TPixelBlock Cleared(const TPixelBlock& block) {
    return {block.Width, block.Height, std::vector<std::uint8_t>(block.Pixels.size(), 0)};
}

}  // namespace

void TPixelTools::Cut() {
    // Copy runs first, so the clipboard holds the pixels before ChangeSelection clears the same
    // selection.
    Copy();
    ChangeSelection(TStepKind::Cut, Cleared);
}

void TPixelTools::DeleteSelection() {
    ChangeSelection(TStepKind::DeletePixels, Cleared);
}

void TPixelTools::FlipHorizontally() {
    ChangeSelection(TStepKind::FlipPixels, FlippedHorizontally);
}

void TPixelTools::FlipVertically() {
    ChangeSelection(TStepKind::FlipPixels, FlippedVertically);
}

void TPixelTools::Paste() {
    if (!Enabled()) {
        return;
    }
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (mime == nullptr) {
        return;
    }
    // Exact indices copied from here take precedence; only without them is an image from another
    // program converted through MapToPalette.
    std::optional<TPixelBlock> block = DecodeBlock(mime->data(kPixelsMime));
    if (!block && mime->hasImage()) {
        // Converting to RGBA8888 hands MapToPalette red, green, blue and alpha bytes in that
        // order, whatever format the clipboard held.
        const QImage image =
            qvariant_cast<QImage>(mime->imageData()).convertToFormat(QImage::Format_RGBA8888);
        if (!image.isNull()) {
            std::array<TPaletteEntry, 256> palette{};
            const std::array<QRgb, 256> colours = Colours();
            // The palette is rebuilt from Colours, so entries beyond the picture's own palette are
            // zero.
            for (std::size_t i = 0; i < 256; ++i) {
                palette[i] = {static_cast<std::uint8_t>(qRed(colours[i])),
                              static_cast<std::uint8_t>(qGreen(colours[i])),
                              static_cast<std::uint8_t>(qBlue(colours[i]))};
            }
            block = MapToPalette(image.constBits(), image.width(), image.height(),
                                 static_cast<std::size_t>(image.bytesPerLine()), palette);
        }
    }
    if (!block || block->Empty()) {
        return;
    }
    // Where: the selection's top left, else the selected character's cell, else the corner.
    std::int32_t x = 0;
    if (!FSelection.Empty()) {
        PutBlock(*block, FSelection.X, FSelection.Y, TStepKind::Paste);
        return;
    }
    const TFontModel& model = FDocument.Model();
    // The current character must be in the list and its cell must start inside the picture;
    // otherwise x stays 0.
    if (model.FCurrentChar >= 0 && model.FCurrentChar < model.FChars.Count()) {
        const TCharCell cell = model.CharCell(model.FCurrentChar);
        if (cell.Start >= 0 && cell.Start < FDocument.Fnt().FPCX.Width()) {
            x = static_cast<std::int32_t>(cell.Start);
        }
    }
    // A paste without a selection always starts at the top row, and PutBlock then selects the
    // pasted area.
    PutBlock(*block, x, 0, TStepKind::Paste);
}

}  // namespace kalligon
