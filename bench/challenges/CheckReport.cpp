/*
 * Turns win counts into rates, intervals and rank orders, and those into a verdict. Results are
 * grouped by band and condensed per player; the judgement then takes the floor from the raw counts
 * and the curve from the band medians, so it needs the bands built from the same results, with the
 * same player indices. No state is kept between calls.
 */
#include "CheckReport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace check {

namespace {

/// The normal quantile of a two-sided 95 % interval.
constexpr double kZ95 = 1.959964;

/// Ranks from 1, ties sharing the mean of their ranks.
std::vector<double> ranks(const std::vector<double>& values) {
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts positions, not values, so each rank can be written back to the place its value came
    // from.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<double> rank(values.size());
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]]) ++j;
        // i and j are the zero-based ends of a tie, hence the + 1: in {0.9, 0.9, 0.5, 0.5} the two
        // 0.5s sit at 0 and 1 and share rank 1.5.
        const double shared = (static_cast<double>(i) + static_cast<double>(j)) / 2 + 1;
        for (std::size_t k = i; k <= j; ++k) rank[order[k]] = shared;
        i = j + 1;
    }
    return rank;
}

}  // namespace

Interval wilsonInterval(int wins, int tries) {
    // No tries gives the default 0 … 1, which also avoids dividing by zero.
    if (tries <= 0) return {};
    const double n = tries;
    const double p = wins / n;
    const double z2 = kZ95 * kZ95;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    // For 0 wins in 40, centre and half are both about 0.0438, so the interval is 0 … 0.0876 and
    // not a single point.
    const double half = kZ95 / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Sorts its own copy: the band summary still needs the rates in row order for the correlation.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::optional<double> rankCorrelationWithRow(const std::vector<double>& rates) {
    if (rates.size() < 2) return std::nullopt;
    // Equal rates have no spread, and the division at the end would be 0 / 0.
    if (std::all_of(rates.begin(), rates.end(), [&](double r) { return r == rates.front(); })) return std::nullopt;
    const std::vector<double> rateRanks = ranks(rates);
    // Ranks 1 … n average (n + 1) / 2, and sharing ranks in a tie keeps their sum, so one mean
    // serves rows and rates.
    const double mean = (static_cast<double>(rates.size()) + 1) / 2;
    double covariance = 0, rowSpread = 0, rateSpread = 0;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        const double row = static_cast<double>(i) + 1 - mean;
        const double rate = rateRanks[i] - mean;
        covariance += row * rate;
        rowSpread += row * row;
        rateSpread += rate * rate;
    }
    return covariance / std::sqrt(rowSpread * rateSpread);
}

std::vector<BandSummary> summariseBands(const std::vector<ChallengeResult>& results, int playerCount) {
    // The map yields the bands in ascending order, which the curve check relies on; the pointers
    // are valid only while `results` is unchanged.
    std::map<int, std::vector<const ChallengeResult*>> byBand;
    for (const ChallengeResult& result : results) byBand[result.band].push_back(&result);
    std::vector<BandSummary> bands;
    for (const auto& [band, members] : byBand) {
        BandSummary summary;
        summary.band = band;
        summary.firstIdx = members.front()->idx;
        summary.lastIdx = members.back()->idx;
        for (int p = 0; p < playerCount; ++p) {
            std::vector<double> rates;
            int wins = 0, tries = 0;
            for (const ChallengeResult* member : members) {
                // Unchecked: each result must hold at least `playerCount` players.
                const PlayerResult& result = member->players[static_cast<std::size_t>(p)];
                rates.push_back(result.rate());
                wins += result.wins;
                tries += result.tries;
            }
            summary.medianRates.push_back(median(rates));
            summary.overallRates.push_back(tries ? static_cast<double>(wins) / tries : 0);
            summary.order.push_back(rankCorrelationWithRow(rates));
        }
        bands.push_back(summary);
    }
    return bands;
}

Verdict judge(const std::vector<ChallengeResult>& results, const std::vector<BandSummary>& bands, double floor) {
    Verdict verdict;
    const std::size_t playerCount = results.empty() ? 0 : results.front().players.size();
    std::vector<int> totals(playerCount, 0);
    for (const ChallengeResult& result : results)
        for (std::size_t p = 0; p < playerCount; ++p) totals[p] += result.players[p].wins;
    if (playerCount > 1) {
        // Equal totals make player 0 the stronger one.
        verdict.stronger = totals[1] > totals[0] ? 1 : 0;
        verdict.weaker = 1 - verdict.stronger;
    }
    for (const ChallengeResult& result : results) {
        const PlayerResult& stronger = result.players[static_cast<std::size_t>(verdict.stronger)];
        if (wilsonInterval(stronger.wins, stronger.tries).high < floor)
            verdict.underFloor.push_back(result.idx);
        else if (stronger.rate() < floor)
            verdict.belowFloorRate.push_back(result.idx);
    }
    // The first band has nothing before it to be compared with; an equal median already counts as
    // a break.
    for (std::size_t b = 1; b < bands.size(); ++b) {
        const auto weaker = static_cast<std::size_t>(verdict.weaker);
        if (bands[b].medianRates[weaker] >= bands[b - 1].medianRates[weaker]) verdict.breakingCurve.push_back(bands[b].band);
    }
    return verdict;
}

}  // namespace check
