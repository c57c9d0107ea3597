/*
 * Darkens the screen with a colour layer drawn through an inverted clipping node, whose stencil
 * covers the grid and so leaves it bright. The text and the counter are children of the dark
 * layer, so taking the clipping node away takes them along. `build` starts by calling `remove` and
 * ends with `showCount`, and a non-null `clip` is what marks the overlay as shown.
 */
#include "board/TapToClearOverlay.h"

#include "app/RLabel.h"
#include "core/RGame.h"
#include "eng/Director.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"

namespace board {

namespace {

constexpr const char* kStencilFrame = "dice.png";
const eng::Rect kStencilCentre(0.45f, 0.45f, 0.1f, 0.1f);
constexpr float kStencilMargin = 20;
constexpr float kAlphaThreshold = 0.5f;
constexpr std::uint8_t kDimOpacity = 210;
constexpr std::uint8_t kWoodDimOpacity = 220;
constexpr const char* kFont = "OpenSans-SemiBold.ttf";
constexpr float kTextSize = 35;
constexpr float kTextKerning = 1;
constexpr float kTextLineSpacing = -8;
constexpr float kCounterSize = 40;
constexpr float kCounterKerning = 5;
constexpr float kTextAbove = 0.61f;
constexpr float kCounterBelow = 0.62f;
constexpr std::uint8_t kOpaque = 255;

eng::Label* makeLabel(const std::string& text, float size) {
    eng::Label* label = RLabel::create(text, kFont, size);
    return label ? label : eng::Label::create(text, kFont, size);
}

}  // namespace

void TapToClearOverlay::build(eng::Node* mainLayer, eng::Node* grid, float boardScale, int total) {
    // Building twice replaces the old overlay; otherwise the first clipping node would stay in the
    // layer with nothing pointing to it.
    remove();
    RGame* game = RGame::getInstance();
    const bool isWood = game->getThemeId() == GAME_THEME_WOOD;
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Size gridSize = grid->getContentSize();
    // World coordinates, used unchanged below for the stencil and the labels, so `mainLayer` has
    // to line up with world space.
    const eng::Vec2 gridCentre = grid->convertToWorldSpace(eng::Vec2(gridSize.width / 2, gridSize.height / 2));

    eng::Sprite* stencil = eng::Sprite::createWithSpriteFrameName(kStencilFrame);
    // An empty sprite stands in for an absent frame, so the setters below have an object to work
    // on.
    if (!stencil) stencil = eng::Sprite::create();
    stencil->setCenterRectNormalized(kStencilCentre);
    // The margin is added before scaling and split over both sides: the hole reaches 10 ·
    // `boardScale` past each edge of the grid.
    stencil->setContentSize(eng::Size(gridSize.width + kStencilMargin, gridSize.height + kStencilMargin));
    stencil->setPosition(gridCentre);
    stencil->setScale(boardScale);

    clip = eng::ClippingNode::create(stencil);
    clip->setContentSize(visible);
    clip->setAlphaThreshold(kAlphaThreshold);
    // Inverted, the node draws its children only outside the stencil; the alpha threshold keeps
    // the frame's mostly transparent pixels out of the stencil.
    clip->setInverted(true);
    clip->setName("tapToClear");
    mainLayer->addChild(clip, kZ);

    auto* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, isWood ? kWoodDimOpacity : kDimOpacity), visible.width,
                                        visible.height);
    clip->addChild(dim);

    const eng::Color3B textColor = isWood ? theme.color0 : theme.color1;
    // This is the full scaled height, so the shares count from the centre with the edge at 0.5.
    // For a grid 500 high at scale 1 the text sits 305 above the centre, 55 beyond the top edge.
    const float halfHeight = gridSize.height * boardScale;
    textLabel = makeLabel(kText, kTextSize);
    if (textLabel) {
        textLabel->setAdditionalKerning(kTextKerning);
        textLabel->setLineSpacing(kTextLineSpacing);
        textLabel->setHorizontalAlignment(eng::TextHAlignment::CENTER);
        textLabel->setTextColor(eng::Color4B(textColor, kOpaque));
        textLabel->setPosition(gridCentre.x, gridCentre.y + kTextAbove * halfHeight);
        dim->addChild(textLabel);
    }
    counterLabel = makeLabel("", kCounterSize);
    if (counterLabel) {
        counterLabel->setAdditionalKerning(kCounterKerning);
        counterLabel->setTextColor(eng::Color4B(textColor, kOpaque));
        counterLabel->setPosition(gridCentre.x, gridCentre.y - kCounterBelow * halfHeight);
        dim->addChild(counterLabel);
    }
    showCount(0, total);
}

void TapToClearOverlay::showCount(int count, int total) {
    if (counterLabel) counterLabel->setString(std::to_string(count) + "/" + std::to_string(total));
}

void TapToClearOverlay::remove() {
    if (clip) clip->removeFromParentAndCleanup(true);
    // With the references dropped, `isShown` turns false and a later `showCount` does nothing.
    clip = nullptr;
    textLabel = nullptr;
    counterLabel = nullptr;
}

}  // namespace board
