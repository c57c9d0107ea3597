/*
 * Builds a garland of leaf sprites for the bottom or top of a screen and keeps the leaves in place
 * only under the wood theme. A table lookup turns the garland kind, the screen shape and the
 * visible height into finished positions, and the layer then makes one sprite per entry and starts
 * its sway. Creation runs the set-up once, which stores the screen data before applying the theme,
 * since building the leaves reads it. Applying the theme again later either empties the layer or
 * fills it if it is empty.
 */
#include "ui/Leaves.h"

#include "core/RGame.h"
#include "eng/Actions.h"
#include "eng/Director.h"
#include "eng/Sprite.h"

namespace leaves {

namespace {

using eng::Vec2;

/// Where a leaf stands: a fixed point, shifted by the screen's side inset h (x) and its top
/// inset i (y) where the leaf follows them.
struct Placement {
    const char* frame;
    Vec2 anchor;
    Vec2 base;
    // A signed multiplier: -1 pushes a leaf left by the inset, 1 pushes it right, 0 leaves it at
    // its base x.
    float sideInsetShare;  // times h, added to x
    float topInsetShare;   // times i, added to y
    float rotation;
    Sway sway;
};

// The sways: out (move, rotation, skew, seconds), pause, back (seconds, skew seconds), pause.
constexpr Sway kStill{};

// No entry here uses the insets, so the bottom garland changes with the screen shape only through
// the low stem.
const Placement kBottom[] = {
    {"b-leaves-2.png", {0, 0}, {-10, -10}, 0, 0, 0, {{0, 2}, -1, {-1, 0}, 2.2f, 0.4f, 2.0f, 1.8f, 0.3f}},
    {"b-leaves-7.png", {0, 0}, {40, -25}, 0, 0, 0, {{2, 1}, 0, {2, 0}, 2.0f, 0.2f, 1.9f, 1.9f, 0.5f}},
    {"b-leaves-4.png", {0.5f, 0.5f}, {55, 40}, 0, 0, 0, {{-1, 3}, 2, {0, -2}, 2.4f, 0.3f, 2.1f, 2.0f, 0.6f}},
    {"b-leaves-3.png", {0.5f, 0}, {414, -5}, 0, 0, 0, {{0, 2}, 0, {-2, 0}, 1.9f, 0.5f, 1.8f, 1.8f, 0.4f}},
    {"b-leaves-1.png", {0.5f, 0}, {610, -10}, 0, 0, 0, {{1, 2}, -2, {3, 0}, 2.3f, 0.1f, 2.0f, 1.9f, 0.7f}},
    {"b-leaves-6.png", {1, 0}, {815, -20}, 0, 0, 0, {{-2, 2}, 1, {-3, 0}, 2.1f, 0.6f, 1.7f, 1.8f, 0.3f}},
    {"b-leaves-5.png", {1, 0}, {805, 460}, 0, 0, 0, {{-3, 0}, 0, {0, 4}, 2.5f, 0.4f, 2.1f, 2.1f, 0.8f}},
};

// Base y values are mostly negative because these leaves hang down from the layer's origin. One
// frame appears twice, so a sprite's name does not identify a single leaf here.
const Placement kTop[] = {
    {"leaves-11.png", {0.5f, 1}, {420, -5}, 0, 0, 0, kStill},
    {"leaves-3.png", {0, 1}, {-18, -100}, -1, -1, 0, {{2, -1}, 0, {0, 3}, 2.2f, 0.3f, 1.9f, 1.9f, 0.5f}},
    {"leaves-1.png", {0, 1}, {0, 28}, -1, 0, 0, {{3, -2}, 2, {-2, 0}, 1.8f, 0.5f, 1.7f, 1.7f, 0.4f}},
    {"leaves-2.png", {0.5f, 1}, {140, 30}, 0, 0, 0, {{0, -3}, -3, {2, 0}, 2.4f, 0.2f, 2.1f, 2.0f, 0.6f}},
    {"leaves-4.png", {0.5f, 1}, {640, 20}, 0, 0, 0, {{-1, -3}, 3, {-2, 0}, 2.0f, 0.4f, 1.8f, 1.9f, 0.3f}},
    {"leaves-10.png", {0.5f, 1}, {440, 20}, 0, 0, 0, {{0, -2}, 0, {3, 0}, 2.3f, 0.6f, 2.0f, 2.0f, 0.7f}},
    {"leaves-9.png", {1, 0.5f}, {805, -230}, 1, -1, 0, {{-2, 3}, 0, {0, -3}, 1.9f, 0.1f, 1.8f, 1.7f, 0.5f}},
    {"leaves-7.png", {0.5f, 0.5f}, {760, -30}, 0, 0, -45, {{-2, -2}, 4, {2, 2}, 2.1f, 0.3f, 1.9f, 2.0f, 0.4f}},
    {"leaves-6.png", {1, 0.5f}, {810, -160}, 1, -1, 0, {{-3, 1}, -2, {0, 5}, 2.5f, 0.5f, 2.1f, 2.1f, 0.8f}},
    {"leaves-7.png", {1, 0.5f}, {820, -326}, 1, -1, 0, {{-3, -1}, 0, {0, -4}, 2.2f, 0.2f, 2.0f, 1.8f, 0.6f}},
};

/// The bottom garland's right-hand stem stands lower on the middle screen shapes.
constexpr const char* kLowStem = "b-leaves-5.png";
constexpr float kLowStemY = 440;

constexpr float kTallTopShare = 0.03f;
constexpr float kSquatSideInset = 30;
constexpr float kSideInset = 20;
constexpr float kSquatTopInset = 20;

bool isSquat(int type) { return type >= 1 && type <= 3; }

}  // namespace

// Works out the insets once, then places each table entry in table order. For example, the top
// entry based at (-18, -100) with shares of -1 lands at (-48, -120) on type 1, and at (-38, -148)
// on type 5 with a visible height of 1600, where the top inset is 48.
std::vector<Leaf> garlandFor(D_LEAF_TYPE kind, int type, float visibleHeight) {
    const float b = type == 5 ? kTallTopShare * visibleHeight : 0;
    const float h = isSquat(type) ? kSquatSideInset : kSideInset;
    const float i = isSquat(type) ? kSquatTopInset : b;
    std::vector<Leaf> garland;
    auto add = [&](const Placement& placement) {
        Vec2 position(placement.base.x + placement.sideInsetShare * h, placement.base.y + placement.topInsetShare * i);
        // The frame is a C string, so one side becomes a std::string to compare text rather than
        // pointers. The height replaces the computed y, and type 1 keeps 460 although it is squat
        // too.
        if (placement.frame == std::string(kLowStem) && (type == 2 || type == 3)) position.y = kLowStemY;
        garland.push_back({placement.frame, placement.anchor, position, placement.rotation, placement.sway});
    };
    if (kind == LEAF_BOTTOM) {
        for (const Placement& placement : kBottom) add(placement);
    } else {
        for (const Placement& placement : kTop) add(placement);
    }
    return garland;
}

}  // namespace leaves

namespace {

eng::Action* swayAction(const leaves::Sway& sway) {
    auto* out = eng::Spawn::create(eng::MoveBy::create(sway.outSeconds, sway.move),
                                   eng::RotateBy::create(sway.outSeconds, sway.rotation),
                                   eng::SkewBy::create(sway.outSeconds, sway.skew.x, sway.skew.y));
    auto* back = eng::Spawn::create(eng::MoveBy::create(sway.backSeconds, -sway.move),
                                    eng::RotateBy::create(sway.backSeconds, -sway.rotation),
                                    eng::SkewBy::create(sway.backSkewSeconds, -sway.skew.x, -sway.skew.y));
    return eng::RepeatForever::create(eng::Sequence::create(out, eng::DelayTime::create(sway.firstPause), back,
                                                            eng::DelayTime::create(sway.lastPause)));
}

}  // namespace

// Returns null when allocation or set-up fails. The result is autoreleased, so a caller must add
// it to a parent or retain it to keep it.
Leaves* Leaves::createLeaves(D_LEAF_TYPE kind) {
    auto* layer = new (std::nothrow) Leaves();
    if (layer && layer->initLeaves(kind)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Leaves::initLeaves(D_LEAF_TYPE leafKind) {
    if (!Layer::init()) return false;
    game = RGame::getInstance();
    kind = leafKind;
    screenHeightType = game->getScreenHeightType();
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    setContentSize(eng::Size(visibleSize.width, kHeight));
    // Lets a fade of this layer carry over to its leaves.
    setCascadeOpacityEnabled(true);
    applyTheme();
    setVisible(game->getThemeId() == GAME_THEME_WOOD);
    return true;
}

void Leaves::applyTheme() {
    const bool isWood = game->getThemeId() == GAME_THEME_WOOD;
    if (!isWood) {
        removeAllChildren();
        return;
    }
    // The check for children makes repeated calls harmless: without it, a second call under the
    // wood theme would double the garland.
    if (getChildrenCount() == 0) addLeaves();
}

void Leaves::addLeaves() {
    for (const leaves::Leaf& leaf : leaves::garlandFor(kind, screenHeightType, visibleSize.height)) {
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(leaf.frame);
        // A frame that cannot be found costs only its own leaf; the others are still added.
        if (!sprite) continue;
        sprite->setName(leaf.frame);
        sprite->setAnchorPoint(leaf.anchor);
        sprite->setPosition(leaf.position);
        sprite->setRotation(leaf.rotation);
        addChild(sprite);
        if (leaf.sway.isSwaying()) sprite->runAction(swayAction(leaf.sway));
    }
}
