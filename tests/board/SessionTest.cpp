// The endless game as a session on the headless stage: scoring and combos, the counters, the
// per-move check and its offers, the HUD's buttons and the back key, tap-to-clear, the restart and
// leaving for the home screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "CaseName.h"
#include "board/SavedGameFile.h"
#include "core/GameConstants.h"
#include "core/StoredKeys.h"
#include "eng/Director.h"
#include "ui/MenuDialog.h"
#include "ui/PopUpMessage.h"

namespace {

using board_test::BoardFixture;

class SessionTest : public BoardFixture {
protected:
    // The defaults give the dark theme on a 1080 by 1920 frame; a derived fixture passes its own
    // pair. The profile switch is set here because GoogleTest runs the constructor before SetUp.
    explicit SessionTest(GAME_THEME theme = GAME_THEME_DARK, eng::Size frame = eng::Size(1080, 1920))
        : BoardFixture(theme, frame) {
        usesFreshProfile = true;
    }
    RGame* game() const { return RGame::getInstance(); }
    // A label that does not exist yields "(none)", so a comparison fails with a readable text and
    // the test does not follow a null pointer.
    std::string labelText(eng::Label* label) const { return label ? label->getString() : "(none)"; }
    // A node's position is given in its parent's space, so the parent does the conversion. The
    // node must be attached; one without a parent cannot be used here.
    eng::Vec2 worldOf(const eng::Node* node) const {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    /// Plays the move and waits until it has been scored (its merges are over).
    void playUntilChecked(int box, int cellIndex) {
        // The count is taken before the drop, so a score that appears during the drop itself is
        // noticed too. The loop gives up after 240 steps, which keeps a move that never ends from
        // hanging the run. The final ASSERT leaves this helper alone; the calling test goes on.
        const std::size_t scored = scene->shownScores.size();
        dropOn(box, cellIndex);
        for (int frame = 0; frame < 240 && scene->shownScores.size() == scored; ++frame) stage->step();
        ASSERT_GT(scene->shownScores.size(), scored) << "the move never ended";
    }
    /// The dialogs on the scene's overlay with `name`.
    int dialogsNamed(const std::string& name) const {
        // Counts the children instead of looking one up, so a dialog opened twice gives 2 and
        // fails a check for 1.
        int count = 0;
        for (eng::Node* child : scene->getOverlayLayer()->getChildren())
            if (child->getName() == name) ++count;
        return count;
    }
    // Compares addresses and does not look into the scene, so it can also be asked after the board
    // has left the stage.
    bool isOnStage() const { return eng::Director::getInstance()->getRunningScene() == scene; }
};

// Scoring.

struct ComboCase {
    const char* what;
    // Cell index and value of the dice on the board before the move. The cells are chosen around
    // 14, which is column 2, row 2: 15 and 16 continue its row, 8 and 20 are its neighbours in the
    // column.
    std::vector<std::pair<int, DICE_LEVEL>> dice;
    DICE_LEVEL placed;
    int score;
    const char* comboText;
};

class Combos : public SessionTest, public ::testing::WithParamInterface<ComboCase> {};

// Places the dice, drops the tray die on cell 14 and reads score and label once the merges are
// over.
TEST_P(Combos, TheMovesMergesMultiplyAndTheComboLabelSaysHow) {
    const ComboCase& c = GetParam();
    for (const auto& [index, level] : c.dice) put(index, level);
    setTray(1, DICE_TYPE_COLORED, c.placed);
    playUntilChecked(1, 14);
    // The points of the merges are added and then multiplied by the number of merges. Three twos
    // give 6, and the three threes that follow give 9, so the score is 2 x 15 = 30. Three sixes
    // and three sevens give 2 x (18 + 21) = 78. A single merge shows its plain sum.
    EXPECT_EQ(scene->getCurrentScore(), c.score);
    EXPECT_EQ(labelText(scene->getHud().getComboLabel()), c.comboText);
    // Samples the label twice, 0.3 s after the score and 0.7 s later, so the second look falls at
    // 1.0 s, past the 0.875 s the label lasts.
    stage->advance(0.3);
    EXPECT_NEAR(scene->getHud().getComboLabel()->getScale(), 1.23f, 0.02f) << "the combo label at its peak";
    stage->advance(0.7);
    EXPECT_FLOAT_EQ(scene->getHud().getComboLabel()->getScale(), 0) << "and gone 0.875 s later";
}

// In the second and third rows the first merge leaves on cell 14 the value that the pair on 8 and
// 20 waits for: three twos become a three, three sixes a seven. Without that match the move would
// end after one merge.
INSTANTIATE_TEST_SUITE_P(
    Moves, Combos,
    ::testing::Values(ComboCase{"three twos", {{15, DICE_LEVEL_TWO}, {16, DICE_LEVEL_TWO}}, DICE_LEVEL_TWO, 6, "6"},
                      ComboCase{"twos, then threes",
                                {{15, DICE_LEVEL_TWO}, {16, DICE_LEVEL_TWO}, {8, DICE_LEVEL_THREE}, {20, DICE_LEVEL_THREE}},
                                DICE_LEVEL_TWO, 30, "2 x 15"},
                      ComboCase{"sixes, then a seven blast",
                                {{15, DICE_LEVEL_SIX}, {16, DICE_LEVEL_SIX}, {8, DICE_LEVEL_SEVEN}, {20, DICE_LEVEL_SEVEN}},
                                DICE_LEVEL_SIX, 78, "2 x 39"}),
    casename::ByWhat());

// Uses the 30-point chain because it gives the counter enough ticks to be sampled on the way.
TEST_F(SessionTest, TheScoreLabelCountsUpOnePointEveryThreeHundredths) {
    put(15, DICE_LEVEL_TWO);
    put(16, DICE_LEVEL_TWO);
    put(8, DICE_LEVEL_THREE);
    put(20, DICE_LEVEL_THREE);
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
    playUntilChecked(1, 14);
    ASSERT_EQ(scene->getCurrentScore(), 30);
    eng::Label* score = scene->getHud().getScoreLabel();
    // 0.45 s at 0.03 s a point is 15 points. One point of tolerance allows for where the frames
    // fall.
    stage->advance(0.45);
    const int halfway = std::stoi(score->getString());
    EXPECT_NEAR(halfway, 15, 1);
    // Now 0.88 s have passed, or 29 full ticks; the 30th is due at 0.90 s. The next 0.05 s carry
    // the label past it.
    stage->advance(0.43);
    EXPECT_LT(std::stoi(score->getString()), 30) << "30 points take 30 ticks";
    stage->advance(0.05);
    EXPECT_EQ(score->getString(), "30");
    // The count has to unschedule itself on reaching the score, or it would go on ticking with
    // nothing left to add.
    EXPECT_FALSE(scene->isScheduled(GameScene::kScoreCountKey));
}

TEST_F(SessionTest, ABestScoreBeatenInTheTutorialShowsButIsNotStored) {
    ASSERT_EQ(game()->getGameHighScore(), 0) << "a fresh profile";
    // The tutorial flag is on during the first move only. It goes off before the stored record is
    // read, so the zero below does not come from asking while the tutorial still runs.
    game()->setTutorial(true);
    put(15, DICE_LEVEL_TWO);
    put(16, DICE_LEVEL_TWO);
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
    playUntilChecked(1, 14);
    game()->setTutorial(false);
    EXPECT_EQ(game()->getGameHighScore(), 0);
    EXPECT_EQ(labelText(scene->getHud().getBestScoreLabel()), "6");

    // A second, separate merge in row 3: cells 21, 22 and 23 hold three fours, worth 12, which
    // brings the score from 6 to 18. None of them touches cell 14, where the first merge ended.
    put(21, DICE_LEVEL_FOUR);
    put(22, DICE_LEVEL_FOUR);
    setTray(2, DICE_TYPE_COLORED, DICE_LEVEL_FOUR);
    playUntilChecked(2, 23);
    EXPECT_EQ(scene->getCurrentScore(), 18);
    EXPECT_EQ(game()->getGameHighScore(), 18) << "outside the tutorial the record is kept";
    EXPECT_EQ(labelText(scene->getHud().getBestScoreLabel()), "18");
}

// The same session on another theme and a wider frame; both are handed to the base constructor, so
// they are in place before the board is built.
class WoodSquatSession : public SessionTest {
protected:
    WoodSquatSession() : SessionTest(GAME_THEME_WOOD, eng::Size(1536, 2048)) {}
};

TEST_F(WoodSquatSession, TheScoreRisesButNoComboShowsOnTheSmallestWoodScreens) {
    // The absence of the combo depends on this height type, so the test stops if the frame no
    // longer gives it.
    ASSERT_EQ(game()->getScreenHeightType(), 1);
    put(15, DICE_LEVEL_TWO);
    put(16, DICE_LEVEL_TWO);
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
    playUntilChecked(1, 14);
    EXPECT_EQ(scene->getCurrentScore(), 6);
    // In the Combos tests the label is at its peak at 0.3 s. At 0.2 s it would already be growing,
    // so a scale of 0 here means that it was not started.
    stage->advance(0.2);
    EXPECT_FLOAT_EQ(scene->getHud().getComboLabel()->getScale(), 0);
}

TEST_F(SessionTest, TheCoinLabelCountsToTheBalanceInItsBands) {
    struct Case {
        int from, to;
        std::vector<int> firstSteps;
    };
    // The step depends on the distance left. From 200 to 500, 300 and 200 coins to go give steps
    // of 100, 100 to go gives steps of 10, and from 450, with 50 to go, it counts by ones. The
    // first case has 20 to go and starts with ones.
    const Case cases[] = {{480, 500, {481, 482, 483}}, {200, 500, {300, 400, 410, 420, 430, 440, 450, 451}}};
    for (const Case& c : cases) {
        setCoins(c.from);
        // Lets the label settle on the starting balance, so that the values gathered below belong
        // to this change alone.
        stage->advance(3);
        ASSERT_EQ(labelText(scene->getHud().getCoinLabel()), std::to_string(c.from));
        game()->addCoinsCount(c.to - c.from);
        std::vector<int> shown;
        for (int frame = 0; frame < 60 * 4; ++frame) {
            stage->step();
            const int value = std::stoi(scene->getHud().getCoinLabel()->getString());
            // Keeps a value once for as long as it stays on the label, so the list holds the steps
            // and not the frames.
            if (shown.empty() || shown.back() != value) shown.push_back(value);
        }
        // The first entry is the balance the label started from, so the steps are compared from
        // the second one on, and one more value than the steps is needed.
        ASSERT_GE(shown.size(), c.firstSteps.size() + 1);
        EXPECT_EQ(std::vector<int>(shown.begin() + 1, shown.begin() + 1 + c.firstSteps.size()), c.firstSteps);
        EXPECT_EQ(shown.back(), c.to);
        EXPECT_FALSE(scene->isScheduled(GameScene::kCoinCountKey)) << "the counter stops at the balance";
    }
}

// The per-move check.

TEST_F(SessionTest, TheGrenadeHintRunsOnceAGameAtExactlyFiveEmptyCells) {
    // The hint is meant for players who have not used the grenade, so the stored flag has to be
    // cleared before the check.
    game()->setUserDataBoolForKey(keys::kGrenadeUsed, false);
    fillAllBut({0, 1, 2, 3, 4, 5});
    scene->checkGameOverCondition();
    EXPECT_FALSE(scene->getGrenadeHintShown()) << "six empty cells";
    // Filling cell 0 takes the board from six empty cells to exactly five; nothing else changes
    // between the two checks.
    scene->putDiceOnCell(0, DICE_TYPE_PLAIN, DICE_LEVEL_SIX);
    scene->checkGameOverCondition();
    EXPECT_TRUE(scene->getGrenadeHintShown());
    eng::Sprite* icon = scene->getGrenade().getIcon();
    EXPECT_GT(icon->getNumberOfRunningActions(), 0u);
    // Waits until the first hint's actions are over. Were they still running, the count after the
    // next check could not tell an old hint from a new one.
    stage->advance(3);
    ASSERT_EQ(icon->getNumberOfRunningActions(), 0u);
    scene->checkGameOverCondition();
    EXPECT_EQ(icon->getNumberOfRunningActions(), 0u) << "once a game, even at five again";
}

TEST_F(SessionTest, NoGrenadeHintOnceTheGrenadeHasBeenUsed) {
    game()->setUserDataBoolForKey(keys::kGrenadeUsed, true);
    // Five empty cells, the number that starts the hint in the test above, so the stored flag is
    // the one thing that holds it back.
    fillAllBut({0, 1, 2, 3, 4});
    scene->checkGameOverCondition();
    EXPECT_FALSE(scene->getGrenadeHintShown());
    game()->setUserDataBoolForKey(keys::kGrenadeUsed, false);
}

TEST_F(SessionTest, TheVideoOfferComesAtTheFirstCheckPastThirtyAndTheCountRestarts) {
    setCoins(150);
    game()->setUserDataBoolForKey(keys::kWatchVideoAccepted, true);
    // The stage goes away with its scene, so the pointer is cleared first and startBoard sets it
    // anew. The stored count is written after that, or the old board would overwrite it.
    scene = nullptr;
    stage.reset();  // the old board stores its own count as it leaves
    game()->setUserDataIntForKey(keys::kWatchVideoMove, 29);
    startBoard();  // its restore check counts once: 30
    ASSERT_EQ(scene->getVideoOfferMoves(), 30);
    // The limit is tested before counting: this check sees 30, offers nothing and leaves 31. The
    // next one sees 31 and makes the offer.
    scene->checkGameOverCondition();
    EXPECT_EQ(dialogsNamed("PopUpMessage"), 0) << "30 is not past 30";
    EXPECT_EQ(scene->getVideoOfferMoves(), 31);
    scene->checkGameOverCondition();
    ASSERT_EQ(dialogsNamed("PopUpMessage"), 1);
    auto* offer = dynamic_cast<PopUpMessage*>(scene->getOverlayLayer()->getChildByName("PopUpMessage"));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getKind(), POPUP_WATCH_VIDEO);
    // The board's own count stands at 1 after the check that made the offer, while the stored one
    // is 0.
    EXPECT_EQ(scene->getVideoOfferMoves(), 1);
    EXPECT_EQ(game()->getUserDataIntForKey(keys::kWatchVideoMove, -1), 0);
}

TEST_F(SessionTest, AMoveThatRaisesTheLevelMakesNoOffer) {
    setCoins(150);
    scene = nullptr;
    stage.reset();
    // A count of 100 is far past thirty, so a video offer is due. With the interstitial requested
    // below, two offers compete with the level-up panel.
    game()->setUserDataIntForKey(keys::kWatchVideoMove, 100);
    startBoard();
    // Clears away what the start of the board may have opened, so the dialogs counted at the end
    // come from the check under test.
    scene->getOverlayLayer()->removeAllChildrenWithCleanup(true);
    const int level = game()->getCurrentLevel();
    // The XP at which the current level ends is enough to reach the next one; the ASSERT below
    // makes sure of it.
    game()->setPlayerXp(game()->getCurrentMaxXP());
    ASSERT_GT(game()->getCurrentLevel(), level);
    scene->onNewCustomEvent(kEventInterstitialPopup);
    scene->checkGameOverCondition();
    EXPECT_TRUE(scene->getIsResultPanelShown());
    EXPECT_EQ(dialogsNamed("levelUpPanel"), 1);
    EXPECT_EQ(dialogsNamed("PopUpMessage"), 0);
    // The offer is put off and not dropped: its pending mark must outlive the move that showed the
    // level panel.
    EXPECT_TRUE(scene->getInterstitialPopupPending()) << "kept for a later move";
}

TEST_F(SessionTest, APendingInterstitialOfferShowsAtTheNextPlainMove) {
    setCoins(900);
    scene->onNewCustomEvent(kEventInterstitialPopup);
    // Both flags are set to the opposite of what is expected later, so the checks prove that
    // showing the offer changed them.
    game()->setInterstitialPopupInHome(true);
    game()->setInterstitialEventSend(false);
    scene->checkGameOverCondition();
    auto* offer = dynamic_cast<PopUpMessage*>(scene->getOverlayLayer()->getChildByName("PopUpMessage"));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getKind(), POPUP_INTERSTITIAL);
    EXPECT_FALSE(scene->getInterstitialPopupPending());
    EXPECT_FALSE(game()->getInterstitialPopupInHome());
    EXPECT_TRUE(game()->getInterstitialEventSend());
}

TEST_F(SessionTest, AnOfferMadeWhileTheMenuIsOpenWaitsForTheMenuToClose) {
    setCoins(150);
    scene = nullptr;
    stage.reset();
    // One more than in the first offer test: the restore check leaves 31 on the board, so the
    // direct check below is the one that offers.
    game()->setUserDataIntForKey(keys::kWatchVideoMove, 30);
    startBoard();  // its restore check counts once: 31, past 30 at the next check
    ASSERT_EQ(dialogsNamed("PopUpMessage"), 0);
    stage->tap(worldOf(scene->getHud().getMenuButton()));
    stage->advance(1);
    auto* menu = dynamic_cast<MenuDialog*>(scene->getOverlayLayer()->getChildByName("MenuDialog"));
    ASSERT_NE(menu, nullptr);
    // Called directly, since the open menu stands in the way of playing a move. The offer is
    // created at once but must wait behind the menu.
    scene->checkGameOverCondition();  // the check of a move that was still merging when the menu opened
    auto* offer = dynamic_cast<PopUpMessage*>(scene->getOverlayLayer()->getChildByName("PopUpMessage"));
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->getIsWaiting());
    EXPECT_TRUE(menu->getIsShown());
    stage->pressKey(eng::KeyCode::BACK);
    EXPECT_TRUE(offer->getIsWaiting()) << "the back key closed the menu only";
    // The menu needs 0.5 s to slide away, and the offer may not come before that.
    stage->advance(0.6);
    EXPECT_EQ(dialogsNamed("MenuDialog"), 0);
    EXPECT_TRUE(offer->getIsShown()) << "then the offer comes";
    // With the offer in front, the board itself no longer takes part in play.
    EXPECT_FALSE(scene->getIsEnabled());
}

// A level reached on the board, whether the stored rating flag was already set, and whether
// pressing Continue is expected to bring the prompt.
struct RatePromptCase {
    int levelReached;
    bool ratedBefore;
    bool prompts;
};

class RatePromptFromTheBoard : public SessionTest, public ::testing::WithParamInterface<RatePromptCase> {
protected:
    // Finds the smallest XP that gives at least this level by counting up from 0. It asks the
    // game's own level rule, so the cases hold if the XP table changes. The level must be one that
    // can be reached, or the loop does not end.
    static int xpOfLevel(int level) {
        int xp = 0;
        while (RGame::getInstance()->getLevelFromXp(xp) < level) ++xp;
        return xp;
    }
};

TEST_P(RatePromptFromTheBoard, ContinueAsksAboveFourteenOnceAtSixAlways) {
    const RatePromptCase& c = GetParam();
    scene = nullptr;
    stage.reset();
    // The board starts one level below the target, and the XP is raised once it stands. The check
    // then sees a level gained during play, which opens the result panel.
    game()->setPlayerXp(xpOfLevel(c.levelReached - 1));
    game()->setUserDataBoolForKey(keys::kRateOption1, c.ratedBefore);
    startBoard();
    game()->setPlayerXp(xpOfLevel(c.levelReached));
    scene->checkGameOverCondition();
    ASSERT_TRUE(scene->getResultPanel().isShown());
    stage->advance(1.5);
    eng::ImageView* continueButton = scene->getResultPanel().getButton(GameScene::kLevelUpContinueTag);
    ASSERT_NE(continueButton, nullptr);
    stage->tap(continueButton->getParent()->convertToWorldSpace(continueButton->getPosition()));
    // Half a second for the step from the button to the prompt, and a little more so that the
    // check does not fall on the very frame.
    stage->advance(0.5 + 0.05);
    auto* prompt = dynamic_cast<PopUpMessage*>(scene->getOverlayLayer()->getChildByName("PopUpMessage"));
    EXPECT_EQ(prompt != nullptr, c.prompts);
    if (prompt) {
        EXPECT_EQ(prompt->getKind(), POPUP_RATE_APP);
    }
    // The flag stays set if it was set, and becomes set by a prompt above level 14. Level 6
    // without a rating prompts but leaves the flag false, which is why level 6 can ask again.
    EXPECT_EQ(game()->getUserDataBoolForKey(keys::kRateOption1, false), c.ratedBefore || c.levelReached > 14);
}

// Level 15 asks once and 16 stays quiet when the flag is set. Level 6 asks with the flag set or
// not, and 7 shows that its neighbour does not ask.
INSTANTIATE_TEST_SUITE_P(Levels, RatePromptFromTheBoard,
                         ::testing::Values(RatePromptCase{15, false, true}, RatePromptCase{16, true, false},
                                           RatePromptCase{6, true, true}, RatePromptCase{6, false, true},
                                           RatePromptCase{7, false, false}),
                         [](const ::testing::TestParamInfo<RatePromptCase>& info) {
                             // Level 6 occurs twice, so the rating is part of the name; GoogleTest
                             // needs the names within a suite to be unique.
                             return "Level" + std::to_string(info.param.levelReached) +
                                    (info.param.ratedBefore ? "Rated" : "NotRated");
                         });

// A full board, the continue and tap-to-clear.

class TapToClearTest : public SessionTest {
protected:
    // Brings a board to the tap-to-clear state the way a player gets there: full board, result
    // panel, then the event of a watched video. The base SetUp comes first because it provides the
    // scene. A failed ASSERT in SetUp keeps GoogleTest from running the test body.
    void SetUp() override {
        SessionTest::SetUp();
        game()->setUserDataBoolForKey(keys::kGrenadeUsed, false);
        fillAllBut({});
        ASSERT_TRUE(scene->checkGameOverCondition());
        stage->advance(1);
        ASSERT_EQ(dialogsNamed("gameOverPanel"), 1);
        game()->sendCustomEvent(kEventVideoGameOver, true);
        stage->advance(0.3);
        ASSERT_TRUE(scene->getIsTapToClear());
        // Forgets the calls made on the way here, so a test that counts host calls sees its own.
        host->clearCalls();
    }
    void tapCell(int index) { stage->tap(cellInWorld(index)); }
};

TEST_F(TapToClearTest, TheHomeMenuBackAndPickUpsDoNothing) {
    const int coins = game()->getCoinsCount();
    stage->tap(worldOf(scene->getHud().getHomeButton()));
    stage->tap(worldOf(scene->getHud().getMenuButton()));
    stage->pressKey(eng::KeyCode::BACK);
    // Tries to lift the left tray die. The touch is released afterwards, so that a finger left
    // down does not disturb the wait that follows.
    pickUp(1);
    EXPECT_EQ(scene->getHeldDice(), nullptr);
    stage->touchUp(finger);
    // Leaving takes 11/24 s, about 0.46 s, so a full second would reveal a press that was accepted
    // but delayed.
    stage->advance(1);
    EXPECT_TRUE(isOnStage());
    EXPECT_EQ(dialogsNamed("MenuDialog"), 0);
    EXPECT_EQ(game()->getCoinsCount(), coins);
}

TEST_F(TapToClearTest, SevenTapsOnDiceClearSevenDiceForFree) {
    const int coins = game()->getCoinsCount();
    eng::Label* counter = scene->getTapToClearOverlay().getCounterLabel();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getString(), "0/7");
    tapCell(0);
    EXPECT_EQ(counter->getString(), "1/7");
    // Cell 0 was emptied by the tap before, so this one must leave the counter alone; it counts
    // dice cleared, not taps.
    tapCell(0);
    EXPECT_EQ(counter->getString(), "1/7") << "an empty cell clears nothing";
    for (int index = 1; index <= 5; ++index) tapCell(index);
    EXPECT_EQ(counter->getString(), "6/7");
    // The seventh die ends the mode. The counter label is not read after this, as the overlay it
    // belongs to is closed.
    tapCell(6);
    EXPECT_FALSE(scene->getIsTapToClear());
    EXPECT_FALSE(scene->getTapToClearOverlay().isShown());
    EXPECT_EQ(board::countEmptyCells(scene->getGridCells()), 7);
    EXPECT_EQ(game()->getCoinsCount(), coins);
    // Clearing by taps does not count as using the grenade, so the player can still get the hint
    // for it later.
    EXPECT_FALSE(game()->getUserDataBoolForKey(keys::kGrenadeUsed, false));
    EXPECT_FALSE(scene->getLastChanceAvailable()) << "the one continue of the game is spent";
}

TEST_F(TapToClearTest, TheSecondFullBoardOffersTheBonusVideoInstead) {
    // Spends the one continue of the game. The refilled board is then full for the second time,
    // and the panel has to make its other offer.
    for (int index = 0; index < 7; ++index) tapCell(index);
    fillAllBut({});
    scene->checkGameOverCondition();
    stage->advance(1);
    ASSERT_EQ(dialogsNamed("gameOverPanel"), 1);
    eng::Label* offer = scene->getResultPanel().getOfferLabel();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getString(), "400 BONUS COINS!");
}

// Buttons and leaving.

TEST_F(SessionTest, HomeLeavesForTheHomeScreenAfterElevenTwentyFourths) {
    stage->tap(worldOf(scene->getHud().getHomeButton()));
    EXPECT_TRUE(scene->isScheduled(GameScene::kGoToHomeKey));
    // Stops 0.05 s short of 11/24 s, at about 0.41 s, when the board is still there but its dice
    // are already smaller. The next 0.1 s pass the moment of leaving.
    stage->advance(11.0 / 24 - 0.05);
    EXPECT_TRUE(isOnStage());
    EXPECT_LT(scene->getTrayDice(1)->getScale(), scene->getTrayDiceScale()) << "the dice shrink away";
    stage->advance(0.1);
    EXPECT_FALSE(isOnStage());
}

TEST_F(SessionTest, LeavingCountsAsComingFromTheGameOnlyAfterThirtySeconds) {
    struct Case {
        double seconds;
        bool counted;
    };
    // One stay on each side of the thirty seconds. The board is started anew for each, because the
    // first run ends with it gone.
    for (const Case& c : {Case{20, false}, Case{31.5, true}}) {
        startBoard();
        // Cleared before the stay, so a mark left from starting the board or from the run before
        // is not taken for the result.
        game()->setFromGameScreen(false);
        stage->advance(c.seconds);
        stage->pressKey(eng::KeyCode::BACK);
        stage->advance(11.0 / 24 + 0.05);  // just handed over: the home screen has not greeted yet
        EXPECT_FALSE(isOnStage());
        EXPECT_EQ(game()->getFromGameScreen(), c.counted) << c.seconds << " s on the board";
    }
}

TEST_F(SessionTest, TheMenusResetStartsANewGameKeepingXpMovesAndTheLastChance) {
    put(15, DICE_LEVEL_TWO);
    put(16, DICE_LEVEL_TWO);
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
    playUntilChecked(1, 14);
    stage->advance(1.5);
    // Noted before the restart. These two carry on, while score and board go back to nothing.
    const int xp = scene->getSessionXp();
    const int moves = scene->getGameMoves();
    ASSERT_GT(scene->getCurrentScore(), 0);

    stage->tap(worldOf(scene->getHud().getMenuButton()));
    stage->advance(1);
    auto* menu = dynamic_cast<MenuDialog*>(scene->getOverlayLayer()->getChildByName("MenuDialog"));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->getChildByName("reset"), nullptr) << "a board's menu offers a new game";
    stage->tap(worldOf(menu->getChildByName("reset")));
    // Covers the menu sliding away, the restart and the dice coming back.
    stage->advance(2);
    EXPECT_EQ(scene->getCurrentScore(), 0);
    EXPECT_EQ(scene->getHud().getScoreLabel()->getString(), "0");
    EXPECT_EQ(board::countEmptyCells(scene->getGridCells()), board::kCellCount);
    EXPECT_EQ(scene->getSessionXp(), xp);
    EXPECT_EQ(scene->getGameMoves(), moves);
    EXPECT_TRUE(scene->getLastChanceAvailable());
    // The dice must be at full size and fully opaque again, not stopped part of the way through an
    // animation.
    for (int box = 1; box <= 2; ++box) {
        EXPECT_FLOAT_EQ(scene->getTrayDice(box)->getScale(), scene->getTrayDiceScale());
        EXPECT_EQ(scene->getTrayDice(box)->getOpacity(), 255);
    }
    expectRecordsAgreeWithDice();
}

TEST_F(SessionTest, AResetWhileAChainStillPlaysStartsTheNewGameAtZero) {
    // A one dropped on 14 chains four times (ones, twos, threes, fours beside it): about 1.5 s.
    put(13, DICE_LEVEL_ONE);
    // The pairs lead outward from cell 14: 13 and 12, 8 and 2, 20 and 26, 15 and 16. A merge makes
    // the next higher value on 14, which meets the pair of that value, so the four merges follow
    // one another.
    put(12, DICE_LEVEL_ONE);
    put(8, DICE_LEVEL_TWO);
    put(2, DICE_LEVEL_TWO);
    put(20, DICE_LEVEL_THREE);
    put(26, DICE_LEVEL_THREE);
    put(15, DICE_LEVEL_FOUR);
    put(16, DICE_LEVEL_FOUR);
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_ONE);
    dropOn(1, 14);
    stage->advance(0.05);
    stage->tap(worldOf(scene->getHud().getMenuButton()));
    // 0.05 s and 0.65 s have passed since the drop, and the menu takes 0.5 s to close, so the
    // restart comes at about 1.2 s, before the chain's end at 1.5 s.
    stage->advance(0.65);
    auto* menu = dynamic_cast<MenuDialog*>(scene->getOverlayLayer()->getChildByName("MenuDialog"));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(scene->getResolvingMoveCount(), 1u) << "the chain still plays";
    // The menu slides away in 0.5 s; the restart comes while the chain's last merge plays.
    stage->tap(worldOf(menu->getChildByName("reset")));
    stage->advance(3.5);
    EXPECT_EQ(scene->getCurrentScore(), 0) << "nothing of the old move reaches the new game";
    EXPECT_EQ(scene->getHud().getScoreLabel()->getString(), "0");
    EXPECT_EQ(board::countEmptyCells(scene->getGridCells()), board::kCellCount);
    // Writes out what is still waiting before a new SavedGameFile reads, so the file shows the
    // state after the restart.
    board::SavedGameFile::flushAll();
    const std::optional<board::SavedGame> saved = board::SavedGameFile().read();
    ASSERT_TRUE(saved.has_value());
    // A score absent from the file turns into -1 and fails, so it cannot pass for a saved zero.
    EXPECT_EQ(saved->score.value_or(-1), 0);
    expectRecordsAgreeWithDice();
}

TEST_F(SessionTest, TheBackKeyIsIgnoredWhileAResultPanelIsShown) {
    fillAllBut({});
    scene->checkGameOverCondition();
    stage->advance(1);
    stage->pressKey(eng::KeyCode::BACK);
    // Longer than the 11/24 s it takes to leave, so a back key that had been accepted would show
    // by now.
    stage->advance(1);
    EXPECT_TRUE(isOnStage());
}

TEST_F(SessionTest, TheHitAreasOpenTheScoresAndTheStore) {
    stage->tap(worldOf(scene->getHud().getBestScoreArea()));
    stage->advance(1);
    EXPECT_EQ(dialogsNamed("ScoreDialog"), 1);
    EXPECT_EQ(host->countOf("setUserScore"), 1u);
    // Closes the scores first; the second tap has to reach the coin area and not the open dialog.
    stage->pressKey(eng::KeyCode::BACK);
    stage->advance(1);
    stage->tap(worldOf(scene->getHud().getCoinArea()));
    stage->advance(1);
    EXPECT_EQ(dialogsNamed("ShopDialog"), 1);
}

}  // namespace
