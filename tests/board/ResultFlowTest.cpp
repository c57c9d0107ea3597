// The rules around the result panels: what the game-over and level-up analytics events carry, the
// milestone events, and the rating prompts a level-up's Continue brings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/ResultFlow.h"

namespace {

std::string text(const eng::ValueMap& params, const std::string& key) { return params.at(key).asString(); }

TEST(ResultFlow, TheGameOverEventSaysLevelPowerUpsCoinsAndCohort) {
    board::GameOverFacts facts;
    facts.xp = 1234;
    facts.score = 567;
    facts.level = 8;
    facts.isTrashUsed = true;
    facts.coins = 200;
    facts.cohort = 3;
    // Only the trash is marked as used, so the grenade's not_used below comes from the default of
    // the facts. The two coin values, 200 and 199, stand on either side of the price.
    eng::ValueMap params = board::gameOverEventParams(facts);
    EXPECT_EQ(params.at("xp").asInt(), 1234);
    EXPECT_EQ(params.at("score").asInt(), 567);
    EXPECT_EQ(text(params, "level"), "level_8");
    EXPECT_EQ(text(params, "trash"), "used");
    EXPECT_EQ(text(params, "grenade"), "not_used");
    EXPECT_EQ(text(params, "enough_coins"), "yes") << "200 coins buy the grenade";
    EXPECT_EQ(text(params, "cohort"), "cohort_3");

    facts.coins = 199;
    EXPECT_EQ(text(board::gameOverEventParams(facts), "enough_coins"), "no");
}

TEST(ResultFlow, TheLevelUpEventSaysTheLevelTheThemeAndTheCohort) {
    const eng::ValueMap dark = board::levelUpEventParams(90, 4, true, 1);
    EXPECT_EQ(dark.at("xp").asInt(), 90);
    EXPECT_EQ(text(dark, "level"), "level_4");
    EXPECT_EQ(text(dark, "theme"), "dark");
    EXPECT_EQ(text(dark, "cohort"), "cohort_1");
    EXPECT_EQ(text(board::levelUpEventParams(90, 4, false, 1), "theme"), "light");
}

// The rows next to the milestones, such as 3 and 16, show that a level must match exactly: passing
// 15 does not make 16 send an event.
TEST(ResultFlow, OnlyTheMilestoneLevelsSendAnEventOfTheirOwn) {
    const std::pair<int, std::vector<std::string>> cases[] = {
        {1, {}}, {2, {"level_up_2"}}, {3, {}}, {5, {"level_up_5"}}, {10, {"level_up_10"}}, {15, {"level_up_15"}}, {16, {}},
    };
    for (const auto& [level, events] : cases) EXPECT_EQ(board::levelUpMilestoneEvents(level), events) << level;
}

TEST(ResultFlow, ContinueAsksForARatingOnceAboveFourteenAndAtSixEveryTime) {
    // The prompts expected from a level and from whether the once-only prompt has been shown.
    // isOnce marks a prompt that uses up that single chance.
    struct Case {
        int level;
        bool wasAskedOnce;
        int prompts;
        bool isOnce;
    };
    // The pairs differ only in wasAskedOnce. At level 6 it changes nothing, one prompt either way;
    // at 15 it takes the count from 1 to 0 and clears isOnce. Levels 14 and 15 fix the lower
    // limit, and 40 shows that a player who was never asked is still asked far above it.
    const Case cases[] = {
        {5, false, 0, false},  {6, false, 1, false},  {6, true, 1, false},   {7, false, 0, false},
        {14, false, 0, false}, {15, false, 1, true},  {15, true, 0, false},  {40, false, 1, true},
    };
    for (const Case& c : cases) {
        const board::RatePrompts prompts = board::ratePromptsAfterLevelUp(c.level, c.wasAskedOnce);
        EXPECT_EQ(prompts.count, c.prompts) << c.level << (c.wasAskedOnce ? " asked before" : "");
        EXPECT_EQ(prompts.isOnceAboveFourteen, c.isOnce) << c.level;
    }
}

}  // namespace
