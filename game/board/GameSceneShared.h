#pragma once
// What the board scene's own source files share (the scene itself, its merges, its results, its
// tutorial, its power-ups): a few measures of the tray and the drag, and three small helpers. Not
// for other classes.
#include <cstdint>
#include <string>

#include "core/RGame.h"
#include "eng/Geometry.h"
#include "eng/Node.h"

namespace board::scene {

/// The tray dice's z-order in the board layer.
inline constexpr int kTrayZ = 2;
/// How far beyond its box a tray die or the grenade can be picked up.
inline constexpr float kPickUpMargin = 40;
/// How far above the finger a picked-up die or grenade shows.
inline constexpr float kLiftAboveFinger = 60;
/// How long a refused die or grenade takes back to its rest.
inline constexpr float kSendBackSeconds = 0.2f;
inline constexpr std::uint8_t kOpaque = 255;

/// "cohort_" and the player's cohort number, as the analytics events carry it.
inline std::string cohortText(const RGame* game) { return "cohort_" + std::to_string(game->getCohort()); }

/// The width of `node`'s content, 1 for a node without one (so that a scale divided by it stays finite).
inline float widthOf(const eng::Node* node) {
    const float width = node->getContentSize().width;
    return width > 0 ? width : 1;
}

/// `box` grown by `margin` on every side.
inline eng::Rect grown(const eng::Rect& box, float margin) {
    return eng::Rect(box.origin.x - margin, box.origin.y - margin, box.size.width + 2 * margin,
                     box.size.height + 2 * margin);
}

}  // namespace board::scene
