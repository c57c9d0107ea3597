// `--replay FILE` on the desktop program: a game the balance bot played on the instant rules
// plays on the board to the same end board, and a damaged replay gets a message naming its line.
#include <gtest/gtest.h>

#include <string>

#include "bot/BotGame.h"
#include "eng/ChildProcess.h"
#include "eng/ScratchFiles.h"

#ifdef PIP_GAME_PROGRAM

namespace {

struct ProgramRun {
    // Stays -1 when the program was ended by a signal and so has no exit code.
    int exitCode = -1;
    std::string output;
};

// Hands the replay text to the real program as a file, waits for it to end and returns its exit
// code and captured output. The file names are fixed, so a second call on the same folder would
// overwrite the first.
ProgramRun replay(const eng::testing::ScratchFolder& folder, const std::string& text) {
    eng::testing::writeRaw(folder / "game.txt", text);
    const pid_t child = eng::testing::startProgram(PIP_GAME_PROGRAM, {"--replay", folder / "game.txt", "--headless"},
                                                   {"SDL_AUDIODRIVER=dummy"}, folder / "output.txt");
    const int status = eng::testing::waitForChild(child);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, eng::testing::readRaw(folder / "output.txt")};
}

TEST(ReplayRun, ABotGameOnTheInstantRulesPlaysOnTheBoardToTheSameEnd) {
    eng::testing::ScratchFolder folder("pip-replay-run");
    board::Replay game;
    bot::BotSettings settings;
    // The callback that sees each move does nothing here; the game is recorded through the last
    // argument, whose moves are then played again.
    const bot::GameStats stats =
        bot::playGame(bot::gameSeed(12, 0), settings, [](const board::BoardState&, const board::BoardMove&) {}, &game);
    // Guards the choice of seed: if the bot's play changes so that it uses neither power-up, the
    // test stops here instead of quietly covering less.
    ASSERT_GT(stats.trashUses + stats.grenadeUses, 0) << "a game that uses the power-ups too";
    const ProgramRun run = replay(folder, board::formatReplay(game));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The move count must appear twice, as played and as recorded, and the score must be the one
    // the bot reached on the instant rules.
    EXPECT_NE(run.output.find(std::to_string(game.moves.size()) + " of " + std::to_string(game.moves.size()) +
                              " moves played; the board is the recorded end board (score " + std::to_string(stats.score) + ")"),
              std::string::npos)
        << run.output;
}

TEST(ReplayRun, ADamagedReplayIsRefusedWithItsLine) {
    eng::testing::ScratchFolder folder("pip-replay-run");
    const ProgramRun run = replay(folder, "pipstacks-replay 1\nseed 1\ndifficulty 45\nboard .\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("game.txt: line 4: the board is 36 dice"), std::string::npos) << run.output;
}

TEST(ReplayRun, AReplayThatTheBoardCannotFollowFailsNamingTheMove) {
    eng::testing::ScratchFolder folder("pip-replay-run");
    const ProgramRun run = replay(folder, "pipstacks-replay 1\nseed 1\ndifficulty 45\nboard ....................................\n"
                                   "tray 12\nplace 1 0\nplace 2 0\n");
    // A replay that can be read but not followed ends with 1, one that cannot be read with 2.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("1 of 2 moves played; the board would not take the next one (line 7: place 2 0: cell 0 is taken)"),
              std::string::npos)
        << run.output;
}

}  // namespace

#endif
