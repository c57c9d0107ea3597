// What the board scene shows at the end of a move, as the scene conducts it: the game-over and
// level-up panels after the per-move check, their buttons, the rating prompt after a level-up, the
// bonus of a paid game-over video and the keep-playing continue, and the offers of a move that
// opens no panel (a video for coins, the interstitial prompt). The panels themselves and their
// rules are ResultFlow and ResultPanel.
#include "board/GameScene.h"
#include "board/GameSceneShared.h"
#include "board/ResultFlow.h"
#include "board/ScoreRules.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "core/StoredKeys.h"
#include "host/HostBridge.h"
#include "ui/PopUpMessage.h"

namespace {

using board::ResultFlow;

constexpr float kRatePromptDelay = 0.5f;
/// How dark the overlay stays under the keep-playing continue's taps.
constexpr std::uint8_t kRecoveryOverlayOpacity = 10;
constexpr float kBonusLeaveDelay = 1.0f;
constexpr const char* kBonusLeaveKey = "GS_bonusLeave";
/// PCIsAdAvailable's kind of a rewarded video.
constexpr int kRewardedVideoKind = 2;

}  // namespace

void GameScene::gameOver() {
    isResultPanelShown = true;
    game->currentScoreReport(currentScore, true, false);
    getOverlayLayer()->removeAllChildrenWithCleanup(true);
    board::PanelValues values = panelValues();
    const int level = game->getCurrentLevel();
    if (level > shownLevel) {
        // The move that filled the board also reached a level: this panel announces it.
        values.newLevel = level;
        values.onLevelShown = [this](int shown) { shownLevel = shown; };
    }
    results.openGameOver(getOverlayLayer(), this, panelMetrics(), values, lastChanceAvailable,
                         [this](eng::Ref* sender, eng::Widget::TouchEventType type) { buttonTouchEvent(sender, type); });
    playBoardSound(ResultFlow::kGameOverSound);
    trackGameOver();
}

void GameScene::levelUp() {
    const int level = game->getCurrentLevel();
    if (level <= shownLevel) return;
    isResultPanelShown = true;
    getOverlayLayer()->removeAllChildrenWithCleanup(true);
    board::PanelValues values = panelValues();
    values.fillPercent = 100;
    values.newLevel = level;
    results.openLevelUp(getOverlayLayer(), this, panelMetrics(), values, PCIsAdAvailable(kRewardedVideoKind),
                        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { buttonTouchEvent(sender, type); });
    shownLevel = level;
    playBoardSound(ResultFlow::kLevelUpSound);
    trackLevelUp(level);
    if (const int bonus = board::levelUpBonusXp(level); bonus > 0) {
        sessionXp = board::saturatingAdd(sessionXp, bonus);
        game->setPlayerXp(sessionXp);
    }
}

bool GameScene::resultButtonAction(int tag) {
    switch (tag) {
        case kGameOverContinueTag:
            playBoardSound(kClickSound);
            deleteSavedGame();
            ResultFlow::stopGameOverTitle(this);
            PCShowFullscreenAd("home", true);
            skipHomeAd = true;
            exitAnimation();
            return true;
        case kLevelUpContinueTag:
            playBoardSound(kClickSound);
            ResultFlow::stopLevelUpTitle(this);
            closeResultPanel();
            PCShowFullscreenAd("levelUp", true);
            scheduleOnce([this](float) { rateAppRule(); }, kRatePromptDelay, kRateAppKey);
            return true;
        case kLevelUpBonusTag:
            playBoardSound(kClickSound);
            game->setVideoOption(VIDEO_OPTION_LEVEL_UP_BONUS);
            PCWatchVideoAd(kDefaultRewardedVideo);
            ResultFlow::stopLevelUpTitle(this);
            closeResultPanel();
            return true;
        case kRankingTag:
            playBoardSound(kClickSound);
            // On the game-over panel the board behind is full: the panel stays, with its title,
            // so that "Continue" is still there when the player comes back from the ranking.
            if (!isGameFinished) {
                ResultFlow::stopLevelUpTitle(this);
                closeResultPanel();
            }
            // The leaderboard shows the best score as it is now, the game just made included.
            PCSetUserScore(game->getGameHighScore());
            PCShowLeaderboard();
            PCTrackEvent("levelup_leaderboard", "", 1);
            return true;
        case kKeepPlayingTag:
            // One game over pays one bonus: once it is paid the board only waits to leave.
            if (isBonusPaid) return true;
            playBoardSound(kClickSound);
            if (lastChanceAvailable) {
                game->setVideoOption(VIDEO_OPTION_KEEP_PLAYING);
            } else {
                game->setVideoOption(VIDEO_OPTION_GAME_OVER_BONUS);
                skipHomeAd = true;
            }
            PCWatchVideoAd(kDefaultRewardedVideo);
            return true;
        default: return false;
    }
}

void GameScene::makeOffersAfterMove() {
    const int threshold =
        game->getUserDataBoolForKey(keys::kWatchVideoAccepted, true) ? kVideoOfferMoves : kRefusedVideoOfferMoves;
    if (game->getCoinsCount() < board::GrenadeControl::kPrice && videoOfferMoves > threshold) {
        if (PopUpMessage* offer = PopUpMessage::createPopUp(this, POPUP_WATCH_VIDEO)) offer->show();
        videoOfferMoves = 0;
        game->setUserDataIntForKey(keys::kWatchVideoMove, 0);
        game->saveData();
    } else if (interstitialPopupPending) {
        if (PopUpMessage* offer = PopUpMessage::createPopUp(this, POPUP_INTERSTITIAL)) offer->show();
        game->setInterstitialPopupInHome(false);
        game->setInterstitialEventSend(true);
        interstitialPopupPending = false;
    }
}

void GameScene::rateAppRule() {
    const board::RatePrompts prompts =
        board::ratePromptsAfterLevelUp(shownLevel, game->getUserDataBoolForKey(keys::kRateOption1, false));
    for (int i = 0; i < prompts.count; ++i) {
        if (PopUpMessage* prompt = PopUpMessage::createPopUp(this, POPUP_RATE_APP)) prompt->show();
        if (i == 0 && prompts.isOnceAboveFourteen) game->setUserDataBoolForKey(keys::kRateOption1, true);
    }
}

void GameScene::showBonusAndLeave() {
    ResultFlow::showBonusCoins(getOverlayLayer(), visibleSize, game->getSEL_ThemeProperty().color1);
    ResultFlow::stopGameOverTitle(this);
    scheduleOnce([this](float) { exitAnimation(); }, kBonusLeaveDelay, kBonusLeaveKey);
}

board::PanelMetrics GameScene::panelMetrics() const {
    board::PanelMetrics metrics;
    metrics.width = visibleSize.width;
    metrics.height = boardHeight;
    metrics.centreY = boardCentreY;
    metrics.scale = boardScale;
    metrics.headerHeight = headerHeight;
    return metrics;
}

board::PanelValues GameScene::panelValues() const {
    board::PanelValues values;
    values.xp = game->getPlayerXp();
    values.score = currentScore;
    values.best = game->getGameHighScore();
    values.level = shownLevel;
    values.fillPercent = game->getLevelProgress(sessionXp);
    return values;
}

void GameScene::trackGameOver() {
    board::GameOverFacts facts;
    facts.xp = game->getPlayerXp();
    facts.score = currentScore;
    facts.level = shownLevel;
    facts.isTrashUsed = game->getUserDataBoolForKey(keys::kTrashUsed, false);
    facts.isGrenadeUsed = game->getUserDataBoolForKey(keys::kGrenadeUsed, false);
    facts.coins = game->getCoinsCount();
    facts.cohort = game->getCohort();
    PCTrackEvent("game_over", game->valueMapToJSONString(board::gameOverEventParams(facts)).c_str(), 1);
}

void GameScene::trackLevelUp(int level) {
    const eng::ValueMap params = board::levelUpEventParams(game->getPlayerXp(), level, game->getThemeId() == GAME_THEME_DARK,
                                                           game->getCohort());
    PCTrackEvent("level_up", game->valueMapToJSONString(params).c_str(), 1);
    for (const std::string& event : board::levelUpMilestoneEvents(level)) PCTrackEvent(event.c_str(), "", 1);
}

void GameScene::closeResultPanel() {
    ResultFlow::close(getOverlayLayer());
    isResultPanelShown = false;
    shownLevel = game->getCurrentLevel();
}

void GameScene::gameOverRecovery() {
    ResultFlow::stopGameOverTitle(this);
    eng::LayerColor* overlay = getOverlayLayer();
    overlay->removeAllChildrenWithCleanup(true);
    overlay->setOpacity(kRecoveryOverlayOpacity);
    isGameFinished = false;
    isResultPanelShown = false;
    tapToClearCount = 0;
    isTapToClear = true;
    tapToClear.build(mainLayer, gridLayer, boardScale, tapToClearTotal);
    lastChanceAvailable = false;
    // The game plays on: the score its game over put into the best scores is its own until it ends.
    game->reopenScoreReport(currentScore);
    setEnabled(true);
}
