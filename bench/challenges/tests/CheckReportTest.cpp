// What the catalogue check makes of its counts: the 95 % interval, the order within a band, and the
// verdict on the floor and the curve.
#include <gtest/gtest.h>

#include <cmath>

#include "CheckReport.h"

namespace {

using check::ChallengeResult;
using check::PlayerResult;

TEST(CheckReport, TheIntervalIsWilsonsAndStaysWithinZeroAndOne) {
    struct Case {
        int wins, tries;
        double low, high;
    };
    // Wilson's score interval at z = 1.96, worked out by hand.
    const Case cases[] = {
        {0, 40, 0.0, 0.0876}, {40, 40, 0.9124, 1.0}, {20, 40, 0.3520, 0.6480},
        {6, 40, 0.0706, 0.2907}, {0, 4, 0.0, 0.4899}, {1, 6, 0.0301, 0.5635},
    };
    for (const Case& c : cases) {
        const check::Interval interval = check::wilsonInterval(c.wins, c.tries);
        // The expected bounds are rounded to four decimals, so the tolerance is wider than that
        // rounding.
        EXPECT_NEAR(interval.low, c.low, 5e-4) << c.wins << "/" << c.tries;
        EXPECT_NEAR(interval.high, c.high, 5e-4) << c.wins << "/" << c.tries;
    }
}

TEST(CheckReport, TheOrderOfABandIsTheRankCorrelationOfRateAndRow) {
    // The first two cases have no ties, so the ranks run exactly against or along the rows and
    // give the extremes. In the tied case the deviations are -1.5, -0.5, 0.5, 1.5 for the rows and
    // 1, 1, -1, -1 for the rates: covariance -4, spreads 5 and 4, hence -4 / sqrt(20).
    EXPECT_NEAR(*check::rankCorrelationWithRow({0.9, 0.8, 0.7, 0.6}), -1.0, 1e-12);
    EXPECT_NEAR(*check::rankCorrelationWithRow({0.1, 0.2, 0.3}), 1.0, 1e-12);
    // Ties share their ranks: rows 1 … 4 against ranks 3.5, 3.5, 1.5, 1.5.
    EXPECT_NEAR(*check::rankCorrelationWithRow({0.9, 0.9, 0.5, 0.5}), -2 / std::sqrt(5.0), 1e-12);
    // Neither list has an order to measure: the first has no spread, the second only one row.
    EXPECT_FALSE(check::rankCorrelationWithRow({0.5, 0.5, 0.5}));
    EXPECT_FALSE(check::rankCorrelationWithRow({0.5}));
}

/// A run of two bands of three challenges, each won `wins` times in 40 by player 0 and `other`
/// times by player 1.
std::vector<ChallengeResult> run(const std::vector<std::pair<int, int>>& wins) {
    std::vector<ChallengeResult> results;
    // Integer division puts indices 0 … 2 in band 1 and 3 … 5 in band 2, while idx counts from 1,
    // so the fifth pair is challenge 5 in band 2.
    for (std::size_t i = 0; i < wins.size(); ++i)
        results.push_back({static_cast<int>(i) + 1, static_cast<int>(i) / 3 + 1,
                           {PlayerResult{wins[i].first, 40, 0}, PlayerResult{wins[i].second, 40, 0}}});
    return results;
}

TEST(CheckReport, TheFloorHoldsTheStrongerPlayerAndTheCurveTheWeakerOne) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> wins;
        int stronger;
        std::vector<int> underFloor, belowFloorRate, breakingCurve;
    };
    // With 40 tries, a floor of 0.15 is 6 wins. One win has an upper bound near 0.129 and falls
    // under it; five wins rate 0.125, but their bound of about 0.261 still reaches it. In the case
    // that breaks the curve, the weaker player's median is 30 of 40 in both bands.
    const Case cases[] = {
        {"a curve and no challenge near the floor", {{36, 38}, {34, 38}, {30, 36}, {20, 30}, {16, 28}, {10, 26}}, 1,
         {}, {}, {}},
        {"never won by the weaker player alone is no fault", {{36, 38}, {0, 38}, {30, 36}, {20, 30}, {16, 28}, {10, 26}},
         1, {}, {}, {}},
        {"never won by the stronger one is under the floor", {{36, 38}, {34, 38}, {30, 36}, {20, 30}, {16, 28}, {9, 0}},
         1, {6}, {}, {}},
        {"one win in 40 is measurably under 15 %, five are not", {{36, 38}, {34, 38}, {30, 36}, {20, 30}, {0, 1}, {0, 5}},
         1, {5}, {6}, {}},
        {"the stronger player is the one with more wins", {{38, 36}, {38, 34}, {36, 30}, {30, 20}, {28, 16}, {26, 10}}, 0,
         {}, {}, {}},
        {"a second band as easy as the first breaks the curve", {{36, 38}, {30, 38}, {20, 36}, {36, 30}, {30, 28}, {10, 26}},
         1, {}, {}, {2}},
        {"the stronger player's curve is not judged", {{36, 30}, {34, 30}, {30, 30}, {20, 36}, {16, 36}, {10, 36}}, 1, {},
         {}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<ChallengeResult> results = run(c.wins);
        // The bands come from the very results being judged, and the 2 matches the players that
        // `run` gives each challenge.
        const check::Verdict verdict = check::judge(results, check::summariseBands(results, 2), 0.15);
        EXPECT_EQ(verdict.stronger, c.stronger) << c.what;
        EXPECT_EQ(verdict.weaker, 1 - c.stronger) << c.what;
        EXPECT_EQ(verdict.underFloor, c.underFloor) << c.what;
        EXPECT_EQ(verdict.belowFloorRate, c.belowFloorRate) << c.what;
        EXPECT_EQ(verdict.breakingCurve, c.breakingCurve) << c.what;
        // A rate merely below the floor does not fail the run, so `belowFloorRate` is left out
        // here.
        EXPECT_EQ(verdict.isPassed(), c.underFloor.empty() && c.breakingCurve.empty()) << c.what;
    }
}

TEST(CheckReport, ABandSummaryHasItsMedianAndItsWinsOverAllTries) {
    // Player 0 wins 40, 10 and 30 in the first band: the median is 30 / 40, and the overall rate
    // 80 of 120. The second band's 0, 20 and 21 have their median at 20 / 40.
    const std::vector<ChallengeResult> results = run({{40, 0}, {10, 0}, {30, 0}, {0, 0}, {20, 0}, {21, 0}});
    const std::vector<check::BandSummary> bands = check::summariseBands(results, 2);
    // Stops the test on a wrong count, since the lines below index both bands.
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].firstIdx, 1);
    EXPECT_EQ(bands[0].lastIdx, 3);
    EXPECT_DOUBLE_EQ(bands[0].medianRates[0], 0.75);
    EXPECT_DOUBLE_EQ(bands[0].overallRates[0], 80.0 / 120);
    EXPECT_DOUBLE_EQ(bands[1].medianRates[0], 0.5);
    EXPECT_DOUBLE_EQ(bands[1].medianRates[1], 0.0);
    // Player 1 wins nothing, so the rates are all equal and the order is empty rather than 0.
    EXPECT_FALSE(bands[1].order[1]);
}

}  // namespace
