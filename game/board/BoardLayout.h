#pragma once
// Where the board goes on a screen of a given shape: the header and footer it leaves free, the
// size and scale of the board layer, the rows of the grid, the tray and the combo line.
#include "eng/Geometry.h"

namespace board {

/// The scene's layout numbers the board starts from, and the screen they were made for.
struct SceneMetrics {
    float visibleWidth = 800;
    float visibleHeight = 1280;
    /// The screen's shape class, 1 (squat) to 5 (tall).
    int screenHeightType = 1;
    bool isWoodTheme = false;
    float headerHeight = 120;
    float footerHeight = 120;
    float headerCenterY = 0;
    /// Where the leaf garlands rest (the wood theme moves them).
    eng::Vec2 topLeafPosition;
    eng::Vec2 bottomLeafPosition;
    /// Where the tray row sits in the gap below the grid: 1 on the endless board, less where a
    /// board needs room above the grid (the grid keeps its distance above the tray).
    float trayGapShare = 1;
    /// The height of the banner area at the bottom of the screen (0 without a banner).
    float bannerHeight = 0;
};

/// The board's place on the screen, all in design units.
struct BoardLayout {
    /// The scene's metrics as the board leaves them (the wood theme overrides some).
    SceneMetrics metrics;
    /// Height between header and footer.
    float middleHeight = 0;
    float boardHeight = 1000;
    float boardCentreY = 0;
    float boardScale = 1;
    /// Centre of the grid node and of the tray row, in the board layer.
    float gridCentreY = 0;
    float trayY = 0;
    float trayLeftX = 0;
    float trayRightX = 0;
    /// The line, in the board layer, on which the combo label sits.
    float comboLineY = 0;
};

/// The board layout for `metrics`.
BoardLayout computeBoardLayout(const SceneMetrics& metrics);

}  // namespace board
