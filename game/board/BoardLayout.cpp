#include "board/BoardLayout.h"

#include <algorithm>

#include "board/BoardGrid.h"

namespace board {

namespace {

// The board layer's own height, which it keeps until the middle of the screen runs out of room.
constexpr float kBoardBaseHeight = 1000;
constexpr float kBoardMaxHeight = 1300;
// How much of the room above the base height the board takes.
constexpr float kBoardGrowShare = 0.9f;
// The tray row's height and where the grid sits within the gaps.
constexpr float kTrayRowHeight = 130;
constexpr float kTrayRowHalf = 65;
// The grid stands this share of the gap above the tray row.
constexpr float kGridAboveTrayShare = 0.8f;
constexpr float kComboGapShare = 0.8f;
constexpr float kComboLiftShortScreens = 10;
constexpr float kComboLiftType3 = 6;
constexpr float kTrayLeftShare = 0.35f;
constexpr float kTrayRightShare = 0.65f;

// The wood theme's own header and footer by screen type; a footer of 0 keeps the scene's.
struct WoodRow {
    float headerHeight;
    float footerHeight;
    float headerCenterDrop;
    float topLeafLift;
    float bottomLeafY;
    bool movesBottomLeaf;
};
constexpr WoodRow kWoodType1{125, 105, 68.75f, 64, -170, true};
constexpr WoodRow kWoodType2{150, 125, 82.5f, 55, -165, true};
constexpr WoodRow kWoodType3{150, 105, 82.5f, 55, -165, true};
constexpr WoodRow kWoodOther{170, 0, 119, 20, 0, false};
constexpr float kWoodTallHeaderShare = 0.13f;
constexpr float kWoodTallHeaderCentreShare = 0.7f;
constexpr float kWoodTallTopLeafDrop = 10;
// The prices under the trash and the grenade reach this far below the footer's top: the footer is
// at least the banner's height and this, so that the banner never cuts them off.
constexpr float kPricesBelowFooter = 30;

void applyWoodOverride(SceneMetrics& m) {
    const float vh = m.visibleHeight;
    if (m.screenHeightType >= 5) {
        m.headerHeight = kWoodTallHeaderShare * vh;
        m.headerCenterY = vh - kWoodTallHeaderCentreShare * m.headerHeight;
        m.topLeafPosition = eng::Vec2(0, vh - kWoodTallTopLeafDrop);
        return;
    }
    const WoodRow& row = m.screenHeightType == 3   ? kWoodType3
                         : m.screenHeightType == 2 ? kWoodType2
                         : m.screenHeightType == 1 ? kWoodType1
                                                   : kWoodOther;
    m.headerHeight = row.headerHeight;
    if (row.footerHeight > 0) m.footerHeight = row.footerHeight;
    m.headerCenterY = vh - row.headerCenterDrop;
    m.topLeafPosition = eng::Vec2(0, vh + row.topLeafLift);
    if (row.movesBottomLeaf) m.bottomLeafPosition = eng::Vec2(0, row.bottomLeafY);
}

}  // namespace

BoardLayout computeBoardLayout(const SceneMetrics& metrics) {
    BoardLayout layout;
    layout.metrics = metrics;
    if (metrics.isWoodTheme) applyWoodOverride(layout.metrics);
    if (metrics.bannerHeight > 0)
        layout.metrics.footerHeight = std::max(layout.metrics.footerHeight, metrics.bannerHeight + kPricesBelowFooter);
    const SceneMetrics& m = layout.metrics;

    const float middle = m.visibleHeight - m.headerHeight - m.footerHeight;
    layout.middleHeight = middle;
    layout.boardCentreY = middle / 2 + m.footerHeight;
    if (middle > kBoardBaseHeight) {
        layout.boardHeight = std::min((middle - kBoardBaseHeight) * kBoardGrowShare + kBoardBaseHeight, kBoardMaxHeight);
        layout.boardScale = 1;
    } else {
        layout.boardHeight = kBoardBaseHeight;
        layout.boardScale = middle / kBoardBaseHeight;
    }

    const float gridHeight = kCellPitch * kGridRows;
    const float gap = (layout.boardHeight - (gridHeight + kTrayRowHeight)) / 3;
    layout.trayY = m.trayGapShare * gap + kTrayRowHalf;
    layout.gridCentreY = gridHeight / 2 + (m.trayGapShare + kGridAboveTrayShare) * gap + kTrayRowHeight;
    layout.trayLeftX = kTrayLeftShare * m.visibleWidth;
    layout.trayRightX = kTrayRightShare * m.visibleWidth;
    layout.comboLineY = std::min(layout.boardHeight, kComboGapShare * gap + gridHeight / 2 + layout.gridCentreY);
    if (m.screenHeightType == 1 || m.screenHeightType == 2) layout.comboLineY += kComboLiftShortScreens;
    if (m.screenHeightType == 3) layout.comboLineY += kComboLiftType3;
    return layout;
}

}  // namespace board
