/*
 * Builds the main window's toolbar on a picture background: sixteen tool buttons in one row at
 * fixed x positions, four sunken vertical separators between their groups, and the language combo
 * box at the right end. Each table entry stores its new widget through a pointer to its member, so
 * the window reaches the buttons through those members once construction is done. Icons come from
 * SVG resources drawn at two sizes. Retranslate later sets the tooltips of fourteen buttons from
 * the language texts; Undo and Redo are left to the window.
 */
#include "ui/MainToolbar.h"

#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QToolButton>

#include <utility>

#include "ui/LanguageTexts.h"

namespace kalligon {

namespace {

// Draws the SVG once at 24 and once at 48 pixels, so the icon holds one pixmap per size and QIcon
// can pick the closer one. Each pixmap is filled with transparency first, because a new QPixmap's
// contents are undefined and would show around the drawing.
QIcon SvgIcon(const QString& resource) {
    QSvgRenderer renderer(resource);
    QIcon icon;
    for (int size : {24, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // Painting is finished before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

TMainToolbar::TMainToolbar(QWidget* parent)
    : TPictureWidget(QStringLiteral(":/kalligon/toolbar.svg"), parent) {
    setObjectName(QStringLiteral("FerrBar"));
    setFixedHeight(kHeight);

    struct ButtonDef {
        QToolButton** button;
        int left;
        const char* name;
        const char* icon;
    };
    // Within a group the left edges step by 30, the button width, so the buttons touch. Between
    // groups they step by 38, which leaves room for a separator. For example, Save As spans
    // 94..124, Bevel1 sits at 127 and Add starts at 132.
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
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(def.name));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        // Every button shares y 5 and a 30×30 box with a 24-pixel icon, which leaves 3 pixels on
        // each side. With 5..35 inside the 41-pixel bar, the row is roughly centred.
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
    const BevelDef bevels[] = {{&Bevel1, 127, "Bevel1"},
                               {&Bevel2, 255, "Bevel2"},
                               {&Bevel3, 353, "Bevel3"},
                               {&Bevel4, 489, "Bevel4"}};
    for (const BevelDef& def : bevels) {
        auto* bevel = new QFrame(this);
        bevel->setObjectName(QString::fromLatin1(def.name));
        bevel->setFrameShape(QFrame::VLine);
        bevel->setFrameShadow(QFrame::Sunken);
        // Separators are 2 pixels wide and 28 tall from y 6, one pixel inside the buttons' 5..35
        // span at each end.
        bevel->setGeometry(def.left, 6, 2, 28);
        *def.bevel = bevel;
    }

    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The list starts at 528, to the right of About (494..524) and Bevel4 (489). StrongFocus lets
    // it take keyboard focus, which every button is denied.
    ComboBox2->setGeometry(528, 9, 116, 22);
    ComboBox2->setFocusPolicy(Qt::StrongFocus);
}

void TMainToolbar::Retranslate(const TLanguageTexts& texts) {
    // Holds fourteen pairs of button and text key; Undo and Redo have no entry, so this method
    // never changes their tooltips.
    const std::pair<QWidget*, const char*> hints[] = {
        {SpeedButton1, "zNew"},    {SpeedButton2, "zOpen"},    {SpeedButton3, "zSave"},
        {SpeedButton4, "zSaveAs"}, {SpeedButton5, "zAdd"},     {SpeedButton6, "zDel"},
        {SpeedButton7, "zClear"},  {SpeedButton8, "zOpenImg"}, {SpeedButton9, "zSaveImg"},
        {SpeedButton10, "zText"},  {SpeedButton11, "zAbout"},  {InsertButton, "zInsert"},
        {FitButton, "zFit"},       {SliceButton, "zSlice"},
    };
    for (const auto& [widget, key] : hints) {
        widget->setToolTip(texts.Text(key));
    }
}

}  // namespace kalligon
