// The end of a challenge attempt: the completed dialog and its claim, the failed dialog with its
// countdown, its last-chance and bonus videos, the exit dialog, and the stored flags.
#include <gtest/gtest.h>

#include <algorithm>

#include "ChallengeFixture.h"
#include "challenges/ChallengeManager.h"
#include "core/StoredKeys.h"
#include "challenges/QuestListScene.h"
#include "eng/Director.h"

namespace {

using challenge_test::ChallengeFixture;
using Dialog = ChallengeGameScene::Dialog;

// Each test plays a real board to its end through simulated drops, taps and key presses, then
// reads the outcome back from several places. The scene gives the open dialog and its buttons, the
// manager the completed and redeemed flags, RGame the coins and the chosen video option, and the
// host and event log what was sent out. The fixture's helpers chain: filling the grid leads to a
// failure, a tapped offer to a video, and a finished video to the recovery or the bonus. Time is
// moved with stage->advance, so most waits are chosen to fall inside or just past a dialog's timed
// phase, and shifting one changes what the following tap or check meets.
constexpr int kDropCell = 16;
/// From the failed dialog's opening: the offer waits, fades in and counts down.
constexpr double kOfferSeconds = 1.08 + 0.5 + 4;

// Adds the ways to reach a result to the shared fixture, which supplies the stage, host, board and
// current challenge.
class ChallengeResultsTest : public ChallengeFixture {
protected:
    ChallengeManager* manager() const { return ChallengeManager::getInstance(); }
    RGame* game() const { return RGame::getInstance(); }
    int coins() const { return game()->getCoinsCount(); }

    /// A move-limited score challenge whose one move merges three twos (6 points) on the drop cell.
    void playLastMove(int goal) {
        // The goal is appended as text, so playLastMove(6) asks for exactly the merge's 6 points
        // and completes, while playLastMove(7) is one point short and fails with the move spent.
        startChallenge(R"("moves": 1, "rewards": 120, "param1": )" + std::to_string(goal));
        put(15, DICE_LEVEL_TWO);
        put(17, DICE_LEVEL_TWO);
        setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
        dropOn(1, kDropCell);
        // Covers the merge and the opening of the result dialog. The dialog is therefore already
        // more than a second old when the helper returns, which later waits must take into
        // account.
        stage->advance(2);
    }
    /// The grid fills up with moves left.
    void fillTheGrid(const std::string& members) {
        startChallenge(members);
        // One hole is left so that a played drop fills the grid, making the failure follow from a
        // move rather than from the setup.
        fillAllBut({kDropCell});
        setTray(1, DICE_TYPE_PLAIN, DICE_LEVEL_SIX);
        dropOn(1, kDropCell);
        stage->advance(2);
    }
    /// A full grid fails, the last chance clears seven dice, and the grid fills again: the failed
    /// dialog now offers the bonus coins.
    void reachTheBonusOffer() {
        // A goal of 1000 and 20 moves keep both the win and the spent limit out of reach, so the
        // full grid alone ends the attempt.
        fillTheGrid(R"("moves": 20, "param1": 1000)");
        // Starting from zero lets the bonus test compare the balance with the bare 400.
        setCoins(0);
        // The dialog opened somewhere within the 2 s of fillTheGrid, so it is now 1.2 to 3.2 s
        // old: past the offer's 1.08 s wait and short of its end at 5.58 s.
        stage->advance(1.2);
        tapOffer();
        finishVideo();
        stage->advance(0.7);
        // Each tap removes one die, and the seventh ends tap-to-clear, which the next check relies
        // on before the grid is filled again.
        for (int cellIndex : {0, 1, 2, 3, 4, 5, 6}) stage->tap(cellInWorld(cellIndex));
        ASSERT_FALSE(challenge->getIsTapToClear());
        // The last chance is spent by now, so this second full grid leaves just the bonus to
        // offer.
        fillAllBut({0});
        setTray(1, DICE_TYPE_PLAIN, DICE_LEVEL_SIX);
        dropOn(1, 0);
        stage->advance(2);
        ASSERT_EQ(challenge->getOpenDialog(), Dialog::FAILED);
    }
    /// Taps the failed dialog's video offer.
    void tapOffer() {
        eng::ImageView* offer = challenge->getVideoOffer();
        // A failed ASSERT returns from this helper alone; the calling test carries on with its
        // next line.
        ASSERT_NE(offer, nullptr);
        // The conversion takes a point in the offer's own coordinates, so half its size gives the
        // centre whatever the anchor or parent.
        const eng::Size size = offer->getContentSize();
        stage->tap(offer->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    }
    // Gives an empty string when there is no offer or no label, so a missing offer shows up as a
    // text mismatch instead of a null dereference.
    std::string offerText() const {
        eng::Node* offer = challenge->getVideoOffer();
        auto* text = offer ? dynamic_cast<eng::Label*>(offer->getChildByName("offerText")) : nullptr;
        return text ? text->getString() : "";
    }
    long count(const std::string& event) const {
        // Held in a local because begin and end must come from the same vector.
        const std::vector<std::string> sent = events();
        return std::count(sent.begin(), sent.end(), event);
    }
    eng::Scene* running() const { return eng::Director::getInstance()->getRunningScene(); }
};

TEST_F(ChallengeResultsTest, TheGoalMarksTheChallengeCompletedAtOnceAndClaimPaysOnce) {
    playLastMove(6);
    // Read after the win and before the claim, so the later difference of 120 is the claim's
    // payment alone.
    const int before = coins();
    ASSERT_EQ(challenge->getOpenDialog(), Dialog::COMPLETED);
    // Completed and redeemed are separate flags: reaching the goal sets the first, and the second
    // waits for the claim.
    EXPECT_TRUE(manager()->isChallengeCompleted(kIdx)) << "before any claim";
    EXPECT_FALSE(manager()->isChallengeRedeemed(kIdx));
    EXPECT_FALSE(challenge->getIsEnabled());
    EXPECT_TRUE(challenge->getIsDialogShown());
    EXPECT_EQ(paramsOf("challenge_completed"), R"({"challenge_no": "challenge_7"})");
    ASSERT_NE(challenge->getPanel()->getChildByName("rewardLabel"), nullptr);
    EXPECT_EQ(dynamic_cast<eng::Label*>(challenge->getPanel()->getChildByName("rewardLabel"))->getString(), "120");

    ASSERT_TRUE(press("Claim"));
    EXPECT_TRUE(press("Claim")) << "the button still answers";
    EXPECT_EQ(coins(), before + 120) << "claiming twice pays once";
    EXPECT_TRUE(manager()->isChallengeRedeemed(kIdx));
    EXPECT_EQ(manager()->getActiveChallenges().count(kIdx), 0u) << "it leaves the active set";
    EXPECT_TRUE(challenge->getIsRewardClaimed());
    EXPECT_TRUE(challenge->getIsClaimPending());
    EXPECT_NE(stage->find("claimLabel"), nullptr) << "+ 120 rises over the panel";

    stage->pressKey(eng::KeyCode::BACK);
    EXPECT_EQ(challenge->getOpenDialog(), Dialog::COMPLETED) << "the back key waits for the claim's close";
    // Just past the 1.2 s delay, so the pending flag has been cleared but the slide and scene
    // change are still to come.
    stage->advance(1.25);
    EXPECT_FALSE(challenge->getIsClaimPending()) << "the dialog closes by itself 1.2 s after the claim";
    // About 1.06 s in total, enough for the dialog to leave and the list to become the running
    // scene. From here the test reads the running scene and the singletons, not the old challenge.
    stage->advance(0.5 + 11.0 / 24.0 + 0.1);
    EXPECT_NE(dynamic_cast<QuestListScene*>(running()), nullptr);
    EXPECT_EQ(coins(), before + 120);
}

TEST_F(ChallengeResultsTest, TheCompletionAndTheClaimedRewardAreOnDiskAtOnce) {
    playLastMove(6);
    ASSERT_EQ(challenge->getOpenDialog(), Dialog::COMPLETED);
    const std::string completed = "Completed_Challenge_" + std::to_string(kIdx);
    const std::string redeemed = "Redeemed_Challenge_" + std::to_string(kIdx);
    // The map is a snapshot, which is why it has to be read again after the claim.
    eng::ValueMap stored = storedOnDisk();
    // Presence is asserted first because at() on a missing key would throw and hide which key was
    // absent.
    ASSERT_TRUE(stored.count(completed));
    EXPECT_TRUE(stored.at(completed).asBool());
    ASSERT_TRUE(press("Claim"));
    stage->step();
    // A kill now keeps the coins and the claim: both were written with the press.
    stored = storedOnDisk();
    ASSERT_TRUE(stored.count(redeemed));
    EXPECT_TRUE(stored.at(redeemed).asBool());
    ASSERT_TRUE(stored.count(keys::kCoins));
    EXPECT_EQ(stored.at(keys::kCoins).asInt(), coins());
}

TEST_F(ChallengeResultsTest, ExitFromTheCompletedDialogKeepsTheRewardForTheList) {
    playLastMove(6);
    const int before = coins();
    ASSERT_TRUE(press("Exit"));
    EXPECT_FALSE(press("Claim")) << "no more presses once the dialog slides away";
    stage->advance(0.5 + 11.0 / 24.0 + 0.1);
    EXPECT_NE(dynamic_cast<QuestListScene*>(running()), nullptr);
    EXPECT_TRUE(manager()->isChallengeCompleted(kIdx));
    EXPECT_FALSE(manager()->isChallengeRedeemed(kIdx));
    EXPECT_EQ(coins(), before);
}

TEST_F(ChallengeResultsTest, TheFailedDialogShowsExitOnlyWhenTheOfferIsOver) {
    playLastMove(7);
    ASSERT_EQ(challenge->getOpenDialog(), Dialog::FAILED);
    EXPECT_EQ(paramsOf("challenge_failed"), R"({"challenge_no": "challenge_7"})");
    EXPECT_FALSE(manager()->isChallengeCompleted(kIdx));
    // The dialog opened when the move's merge ended, about 0.5 s after the drop.
    ASSERT_NE(challenge->getVideoOffer(), nullptr);
    EXPECT_EQ(challenge->getVideoOffer()->getTag(), ChallengeGameScene::kVideoOfferTag);
    EXPECT_EQ(offerText(), "LAST CHANCE!");
    EXPECT_FALSE(isButtonShown("Exit"));
    EXPECT_FALSE(press("Exit")) << "only Try Again leaves while the offer runs";
    // With the dialog about 1.5 s old, waiting 3.58 s brings it to about 5.08 s, half a second
    // before the offer ends; the next second takes it to about 6.08 s, past the end.
    stage->advance(kOfferSeconds - 2);
    EXPECT_FALSE(isButtonShown("Exit"));
    stage->advance(1.0);
    EXPECT_TRUE(isButtonShown("Exit"));
    EXPECT_EQ(challenge->getVideoOffer(), nullptr) << "the offer is gone with its countdown";
    EXPECT_TRUE(challenge->getLastChanceAvailable()) << "an offer not taken leaves the last chance";
    ASSERT_TRUE(press("Exit"));
    stage->advance(0.5 + 11.0 / 24.0 + 0.1);
    EXPECT_NE(dynamic_cast<QuestListScene*>(running()), nullptr);
}

TEST_F(ChallengeResultsTest, TheExitButtonAppearsExactlyWhenTheCountdownEnds) {
    startChallenge(R"("moves": 10)");
    // Opening the dialog directly starts its age at zero, without the uncertain length of a merge.
    // The two checks then fall at 5.56 s and 5.60 s, on either side of 5.58 s.
    challenge->challengeFailedDialog();
    stage->advance(kOfferSeconds - 0.02);
    EXPECT_FALSE(isButtonShown("Exit"));
    stage->advance(0.04);
    EXPECT_TRUE(isButtonShown("Exit")) << "5.58 s after the dialog opened";
}

TEST_F(ChallengeResultsTest, TryAgainStartsAFreshAttempt) {
    playLastMove(7);
    ASSERT_TRUE(press("Try Again"));
    stage->advance(0.6);
    auto* retry = dynamic_cast<ChallengeGameScene*>(running());
    ASSERT_NE(retry, nullptr);
    // Compares addresses without touching the old scene, which is no longer the running one.
    EXPECT_NE(retry, challenge);
    EXPECT_EQ(retry->getChallengeIdx(), kIdx);
    EXPECT_EQ(retry->getMovesLeft(), 1);
    EXPECT_TRUE(retry->getLastChanceAvailable());
    EXPECT_EQ(board::countEmptyCells(retry->getGridCells()), board::kCellCount);
}

TEST_F(ChallengeResultsTest, TheLastChanceGivesMovesOrSecondsAfterASpentLimit) {
    struct Case {
        const char* members;
        bool isTime;
    };
    // The goal of 1000 rules out a win in both cases, so the spent move or the expired time
    // decides the result.
    for (const Case c : {Case{R"("moves": 1, "param1": 1000)", false}, Case{R"("time": 2, "param1": 1000)", true}}) {
        SCOPED_TRACE(c.members);
        startChallenge(c.members);
        if (c.isTime) {
            stage->advance(1);
        } else {
            dropOn(1, 0);
            stage->advance(1);
        }
        ASSERT_EQ(challenge->getOpenDialog(), Dialog::FAILED);
        stage->advance(1.2);
        // Drops the calls recorded so far, so the single showRewardVideo below belongs to this
        // round's tap.
        host->clearCalls();
        tapOffer();
        EXPECT_EQ(game()->getVideoOption(), VIDEO_OPTION_CHALLENGE_EXTRA);
        EXPECT_FALSE(challenge->getLastChanceAvailable()) << "spent before the video";
        EXPECT_EQ(host->countOf("showRewardVideo"), 1u);
        finishVideo();
        EXPECT_EQ(count("challenge_last_chance_video"), 1);
        stage->advance(0.6);
        EXPECT_EQ(challenge->getOpenDialog(), Dialog::NONE);
        EXPECT_TRUE(challenge->getIsEnabled());
        EXPECT_FALSE(challenge->getIsDialogShown());
        if (c.isTime) {
            // The time case is given 30 seconds and the move case 15 moves. The label still reads
            // 30 at 0.6 s after the video, and one more second brings the clock to 29.
            EXPECT_EQ(challenge->getBar().getLimitLabel()->getString(), "30");
            stage->advance(1.0);
            EXPECT_EQ(challenge->getTimeLeft(), 29) << "the clock runs again";
        } else {
            EXPECT_EQ(challenge->getMovesLeft(), 15);
            EXPECT_EQ(challenge->getBar().getLimitLabel()->getString(), "15");
            // Cell 0 still holds the die from the first move, so the move that proves play goes on
            // needs another cell.
            dropOn(1, 5);
            stage->advance(1);
            EXPECT_TRUE(cell(5).isAllocated) << "play goes on";
        }
    }
}

TEST_F(ChallengeResultsTest, AFullGridComesBackWithSevenFreeRemovals) {
    // A time limit is used here so that the clock can be seen to stop and start again around the
    // recovery.
    fillTheGrid(R"("time": 100, "param1": 1000)");
    ASSERT_EQ(challenge->getOpenDialog(), Dialog::FAILED);
    ASSERT_TRUE(challenge->getIsGameFinished());
    stage->advance(1.2);
    tapOffer();
    // The cause of the failure picks the video's purpose: a full grid asks for KEEP_PLAYING,
    // whereas a spent limit asks for CHALLENGE_EXTRA.
    EXPECT_EQ(game()->getVideoOption(), VIDEO_OPTION_KEEP_PLAYING);
    // Taken before the video ends, as the baseline for both clock checks that follow.
    const int timeLeft = challenge->getTimeLeft();
    finishVideo();
    EXPECT_FALSE(challenge->getIsEnabled()) << "input waits for the recovery";
    stage->advance(0.05);
    EXPECT_TRUE(challenge->getIsTapToClear());
    EXPECT_FALSE(challenge->getIsGameFinished());
    EXPECT_FALSE(challenge->getIsDialogShown());
    EXPECT_TRUE(challenge->getIsEnabled());
    EXPECT_TRUE(challenge->getTapToClearOverlay().isShown());
    stage->advance(3);
    EXPECT_EQ(challenge->getTimeLeft(), timeLeft) << "no clock during tap-to-clear";
    stage->pressKey(eng::KeyCode::BACK);
    EXPECT_EQ(challenge->getOpenDialog(), Dialog::NONE) << "the back key does nothing during tap-to-clear";
    for (int cellIndex : {0, 1, 2, 3, 4, 5, 6}) stage->tap(cellInWorld(cellIndex));
    EXPECT_FALSE(challenge->getIsTapToClear());
    // The grid was full, so the seven removals account for all the empty cells.
    EXPECT_EQ(board::countEmptyCells(board->getGridCells()), 7);
    stage->advance(1.0);
    EXPECT_EQ(challenge->getTimeLeft(), timeLeft - 1) << "the clock runs again after the seventh";
}

TEST_F(ChallengeResultsTest, AfterTheLastChanceOnlyTheBonusIsOffered) {
    reachTheBonusOffer();
    EXPECT_EQ(offerText(), "400 BONUS COINS!");
    stage->advance(1.2);
    host->clearCalls();
    tapOffer();
    EXPECT_EQ(game()->getVideoOption(), VIDEO_OPTION_GAME_OVER_BONUS);
    finishVideo();
    stage->advance(0.3);
    // The helper set the coins to zero, so the balance equals the bonus itself.
    EXPECT_EQ(coins(), 400);
    EXPECT_EQ(count("challenge_bonus_video"), 1);
    EXPECT_NE(stage->find("bonusLabel"), nullptr);
    EXPECT_EQ(challenge->getOpenDialog(), Dialog::FAILED) << "the failed dialog stays";
}

TEST_F(ChallengeResultsTest, TheBonusIsPaidOnceAFailure) {
    reachTheBonusOffer();
    ASSERT_EQ(offerText(), "400 BONUS COINS!");
    stage->advance(1.2);
    setCoins(0);
    host->clearCalls();
    // The point is saved while the offer exists, since getVideoOffer() returns null once the bonus
    // is paid and the second tap still has to land there.
    const eng::Vec2 offer = challenge->getVideoOffer()->convertToWorldSpace(
        eng::Vec2(challenge->getVideoOffer()->getContentSize().width / 2, challenge->getVideoOffer()->getContentSize().height / 2));
    tapOffer();
    finishVideo();
    stage->advance(0.3);
    ASSERT_EQ(coins(), 400);
    // The offer is over once its bonus is paid: a second tap asks for no second video.
    EXPECT_EQ(challenge->getVideoOffer(), nullptr);
    EXPECT_TRUE(isButtonShown("Exit"));
    stage->tap(offer);
    EXPECT_EQ(host->countOf("showRewardVideo"), 1u);
    // Should a second video be requested, finishing it lets the coin check below also reveal a
    // second payment.
    if (host->countOf("showRewardVideo") > 1) finishVideo();
    EXPECT_EQ(coins(), 400);
}

TEST_F(ChallengeResultsTest, AVideoNotWatchedToTheEndStillSpendsTheLastChance) {
    playLastMove(7);
    stage->advance(1.2);
    tapOffer();
    // No finishVideo() follows the tap: the last chance is gone from the tap itself, and no extra
    // moves arrive, so the count stays at 0 to the end.
    EXPECT_FALSE(challenge->getLastChanceAvailable());
    EXPECT_EQ(offerText(), "400 BONUS COINS!") << "what is still on offer";
    // A whole offer's length passes, so the countdown is over however much of it was left at the
    // tap.
    stage->advance(kOfferSeconds);
    EXPECT_EQ(challenge->getOpenDialog(), Dialog::FAILED);
    EXPECT_TRUE(isButtonShown("Try Again"));
    EXPECT_TRUE(isButtonShown("Exit"));
    EXPECT_EQ(challenge->getMovesLeft(), 0);
}

TEST_F(ChallengeResultsTest, KeepPlayingClosesTheExitQuestionAndExitAbandons) {
    startChallenge(R"("moves": 10)");
    board->buttonAction(board::BoardHud::kHomeTag);
    ASSERT_EQ(challenge->getOpenDialog(), Dialog::EXIT);
    EXPECT_TRUE(isButtonShown("Keep Playing"));
    ASSERT_TRUE(press("Keep Playing"));
    stage->advance(0.6);
    EXPECT_EQ(challenge->getOpenDialog(), Dialog::NONE);
    EXPECT_TRUE(challenge->getIsEnabled());
    // The same scene is still running, so the attempt was resumed and not restarted.
    EXPECT_EQ(running(), challenge);
    // The question is opened a second time by the back button's handler, after the home button
    // opened it the first time.
    challenge->onBackButtonPressed();
    host->clearCalls();
    ASSERT_TRUE(press("Exit"));
    EXPECT_EQ(paramsOf("challenge_aborted"), R"({"challenge_no": "challenge_7"})");
    EXPECT_FALSE(manager()->isChallengeCompleted(kIdx));
}

TEST_F(ChallengeResultsTest, AResultTakesThePlaceOfTheExitQuestion) {
    startChallenge(R"("moves": 1, "param1": 6)");
    put(15, DICE_LEVEL_TWO);
    put(17, DICE_LEVEL_TWO);
    setTray(1, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
    // The steps of playLastMove are repeated here without its 2 s wait, because the back key has
    // to arrive before the merge ends.
    dropOn(1, kDropCell);
    // The back key during the merge: the question opens, then the merge's end meets the goal.
    stage->pressKey(eng::KeyCode::BACK);
    EXPECT_EQ(challenge->getOpenDialog(), Dialog::EXIT);
    stage->advance(2);
    EXPECT_EQ(challenge->getOpenDialog(), Dialog::COMPLETED);
    // Checking the overlay's children shows that the question was removed, not merely covered by
    // the result.
    EXPECT_EQ(challenge->getOverlayLayer()->getChildren().size(), 1u) << "one dialog at a time";
}

}  // namespace
