// Building the main window's controls. Positions are those of the window's definition: left,
// top, width, height within the parent.

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/CharGrid.h"
#include "ui/Controls.h"
#include "ui/DefinitionsPanel.h"
#include "ui/Dialogs.h"
#include "ui/FindingsPanel.h"
#include "ui/GradientPanel.h"
#include "ui/MainForm.h"
#include "ui/PictureView.h"
#include "ui/PictureWidget.h"
#include "ui/PositionGroup.h"
#include "ui/PreviewPanel.h"
#include "ui/SliceBar.h"

namespace kalligon {

namespace {

// Fixed height of FerrBar. The left strip's panels subtract it from their tops because their
// positions are given within the window's client area, while their parent Image2 starts below the
// toolbar: 48 - 41 = 7 and 320 - 41 = 279.
constexpr int kToolbarHeight = 41;
// Fixed height of the status bar, which sits below the central widget.
constexpr int kStatusBarHeight = 19;
// Image2's fixed width. BasePanel runs from 8 to 180 and ZoomPanel from 8 to 177, so both lie
// inside the strip.
constexpr int kLeftStripWidth = 185;
// Panel2's fixed height. GroupBox3 runs from top 5 to 86 inside it.
constexpr int kBottomPanelHeight = 94;
// Fixed, so the picture view above it, which has stretch 1, takes every pixel of height the fixed
// rows leave.
constexpr int kEngineTabsHeight = 150;  // preview and findings under the picture

// Renders the SVG resource at 24 and 48 pixels and collects both pixmaps in one icon. The button's
// 24x24 icon size and a double-density screen then each get a rendering drawn at their own size
// rather than a scaled bitmap.
QIcon SvgIcon(const QString& resource) {
    QSvgRenderer renderer(resource);
    QIcon icon;
    for (int size : {24, 48}) {
        QPixmap pixmap(size, size);
        // A new QPixmap's contents are undefined, so it is cleared before the SVG is drawn over
        // it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // Ends painting before the pixmap is handed to the icon and the painter goes on to the
        // next size.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

// Builds the central widget as a column: the toolbar on top, then a row holding the left strip and
// the work area. A status bar goes below. Each Create call has to come before the addWidget that
// uses the member it creates.
void TMainForm::CreateControls() {
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    QFont windowFont = font();
    // A pixel size instead of a point size keeps the text height fixed against the positions given
    // in pixels. Child widgets inherit this font unless they set their own.
    windowFont.setPixelSize(11);
    setFont(windowFont);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("MainClient"));
    auto* column = new QVBoxLayout(central);
    // Zero margins and spacing let the widgets meet edge to edge, so the definition's pixel
    // positions hold.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    CreateToolbar();
    column->addWidget(FerrBar);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    CreateLeftStrip();
    row->addWidget(Image2);
    CreateWorkArea();
    // Image2 has a fixed width and no stretch, so Base takes all the width left over. The row's
    // stretch of 1 gives it all the height under the toolbar.
    row->addWidget(Base, 1);
    column->addLayout(row, 1);
    setCentralWidget(central);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(kStatusBarHeight);
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    // Plain text shows a message containing markup characters literally instead of interpreting it
    // as rich text.
    StatusPanel0->setTextFormat(Qt::PlainText);
    // The fixed panels take 250 + 150 + 200 = 600 pixels; StatusPanel3, added with stretch 1, gets
    // the rest.
    StatusPanel0->setFixedWidth(250);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setFixedWidth(150);
    StatusPanel2 = new QLabel(StatusBar1);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    StatusPanel2->setFixedWidth(200);
    StatusPanel3 = new TElidedLabel(StatusBar1);  // a long message must not widen the window
    StatusPanel3->setObjectName(QStringLiteral("StatusPanel3"));
    StatusBar1->addWidget(StatusPanel0);
    StatusBar1->addWidget(StatusPanel1);
    StatusBar1->addWidget(StatusPanel2);
    StatusBar1->addWidget(StatusPanel3, 1);
    setStatusBar(StatusBar1);

    // 660 x 471 outside with a usual window frame: the toolbar's buttons and the language list.
    resize(652, 440);
    // Runs after the resize, so the centring uses the final size.
    CenterOnScreen(*this);
}

// Lays the toolbar out by absolute geometry over the toolbar picture, not with a layout. Each
// table entry writes the button it creates back into its member through the stored pointer. The
// members are therefore set only once the loop has run.
void TMainForm::CreateToolbar() {
    FerrBar = new TPictureWidget(QStringLiteral(":/kalligon/toolbar.svg"));
    FerrBar->setObjectName(QStringLiteral("FerrBar"));
    FerrBar->setFixedHeight(kToolbarHeight);

    struct ButtonDef {
        QToolButton** button;
        int left;
        const char* name;
        const char* icon;
    };
    // Buttons in a group are 30 apart, and groups are split by a bevel. For example, "saveas" ends
    // at 94 + 30 = 124, Bevel1 fills 127..128, and "add" starts at 132.
    const ButtonDef buttons[] = {
        {&SpeedButton1, 4, "SpeedButton1", "new"},
        {&SpeedButton2, 34, "SpeedButton2", "open"},
        {&SpeedButton3, 64, "SpeedButton3", "save"},
        {&SpeedButton4, 94, "SpeedButton4", "saveas"},
        {&SpeedButton5, 132, "SpeedButton5", "add"},
        {&InsertButton, 162, "InsertButton", "insert"},
        {&SpeedButton6, 192, "SpeedButton6", "delete"},
        {&SpeedButton7, 222, "SpeedButton7", "clear"},
        {&SpeedButton8, 260, "SpeedButton8", "openimage"},
        {&SpeedButton9, 290, "SpeedButton9", "saveimage"},
        {&SpeedButton10, 320, "SpeedButton10", "text"},
        {&UndoButton, 358, "UndoButton", "undo"},
        {&RedoButton, 388, "RedoButton", "redo"},
        {&FitButton, 426, "FitButton", "fit"},
        {&SliceButton, 456, "SliceButton", "slice"},
        {&SpeedButton11, 494, "SpeedButton11", "about"},
    };
    for (const ButtonDef& def : buttons) {
        auto* button = new QToolButton(FerrBar);
        button->setObjectName(QString::fromLatin1(def.name));
        button->setAutoRaise(true);
        // With no focus policy, clicking a button leaves keyboard focus on the widget that had it.
        button->setFocusPolicy(Qt::NoFocus);
        // The button spans 5..35 within the 41-pixel bar, and its 24-pixel icon leaves 3 pixels on
        // each side.
        button->setGeometry(def.left, 5, 30, 30);
        button->setIconSize(QSize(24, 24));
        // Builds the path from the entry's name, for example "new" gives ":/kalligon/new.svg".
        button->setIcon(SvgIcon(QStringLiteral(":/kalligon/%1.svg").arg(QLatin1String(def.icon))));
        *def.button = button;
    }

    struct BevelDef {
        QFrame** bevel;
        int left;
        const char* name;
    };
    const BevelDef bevels[] = {{&Bevel1, 127, "Bevel1"},
                               {&Bevel2, 255, "Bevel2"},
                               {&Bevel3, 353, "Bevel3"},
                               {&Bevel4, 489, "Bevel4"}};
    for (const BevelDef& def : bevels) {
        auto* bevel = new QFrame(FerrBar);
        bevel->setObjectName(QString::fromLatin1(def.name));
        bevel->setFrameShape(QFrame::VLine);
        bevel->setFrameShadow(QFrame::Sunken);
        bevel->setGeometry(def.left, 6, 2, 28);
        *def.bevel = bevel;
    }

    ComboBox2 = new QComboBox(FerrBar);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Spans 528..644, right of the last button (494 + 30 = 524). The window's 652-pixel width
    // leaves 8 pixels on the right.
    ComboBox2->setGeometry(528, 9, 116, 22);
    // Unlike the buttons, the list takes focus by Tab and by click, so the keyboard can choose its
    // entries.
    ComboBox2->setFocusPolicy(Qt::StrongFocus);
}

void TMainForm::CreateLeftStrip() {
    // Created without a parent; adding it to the row in CreateControls reparents it.
    Image2 = new TPictureWidget(QStringLiteral(":/kalligon/strip.svg"));
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setFixedWidth(kLeftStripWidth);

    // The panels lie over the strip; their places are given within the window's client area.
    BasePanel = new TDefinitionsPanel(Image2);
    // 48 - 41 = 7, so the panel covers 7..272 of the strip and ends above ZoomPanel at 279.
    BasePanel->setGeometry(8, 48 - kToolbarHeight, 172, 265);

    ZoomPanel = new TGradientPanel(QStringLiteral("Zoom:"), Image2);
    ZoomPanel->setObjectName(QStringLiteral("ZoomPanel"));
    ZoomPanel->setGeometry(8, 320 - kToolbarHeight, 169, 97);
    Zoom = new QSlider(Qt::Horizontal, ZoomPanel->Body());
    Zoom->setObjectName(QStringLiteral("Zoom"));
    Zoom->setGeometry(3, 8, 158, 25);
    // Ten positions, one for each mark of Label2's scale, starting at 3. Steps of 1 make each
    // arrow key or track click move exactly one mark.
    Zoom->setRange(1, 10);
    Zoom->setValue(3);
    Zoom->setSingleStep(1);
    Zoom->setPageStep(1);
    Zoom->setTickPosition(QSlider::TicksBelow);
    Zoom->setTickInterval(1);
    // Placed at top 40, under the slider, which ends at 8 + 25 = 33.
    Label2 = MakeLabel(QStringLiteral("1x 2x 3x 4x 5x 6x 7x 8x 9x 10x"), ZoomPanel->Body(), 4, 40,
                       "Label2");
    // The scale has to fit under the track bar; a condensed face keeps it in the panel.
    QFont scaleFont = Label2->font();
    scaleFont.setStretch(QFont::Condensed);
    Label2->setFont(scaleFont);
    // Resizes the label to the condensed text's width after the font change.
    Label2->adjustSize();
}

// Stacks the work area top to bottom: the slice bar, the picture view, the Preview/Findings tabs
// and the bottom panel. Only the picture view stretches.
void TMainForm::CreateWorkArea() {
    Base = new QWidget;
    Base->setObjectName(QStringLiteral("Base"));
    auto* column = new QVBoxLayout(Base);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    SliceBar = new TSliceBar(Base);
    // Starts hidden. A layout gives a hidden widget no space, so the picture view keeps that
    // height until a slice proposal shows the bar.
    SliceBar->hide();
    column->addWidget(SliceBar);

    ScrollBox1 = new TPictureView(Base);
    column->addWidget(ScrollBox1, 1);

    EngineTabs = new QTabWidget(Base);
    EngineTabs->setObjectName(QStringLiteral("EngineTabs"));
    EngineTabs->setFixedHeight(kEngineTabsHeight);
    Preview = new TPreviewPanel(EngineTabs);
    Findings = new TFindingsPanel(EngineTabs);
    EngineTabs->addTab(Preview, QStringLiteral("Preview"));
    EngineTabs->addTab(Findings, QStringLiteral("Findings"));
    column->addWidget(EngineTabs);

    Panel2 = new QWidget(Base);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(kBottomPanelHeight);
    auto* bottom = new QHBoxLayout(Panel2);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    column->addWidget(Panel2);

    Panel8 = new TCharGrid(Panel2);
    // Stretch 1 gives the character grid all the width left of Panel5's fixed 181 pixels.
    bottom->addWidget(Panel8, 1);

    Panel5 = new QWidget(Panel2);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    // GroupBox3 spans 8..177 inside this width.
    Panel5->setFixedWidth(181);
    GroupBox3 = new TPositionGroup(Panel5);
    GroupBox3->setGeometry(8, 5, 169, 81);
    bottom->addWidget(Panel5);
}

}  // namespace kalligon
