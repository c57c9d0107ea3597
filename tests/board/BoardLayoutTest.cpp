// The board's layout by screen shape and theme.
#include <gtest/gtest.h>

#include "board/BoardLayout.h"

namespace {

using namespace board;

// A row holds the scene's metrics, then the layout they must produce. Tray, grid and combo heights
// are in unscaled board units: the rows with scales 0.83667 and 0.905 both expect the tray at 111.
struct LayoutCase {
    const char* name;
    float visibleHeight;
    int type;
    bool isWood;
    float sceneHeader, sceneFooter;
    // Expected.
    float header, footer, headerCenterY, boardHeight, boardScale, boardCentreY, trayY, gridCentreY, comboLineY;
};

// The header's centre lies 0.55 of its height below the top edge: 1422.22 with a 120 header gives
// 1356.22.
float sceneCentre(float vh, float header) { return vh - 0.55f * header; }

// The middle is the visible height less the resulting header and footer. Above 1000, the board
// gains 0.9 of the excess up to its limit: wood 9:16 leaves 1132.22, hence 1000 + 0.9 × 132.22 =
// 1119. Below 1000 the scale makes up the difference, and the board's centre is the middle's: 105
// + 836.67 / 2 = 523.33 for 4:3. Of the board's growth beyond 1000, the tray rises by a third and
// the grid by 0.6, so 119 more gives 111 + 39.67 and 578.8 + 71.4.
const LayoutCase kCases[] = {
    // 9:16 dark: the scene's metrics stand; the middle is 1182.2 high, so the board grows to 1164.
    {"dark 9:16", 1422.22f, 4, false, 120, 120, 120, 120, 1422.22f - 66, 1164.0f, 1, 711.11f, 165.67f, 677.2f,
     1123.73f},
    // Wood, type 4: header 170, footer kept.
    {"wood 9:16", 1422.22f, 4, true, 120, 120, 170, 120, 1422.22f - 119, 1119.0f, 1, 686.11f, 150.67f, 650.2f,
     1084.73f},
    // Wood, type 1 (4:3): the middle is below 1000, so the board keeps 1000 and scales down.
    {"wood 4:3", 1066.67f, 1, true, 96, 100, 125, 105, 1066.67f - 68.75f, 1000, 0.83667f, 523.33f, 111, 578.8f,
     991.6f},
    // Wood, type 2 and 3: the combo line is lifted by 10 and 6.
    {"wood type 2", 1180, 2, true, 120, 120, 150, 125, 1180 - 82.5f, 1000, 0.905f, 577.5f, 111, 578.8f, 991.6f},
    {"wood type 3", 1260, 3, true, 120, 120, 150, 105, 1260 - 82.5f, 1004.5f, 1, 607.5f, 112.5f, 581.5f, 991.5f},
    // 9:19.5 wood: a header of 13 % of the height.
    {"wood 9:19.5", 1733.33f, 5, true, 190.67f, 180, 225.33f, 180, 1733.33f - 0.7f * 225.33f, 1295.2f, 1, 844.0f,
     209.4f, 755.92f, 1237.44f},
    // A very tall screen: the board stops growing at 1300.
    {"dark 1:2.5", 2000, 5, false, 220, 180, 220, 180, 2000 - 0.72f * 220, 1300, 1, 980, 211, 758.8f, 1241.6f},
};

TEST(BoardLayout, FollowsTheScreenShapeAndTheme) {
    for (const LayoutCase& c : kCases) {
        SCOPED_TRACE(c.name);
        SceneMetrics metrics;
        metrics.visibleWidth = 800;
        metrics.visibleHeight = c.visibleHeight;
        metrics.screenHeightType = c.type;
        metrics.isWoodTheme = c.isWood;
        metrics.headerHeight = c.sceneHeader;
        metrics.footerHeight = c.sceneFooter;
        // Dark rows expect this value back unchanged. Wood rows expect a new centre worked out
        // from the changed header, such as 1422.22 - 0.7 × 170 for type 4.
        metrics.headerCenterY = c.type == 5 && !c.isWood ? c.visibleHeight - 0.72f * c.sceneHeader
                                                         : sceneCentre(c.visibleHeight, c.sceneHeader);
        const BoardLayout layout = computeBoardLayout(metrics);
        constexpr float kTolerance = 0.02f;
        EXPECT_NEAR(layout.metrics.headerHeight, c.header, kTolerance);
        EXPECT_NEAR(layout.metrics.footerHeight, c.footer, kTolerance);
        EXPECT_NEAR(layout.metrics.headerCenterY, c.headerCenterY, kTolerance);
        EXPECT_NEAR(layout.boardHeight, c.boardHeight, kTolerance);
        // The scale is a ratio near 1, so it needs a tighter limit than the lengths, whose
        // expected values are rounded to hundredths.
        EXPECT_NEAR(layout.boardScale, c.boardScale, 1e-4);
        EXPECT_NEAR(layout.boardCentreY, c.boardCentreY, kTolerance);
        EXPECT_NEAR(layout.trayY, c.trayY, kTolerance);
        EXPECT_NEAR(layout.gridCentreY, c.gridCentreY, kTolerance);
        EXPECT_NEAR(layout.comboLineY, c.comboLineY, kTolerance);
        // The tray's ends lie 120 either side of 400, the centre of the 800 width, whatever the
        // height or theme.
        EXPECT_FLOAT_EQ(layout.trayLeftX, 280);
        EXPECT_FLOAT_EQ(layout.trayRightX, 520);
    }
}

TEST(BoardLayout, WoodMovesTheLeavesByScreenType) {
    SceneMetrics metrics;
    metrics.visibleHeight = 1066.67f;
    metrics.screenHeightType = 1;
    metrics.isWoodTheme = true;
    metrics.bottomLeafPosition = eng::Vec2(0, -150);
    // Type 1 puts the top leaf 64 above the visible height and lowers the bottom one by 20, from
    // -150 to -170.
    BoardLayout layout = computeBoardLayout(metrics);
    EXPECT_NEAR(layout.metrics.topLeafPosition.y, 1066.67f + 64, 0.01f);
    EXPECT_FLOAT_EQ(layout.metrics.bottomLeafPosition.y, -170);

    // The adjusted positions went into layout.metrics, so the input still holds -150 and the
    // second call starts from the scene's own value.
    metrics.screenHeightType = 4;
    layout = computeBoardLayout(metrics);
    EXPECT_NEAR(layout.metrics.topLeafPosition.y, 1066.67f + 20, 0.01f);
    EXPECT_FLOAT_EQ(layout.metrics.bottomLeafPosition.y, -150) << "type 4 keeps the scene's bottom garland";
}

}  // namespace
