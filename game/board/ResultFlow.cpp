/*
 * Turns the facts of a finished game or a level-up into analytics parameters and rating prompts,
 * and passes the drawing of the panels on to one ResultPanel. The event and prompt functions work
 * from their arguments alone and keep no state. Opening a panel hands it the schedule keys of its
 * title, and the stop functions use the same keys, so they need the same owner node that the panel
 * was opened with. Closing empties the whole overlay, a rising bonus label included, so the bonus
 * has to be shown after the close.
 */
#include "board/ResultFlow.h"

#include <utility>

#include "app/RLabel.h"
#include "eng/Actions.h"
#include "eng/Scene.h"
#include "host/HostBridge.h"

namespace board {

namespace {

/// Levels whose announcement sends an event of its own.
constexpr int kLevelUpMilestones[] = {2, 5, 10, 15};
// Compared with a strict "greater than", so level 15 is the first that qualifies.
constexpr int kRateOnceAboveLevel = 14;
constexpr int kRateEveryTimeLevel = 6;
/// The balance from which the player counts as having enough coins for the power-ups.
constexpr int kEnoughCoins = 200;

// The bonus label of a paid game-over video.
constexpr const char* kBonusFont = "OpenSans-ExtraBold.ttf";
constexpr float kBonusFontSize = 80;
constexpr float kBonusStartShare = 0.6f;
constexpr float kBonusEndShare = 0.75f;
constexpr float kBonusSeconds = 1.2f;
constexpr std::uint8_t kOpaque = 255;

std::string levelText(int level) { return "level_" + std::to_string(level); }

}  // namespace

eng::ValueMap gameOverEventParams(const GameOverFacts& facts) {
    eng::ValueMap params;
    params["xp"] = eng::Value(facts.xp);
    params["score"] = eng::Value(facts.score);
    params["level"] = eng::Value(levelText(facts.level));
    params["trash"] = eng::Value(facts.isTrashUsed ? "used" : "not_used");
    params["grenade"] = eng::Value(facts.isGrenadeUsed ? "used" : "not_used");
    // The limit itself is enough: 199 coins report "no", 200 report "yes".
    params["enough_coins"] = eng::Value(facts.coins < kEnoughCoins ? "no" : "yes");
    params["cohort"] = eng::Value("cohort_" + std::to_string(facts.cohort));
    return params;
}

eng::ValueMap levelUpEventParams(int xp, int level, bool isDarkTheme, int cohort) {
    eng::ValueMap params;
    params["xp"] = eng::Value(xp);
    params["level"] = eng::Value(levelText(level));
    params["theme"] = eng::Value(isDarkTheme ? "dark" : "light");
    params["cohort"] = eng::Value("cohort_" + std::to_string(cohort));
    return params;
}

std::vector<std::string> levelUpMilestoneEvents(int level) {
    std::vector<std::string> events;
    // Matches the reached level exactly: 10 gives "level_up_10", 7 gives an empty list, and a
    // milestone that a larger jump passes over is not reported.
    for (int milestone : kLevelUpMilestones)
        if (level == milestone) events.push_back("level_up_" + std::to_string(level));
    return events;
}

RatePrompts ratePromptsAfterLevelUp(int level, bool wasAskedOnce) {
    RatePrompts prompts;
    prompts.isOnceAboveFourteen = level > kRateOnceAboveLevel && !wasAskedOnce;
    // A level cannot be both 6 and above 14, so the count is 0 or 1. Level 15 not yet asked gives
    // 1 with the flag set, level 15 already asked gives 0, and level 6 gives 1 whatever was asked
    // before, with the flag clear.
    prompts.count = (prompts.isOnceAboveFourteen ? 1 : 0) + (level == kRateEveryTimeLevel ? 1 : 0);
    return prompts;
}

void ResultFlow::openGameOver(eng::LayerColor* overlay, eng::Node* owner, const PanelMetrics& metrics,
                              const PanelValues& values, bool hasLastChance, ResultPanel::ButtonHandler handler) {
    panel.showGameOver(overlay, owner, metrics, values, hasLastChance, {kGameOverFallingKey, kGameOverAnimationKey},
                       std::move(handler));
}

void ResultFlow::openLevelUp(eng::LayerColor* overlay, eng::Node* owner, const PanelMetrics& metrics,
                             const PanelValues& values, bool hasVideo, ResultPanel::ButtonHandler handler) {
    panel.showLevelUp(overlay, owner, metrics, values, hasVideo, {kLevelUpFallingKey, kLevelUpAnimationKey},
                      std::move(handler));
}

void ResultFlow::stopGameOverTitle(eng::Node* owner) {
    // Removes the timers from the owner; moves that letters have already begun are actions of the
    // letters and are not touched here.
    owner->unschedule(kGameOverFallingKey);
    owner->unschedule(kGameOverAnimationKey);
}

void ResultFlow::stopLevelUpTitle(eng::Node* owner) {
    owner->unschedule(kLevelUpFallingKey);
    owner->unschedule(kLevelUpAnimationKey);
}

void ResultFlow::close(eng::LayerColor* overlay) {
    // Removing the panel layer makes the panel stop the overlay's darkening, so the opacity has to
    // be cleared after it; the other way round, a fade still running could darken the overlay
    // again.
    overlay->removeAllChildrenWithCleanup(true);
    overlay->setOpacity(0);
}

void ResultFlow::showBonusCoins(eng::LayerColor* overlay, const eng::Size& visible, const eng::Color3B& colour) {
    eng::Label* bonus = RLabel::create("+ " + std::to_string(kGameOverBonusVideoReward), kBonusFont, kBonusFontSize);
    if (!bonus) return;
    bonus->setAdditionalKerning(1);
    bonus->setHorizontalAlignment(eng::TextHAlignment::CENTER);
    bonus->setTextColor(eng::Color4B(colour, kOpaque));
    bonus->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    bonus->setPosition(visible.width / 2, visible.height * kBonusStartShare);
    bonus->setName("bonusLabel");
    overlay->addChild(bonus);
    // The fade and the rise run side by side for 1.2 s, on a height of 1000 from 600 to 750, and
    // then the label removes itself, so nobody has to keep hold of it.
    bonus->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::FadeTo::create(kBonusSeconds, 0),
                           eng::MoveTo::create(kBonusSeconds, eng::Vec2(visible.width / 2, visible.height * kBonusEndShare))),
        eng::RemoveSelf::create()));
}

}  // namespace board
