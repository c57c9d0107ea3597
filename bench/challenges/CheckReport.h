#pragma once
// What the catalogue check makes of its attempts: per challenge the win rate with its 95 % interval,
// per unlock band the median rate and how the rate falls from the band's first row to its last, and
// the verdict: every challenge within reach of its floor for the stronger player, and every band
// harder than the one before for the weaker one.
#include <optional>
#include <string>
#include <vector>

namespace check {

/// A 95 % interval of a rate (Wilson's score interval, sound at small counts and at 0 or all wins).
struct Interval {
    double low = 0;
    double high = 1;
};
Interval wilsonInterval(int wins, int tries);

double median(std::vector<double> values);

/// Spearman's rank correlation of the rates with their rows (-1: each row harder than the one
/// before, 0: no order); nothing when all rates are equal or there are fewer than two.
std::optional<double> rankCorrelationWithRow(const std::vector<double>& rates);

/// One player's attempts at one challenge.
struct PlayerResult {
    int wins = 0;
    int tries = 0;
    /// The median moves, or seconds, a win used.
    double medianUsed = 0;

    double rate() const { return tries ? static_cast<double>(wins) / tries : 0; }
};

/// One challenge's attempts, one result per player of the run (in the run's order).
struct ChallengeResult {
    int idx = 0;
    /// The unlock band, counting from 1 (the catalogue's first ten challenges are band 1).
    int band = 1;
    std::vector<PlayerResult> players;
};

/// One band of a run, per player.
struct BandSummary {
    int band = 1;
    int firstIdx = 0;
    int lastIdx = 0;
    std::vector<double> medianRates;
    /// Wins over all the band's tries.
    std::vector<double> overallRates;
    std::vector<std::optional<double>> order;
};

/// The bands of `results` (which are in catalogue order) in ascending order.
std::vector<BandSummary> summariseBands(const std::vector<ChallengeResult>& results, int playerCount);

struct Verdict {
    /// The player with more wins over the run, whose rates the floor holds, and the other one, whose
    /// band medians the curve holds (the same player when one plays).
    int stronger = 0;
    int weaker = 0;
    /// Challenges whose whole 95 % interval lies under the floor: measurably under it.
    std::vector<int> underFloor;
    /// Challenges won less often than the floor whose interval still reaches it.
    std::vector<int> belowFloorRate;
    /// Bands whose median is not lower than the band's before them.
    std::vector<int> breakingCurve;

    bool isPassed() const { return underFloor.empty() && breakingCurve.empty(); }
};

/// The verdict on a run with `floor` (a rate, 0 … 1).
Verdict judge(const std::vector<ChallengeResult>& results, const std::vector<BandSummary>& bands, double floor);

}  // namespace check
