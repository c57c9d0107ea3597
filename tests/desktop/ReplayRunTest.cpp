// `--replay FILE` on the desktop program: a game the balance bot played on the instant rules
// plays on the board to the same end board, and a damaged replay gets a message naming its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "board/Replay.h"
#include "bot/BotGame.h"
#include "eng/ChildProcess.h"
#include "eng/ScratchFiles.h"

#ifdef PIP_GAME_PROGRAM

namespace {

// The exit code stays -1 unless the program ended by exiting, so a run ended by a signal can't
// match the 0, 1 or 2 the tests expect.
struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// Runs the program on `text` to its end; the output is read only after the wait, when the child
// can write no more.
ProgramRun replay(const eng::testing::ScratchFolder& folder, const std::string& text) {
    eng::testing::writeRaw(folder / "game.txt", text);
    const pid_t child = eng::testing::startProgram(PIP_GAME_PROGRAM, {"--replay", folder / "game.txt", "--headless"},
                                                   {"SDL_AUDIODRIVER=dummy"}, folder / "output.txt");
    const int status = eng::testing::waitForChild(child);
    // WEXITSTATUS has a meaning only if WIFEXITED holds, hence the check first.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, eng::testing::readRaw(folder / "output.txt")};
}

TEST(ReplayRun, ABotGameOnTheInstantRulesPlaysOnTheBoardToTheSameEnd) {
    eng::testing::ScratchFolder folder("pip-replay-run");
    board::Replay game;
    bot::BotSettings settings;
    const bot::GameStats stats =
        bot::playGame(bot::gameSeed(12, 0), settings, [](const board::BoardState&, const board::BoardMove&) {}, &game);
    // Stops the test when the bot used neither power-up, since the replay would then no longer
    // cover them; a change to the seed or the bot can trip this.
    ASSERT_GT(stats.trashUses + stats.grenadeUses, 0) << "a game that uses the power-ups too";
    const ProgramRun run = replay(folder, board::formatReplay(game));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The score comes from the instant rules' own stats, so the message ties the board's end to a
    // number worked out apart from it. For 80 moves it must begin "80 of 80 moves played".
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

// Waits up to `seconds` for `child`; a child still running then is killed and gives -1.
int exitCodeWithin(pid_t child, double seconds) {
    // Counts its sleeps, not clock time: 20 seconds are about 400 polls of 50 ms, and the real
    // wait can be somewhat longer. WNOHANG keeps each poll from blocking.
    for (double waited = 0; waited < seconds; waited += 0.05) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ::usleep(50000);
    }
    ::kill(child, SIGKILL);
    // A killed child stays a zombie until it is waited for.
    eng::testing::waitForChild(child);
    return -1;
}

// Whatever is given as the replay, the program answers at once: a pipe is not waited on.
TEST(ReplayRun, SomethingThatIsNoReplayFileIsRefusedAtOnce) {
    eng::testing::ScratchFolder folder("pip-replay-run");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* said;
    };
    // The pipe has no writer, so a plain open for reading would block, and /dev/zero never ends.
    // The ASSERT in the pipe's lambda leaves only that lambda; the loop still goes on.
    const Case cases[] = {
        {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "cannot read the replay: it is a pipe, a socket or a device, not a file"},
        {"a link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "cannot read the replay: it is a pipe, a socket or a device, not a file"},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         "cannot read the replay: it is a folder"},
        {"nothing", [](const std::string&) {}, "cannot read the replay: there is no such file"},
        {"too large", [](const std::string& p) { eng::testing::writeRaw(p, std::string(board::kMostReplayBytes + 1, '#')); },
         "the file is larger than a replay can be"},
    };
    for (const Case& c : cases) {
        std::string name = c.what;
        // A slash would split the name into folders; "a link to /dev/zero" becomes "a link to
        // _dev_zero".
        std::replace(name.begin(), name.end(), '/', '_');
        const std::string path = folder / (name + ".txt");
        c.make(path);
        const pid_t child = eng::testing::startProgram(PIP_GAME_PROGRAM, {"--replay", path, "--headless"},
                                                       {"SDL_AUDIODRIVER=dummy"}, folder / "output.txt");
        EXPECT_EQ(exitCodeWithin(child, 20), 2) << c.what << ": it must not wait";
        const std::string output = eng::testing::readRaw(folder / "output.txt");
        // The cases share output.txt, but the expected text starts with the case's own path, so
        // another case's message can't match.
        EXPECT_NE(output.find(path + ": " + c.said), std::string::npos) << c.what << ": " << output;
    }
}

TEST(ReplayRun, AReplayThatTheBoardCannotFollowFailsNamingTheMove) {
    eng::testing::ScratchFolder folder("pip-replay-run");
    const ProgramRun run = replay(folder, "pipstacks-replay 1\nseed 1\ndifficulty 45\nboard ....................................\n"
                                   "tray 12\nplace 1 0\nplace 2 0\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("1 of 2 moves played; the board would not take the next one (line 7: place 2 0: cell 0 is taken)"),
              std::string::npos)
        << run.output;
}

}  // namespace

#endif
