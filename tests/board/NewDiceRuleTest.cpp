// The new-dice rule: the plain-kind threshold, the weights over grid make-ups, and the draw.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "CaseName.h"
#include "board/NewDiceRule.h"
#include "eng/Random.h"

namespace {

using namespace board;

// One record stands for all dice of one kind and level, with their number as the last value.
GridDiceDetails colored(DICE_LEVEL level, int count) { return {DICE_TYPE_COLORED, level, count}; }
GridDiceDetails plain(DICE_LEVEL level, int count) { return {DICE_TYPE_PLAIN, level, count}; }

// The expected values fit 52 less 20 times the share of coloured records, cut to a whole number:
// one record in three gives 45.33, so 45, and two in three give 38.67, so 38. Records count, not
// dice; the three coloured ones of the fourth case weigh no more than a single die would. The
// empty grid has its own value, 40.
TEST(NewDiceRule, PlainThresholdFollowsTheShareOfColouredRecords) {
    struct Case { std::vector<GridDiceDetails> details; int threshold; };
    const Case cases[] = {
        {{}, 40},
        {{colored(DICE_LEVEL_ONE, 3), colored(DICE_LEVEL_TWO, 1)}, 32},
        {{plain(DICE_LEVEL_ONE, 3), plain(DICE_LEVEL_SIX, 1)}, 52},
        {{colored(DICE_LEVEL_ONE, 3), plain(DICE_LEVEL_ONE, 1), plain(DICE_LEVEL_TWO, 1)}, 45},
        {{colored(DICE_LEVEL_ONE, 3), colored(DICE_LEVEL_TWO, 1), plain(DICE_LEVEL_TWO, 1)}, 38},
    };
    for (const Case& c : cases) EXPECT_EQ(plainKindThreshold(c.details), c.threshold) << c.details.size();
}

// One row of the weight table: the arguments of planDiceWeights, then what the plan must hold. The
// planned weights and the rest add up to 100 in each row.
struct WeightCase {
    const char* name;
    std::vector<GridDiceDetails> details;
    DICE_TYPE kind;
    // Set for a die drawn after a throw. The two values after it then name the thrown die; the
    // other rows pass the NONE values.
    bool excludeGiven;
    DICE_TYPE excludedType;
    DICE_LEVEL excludedLevel;
    int difficulty;
    DiceWeights planned;
    // What the planned weights lack to reach 100. It is negative when they overshoot: the last row
    // sums to 114 and has a rest of -14.
    int rest;
    // Compared only when the plan is not an opening one, so the zeros in the bare-grid row are
    // fillers. The share depends on the grid as well as on the difficulty: 45 becomes 36 with
    // twelve dice and stays 45 with twenty-seven.
    int lowerBand, upperBand, difficultyShare;
};

// Computed by hand from the rule, step by step.
const WeightCase kWeightCases[] = {
    {"bare grid: the opening weights", {colored(DICE_LEVEL_ONE, 5), plain(DICE_LEVEL_TWO, 5)}, DICE_TYPE_COLORED,
     false, DICE_TYPE_NONE, DICE_LEVEL_NONE, 45, {38, 38, 24, 0, 0, 0, 0}, 0, 0, 0, 0},
    {"twelve coloured dice, coloured draw",
     {colored(DICE_LEVEL_ONE, 3), colored(DICE_LEVEL_TWO, 4), colored(DICE_LEVEL_THREE, 5)}, DICE_TYPE_COLORED, false,
     DICE_TYPE_NONE, DICE_LEVEL_NONE, 45, {26, 31, 31, 3, 7, 0, 0}, 2, 1, 3, 36},
    {"twelve coloured dice, plain draw finds nothing of its kind",
     {colored(DICE_LEVEL_ONE, 3), colored(DICE_LEVEL_TWO, 4), colored(DICE_LEVEL_THREE, 5)}, DICE_TYPE_PLAIN, false,
     DICE_TYPE_NONE, DICE_LEVEL_NONE, 45, {0, 22, 22, 19, 0, 0, 0}, 37, 2, 3, 36},
    {"trash on a grid of twelve: the grid alone, thrown-away threes left out",
     {colored(DICE_LEVEL_ONE, 3), colored(DICE_LEVEL_TWO, 4), colored(DICE_LEVEL_THREE, 5)}, DICE_TYPE_COLORED, true,
     DICE_TYPE_COLORED, DICE_LEVEL_THREE, 45, {30, 40, 0, 0, 30, 0, 0}, 0, 1, 3, 100},
    {"trash with no other dice of the drawn kind",
     {colored(DICE_LEVEL_ONE, 4), colored(DICE_LEVEL_TWO, 4), colored(DICE_LEVEL_THREE, 4)}, DICE_TYPE_PLAIN, true,
     DICE_TYPE_PLAIN, DICE_LEVEL_FOUR, 45, {0, 0, 0, 0, 0, 0, 0}, 100, 2, 3, 100},
    {"trash shares multiplied in single precision (0.7f · 100 is 70)",
     {colored(DICE_LEVEL_TWO, 7), colored(DICE_LEVEL_THREE, 3), colored(DICE_LEVEL_FOUR, 2)}, DICE_TYPE_COLORED, true,
     DICE_TYPE_COLORED, DICE_LEVEL_FOUR, 45, {0, 70, 30, 0, 0, 0, 0}, 0, 2, 3, 100},
    {"trash on ten dice or fewer keeps the difficulty",
     {colored(DICE_LEVEL_ONE, 4), colored(DICE_LEVEL_TWO, 3), colored(DICE_LEVEL_THREE, 3)}, DICE_TYPE_COLORED, true,
     DICE_TYPE_COLORED, DICE_LEVEL_THREE, 50, {31, 31, 19, 3, 12, 0, 0}, 4, 1, 3, 35},
    {"full grid of threes, fours and fives: top bands",
     {colored(DICE_LEVEL_THREE, 9), colored(DICE_LEVEL_FOUR, 9), colored(DICE_LEVEL_FIVE, 9)}, DICE_TYPE_COLORED,
     false, DICE_TYPE_NONE, DICE_LEVEL_NONE, 45, {0, 2, 32, 32, 24, 6, 1}, 3, 3, 6, 45},
    {"fives below sixteen dice leave the count of ones in place",
     {colored(DICE_LEVEL_ONE, 2), colored(DICE_LEVEL_THREE, 6), colored(DICE_LEVEL_FIVE, 7)}, DICE_TYPE_COLORED,
     false, DICE_TYPE_NONE, DICE_LEVEL_NONE, 60, {24, 18, 43, 2, 9, 0, 0}, 4, 1, 3, 48},
    {"sixes and sevens damped; the overfull top row takes the excess out of the twos",
     {plain(DICE_LEVEL_THREE, 10), plain(DICE_LEVEL_SIX, 9), plain(DICE_LEVEL_SEVEN, 8)}, DICE_TYPE_PLAIN, false,
     DICE_TYPE_NONE, DICE_LEVEL_NONE, 45, {0, 22, 37, 15, 11, 20, 9}, -14, 3, 7, 45},
};

class NewDiceWeights : public ::testing::TestWithParam<WeightCase> {};

TEST_P(NewDiceWeights, PlanMatchesTheRule) {
    const WeightCase& c = GetParam();
    SCOPED_TRACE(c.name);
    const DiceWeightPlan plan = planDiceWeights(c.details, c.kind, c.excludeGiven, c.excludedType, c.excludedLevel,
                                                c.difficulty);
    EXPECT_EQ(plan.weights, c.planned);
    EXPECT_EQ(plan.rest, c.rest);
    // An opening plan uses fixed weights, so bands and shares are not looked at for it.
    if (!plan.isOpening) {
        EXPECT_EQ(plan.lowerBand, c.lowerBand);
        EXPECT_EQ(plan.upperBand, c.upperBand);
        EXPECT_EQ(plan.difficultyShare, c.difficultyShare);
        // The two shares divide the whole between them: a difficulty share of 36 leaves 64 to the
        // bands.
        EXPECT_EQ(plan.bandShare, 100 - c.difficultyShare);
    }
    // Settling may draw random numbers to spread the rest, so the seed makes a failure repeatable.
    eng::random::seed(7);
    const DiceWeights settled = settleRest(plan);
    int sum = 0;
    for (int w : settled) {
        // An overshoot is taken back out of the weights, and none may drop below zero by it.
        EXPECT_GE(w, 0);
        sum += w;
    }
    // The value is rolled from 1 to 100, so the weights must sum to exactly 100 for each roll to
    // find its level.
    EXPECT_EQ(sum, 100);
}

// GoogleTest accepts only letters, digits and underscores in these names, so the row's text is
// turned into one first.
INSTANTIATE_TEST_SUITE_P(Grids, NewDiceWeights, ::testing::ValuesIn(kWeightCases),
                        [](const auto& info) { return casename::fromText(info.param.name); });

TEST(NewDiceRule, SettlingTheRest) {
    DiceWeightPlan narrow;
    narrow.weights = {26, 31, 31, 3, 7, 0, 0};
    narrow.rest = 2;
    // A rest this small goes to the twos in one piece, without a draw: 31 and 2 make 33.
    EXPECT_EQ(settleRest(narrow), (DiceWeights{26, 33, 31, 3, 7, 0, 0}));

    DiceWeightPlan wide;
    wide.weights = {0, 22, 22, 19, 0, 0, 0};
    wide.rest = 37;
    // A rest above 24 is not handed out piece by piece: ones to fours end at 25 each, whatever was
    // planned for them.
    EXPECT_EQ(settleRest(wide), (DiceWeights{25, 25, 25, 25, 0, 0, 0}));

    DiceWeightPlan overfull;
    overfull.weights = {0, 22, 37, 15, 11, 20, 9};
    overfull.rest = -14;
    // The overshoot comes out of the twos alone: 22 less 14 leaves 8.
    EXPECT_EQ(settleRest(overfull), (DiceWeights{0, 8, 37, 15, 11, 20, 9}));

    // Between 3 and 24 the rest but two goes to ones … fours at random, the last two to the twos.
    DiceWeightPlan spread;
    spread.weights = {10, 20, 30, 20, 0, 0, 0};
    spread.rest = 20;
    eng::random::seed(11);
    const DiceWeights settled = settleRest(spread);
    // The twos start at 20 and are sure of the last two; the random part may add more, so only the
    // lower bound is fixed.
    EXPECT_GE(settled[1], 22);
    // Fives to sevens take no part in the spreading and stay at zero.
    EXPECT_EQ(settled[4] + settled[5] + settled[6], 0);
    EXPECT_EQ(settled[0] + settled[1] + settled[2] + settled[3], 100);
}

// The running sums here are 26, 59, 90, 93 and 100. A roll equal to a sum still belongs to that
// level and the next roll to the following one, so 26 is a one and 27 a two. Sixes and sevens add
// nothing to the sum and are not reached.
TEST(NewDiceRule, PickLevelTakesTheFirstRunningSumThatReachesTheRoll) {
    const DiceWeights weights{26, 33, 31, 3, 7, 0, 0};
    const std::pair<int, DICE_LEVEL> cases[] = {
        {1, DICE_LEVEL_ONE},   {26, DICE_LEVEL_ONE},   {27, DICE_LEVEL_TWO},  {59, DICE_LEVEL_TWO},
        {60, DICE_LEVEL_THREE}, {90, DICE_LEVEL_THREE}, {93, DICE_LEVEL_FOUR}, {94, DICE_LEVEL_FIVE},
        {100, DICE_LEVEL_FIVE},
    };
    for (auto [roll, level] : cases) EXPECT_EQ(pickLevel(weights, roll), level) << roll;
}

TEST(NewDiceRule, EmptyGridDrawsFollowTheOpeningOdds) {
    // With this many draws the standard deviation of a share near 0.38 is about 0.0034, so the
    // tolerance of 0.015 is more than four of them wide.
    constexpr int kDraws = 20000;
    eng::random::seed(2024);
    std::map<DICE_LEVEL, int> levels;
    int plainCount = 0;
    for (int i = 0; i < kDraws; ++i) {
        const DrawnDice dice = drawNewDice({}, false, DICE_TYPE_NONE, DICE_LEVEL_NONE, 55);
        ++levels[dice.level];
        if (dice.type == DICE_TYPE_PLAIN) ++plainCount;
    }
    // Has to come before the lookups below, because operator[] on a map adds a missing level and
    // would change the size.
    EXPECT_EQ(levels.size(), 3u);
    EXPECT_NEAR(levels[DICE_LEVEL_ONE] / double(kDraws), 0.38, 0.015);
    EXPECT_NEAR(levels[DICE_LEVEL_TWO] / double(kDraws), 0.38, 0.015);
    EXPECT_NEAR(levels[DICE_LEVEL_THREE] / double(kDraws), 0.24, 0.015);
    // A roll from 1 to 100 gives a plain die when it is below the threshold, and that is 40 on an
    // empty grid: 39 rolls of 100.
    EXPECT_NEAR(plainCount / double(kDraws), 0.39, 0.015);
}

TEST(NewDiceRule, DrawsReplayFromTheSameSeed) {
    const std::vector<GridDiceDetails> grid{colored(DICE_LEVEL_ONE, 3), colored(DICE_LEVEL_TWO, 4),
                                            plain(DICE_LEVEL_THREE, 5), plain(DICE_LEVEL_FOUR, 2)};
    // Seeds at the start of each call, so both runs begin from the same state and neither depends
    // on what was drawn before.
    auto run = [&] {
        eng::random::seed(99);
        std::vector<std::pair<int, int>> drawn;
        for (int i = 0; i < 50; ++i) {
            const DrawnDice d = drawNewDice(grid, false, DICE_TYPE_NONE, DICE_LEVEL_NONE, 45);
            drawn.emplace_back(d.type, d.level);
        }
        return drawn;
    };
    EXPECT_EQ(run(), run());
}

// The draws come in one order whatever the compiler makes of the code (x86-64 and arm64 builds once
// disagreed): the kind, then the rest's, then the value. On this grid the rest is spread by draws.
TEST(NewDiceRule, DrawsTheKindThenTheRestThenTheValue) {
    const std::vector<GridDiceDetails> grid{colored(DICE_LEVEL_ONE, 3), colored(DICE_LEVEL_TWO, 4),
                                            plain(DICE_LEVEL_THREE, 5), plain(DICE_LEVEL_FOUR, 2)};
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        eng::random::seed(seed);
        const DrawnDice drawn = drawNewDice(grid, false, DICE_TYPE_NONE, DICE_LEVEL_NONE, 45);

        // Back to the same state, so that the steps written out below use the very numbers
        // drawNewDice used.
        eng::random::seed(seed);
        const DICE_TYPE kind =
            eng::random::uniformInt(1, 100) < plainKindThreshold(grid) ? DICE_TYPE_PLAIN : DICE_TYPE_COLORED;
        const DiceWeightPlan plan = planDiceWeights(grid, kind, false, DICE_TYPE_NONE, DICE_LEVEL_NONE, 45);
        // Guards the choice of grid: a smaller rest would be settled without draws, and the order
        // of the rest's draws would go untested.
        ASSERT_GE(plan.rest, 3);
        // Settled in a statement of its own. C++ leaves the order in which function arguments are
        // evaluated open, so nesting this call beside the roll could swap the draws.
        const DiceWeights weights = settleRest(plan);
        const DICE_LEVEL level = pickLevel(weights, eng::random::uniformInt(1, 100));
        EXPECT_EQ(drawn.level, level);
        // There are no coloured sevens: a seven comes out plain even when the kind drawn first was
        // coloured.
        EXPECT_EQ(drawn.type, level == DICE_LEVEL_SEVEN ? DICE_TYPE_PLAIN : kind);
    }
}

// The tray dice a seed gives, written down: any change of the order of the draws (the kind, the
// rest's spreading, the value), on either kind of grid, gives another sequence and fails here.
TEST(NewDiceRule, ASeedGivesTheseTrayDice) {
    struct Case {
        const char* grid;
        std::vector<GridDiceDetails> details;
        std::vector<std::pair<int, int>> dice;  // kind (1 coloured, 2 plain) and value of each draw from seed 7
    };
    const Case cases[] = {
        {"a bare grid: the kind, then the value",
         {},
         {{2, 1}, {1, 1}, {1, 3}, {1, 2}, {1, 1}, {1, 1}, {1, 1}, {2, 2}, {2, 1}, {1, 2}, {1, 3}, {1, 1}}},
        {"a grid whose rest is spread by draws: the kind, the rest, then the value",
         {colored(DICE_LEVEL_ONE, 3), colored(DICE_LEVEL_TWO, 4), plain(DICE_LEVEL_THREE, 5), plain(DICE_LEVEL_FOUR, 2)},
         {{2, 4}, {2, 5}, {1, 5}, {2, 3}, {1, 1}, {1, 1}, {1, 3}, {1, 2}, {2, 2}, {1, 2}, {1, 1}, {2, 5}}},
    };
    for (const Case& c : cases) {
        // Each grid starts from the seed again, so a change that breaks one row does not spill
        // over into the next.
        eng::random::seed(7);
        std::vector<std::pair<int, int>> drawn;
        for (int i = 0; i < 12; ++i) {
            // The twelve draws share one random stream, so a single extra or missing draw shifts
            // the dice after it. An intended change of the rule means writing the sequences anew.
            const DrawnDice d = drawNewDice(c.details, false, DICE_TYPE_NONE, DICE_LEVEL_NONE, 45);
            drawn.emplace_back(d.type, d.level);
        }
        EXPECT_EQ(drawn, c.dice) << c.grid;
    }
}

}  // namespace
