// The balance bot: the same seed gives the same games and the same report, each policy plays
// whole games within the rules, and the report's figures are what its games say.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CaseName.h"
#include "bot/BalanceReport.h"

namespace {

// Each game's seed is made from the run's seed and the game's index, so the number of games asked
// for does not enter it. Settings other than the policy keep their defaults, and the results stand
// in the order of play.
std::vector<bot::GameStats> run(std::uint32_t seed, bot::Policy policy, int games) {
    bot::BotSettings settings;
    settings.policy = policy;
    std::vector<bot::GameStats> played;
    for (int game = 0; game < games; ++game) played.push_back(bot::playGame(bot::gameSeed(seed, game), settings));
    return played;
}

// Counts newline characters, so a last line without one would not be counted.
std::size_t linesOf(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(BalanceBot, TheSameSeedGivesTheSameReportAndAnotherSeedAnotherOne) {
    // Both runs are formatted with this one description, so a difference between the reports can
    // only come from the games or the formatting.
    const bot::RunDescription description{7, {}};
    const std::vector<bot::GameStats> first = run(7, bot::Policy::GREEDY, 12);
    const std::vector<bot::GameStats> again = run(7, bot::Policy::GREEDY, 12);
    EXPECT_EQ(first, again);
    EXPECT_EQ(bot::formatReport(first, description), bot::formatReport(again, description));
    EXPECT_EQ(bot::formatCsv(first), bot::formatCsv(again));
    EXPECT_EQ(bot::formatHistogramsSvg(first, description), bot::formatHistogramsSvg(again, description));
    EXPECT_NE(bot::formatCsv(run(8, bot::Policy::GREEDY, 12)), bot::formatCsv(first));
}

// One row of the policy test. The flag chooses the power-up rule by name, and when it is false the
// game must not spend a single coin.
struct PolicyCase {
    bot::Policy policy;
    bool usesPowerUps;
};

class EveryPolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(EveryPolicy, PlaysWholeGamesToAFullGridWithinTheRules) {
    bot::BotSettings settings;
    settings.policy = GetParam().policy;
    // The result is dereferenced without a check, so both names must be ones that powerUpsFromName
    // knows.
    settings.powerUps = *bot::powerUpsFromName(GetParam().usesPowerUps ? "on" : "off");
    for (int game = 0; game < 6; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        int trashes = 0, grenades = 0;
        board::BoardState last;
        // The callback counts the power-ups on its own, so the totals in the stats are checked
        // against the moves themselves. It keeps a copy of the board each time; the last copy has
        // to be the board after the final move, as the checks for a full grid and equal move
        // counts rely on it.
        const bot::GameStats stats = bot::playGame(bot::gameSeed(3, game), settings,
                                                   [&](const board::BoardState& board, const board::BoardMove& move) {
                                                       trashes += move.kind == board::BoardMove::Kind::TRASH;
                                                       grenades += move.kind == board::BoardMove::Kind::GRENADE;
                                                       last = board;
                                                   });
        EXPECT_TRUE(last.isFull) << "the game ends on a full grid";
        EXPECT_EQ(stats.moves, last.moves);
        EXPECT_EQ(stats.score, last.score);
        EXPECT_EQ(stats.trashUses, trashes);
        EXPECT_EQ(stats.grenadeUses, grenades);
        // A trash costs 100 coins and a grenade 200, so two trashes and one grenade must show as
        // 400 spent.
        EXPECT_EQ(stats.coinsSpent, 100 * trashes + 200 * grenades);
        // As nothing is earned, the starting coins are the upper bound for the whole game.
        EXPECT_LE(stats.coinsSpent, settings.startCoins) << "a bot earns no coins";
        EXPECT_EQ(stats.coinsEarned, 0);
        if (!GetParam().usesPowerUps) {
            EXPECT_EQ(stats.coinsSpent, 0);
        }
        EXPECT_GE(stats.highestDie, 1);
        EXPECT_LE(stats.highestDie, 7);
    }
}

INSTANTIATE_TEST_SUITE_P(Policies, EveryPolicy,
                         ::testing::Values(PolicyCase{bot::Policy::RANDOM, true}, PolicyCase{bot::Policy::GREEDY, true},
                                           PolicyCase{bot::Policy::GREEDY, false}, PolicyCase{bot::Policy::LOOKAHEAD, true}),
                         [](const ::testing::TestParamInfo<PolicyCase>& info) {
                             // GoogleTest needs a different name for each parameter, and GREEDY
                             // appears twice, so the suffix tells its two cases apart.
                             return casename::fromText(bot::policyName(info.param.policy)) +
                                    (info.param.usesPowerUps ? "WithPowerUps" : "WithoutPowerUps");
                         });

TEST(BalanceBot, TheGreedyBotOutscoresTheRandomOne) {
    // The lambda is called on the spot to gather the scores. Both policies run with seed 11 and so
    // get the same 15 game seeds; comparing medians keeps one very long or short game from
    // deciding the result.
    const bot::Spread greedy = bot::spreadOf([] {
        std::vector<int> scores;
        for (const bot::GameStats& game : run(11, bot::Policy::GREEDY, 15)) scores.push_back(game.score);
        return scores;
    }());
    const bot::Spread random = bot::spreadOf([] {
        std::vector<int> scores;
        for (const bot::GameStats& game : run(11, bot::Policy::RANDOM, 15)) scores.push_back(game.score);
        return scores;
    }());
    EXPECT_GT(greedy.median, random.median);
}

TEST(BalanceReport, SpreadsAreNearestRankPercentiles) {
    // The values are out of order on purpose of the check: spreadOf has to rank them itself. With
    // ten values the 25th percentile has rank 2.5, rounded up to the third smallest, 3; the median
    // is the fifth, 5, and not the 5.5 between the middle two, which is the mean.
    const bot::Spread spread = bot::spreadOf({10, 1, 9, 2, 8, 3, 7, 4, 6, 5});
    EXPECT_EQ(spread.min, 1);
    EXPECT_EQ(spread.p10, 1);
    EXPECT_EQ(spread.p25, 3);
    EXPECT_EQ(spread.median, 5);
    EXPECT_EQ(spread.p75, 8);
    EXPECT_EQ(spread.p90, 9);
    EXPECT_EQ(spread.max, 10);
    EXPECT_DOUBLE_EQ(spread.mean, 5.5);
    // An empty list has no ranks to read and must give 0.
    EXPECT_EQ(bot::spreadOf({}).max, 0);
}

TEST(BalanceReport, TheCsvHasAHeaderAndOneLineAGameAndThePictureBothHistograms) {
    const std::vector<bot::GameStats> games = run(5, bot::Policy::RANDOM, 9);
    const std::string csv = bot::formatCsv(games);
    // Nine games make ten lines, which also means that the last line ends with a newline.
    EXPECT_EQ(linesOf(csv), games.size() + 1);
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(csv.rfind("game,seed,score,moves,highest_die,sevens_blasted,level,coins_earned,coins_spent,trash_uses,grenade_uses\n", 0), 0u);
    const std::string svg = bot::formatHistogramsSvg(games, {5, {}});
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find(">Score<"), std::string::npos);
    EXPECT_NE(svg.find(">Moves per game<"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    // Every game lands in one bar of each histogram.
    int counted = 0;
    // The number after each colon and space is read as a bar's count. std::stoi throws when no
    // number follows, so a title or label with that pair of characters in it would break this
    // scan. Nine games in two histograms must add up to 18.
    for (std::size_t at = svg.find(": "); at != std::string::npos; at = svg.find(": ", at + 1))
        counted += std::stoi(svg.substr(at + 2));
    EXPECT_EQ(counted, 2 * static_cast<int>(games.size()));
}

}  // namespace
