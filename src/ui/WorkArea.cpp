/*
 * Lays out the main work area from top to bottom: a slice bar that starts hidden, the pixel
 * toolbar, the picture view, which takes all spare height, and the engine tabs at a fixed height.
 * At the bottom, a panel of fixed height holds the character grid, which stretches, beside a panel
 * of fixed width holding the position group. Of all the child widgets, only the engine tabs
 * receive the document, the texts and the guard.
 */
#include "ui/WorkArea.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

#include "ui/CharGrid.h"
#include "ui/EngineTabs.h"
#include "ui/PictureView.h"
#include "ui/PixelToolbar.h"
#include "ui/PositionGroup.h"
#include "ui/SliceBar.h"

namespace kalligon {

namespace {
constexpr int kEngineTabsHeight = 150;
constexpr int kBottomPanelHeight = 94;
}  // namespace

TWorkArea::TWorkArea(TFontDocument& document, const TLanguageTexts& texts, TGuard guard,
                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("Base"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    FSliceBar = new TSliceBar(this);
    FSliceBar->hide();
    column->addWidget(FSliceBar);
    FPixelBar = new TPixelToolbar(this);
    column->addWidget(FPixelBar);
    FPicture = new TPictureView(this);
    column->addWidget(FPicture, 1);
    FEngine = new TEngineTabs(document, texts, std::move(guard), this);
    FEngine->setFixedHeight(kEngineTabsHeight);
    column->addWidget(FEngine);

    auto* bottomPanel = new QWidget(this);
    bottomPanel->setObjectName(QStringLiteral("Panel2"));
    bottomPanel->setFixedHeight(kBottomPanelHeight);
    auto* bottom = new QHBoxLayout(bottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    column->addWidget(bottomPanel);
    FGrid = new TCharGrid(bottomPanel);
    bottom->addWidget(FGrid, 1);
    auto* positionPanel = new QWidget(bottomPanel);
    positionPanel->setObjectName(QStringLiteral("Panel5"));
    positionPanel->setFixedWidth(181);
    FPosition = new TPositionGroup(positionPanel);
    // Placed by fixed geometry, not a layout: 8 + 169 = 177 of the panel's 181 pixels wide, and 5
    // + 81 = 86 of its 94 high.
    FPosition->setGeometry(8, 5, 169, 81);
    bottom->addWidget(positionPanel);
}

}  // namespace kalligon
