#pragma once
// Where the home screen's elements go on a screen of a given shape. Everything stands in a layout
// box as wide as the screen whose height follows the room between the scene's header and footer;
// a squat screen shrinks the whole box instead.
#include <array>

#include "eng/Geometry.h"

namespace home {

/// The room the scene frame leaves, in design units.
struct HomeMetrics {
    float visibleWidth = 800;
    float headerHeight = 120;
    float footerHeight = 120;
    /// The height between header and footer.
    float middleHeight = 1040;
};

/// The home screen's places; points inside the box are in the box's own units.
struct HomeLayout {
    float boxHeight = 1000;
    float boxScale = 1;
    /// The box's centre in the scene.
    eng::Vec2 boxCentre;
    /// How far the logo letters drop as they come in.
    float logoDrop = 0;
    /// Where the logo's words rest (their centres' heights); the wood logo's centre.
    float bigWordY = 0;
    float smallWordY = 0;
    eng::Vec2 woodLogo;
    eng::Vec2 playButton;
    eng::Vec2 challengesTab;
    eng::Vec2 leaderboardTab;
    /// The row of round buttons once it has risen into place, left to right.
    std::array<eng::Vec2, 4> rowButtons;
    /// How far the row rises as it comes in, and the tabs slide in from beyond the edges (box units).
    float rowRise = 40;
    float tabSlide = 100;
};

/// The layout for the room `metrics` describes.
HomeLayout computeHomeLayout(const HomeMetrics& metrics);

/// Where the level number stands across the screen: levels 11 to 19 sit a little left of the
/// centre, because their narrow first digit makes them look off-centre.
float levelNumberX(int level, float visibleWidth);

}  // namespace home
