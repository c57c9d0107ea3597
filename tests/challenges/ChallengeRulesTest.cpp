// The rules of a challenge without a board: what a record sets up, how chains, merges, moves and
// seconds count, and the time text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "challenges/ChallengeBar.h"
#include "challenges/ChallengeCatalogue.h"
#include "challenges/ChallengeRules.h"

namespace {

using namespace challenges;

// Checks the challenge rules on plain values, with no scene running. Members written as JSON text
// go through recordOf(), which wraps them as a catalogue of one challenge, and
// ChallengeProgress::fromRecord() turns that record into a progress; the tests then feed it
// chains, merges, moves and seconds and read its counts back. A text that does not parse to
// exactly one record fails the test, but when no record came out an empty map is returned, so the
// remaining checks still run. The last test places the challenge bar from bare heights.
eng::ValueMap recordOf(const std::string& members) {
    auto records = parseCatalogue("[{" + members + "}]");
    EXPECT_TRUE(records && records->size() == 1) << members;
    return records && !records->empty() ? records->front() : eng::ValueMap{};
}

// The scores are the points of each merge in one chain, and the board's own moveGain() weighs
// them. A longer chain is worth more than its sum: 90 and 60 fill a goal of 300 below, as (90 +
// 60) * 2 does.
board::MoveGain chainOf(std::vector<int> scores) { return board::moveGain(scores); }

TEST(ChallengeRulesTest, ARecordSetsUpItsLimitGoalRewardAndDifficulty) {
    struct Case {
        const char* members;
        LIMIT_KIND limit;
        GOAL_KIND goal;
        int goalLeft;
        int reward;
        int difficulty;
    };
    // A positive move count wins over a time, so 20 moves with 60 seconds is a move limit, while 0
    // or -3 moves leaves the choice to the time.
    const Case cases[] = {
        {R"("moves": 20, "time": 60, "param1": 300, "rewards": 90, "difficulty": 35)", LIMIT_MOVES, GOAL_SCORE, 300, 90,
         35},
        {R"("time": 60, "type": "score", "param1": 30)", LIMIT_TIME, GOAL_SCORE, 30, 0, kDefaultDifficulty},
        {R"("moves": 0, "time": 0, "param1": 5)", LIMIT_NONE, GOAL_SCORE, 5, 0, kDefaultDifficulty},
        {R"("moves": -3, "time": 45)", LIMIT_TIME, GOAL_SCORE, 0, 0, kDefaultDifficulty},
        {R"("type": "combos", "param1": 3, "moves": 9)", LIMIT_MOVES, GOAL_COMBOS, 3, 0, kDefaultDifficulty},
        {R"("type": "make", "param1": 4)", LIMIT_NONE, GOAL_MAKE, 4, 0, kDefaultDifficulty},
        {R"("type": "merge", "param1": [3], "param2": [2])", LIMIT_NONE, GOAL_MERGE, 0, 0, kDefaultDifficulty},
        // An unknown kind of goal is a score goal of nothing.
        {R"("type": "collect", "param1": 50)", LIMIT_NONE, GOAL_SCORE, 0, 0, kDefaultDifficulty},
        // Members of the wrong type are absent: the defaults hold.
        {R"("moves": "20", "difficulty": 2.5, "rewards": true, "param1": "9")", LIMIT_NONE, GOAL_SCORE, 0, 0,
         kDefaultDifficulty},
        // A negative reward pays nothing rather than taking coins.
        {R"("rewards": -500)", LIMIT_NONE, GOAL_SCORE, 0, 0, kDefaultDifficulty},
    };
    for (const Case& c : cases) {
        const ChallengeProgress p = ChallengeProgress::fromRecord(recordOf(c.members));
        EXPECT_EQ(p.limitKind, c.limit) << c.members;
        EXPECT_EQ(p.goalKind, c.goal) << c.members;
        EXPECT_EQ(p.goalLeft, c.goalLeft) << c.members;
        // Nothing has been counted yet, so the amount asked for equals the amount left. A merge
        // goal has 0 in both because its counts are kept per die in targetCounts.
        EXPECT_EQ(p.goalAmount, c.goalLeft) << c.members;
        EXPECT_EQ(p.rewardCoins, c.reward) << c.members;
        EXPECT_EQ(p.difficulty, c.difficulty) << c.members;
    }
    const ChallengeProgress empty = ChallengeProgress::fromRecord({});
    EXPECT_EQ(empty.limitKind, LIMIT_NONE);
    EXPECT_EQ(empty.difficulty, kDefaultDifficulty) << "no record: the difficulty of 50";
}

TEST(ChallengeRulesTest, EachGoalIsReachedOrMissedByItsOwnCount) {
    struct Case {
        const char* what;
        const char* members;
        std::vector<std::vector<int>> chains;  // the merge points of each chain
        bool isReached;
        int goalLeft;
    };
    // A score goal subtracts the gain of each chain: 300 - 90 - 60 - (6 + 9) * 2 leaves 120. A
    // combo goal subtracts the merges after the first in each chain, so three chains of two merges
    // count 1 + 1 + 1.
    const Case cases[] = {
        {"a single chain worth the score", R"("param1": 300)", {{90, 60}}, true, 0},
        {"a chain worth more never goes below 0", R"("param1": 10)", {{21}}, true, 0},
        {"chains short of the score", R"("param1": 300)", {{90}, {60}, {6, 9}}, false, 120},
        {"one chain of four merges: three combo steps", R"("type": "combos", "param1": 3)", {{6, 9, 12, 15}}, true, 0},
        {"three chains of two merges", R"("type": "combos", "param1": 3)", {{6, 9}, {6, 9}, {9, 12}}, true, 0},
        {"single merges are no combo", R"("type": "combos", "param1": 1)", {{6}, {9}, {12}}, false, 1},
        {"a make goal counts nothing", R"("type": "make", "param1": 1)", {{6, 9}, {300}}, false, 1},
    };
    for (const Case& c : cases) {
        // Counting lowers goalLeft in place, so each case needs a progress of its own.
        ChallengeProgress p = ChallengeProgress::fromRecord(recordOf(c.members));
        for (const auto& chain : c.chains) p.countChain(chainOf(chain));
        EXPECT_EQ(p.isGoalReached(), c.isReached) << c.what;
        EXPECT_EQ(p.goalLeft, c.goalLeft) << c.what;
    }
}

TEST(ChallengeRulesTest, AMergeGoalCountsOnlyItsTargetDiceAndNeverBelowZero) {
    // Coloured threes twice, and plain ones (die number 9) once.
    ChallengeProgress p =
        ChallengeProgress::fromRecord(recordOf(R"("type": "merge", "param1": [3, 9], "param2": [2, 1])"));
    // The rows run in order on one progress, so left is the state after the merges of the rows
    // above as well. counted holds positions in param1, not die numbers: 0 is the coloured three,
    // 1 the plain one.
    struct Merge {
        DICE_TYPE type;
        DICE_LEVEL level;
        std::vector<int> counted;
        std::vector<int> left;
    };
    // The counts go from {2, 1} to {1, 1}, {1, 0} and {0, 0}. A die must match a target in both
    // kind and value, and a target already at 0 is passed over, so the last merge reports nothing
    // instead of reaching -1.
    const Merge merges[] = {
        {DICE_TYPE_PLAIN, DICE_LEVEL_THREE, {}, {2, 1}},     // the value, not the kind
        {DICE_TYPE_COLORED, DICE_LEVEL_FOUR, {}, {2, 1}},    // the kind, not the value
        {DICE_TYPE_COLORED, DICE_LEVEL_THREE, {0}, {1, 1}},  // a target
        {DICE_TYPE_COLORED, DICE_LEVEL_ONE, {}, {1, 1}},     // the other target's value, not its kind
        {DICE_TYPE_PLAIN, DICE_LEVEL_ONE, {1}, {1, 0}},      // the other target
        {DICE_TYPE_COLORED, DICE_LEVEL_THREE, {0}, {0, 0}},  // the first target's last
        {DICE_TYPE_COLORED, DICE_LEVEL_THREE, {}, {0, 0}},   // nothing left to count
    };
    for (const Merge& m : merges) {
        // countMerge() lowers the counts as well as reporting them, so it is called once per row
        // and before targetCountsLeft is read.
        EXPECT_EQ(p.countMerge(m.type, m.level), m.counted);
        EXPECT_EQ(p.targetCountsLeft, m.left);
    }
    EXPECT_TRUE(p.isGoalReached());
    EXPECT_EQ(p.targetCounts, (std::vector<int>{2, 1})) << "what the goal asked for stays";

    ChallengeProgress score = ChallengeProgress::fromRecord(recordOf(R"("param1": 5)"));
    EXPECT_TRUE(score.countMerge(DICE_TYPE_COLORED, DICE_LEVEL_THREE).empty()) << "only a merge goal counts merges";
    // Without param1 there is no count to wait for, so the goal already reads as reached here,
    // where no merge has been counted.
    ChallengeProgress none = ChallengeProgress::fromRecord(recordOf(R"("type": "merge")"));
    EXPECT_TRUE(none.isGoalReached()) << "a merge goal of no dice is met at its first merge";
}

TEST(ChallengeRulesTest, MovesAndSecondsRunOutAtTheLimitAndTheLastChanceGivesMore) {
    ChallengeProgress moves = ChallengeProgress::fromRecord(recordOf(R"("moves": 2)"));
    EXPECT_FALSE(moves.refusesDrop(0));
    // The argument is the number of dice placed but not yet counted as moves: 2 moves left minus 2
    // pending leaves none for another drop.
    EXPECT_TRUE(moves.refusesDrop(2)) << "two placed dice still merging have spent both moves";
    EXPECT_FALSE(moves.useMove());
    // useMove() returns true on the call that spends the last move, here going 2, 1, 0.
    EXPECT_TRUE(moves.useMove());
    EXPECT_TRUE(moves.refusesDrop(0));
    EXPECT_FALSE(moves.useSecond()) << "a move limit has no clock";
    moves.addLastChance();
    EXPECT_EQ(moves.movesLeft, kLastChanceMoves);

    ChallengeProgress time = ChallengeProgress::fromRecord(recordOf(R"("time": 2)"));
    EXPECT_FALSE(time.useMove());
    EXPECT_EQ(time.movesLeft, 0) << "a time limit counts no moves";
    EXPECT_FALSE(time.useSecond());
    // Pending dice matter only to a move limit; with a clock, drops are accepted until the seconds
    // are gone.
    EXPECT_FALSE(time.refusesDrop(5)) << "a second is left";
    EXPECT_TRUE(time.useSecond());
    EXPECT_TRUE(time.refusesDrop(0));
    time.addLastChance();
    EXPECT_EQ(time.timeLeft, kLastChanceSeconds);
    EXPECT_EQ(time.limitText(), "30");

    // With no limit there is nothing to run out, so even 100 pending dice do not block a drop, and
    // the limit text is empty.
    ChallengeProgress none = ChallengeProgress::fromRecord({});
    EXPECT_FALSE(none.refusesDrop(100));
    EXPECT_EQ(none.limitText(), "");
}

TEST(ChallengeRulesTest, TheTimeTextHasMinutesAndHoursOnlyWhenNeeded) {
    // Seconds have two digits throughout, but minutes are not padded, even after hours: 3725 is 1
    // hour, 2 minutes and 5 seconds and reads 1:2:05. A time below zero reads as 00.
    const std::pair<int, const char*> cases[] = {{9, "09"},        {0, "00"},        {59, "59"},
                                                 {60, "1:00"},     {65, "1:05"},     {3599, "59:59"},
                                                 {3600, "1:0:00"}, {3725, "1:2:05"}, {-4, "00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(timeText(seconds), text) << seconds;
    EXPECT_STREQ(limitTitle(LIMIT_TIME), "TIME");
    // Kinds without a title of their own borrow one: no limit shows MOVES and a make goal shows
    // SCORE.
    EXPECT_STREQ(limitTitle(LIMIT_NONE), "MOVES");
    EXPECT_STREQ(goalTitle(GOAL_MAKE), "SCORE");
    EXPECT_STREQ(goalTitle(GOAL_COMBOS), "COMBO");
    EXPECT_STREQ(goalTitle(GOAL_MERGE), "MERGE");
}

}  // namespace

namespace {

TEST(ChallengeBarPlaceTest, TheBarTakesTheMiddleOfTheRoomOrShrinksToKeepClearOfGridAndHeader) {
    using challenges::ChallengeBar;
    // The tabs stick out above the bar, so the room it needs is its height plus their overhang.
    const float full = ChallengeBar::kHeight + ChallengeBar::kTabOverhang;
    struct Case {
        const char* what;
        float gridTop, headerBottom, partsBottom;
        float scale;
    };
    // Heights grow upwards, and 4 units stay free at each end. That is why full + 8 is just enough
    // for scale 1, and why the third case has 1000 - 4 - 900 - 4 = 92 units to fit full into.
    const Case cases[] = {
        {"room to spare", 900, 1100, 1150, 1},
        {"just enough under the header", 900, 900 + full + 8, 2000, 1},
        {"short of room: up to the header's buttons", 900, 960, 1000, (1000 - 4 - 900 - 4) / full},
        {"no room at all: no smaller than half", 900, 905, 905, 0.5f},
    };
    for (const Case& c : cases) {
        const ChallengeBar::Place place = ChallengeBar::placeBetween(c.gridTop, c.headerBottom, c.partsBottom);
        EXPECT_NEAR(place.scale, c.scale, 1e-4) << c.what;
        // centreY is the middle of the bar without its tabs, so the lower edge is half the scaled
        // kHeight below it.
        const float bottom = place.centreY - place.scale * ChallengeBar::kHeight / 2;
        EXPECT_GE(bottom, c.gridTop + 4 - 1e-3) << c.what << ": clear of the grid";
        // At the smallest scale the bar may reach into the header; only the distance to the grid
        // is still kept.
        if (c.scale > 0.5f) {
            const float top = bottom + place.scale * full;
            EXPECT_LE(top, std::max(c.headerBottom, c.partsBottom) - 4 + 1e-3) << c.what << ": clear of the header";
        }
    }
    // With room to spare the bar and its tabs stand in the middle of it.
    const ChallengeBar::Place middle = ChallengeBar::placeBetween(900, 1100, 1150);
    const float bottom = middle.centreY - ChallengeBar::kHeight / 2;
    // The gap from the grid at 900 to the bar equals the gap from the tabs to the header at 1100;
    // the higher partsBottom of 1150 plays no part when there is room.
    EXPECT_NEAR(bottom - 900, 1100 - (bottom + full), 1e-3);
}

}  // namespace
