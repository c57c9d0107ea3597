/*
 * Draws one die as a body sprite with child sprites for its dots, a moving shine for the seven and
 * a dark shade on top. Changes of value end in setDiceFeature(), which picks the body image and
 * colours from the current theme and rebuilds the dots at scale 0. The caller then reveals them
 * with showAllDots() or dotFromCenterAnimation(). `dieScale`, worked out once at creation, sizes
 * the pop-in, the shade and the shine's clipping.
 */
#include "board/DiceElement.h"

#include <new>

#include "board/DiceFace.h"
#include "board/NewDiceRule.h"
#include "board/StepAnimation.h"
#include "core/DiceColors.h"
#include "core/DiceRules.h"
#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/Actions.h"
#include "eng/ClippingNode.h"

namespace {

// Theme images of the die (the image table of the themes).
constexpr int kBodyImage = 5;
constexpr int kSevenImage = 6;
constexpr int kDotImage = 7;
// Sheet frames shared by every theme.
const char* const kPlainDieFrame = "dice.png";
const char* const kShineFrame = "glow.png";

constexpr float kShownDiceWidth = 114;
// Drawing order within the die: the shine at 0 lies under the dots, and the shade at 3 darkens
// both.
constexpr int kDotZ = 2;
constexpr int kShadeZ = 3;
constexpr int kFaceDecorationZ = 0;

constexpr float kDotPopDelayStep = 0.1f;
constexpr float kDotPopSeconds = 0.3f;
constexpr float kDotShowSeconds = 0.05f;

constexpr float kDotFlightWait = 0.04f;
constexpr float kDotFlightOutSeconds = 0.44f;
constexpr float kDotFlightOvershoot = 0.3f;
constexpr float kDotFlightEaseRate = 0.28f;
constexpr float kDotFlightPause = 0.032f;
constexpr float kDotFlightBackSeconds = 0.28f;

constexpr float kShineAlphaThreshold = 0.5f;
constexpr float kShineBarWidth = 50;
constexpr float kShineBarHeight = 114;
const eng::Color3B kShineColor(252, 210, 37);
constexpr float kShineSweepSeconds = 0.5f;
constexpr float kShineFadeOutSeconds = 0.1f;
constexpr float kShineReturnSeconds = 3.0f;
constexpr float kShineFadeInSeconds = 0.3f;

constexpr std::uint8_t kShadeOpacity = 110;
constexpr float kShadeFadeSeconds = 0.25f;

std::string themeImage(int id) { return ThemeSelector::getInstance()->getImageName(id); }

}  // namespace

DiceElement::DiceElement() : game(RGame::getInstance()) {}

// Returns null when the body image cannot be set up. The die is autoreleased, so the caller must
// retain it or add it to a parent to keep it.
DiceElement* DiceElement::create() {
    auto* dice = new (std::nothrow) DiceElement();
    if (dice && dice->initWithDiceImage()) {
        dice->autorelease();
        return dice;
    }
    delete dice;
    return nullptr;
}

bool DiceElement::initWithDiceImage() {
    if (!initWithSpriteFrameName(themeImage(kBodyImage))) return false;
    setCascadeOpacityEnabled(true);
    const float width = getContentSize().width;
    // Makes the body show 114 wide whatever the theme's image size: a 152 wide image gives 0.75. A
    // zero width falls back to 1 to avoid the division.
    dieScale = width > 0 ? kShownDiceWidth / width : 1;

    shadeOverlay = eng::Sprite::createWithSpriteFrameName(kPlainDieFrame);
    if (shadeOverlay) {
        shadeOverlay->setColor(eng::Color3B::BLACK);
        shadeOverlay->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        shadeOverlay->setScale(dieScale);
        shadeOverlay->setOpacity(0);
        addChild(shadeOverlay, kShadeZ);
    }
    return true;
}

// A seven loses its colour type here, before setDiceFeature() reads the type to choose colours.
void DiceElement::setDiceLevel(DICE_LEVEL level) {
    diceLevel = level;
    if (level == DICE_LEVEL_SEVEN) diceType = DICE_TYPE_PLAIN;
    setDiceFeature(level);
}

void DiceElement::setDiceNextLevel() { setDiceLevel(dice::getNextLevel(diceLevel)); }

void DiceElement::randomDice(const std::vector<GridDiceDetails>& details, bool excludeGiven, DICE_TYPE excludedType,
                             DICE_LEVEL excludedLevel) {
    const board::DrawnDice drawn =
        board::drawNewDice(details, excludeGiven, excludedType, excludedLevel, game->getGameDifficulty());
    takeDrawnDice(drawn.type, drawn.level);
}

// Sets the type as given, without the change to plain that setDiceLevel() makes for a seven.
void DiceElement::takeDrawnDice(DICE_TYPE type, DICE_LEVEL level) {
    isStatic = false;
    diceType = type;
    diceLevel = level;
    setSpriteFrame(kPlainDieFrame);
    setDiceFeature(level);
}

void DiceElement::setDiceFeature(DICE_LEVEL level) {
    // The old shine must go first: sevensAnimation() does nothing while `faceDecoration` is set.
    if (faceDecoration) {
        faceDecoration->removeFromParentAndCleanup(true);
        faceDecoration = nullptr;
    }
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    if (level == DICE_LEVEL_SEVEN) {
        setSpriteFrame(themeImage(kSevenImage));
        setColor(eng::Color3B::WHITE);
    } else {
        setSpriteFrame(themeImage(kBodyImage));
        setColor(dice::getDiceColor(theme, diceType, level));
    }
    removeAllDots();

    // Read after the body image is chosen, so that the dot fractions apply to the image now shown.
    const eng::Size size = getContentSize();
    const eng::Color3B dotColor = dice::getDotColor(theme, diceType, level);
    for (const eng::Vec2& fraction : board::dotLayout(level)) {
        eng::Sprite* dot = eng::Sprite::createWithSpriteFrameName(themeImage(kDotImage));
        if (!dot) continue;
        dot->setPosition(fraction.x * size.width, fraction.y * size.height);
        dot->setColor(dotColor);
        addChild(dot, kDotZ);
        dots.emplace_back(dot);
    }
    if (level == DICE_LEVEL_SEVEN) sevensAnimation();
    for (const auto& dot : dots) dot->setScale(0);
}

// Animated dots pop one after another: the third waits 0.2 s and is full size at 0.5 s. Otherwise
// they all grow together in 0.05 s.
void DiceElement::showAllDots(bool animated) {
    for (std::size_t k = 0; k < dots.size(); ++k) {
        if (animated) {
            dots[k]->runAction(eng::Sequence::create(eng::DelayTime::create(kDotPopDelayStep * k),
                                                     eng::EaseBackOut::create(eng::ScaleTo::create(kDotPopSeconds, 1))));
        } else {
            dots[k]->runAction(eng::ScaleTo::create(kDotShowSeconds, 1));
        }
    }
}

void DiceElement::removeAllDots() {
    for (const auto& dot : dots) dot->removeFromParentAndCleanup(true);
    dots.clear();
}

void DiceElement::popInAnimation() {
    setScale(0);
    runAction(board::createGrowSteps(dieScale));
}

void DiceElement::dotFromCenterAnimation() {
    const eng::Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    for (const auto& dot : dots) {
        // The resting place is read before the dot jumps to the centre, so the dots must be at
        // rest when this is called. With the centre at 76 and a place at 38, the dot overshoots to
        // 26.6 and then returns to 38, taking 0.792 s in all.
        const eng::Vec2 place = dot->getPosition();
        const eng::Vec2 beyond = place + (place - centre) * kDotFlightOvershoot;
        dot->setPosition(centre);
        dot->runAction(eng::ScaleTo::create(kDotShowSeconds, 1));
        dot->runAction(eng::Sequence::create(
            eng::DelayTime::create(kDotFlightWait),
            eng::EaseOut::create(eng::MoveTo::create(kDotFlightOutSeconds, beyond), kDotFlightEaseRate),
            eng::DelayTime::create(kDotFlightPause), eng::MoveTo::create(kDotFlightBackSeconds, place)));
    }
}

void DiceElement::sevensAnimation() {
    if (faceDecoration) return;
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    eng::Sprite* stencil = eng::Sprite::createWithSpriteFrameName(kPlainDieFrame);
    if (!stencil) return;
    stencil->setPosition(w / 2, h / 2);
    stencil->setScale(dieScale);

    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    if (!clip) return;
    clip->setAlphaThreshold(kShineAlphaThreshold);
    clip->setContentSize(eng::Size(w * dieScale, h * dieScale));
    addChild(clip, kFaceDecorationZ);
    // Kept before the bar is made, so that the next face change removes the clip even if the bar's
    // frame is missing.
    faceDecoration = clip;

    eng::Sprite* bar = eng::Sprite::createWithSpriteFrameName(kShineFrame);
    if (!bar) return;
    bar->setStretchEnabled(true);
    bar->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    bar->setColor(kShineColor);
    bar->setContentSize(eng::Size(kShineBarWidth, kShineBarHeight));
    bar->setPosition(-kShineBarWidth, h * dieScale / 2);
    clip->addChild(bar);
    // On a die shown 114 wide the sweep is 164, taking the bar's centre from -50 to 114. It goes
    // back by the same distance while faded out, so repeats do not drift; one round lasts 3.9 s.
    const float sweep = w * dieScale + kShineBarWidth;
    bar->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveBy::create(kShineSweepSeconds, eng::Vec2(sweep, 0)), eng::FadeTo::create(kShineFadeOutSeconds, 0),
        eng::MoveBy::create(kShineReturnSeconds, eng::Vec2(-sweep, 0)), eng::FadeTo::create(kShineFadeInSeconds, 255))));
}

void DiceElement::applyFadeAnimation() {
    if (shadeOverlay) shadeOverlay->runAction(eng::FadeTo::create(kShadeFadeSeconds, kShadeOpacity));
}

void DiceElement::applyTrashAnimation() {
    if (shadeOverlay) shadeOverlay->setOpacity(kShadeOpacity);
}

void DiceElement::removeAllAnimation() {
    if (!shadeOverlay) return;
    shadeOverlay->removeAllChildrenWithCleanup(true);
    // Stopped before the opacity is reset, or a running fade would darken the die again.
    shadeOverlay->stopAllActions();
    shadeOverlay->setOpacity(0);
}

// Gives the kind alone when the die has no level, such as "die=plain"; otherwise the level's
// number follows.
std::string DiceElement::describeContent() const {
    const char* kind = diceType == DICE_TYPE_COLORED ? "coloured" : diceType == DICE_TYPE_PLAIN ? "plain" : "none";
    if (diceLevel == DICE_LEVEL_NONE) return std::string("die=") + kind;
    return std::string("die=") + kind + " " + std::to_string(static_cast<int>(diceLevel));
}
