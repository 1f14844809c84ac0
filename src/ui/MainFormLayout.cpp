// Building the main window's controls. Positions are those of the window's definition: left,
// top, width, height within the parent.

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QSlider>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/Dialogs.h"
#include "ui/GlyphMarker.h"
#include "ui/GradientPanel.h"
#include "ui/ImageView.h"
#include "ui/MainForm.h"
#include "ui/PictureWidget.h"

namespace kalligon {

namespace {

constexpr int kToolbarHeight = 41;
constexpr int kStatusBarHeight = 19;
constexpr int kLeftStripWidth = 185;
constexpr int kBottomPanelHeight = 94;

QIcon SvgIcon(const QString& resource) {
    QSvgRenderer renderer(resource);
    QIcon icon;
    for (int size : {24, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QLabel* MakeLabel(const QString& text, QWidget* parent, int left, int top, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, int left, int top, int width, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(left, top, width, 21);
    return edit;
}

// The in-place editor of the character map reports every change of its text, as the grid's
// set-edit-text event does.
class TCharMapDelegate : public QStyledItemDelegate {
public:
    TCharMapDelegate(TMainForm* form, QObject* parent) : QStyledItemDelegate(parent), FForm(form) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const int column = index.column();
            TMainForm* form = FForm;
            QObject::connect(
                line, &QLineEdit::textChanged, line,
                [form, column](const QString& text) { form->CharMapSetEditText(column, text); });
        }
        return editor;
    }

private:
    TMainForm* FForm;
};

}  // namespace

void TMainForm::CreateControls() {
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    QFont windowFont = font();
    windowFont.setPixelSize(11);
    setFont(windowFont);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("MainClient"));
    auto* column = new QVBoxLayout(central);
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
    row->addWidget(Base, 1);
    column->addLayout(row, 1);
    setCentralWidget(central);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(kStatusBarHeight);
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setTextFormat(Qt::PlainText);
    StatusPanel0->setFixedWidth(250);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setFixedWidth(350);
    StatusBar1->addWidget(StatusPanel0);
    StatusBar1->addWidget(StatusPanel1);
    setStatusBar(StatusBar1);

    // 630 x 471 outside with a usual window frame.
    resize(622, 440);
    CenterOnScreen(*this);
}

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
    const ButtonDef buttons[] = {
        {&SpeedButton1, 4, "SpeedButton1", "new"},
        {&SpeedButton2, 34, "SpeedButton2", "open"},
        {&SpeedButton3, 64, "SpeedButton3", "save"},
        {&SpeedButton4, 94, "SpeedButton4", "saveas"},
        {&SpeedButton5, 132, "SpeedButton5", "add"},
        {&SpeedButton6, 162, "SpeedButton6", "delete"},
        {&SpeedButton7, 192, "SpeedButton7", "clear"},
        {&SpeedButton8, 230, "SpeedButton8", "openimage"},
        {&SpeedButton9, 260, "SpeedButton9", "saveimage"},
        {&SpeedButton10, 290, "SpeedButton10", "text"},
        {&SpeedButton11, 328, "SpeedButton11", "about"},
    };
    for (const ButtonDef& def : buttons) {
        auto* button = new QToolButton(FerrBar);
        button->setObjectName(QString::fromLatin1(def.name));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(def.left, 5, 30, 30);
        button->setIconSize(QSize(24, 24));
        button->setIcon(SvgIcon(QStringLiteral(":/kalligon/%1.svg").arg(QLatin1String(def.icon))));
        *def.button = button;
    }

    struct BevelDef {
        QFrame** bevel;
        int left;
        const char* name;
    };
    const BevelDef bevels[] = {
        {&Bevel1, 127, "Bevel1"}, {&Bevel2, 225, "Bevel2"}, {&Bevel3, 323, "Bevel3"}};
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
    ComboBox2->setGeometry(368, 9, 145, 22);
    ComboBox2->setFocusPolicy(Qt::StrongFocus);
}

void TMainForm::CreateLeftStrip() {
    Image2 = new TPictureWidget(QStringLiteral(":/kalligon/strip.svg"));
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setFixedWidth(kLeftStripWidth);

    // The panels lie over the strip; their places are given within the window's client area.
    BasePanel = new TGradientPanel(QString::fromUtf8(u8"Definições:"), Image2);
    BasePanel->setObjectName(QStringLiteral("BasePanel"));
    BasePanel->setGeometry(8, 48 - kToolbarHeight, 172, 265);
    QWidget* body = BasePanel->Body();
    Label1 = MakeLabel(QStringLiteral("Tipo de tamanho:"), body, 8, 8, "Label1");
    ComboBox1 = new QComboBox(body);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(8, 24, 153, 21);
    ComboBox1->addItem(QStringLiteral("Fixo"));
    ComboBox1->addItem(QString::fromUtf8(u8"Variável"));
    Label5 = MakeLabel(QStringLiteral("Tamanho da letra:"), body, 8, 48, "Label5");
    Label12 = MakeLabel(QStringLiteral("Largura:"), body, 8, 64, "Label12");
    Label13 = MakeLabel(QStringLiteral("Altura:"), body, 88, 64, "Label13");
    CharWidth = MakeEdit(body, 8, 80, 73, "CharWidth");
    CharHeight = MakeEdit(body, 88, 80, 73, "CharHeight");
    Label3 = MakeLabel(QString::fromUtf8(u8"Espaço entre as letras:"), body, 8, 104, "Label3");
    Space1 = MakeEdit(body, 8, 120, 73, "Space1");
    Space2 = MakeEdit(body, 88, 120, 73, "Space2");
    Label4 = MakeLabel(QStringLiteral("Offset:"), body, 8, 144, "Label4");
    Off1 = MakeEdit(body, 8, 160, 73, "Off1");
    Off2 = MakeEdit(body, 88, 160, 73, "Off2");
    Label6 = MakeLabel(QString::fromUtf8(u8"Número de cores:"), body, 8, 184, "Label6");
    Cores = MakeEdit(body, 8, 200, 153, "Cores");
    setTabOrder(ComboBox1, CharWidth);
    setTabOrder(CharWidth, CharHeight);
    setTabOrder(CharHeight, Space1);
    setTabOrder(Space1, Space2);
    setTabOrder(Space2, Off1);
    setTabOrder(Off1, Off2);
    setTabOrder(Off2, Cores);

    ZoomPanel = new TGradientPanel(QStringLiteral("Zoom:"), Image2);
    ZoomPanel->setObjectName(QStringLiteral("ZoomPanel"));
    ZoomPanel->setGeometry(8, 320 - kToolbarHeight, 169, 97);
    Zoom = new QSlider(Qt::Horizontal, ZoomPanel->Body());
    Zoom->setObjectName(QStringLiteral("Zoom"));
    Zoom->setGeometry(3, 8, 158, 25);
    Zoom->setRange(3, 10);
    Zoom->setValue(3);
    Zoom->setSingleStep(1);
    Zoom->setPageStep(1);
    Zoom->setTickPosition(QSlider::TicksBelow);
    Zoom->setTickInterval(1);
    Label2 = MakeLabel(QStringLiteral("3x   4x   5x   6x   7x   8x   9x   10x"), ZoomPanel->Body(),
                       8, 40, "Label2");
    // The scale has to fit under the track bar; a condensed face keeps it in the panel.
    QFont scaleFont = Label2->font();
    scaleFont.setStretch(QFont::Condensed);
    Label2->setFont(scaleFont);
    Label2->adjustSize();
}

void TMainForm::CreateWorkArea() {
    Base = new QWidget;
    Base->setObjectName(QStringLiteral("Base"));
    auto* column = new QVBoxLayout(Base);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    ScrollBox1 = new QScrollArea(Base);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollContent = new QWidget;
    ScrollContent->setObjectName(QStringLiteral("ScrollContent"));
    Image1 = new TImageView(ScrollContent);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 105, 37);
    SelChar = new TGlyphMarker(ScrollContent);
    SelChar->setObjectName(QStringLiteral("SelChar"));
    SelChar->setGeometry(0, 0, 33, 25);
    SelChar->hide();
    ScrollBox1->setWidget(ScrollContent);
    ScrollContent->resize(Image1->size());
    column->addWidget(ScrollBox1, 1);

    Panel2 = new QWidget(Base);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(kBottomPanelHeight);
    auto* bottom = new QHBoxLayout(Panel2);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    column->addWidget(Panel2);

    Panel8 = new QWidget(Panel2);
    Panel8->setObjectName(QStringLiteral("Panel8"));
    auto* mapColumn = new QVBoxLayout(Panel8);
    mapColumn->setContentsMargins(0, 0, 0, 0);
    mapColumn->setSpacing(0);
    Panel9 = new QWidget(Panel8);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    Panel9->setFixedHeight(25);
    Label9 = MakeLabel(QStringLiteral("Caracteres:"), Panel9, 8, 8, "Label9");
    mapColumn->addWidget(Panel9);
    auto* mapRow = new QHBoxLayout;
    mapRow->setContentsMargins(0, 0, 0, 0);
    mapRow->setSpacing(0);
    Panel7 = new QWidget(Panel8);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel7->setFixedWidth(8);
    mapRow->addWidget(Panel7);

    CharMap = new QTableWidget(1, 1, Panel8);
    CharMap->setObjectName(QStringLiteral("CharMap"));
    CharMap->horizontalHeader()->hide();
    CharMap->verticalHeader()->hide();
    CharMap->horizontalHeader()->setMinimumSectionSize(1);
    CharMap->verticalHeader()->setMinimumSectionSize(1);
    CharMap->horizontalHeader()->setDefaultSectionSize(32);
    CharMap->verticalHeader()->setDefaultSectionSize(18);
    CharMap->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    CharMap->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    CharMap->setShowGrid(true);
    CharMap->setSelectionMode(QAbstractItemView::ContiguousSelection);
    CharMap->setSelectionBehavior(QAbstractItemView::SelectItems);
    CharMap->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    CharMap->setItemDelegate(new TCharMapDelegate(this, CharMap));
    CharMap->setWordWrap(false);
    QFont bold = CharMap->font();
    bold.setBold(true);
    CharMap->setFont(bold);
    CharMap->setCurrentCell(0, 0);
    mapRow->addWidget(CharMap, 1);
    mapColumn->addLayout(mapRow, 1);
    Panel6 = new QWidget(Panel8);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFixedHeight(8);
    mapColumn->addWidget(Panel6);
    bottom->addWidget(Panel8, 1);

    Panel5 = new QWidget(Panel2);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFixedWidth(181);
    GroupBox3 = new QGroupBox(QString::fromUtf8(u8" Posição da letra: "), Panel5);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(8, 5, 169, 81);
    Label7 = MakeLabel(QStringLiteral("Inicia no pixel:"), GroupBox3, 8, 24, "Label7");
    Edit8 = MakeEdit(GroupBox3, 96, 20, 65, "Edit8");
    Label8 = MakeLabel(QStringLiteral("Largura:"), GroupBox3, 8, 48, "Label8");
    Edit9 = MakeEdit(GroupBox3, 96, 46, 65, "Edit9");
    bottom->addWidget(Panel5);
}

}  // namespace kalligon
