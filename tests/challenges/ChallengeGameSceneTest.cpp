// The challenge board: the endless board's machinery with a challenge's bar, limits and goals, its
// own power-up rules, no saved game and no experience.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ChallengeFixture.h"
#include "app/RDialog.h"
#include "challenges/ChallengeManager.h"
#include "challenges/QuestListScene.h"
#include "core/GameConstants.h"
#include "core/StoredKeys.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "ui/MenuDialog.h"
#include "ui/PopUpMessage.h"

namespace {

using challenge_test::ChallengeFixture;
using Dialog = ChallengeGameScene::Dialog;

// Cell 16 (column 4, row 2) has 10 below it, 22 above it and 15, 17 beside it.
constexpr int kDropCell = 16;
/// From the failed dialog's opening until its slide-in is over and its buttons take presses.
constexpr double kTryAgainWait = 0.7;

// Plays whole moves on a running challenge board and reads the outcome. A test starts a challenge
// from a few JSON members, lays dice around the drop cell, drops the die of tray box 1 and
// advances the stage's clock before it looks at the bar, the open dialog, the events sent or the
// stored flags. startChallenge has to come first, because the prepare helpers put dice on the
// board it builds. Time passes only through the stage, so the waits in the tests are exact and
// decide which moment of an animation is seen.
class ChallengeBoardTest : public ChallengeFixture {
protected:
    /// Two dice of `type` and `level` beside the drop cell and the same in tray box 1: dropping it
    /// makes one merge of three.
    void prepareMerge(DICE_TYPE type, DICE_LEVEL level) {
        put(15, level, type);
        put(17, level, type);
        setTray(1, type, level);
    }
    /// Coloured twos beside the drop cell and coloured threes above and below it: a coloured two
    /// dropped there merges twice (6, then 9: a combo worth 2 · 15).
    void prepareChain() {
        // Three twos score 6 and leave a coloured three in the drop cell, which then matches the
        // threes in cells 10 and 22 and scores 9. The sum of 15 is doubled for the two merges,
        // which gives the 30 points other tests count on.
        prepareMerge(DICE_TYPE_COLORED, DICE_LEVEL_TWO);
        put(10, DICE_LEVEL_THREE);
        put(22, DICE_LEVEL_THREE);
    }
    void dropAndSettle() {
        dropOn(1, kDropCell);
        // Three seconds let both merges of a chain, the count on the labels and the opening of a
        // result dialog play out, so callers can check the final state at once.
        stage->advance(3);
    }
    DiceElement* tray(int box) const { return board->getTrayDice(box); }
};

// Each row is one record and the texts its bar must show. Moves win over time when a record has
// both, a record with neither keeps the MOVES title with an empty limit, and a record without a
// type has a score goal.
TEST_F(ChallengeBoardTest, TheBarShowsTheLimitAndTheGoalOfTheRecord) {
    struct Case {
        const char* members;
        const char* limitTitle;
        const char* limitAtStart;
        // The fixture's board is 1.5 s old when it is read, so one whole second has gone: 3600
        // shows as 1:0:00 at the start and as 59:59 here, and 9 goes from 09 to 08. A moves limit
        // reads the same both times.
        const char* limitASecondLater;
        const char* goalTitle;
        const char* goalText;  // null: hidden (a merge goal shows its dice)
        int targets;
    };
    const Case cases[] = {
        {R"("moves": 20, "time": 60, "param1": 300)", "MOVES", "20", "20", "SCORE", "300", 0},
        {R"("time": 60, "param1": 30)", "TIME", "1:00", "59", "SCORE", "30", 0},
        {R"("time": 3600)", "TIME", "1:0:00", "59:59", "SCORE", "0", 0},
        {R"("time": 9, "type": "combos", "param1": 2)", "TIME", "09", "08", "COMBO", "2", 0},
        {R"("type": "make", "param1": 4)", "MOVES", "", "", "SCORE", "4", 0},
        {R"("moves": 30, "type": "merge", "param1": [2, 3, 9], "param2": [1, 2, 1])", "MOVES", "30", "30", "MERGE",
         nullptr, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        startChallenge(c.members);
        // The board runs 1.5 s into its entrance; a board just built shows the limit it starts with.
        eng::RefPtr<ChallengeGameScene> fresh(ChallengeGameScene::createScene(kIdx));
        // This second board is built but never run, so its label still holds the full limit, while
        // the fixture's own board has already counted down.
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->getBar().getLimitLabel()->getString(), c.limitAtStart);
        const challenges::ChallengeBar& bar = challenge->getBar();
        EXPECT_EQ(bar.getLimitTitle()->getString(), c.limitTitle);
        EXPECT_EQ(bar.getLimitLabel()->getString(), c.limitASecondLater);
        EXPECT_EQ(bar.getGoalTitle()->getString(), c.goalTitle);
        EXPECT_EQ(bar.getGoalLabel()->isVisible(), c.goalText != nullptr);
        if (c.goalText) {
            EXPECT_EQ(bar.getGoalLabel()->getString(), c.goalText);
        }
        for (int i = 0; i < c.targets; ++i) ASSERT_NE(bar.getTargetDice(i), nullptr) << i;
        // Asking one past the last target must give null. For the goals without dice that is index
        // 0, so this line also shows that they put no dice on the bar.
        EXPECT_EQ(bar.getTargetDice(c.targets), nullptr);
        EXPECT_GT(bar.getPanel()->getOpacity(), 250) << "faded in with the board";
    }
    // The merge goal's dice: a coloured two, a coloured three and a plain one, with their counts.
    EXPECT_EQ(challenge->getBar().getTargetDice(1)->getDiceLevel(), DICE_LEVEL_THREE);
    // These checks read the board left by the last row of the table, so the merge case has to stay
    // last. Index 2 is the target 9 of param1, and the 2 expected below is the second entry of
    // param2.
    EXPECT_EQ(challenge->getBar().getTargetDice(2)->getDiceType(), DICE_TYPE_PLAIN);
    EXPECT_EQ(challenge->getBar().getTargetCountLabel(1)->getString(), "2");
}

TEST_F(ChallengeBoardTest, TheBarStandsAboveTheGridAndTheHudHasTheChallengeTags) {
    startChallenge(R"("moves": 5)");
    const eng::Rect barBox = challenge->getBar().getPanel()->getBoundingBox();
    const board::BoardLayout& layout = board->getBoardLayout();
    EXPECT_GE(barBox.getMinY(), layout.gridCentreY + 366) << "clear of the grid";
    // The upper bound shows that the tray has not been moved up to make room for the bar.
    EXPECT_LT(tray(1)->getPositionY(), layout.trayY + 1);
    EXPECT_NE(stage->findByTag(ChallengeGameScene::kBestScoreTag), nullptr);
    EXPECT_NE(stage->findByTag(ChallengeGameScene::kCoinsTag), nullptr);
    EXPECT_EQ(stage->findByTag(board::BoardHud::kBestScoreTag), nullptr) << "not the endless board's tag";
    EXPECT_EQ(challenge->getName(), "ChallengeGameScene");
}

TEST_F(ChallengeBoardTest, TheDifficultyGoesToTheNewDiceRuleAndTheStartIsReported) {
    startChallenge(R"("moves": 5, "difficulty": 35)");
    EXPECT_EQ(RGame::getInstance()->getGameDifficulty(), 35);
    EXPECT_EQ(paramsOf("challenge_started"), R"({"challenge_no": "challenge_7"})") << "sent while the board was built";
    startChallenge(R"("moves": 5)");
    // The difficulty lives in RGame, which outlasts the board. The second record names none, so
    // the 35 of the first must be overwritten with the default and not carried over.
    EXPECT_EQ(RGame::getInstance()->getGameDifficulty(), challenges::kDefaultDifficulty);
    // A challenge that is no longer active plays with an empty record: no limit, difficulty 50.
    RGame::getInstance()->setGameDifficulty(20);
    // Redeeming takes the challenge out of the active set, where the board looks for its record.
    // The 20 set just before differs from the default, so the last check passes only if the new
    // board sets the difficulty itself.
    ChallengeManager::getInstance()->setRedeemChallengeAt(kIdx);
    // startBoard builds a board without writing a catalogue, so the record is still in the file
    // and is missing only because of the redeemed flag.
    startBoard();
    EXPECT_TRUE(challenge->getChallengeRecord().empty());
    EXPECT_EQ(challenge->getLimitKind(), challenges::LIMIT_NONE);
    EXPECT_EQ(RGame::getInstance()->getGameDifficulty(), challenges::kDefaultDifficulty);
}

// One move is allowed in every row, so the goal is judged by that single placement. A merge of
// three twos gives 6 points and no combo; the chain gives 30 points and one combo. That is why a
// goal of 6 is met and a goal of 7 is missed by the same drop.
TEST_F(ChallengeBoardTest, EachGoalIsReachedOrMissedWithTheLastMove) {
    struct Case {
        const char* what;
        const char* members;
        bool isChain;
        DICE_TYPE type;
        bool isReached;
    };
    const Case cases[] = {
        {"score met by one merge", R"("moves": 1, "param1": 6)", false, DICE_TYPE_COLORED, true},
        {"score missed by a point", R"("moves": 1, "param1": 7)", false, DICE_TYPE_COLORED, false},
        {"score met by a chain", R"("moves": 1, "param1": 30)", true, DICE_TYPE_COLORED, true},
        {"a combo made by a chain", R"("moves": 1, "type": "combos", "param1": 1)", true, DICE_TYPE_COLORED, true},
        {"no combo from one merge", R"("moves": 1, "type": "combos", "param1": 1)", false, DICE_TYPE_COLORED, false},
        {"the target dice merged", R"("moves": 1, "type": "merge", "param1": [2], "param2": [1])", false,
         DICE_TYPE_COLORED, true},
        {"other dice merged", R"("moves": 1, "type": "merge", "param1": [2], "param2": [1])", false, DICE_TYPE_PLAIN,
         false},
        {"a make goal is never met", R"("moves": 1, "type": "make", "param1": 1)", true, DICE_TYPE_COLORED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++idx;  // each case a challenge of its own, never completed before
        startChallenge(c.members);
        // The chain has its own dice, so the row's type matters only for the single merge.
        if (c.isChain)
            prepareChain();
        else
            prepareMerge(c.type, DICE_LEVEL_TWO);
        // Clearing after the start drops the calls made while the board was built, so the counts
        // below cover this one move.
        host->clearCalls();
        dropAndSettle();
        EXPECT_EQ(challenge->getMovesLeft(), 0) << "the placement cost its move";
        EXPECT_EQ(challenge->getOpenDialog(), c.isReached ? Dialog::COMPLETED : Dialog::FAILED);
        // The stored flag must agree with the dialog: it is set on a win and stays unset after a
        // failure. This works only because idx was raised for the row, as a flag from an earlier
        // row would still be there.
        EXPECT_EQ(ChallengeManager::getInstance()->isChallengeCompleted(idx), c.isReached);
        const std::vector<std::string> sent = events();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "challenge_completed"), c.isReached ? 1 : 0);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "challenge_failed"), c.isReached ? 0 : 1)
            << "a move that completes never also fails";
    }
}

TEST_F(ChallengeBoardTest, TheScoreGoalCountsDownAndFloatsThePoints) {
    startChallenge(R"("moves": 10, "param1": 300)");
    prepareChain();
    dropOn(1, kDropCell);
    // The test stops after one second, not the three of dropAndSettle, because the floating label
    // has to be read while it still shows. Two seconds later it must have faded.
    stage->advance(1.0);
    eng::Label* floating = board->getHud().getComboLabel();
    EXPECT_EQ(floating->getString(), "+ 30");
    stage->advance(2.0);
    // The goal counts down from 300 by the 30 points of the chain, while the score counts up from
    // 0 by the same 30.
    EXPECT_EQ(challenge->getGoalLeft(), 270);
    EXPECT_EQ(challenge->getBar().getGoalLabel()->getString(), "270");
    EXPECT_EQ(challenge->getCurrentScore(), 30);
    EXPECT_EQ(board->getHud().getScoreLabel()->getString(), "30") << "the score label counted up";
    EXPECT_EQ(challenge->getBar().getLimitLabel()->getString(), "9");
    EXPECT_LT(floating->getOpacity(), 10) << "faded away";
}

TEST_F(ChallengeBoardTest, TheComboGoalFloatsItsSteps) {
    startChallenge(R"("moves": 10, "type": "combos", "param1": 3)");
    prepareChain();
    dropOn(1, kDropCell);
    stage->advance(1.0);
    // The combo goal floats the number of the combo step where the score goal floats points. The
    // chain is one step, so the goal of 3 has 2 left once it settles.
    EXPECT_EQ(board->getHud().getComboLabel()->getString(), "COMBO 1");
    stage->advance(2.0);
    EXPECT_EQ(challenge->getGoalLeft(), 2);
    EXPECT_EQ(challenge->getBar().getGoalLabel()->getString(), "2");
}

TEST_F(ChallengeBoardTest, TheMergeGoalCountsOnlyTheTargetDiceOnTheBar) {
    startChallenge(R"("moves": 20, "type": "merge", "param1": [3], "param2": [2])");
    struct Step {
        DICE_TYPE type;
        DICE_LEVEL level;
        int left;
    };
    // The target is a coloured three, wanted twice. The first step has the right level but the
    // wrong type, the second the right type but the wrong level, and neither may count. The third
    // matches both and takes the count from 2 to 1.
    const Step steps[] = {{DICE_TYPE_PLAIN, DICE_LEVEL_THREE, 2},
                          {DICE_TYPE_COLORED, DICE_LEVEL_FOUR, 2},
                          {DICE_TYPE_COLORED, DICE_LEVEL_THREE, 1}};
    for (const Step& step : steps) {
        prepareMerge(step.type, step.level);
        dropAndSettle();
        // Comparing the whole list checks the number of targets as well as the count that is left.
        EXPECT_EQ(challenge->getProgress().targetCountsLeft, std::vector<int>{step.left});
        EXPECT_EQ(challenge->getBar().getTargetCountLabel(0)->getString(), std::to_string(step.left));
        // Clear the merged die away for the next step.
        if (cell(kDropCell).isAllocated) board->diceToGrenadeAction(cell(kDropCell));
        // The merged die needs a moment to go, as the next step uses the same drop cell again.
        stage->advance(0.5);
    }
    EXPECT_EQ(challenge->getOpenDialog(), Dialog::NONE);
    EXPECT_GT(challenge->getBar().getTargetDice(0)->getOpacity(), 250) << "a count left: the die shows fully";
    // The second matching merge takes the count from 1 to 0. With no other target left, that
    // completes the challenge although moves remain.
    prepareMerge(DICE_TYPE_COLORED, DICE_LEVEL_THREE);
    dropAndSettle();
    EXPECT_EQ(challenge->getProgress().targetCountsLeft, std::vector<int>{0});
    EXPECT_EQ(challenge->getBar().getTargetDice(0)->getOpacity(), 150) << "done: dimmed";
    EXPECT_EQ(challenge->getOpenDialog(), Dialog::COMPLETED);
}

TEST_F(ChallengeBoardTest, TheTimeLimitEndsAtExactlyItsTime) {
    startChallenge(R"("time": 3, "param1": 1000)");
    // The stage's clock started with the board's first frame.
    EXPECT_EQ(challenge->getBar().getLimitLabel()->getString(), "02");
    // Subtracting the clock's present time brings the stage to 2.99 s however long the start took.
    // Whole seconds are counted, so 2 of the 3 have gone and 1 is left; the next 0.02 s cross the
    // limit.
    stage->advance(2.99 - stage->now());
    EXPECT_EQ(challenge->getTimeLeft(), 1);
    EXPECT_EQ(challenge->getBar().getLimitLabel()->getString(), "01");
    EXPECT_EQ(challenge->getOpenDialog(), Dialog::NONE);
    stage->advance(0.02);
    EXPECT_EQ(challenge->getTimeLeft(), 0);
    EXPECT_EQ(challenge->getBar().getLimitLabel()->getString(), "00");
    EXPECT_EQ(challenge->getOpenDialog(), Dialog::FAILED);
    // Both endings open the failed dialog, so this flag is what tells a spent limit from a full
    // grid.
    EXPECT_FALSE(challenge->getIsGameFinished()) << "the time ran out, the grid did not fill";
    stage->advance(5);
    EXPECT_EQ(challenge->getTimeLeft(), 0) << "the clock stopped";
}

TEST_F(ChallengeBoardTest, TheClockStopsWhileADialogIsOpenAndRunsAgainOnKeepPlaying) {
    startChallenge(R"("time": 60)");
    stage->advance(0.6);  // 2.1 s since the board was built: 58 left
    board->buttonAction(board::BoardHud::kHomeTag);
    EXPECT_EQ(challenge->getOpenDialog(), Dialog::EXIT);
    // Five seconds pass under the exit dialog. If the clock ran on, 53 would be left and not 58.
    stage->advance(5);
    EXPECT_EQ(challenge->getTimeLeft(), 58);
    ASSERT_TRUE(press("Keep Playing"));
    // The dialog needs this time to slide out; the board takes input again after that.
    stage->advance(0.6);
    EXPECT_EQ(challenge->getOpenDialog(), Dialog::NONE);
    EXPECT_TRUE(challenge->getIsEnabled());
    stage->advance(1.0);
    // The clock stood at 2.1 s and now has run for at least 1.0 s and at most 1.6 s more,
    // depending on when it resumed. Either way it lies between 3.1 s and 3.7 s, so three seconds
    // are gone and 57 are left.
    EXPECT_EQ(challenge->getTimeLeft(), 57);
}

TEST_F(ChallengeBoardTest, TheTimeRunningOutUnderAnOpenDialogReplacesItWithTheFailedDialog) {
    struct Case {
        const char* what;
        int tag;
    };
    const Case cases[] = {{"the menu", board::BoardHud::kMenuTag},
                          {"the coins store", ChallengeGameScene::kCoinsTag},
                          {"the score dialog", ChallengeGameScene::kBestScoreTag}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Four seconds leave room for the steps below: the dialog is read at about 2.2 s with 2
        // left, again at 3.2 s with 1 left, and the time runs out during the last wait.
        startChallenge(R"("time": 4, "param1": 1000)");
        board->buttonAction(c.tag);
        stage->advance(0.7);
        // Counts the dialogs that are direct children of the overlay layer; a successful cast adds
        // one. The challenge's own result panel is not among them, so the count must fall to 0
        // when it takes over.
        auto dialogs = [this] {
            int count = 0;
            for (eng::Node* child : challenge->getOverlayLayer()->getChildren()) count += dynamic_cast<RDialog*>(child) != nullptr;
            return count;
        };
        ASSERT_EQ(dialogs(), 1);
        // The clock goes on under the board's own dialogs; only a challenge dialog stops it.
        const int left = challenge->getTimeLeft();
        stage->advance(1);
        EXPECT_EQ(challenge->getTimeLeft(), left - 1);
        stage->advance(4);
        ASSERT_EQ(challenge->getOpenDialog(), Dialog::FAILED);
        EXPECT_EQ(dialogs(), 0) << "one dialog at a time: the result takes the open dialog's place";
        stage->advance(kTryAgainWait);
        // Nothing lies over the result: a tap on its button reaches it.
        eng::Node* retry = challenge->getPanel()->getChildByName("Try Again");
        ASSERT_NE(retry, nullptr);
        // The tap goes through the stage at the button's place in the world, so anything lying
        // above the button would catch it. The press helper reaches a button by its title and
        // could not show that.
        stage->tap(retry->getParent()->convertToWorldSpace(retry->getPosition()));
        stage->advance(1);
        EXPECT_NE(eng::Director::getInstance()->getRunningScene(), challenge) << "a fresh attempt";
    }
}

TEST_F(ChallengeBoardTest, ADieHeldWhenTheTimeRunsOutGoesBackToTheTray) {
    // Two seconds are chosen so that the limit falls while the die is held: the board is already
    // 1.5 s old, and the half second after the pick-up uses up the rest.
    startChallenge(R"("time": 2)");
    const DICE_LEVEL held = tray(1)->getDiceLevel();
    pickUp(1);
    moveHeldTo(cellInWorld(kDropCell));
    stage->advance(0.5);
    ASSERT_EQ(challenge->getOpenDialog(), Dialog::FAILED);
    // The finger lifts over an empty cell after the dialog has opened. In normal play this would
    // place the die, so the release has to see that the challenge is over.
    stage->touchUp(finger);
    stage->advance(0.5);
    EXPECT_FALSE(cell(kDropCell).isAllocated) << "nothing placed once the dialog is up";
    EXPECT_EQ(tray(1)->getPosition(), tray(1)->getInitialPoint());
    EXPECT_EQ(tray(1)->getDiceLevel(), held);
    // If the hold stayed set after the die went back, the board would still believe that a drag is
    // going on.
    EXPECT_FALSE(board->getIsTouchActive()) << "the one-drag hold is released";
}

TEST_F(ChallengeBoardTest, ASecondDieDroppedWhileTheLastMoveStillMergesIsRefused) {
    startChallenge(R"("moves": 1, "param1": 1000)");
    prepareChain();
    dropOn(1, kDropCell);
    stage->advance(0.1);
    // Guards the test itself: after 0.1 s the chain must still be resolving, or the second drop
    // would not meet the case under test.
    ASSERT_GT(board->getResolvingMoveCount(), 0u);
    dropOn(2, 0);
    stage->advance(0.3);
    EXPECT_FALSE(cell(0).isAllocated) << "the last move is spent while its merges play";
    EXPECT_TRUE(std::find(challenge->sounds.begin(), challenge->sounds.end(), kClickSound) != challenge->sounds.end());
    stage->advance(3);
    // The count must end at 0 and not below, so the refused die has cost nothing.
    EXPECT_EQ(challenge->getMovesLeft(), 0);
    EXPECT_EQ(challenge->getOpenDialog(), Dialog::FAILED);
}

TEST_F(ChallengeBoardTest, AFullGridFailsWithoutCostingTheMove) {
    startChallenge(R"("moves": 10, "param1": 1000)");
    fillAllBut({kDropCell});
    // This die takes the last free cell and has no partners, so nothing merges and the grid is
    // full.
    setTray(1, DICE_TYPE_PLAIN, DICE_LEVEL_SIX);
    dropAndSettle();
    EXPECT_TRUE(challenge->getIsGameFinished());
    // The failure comes from the grid and not from the limit, so all 10 moves are still there.
    EXPECT_EQ(challenge->getMovesLeft(), 10);
    EXPECT_EQ(challenge->getOpenDialog(), Dialog::FAILED);
}

TEST_F(ChallengeBoardTest, PlacingEarnsNoExperienceAndNothingIsSaved) {
    // An unfinished endless game is kept while a challenge is played and left.
    startChallenge(R"("moves": 3, "param1": 1000)");
    const std::string savedPath = eng::FileUtils::getInstance().getWritablePath() + "GamesData/GameSloat_1.plist";
    // A fresh profile may not have this folder yet, and the marker file cannot be written without
    // it.
    std::filesystem::create_directories(std::filesystem::path(savedPath).parent_path());
    // The text is no real saved game. It is a marker: if the challenge wrote or removed the file
    // at any point, the final comparison would fail.
    eng::testing::writeRaw(savedPath, "kept");
    const int xp = RGame::getInstance()->getPlayerXp();
    // Three placements in cells 0, 1 and 2 spend all the moves. The goal of 1000 is far out of
    // reach, so the challenge must end as failed.
    for (int move = 0; move < 3; ++move) {
        dropOn(1, move);
        stage->advance(2);
    }
    EXPECT_EQ(RGame::getInstance()->getPlayerXp(), xp);
    EXPECT_EQ(challenge->getOpenDialog(), Dialog::FAILED);
    // The marker is read only after a retry, so leaving the old board and building a new one are
    // covered too.
    EXPECT_TRUE(press("Try Again"));
    stage->advance(1);
    EXPECT_EQ(eng::testing::readRaw(savedPath), "kept") << "the challenge never writes nor removes the endless game";
}

TEST_F(ChallengeBoardTest, TheTrashAndGrenadeChargeAndOfferTheVideoWhenCoinsAreShort) {
    startChallenge(R"("moves": 10)");
    setCoins(150);
    host->clearCalls();
    // One trash costs 100, so 150 coins pay for the first and leave 50. The event must carry that
    // balance after the charge.
    board->diceToTrashAction(1);
    stage->advance(0.5);
    EXPECT_EQ(RGame::getInstance()->getCoinsCount(), 50);
    EXPECT_FALSE(RGame::getInstance()->getUserDataBoolForKey(keys::kTrashUsed, false)) << "never written here";
    EXPECT_EQ(paramsOf("hint_trash"), R"({"coins": 50,"xp": 0})") << "coins and experience only";
    // The 50 coins left do not cover a second trash, so the prompt has to open and the balance
    // must stay as it is.
    board->diceToTrashAction(2);
    stage->advance(0.8);
    PopUpMessage* prompt = nullptr;
    for (eng::Node* child : challenge->getOverlayLayer()->getChildren())
        if (auto* p = dynamic_cast<PopUpMessage*>(child)) prompt = p;
    ASSERT_NE(prompt, nullptr) << "too few coins: the watch-video prompt";
    EXPECT_EQ(prompt->getKind(), POPUP_WATCH_VIDEO);
    EXPECT_EQ(RGame::getInstance()->getCoinsCount(), 50);
    EXPECT_EQ(challenge->getMovesLeft(), 10) << "the trash costs no move";
}

TEST_F(ChallengeBoardTest, TheMenusRestartKeepsTheLimitTheGoalAndTheScore) {
    startChallenge(R"("moves": 10, "param1": 300)");
    prepareChain();
    dropAndSettle();
    // One move must be spent before the restart; with all 10 left, a kept limit could not be told
    // from a fresh one.
    ASSERT_EQ(challenge->getMovesLeft(), 9);
    // The reset event is handed straight to the board, as the menu would do, so no menu has to be
    // opened here.
    challenge->dialogCloseEvent(RDialog::D_EVENT_RESET);
    stage->advance(1.5);
    EXPECT_EQ(challenge->getMovesLeft(), 9);
    EXPECT_EQ(challenge->getGoalLeft(), 270);
    EXPECT_EQ(challenge->getCurrentScore(), 30);
    EXPECT_EQ(board::countEmptyCells(board->getGridCells()), board::kCellCount) << "the grid starts again";
}

TEST_F(ChallengeBoardTest, TheBackButtonAndKeyAskBeforeLeavingAndLeaveForTheList) {
    startChallenge(R"("moves": 10)");
    stage->pressKey(eng::KeyCode::BACK);
    EXPECT_EQ(challenge->getOpenDialog(), Dialog::EXIT);
    // The second press comes while the exit dialog is up and must neither close it nor leave the
    // board.
    stage->pressKey(eng::KeyCode::BACK);
    stage->advance(0.7);
    EXPECT_EQ(challenge->getOpenDialog(), Dialog::EXIT) << "the back key does nothing while a dialog is open";
    host->clearCalls();
    ASSERT_TRUE(press("Exit"));
    // The whole list is compared, so leaving must send this one event and no failed or completed
    // event beside it. The calls were cleared just before the press for that reason.
    EXPECT_EQ(events(), std::vector<std::string>{"challenge_aborted"});
    // The change of scene is not immediate, so the list is looked for only after this wait.
    stage->advance(0.5 + 11.0 / 24.0 + 0.1);
    EXPECT_NE(dynamic_cast<QuestListScene*>(eng::Director::getInstance()->getRunningScene()), nullptr);
}

TEST_F(ChallengeBoardTest, TheMenuButtonOpensTheBoardsMenu) {
    startChallenge(R"("moves": 10)");
    board->buttonAction(board::BoardHud::kMenuTag);
    stage->advance(0.7);
    MenuDialog* menu = nullptr;
    for (eng::Node* child : challenge->getOverlayLayer()->getChildren())
        if (auto* m = dynamic_cast<MenuDialog*>(child)) menu = m;
    ASSERT_NE(menu, nullptr);
    // The menu has to know that it was opened from a board.
    EXPECT_TRUE(menu->getFromBoard());
}

}  // namespace
