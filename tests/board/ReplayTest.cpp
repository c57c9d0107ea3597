// Replays: the text of a replay and its damage, the recording the board keeps of each game, and a
// recorded game played again on a board of its own ending on the same board.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "BoardTestSupport.h"
#include "CaseName.h"
#include "TwoWaysGame.h"
#include "board/BoardPlayer.h"
#include "board/BoardSnapshot.h"
#include "board/ReplayPlayer.h"
#include "eng/BackgroundWriter.h"
#include "eng/FileUtils.h"
#include "eng/Random.h"
#include "eng/ScratchFiles.h"

namespace {

using board::BoardMove;
using board_test::BoardFixture;

constexpr const char* kGoodReplay =
    "pipstacks-replay 1\n"
    "# a comment, and a blank line\n"
    "\n"
    "seed 4000000000\n"
    "difficulty 45\n"
    "board 1a..........................6g......\n"
    "tray 3b\n"
    "score 12\n"
    "moves 4\n"
    "last-chance no\n"
    "place 1 14 2.480\n"
    "trash 2 5.120\n"
    "grenade 20 9.007\r\n"
    "clear 9\n"
    "end ....................................  a1 30\n";

// Reads the text field by field, then goes once round through formatReplay and parseReplay. The
// last check compares two written texts with each other, not with kGoodReplay, so the comment, the
// blank line and the \r need not come back; what has to hold is that writing a replay that was
// read loses nothing a second writing would show.
TEST(ReplayText, AReplayReadsAsWrittenAndWritesAsRead) {
    board::ReplayError error;
    const std::optional<board::Replay> replay = board::parseReplay(kGoodReplay, error);
    ASSERT_TRUE(replay.has_value()) << error.describe();
    // 4000000000 is above 2147483647, the largest signed 32-bit number, so this holds only if the
    // seed is read as unsigned.
    EXPECT_EQ(replay->seed, 4000000000u);
    EXPECT_EQ(replay->difficulty, 45);
    EXPECT_EQ(board::gridText(replay->start.cells), "1a..........................6g......");
    EXPECT_EQ(replay->start.cells.at(0).diceType, DICE_TYPE_COLORED);
    EXPECT_EQ(replay->start.cells.at(1).diceType, DICE_TYPE_PLAIN);
    EXPECT_EQ(replay->start.cells.at(29).diceLevel, DICE_LEVEL_SEVEN);
    EXPECT_EQ(replay->start.cells.at(28).diceType, DICE_TYPE_COLORED);
    EXPECT_EQ(replay->start.tray[0].level, DICE_LEVEL_THREE);
    EXPECT_EQ(replay->start.tray[1].type, DICE_TYPE_PLAIN);
    EXPECT_EQ(replay->start.score, 12);
    EXPECT_EQ(replay->start.moves, 4);
    EXPECT_FALSE(replay->start.isLastChanceAvailable);
    ASSERT_EQ(replay->moves.size(), 4u);
    // The comparison covers box and cell, also where a kind of move has no use for one of them: a
    // throw carries cell -1, a grenade and a clear carry box 0.
    EXPECT_EQ(replay->moves[0].move, (BoardMove{BoardMove::Kind::PLACE, 1, 14}));
    EXPECT_EQ(replay->moves[1].move, (BoardMove{BoardMove::Kind::TRASH, 2, -1}));
    EXPECT_EQ(replay->moves[2].move, (BoardMove{BoardMove::Kind::GRENADE, 0, 20}));
    EXPECT_EQ(replay->moves[3].move, (BoardMove{BoardMove::Kind::CLEAR, 0, 9}));
    // The fallback of -1 turns a missing time into a plain failed comparison instead of an
    // exception from an empty optional.
    EXPECT_DOUBLE_EQ(replay->moves[1].time.value_or(-1), 5.12);
    EXPECT_FALSE(replay->moves[3].time.has_value());
    EXPECT_EQ(replay->moves[2].line, 13);
    ASSERT_TRUE(replay->end.has_value());
    EXPECT_EQ(replay->end->score, 30);

    const std::string written = board::formatReplay(*replay);
    const std::optional<board::Replay> again = board::parseReplay(written, error);
    ASSERT_TRUE(again.has_value()) << error.describe();
    EXPECT_EQ(board::formatReplay(*again), written);
}

// One broken text and the complaint it must bring. A line of 0 means that the fault belongs to no
// single line, as with an empty file or a start that lacks its tray; says is a fragment of the
// message, so the rest of the wording may change freely.
struct DamageCase {
    const char* what;
    std::string text;
    int line;
    const char* says;
};

class DamagedReplay : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedReplay, NamesTheLineAndWhatIsWrong) {
    const DamageCase& c = GetParam();
    board::ReplayError error;
    EXPECT_FALSE(board::parseReplay(c.text, error).has_value()) << c.what;
    EXPECT_EQ(error.line, c.line) << c.what << ": " << error.describe();
    EXPECT_NE(error.message.find(c.says), std::string::npos) << c.what << ": " << error.describe();
    if (c.line > 0) {
        EXPECT_EQ(error.describe().rfind("line " + std::to_string(c.line) + ": ", 0), 0u);
    }
}

const std::string kStart = "pipstacks-replay 1\nseed 7\ndifficulty 45\nboard ....................................\ntray 11\n";

// Several rows stand just past a limit: cell 36 when the last is 35, difficulty 101, and seed
// 4294967296, which is one more than 32 bits hold. The bytes that are no text are given with their
// length of 6, because a string made from the bare literal would end at the zero byte in its
// middle. The digit 7 is refused although the good replay has a seven, for that one is the plain
// g.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedReplay,
    ::testing::Values(
        DamageCase{"an empty file", "", 0, "no \"pipstacks-replay 1\""},
        DamageCase{"another file", "<?xml version=\"1.0\"?>\n<plist>\n", 1, "a replay starts with"},
        DamageCase{"bytes that are no text", std::string("\x01\xff\xfe\x00zz", 6), 1, "a replay starts with"},
        DamageCase{"a later version", "pipstacks-replay 2\n", 1, "version"},
        DamageCase{"no tray", "pipstacks-replay 1\nseed 7\ndifficulty 45\nboard ....................................\n", 0,
                   "where the game started"},
        DamageCase{"an unknown line", kStart + "jump 1 2\n", 6, "knows no \"jump\""},
        DamageCase{"a box that is no box", kStart + "place 3 14 1.0\n", 6, "tray box is 1 or 2"},
        DamageCase{"a cell off the grid", kStart + "place 1 36 1.0\n", 6, "cell is a number from 0 to 35"},
        DamageCase{"a grenade without a cell", kStart + "grenade\n", 6, "not written as a move"},
        DamageCase{"too much on a move", kStart + "trash 1 2 3\n", 6, "not written as a move"},
        DamageCase{"a negative time", kStart + "place 1 14 -1\n", 6, "seconds of 0 or more"},
        DamageCase{"a time that is no number", kStart + "place 1 14 soon\n", 6, "seconds of 0 or more"},
        DamageCase{"a time going back", kStart + "place 1 14 3.0\nplace 2 15 2.0\n", 7, "earlier than the move before"},
        DamageCase{"a short board", "pipstacks-replay 1\nboard .....\n", 2, "36 dice"},
        DamageCase{"a board with a stranger", "pipstacks-replay 1\nboard ...................x................\n", 2, "36 dice"},
        DamageCase{"a coloured seven", "pipstacks-replay 1\nboard ...................7................\n", 2, "36 dice"},
        DamageCase{"a tray of one", "pipstacks-replay 1\ntray 1\n", 2, "two dice"},
        DamageCase{"an empty tray box", "pipstacks-replay 1\ntray 1.\n", 2, "two dice"},
        DamageCase{"a seed too large", "pipstacks-replay 1\nseed 4294967296\n", 2, "seed is a whole number"},
        DamageCase{"a seed twice", "pipstacks-replay 1\nseed 1\nseed 2\n", 3, "given twice"},
        DamageCase{"a difficulty too high", "pipstacks-replay 1\ndifficulty 101\n", 2, "from 0 to 100"},
        DamageCase{"a negative score", kStart + "score -5\n", 6, "0 or more"},
        DamageCase{"a last chance that is neither", kStart + "last-chance maybe\n", 6, "yes or no"},
        DamageCase{"the start after a move", kStart + "place 1 14\nscore 3\n", 7, "comes before its moves"},
        DamageCase{"a move before the board", "pipstacks-replay 1\nplace 1 14\n", 2, "before the board"},
        DamageCase{"a broken end", kStart + "end ... 11 3\n", 6, "\"end\" is the grid"},
        DamageCase{"a move after the end", kStart + "end .................................... 11 0\nplace 1 1\n", 7,
                   "nothing may follow"},
        DamageCase{"a line far too long", kStart + "place 1 14 " + std::string(300, '1') + "\n", 6, "too long"}),
    casename::ByWhat());

// Damages the good text in one to four places per round, by replacing, removing or inserting a
// byte. The generator starts from a fixed number, so a failing round comes again on the next run.
// Four removals at most cannot empty the text, which keeps text.size() - 1 from wrapping below
// zero.
TEST(ReplayText, ScrambledReplaysNeverCrashAndBlameALineOfTheFile) {
    const std::string good = kGoodReplay;
    const int lines = static_cast<int>(std::count(good.begin(), good.end(), '\n'));
    std::mt19937 random(31);
    for (int round = 0; round < 3000; ++round) {
        std::string text = good;
        const int changes = std::uniform_int_distribution<int>(1, 4)(random);
        for (int change = 0; change < changes; ++change) {
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random);
            switch (std::uniform_int_distribution<int>(0, 2)(random)) {
                case 0: text[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random)); break;
                case 1: text.erase(at, 1); break;
                // The literal has nine characters, at positions 0 to 8; position 9 is its closing
                // zero, so a zero byte is among the insertions as well.
                default: text.insert(at, 1, "0 .-9\n#ax"[std::uniform_int_distribution<int>(0, 9)(random)]); break;
            }
        }
        board::ReplayError error;
        // Some damage leaves a readable replay, for example a changed letter inside the comment
        // line, so a successful parse is no failure and the round simply ends.
        if (board::parseReplay(text, error)) continue;
        EXPECT_GE(error.line, 0);
        // Each change adds one line break at most. The good text has 15, so after four changes no
        // blamed line may lie beyond 15 + 4 = 19.
        EXPECT_LE(error.line, lines + 4 * 1) << text;
        EXPECT_FALSE(error.message.empty());
    }
}

class ReplayTest : public BoardFixture {
protected:
    // Set in the constructor because GoogleTest builds the fixture before it calls SetUp, so the
    // choice is already made when the set-up begins.
    ReplayTest() { usesFreshProfile = true; }

    /// Leaves the board and moves to a new profile, as a playback does.
    void usePlaybackProfile() {
        // The board and its stage go first, so that neither is still in use when the game is
        // prepared on another folder. The old folder object stays alive in profile until the new
        // one is ready and is given up only by the assignment at the end.
        scene = nullptr;
        stage.reset();
        auto next = std::make_unique<eng::testing::ScratchFolder>("pip-replay-playback");
        board_test::prepareGame(theme, next->folder());
        profile = std::move(next);
    }

    /// The recording of the last board, as its file holds it once the board is left.
    board::Replay recordingOf(std::string& path) {
        path = scene->getReplayRecorder().getPath();
        EXPECT_FALSE(path.empty()) << "the game has a file";
        // The recorder writes after every move and once the board has settled.
        stage->step();
        // The file is written in the background. Without this wait the read below could meet a
        // file that is missing or lacks the last moves.
        eng::BackgroundWriter::getInstance().waitUntilIdle();
        const std::string text = eng::FileUtils::getInstance().getStringFromFile(path);
        board::ReplayError error;
        // The helper returns a value, and the fatal ASSERT macros work only in functions returning
        // void. A text that cannot be read is therefore noted with EXPECT, and the caller goes on
        // with an empty replay.
        std::optional<board::Replay> replay = board::parseReplay(text, error);
        EXPECT_TRUE(replay.has_value()) << error.describe() << "\n" << text;
        return replay.value_or(board::Replay{});
    }

    /// Plays `replay` on a new board on a profile of its own; returns the board when it has finished.
    board::BoardState playBack(const board::Replay& replay, std::string& outcome) {
        // The order matters: the fresh profile has to exist before prepareGame sets up the game on
        // it, and both have to be done before startBoard builds the board. Afterwards scene is the
        // playback's board, so a caller that needs the recorded board's state must take its
        // snapshot before calling this.
        usePlaybackProfile();
        board::ReplayPlayer player(replay);
        player.prepareGame();
        // Attaches the player while startBoard is still at work, before control returns here. The
        // lambda holds a reference to the local player, which is why the hook is cleared again as
        // soon as the board stands.
        onBoardBuilt = [&player](GameScene* board) { player.attach(board); };
        keepsSavedGame = true;
        startBoard();
        keepsSavedGame = false;
        onBoardBuilt = nullptr;
        // Runs in slices of half a second of stage time. The limit of 3600 seconds, or 7200
        // slices, keeps a playback that never finishes from hanging the test run.
        for (double waited = 0; !player.isFinished() && waited < 3600; waited += 0.5) stage->advance(0.5);
        outcome = player.describeOutcome();
        EXPECT_TRUE(player.hasPassed()) << outcome;
        return board::snapshotOf(*scene);
    }
};

TEST_F(ReplayTest, ARecordedGameReplaysToTheSameBoard) {
    // A whole game of drops, throws and grenades with the continue and its taps.
    skipToALongLevel();
    boardSeed = 404;
    startBoard();
    setCoins(1500);
    board_test::TwoWaysGame game(*stage, scene, 404);
    const board_test::TwoWaysResult played = game.play(600);
    // The message calls front(), which is evaluated only when the check fails, and then the list
    // has at least one entry.
    ASSERT_TRUE(played.failures.empty()) << played.failures.front();
    ASSERT_TRUE(played.wasContinued);
    // Taken before recordingOf, which steps the stage, and before playBack, which drops this
    // board.
    const board::BoardState recordedEnd = board::snapshotOf(*scene);
    std::string path;
    const board::Replay replay = recordingOf(path);
    EXPECT_EQ(static_cast<int>(replay.moves.size()), played.moves);
    EXPECT_EQ(replay.start.moves, 0);
    EXPECT_EQ(board::gridText(replay.start.cells), std::string(36, '.'));
    ASSERT_TRUE(replay.end.has_value());
    EXPECT_EQ(board::boardDifference(recordedEnd, *replay.end, false), "");

    std::string outcome;
    const board::BoardState replayed = playBack(replay, outcome);
    EXPECT_EQ(board::boardDifference(recordedEnd, replayed, false), "") << outcome;
    // The playback, recorded in its turn, is the same game.
    std::string againPath;
    // scene now points at the playback's board, so this reads the second recording. Seeds and
    // moves are compared but not times, and the ASSERT on the sizes keeps the index below inside
    // both lists.
    const board::Replay again = recordingOf(againPath);
    EXPECT_EQ(again.seed, replay.seed);
    ASSERT_EQ(again.moves.size(), replay.moves.size());
    for (std::size_t k = 0; k < replay.moves.size(); ++k) EXPECT_EQ(again.moves[k].move, replay.moves[k].move) << k;
}

TEST_F(ReplayTest, QuickDropsWhileMergesPlayReplayAtTheirTimes) {
    // Dice dropped at random moments, often while the merges of earlier moves still play: the
    // playback must drop each at the moment it was dropped to end on the same board.
    skipToALongLevel();
    boardSeed = 77;
    startBoard();
    std::mt19937 choices(77);
    for (int move = 0; move < 300 && !scene->getIsGameFinished(); ++move) {
        // The list is built anew for each move because merges free cells between drops. Picking
        // from it needs at least one free cell, as the size is unsigned and 0 - 1 would wrap to a
        // huge number.
        std::vector<int> empty;
        for (const auto& [index, record] : scene->getGridCells())
            if (!record.isAllocated) empty.push_back(index);
        dropOn(std::uniform_int_distribution<int>(1, 2)(choices),
               empty[std::uniform_int_distribution<std::size_t>(0, empty.size() - 1)(choices)]);
        // Waits 0 to 30 frames. After a 0 the next drop comes with no frame in between, so it
        // surely lands while the previous move is still playing out.
        stage->advance(std::uniform_int_distribution<int>(0, 30)(choices) * eng::HeadlessStage::kFrame);
    }
    stage->advance(3);
    ASSERT_TRUE(scene->getIsGameFinished());
    const board::BoardState recordedEnd = board::snapshotOf(*scene);
    std::string path, outcome;
    const board::Replay replay = recordingOf(path);
    const board::BoardState replayed = playBack(replay, outcome);
    EXPECT_EQ(board::boardDifference(recordedEnd, replayed, false), "") << outcome;
}

TEST_F(ReplayTest, AResumedGameIsRecordedFromTheBoardItResumed) {
    skipToALongLevel();
    startBoard();
    {
        // The player works on the scene it is given, so it lives in a block that closes before
        // startBoard replaces that scene.
        board::BoardPlayer player(scene);
        // The box follows from the cell: 14, 20 and 8 are even and use box 1, while 15 and 21 use
        // box 2.
        for (int cell : {14, 15, 20, 21, 8})
            player.queue(BoardMove{BoardMove::Kind::PLACE, cell % 2 + 1, cell});
        while (!player.isIdle()) stage->step();
        ASSERT_FALSE(player.getProblem().has_value()) << player.getProblem()->describe();
    }
    const board::BoardState left = board::snapshotOf(*scene);
    keepsSavedGame = true;
    startBoard();  // leaves the board and comes back to the saved game
    keepsSavedGame = false;
    EXPECT_TRUE(scene->getReplayRecorder().getPath().empty()) << "no file before the first move";
    {
        board::BoardPlayer player(scene);
        for (int cell : {0, 1, 30, 35}) player.queue(BoardMove{BoardMove::Kind::PLACE, cell % 2 + 1, cell});
        player.queue(BoardMove{BoardMove::Kind::TRASH, 1, -1});
        while (!player.isIdle()) stage->step();
        ASSERT_FALSE(player.getProblem().has_value()) << player.getProblem()->describe();
    }
    const board::BoardState recordedEnd = board::snapshotOf(*scene);
    std::string path, outcome;
    const board::Replay replay = recordingOf(path);
    EXPECT_EQ(board::boardDifference(left, replay.start, false), "") << "the recording starts from the resumed board";
    EXPECT_EQ(replay.start.moves, left.moves);
    // Four placements and one throw, all made after the resume. The five moves of the first
    // sitting are part of the starting board and must not turn up here.
    EXPECT_EQ(replay.moves.size(), 5u);
    const board::BoardState replayed = playBack(replay, outcome);
    EXPECT_EQ(board::boardDifference(recordedEnd, replayed, false), "") << outcome;
}

TEST_F(ReplayTest, AMoveTheBoardCannotTakeStopsThePlaybackAtItsLine) {
    board::ReplayError error;
    const std::optional<board::Replay> replay = board::parseReplay(
        "pipstacks-replay 1\nseed 3\ndifficulty 45\nboard ..............1.....................\ntray 22\n"
        "place 1 0\nplace 2 14\nplace 1 5\n",
        error);
    ASSERT_TRUE(replay.has_value()) << error.describe();
    usePlaybackProfile();
    board::ReplayPlayer player(*replay);
    player.prepareGame();
    onBoardBuilt = [&player](GameScene* board) { player.attach(board); };
    keepsSavedGame = true;
    startBoard();
    onBoardBuilt = nullptr;
    for (int second = 0; second < 30 && !player.isFinished(); ++second) stage->advance(1);
    ASSERT_TRUE(player.isFinished());
    EXPECT_FALSE(player.hasPassed());
    EXPECT_NE(player.describeOutcome().find("line 7: place 2 14: cell 14 is taken"), std::string::npos)
        << player.describeOutcome();
    EXPECT_NE(player.describeOutcome().find("1 of 3 moves played"), std::string::npos) << player.describeOutcome();
}

// A replay that cannot be written (a full disk, here a folder in the file's way) is said once on
// the terminal and counted, so that a headless run ends saying it could not save everything.
TEST_F(ReplayTest, AReplayThatCannotBeWrittenIsSaid) {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    const std::string path = files.getWritablePath() + board::ReplayRecorder::kFolder + "replay_1.txt";
    // Writing a file below path makes replay_1.txt itself a folder. On a fresh profile that is the
    // name the first recorded game takes, so the recorder runs into it.
    eng::testing::writeRaw(path + "/in-the-way", "a folder where the replay goes");
    startBoard();
    // The count belongs to a shared instance and may already be above zero from earlier tests, so
    // only its growth is checked.
    const std::size_t failedBefore = files.getFailedWriteCount();
    testing::internal::CaptureStderr();
    {
        board::BoardPlayer player(scene);
        // Two moves in boxes 1 and 2, so the recorder has more than one occasion to write. With a
        // single move the check that the failure is said once would prove little.
        for (int cell : {0, 1}) player.queue(BoardMove{BoardMove::Kind::PLACE, cell + 1, cell});
        while (!player.isIdle()) stage->step();
    }
    // The message has to be out before the captured text is fetched; a write still waiting in the
    // background would report too late.
    eng::BackgroundWriter::getInstance().waitUntilIdle();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_GT(files.getFailedWriteCount(), failedBefore);
    const std::string line = "files: could not save \"" + path + "\"";
    EXPECT_NE(said.find(line), std::string::npos) << said;
    // The first and the last occurrence being the same place means that the line stands there
    // exactly once.
    EXPECT_EQ(said.find(line), said.rfind(line)) << "said once: " << said;
    std::filesystem::remove_all(path);
}

TEST_F(ReplayTest, TheLastTenGamesAreKeptAndTheNewestIsNamed) {
    std::string firstPath;
    // Plays one game more than are kept. Game number n places its only die on cell n, so a file's
    // first move tells which game it holds: cell 10 marks the eleventh.
    for (int game = 0; game < board::ReplayRecorder::kKeptReplays + 1; ++game) {
        startBoard();
        board::BoardPlayer player(scene);
        player.queue(BoardMove{BoardMove::Kind::PLACE, 1, game});
        while (!player.isIdle()) stage->step();
        if (game == 0) firstPath = scene->getReplayRecorder().getPath();
    }
    const std::string path = scene->getReplayRecorder().getPath();
    EXPECT_EQ(path, firstPath) << "the eleventh game takes the first one's file";
    startBoard();
    eng::FileUtils& files = eng::FileUtils::getInstance();
    const std::string folder = files.getWritablePath() + board::ReplayRecorder::kFolder;
    EXPECT_EQ(files.getStringFromFile(folder + board::ReplayRecorder::kLastFile), "1\n");
    board::ReplayError error;
    const std::optional<board::Replay> newest = board::parseReplay(files.getStringFromFile(path), error);
    ASSERT_TRUE(newest.has_value()) << error.describe();
    EXPECT_EQ(newest->moves.at(0).move.cellIndex, board::ReplayRecorder::kKeptReplays);
    // A damaged name of the newest starts again from the first file.
    eng::testing::writeRaw(folder + board::ReplayRecorder::kLastFile, "eleven");
    board::BoardPlayer player(scene);
    player.queue(BoardMove{BoardMove::Kind::PLACE, 1, 3});
    while (!player.isIdle()) stage->step();
    EXPECT_EQ(scene->getReplayRecorder().getPath(), folder + "replay_1.txt");
}

}  // namespace
