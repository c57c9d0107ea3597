/*
 * Turns the statistics of a batch of played games into three strings: a report to read, a CSV
 * table and an SVG picture with two histograms. Figures are picked out of the games by pointers to
 * members, so one set of helpers sorts, tallies and bins whichever figure it is given. Nothing is
 * written to disk and no state is kept between calls. The order of the games matters in two
 * places: the numbering of the CSV rows and the levels of one player who plays them in a row. An
 * empty batch gives zero shares and flat histograms instead of a division by zero.
 */
#include "bot/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>

#include "board/GrenadeControl.h"
#include "board/TrashCan.h"
#include "core/LevelRule.h"

namespace bot {

namespace {

// spreadOf pairs these by position with its list of result fields, so a change in order or number
// has to be made in both places.
constexpr int kPercentiles[] = {10, 25, 50, 75, 90};
/// The levels whose first game the report names for one player playing every game in a row.
constexpr int kMilestoneLevels[] = {5, 10, 20, 30, 50};
/// About this many bars a histogram, of a round width.
constexpr int kHistogramBins = 30;
/// Every so many bars the axis names its value.
constexpr std::size_t kLabelEvery = 5;

struct Figure {
    const char* name;
    int GameStats::*field;
};

// The rows of the spread table, in printed order; a name longer than 16 characters would push its
// row out of line with the header.
constexpr Figure kFigures[] = {
    {"score", &GameStats::score},
    {"moves per game", &GameStats::moves},
    {"highest die", &GameStats::highestDie},
    {"sevens blasted", &GameStats::sevensBlasted},
    {"level reached", &GameStats::level},
    {"coins earned", &GameStats::coinsEarned},
    {"coins spent", &GameStats::coinsSpent},
    {"trash uses", &GameStats::trashUses},
    {"grenade uses", &GameStats::grenadeUses},
};

// All three numbers are passed as doubles whatever the pattern uses, so a pattern may hold at most
// three conversions, and those of the %f kind; %d or %s would read the wrong type. Text past 255
// characters is cut off, which is why names and long pieces are joined on outside.
std::string format(const char* pattern, double a = 0, double b = 0, double c = 0) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

std::vector<int> valuesOf(const std::vector<GameStats>& games, int GameStats::*field) {
    std::vector<int> values;
    values.reserve(games.size());
    for (const GameStats& game : games) values.push_back(game.*field);
    return values;
}

// A percentage, with 0 for an empty whole: 1 of 8 gives 12.5.
double share(std::size_t part, std::size_t whole) { return whole == 0 ? 0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole); }

// The test is a plain function pointer, so a lambda passed here must not capture anything.
std::size_t countIf(const std::vector<GameStats>& games, bool (*test)(const GameStats&)) {
    return static_cast<std::size_t>(std::count_if(games.begin(), games.end(), test));
}

std::string spreadTable(const std::vector<GameStats>& games) {
    // Spaced by hand to match the column widths in the row pattern below; change both together.
    std::string text = "                     min     p10     p25  median     p75     p90     max      mean\n";
    for (const Figure& figure : kFigures) {
        const Spread s = spreadOf(valuesOf(games, figure.field));
        char line[256];
        std::snprintf(line, sizeof line, "%-16s %7d %7d %7d %7d %7d %7d %7d %9.1f\n", figure.name, s.min, s.p10, s.p25,
                      s.median, s.p75, s.p90, s.max, s.mean);
        text += line;
    }
    return text;
}

std::string tallyLine(const char* title, const std::vector<GameStats>& games, int GameStats::*field) {
    // The map keeps the values in ascending order, so the line reads from the lowest value to the
    // highest, and values no game had are left out.
    std::map<int, std::size_t> tally;
    for (const GameStats& game : games) ++tally[game.*field];
    std::string text = title;
    for (const auto& [value, count] : tally) text += format("  %.0f: %.1f%%", value, share(count, games.size()));
    return text + "\n";
}

// Adds up the games in their given order, one XP a move, and notes the game at which each
// milestone level is first reached.
std::string levelsOfOnePlayer(const std::vector<GameStats>& games) {
    long long xp = 0;
    std::string milestones;
    std::size_t next = 0;
    for (std::size_t index = 0; index < games.size(); ++index) {
        xp += games[index].moves;
        // The sum is kept in 64 bits and capped at two billion before the cast, since a large
        // batch could pass the range of int.
        const int level = core::levelFromXp(static_cast<int>(std::min<long long>(xp, 2000000000)));
        // A loop and not a single test, because one game can pass several milestones: a first game
        // that reaches level 12 reports both 5 and 10. It relies on the milestones being in
        // ascending order.
        while (next < std::size(kMilestoneLevels) && level >= kMilestoneLevels[next]) {
            milestones += format(index == 0 ? ", level %.0f after %.0f game" : ", level %.0f after %.0f games",
                                 kMilestoneLevels[next], static_cast<double>(index + 1));
            ++next;
        }
    }
    const int level = core::levelFromXp(static_cast<int>(std::min<long long>(xp, 2000000000)));
    return format("One player playing every game in a row: %.0f XP, level %.0f", static_cast<double>(xp), level) +
           milestones + ".\n";
}

/// Bins of a whole-number width that cover `values` from a round lower edge.
struct Bins {
    // Bar i counts the values from low + width × i up to, but not including, low + width × (i +
    // 1).
    int low = 0;
    int width = 1;
    std::vector<int> counts;
};

// Picks a round width near a thirtieth of the span. Values from 37 to 940 span 904, so the rough
// width is 30.1 and the magnitude 10; of 10, 20, 25, 50 and 100 the first that is large enough is
// 50. The lower edge becomes 0, and 19 bars remain once the empty ones at the end are dropped.
Bins binsOf(const std::vector<int>& values) {
    Bins bins;
    bins.counts.assign(kHistogramBins, 0);
    if (values.empty()) return bins;
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    const double span = std::max(1, *highest - *lowest + 1);
    const double rough = span / kHistogramBins;
    const double magnitude = std::pow(10.0, std::floor(std::log10(std::max(1.0, rough))));
    double width = magnitude;
    for (double step : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (step * magnitude >= rough) {
            width = step * magnitude;
            break;
        }
    // Rounding up keeps the width whole: a span of 70 picks 2.5, which becomes 3.
    bins.width = std::max(1, static_cast<int>(std::ceil(width)));
    bins.low = (*lowest / bins.width) * bins.width;
    // Rounding the lower edge down can take one bar more than planned: 19 to 318 with width 10
    // starts at 10 and needs 31. Without this the highest value would be counted past the end of
    // the vector.
    const int needed = (*highest - bins.low) / bins.width + 1;
    bins.counts.assign(static_cast<std::size_t>(std::max(kHistogramBins, needed)), 0);
    for (int value : values) ++bins.counts[static_cast<std::size_t>((value - bins.low) / bins.width)];
    while (bins.counts.size() > 1 && bins.counts.back() == 0) bins.counts.pop_back();
    return bins;
}

// The text goes into the markup unescaped, so callers must pass it free of characters such as <
// and &.
std::string svgText(double x, double y, const std::string& text, const char* anchor, int size) {
    return format("<text x=\"%.1f\" y=\"%.1f\" font-size=\"", x, y) + std::to_string(size) + "\" text-anchor=\"" + anchor +
           "\">" + text + "</text>\n";
}

std::string histogramPanel(const std::vector<int>& values, const std::string& title, double left, double top) {
    constexpr double kWidth = 460, kHeight = 300, kAxisRoom = 40;
    const Bins bins = binsOf(values);
    // At least 1, so that a batch without games, whose bars are all 0, does not divide by zero
    // below. binsOf returns at least one bar, so there is a maximum to read.
    const int tallest = std::max(1, *std::max_element(bins.counts.begin(), bins.counts.end()));
    const double barWidth = kWidth / static_cast<double>(bins.counts.size());
    const double baseline = top + kHeight;
    std::string svg = svgText(left + kWidth / 2, top - 12, title, "middle", 16);
    // A line needs four coordinates and format takes three numbers, hence the two calls.
    svg += format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" ", left, baseline, left + kWidth) +
           format("y2=\"%.1f\" stroke=\"#333\"/>\n", baseline);
    svg += format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" ", left, top, left) + format("y2=\"%.1f\" stroke=\"#333\"/>\n", baseline);
    for (std::size_t bin = 0; bin < bins.counts.size(); ++bin) {
        const double height = kHeight * bins.counts[bin] / tallest;
        const double x = left + barWidth * static_cast<double>(bin);
        // SVG's y grows downwards, so a bar starts at its height above the baseline. One unit is
        // left free on both sides of it, and its tooltip names an inclusive range: with width 50
        // the first bar reads 0–49.
        svg += format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" ", x + 1, baseline - height, barWidth - 2) +
               format("height=\"%.1f\" fill=\"#3b82c4\"><title>", height) +
               std::to_string(bins.low + bins.width * static_cast<int>(bin)) + "–" +
               std::to_string(bins.low + bins.width * static_cast<int>(bin + 1) - 1) + ": " +
               std::to_string(bins.counts[bin]) + " games</title></rect>\n";
        if (bin % kLabelEvery == 0)
            svg += svgText(x, baseline + 16, std::to_string(bins.low + bins.width * static_cast<int>(bin)), "middle", 11);
    }
    // Names the right end of the axis when it lies two to four bars past the last label: 19 bars
    // of 50 are labelled 0, 250, 500 and 750, then 950 at the end. One bar past, the two numbers
    // would crowd each other.
    if (bins.counts.size() % kLabelEvery >= 2)
        svg += svgText(left + kWidth, baseline + 16,
                       std::to_string(bins.low + bins.width * static_cast<int>(bins.counts.size())), "middle", 11);
    svg += svgText(left - 6, top + 10, std::to_string(tallest), "end", 11);
    svg += svgText(left - 6, baseline, "0", "end", 11);
    svg += svgText(left + kWidth / 2, baseline + kAxisRoom, "games per bin of " + std::to_string(bins.width), "middle", 12);
    return svg;
}

}  // namespace

// Percentiles by nearest rank, so each is a value that really occurred: of 10 sorted values p25 is
// the third (2.5 rounded up) and the median the fifth, not a mean of two. The values are taken by
// copy because they get sorted.
Spread spreadOf(std::vector<int> values) {
    Spread spread;
    if (values.empty()) return spread;
    std::sort(values.begin(), values.end());
    auto rank = [&values](int percent) {
        const std::size_t index = static_cast<std::size_t>(std::ceil(percent / 100.0 * static_cast<double>(values.size())));
        return values[std::min(values.size() - 1, index == 0 ? 0 : index - 1)];
    };
    spread.min = values.front();
    spread.max = values.back();
    int* slots[] = {&spread.p10, &spread.p25, &spread.median, &spread.p75, &spread.p90};
    for (std::size_t k = 0; k < std::size(kPercentiles); ++k) *slots[k] = rank(kPercentiles[k]);
    // Starting from 0.0 makes the sum a double, so large scores over many games cannot overflow an
    // int.
    spread.mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    return spread;
}

std::string formatReport(const std::vector<GameStats>& games, const RunDescription& run) {
    const BotSettings& settings = run.settings;
    std::string text = format("Balance report: %.0f endless games, policy ", static_cast<double>(games.size())) +
                       policyName(settings.policy) + format(", run seed %.0f\n", run.seed);
    text += format("Rules: difficulty %.0f; every game a new player's with %.0f coins; trash %.0f", settings.difficulty,
                   settings.startCoins, board::TrashCan::kPrice) +
            format(", grenade %.0f coins; power-ups ", board::GrenadeControl::kPrice) +
            powerUpsName(settings.powerUps) + ".\n";
    text += "Coins: a bot earns none (the game pays coins for videos and the daily bonus only) and takes no continue (it costs a video).\n\n";
    text += spreadTable(games) + "\n";
    text += tallyLine("Highest die of a game:", games, &GameStats::highestDie);
    // Counted apart from the games that blasted sevens, since a seven can reach the grid without
    // being blasted.
    const std::size_t withSeven = countIf(games, [](const GameStats& g) { return g.highestDie >= DICE_LEVEL_SEVEN; });
    const std::size_t blasting = countIf(games, [](const GameStats& g) { return g.sevensBlasted > 0; });
    long long sevens = 0;
    for (const GameStats& game : games) sevens += game.sevensBlasted;
    text += format("Games with a seven on the grid: %.0f (%.1f%%); ", static_cast<double>(withSeven), share(withSeven, games.size())) +
            format("games that blasted sevens: %.0f (%.1f%%); sevens blasted in all: %.0f.\n", static_cast<double>(blasting),
                   share(blasting, games.size()), static_cast<double>(sevens));
    text += tallyLine("Level a new player reaches in one game:", games, &GameStats::level);
    text += levelsOfOnePlayer(games);
    // These count games with at least one use, not uses; the average spending further down is
    // taken over all games, including those that spent nothing.
    const std::size_t trashing = countIf(games, [](const GameStats& g) { return g.trashUses > 0; });
    const std::size_t bombing = countIf(games, [](const GameStats& g) { return g.grenadeUses > 0; });
    text += format("Power-ups: the trash in %.1f%% of games, the grenade in %.1f%% of games", share(trashing, games.size()),
                   share(bombing, games.size())) +
            format("; %.1f coins spent a game on average.\n", spreadOf(valuesOf(games, &GameStats::coinsSpent)).mean);
    return text;
}

std::string formatCsv(const std::vector<GameStats>& games) {
    // The column names must stay in the order of the arguments below; every field is a number, so
    // no quoting is needed. Games are numbered from 1.
    std::string text = "game,seed,score,moves,highest_die,sevens_blasted,level,coins_earned,coins_spent,trash_uses,grenade_uses\n";
    for (std::size_t index = 0; index < games.size(); ++index) {
        const GameStats& g = games[index];
        char line[256];
        std::snprintf(line, sizeof line, "%zu,%u,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", index + 1, g.seed, g.score, g.moves, g.highestDie,
                      g.sevensBlasted, g.level, g.coinsEarned, g.coinsSpent, g.trashUses, g.grenadeUses);
        text += line;
    }
    return text;
}

std::string formatHistogramsSvg(const std::vector<GameStats>& games, const RunDescription& run) {
    // Panels are 460 wide and 300 high, so the first ends at 520 and the second at 1050, inside
    // the 1080 of the picture; the caption under the axis sits at 410 of 440.
    constexpr double kPictureWidth = 1080, kPictureHeight = 440, kPanelTop = 70, kFirstLeft = 60, kSecondLeft = 590;
    // The part with the 100% sizes is joined on after format, which would take the percent sign
    // for a conversion.
    std::string svg = format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" ", kPictureWidth,
                             kPictureHeight) +
                      "font-family=\"sans-serif\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += svgText(kPictureWidth / 2, 28,
                   std::to_string(games.size()) + " endless games, policy " + policyName(run.settings.policy) + ", run seed " +
                       std::to_string(run.seed),
                   "middle", 18);
    svg += histogramPanel(valuesOf(games, &GameStats::score), "Score", kFirstLeft, kPanelTop);
    svg += histogramPanel(valuesOf(games, &GameStats::moves), "Moves per game", kSecondLeft, kPanelTop);
    return svg + "</svg>\n";
}

}  // namespace bot
