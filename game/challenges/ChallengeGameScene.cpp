/*
 * Plays one challenge on the game board, with a limit and a goal in place of endless play. init
 * reads the challenge's record into progress, and startSession builds the bar from it and starts
 * the clock of a timed challenge. Scored chains and merges then run towards the goal and end in
 * the completed dialog; a full grid, the last move or the last second ends in the failed one. The
 * dialogs share one panel slot: openPanel fills it and halts the clock, challengeDialogHide
 * empties it, and afterHide decides what follows. Rewards of watched videos come back as events in
 * onNewCustomEvent.
 */
#include "challenges/ChallengeGameScene.h"

#include <algorithm>

#include "app/ButtonTitle.h"
#include "app/RLabel.h"
#include "app/Screens.h"
#include "board/BoardGrid.h"
#include "challenges/ChallengeManager.h"
#include "challenges/ChallengeText.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/Actions.h"
#include "eng/Director.h"
#include "eng/ProgressTimer.h"
#include "eng/UserDefault.h"
#include "host/HostBridge.h"
#include "ui/PopUpMessage.h"

using challenges::ChallengePanel;

namespace {

/// The challenge board's place for the bar: the tray row sits lower in its gap than on the endless
/// board, and the bar stands in the room that leaves above the grid.
constexpr float kTrayGapShare = 0.8f;
/// The bar is as wide as the top bar less this (as wide in the wood theme).
constexpr float kBarNarrowing = 10;

/// The dialogs: panel sizes, and each text or button as (font size, height share of the panel).
struct Placed {
    float fontSize;
    float heightShare;
};
const eng::Size kCompletedSize(700, 765);
const eng::Size kFailedSize(661, 790);
const eng::Size kExitSize(661, 665);
const eng::Size kWideButton(400, 96);
const eng::Size kFailedButton(350, 95);
constexpr float kTitleShare = 0.85f;
constexpr Placed kCompletedTitle{50, kTitleShare};
constexpr Placed kFailedTitle{60, kTitleShare};
constexpr Placed kExitTitle{60, kTitleShare};
constexpr Placed kClaimButton{44, 0.35f};
constexpr Placed kCompletedExitButton{44, 0.18f};
constexpr Placed kTryAgainButton{40, 0.39f};
constexpr Placed kFailedExitButton{44, 0.21f};
constexpr Placed kKeepPlayingButton{40, 0.35f};
constexpr Placed kExitButton{40, 0.16f};
constexpr Placed kExitWarning{40, 0.62f};
constexpr float kWarningKerning = 2;
constexpr const char* kWarningText = "Current game progress\nwill be lost.";

/// The completed dialog's reward: the coin and the number side by side, centred as a pair.
struct RewardLook {
    int coinImage;
    float coinScale;
    float gap;
    float coinHeightShare;
    Placed number;
};
constexpr RewardLook kReward{11, 2, 30, 0.62f, {60, 0.61f}};

/// A "+ n" that rises and fades: from and to, as shares of the height it rises in.
struct Rise {
    float fromShare;
    float toShare;
};
/// The claim's rises on the panel, the bonus video's on the screen.
constexpr Rise kClaimRise{0.64f, 0.75f};
constexpr Rise kBonusRise{0.6f, 0.75f};
constexpr float kRisingKerning = 1;
// After a claim the dialog stays this long and then leaves as if Exit had been pressed.
constexpr float kClaimCloseDelay = 1.2f;
constexpr float kRewardRowFadeSeconds = 0.15f;

/// The failed dialog's icon.
constexpr const char* kFailedIcon = "failed-icn.png";
constexpr float kFailedIconShare = 0.62f;

/// The failed dialog's video offer: where it stands, its countdown, and what it says where (in
/// shares of its own size).
struct OfferLook {
    int image;
    float scale;
    float heightShare;
    // Wait, fade and countdown add up to 1.08 + 0.5 + 4 = 5.58 s from the building of the offer to
    // its end.
    float waitSeconds;
    float fadeSeconds;
    float countdownSeconds;
    float lineSpacing;
    float pulseScale;
    float pulseSeconds;
    float videoIconScale;
    float watchKerning;
    float watchGap;
};
constexpr OfferLook kOffer{31, 0.85f, 0.18f, 1.08f, 0.5f, 4, -10, 1.1f, 0.5f, 0.63f, 2, 10};
struct OfferText {
    const char* text;
    float fontSize;
};
constexpr OfferText kLastChanceText{"LAST CHANCE!", 45};
constexpr OfferText kBonusText{"400 BONUS COINS!", 40};
constexpr OfferText kWatchAdText{"Watch Ad", 30};
const eng::Vec2 kOfferTextAt(0.5f, 0.66f);
const eng::Vec2 kVideoIconAt(0.33f, 0.25f);
const eng::Vec2 kWatchAdAt(0.56f, 0.26f);
constexpr const char* kVideoIcon = "video.png";

constexpr const char* kBoldFont = "OpenSans-Bold.ttf";
constexpr std::uint8_t kFullOpacity = 255;
constexpr float kOverlayFadeSeconds = 0.3f;
constexpr float kRecoveryDelaySeconds = 0.02f;
constexpr float kSecond = 1.0f;

}  // namespace

ChallengeGameScene* ChallengeGameScene::createScene(int idx) {
    return eng::createAutoreleased<ChallengeGameScene>(idx);
}

// The settings are made in the constructor so that they are in place before init runs
// GameScene::init.
ChallengeGameScene::ChallengeGameScene() {
    config.trayGapShare = kTrayGapShare;
    config.bestScoreTag = kBestScoreTag;
    config.coinsTag = kCoinsTag;
    config.keepsSavedGame = false;
    config.earnsExperience = false;
    config.recordsReplays = false;
    config.recordsPowerUpUse = false;
    config.tracksCohort = false;
    // A restart from the menu keeps the score, the limit and the goal where they are.
    config.restartResetsScore = false;
}

// The order counts: the record, the progress and the difficulty are set before GameScene::init, so
// that whatever the base sets up already finds this challenge's values. An idx without an active
// record leaves the record empty, and the progress is then made from an empty map.
bool ChallengeGameScene::init(int idx) {
    challengeIdx = idx;
    // Held by value, so the iterator below stays valid while the record is copied out.
    const eng::ValueMapIntKey active = ChallengeManager::getInstance()->getActiveChallenges();
    auto it = active.find(idx);
    if (it != active.end() && it->second.getType() == eng::Value::Type::MAP) challengeRecord = it->second.asValueMap();
    progress = challenges::ChallengeProgress::fromRecord(challengeRecord);
    RGame::getInstance()->setGameDifficulty(progress.difficulty);
    if (!GameScene::init()) return false;
    setName("ChallengeGameScene");
    return true;
}

void ChallengeGameScene::startSession() {
    // The bar stands between the grid and the header (everything in the board layer).
    eng::Node* boardLayer = getBoardLayer();
    // The grid's centre plus half its height, already in the board layer's coordinates; the
    // header's edges are measured from the screen and have to be converted.
    const float gridTop = getBoardLayout().gridCentreY + board::kCellPitch * board::kGridRows / 2;
    const float headerBottom = boardLayer->convertToNodeSpace(eng::Vec2(0, visibleSize.height - headerHeight)).y;
    // The lowest edge among the visible header parts. It starts at the screen's top, so with
    // nothing visible the bar may use the header's whole height.
    float partsBottom = visibleSize.height;
    for (eng::Node* part : getHud().getHeaderParts())
        if (part->isVisible()) partsBottom = std::min(partsBottom, part->getBoundingBox().getMinY());
    const challenges::ChallengeBar::Place place = challenges::ChallengeBar::placeBetween(
        gridTop, headerBottom, boardLayer->convertToNodeSpace(eng::Vec2(0, partsBottom)).y);
    float width = getHud().getTopBar()->getContentSize().width;
    if (game->getThemeId() != GAME_THEME_WOOD) width -= kBarNarrowing;
    bar.build(boardLayer, visibleSize.width / 2, place, width, progress);
    if (progress.limitKind == challenges::LIMIT_TIME) startGameTimer();
    gameLoadActions();
    trackChallenge("challenge_started");
}

// Deals a fresh die to both tray boxes, chosen with a view to the dice on the grid, then lets the
// board and the bar come in together.
void ChallengeGameScene::gameLoadActions() {
    for (int box = 1; box <= 2; ++box)
        if (DiceElement* dice = getTrayDice(box))
            dice->randomDice(getDiceDetailsInGrid(), false, DICE_TYPE_NONE, DICE_LEVEL_NONE);
    boardEntranceAnimation();
    bar.fadeIn(0);
}

void ChallengeGameScene::startGameTimer() {
    schedule([this](float) { gameTimerUpdate(); }, kSecond, kGameTimerKey);
}

// Sends the event with the challenge's number as JSON: for idx 7 the parameter challenge_no is
// "challenge_7".
void ChallengeGameScene::trackChallenge(const char* event) const {
    eng::ValueMap params;
    params["challenge_no"] = eng::Value("challenge_" + std::to_string(challengeIdx));
    PCTrackEvent(event, game->valueMapToJSONString(params).c_str(), 1);
}

// Counting.

bool ChallengeGameScene::acceptsDrop() const {
    // A move is charged only when checkGameOverCondition runs at its end. Moves still resolving
    // are therefore passed along, or a quick player could drop more dice than the limit has moves.
    return !progress.refusesDrop(static_cast<int>(getResolvingMoveCount()));
}

// Adds a finished chain's points to the score and counts the chain towards the goal. A chain
// without points does neither.
void ChallengeGameScene::scoreDisplayAnimation() {
    const board::MoveGain gain = board::moveGain(getMergeScores());
    if (gain.points < 1) return;
    // The sum stops at the type's limit instead of overflowing.
    currentScore = board::saturatingAdd(currentScore, gain.points);
    const bool counted = progress.countChain(gain);
    // The first merge is not a combo: a chain of three merges floats "COMBO 2". For a score goal
    // the points float instead, such as "+ 120".
    if (progress.goalKind == challenges::GOAL_COMBOS && gain.mergeCount >= 2)
        getHud().floatCombo("COMBO " + std::to_string(gain.mergeCount - 1));
    else if (progress.goalKind == challenges::GOAL_SCORE)
        getHud().floatCombo("+ " + std::to_string(gain.points));
    schedule([this](float) { scoreCountUpdate(); }, board::ScoreCounter::kTickSeconds, kScoreCountKey);
    if (counted) gameTargetUpdate();
}

void ChallengeGameScene::onMergeResolved(DICE_TYPE type, DICE_LEVEL level) {
    if (progress.goalKind != challenges::GOAL_MERGE) return;
    // One merge can count for more than one target, so every index returned gets its own mark on
    // the bar.
    for (int index : progress.countMerge(type, level))
        bar.markTarget(index, progress.targetCountsLeft[static_cast<std::size_t>(index)]);
    gameTargetUpdate();
}

void ChallengeGameScene::gameTargetUpdate() {
    if (progress.goalKind == challenges::GOAL_MAKE) return;
    // Merge goals have no single number to show; markTarget has already updated their counts.
    if (progress.goalKind != challenges::GOAL_MERGE) bar.showGoal(progress.goalLeft);
    if (progress.isGoalReached()) challengeCompletedDialog();
}

// Called at a move's end. A full grid fails the challenge at once, and the move that filled it is
// not charged; otherwise the move is taken off the limit, which may fail the challenge in turn.
// The result tells only of the full grid, not of a spent limit.
bool ChallengeGameScene::checkGameOverCondition() {
    isGameFinished = board::countEmptyCells(getGridCells()) == 0;
    if (isGameFinished)
        challengeFailedDialog();
    else
        moveCountUpdate();
    return isGameFinished;
}

void ChallengeGameScene::moveCountUpdate() {
    if (progress.limitKind != challenges::LIMIT_MOVES) return;
    const bool isSpent = progress.useMove();
    bar.showLimit(progress.limitText());
    if (isSpent) challengeFailedDialog();
}

void ChallengeGameScene::gameTimerUpdate() {
    // The clock stands still while the player clears dice for free.
    if (isTapToClear || progress.limitKind != challenges::LIMIT_TIME) return;
    const bool isSpent = progress.useSecond();
    bar.showLimit(progress.limitText());
    if (!isSpent) return;
    // Stopped here and not left to openPanel, because challengeFailedDialog returns early when the
    // challenge is already completed or failed, and the ticks would go on.
    unschedule(kGameTimerKey);
    challengeFailedDialog();
}

// gameOverRecovery stopped the clock for the free removals; it runs again once they are over.
void ChallengeGameScene::onTapToClearEnded() {
    if (progress.limitKind == challenges::LIMIT_TIME) startGameTimer();
}

void ChallengeGameScene::offerCoins() {
    if (PopUpMessage* offer = PopUpMessage::createPopUp(this, POPUP_WATCH_VIDEO)) offer->show();
}

// The dialogs.

ChallengePanel* ChallengeGameScene::openPanel(Dialog kind, const eng::Size& size, const std::string& title,
                                              float titleSize) {
    // One dialog at a time: a result takes the place of the exit question, of the menu, the store
    // or the scores (the clock runs on under those and may run out there), and a completed goal
    // the place of a failure that another move's end brought meanwhile.
    closeDialogsAtOnce();
    // A board on its way out (its last move's points may reach the goal as it goes) opens nothing.
    if (isLeaving) return nullptr;
    // The old panel goes without its slide. The offer and its text are children of it, so the
    // pointers to them are cleared as well, or watchVideoOffer and endVideoOffer would act on a
    // removed dialog.
    if (panel) {
        panel->removeFromParentAndCleanup(true);
        panel = nullptr;
        videoOffer = nullptr;
        videoOfferText = nullptr;
    }
    ChallengePanel* opened = ChallengePanel::create(size, "challengeDialog", visibleSize.height);
    if (!opened) return nullptr;
    opened->addTitle(title, titleSize, kTitleShare);
    eng::LayerColor* overlay = getOverlayLayer();
    overlay->addChild(opened);
    opened->slideIn();
    panel = opened;
    openDialog = kind;
    playBoardSound(kClickSound);
    // The overlay may still be fading out from the last dialog; left running, that fade would work
    // against this one.
    overlay->stopAllActions();
    overlay->runAction(eng::FadeTo::create(kOverlayFadeSeconds, RScene::kOverlayShownOpacity));
    // Board and clock stay stopped until afterHide: it enables the board for any action, but
    // restarts the clock only for HIDE_RESUME.
    setEnabled(false);
    unschedule(kGameTimerKey);
    // Set for the exit question as well, not just for results: it keeps the home and back buttons
    // from opening a second dialog.
    isResultPanelShown = true;
    return opened;
}

// gameTargetUpdate may report a reached goal again with later merges, so the first call settles
// it. The completion is stored before the panel is opened, which keeps it even when openPanel
// gives none because the board is leaving.
void ChallengeGameScene::challengeCompletedDialog() {
    if (isCompleted) return;
    isCompleted = true;
    ChallengeManager::getInstance()->setCompletedChallengeAt(challengeIdx);
    ChallengePanel* dialog =
        openPanel(Dialog::COMPLETED, kCompletedSize, "Challenge Completed", kCompletedTitle.fontSize);
    if (dialog) {
        const ThemeProperty theme = game->getSEL_ThemeProperty();
        eng::Sprite* coin = board::sheetSprite(ThemeSelector::getInstance()->getImageName(kReward.coinImage));
        coin->setName("rewardCoin");
        coin->setScale(kReward.coinScale);
        if (game->getThemeId() != GAME_THEME_WOOD) coin->setColor(theme.color32);
        dialog->addChild(coin);
        // Added without a place: the pair can be centred only once the number's width is known.
        eng::Label* reward = challenges::addText(dialog, std::to_string(progress.rewardCoins), kBoldFont,
                                                 kReward.number.fontSize, theme.color6, eng::Vec2());
        const float rewardWidth = reward ? reward->getContentSize().width : 0;
        // The bounding box includes the coin's scale, the content size would not.
        const float coinWidth = coin->getBoundingBox().size.width;
        // With a coin 60 wide and a number 110 wide the pair takes 60 + 30 + 110 = 200 of the
        // panel's 700. It starts at 250, the coin's centre is at 280 and the number's at 395.
        const float left = (kCompletedSize.width - (coinWidth + kReward.gap + rewardWidth)) / 2;
        coin->setPosition(left + coinWidth / 2, kCompletedSize.height * kReward.coinHeightShare);
        if (reward) {
            reward->setName("rewardLabel");
            reward->setPosition(left + coinWidth + kReward.gap + rewardWidth / 2,
                                kCompletedSize.height * kReward.number.heightShare);
        }
        dialog->addButton("Claim", kWideButton, kClaimButton.fontSize, kClaimButton.heightShare,
                          [this] { claimReward(); });
        // Leaves without paying the reward or marking it as redeemed; only Claim does that.
        dialog->addButton("Exit", kWideButton, kCompletedExitButton.fontSize, kCompletedExitButton.heightShare,
                          [this] { challengeDialogHide(HIDE_EXIT); });
    }
    trackChallenge("challenge_completed");
}

// Pays once: the dialog stays up for 1.2 s after the press, and isRewardClaimed makes further
// presses in that time do nothing.
void ChallengeGameScene::claimReward() {
    if (isRewardClaimed) return;
    if (progress.rewardCoins > 0) game->addCoinsCount(progress.rewardCoins);
    ChallengeManager::getInstance()->setRedeemChallengeAt(challengeIdx);
    isRewardClaimed = true;
    if (panel) {
        // The reward leaves its row as it is paid: the coins rise from where it stood.
        for (const char* part : {"rewardCoin", "rewardLabel"})
            if (eng::Node* node = panel->getChildByName(part)) node->runAction(eng::FadeOut::create(kRewardRowFadeSeconds));
        const eng::Size size = panel->getContentSize();
        // The rise is given in shares of the panel but shown in world coordinates, hence the
        // conversion. On a panel 765 high it runs from 489.6 to 573.75.
        const eng::Vec2 from =
            panel->convertToWorldSpace(eng::Vec2(size.width / 2, size.height * kClaimRise.fromShare));
        const eng::Vec2 to = panel->convertToWorldSpace(eng::Vec2(size.width / 2, size.height * kClaimRise.toShare));
        if (RLabel* label =
                showRisingCoins(progress.rewardCoins, from, to, game->getSEL_ThemeProperty().color6, "claimLabel"))
            label->setAdditionalKerning(kRisingKerning);
    }
    // Keeps the back button quiet until the delayed close has run. Pressing Exit earlier closes
    // the dialog at once, and challengeDialogHide then cancels the delayed call.
    isClaimPending = true;
    scheduleOnce([this](float) { challengeDialogHide(HIDE_EXIT); }, kClaimCloseDelay, kDialogHideKey);
}

// A completed challenge can no longer fail, and a second cause of failure, such as the clock
// running out behind a full grid, does not open the dialog again.
void ChallengeGameScene::challengeFailedDialog() {
    if (isCompleted || openDialog == Dialog::FAILED) return;
    ChallengePanel* dialog = openPanel(Dialog::FAILED, kFailedSize, "Challenge Failed", kFailedTitle.fontSize);
    if (dialog) {
        eng::Sprite* icon = board::sheetSprite(kFailedIcon);
        icon->setColor(game->getSEL_ThemeProperty().color6);
        icon->setPosition(kFailedSize.width / 2, kFailedSize.height * kFailedIconShare);
        dialog->addChild(icon);
        dialog->addButton("Try Again", kFailedButton, kTryAgainButton.fontSize, kTryAgainButton.heightShare,
                          [this] { challengeDialogHide(HIDE_RETRY); });
        eng::ImageView* exit =
            dialog->addButton("Exit", kFailedButton, kFailedExitButton.fontSize, kFailedExitButton.heightShare,
                              [this] { challengeDialogHide(HIDE_EXIT); });
        // Hidden while the video offer stands; endVideoOffer looks the button up by its name and
        // shows it.
        exit->setVisible(false);
        buildVideoOffer();
    }
    trackChallenge("challenge_failed");
}

void ChallengeGameScene::buildVideoOffer() {
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    const std::string picture = ThemeSelector::getInstance()->getImageName(kOffer.image);
    eng::ImageView* offer = eng::ImageView::create(picture, eng::TextureResType::PLIST);
    // Without the picture an empty view takes its place, so the code below has a node to work on.
    if (!offer) offer = eng::ImageView::create();
    offer->setName("videoOffer");
    offer->setTag(kVideoOfferTag);
    offer->setColor(theme.color8);
    offer->setScale(kOffer.scale);
    offer->setCascadeOpacityEnabled(true);
    offer->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    offer->setPosition(kFailedSize.width / 2, kFailedSize.height * kOffer.heightShare);
    offer->setTouchEnabled(true);
    offer->addTouchEventListener([this](eng::Ref*, eng::Widget::TouchEventType type) {
        if (type == eng::Widget::TouchEventType::ENDED) watchVideoOffer();
    });
    panel->addChild(offer);
    videoOffer = offer;
    const eng::Size area = offer->getContentSize();

    // The countdown is the same picture in another colour, laid over the offer.
    eng::Sprite* barPicture = board::sheetSprite(picture);
    // The white theme's offer and countdown colours would be one purple: its countdown runs in orange.
    barPicture->setColor(game->getThemeId() == GAME_THEME_WHITE ? theme.color17 : theme.color20);
    if (eng::ProgressTimer* countdown = eng::ProgressTimer::create(barPicture)) {
        countdown->setName("countdown");
        countdown->setType(eng::ProgressTimer::Type::BAR);
        // Fixed at the left edge and changing in width only, the bar empties from right to left.
        countdown->setMidpoint(eng::Vec2(0, 0.5f));
        countdown->setBarChangeRate(eng::Vec2(1, 0));
        countdown->setPercentage(100);
        countdown->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        countdown->setPosition(area.width / 2, area.height / 2);
        countdown->setOpacity(0);
        offer->addChild(countdown);
        // Waits and fades in step with the offer itself, runs down in 4 s and then ends the offer,
        // which brings the Exit button out.
        countdown->runAction(eng::Sequence::create(eng::DelayTime::create(kOffer.waitSeconds),
                                                   eng::FadeTo::create(kOffer.fadeSeconds, kFullOpacity),
                                                   eng::ProgressFromTo::create(kOffer.countdownSeconds, 100, 0),
                                                   eng::CallFunc::create([this] { endVideoOffer(); })));
    }

    // The last chance is good for one use per attempt; a failure after that offers the bonus
    // coins.
    const OfferText& words = lastChanceAvailable ? kLastChanceText : kBonusText;
    eng::Label* text = challenges::addText(offer, words.text, kBoldFont, words.fontSize, theme.color10,
                                           eng::Vec2(area.width * kOfferTextAt.x, area.height * kOfferTextAt.y));
    if (text) {
        text->setName("offerText");
        text->setAdditionalKerning(1);
        text->setLineSpacing(kOffer.lineSpacing);
        // The offer pulses from its fitted size, and keeps its margin at the top of the pulse.
        const float rest = buttons::fitTitle(text, area.width, area.height, kOffer.pulseScale);
        text->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(kOffer.pulseSeconds, rest * kOffer.pulseScale),
                                  eng::ScaleTo::create(kOffer.pulseSeconds, rest))));
    }
    videoOfferText = text;

    eng::Sprite* icon = board::sheetSprite(kVideoIcon);
    icon->setColor(theme.color10);
    icon->setScale(kOffer.videoIconScale);
    // The height holds; the horizontal place is only for the case that the caption cannot be made,
    // as the two are otherwise centred together below.
    icon->setPosition(area.width * kVideoIconAt.x, area.height * kVideoIconAt.y);
    offer->addChild(icon);
    if (eng::Label* watch = challenges::addText(offer, kWatchAdText.text, kBoldFont, kWatchAdText.fontSize,
                                                theme.color10, eng::Vec2())) {
        watch->setAdditionalKerning(kOffer.watchKerning);
        watch->setPositionY(area.height * kWatchAdAt.y);
        // Icon and caption centred together, a gap apart, whatever the letters' width.
        buttons::placeIconAndCaption(icon, watch, area.width / 2, area.width, area.height, kOffer.watchGap);
    }

    // The whole offer, with its texts and icon, is transparent through the wait and fades in by
    // cascading opacity.
    offer->setOpacity(0);
    offer->runAction(eng::Sequence::create(eng::DelayTime::create(kOffer.waitSeconds),
                                           eng::FadeTo::create(kOffer.fadeSeconds, kFullOpacity)));
}

// Reached from the countdown's end or from the paid bonus, whichever comes first; the cleared
// pointer makes the other call do nothing. The offer is hidden and not removed, since this may run
// inside an action of its own child, the countdown.
void ChallengeGameScene::endVideoOffer() {
    if (!panel || !videoOffer) return;
    if (eng::Node* exit = panel->getChildByName("Exit")) exit->setVisible(true);
    videoOffer->setTouchEnabled(false);
    videoOffer->setVisible(false);
    videoOffer = nullptr;
    videoOfferText = nullptr;
}

void ChallengeGameScene::watchVideoOffer() {
    // Presses count only while the offer stands and its panel takes them.
    if (!videoOffer || !panel || !panel->isTakingPresses()) return;
    if (lastChanceAvailable) {
        // A full grid comes back with free removals, a spent limit with more of it.
        game->setVideoOption(isGameFinished ? VIDEO_OPTION_KEEP_PLAYING : VIDEO_OPTION_CHALLENGE_EXTRA);
        lastChanceAvailable = false;
        // The chance is spent whether or not the video is watched to its end: what is still on
        // offer is the bonus.
        if (videoOfferText) videoOfferText->setString(kBonusText.text);
    } else {
        game->setVideoOption(VIDEO_OPTION_GAME_OVER_BONUS);
    }
    // The option has to be set before the video starts, so that it is in place when the video
    // reports back.
    PCWatchVideoAd(kDefaultRewardedVideo);
}

void ChallengeGameScene::challengeExitDialog() {
    ChallengePanel* dialog = openPanel(Dialog::EXIT, kExitSize, "Are you sure?", kExitTitle.fontSize);
    if (!dialog) return;
    dialog->addText(kWarningText, kBoldFont, kExitWarning.fontSize, kWarningKerning, kExitWarning.heightShare);
    dialog->addButton("Keep Playing", kWideButton, kKeepPlayingButton.fontSize, kKeepPlayingButton.heightShare,
                      [this] { challengeDialogHide(HIDE_RESUME); });
    dialog->addButton("Exit", kWideButton, kExitButton.fontSize, kExitButton.heightShare, [this] {
        challengeDialogHide(HIDE_EXIT);
        trackChallenge("challenge_aborted");
    });
}

// Closes the dialog and then carries out `action`. With no panel up the action follows at once;
// while the panel takes no presses the call is ignored, so a double tap cannot act twice.
void ChallengeGameScene::challengeDialogHide(int action) {
    unschedule(kDialogHideKey);
    isClaimPending = false;
    if (!panel) {
        afterHide(action);
        return;
    }
    if (!panel->isTakingPresses()) return;
    playBoardSound(kClickSound);
    eng::LayerColor* overlay = getOverlayLayer();
    overlay->stopAllActions();
    overlay->runAction(eng::FadeTo::create(kOverlayFadeSeconds, 0));
    // This reference, also held by the callback, keeps the panel alive until the slide has ended,
    // whatever happens to the member meanwhile.
    eng::RefPtr<ChallengePanel> closing = panel;
    closing->slideOut([this, closing, action] {
        // Another dialog may have taken the slot during the slide; its state must not be cleared
        // by the old one.
        if (panel == closing) {
            panel = nullptr;
            videoOffer = nullptr;
            videoOfferText = nullptr;
            openDialog = Dialog::NONE;
        }
        afterHide(action);
        closing->removeFromParentAndCleanup(true);
    });
}

// A retry starts a new scene of the same challenge, so score, limit and goal begin afresh.
// HIDE_CLOSE does nothing to the clock, as gameOverRecovery looks after it. Any action not named
// here leaves the board.
void ChallengeGameScene::afterHide(int action) {
    switch (action) {
        case HIDE_RETRY:
            if (eng::Scene* retry = createScene(challengeIdx)) eng::Director::getInstance()->replaceScene(retry);
            break;
        case HIDE_CLOSE: break;
        case HIDE_RESUME:
            if (progress.limitKind == challenges::LIMIT_TIME) startGameTimer();
            break;
        default: exitAnimation(); break;
    }
    setEnabled(true);
    // Stays set when another dialog is already up.
    if (!panel) isResultPanelShown = false;
}

void ChallengeGameScene::keepPlay() {
    progress.addLastChance();
    bar.showLimit(progress.limitText());
}

// Brings a full grid back into play: the dialog slides out while the free removals start. The
// flags are cleared here without waiting for the slide, and the clock is stopped last, to be
// started again by onTapToClearEnded.
void ChallengeGameScene::gameOverRecovery() {
    challengeDialogHide(HIDE_CLOSE);
    isGameFinished = false;
    isResultPanelShown = false;
    startTapToClear();
    lastChanceAvailable = false;
    setEnabled(true);
    unschedule(kGameTimerKey);
}

// Buttons, keys and events.

void ChallengeGameScene::buttonAction(int tag) {
    // Only the home button differs from the base board: it asks before leaving, as the attempt
    // would be lost.
    if (tag != board::BoardHud::kHomeTag) {
        GameScene::buttonAction(tag);
        return;
    }
    if (isGameFinished || isResultPanelShown) return;
    playBoardSound(kClickSound);
    challengeExitDialog();
}

void ChallengeGameScene::onBackButtonPressed() {
    // Stricter than the home button: it is also ignored during free removals, while a claim waits
    // to close and once the board is leaving.
    if (isTapToClear || isGameFinished || isResultPanelShown || isClaimPending || isLeaving) return;
    playBoardSound(kClickSound);
    challengeExitDialog();
}

void ChallengeGameScene::onNewCustomEvent(std::string name) {
    if (name == kEventVideoChallengeExtra) {
        // The clock restarts when the slide ends, while keepPlay raises the limit right away, so
        // the next tick already counts from the new limit.
        challengeDialogHide(HIDE_RESUME);
        keepPlay();
        PCTrackEvent("challenge_last_chance_video", "", 1);
    } else if (name == kEventVideoGameOver) {
        // No input is taken in the short gap before the recovery runs.
        setEnabled(false);
        scheduleOnce([this](float) { gameOverRecovery(); }, kRecoveryDelaySeconds, kRecoveryKey);
        PCTrackEvent("challenge_last_chance_video", "", 1);
    } else if (name == kEventVideoGameOverBonus) {
        const eng::Vec2 from(visibleSize.width / 2, visibleSize.height * kBonusRise.fromShare);
        const eng::Vec2 to(visibleSize.width / 2, visibleSize.height * kBonusRise.toShare);
        if (RLabel* label =
                showRisingCoins(kGameOverBonusVideoReward, from, to, game->getSEL_ThemeProperty().color1, "bonusLabel"))
            label->setAdditionalKerning(kRisingKerning);
        PCTrackEvent("challenge_bonus_video", "", 1);
        // The bonus is paid once a failure: the offer ends and the dialog shows its exit.
        endVideoOffer();
        // The base gets the coin event in place of the video's name, so that it handles the bonus
        // like any other change of coins. Names not handled in this method are dropped, not passed
        // on.
        GameScene::onNewCustomEvent(kEventUpdateCoins);
    } else if (name == kEventUpdateCoins) {
        GameScene::onNewCustomEvent(name);
    }
}

// Leaving.

void ChallengeGameScene::exitAnimation() {
    // A second call would start the bar's fade and the base's exit again.
    if (isLeaving) return;
    bar.fadeOut();
    GameScene::exitAnimation();
}

void ChallengeGameScene::leaveBoard() {
    // Written out before the scene changes and the ad opens, so that stored values do not depend
    // on what happens after.
    eng::UserDefault::getInstance().flush();
    if (eng::Scene* list = screens::createChallengeList()) eng::Director::getInstance()->replaceScene(list);
    PCShowFullscreenAd("home", true);
}

// Without this a tick or the delayed close of a claim could still reach a board that has been
// left.
void ChallengeGameScene::onLeavingStage() {
    unschedule(kGameTimerKey);
    unschedule(kDialogHideKey);
}
