// The scoring rules without pictures: what a move's merges are worth and how the counters step.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "board/ScoreRules.h"

namespace {

// Checks the pure score functions with plain numbers, no stage or scene behind them. One group
// hands over the merge scores of a single move and compares the total, the combo text and the
// merge count. The other steps a shown number towards its target, one call per tick, and compares
// the values passed on the way.
struct GainCase {
    const char* what;
    std::vector<int> merges;
    int points;
    const char* comboText;
};

TEST(MoveGain, TheMergesOfOneMoveMultiplyEachOther) {
    // The points are the sum of the merges times their number: {6, 9} gives (6 + 9) * 2 = 30 and
    // the text "2 x 15". A single merge shows its bare points without a factor, and no merge gives
    // an empty text.
    const GainCase cases[] = {
        {"no merge", {}, 0, ""},
        {"three twos", {6}, 6, "6"},
        {"three twos, then three threes", {6, 9}, 30, "2 x 15"},
        {"three sevens blown away", {21}, 21, "21"},
        {"three sixes, then the seven blast", {18, 21}, 78, "2 x 39"},
        {"three merges", {6, 9, 12}, 81, "3 x 27"},
    };
    for (const GainCase& c : cases) {
        const board::MoveGain gain = board::moveGain(c.merges);
        EXPECT_EQ(gain.points, c.points) << c.what;
        EXPECT_EQ(gain.comboText, c.comboText) << c.what;
        EXPECT_EQ(gain.mergeCount, static_cast<int>(c.merges.size())) << c.what;
    }
}

TEST(MoveGain, HugeSumsStopAtTheLargestScore) {
    // Both the sum and its doubling would overflow an int here, so the result has to clamp rather
    // than wrap.
    EXPECT_EQ(board::moveGain({INT_MAX, INT_MAX}).points, INT_MAX);
    EXPECT_EQ(board::saturatingAdd(INT_MAX - 5, 30), INT_MAX);
    EXPECT_EQ(board::saturatingAdd(INT_MIN + 5, -30), INT_MIN);
}

std::vector<int> countFrom(int shown, int balance) {
    std::vector<int> steps;
    // The cap ends the loop for a counter that never reaches its balance; the comparison then
    // fails instead of the test hanging.
    while (shown != balance && steps.size() < 1000) {
        shown = board::coinCounterStep(shown, balance);
        steps.push_back(shown);
    }
    return steps;
}

TEST(CoinCounter, StepsByHundredsTensAndOnesAsItClosesIn) {
    std::vector<int> fromFourEighty;
    for (int v = 481; v <= 500; ++v) fromFourEighty.push_back(v);
    EXPECT_EQ(countFrom(480, 500), fromFourEighty);

    // From 200 the distance is 300, then 200, so two hundreds; at 400 it is exactly 100 and tens
    // begin; at 450 it is 50 and ones begin.
    std::vector<int> fromTwoHundred{300, 400, 410, 420, 430, 440, 450};
    for (int v = 451; v <= 500; ++v) fromTwoHundred.push_back(v);
    EXPECT_EQ(countFrom(200, 500), fromTwoHundred);

    const std::vector<int> down = countFrom(500, 250);
    const std::vector<int> fromHundredAway = countFrom(400, 300);
    EXPECT_EQ(std::vector<int>(fromHundredAway.begin(), fromHundredAway.begin() + 6),
              (std::vector<int>{390, 380, 370, 360, 350, 349}))
        << "100 away: tens";
    ASSERT_GE(down.size(), 3u);
    EXPECT_EQ(down[0], 400) << "more than 100 away: a hundred at a time";
    EXPECT_EQ(down[1], 300) << "still 150 away: a hundred again";
    EXPECT_EQ(down[2], 299) << "50 away: ones";
    EXPECT_EQ(down.back(), 250);
    EXPECT_EQ(board::coinCounterStep(7, 7), 7);
}

TEST(ScoreCounter, OnePointATickAndNothingBelowZero) {
    EXPECT_EQ(board::scoreCounterStep(4, 30), 5);
    EXPECT_EQ(board::scoreCounterStep(30, 30), 30);
    // A shown value below zero counts as zero before the step, hence 1 and not -11.
    EXPECT_EQ(board::scoreCounterStep(-12, 30), 1);
    EXPECT_EQ(board::scoreCounterStep(40, 30), 40);
}

}  // namespace
