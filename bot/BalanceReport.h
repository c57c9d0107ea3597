#pragma once
// The balance report of a run of bot games: the spread of every figure, how far the dice and the
// levels go, what the coins paid for; as text for a person, as CSV (one game a line) and as an
// SVG picture of the score and game-length histograms.
#include <string>
#include <vector>

#include "bot/BotGame.h"

namespace bot {

/// The spread of one figure over the games.
struct Spread {
    int min = 0, p10 = 0, p25 = 0, median = 0, p75 = 0, p90 = 0, max = 0;
    double mean = 0;
};

/// The spread of `values` (nearest-rank percentiles); all 0 for no values.
Spread spreadOf(std::vector<int> values);

/// What the report says about the run besides the games.
struct RunDescription {
    std::uint32_t seed = 0;
    BotSettings settings;
};

/// The text report.
std::string formatReport(const std::vector<GameStats>& games, const RunDescription& run);
/// One line per game with a header line.
std::string formatCsv(const std::vector<GameStats>& games);
/// The score and game-length histograms side by side, as an SVG document.
std::string formatHistogramsSvg(const std::vector<GameStats>& games, const RunDescription& run);

}  // namespace bot
