// The scripted first game as the board conducts it: setting up the tutorial board, taking in each
// finished step, the hand's hint, the end panel, and the grenade hint of a real game. The guide
// itself (the hint line, the marker, the hand) is TutorialGuide.
#include <optional>
#include <string>

#include "board/GameScene.h"
#include "board/GameSceneShared.h"
#include "board/SavedGame.h"
#include "core/RGame.h"
#include "eng/Actions.h"
#include "eng/Application.h"
#include "eng/FileUtils.h"
#include "host/HostBridge.h"

namespace {

using namespace board::scene;

// The grenade hint: the slot blinks, the icon travels to the middle of the screen with a glow.
constexpr float kHintBlinkSeconds = 0.6f;
constexpr unsigned kHintBlinks = 5;
constexpr const char* kHintGlowFrame = "button_2.png";
constexpr float kHintGlowShift = 6;
constexpr float kHintGlowScale = 1.5f;
constexpr std::uint8_t kHintGlowOpacity = 200;
constexpr float kHintTravelSeconds = 0.5f;
constexpr float kHintEaseRate = 0.3f;
constexpr float kHintGrow = 0.1f;
constexpr float kHintPulseSeconds = 0.25f;

// The tutorial.
constexpr const char* kTutorialBoardFile = "tutorial/tutorial_1.plist";
constexpr const char* kHandHintKey = "handDraggingAnimationStart";
constexpr const char* kTutorialCompleteKey = "tutorialComplete";
constexpr float kTutorialHandDelay = 11.0f / 12.0f;
constexpr float kHandRestartDelay = 0.3f;
constexpr float kSecondHintDelay = 1.0f;
constexpr float kTrashHintDelay = 0.9f;
constexpr float kTutorialCompleteDelay = 1.0f;
constexpr float kHandInset = 50;
// This drop and the target's are multiples of the cell die size: with dice 100 wide the hand
// starts 130 below the tray's y and ends 110 below the cell. The insets and the distances below
// the bin and the grenade are fixed lengths instead.
constexpr float kHandStartDrop = 1.3f;
constexpr float kHandTargetDrop = 1.1f;
constexpr float kHandBelowBin = 65;
constexpr float kHandGrenadeInset = 35;
constexpr float kHandBelowGrenade = 110;
constexpr float kHandGrenadeShift = 20;
constexpr float kHandGrenadeTilt = 30;
// The end panel, in shares of the board's width and height.
constexpr const char* kTutorialPanelName = "tutorialPanel";
constexpr float kTutorialTitleShare = 0.95f;
constexpr float kTutorialTitleFall = 0.1f;
constexpr float kTutorialTitleDelay = 0.18f;
constexpr float kTutorialShadowX = 5, kTutorialShadowY = -6;
constexpr const char* kGoodJobFrame = "goodjob.png";
const eng::Color3B kGoodJobColor(255, 204, 128);
constexpr float kGoodJobShare = 0.72f;
constexpr float kGoodJobDelay = 0.36f;
constexpr float kGoodJobGrowSeconds = 0.4f;
constexpr float kGoodJobSettleSeconds = 0.2f;
constexpr float kGoodJobPeak = 1.7f;
constexpr float kGoodJobRest = 1.3f;
constexpr const char* kTutorialBoldFont = "OpenSans-Bold.ttf";
constexpr const char* kTutorialSemiBoldFont = "OpenSans-SemiBold.ttf";
constexpr float kTutorialCompleteSize = 50;
constexpr float kTutorialCompleteShare = 0.525f;
constexpr float kTutorialSeparatorShare = 0.47f;
constexpr float kTutorialPlaySize = 40;
constexpr float kTutorialPlayShare = 0.425f;
constexpr float kTutorialButtonSize = 44;
constexpr float kTutorialButtonShare = 0.25f;

}  // namespace

// Builds the tutorial board from its bundled file, shows the first step's hint and marker, and
// starts the hand after a delay. The board is restored before the marker is placed, and the
// entrance animation runs before the hand first shows.
void GameScene::readTutorialGame() {
    currentScore = 0;
    tutorialStep = board::TUTORIAL_PLACE_LEFT;
    isTutorialGame = true;
    // Records which boxes the restore filled. If the file cannot be read as a board, both stay
    // false and both dice are drawn at random, so the tray is never left without values.
    bool isTrayRestored[2] = {false, false};
    eng::FileUtils& files = eng::FileUtils::getInstance();
    const std::string text = files.getStringFromFile(files.fullPathForFilename(kTutorialBoardFile));
    if (std::optional<board::SavedGame> board = board::savedGameFromPlistText(text))
        restoreSavedGame(*board, isTrayRestored, false);
    for (int box = 0; box < 2; ++box)
        if (trayDice[box] && !isTrayRestored[box])
            trayDice[box]->randomDice(getDiceDetailsInGrid(), false, DICE_TYPE_NONE, DICE_LEVEL_NONE);
    // Cleared after the restore, so that whatever the restore did with the flag, the tutorial
    // starts as a running game.
    isGameFinished = false;
    hud.getScoreCounter().show(0);

    // The hint texts are written in English; elsewhere the hand and the marker guide alone.
    tutorial.attach(hud.getHintLabel(), hud.getHand(), gridLayer, eng::Application::getCurrentLanguageCode() == "en");
    tutorial.showHint(board::tutorialRuleFor(tutorialStep).hint, 0, false);
    tutorialTargetCell = board::tutorialRuleFor(tutorialStep).targetCell;
    tutorial.placeMarker(getCellSprite(tutorialTargetCell)->getPosition());
    boardEntranceAnimation();
    // Must be set along with the timer: handDraggingAnimationStart does nothing while this flag is
    // false.
    handHintRunning = true;
    scheduleOnce([this](float) { handDraggingAnimationStart(); }, kTutorialHandDelay, kHandHintKey);
}

// Moves on from a finished step, which the caller marks by negating tutorialStep. After the left
// placement, for example, -TUTORIAL_PLACE_LEFT becomes TUTORIAL_PLACE_RIGHT, with a new target,
// marker and hint. A step that is still positive matches no case, so only the hand is restarted.
void GameScene::tutorialProgress() {
    handDraggingAnimationStop();
    // Comes after the hand is stopped, so the hand goes away even when the game is no longer in
    // its tutorial.
    if (!game->getTutorial()) return;
    switch (tutorialStep) {
        case -board::TUTORIAL_PLACE_LEFT:
            tutorialStep = board::TUTORIAL_PLACE_RIGHT;
            tutorialTargetCell = board::tutorialRuleFor(tutorialStep).targetCell;
            tutorial.placeMarker(getCellSprite(tutorialTargetCell)->getPosition());
            // The two dice swap roles here: the left one is faded, its step being done, and the
            // right one loses its animation because it is the one to drag next.
            if (trayDice[0]) trayDice[0]->applyFadeAnimation();
            if (trayDice[1]) trayDice[1]->removeAllAnimation();
            tutorial.showHint(board::tutorialRuleFor(tutorialStep).hint, kSecondHintDelay, false);
            break;
        case -board::TUTORIAL_PLACE_RIGHT:
            tutorialStep = board::TUTORIAL_TRASH;
            // The trash step has no cell to aim at. Its hand path goes to the bin and does not use
            // the target cell.
            tutorialTargetCell = -1;
            tutorial.removeMarker();
            for (const auto& dice : trayDice)
                if (dice) dice->removeAllAnimation();
            tutorial.fadeHintOut();
            tutorial.showHint(board::tutorialRuleFor(tutorialStep).hint, kTrashHintDelay, true);
            break;
        case -board::TUTORIAL_TRASH:
            tutorialStep = board::TUTORIAL_GRENADE;
            // This step sets a target for the hand but places no marker, the last one having been
            // removed when the trash step began.
            tutorialTargetCell = board::tutorialRuleFor(tutorialStep).targetCell;
            tutorial.showHint(board::tutorialRuleFor(tutorialStep).hint, 0, true);
            break;
        case -board::TUTORIAL_GRENADE:
            tutorial.fadeHintOut();
            scheduleOnce([this](float) { tutorialComplete(); }, kTutorialCompleteDelay, kTutorialCompleteKey);
            // Returns instead of breaking, so that the hand is not scheduled again below while the
            // end panel is on its way.
            return;
        default: break;
    }
    handHintRunning = true;
    scheduleOnce([this](float) { handDraggingAnimationStart(); }, kHandRestartDelay, kHandHintKey);
}

// Runs from a timer, so it checks again that the hint is still wanted, and it reads the step as it
// is now, not as it was when the timer was set. Each step gives the hand a start and an end in
// board layer coordinates.
void GameScene::handDraggingAnimationStart() {
    if (!handHintRunning || !isTutorialGame) return;
    const float d = cellDiceSize;
    // Finds the hand's end point under the target cell. The cell's position is in grid
    // coordinates, so it goes through world space, where the offsets are added, and on into the
    // board layer, where the hand's start point is given. Without a target sprite it falls back to
    // the left tray box.
    auto towardTarget = [&](float dx) {
        eng::Sprite* target = getCellSprite(tutorialTargetCell);
        if (!target) return eng::Vec2(trayLeftX, trayY);
        const eng::Vec2 world = gridLayer->convertToWorldSpace(target->getPosition()) + eng::Vec2(dx, -kHandTargetDrop * d);
        return boardLayer->convertToNodeSpace(world);
    };
    board::HandPath path;
    switch (tutorialStep) {
        case board::TUTORIAL_PLACE_LEFT:
            path = {{trayLeftX + kHandInset, trayY - kHandStartDrop * d}, towardTarget(kHandInset)};
            break;
        case board::TUTORIAL_PLACE_RIGHT:
            path = {{trayRightX + kHandInset, trayY - kHandStartDrop * d}, towardTarget(kHandInset)};
            break;
        case board::TUTORIAL_TRASH:
            path = {{trayLeftX + kHandInset, trayY - kHandStartDrop * d},
                    {trash.getTrashX() + kHandInset, trash.getBinY() - kHandBelowBin}};
            break;
        case board::TUTORIAL_GRENADE:
            path = {{grenadeHomePoint.x - kHandGrenadeInset, grenadeHomePoint.y - kHandBelowGrenade}, towardTarget(0),
                    kHandGrenadeShift, kHandGrenadeTilt};
            break;
        // A step already negated as finished lands here, so no hand shows between steps.
        default: return;
    }
    tutorial.startHand(path);
}

// Clears the flag and cancels the timer as well as stopping the hand; otherwise a start already
// scheduled would bring the hand back during a drag. The hand is left at the left tray box.
void GameScene::handDraggingAnimationStop() {
    handHintRunning = false;
    unschedule(kHandHintKey);
    tutorial.stopHand(eng::Vec2(trayLeftX + kHandInset, trayY));
}

// Called after a refused or missed drop. It shares its timer key with the other starts, so
// handDraggingAnimationStop cancels this one too. Outside the tutorial it does nothing, which lets
// dropGrenade call it in any game.
void GameScene::restartHandHintSoon() {
    if (!isTutorialGame) return;
    handHintRunning = true;
    scheduleOnce([this](float) { handDraggingAnimationStart(); }, kHandRestartDelay, kHandHintKey);
}

// Blinks the slot while the icon and a glow travel to the middle of the screen and back. The
// blinking lasts 5 * (0.6 + 0.6) = 6 seconds, the trip only 1.5, so the slot goes on blinking
// after the icon is home.
void GameScene::grenadeTutorialAnimation() {
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    if (eng::ImageView* slot = grenade.getSlot())
        slot->runAction(eng::Repeat::create(eng::Sequence::create(eng::TintTo::create(kHintBlinkSeconds, theme.color5),
                                                                  eng::TintTo::create(kHintBlinkSeconds, theme.color4)),
                                            kHintBlinks));
    eng::Sprite* icon = grenade.getIcon();
    // While the player is dragging the icon only the slot blinks; a travel action would pull the
    // icon from under the finger.
    if (!icon || isGrenadeDragging) return;
    icon->setLocalZOrder(kGrenadeDragZ);
    // The middle is worked out in screen coordinates and converted, because the icon and the glow
    // move in the board layer's space.
    const eng::Vec2 middle = boardLayer->convertToNodeSpace(eng::Vec2(visibleSize.width / 2, visibleSize.height / 2));
    if (eng::Sprite* glow = eng::Sprite::createWithSpriteFrameName(kHintGlowFrame)) {
        const eng::Vec2 glowHome = grenadeHomePoint + eng::Vec2(kHintGlowShift, 0);
        glow->setColor(theme.color5);
        glow->setScale(kHintGlowScale);
        glow->setOpacity(kHintGlowOpacity);
        glow->setPosition(glowHome);
        // One step below the icon's raised order, so the glow stays behind it all the way.
        boardLayer->addChild(glow, kGrenadeDragZ - 1);
        // Timed to match the icon: 0.5 out, 0.5 waiting, 0.5 back. The wait equals the icon's two
        // pulses of 0.25 seconds, so a change to either duration needs the other changed too.
        glow->runAction(eng::Sequence::create(
            eng::EaseIn::create(eng::MoveTo::create(kHintTravelSeconds, middle + eng::Vec2(kHintGlowShift, 0)), kHintEaseRate),
            eng::DelayTime::create(kHintTravelSeconds),
            eng::EaseOut::create(eng::MoveTo::create(kHintTravelSeconds, glowHome), kHintEaseRate), eng::RemoveSelf::create()));
    }
    const float s = buttonScale;
    // The scale rises and falls around the button's own: s + 0.1 on arrival, s + 0.2 at the peak
    // of the pulse, s + 0.1 again, and s at home. The normal z-order comes back only at the end,
    // so the icon stays above the board for the whole trip.
    icon->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::EaseIn::create(eng::MoveTo::create(kHintTravelSeconds, middle), kHintEaseRate),
                           eng::ScaleTo::create(kHintTravelSeconds, s + kHintGrow)),
        eng::ScaleTo::create(kHintPulseSeconds, s + 2 * kHintGrow), eng::ScaleTo::create(kHintPulseSeconds, s + kHintGrow),
        eng::Spawn::create(eng::EaseOut::create(eng::MoveTo::create(kHintTravelSeconds, grenadeHomePoint), kHintEaseRate),
                           eng::ScaleTo::create(kHintTravelSeconds, s)),
        eng::CallFunc::create([icon] { icon->setLocalZOrder(0); })));
}

// Opens the end panel on an emptied overlay and marks the tutorial as completed. The panel has to
// be opened before its title, picture, texts and button are added to it.
void GameScene::tutorialComplete() {
    // From here on dropGrenade and diceToTrashAction treat the board as covered and send back
    // whatever is dropped.
    isResultPanelShown = true;
    getOverlayLayer()->removeAllChildrenWithCleanup(true);
    game->completeTutorial();
    results.getPanel().open(getOverlayLayer(), this, panelMetrics(),
                     [this](eng::Ref* sender, eng::Widget::TouchEventType type) { buttonTouchEvent(sender, type); },
                     kTutorialPanelName);
    if (eng::Label* title = results.getPanel().addTitle("Great Work!", kTutorialTitleShare, kTutorialTitleFall,
                                                 {kTutorialFallingKey, kTutorialAnimationKey}, kTutorialTitleDelay))
        title->enableShadow(eng::Color4B::BLACK, eng::Size(kTutorialShadowX, kTutorialShadowY));
    eng::ImageView* goodJob = results.getPanel().addPicture(kGoodJobFrame, kGoodJobShare);
    goodJob->setColor(kGoodJobColor);
    goodJob->setScale(0);
    // The picture starts at scale 0, so it stays unseen during the delay. It then grows past its
    // final size to 1.7 and settles at 1.3, being at rest after 0.36 + 0.4 + 0.2 = 0.96 seconds.
    goodJob->runAction(eng::Sequence::create(
        eng::DelayTime::create(kGoodJobDelay),
        eng::Spawn::create(eng::FadeTo::create(kGoodJobGrowSeconds, kOpaque), eng::ScaleTo::create(kGoodJobGrowSeconds, kGoodJobPeak)),
        eng::ScaleTo::create(kGoodJobSettleSeconds, kGoodJobRest)));
    results.getPanel().addText("Tutorial complete", kTutorialBoldFont, kTutorialCompleteSize, kTutorialCompleteShare, 0.54f);
    results.getPanel().addSeparator(kTutorialSeparatorShare, 0.63f);
    results.getPanel().addText("Let's play the real game!", kTutorialSemiBoldFont, kTutorialPlaySize, kTutorialPlayShare, 0.72f);
    // Its touches go through the handler given to open() above, buttonTouchEvent, like those of
    // the game-over and level-up panels.
    results.getPanel().addButton("Play Game!", kTutorialButtonSize, kTutorialButtonShare, kPlayGameTag, 0.9f);
    playBoardSound(kBlastSound);
    PCTrackEvent("tutorial_completed", "", 1);
}
