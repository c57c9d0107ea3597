/*
 * Builds the bar's panel with its two tabs, limit, goal title and goal, and changes them as the
 * attempt goes on. placeBetween is worked out first, since build needs its height and scale; build
 * then makes the panel, hangs everything on it and fills in the values from the attempt's
 * progress. After that the scene pushes new values through showLimit, showGoal and markTarget; the
 * bar keeps no counts of its own. The fades act on the panel alone and reach its parts through
 * cascading opacity.
 */
#include "challenges/ChallengeBar.h"

#include <algorithm>

#include "board/BoardHud.h"
#include "board/ScoreCounter.h"
#include "challenges/ChallengeText.h"
#include "core/DiceRules.h"
#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/Actions.h"

namespace challenges {

namespace {

/// Theme image 26: the bar's panel; the tabs are plain rounded buttons.
constexpr int kPanelImage = 26;
constexpr const char* kTabFrame = "button_1.png";
// The height of 38 is tied to kTabOverhang in the header: a tab's bottom edge stands at 0.92 × 80
// = 73.6, its top at 111.6, which is 31.6 above the bar. Change the two together, or placeBetween
// reserves the wrong room.
const eng::Size kTabSize(150, 38);
/// The tabs' bottom edge, as a share of the bar's height.
constexpr float kTabBottomShare = 0.92f;
/// The limit and the goal stand this far in from the bar's ends.
constexpr float kValueInset = 75;

constexpr const char* kBoldFont = "OpenSans-Bold.ttf";
constexpr const char* kCountFont = "OpenSans-ExtraBold.ttf";
// A text's font size and the width it is fitted into.
struct TextStyle {
    float size;
    float maxWidth;
};
constexpr TextStyle kTabText{24, 130};
constexpr TextStyle kValueText{50, 150};
constexpr TextStyle kTitleText{40, 180};
constexpr TextStyle kCountText{21, 50};

/// A merge goal's dice: one entry of 50 × 70 each, the die small and its count under it, and the
/// turn and bump of a die whose merge counted.
struct TargetLook {
    eng::Size entry;
    float dieHeightShare;
    float countHeightShare;
    float dieScale;
    float turnDegrees;
    float bumpScale;
    // Used twice, for growing and for shrinking back, so a counted die is busy for 0.08 + 0.28 +
    // 0.08 + 0.04 = 0.48 s.
    float bumpSeconds;
    float turnSeconds;
    float turnEaseRate;
    float dimSeconds;
    std::uint8_t doneOpacity;
};
const TargetLook kTarget{{50, 70}, 0.64f, 0.16f, 0.32f, 90, 0.05f, 0.08f, 0.28f, 0.2f, 0.04f, 150};

/// The least room kept between the bar and the grid or the header.
constexpr float kClearance = 4;
/// Below this the bar would be hard to read: on the squattest screens it rather reaches into the header.
constexpr float kSmallestScale = 0.5f;
const eng::Vec2 kBottomLeft(0, 0);
const eng::Vec2 kBottomRight(1, 0);
const eng::Vec2 kMiddleRight(1, 0.5f);

constexpr float kFadeSeconds = 0.25f;
constexpr std::uint8_t kOpaque = 255;

// A sheet picture at any size: only its middle tenth is marked as the stretching part, so the
// rounded corners keep their shape.
eng::Sprite* stretched(const std::string& frame, const eng::Size& size) {
    eng::Sprite* sprite = board::sheetSprite(frame);
    sprite->setCenterRectNormalized(eng::Rect(0.45f, 0.45f, 0.1f, 0.1f));
    sprite->setContentSize(size);
    return sprite;
}

}  // namespace

ChallengeBar::Place ChallengeBar::placeBetween(float gridTop, float headerBottom, float headerPartsBottom) {
    const float fullHeight = kHeight + kTabOverhang;
    Place place;
    const float room = headerBottom - gridTop;
    // The fitting case needs 80 + 31.6 + 2 × 4 = 119.6 of room. With the grid's top at 800 and the
    // header's edge at 950, 38.4 is left over, half of it goes below the bar, and the centre
    // stands at 800 + 19.2 + 40 = 859.2.
    if (room >= fullHeight + 2 * kClearance) {
        place.centreY = gridTop + (room - fullHeight) / 2 + kHeight / 2;
        return place;
    }
    const float top = std::max(headerBottom, headerPartsBottom) - kClearance;
    // With the grid's top at 800, the header's edge at 880 and its parts down to 900, top is 896
    // and the scale (896 − 800 − 4) / 111.6 ≈ 0.82; the tabs then end right at 896. The upper
    // bound of 1 keeps the bar from growing when the parts leave more room than it needs.
    place.scale = std::clamp((top - gridTop - kClearance) / fullHeight, kSmallestScale, 1.0f);
    place.centreY = gridTop + kClearance + place.scale * kHeight / 2;
    return place;
}

void ChallengeBar::build(eng::Node* parent, float centreX, const Place& place, float width,
                         const ChallengeProgress& progress) {
    RGame* game = RGame::getInstance();
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    const bool isWood = game->getThemeId() == GAME_THEME_WOOD;
    panel = stretched(ThemeSelector::getInstance()->getImageName(kPanelImage), eng::Size(width, kHeight));
    panel->setName("challengeBar");
    panel->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    panel->setPosition(centreX, place.centreY);
    panel->setScale(place.scale);
    // The wood theme's panel keeps its picture's own colours.
    if (!isWood) panel->setColor(theme.color21);
    panel->setCascadeOpacityEnabled(true);
    parent->addChild(panel);

    const float h = kHeight;
    buildTab(limitTitle(progress.limitKind), kBottomLeft, eng::Vec2(0, kTabBottomShare * h), &limitTabTitle);
    buildTab("GOAL", kBottomRight, eng::Vec2(width, kTabBottomShare * h), &goalTabTitle);

    // Made empty and filled by showLimit, so that the first text is fitted to its width in the
    // same way as the later ones.
    limitLabel = addText(panel, "", kBoldFont, kValueText.size, theme.color1, eng::Vec2(kValueInset, h / 2));
    showLimit(progress.limitText());
    goalTitleLabel = addText(panel, goalTitle(progress.goalKind), kBoldFont, kTitleText.size, theme.color1,
                             eng::Vec2(width / 2, h / 2));
    if (goalTitleLabel) board::fitLabelWidth(goalTitleLabel, kTitleText.maxWidth);
    goalLabel = addText(panel, "", kBoldFont, kValueText.size, theme.color1, eng::Vec2(width - kValueInset, h / 2));
    // A merge goal shows its dice in this place; the label still exists, hidden, so showGoal needs
    // no special case.
    if (goalLabel) goalLabel->setVisible(progress.goalKind != GOAL_MERGE);
    showGoal(progress.goalLeft);
    if (progress.goalKind == GOAL_MERGE) buildTargets(progress);
}

void ChallengeBar::buildTab(const char* title, const eng::Vec2& anchor, const eng::Vec2& at,
                            eng::RefPtr<eng::Label>* label) {
    RGame* game = RGame::getInstance();
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    eng::Sprite* tab = stretched(kTabFrame, kTabSize);
    tab->setAnchorPoint(anchor);
    tab->setPosition(at);
    tab->setColor(theme.color8);
    // The tab has to pass the panel's opacity on in turn, or its title would stay visible while
    // the bar fades.
    tab->setCascadeOpacityEnabled(true);
    panel->addChild(tab);
    eng::Label* text = addText(tab, title, kBoldFont, kTabText.size, theme.color10,
                               eng::Vec2(kTabSize.width / 2, kTabSize.height / 2));
    if (text) board::fitLabelWidth(text, kTabText.maxWidth);
    *label = text;
}

void ChallengeBar::buildTargets(const ChallengeProgress& progress) {
    const ThemeProperty theme = RGame::getInstance()->getSEL_ThemeProperty();
    const std::size_t entries = progress.targetDice.size();
    auto* layer = eng::Node::create();
    layer->setName("mergeTargets");
    layer->setContentSize(eng::Size(kTarget.entry.width * static_cast<float>(entries), kTarget.entry.height));
    const float width = panel->getContentSize().width;
    // One or two dice (50 or 100 wide) are centred under the tab, 75 from the right end. From
    // three on (150) the row is set against that end instead and grows to the left, so a longer
    // row does not stick out of the bar.
    if (layer->getContentSize().width < 2 * kValueInset) {
        layer->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        layer->setPosition(width - kValueInset, kHeight / 2);
    } else {
        layer->setAnchorPoint(kMiddleRight);
        layer->setPosition(width, kHeight / 2);
    }
    layer->setCascadeOpacityEnabled(true);
    panel->addChild(layer);
    targetsLayer = layer;

    for (std::size_t i = 0; i < entries; ++i) {
        const float x = kTarget.entry.width * static_cast<float>(i) + kTarget.entry.width / 2;
        DiceElement* dice = DiceElement::create();
        if (dice) {
            dice->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
            dice->setDiceType(dice::getDiceTypeFromNo(progress.targetDice[i]));
            dice->setDiceLevel(dice::getDiceLevelFromNo(progress.targetDice[i]));
            dice->setScale(kTarget.dieScale * dice->getDieScale());
            dice->setPosition(x, kTarget.dieHeightShare * kTarget.entry.height);
            layer->addChild(dice);
            dice->dotFromCenterAnimation();
        }
        // A die that could not be made still takes its place as null, so one index names the same
        // target in both lists and in the progress.
        targetDice.emplace_back(dice);
        // A list of counts shorter than the list of dice reads as 0 for the rest.
        const int count = i < progress.targetCountsLeft.size() ? progress.targetCountsLeft[i] : 0;
        eng::Label* label = addText(layer, std::to_string(count), kCountFont, kCountText.size, theme.color1,
                                    eng::Vec2(x, kTarget.countHeightShare * kHeight));
        if (label) board::fitLabelWidth(label, kCountText.maxWidth);
        targetCounts.emplace_back(label);
    }
}

void ChallengeBar::showLimit(const std::string& text) {
    if (!limitLabel) return;
    limitLabel->setString(text);
    // Fitted after every change, since the new text may be wider than the last.
    board::fitLabelWidth(limitLabel, kValueText.maxWidth);
}

void ChallengeBar::showGoal(int goalLeft) {
    if (!goalLabel) return;
    goalLabel->setString(std::to_string(goalLeft));
    board::fitLabelWidth(goalLabel, kValueText.maxWidth);
}

void ChallengeBar::markTarget(int index, int countLeft) {
    eng::Label* count = getTargetCountLabel(index);
    if (count) {
        count->setString(std::to_string(countLeft));
        board::fitLabelWidth(count, kCountText.maxWidth);
    }
    DiceElement* dice = getTargetDice(index);
    if (!dice) return;
    const float scale = kTarget.dieScale * dice->getDieScale();
    // A second merge may count while the die still turns. Stopping and setting scale and turn
    // afresh matters because RotateBy is relative: only from exactly 90 degrees does it end
    // upright. The new sequence brings its own fade, so a fade cut short here does no harm.
    dice->stopAllActions();
    dice->setScale(scale);
    dice->setRotation(kTarget.turnDegrees);
    dice->runAction(eng::Sequence::create(
        eng::ScaleTo::create(kTarget.bumpSeconds, scale + kTarget.bumpScale),
        eng::EaseOut::create(eng::RotateBy::create(kTarget.turnSeconds, -kTarget.turnDegrees), kTarget.turnEaseRate),
        eng::ScaleTo::create(kTarget.bumpSeconds, scale),
        eng::FadeTo::create(kTarget.dimSeconds, countLeft <= 0 ? kTarget.doneOpacity : kOpaque)));
    dice->dotFromCenterAnimation();
}

void ChallengeBar::fadeIn(float delay) {
    if (!panel) return;
    // Transparent at once, so the bar does not show during the delay.
    panel->setOpacity(0);
    panel->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeTo::create(kFadeSeconds, kOpaque)));
}

void ChallengeBar::fadeOut() {
    if (panel) panel->runAction(eng::FadeTo::create(kFadeSeconds, 0));
}

// A negative index gives null too; it is ruled out before the cast, which would turn it into a
// huge number.
DiceElement* ChallengeBar::getTargetDice(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < targetDice.size() ? targetDice[index].get() : nullptr;
}

eng::Label* ChallengeBar::getTargetCountLabel(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < targetCounts.size() ? targetCounts[index].get() : nullptr;
}

}  // namespace challenges
