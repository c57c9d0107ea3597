// The board and its saved game on the headless stage: what a visit leaves is what the next visit
// finds, a full board ends at once, a finished game leaves no file, and many seeded games of
// moves, trashes, grenades and taps to clear always save the board they show.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "BoardTestSupport.h"
#include "board/BoardSnapshot.h"
#include "board/SavedGameFile.h"
#include "core/GameConstants.h"
#include "core/StoredKeys.h"
#include "eng/ChildProcess.h"
#include "eng/Random.h"
#include "eng/ScratchFiles.h"

namespace {

using board_test::BoardFixture;

// Compares two views of one game: what the running scene shows and what can be read back from disk
// after pending writes are flushed. Each visit is a startBoard call, and keepsSavedGame decides
// whether that start keeps the game left before it. The helpers replace the scene, so a test has
// to copy whatever it wants to compare before it leaves.
class SavedBoardTest : public BoardFixture {
protected:
    SavedBoardTest() { usesFreshProfile = true; }
    RGame* game() const { return RGame::getInstance(); }

    /// Leaves the board (the scene goes, flushing its save) and comes back to a new one.
    void leaveAndComeBack() {
        // The flag is raised for this one start only; a later startBoard in the same test runs
        // with it off again.
        keepsSavedGame = true;
        startBoard();
        keepsSavedGame = false;
    }
    // Flushes first, because a save may still be waiting to be written, then reads through a new
    // SavedGameFile, so the answer comes from the file and not from the scene. It also works after
    // the stage has been destroyed.
    std::optional<board::SavedGame> fileNow() {
        board::SavedGameFile::flushAll();
        return board::SavedGameFile().read();
    }
    /// The file holds exactly the board the scene shows.
    void expectFileHoldsTheBoard(const std::string& when) {
        // Callers check many turns in one test, so the label tells which of them a failure belongs
        // to.
        SCOPED_TRACE(when);
        const std::optional<board::SavedGame> saved = fileNow();
        ASSERT_TRUE(saved.has_value());
        for (const auto& [index, record] : scene->getGridCells()) {
            auto it = saved->cells.find(index);
            // Must be fatal, since the iterator is used on the next lines. It leaves only this
            // helper, so a caller that loops has to look for the fatal failure itself.
            ASSERT_NE(it, saved->cells.end()) << "cell " << index;
            EXPECT_EQ(it->second.isAllocated, record.isAllocated) << "cell " << index;
            // For an empty cell only the emptiness has to match; its leftover kind and level are
            // not compared.
            if (record.isAllocated) {
                EXPECT_EQ(it->second.diceType, record.diceType) << "cell " << index;
                EXPECT_EQ(it->second.diceLevel, record.diceLevel) << "cell " << index;
            }
        }
        // Tray boxes are numbered from 1 and this array from 0, hence box - 1 below.
        const std::optional<board::SavedTrayDice> blocks[2] = {saved->block1, saved->block2};
        for (int box = 1; box <= 2; ++box) {
            ASSERT_TRUE(blocks[box - 1].has_value());
            EXPECT_EQ(blocks[box - 1]->diceType, scene->getTrayDice(box)->getDiceType()) << "tray " << box;
            EXPECT_EQ(blocks[box - 1]->diceLevel, scene->getTrayDice(box)->getDiceLevel()) << "tray " << box;
        }
        // A missing score or move count reads as -1 and so fails even against a real 0, while a
        // missing video chance counts as false.
        EXPECT_EQ(saved->score.value_or(-1), scene->getCurrentScore());
        EXPECT_EQ(saved->xp.value_or(-1), scene->getGameMoves());
        EXPECT_EQ(saved->watchVideoChance.value_or(false), scene->getLastChanceAvailable());
    }
    /// Ten twos around cell 14 and a two in tray box 1: dropped on 14 they merge, eleven dice, into a three.
    void prepareElevenDiceMerge() {
        // Indices run six to a row, so 12 to 17 is the whole row of cell 14, and 2, 8, 20, 26 and
        // 32 are the rest of its column: 5 + 5 placed dice and the dropped one make eleven.
        for (int cellIndex : {12, 13, 15, 16, 17, 8, 2, 20, 26, 32}) put(cellIndex, DICE_LEVEL_TWO);
        setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
    }
    /// The analytics events of that name sent while the board started.
    int trackedAtStart(const std::string& event) const {
        int count = 0;
        for (const auto& call : startCalls)
            if (call.methodName == "trackEvent" && std::get<std::string>(call.arguments.at(0)) == event) ++count;
        return count;
    }
};

TEST_F(SavedBoardTest, AGameLeftAfterThreeMovesComesBackAsItWas) {
    put(15, DICE_LEVEL_TWO);
    put(16, DICE_LEVEL_TWO);
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
    dropOn(1, 14);
    stage->advance(2);
    dropOn(2, 0);
    stage->advance(1);
    dropOn(1, 35);
    stage->advance(1);
    // A copy of its own, as are the values below: leaving replaces the scene they are read from.
    const board::GridCells before = scene->getGridCells();
    const DICE_LEVEL trayLevels[2] = {scene->getTrayDice(1)->getDiceLevel(), scene->getTrayDice(2)->getDiceLevel()};
    const int score = scene->getCurrentScore();
    const int moves = scene->getGameMoves();
    // With a score of 0 the comparison after the return would also pass on a board that had
    // restored nothing.
    ASSERT_GT(score, 0);

    leaveAndComeBack();
    // Shows that the start took the resume path, apart from what the board looks like.
    EXPECT_EQ(trackedAtStart("game_resume"), 1);
    EXPECT_EQ(scene->getCurrentScore(), score);
    EXPECT_EQ(scene->getHud().getScoreLabel()->getString(), std::to_string(score));
    EXPECT_EQ(scene->getGameMoves(), moves);
    EXPECT_TRUE(scene->getLastChanceAvailable());
    for (const auto& [index, record] : before) {
        EXPECT_EQ(cell(index).isAllocated, record.isAllocated) << index;
        EXPECT_EQ(cell(index).diceLevel, record.diceLevel) << index;
        if (record.isAllocated) {
            EXPECT_EQ(cell(index).diceType, record.diceType) << index;
        }
    }
    EXPECT_EQ(scene->getTrayDice(1)->getDiceLevel(), trayLevels[0]);
    EXPECT_EQ(scene->getTrayDice(2)->getDiceLevel(), trayLevels[1]);
    expectRecordsAgreeWithDice();
    for (DiceElement* dice : standingDice()) EXPECT_NEAR(dice->getScale(), 1, 0.01f) << "grown by the entrance";
}

TEST_F(SavedBoardTest, ARestoredFullBoardEndsAtOnceAndTheFileGoes) {
    fillAllBut({});
    // The dice were placed directly and not by moves, so the full board is saved by an explicit
    // call before leaving.
    scene->saveTheGameProgress();
    leaveAndComeBack();  // the fixture's own wait is 1.5 s; the check comes at 7/12 s
    EXPECT_TRUE(scene->getIsGameFinished());
    EXPECT_TRUE(scene->getIsResultPanelShown());
    EXPECT_FALSE(board::SavedGameFile().exists());
}

TEST_F(SavedBoardTest, AfterAGameOverAndContinueTheNextVisitStartsFresh) {
    fillAllBut({});
    // The board was filled without a move, so the check for the end of the game is called by hand.
    scene->checkGameOverCondition();
    stage->advance(1);
    scene->buttonAction(GameScene::kGameOverContinueTag);
    stage->advance(1);
    EXPECT_FALSE(board::SavedGameFile().exists());
    leaveAndComeBack();
    EXPECT_EQ(trackedAtStart("game_start"), 1);
    EXPECT_EQ(trackedAtStart("game_resume"), 0);
    // An empty board shows that neither the full board nor what was left after the continue came
    // back.
    EXPECT_EQ(board::countEmptyCells(scene->getGridCells()), board::kCellCount);
}

TEST_F(SavedBoardTest, NothingIsWrittenWhileTheTutorialIsDue) {
    // Starts without a file, so one found at the end could only have been written while the
    // tutorial flag was set.
    board::SavedGameFile().remove();
    game()->setTutorial(true);
    put(3, DICE_LEVEL_FOUR);
    scene->saveTheGameProgress();
    scene = nullptr;
    // Destroying the stage covers the save made on leaving as well as the explicit one above.
    stage.reset();
    EXPECT_FALSE(board::SavedGameFile().exists());
    // RGame is a single shared instance, so the flag is put back for whatever runs after this
    // test.
    game()->setTutorial(false);
}

TEST_F(SavedBoardTest, ASevenBlastSavesThePointsOfItsMove) {
    // No per-move check follows a blast: the save after it must hold the move's score too.
    put(0, DICE_LEVEL_SEVEN, DICE_TYPE_PLAIN);
    put(2, DICE_LEVEL_SEVEN, DICE_TYPE_PLAIN);
    setTray(1, DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN);
    dropOn(1, 1);
    stage->advance(2);
    // Three sevens in cells 0, 1 and 2 score 3 * 7 = 21. Nothing higher takes their place, so the
    // drop cell ends up empty.
    ASSERT_EQ(scene->getCurrentScore(), 21);
    EXPECT_FALSE(cell(1).isAllocated);
    expectFileHoldsTheBoard("after the blast");
}

TEST_F(SavedBoardTest, SeededGamesAlwaysSaveTheBoardTheyShow) {
    // Moves, trashes and grenades at random; a full board continues once into tap-to-clear.
    for (std::uint32_t seed : {3u, 17u, 29u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RGame::getInstance()->setPlayerXp(6 * 200 * 201);  // far into a long level: no level-up panel
        startBoard();
        setCoins(100000);
        // The choices below are drawn from this generator, so the seed named in a failure's trace
        // repeats them.
        eng::random::seed(seed);
        // A fatal failure inside expectFileHoldsTheBoard returns only from that helper; this
        // condition is what ends the run.
        for (int turn = 0; turn < 40 && !::testing::Test::HasFatalFailure(); ++turn) {
            const int action = eng::random::uniformInt(1, 10);
            std::vector<int> empty, occupied;
            // Sorted anew each turn, since one move can fill a cell and empty many others through
            // a chain.
            for (const auto& [index, record] : scene->getGridCells())
                (record.isAllocated ? occupied : empty).push_back(index);
            if (scene->getIsTapToClear()) {
                stage->tap(cellInWorld(occupied[eng::random::uniformInt(0, static_cast<int>(occupied.size()) - 1)]));
            } else if (scene->getIsGameFinished()) {
                // Asks for the continue. If it opens tap-to-clear, the next turn starts tapping;
                // if not, this seed's game is over. Either way the file check below is skipped for
                // this turn.
                game()->sendCustomEvent(kEventVideoGameOver, true);
                stage->advance(0.5);
                if (!scene->getIsTapToClear()) break;  // the one continue is spent
                continue;
            } else if (action == 1) {
                pickUp(eng::random::uniformInt(1, 2));
                moveHeldTo(scene->getBoardLayer()->convertToWorldSpace(scene->getTrash().getSlot()->getPosition()));
                stage->touchUp(finger);
            } else if (action == 2 && !occupied.empty()) {
                // Action 2 on a board without dice falls through to a plain drop, because a
                // grenade needs a die to hit.
                scene->diceToGrenadeAction(scene->getGridCells().at(
                    occupied[eng::random::uniformInt(0, static_cast<int>(occupied.size()) - 1)]));
            } else {
                // Relies on a full board having been caught by the branches above: with no empty
                // cell the range would be 0 to -1.
                dropOn(eng::random::uniformInt(1, 2), empty[eng::random::uniformInt(0, static_cast<int>(empty.size()) - 1)]);
            }
            // Lets the chain and its animations end, so that the scene shows the same state the
            // file should hold.
            stage->advance(2.5);
            // A finished game has no file to compare with.
            if (!scene->getIsGameFinished()) expectFileHoldsTheBoard("turn " + std::to_string(turn));
        }
    }
}

TEST_F(SavedBoardTest, LeavingAMomentAfterABigMergeKeepsItsWholeResult) {
    struct Way {
        const char* what;
        std::function<void()> leave;
    };
    const Way ways[] = {
        {"the home button", [this] { scene->buttonAction(board::BoardHud::kHomeTag); stage->advance(1); }},
        {"the back key", [this] { stage->pressKey(eng::KeyCode::BACK); stage->advance(1); }},
        {"going to the background", [] { board::SavedGameFile::flushAll(); }},
        {"quitting", [this] { stage.reset(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        startBoard();
        prepareElevenDiceMerge();
        dropOn(1, 14);
        // Far too short for the merge to play out: the file must already hold the decided result,
        // not the dice still on screen.
        stage->advance(0.05);
        way.leave();
        // What a kill at this moment leaves, and what the next visit shows.
        const std::optional<board::SavedGame> saved = fileNow();
        ASSERT_TRUE(saved.has_value());
        // Eleven twos score 11 * 2 = 22.
        EXPECT_EQ(saved->score.value_or(-1), 22);
        EXPECT_EQ(saved->cells.at(14).diceLevel, DICE_LEVEL_THREE);
        int occupied = 0;
        for (const auto& [index, savedCell] : saved->cells) occupied += savedCell.isAllocated;
        EXPECT_EQ(occupied, 1) << "the ten merged dice are gone, the three stands";
        // Starts a new board, so it also serves the quitting case, where the stage is already
        // gone.
        leaveAndComeBack();
        EXPECT_EQ(scene->getCurrentScore(), 22);
        EXPECT_EQ(cell(14).diceLevel, DICE_LEVEL_THREE);
        EXPECT_EQ(board::countEmptyCells(scene->getGridCells()), board::kCellCount - 1);
    }
}

TEST_F(SavedBoardTest, AThrowIsKeptWithItsNewDieAndItsPriceAtOnce) {
    setCoins(500);
    pickUp(1);
    moveHeldTo(scene->getBoardLayer()->convertToWorldSpace(scene->getTrash().getSlot()->getPosition()));
    stage->touchUp(finger);
    // The die is still on its way into the trash: what a kill now leaves.
    const std::optional<board::DrawnDice> redraw = scene->getThrownDiceRedraw(1);
    ASSERT_TRUE(redraw.has_value());
    const std::optional<board::SavedGame> saved = fileNow();
    ASSERT_TRUE(saved.has_value() && saved->block1.has_value());
    EXPECT_EQ(saved->block1->diceType, redraw->type);
    EXPECT_EQ(saved->block1->diceLevel, redraw->level);
    const eng::ValueMap stored = storedOnDisk();
    // The throw costs 100 of the 500 coins, and the price must reach the disk together with the
    // new die. A missing key reads as -1 and fails.
    EXPECT_EQ(stored.count(keys::kCoins) ? stored.at(keys::kCoins).asInt() : -1, 400);
    stage->advance(0.5);
    // Once the die has landed the pending redraw is cleared and the tray shows that same die, so
    // nothing is drawn a second time.
    EXPECT_FALSE(scene->getThrownDiceRedraw(1).has_value());
    EXPECT_EQ(scene->getTrayDice(1)->getDiceType(), redraw->type);
    EXPECT_EQ(scene->getTrayDice(1)->getDiceLevel(), redraw->level);
}

// The board process of the kill test: it runs only when started by it, in the folder it names.
constexpr const char* kKillChildFolder = "PIP_BOARD_KILL_FOLDER";
// Empty marker files through which the child reports to the test: the first appears once the
// starting board is on disk, the second once the finished move is.
constexpr const char* kReadyFile = "chain-ready";
constexpr const char* kSettledFile = "chain-settled";
/// The drop cell of the scripted chain.
constexpr int kChainCell = 14;

/// A five dropped on cell 14 rises to a six (fives beside it), a seven (sixes below it) and
/// blows away with the sevens above it: three merges and a blast.
void prepareChainWithBlast(GameScene& scene) {
    // The levels allow one step at a time: three fives make a six on cell 14, which meets the
    // sixes in 8 and 2; the seven that follows meets those in 20 and 26.
    for (int cellIndex : {13, 12}) scene.putDiceOnCell(cellIndex, DICE_TYPE_COLORED, DICE_LEVEL_FIVE);
    for (int cellIndex : {8, 2}) scene.putDiceOnCell(cellIndex, DICE_TYPE_COLORED, DICE_LEVEL_SIX);
    for (int cellIndex : {20, 26}) scene.putDiceOnCell(cellIndex, DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN);
    DiceElement* tray = scene.getTrayDice(1);
    tray->setDiceType(DICE_TYPE_COLORED);
    tray->setDiceLevel(DICE_LEVEL_FIVE);
    tray->showAllDots(false);
}

/// The cells of a board as text: "." for an empty cell, kind and value for a die.
std::string cellsText(const std::map<int, board::SavedCell>& cells) {
    std::string text;
    for (const auto& [index, savedCell] : cells)
        text += savedCell.isAllocated ? std::to_string(savedCell.diceType) + std::to_string(savedCell.diceLevel) + " " : ". ";
    return text;
}
// Must write the same format, in the same cell order, as the overload above, because the kill test
// compares the texts of the two.
std::string cellsText(const board::GridCells& cells) {
    std::string text;
    for (const auto& [index, record] : cells)
        text += record.isAllocated ? std::to_string(record.diceType) + std::to_string(record.diceLevel) + " " : ". ";
    return text;
}

class BoardKillChild : public BoardFixture {
protected:
    void SetUp() override {
        const char* folder = std::getenv(kKillChildFolder);
        // Skipping in SetUp keeps the body from running; in an ordinary run its endless loop would
        // never return.
        if (!folder) GTEST_SKIP() << "the board process of the kill test";
        // Set before the base SetUp, so that the fixture starts up in the folder the parent is
        // watching.
        profileFolder = folder;
        BoardFixture::SetUp();
    }
};

TEST_F(BoardKillChild, Run) {
    prepareChainWithBlast(*board);
    board->saveTheGameProgress();
    // Flushed before the ready marker is written, so a kill at any time after the marker finds at
    // least the starting board on disk.
    board::SavedGameFile::flushAll();
    eng::testing::writeRaw(profileFolder + kReadyFile, "");
    pickUp(1);
    moveHeldTo(cellInWorld(kChainCell));
    stage->touchUp(finger);
    // The chain plays in the window's time, a frame a millisecond, so that the kill meets any moment of it.
    for (int frame = 0; frame < 150; ++frame) {
        stage->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The same order again: once the settled marker exists, the end of the move has already been
    // written.
    board::SavedGameFile::flushAll();
    eng::testing::writeRaw(profileFolder + kSettledFile, "");
    // Stays alive until it is killed, so no orderly shutdown gets a chance to write the file.
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST_F(SavedBoardTest, KilledAtAnyMomentOfAChainTheFileHoldsTheBoardBeforeOrItsDecidedEnd) {
    constexpr int kRounds = 10;
    // The child needs at least 150 ms for its frames, so waits of 0 to 200 ms can fall both inside
    // the chain and after it.
    constexpr int kLongestWaitMilliseconds = 200;
    constexpr auto kStartTimeout = std::chrono::seconds(60);
    prepareChainWithBlast(*scene);
    board::BoardState before = board::snapshotOf(*scene);
    before.score = 0;
    // playDiceAt changes the state it is given, so the move is played on a copy. This yields the
    // expected end without any animation.
    board::BoardState after = before;
    ASSERT_TRUE(board::playDiceAt(after, 1, kChainCell).isPlayed);
    // Fives, sixes and sevens give 15 + 18 + 21 = 54, and the combo of three makes it 162.
    ASSERT_EQ(after.score, (15 + 18 + 21) * 3) << "three merges, a combo of three";
    const std::string beforeCells = cellsText(before.cells), afterCells = cellsText(after.cells);
    // A fixed seed and a generator of its own keep the list of waits the same from run to run;
    // where in the chain each kill lands still depends on the machine.
    std::mt19937 timing(2027);
    std::uniform_int_distribution<int> wait(0, kLongestWaitMilliseconds);
    std::map<std::string, int> found;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        eng::testing::ScratchFolder folder("pip-board-kill");
        const pid_t child = eng::testing::startThisTest("BoardKillChild.Run", {std::string(kKillChildFolder) + "=" + folder.folder()});
        ASSERT_GT(child, 0);
        const auto start = std::chrono::steady_clock::now();
        while (!std::filesystem::exists(folder.folder() + kReadyFile) && std::chrono::steady_clock::now() - start < kStartTimeout)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(wait(timing)));
        // Read before the kill. A child that settles just after this look counts as still playing,
        // which is harmless because either board is accepted then.
        const bool wasSettled = std::filesystem::exists(folder.folder() + kSettledFile);
        ::kill(child, SIGKILL);
        // Waits until the process is really gone, so nothing can still be writing the file read
        // next.
        eng::testing::waitForChild(child);

        // Read straight from the child's folder, since SavedGameFile in this process works on its
        // own profile.
        const std::string text = eng::testing::readRaw(folder.folder() + "GamesData/GameSloat_1.plist");
        const std::optional<board::SavedGame> left = board::savedGameFromPlistText(text);
        ASSERT_TRUE(left.has_value()) << "the file does not parse";
        const std::string cells = cellsText(left->cells);
        const int score = left->score.value_or(-1);
        // Cells and score must belong to the same moment: the final cells with the old score would
        // be a half-saved move.
        const bool isBefore = cells == beforeCells && score == 0;
        const bool isAfter = cells == afterCells && score == after.score;
        EXPECT_TRUE(isBefore || isAfter) << "a half-played move: " << cells << "score " << score;
        if (wasSettled) {
            EXPECT_TRUE(isAfter) << "the move was over";
        }
        // The tallies only feed the line printed at the end; a "half" has already failed above.
        ++found[isBefore ? "before" : isAfter ? "decided" : "half"];
        if (!wasSettled) ++found["playing"];
    }
    std::cout << "after " << kRounds << " kills the file held the board before the move " << found["before"]
              << " times, its decided end " << found["decided"] << " times; " << found["playing"]
              << " kills came while the chain still played\n";
}

}  // namespace
