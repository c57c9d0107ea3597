// A decided move played back on a bare grid: the pictures end on the grid the rules decided, with
// the points of every merge, whether the playback runs its course, is brought to its end at once,
// or ends in a seven's blast; a move without merges ends at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "board/BoardGrid.h"
#include "board/MovePlayback.h"
#include "board/MoveRules.h"
#include "eng/HeadlessStage.h"
#include "eng/Scene.h"
#include "eng/SpriteFrame.h"

namespace {

using board::MovePlayback;

// Two grids stand side by side. The rules decide the whole move on the copy in decided, while the
// playback works on cells, which still shows the grid before the merges. Each test advances the
// stage and then checks that cells has caught up with decided. Everything the playback reports
// lands in the vectors below.
class MovePlaybackTest : public ::testing::Test {
protected:
    // The frames and the game are made ready first, before the scene runs and before startAt
    // creates a die.
    void SetUp() override {
        board_test::addBoardFrames();
        board_test::prepareGame(GAME_THEME_DARK);
        stage.run(root);
    }
    // The frame cache is a singleton that outlives the fixture, so its frames are dropped here and
    // do not leak into the next test.
    void TearDown() override { eng::SpriteFrameCache::getInstance()->removeSpriteFrames(); }

    /// A chain of two merges from cell 14: three ones make a two there, which makes a three with
    /// the twos on 20 and 26.
    void putTwoMergeChain() {
        put(14, DICE_LEVEL_ONE);
        put(15, DICE_LEVEL_ONE);
        put(16, DICE_LEVEL_ONE);
        // In a grid six columns wide, 20 lies one row from 14 and 26 one row further. The twos
        // therefore form a line ending at 14 and can join only after the ones have made a two
        // there.
        put(20, DICE_LEVEL_TWO);
        put(26, DICE_LEVEL_TWO);
    }
    /// Puts a die record on `cellIndex`; the merge's own die (on `target`) is a real die node.
    void put(int cellIndex, DICE_LEVEL level, DICE_TYPE type = DICE_TYPE_COLORED) {
        // A failed ASSERT in a helper returns from the helper only; the test that called it runs
        // on.
        ASSERT_TRUE(board::placeDiceOnCell(cells, cellIndex, type, level));
    }

    /// Decides the merges of the die on `target` and starts their playback.
    void startAt(int target) {
        DiceElement* dice = DiceElement::create();
        ASSERT_NE(dice, nullptr);
        // The die node takes its kind and level from the record, so picture and record agree when
        // the playback starts.
        dice->setDiceType(cells[target].diceType);
        dice->setDiceLevel(cells[target].diceLevel);
        root->addChild(dice);
        cells[target].dice = dice;
        // The copy is taken once the die hangs on its cell, so both grids name the same die.
        // Resolving then changes the copy alone; resolving on cells would leave the playback
        // nothing to catch up with.
        decided = cells;
        board::resolveMergesAt(decided, target, outcome);
        playback.start(target, dice, outcome, decided, 0);
    }

    /// Whether every cell holds what the decided grid holds.
    void expectDecidedGrid() const {
        // Only the records are compared, not the die nodes, so the tests that care about the
        // picture ask cells[14].dice for its level themselves.
        for (const auto& [index, cell] : decided) {
            EXPECT_EQ(cells.at(index).isAllocated, cell.isAllocated) << index;
            EXPECT_EQ(cells.at(index).diceType, cell.diceType) << index;
            EXPECT_EQ(cells.at(index).diceLevel, cell.diceLevel) << index;
        }
    }

    // Keeps the order of the merges, so it can be compared both with the begun merges and with the
    // scores handed over at the end.
    std::vector<int> decidedPoints() const {
        std::vector<int> points;
        for (const board::MergeStep& step : outcome.merges) points.push_back(step.points);
        return points;
    }

    // The hooks only note what they are told, in call order. They capture this, so the fixture
    // must stay where it is for as long as the playback can call them.
    MovePlayback::Hooks hooks() {
        MovePlayback::Hooks h;
        h.stopWobble = [](DiceElement*) {};
        h.playSound = [this](const std::string& file) { sounds.push_back(file); };
        h.diceColor = [](DICE_TYPE, DICE_LEVEL) { return eng::Color3B::WHITE; };
        h.mergeBegun = [this](const board::MergeStep& step) { begun.push_back(step.points); };
        h.mergeResolved = [this](DICE_TYPE, DICE_LEVEL level) { resolved.push_back(level); };
        h.blasted = [this](int cellIndex) { blastedCells.push_back(cellIndex); };
        h.ended = [this](const std::vector<int>& scores, bool isBlasted) {
            endedScores.push_back(scores);
            endedInBlast.push_back(isBlasted);
        };
        return h;
    }

    // Members are built from top to bottom, so the stage exists before the scene is created.
    eng::HeadlessStage stage;
    eng::Scene* root = eng::Scene::create();
    board::GridCells cells = board::makeFreshGrid();
    board::GridCells decided;
    board::MoveOutcome outcome;
    std::vector<std::string> sounds;
    std::vector<int> begun;
    std::vector<DICE_LEVEL> resolved;
    std::vector<int> blastedCells;
    std::vector<std::vector<int>> endedScores;
    // Runs parallel to endedScores: each call of the ended hook adds one entry to both, so index 0
    // in each speaks of the same ending.
    std::vector<bool> endedInBlast;
    // Stands last because it is built from cells, root and the hooks, and so that it is destroyed
    // before the vectors the hooks write to.
    MovePlayback playback{cells, *root, hooks()};
};

TEST_F(MovePlaybackTest, AChainPlaysMergeAfterMergeAndEndsOnTheDecidedGrid) {
    putTwoMergeChain();
    startAt(14);
    ASSERT_EQ(outcome.merges.size(), 2u);
    // No time has passed yet: the first merge is begun within start itself, and the decided grid
    // can be asked for while the playback runs.
    EXPECT_TRUE(playback.isPlaying());
    ASSERT_NE(playback.getDecidedCells(), nullptr);
    EXPECT_EQ(begun, std::vector<int>{outcome.merges[0].points}) << "the chain's second merge waits for the first";

    stage.advance(5);
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_EQ(playback.getDecidedCells(), nullptr);
    EXPECT_EQ(begun, decidedPoints());
    // The resolved hook gets the level that was merged, ones and then twos, whereas the sounds
    // below go by the level made, twos and then threes.
    EXPECT_EQ(resolved, (std::vector<DICE_LEVEL>{DICE_LEVEL_ONE, DICE_LEVEL_TWO}));
    ASSERT_EQ(endedScores.size(), 1u);
    EXPECT_EQ(endedScores[0], decidedPoints());
    EXPECT_FALSE(endedInBlast[0]);
    EXPECT_EQ(sounds, (std::vector<std::string>{board::raiseSound(DICE_LEVEL_TWO), board::raiseSound(DICE_LEVEL_THREE)}));
    expectDecidedGrid();
    EXPECT_EQ(cells[14].dice->getDiceLevel(), DICE_LEVEL_THREE);
}

TEST_F(MovePlaybackTest, FinishingAtOnceStandsTheDiceAsDecidedAndStopsTheChain) {
    putTwoMergeChain();
    startAt(14);
    // A small step, so that finish() meets a playback that is still under way.
    stage.advance(0.05);

    const std::optional<MovePlayback::Finish> finished = playback.finish();
    ASSERT_TRUE(finished.has_value());
    // The points of both merges are handed over, although the playback was cut short.
    EXPECT_EQ(finished->scores, decidedPoints());
    EXPECT_FALSE(finished->isBlasted);
    EXPECT_FALSE(playback.isPlaying());
    // The chain goes on through a callback scheduled under this key. Left in place, it would run
    // on after the finish and touch a grid that is already settled.
    EXPECT_FALSE(root->isScheduled(MovePlayback::kCheckingNextKey));
    expectDecidedGrid();
    EXPECT_EQ(cells[14].dice->getDiceLevel(), DICE_LEVEL_THREE);

    stage.advance(5);
    // finish() returns the result to its caller in place of the ended hook, so the scores are not
    // counted twice.
    EXPECT_TRUE(endedScores.empty()) << "a finished move does not end a second time";
    EXPECT_FALSE(playback.finish().has_value());
}

TEST_F(MovePlaybackTest, SevensBlowAwayAndEndTheMoveWithTheirPoints) {
    put(14, DICE_LEVEL_SEVEN, DICE_TYPE_PLAIN);
    put(15, DICE_LEVEL_SEVEN, DICE_TYPE_PLAIN);
    put(16, DICE_LEVEL_SEVEN, DICE_TYPE_PLAIN);
    startAt(14);
    ASSERT_EQ(outcome.merges.size(), 1u);
    ASSERT_TRUE(outcome.merges[0].isBlast);

    stage.advance(5);
    // Only the cell of the played die is reported, not 15 and 16, whose sevens were drawn into it.
    EXPECT_EQ(blastedCells, std::vector<int>{14});
    ASSERT_EQ(endedScores.size(), 1u);
    EXPECT_EQ(endedScores[0], decidedPoints());
    EXPECT_TRUE(endedInBlast[0]);
    // A blast makes no higher die, so no raise sound is heard beside its own.
    EXPECT_EQ(sounds, std::vector<std::string>{MovePlayback::kBlastSound});
    EXPECT_FALSE(playback.isPlaying());
}

TEST_F(MovePlaybackTest, AMoveWithoutMergesEndsAtOnce) {
    put(14, DICE_LEVEL_ONE);
    // Two equal dice are one short of a merge, so the outcome stays empty.
    put(15, DICE_LEVEL_ONE);
    startAt(14);
    EXPECT_TRUE(outcome.merges.empty());
    EXPECT_FALSE(playback.isPlaying());
    // The stage has not advanced: with nothing to show, start calls the ended hook itself, with an
    // empty list of scores.
    ASSERT_EQ(endedScores.size(), 1u);
    EXPECT_TRUE(endedScores[0].empty());
    EXPECT_TRUE(begun.empty());
}

}  // namespace
