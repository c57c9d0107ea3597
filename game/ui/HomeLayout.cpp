#include "ui/HomeLayout.h"

#include <algorithm>

namespace home {

namespace {

constexpr float kBoxBaseHeight = 1000;
constexpr float kTallestBox = 1300;
/// Room beyond the base height grows the box by this share.
constexpr float kExtraRoomShare = 0.9f;
/// A window squatter than any phone still gets a box the right way up.
constexpr float kSmallestScale = 0.1f;
constexpr float kLogoDropShare = 0.03f;
constexpr float kBigWordShare = 0.96f;
constexpr float kSmallWordShare = 1.01f;
constexpr float kMiddleShare = 0.55f;
constexpr float kTabInset = 40;
constexpr float kTabSlide = 100;
constexpr float kRowShare = 0.15f;
constexpr float kRowXShares[] = {0.2f, 0.4f, 0.6f, 0.8f};
constexpr int kFirstNarrowLevel = 11;
constexpr int kLastNarrowLevel = 19;
constexpr float kNarrowLevelShare = 0.4965f;

}  // namespace

HomeLayout computeHomeLayout(const HomeMetrics& metrics) {
    HomeLayout layout;
    const float room = metrics.middleHeight;
    if (room > kBoxBaseHeight) {
        layout.boxHeight = std::min((room - kBoxBaseHeight) * kExtraRoomShare + kBoxBaseHeight, kTallestBox);
        layout.boxScale = 1;
    } else {
        layout.boxHeight = kBoxBaseHeight;
        layout.boxScale = std::max(room / kBoxBaseHeight, kSmallestScale);
    }
    const float width = metrics.visibleWidth, height = layout.boxHeight;
    layout.boxCentre = eng::Vec2(width / 2, metrics.footerHeight + room / 2);
    layout.logoDrop = kLogoDropShare * height + metrics.headerHeight;
    layout.bigWordY = kBigWordShare * height;
    layout.smallWordY = kSmallWordShare * height;
    layout.woodLogo = eng::Vec2(width / 2, kBigWordShare * height);
    layout.playButton = eng::Vec2(width / 2, kMiddleShare * height);
    // The tabs keep to the screen's edges however the box is scaled: 40 in from each edge, and
    // they come from 100 beyond it, both measured on the screen.
    const float tabX = width / 2 - (width / 2 - kTabInset) / layout.boxScale;
    layout.challengesTab = eng::Vec2(tabX, kMiddleShare * height);
    layout.leaderboardTab = eng::Vec2(width - tabX, kMiddleShare * height);
    layout.tabSlide = kTabSlide / layout.boxScale;
    for (std::size_t i = 0; i < layout.rowButtons.size(); ++i)
        layout.rowButtons[i] = eng::Vec2(kRowXShares[i] * width, kRowShare * height);
    return layout;
}

float levelNumberX(int level, float visibleWidth) {
    const bool isNarrow = level >= kFirstNarrowLevel && level <= kLastNarrowLevel;
    return (isNarrow ? kNarrowLevelShare : 0.5f) * visibleWidth;
}

}  // namespace home
