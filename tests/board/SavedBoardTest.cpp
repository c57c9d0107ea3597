// The board and its saved game on the headless stage: what a visit leaves is what the next visit
// finds, a full board ends at once, a finished game leaves no file, and many seeded games of
// moves, trashes, grenades and taps to clear always save the board they show.
#include <gtest/gtest.h>

#include <string>

#include "BoardTestSupport.h"
#include "board/SavedGameFile.h"
#include "core/GameConstants.h"
#include "core/StoredKeys.h"
#include "eng/Random.h"

namespace {

using board_test::BoardFixture;

class SavedBoardTest : public BoardFixture {
protected:
    SavedBoardTest() { usesFreshProfile = true; }
    RGame* game() const { return RGame::getInstance(); }

    /// Leaves the board (the scene goes, flushing its save) and comes back to a new one.
    void leaveAndComeBack() {
        keepsSavedGame = true;
        startBoard();
        keepsSavedGame = false;
    }
    std::optional<board::SavedGame> fileNow() {
        board::SavedGameFile::flushAll();
        return board::SavedGameFile().read();
    }
    /// The file holds exactly the board the scene shows.
    void expectFileHoldsTheBoard(const std::string& when) {
        SCOPED_TRACE(when);
        const std::optional<board::SavedGame> saved = fileNow();
        ASSERT_TRUE(saved.has_value());
        for (const auto& [index, record] : scene->getGridCells()) {
            auto it = saved->cells.find(index);
            ASSERT_NE(it, saved->cells.end()) << "cell " << index;
            EXPECT_EQ(it->second.isAllocated, record.isAllocated) << "cell " << index;
            if (record.isAllocated) {
                EXPECT_EQ(it->second.diceType, record.diceType) << "cell " << index;
                EXPECT_EQ(it->second.diceLevel, record.diceLevel) << "cell " << index;
            }
        }
        const std::optional<board::SavedTrayDice> blocks[2] = {saved->block1, saved->block2};
        for (int box = 1; box <= 2; ++box) {
            ASSERT_TRUE(blocks[box - 1].has_value());
            EXPECT_EQ(blocks[box - 1]->diceType, scene->getTrayDice(box)->getDiceType()) << "tray " << box;
            EXPECT_EQ(blocks[box - 1]->diceLevel, scene->getTrayDice(box)->getDiceLevel()) << "tray " << box;
        }
        EXPECT_EQ(saved->score.value_or(-1), scene->getCurrentScore());
        EXPECT_EQ(saved->xp.value_or(-1), scene->getGameMoves());
        EXPECT_EQ(saved->watchVideoChance.value_or(false), scene->getLastChanceAvailable());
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
    const board::GridCells before = scene->getGridCells();
    const DICE_LEVEL trayLevels[2] = {scene->getTrayDice(1)->getDiceLevel(), scene->getTrayDice(2)->getDiceLevel()};
    const int score = scene->getCurrentScore();
    const int moves = scene->getGameMoves();
    ASSERT_GT(score, 0);

    leaveAndComeBack();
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
    scene->saveTheGameProgress();
    leaveAndComeBack();  // the fixture's own wait is 1.5 s; the check comes at 7/12 s
    EXPECT_TRUE(scene->getIsGameFinished());
    EXPECT_TRUE(scene->getIsResultPanelShown());
    EXPECT_FALSE(board::SavedGameFile().exists());
}

TEST_F(SavedBoardTest, AfterAGameOverAndContinueTheNextVisitStartsFresh) {
    fillAllBut({});
    scene->checkGameOverCondition();
    stage->advance(1);
    scene->buttonAction(GameScene::kGameOverContinueTag);
    stage->advance(1);
    EXPECT_FALSE(board::SavedGameFile().exists());
    leaveAndComeBack();
    EXPECT_EQ(trackedAtStart("game_start"), 1);
    EXPECT_EQ(trackedAtStart("game_resume"), 0);
    EXPECT_EQ(board::countEmptyCells(scene->getGridCells()), board::kCellCount);
}

TEST_F(SavedBoardTest, NothingIsWrittenWhileTheTutorialIsDue) {
    board::SavedGameFile().remove();
    game()->setTutorial(true);
    put(3, DICE_LEVEL_FOUR);
    scene->saveTheGameProgress();
    scene = nullptr;
    stage.reset();
    EXPECT_FALSE(board::SavedGameFile().exists());
    game()->setTutorial(false);
}

TEST_F(SavedBoardTest, ASevenBlastSavesThePointsOfItsMove) {
    // No per-move check follows a blast: the save after it must hold the move's score too.
    put(0, DICE_LEVEL_SEVEN, DICE_TYPE_PLAIN);
    put(2, DICE_LEVEL_SEVEN, DICE_TYPE_PLAIN);
    setTray(1, DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN);
    dropOn(1, 1);
    stage->advance(2);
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
        eng::random::seed(seed);
        for (int turn = 0; turn < 40 && !::testing::Test::HasFatalFailure(); ++turn) {
            const int action = eng::random::uniformInt(1, 10);
            std::vector<int> empty, occupied;
            for (const auto& [index, record] : scene->getGridCells())
                (record.isAllocated ? occupied : empty).push_back(index);
            if (scene->getIsTapToClear()) {
                stage->tap(cellInWorld(occupied[eng::random::uniformInt(0, static_cast<int>(occupied.size()) - 1)]));
            } else if (scene->getIsGameFinished()) {
                game()->sendCustomEvent(kEventVideoGameOver, true);
                stage->advance(0.5);
                if (!scene->getIsTapToClear()) break;  // the one continue is spent
                continue;
            } else if (action == 1) {
                pickUp(eng::random::uniformInt(1, 2));
                moveHeldTo(scene->getBoardLayer()->convertToWorldSpace(scene->getTrash().getSlot()->getPosition()));
                stage->touchUp(finger);
            } else if (action == 2 && !occupied.empty()) {
                scene->diceToGrenadeAction(scene->getGridCells().at(
                    occupied[eng::random::uniformInt(0, static_cast<int>(occupied.size()) - 1)]));
            } else {
                dropOn(eng::random::uniformInt(1, 2), empty[eng::random::uniformInt(0, static_cast<int>(empty.size()) - 1)]);
            }
            stage->advance(2.5);
            if (!scene->getIsGameFinished()) expectFileHoldsTheBoard("turn " + std::to_string(turn));
        }
    }
}

}  // namespace
