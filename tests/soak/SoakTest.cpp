// The soak: seeded bot games on the instant rules whose board goes through the saved-game file
// (written, read back, compared) after every move, and games of the animated scene on the
// headless stage with drops, throws and grenades, checked against the instant rules and the saved
// game after every move. A few games of each in ./test; tools/soak.sh runs 1 000 and 50.
//
//   PIP_SOAK_BOT_GAMES     bot games (default 5)
//   PIP_SOAK_SCENE_GAMES   games on the scene (default 2)
//   PIP_SOAK_SEED          the run's seed (default 1)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BoardTestSupport.h"
#include "TwoWaysGame.h"
#include "board/BoardSnapshot.h"
#include "board/Replay.h"
#include "board/SavedGameFile.h"
#include "bot/BotGame.h"
#include "eng/FileUtils.h"
#include "eng/ScratchFiles.h"

namespace {

/// How many failures the summary spells out; the rest are only counted.
constexpr std::size_t kFailuresShown = 10;

int fromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value >= 0 && value <= 1000000 ? static_cast<int>(value) : fallback;
}

std::uint32_t runSeed() { return static_cast<std::uint32_t>(fromEnvironment("PIP_SOAK_SEED", 1)); }

/// The board as the saved game keeps it.
board::SavedGame savedFormOf(const board::BoardState& board) {
    board::SavedCounters counters;
    counters.score = board.score;
    counters.watchVideoChance = board.isLastChanceAvailable;
    counters.gameMoves = board.moves;
    return board::SavedGame::fromBoard(board.cells, counters, {1, board.tray[0].type, board.tray[0].level},
                                       {2, board.tray[1].type, board.tray[1].level});
}

/// What a read saved game says the board is: grid, tray, score and dice placed.
board::BoardState boardOf(const board::SavedGame& saved) {
    board::BoardState board;
    for (const auto& [index, cell] : saved.cells)
        if (cell.isAllocated) board::placeDiceOnCell(board.cells, index, cell.diceType, cell.diceLevel);
    if (saved.block1) board.tray[0] = {saved.block1->diceType, saved.block1->diceLevel};
    if (saved.block2) board.tray[1] = {saved.block2->diceType, saved.block2->diceLevel};
    board.score = saved.score.value_or(-1);
    board.moves = saved.xp.value_or(-1);
    return board;
}

/// Failures of a soak, counted, the first few kept for the summary.
struct Tally {
    long long moves = 0;
    int games = 0;
    int failures = 0;
    std::vector<std::string> shown;

    void fail(const std::string& what) {
        ++failures;
        if (shown.size() < kFailuresShown) shown.push_back(what);
    }
    void report(const char* kind) const {
        std::printf("soak: %s games %d, moves %lld, failures %d\n", kind, games, moves, failures);
        for (const std::string& what : shown) std::printf("soak failure: %s\n", what.c_str());
        std::fflush(stdout);
    }
};

bot::Policy policyOfGame(int game) {
    if (game % 5 == 0) return bot::Policy::RANDOM;
    if (game % 10 == 9) return bot::Policy::LOOKAHEAD;
    return bot::Policy::GREEDY;
}

TEST(Soak, BotGamesSurviveTheSavedGameAfterEveryMove) {
    eng::testing::ScratchFolder folder("pip-soak-bot");
    eng::FileUtils& files = eng::FileUtils::getInstance();
    const std::string writable = files.getWritablePath();
    files.setWritablePath(folder.folder());
    board::SavedGameFile file;
    Tally tally;
    const int games = fromEnvironment("PIP_SOAK_BOT_GAMES", 5);
    for (int game = 0; game < games; ++game) {
        bot::BotSettings settings;
        settings.policy = policyOfGame(game);
        const std::uint32_t seed = bot::gameSeed(runSeed(), game);
        const std::string name = "bot game " + std::to_string(game) + " (seed " + std::to_string(seed) + ", " +
                                 bot::policyName(settings.policy) + ")";
        const bot::GameStats stats = bot::playGame(seed, settings, [&](const board::BoardState& board, const board::BoardMove& move) {
            const std::string when = name + ", move " + std::to_string(board.moves) + " (" + board::moveText(move) + ")";
            const board::SavedGame saved = savedFormOf(board);
            if (!file.write(saved)) return tally.fail(when + ": the saved game was not written");
            const std::optional<board::SavedGame> read = file.read();
            if (!read) return tally.fail(when + ": the saved game did not read back");
            if (const std::string difference = board::boardDifference(board, boardOf(*read), false); !difference.empty())
                tally.fail(when + ": the saved game differs: " + difference);
            if (read->xp != board.moves || read->watchVideoChance != board.isLastChanceAvailable)
                tally.fail(when + ": the saved counters differ");
        });
        tally.moves += stats.moves;
        ++tally.games;
        if (stats.moves == 0) tally.fail(name + ": no move was played");
    }
    file.remove();
    files.setWritablePath(writable);
    tally.report("bot");
    EXPECT_EQ(tally.failures, 0);
}

class SceneSoak : public board_test::BoardFixture {
protected:
    SceneSoak() { usesFreshProfile = true; }
};

TEST_F(SceneSoak, SceneGamesWithDragsThrowsAndGrenadesKeepEveryRecordRight) {
    Tally tally;
    const int games = fromEnvironment("PIP_SOAK_SCENE_GAMES", 2);
    for (int game = 0; game < games; ++game) {
        const std::uint32_t seed = bot::gameSeed(runSeed() + 1000, game);
        skipToALongLevel();
        boardSeed = seed;
        startBoard();
        setCoins(1500);
        const std::string name = "scene game " + std::to_string(game) + " (seed " + std::to_string(seed) + ")";
        board_test::TwoWaysGame twoWays(*stage, scene, seed);
        const board_test::TwoWaysResult result =
            twoWays.play(600, [&](const std::string& when, std::vector<std::string>& failures) {
                // The scene saves after every move while the game goes on.
                if (scene->getIsGameFinished()) return;
                board::SavedGameFile::flushAll();
                const std::optional<board::SavedGame> read = board::SavedGameFile().read();
                if (!read) return failures.push_back(when + ": no saved game");
                const std::string difference = board::boardDifference(board::snapshotOf(*scene), boardOf(*read), false);
                if (!difference.empty()) failures.push_back(when + ": the saved game differs: " + difference);
            });
        tally.moves += result.moves;
        ++tally.games;
        for (const std::string& failure : result.failures) tally.fail(name + ", " + failure);
        if (!result.isOver) tally.fail(name + ": the game did not end in " + std::to_string(result.moves) + " moves");
        expectRecordsAgreeWithDice();
        if (::testing::Test::HasFailure()) tally.fail(name + ": the cell records disagree with the dice on the grid");
    }
    tally.report("scene");
    EXPECT_EQ(tally.failures, 0);
}

}  // namespace
