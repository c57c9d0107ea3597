#pragma once
// The challenge board: the endless board's machinery (grid, tray, dragging, merging, sevens,
// scoring, trash and grenade) with a challenge's own settings and a few steps of its own. It reads
// one challenge of the catalogue, shows the challenge bar with the limit and the goal, counts
// each chain, merge, move and second toward them, and ends the attempt with its completed or
// failed dialog. It keeps no saved game, earns no experience and never raises the level.
#include <string>

#include "board/GameScene.h"
#include "challenges/ChallengeBar.h"
#include "challenges/ChallengePanel.h"
#include "challenges/ChallengeRules.h"
#include "eng/ImageView.h"
#include "eng/Value.h"

/// The scene of one challenge attempt.
class ChallengeGameScene : public GameScene {
public:
    /// What follows the closing of a challenge dialog.
    enum HIDE_ACTION : int {
        /// Back to the challenge list (also any value other than the three below).
        HIDE_EXIT = 1,
        /// A fresh attempt of the same challenge.
        HIDE_RETRY = 2,
        /// Nothing more.
        HIDE_CLOSE = 3,
        /// Play goes on; a time limit's clock runs again.
        HIDE_RESUME = 4,
    };
    /// Which dialog is open.
    enum class Dialog { NONE, COMPLETED, FAILED, EXIT };

    /// The board for the active challenge whose "idx" is `idx`; null when the set-up fails.
    static ChallengeGameScene* createScene(int idx);
    ChallengeGameScene();
    /// Reads the challenge, hands its difficulty to the new-dice rule and builds the board.
    bool init(int idx);

    // Counting toward the limit and the goal.
    /// One second of a time limit; the failed dialog when none is left.
    void gameTimerUpdate();
    /// One move of a move limit; the failed dialog when none is left.
    void moveCountUpdate();
    /// Shows the goal left; the completed dialog once it is met.
    void gameTargetUpdate();
    /// A chain's points: the score, the score or combo goal and the floating "+ n" or "COMBO n".
    void scoreDisplayAnimation() override;
    /// After every move: a full grid fails the attempt, otherwise the move is counted.
    bool checkGameOverCondition() override;
    /// The entrance: two tray dice, the board, the HUD and the bar pop in.
    void gameLoadActions();

    // The end of an attempt.
    /// The goal is met: the challenge is marked completed and its dialog offers the reward.
    void challengeCompletedDialog();
    /// The limit or the grid ran out: the dialog with the retry and the video offer.
    void challengeFailedDialog();
    /// The back button or key: the question whether to abandon the attempt.
    void challengeExitDialog();
    /// Closes the open dialog, then does what `action` (a HIDE_ACTION) says.
    void challengeDialogHide(int action);
    /// The last-chance video after the limit ran out: 15 moves or 30 seconds more.
    void keepPlay();
    /// The last-chance video after the grid filled up: seven free removals.
    void gameOverRecovery();

    void exitAnimation() override;
    void buttonAction(int tag) override;
    void onBackButtonPressed() override;
    void onNewCustomEvent(std::string name) override;

    // What the board shows, for the rest of the game and for tests.
    int getChallengeIdx() const { return challengeIdx; }
    const eng::ValueMap& getChallengeRecord() const { return challengeRecord; }
    const challenges::ChallengeProgress& getProgress() const { return progress; }
    challenges::LIMIT_KIND getLimitKind() const { return progress.limitKind; }
    challenges::GOAL_KIND getGoalKind() const { return progress.goalKind; }
    int getMovesLeft() const { return progress.movesLeft; }
    int getTimeLeft() const { return progress.timeLeft; }
    int getGoalLeft() const { return progress.goalLeft; }
    int getRewardCoins() const { return progress.rewardCoins; }
    const challenges::ChallengeBar& getBar() const { return bar; }
    bool getIsDialogShown() const { return isResultPanelShown; }
    bool getIsClaimPending() const { return isClaimPending; }
    bool getIsCompleted() const { return isCompleted; }
    bool getIsRewardClaimed() const { return isRewardClaimed; }
    Dialog getOpenDialog() const { return openDialog; }
    /// The open dialog's panel, or null.
    challenges::ChallengePanel* getPanel() const { return panel.get(); }
    /// The failed dialog's video offer while it is offered, or null.
    eng::ImageView* getVideoOffer() const { return videoOffer.get(); }

    /// Schedule key of the dialog's delayed closing after a claim.
    static constexpr const char* kDialogHideKey = "challengeDialogHide";
    /// Tag of the failed dialog's video offer.
    static constexpr int kVideoOfferTag = 36;
    /// The challenge board's tags of the best-score and coin hit areas.
    static constexpr int kBestScoreTag = 34;
    static constexpr int kCoinsTag = 35;

protected:
    void startSession() override;
    void onLeavingStage() override;
    void leaveBoard() override;
    bool acceptsDrop() const override;
    void onMergeResolved(DICE_TYPE type, DICE_LEVEL level) override;
    void onTapToClearEnded() override;
    void offerCoins() override;

private:
    challenges::ChallengePanel* openPanel(Dialog kind, const eng::Size& size, const std::string& title,
                                          float titleSize);
    void buildVideoOffer();
    void endVideoOffer();
    void watchVideoOffer();
    void claimReward();
    void afterHide(int action);
    void startGameTimer();
    void trackChallenge(const char* event) const;

    int challengeIdx = -1;
    eng::ValueMap challengeRecord;
    challenges::ChallengeProgress progress;
    challenges::ChallengeBar bar;
    bool isClaimPending = false;
    bool isCompleted = false;
    bool isRewardClaimed = false;
    Dialog openDialog = Dialog::NONE;
    eng::RefPtr<challenges::ChallengePanel> panel;
    eng::RefPtr<eng::ImageView> videoOffer;
    eng::RefPtr<eng::Label> videoOfferText;
};
