// The board's power-ups as the scene conducts them: picking up and dropping the grenade, a die over
// the trash, the throw and the blast, tap-to-clear after a continue, and what a power-up the player
// cannot pay for offers. The controls themselves are TrashCan and GrenadeControl.
#include "board/GameScene.h"

#include "board/BoardSnapshot.h"
#include "board/GameSceneShared.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "core/StoredKeys.h"
#include "eng/Actions.h"
#include "host/HostBridge.h"
#include "ui/OutOfCoinDialog.h"

namespace {

using namespace board::scene;

constexpr float kGrenadeLiftSeconds = 0.2f;
// A factor on buttonScale, unlike kTrashShrink below, which is subtracted from the tray scale: a
// tray die at 1.2 is drawn at 0.7 over the trash. A tray scale of 0.5 or less would leave nothing
// to show.
constexpr float kGrenadeHoverScale = 0.7f;
constexpr float kTrashShrink = 0.5f;
constexpr float kTrashFlightSeconds = board::TrashCan::kFlightSeconds;
constexpr float kTrashReturnSeconds = board::TrashCan::kReturnSeconds;
constexpr float kTrashIntoLid = 10;
constexpr float kRefusedTrashScaleSeconds = 0.1f;
constexpr float kRefusedTrashMoveSeconds = 0.3f;
constexpr float kGrenadeShrinkSeconds = 0.25f;
constexpr float kGrenadeFadeSeconds = 0.2f;
constexpr float kGrenadeHomeSeconds = 0.1f;
constexpr float kBlastParticleScale = 0.5f;
constexpr const char* kTrashSound = "sounds/trash.mp3";
constexpr const char* kGrenadeSound = "sounds/grenade.mp3";
constexpr const char* kGrenadeParticles = "Particles/particle_grenade.plist";
constexpr const char* kSevenGrenadeParticles = "Particles/particle_grenade7.plist";
constexpr int kBlastParticleZ = 6;

}  // namespace

// Returns true only when the grenade is taken. Both refusals return before any state changes, so
// the caller can offer the same touch to something else. The hit box is the icon's own box grown
// by kPickUpMargin on every side.
bool GameScene::pickUpGrenade(const eng::Vec2& touchInBoard) {
    eng::Sprite* icon = grenade.getIcon();
    if (!icon || !grown(icon->getBoundingBox(), kPickUpMargin).containsPoint(touchInBoard)) return false;
    // In the tutorial the current step decides whether the grenade may move. The hand hint is
    // stopped only once the pick-up is allowed, so a refused touch leaves it running.
    if (isTutorialGame) {
        if (!board::tutorialRuleFor(tutorialStep).allowsGrenade) return false;
        handDraggingAnimationStop();
    }
    isGrenadeDragging = true;
    // Half the icon plus the common lift: for an icon 100 high the target lies 50 + 60 = 110 above
    // the touch, which keeps the icon clear of the finger.
    const float lift = icon->getContentSize().height / 2 + kLiftAboveFinger;
    icon->runAction(eng::MoveTo::create(kGrenadeLiftSeconds, eng::Vec2(touchInBoard.x, touchInBoard.y + lift)));
    icon->setLocalZOrder(kGrenadeDragZ);
    playBoardSound(kClickSound);
    isTouchActive = true;
    return true;
}

// Goes through the whole tray rather than just the held die, so it also works when no die is held
// any more. Empty boxes are skipped.
void GameScene::resetDiceOverTrash() {
    for (const auto& dice : trayDice) {
        if (!dice) continue;
        dice->setScale(trayDiceScale);
        dice->stopAllActions();
        dice->removeAllAnimation();
    }
    trash.stopTrashButtonAnimation();
    isDiceOverTrash = false;
}

// Tells whether the held die counts as over the trash, and switches the look only when that
// changes. Entering is tested against the slot box and leaving against the grown box. The
// animations therefore start once per entry, not on every move of the finger. heldDice must be
// set.
bool GameScene::keepDiceOverTrash() {
    const eng::Rect dieBox = heldDice->getBoundingBox();
    if (isDiceOverTrash) {
        if (dieBox.intersectsRect(trash.getGrownBox())) return true;
        heldDice->setScale(trayDiceScale);
        heldDice->stopAllActions();
        heldDice->removeAllAnimation();
        trash.stopTrashButtonAnimation();
        isDiceOverTrash = false;
        return false;
    }
    if (!dieBox.intersectsRect(trash.getSlotBox())) return false;
    isDiceOverTrash = true;
    // Over the trash the die shows no grid preview.
    hoveredCellIndex = -1;
    // A placing timer started over the grid must not fire once the die has moved on to the trash.
    unschedule(kPlacingTimerKey);
    stopDiceAnimation();
    if (previewDice) previewDice->setVisible(false);
    heldDice->setScale(trayDiceScale - kTrashShrink);
    heldDice->applyTrashAnimation();
    trash.applyTrashButtonAnimation();
    return true;
}

// Gives the index of the occupied cell at a point in grid coordinates, or -1 when the point is
// outside the grid or the cell is empty. With checkSprite the point must also lie within the
// cell's sprite, so the gaps between cells do not count.
int GameScene::occupiedCellUnderGrenade(const eng::Vec2& p, bool checkSprite) const {
    const eng::Size grid = gridLayer->getContentSize();
    if (!(p.x > 0 && p.x <= grid.width && p.y > 0 && p.y <= grid.height)) return -1;
    // Cells are numbered row by row from the grid's origin. With a pitch of 100 and 5 columns, the
    // point (250, 130) falls in column 2 of row 1, which gives 2 + 5 * 1 = 7.
    const int index = static_cast<int>(p.x / cellPitch) + gridColumns * static_cast<int>(p.y / cellPitch);
    // The range test has to come first, since at() may only be asked for an index the board has.
    if (index < 0 || index >= gridRows * gridColumns || !gridCells.at(index).isAllocated) return -1;
    if (checkSprite && !cellSprites.at(index)->getBoundingBox().containsPoint(p)) return -1;
    return index;
}

// The cell is looked up from the icon's position, which is lifted above the finger, not from the
// touch. This hover test is stricter than the one in dropGrenade: in a gap between sprites no
// preview shows, yet a drop there still finds the cell.
void GameScene::moveGrenadeOverGrid() {
    eng::Sprite* icon = grenade.getIcon();
    const int index = occupiedCellUnderGrenade(boardToGrid(icon->getPosition()), true);
    if (index < 0) {
        hoveredCellIndex = -1;
        icon->setScale(buttonScale);
        if (previewDice) previewDice->setVisible(false);
        return;
    }
    hoveredCellIndex = index;
    // Worked out from buttonScale each time and not from the current scale, so repeated moves over
    // dice do not shrink the icon further and further.
    icon->setScale(buttonScale * kGrenadeHoverScale);
    showPreviewOn(index);
}

// Undoes the over-trash look just as keepDiceOverTrash does on leaving, then sends the die back
// and brings the hand hint back. The look has to be undone here because the finger was lifted
// while the die was still over the trash.
void GameScene::refuseTrashInTutorial() {
    heldDice->setScale(trayDiceScale);
    heldDice->stopAllActions();
    heldDice->removeAllAnimation();
    trash.stopTrashButtonAnimation();
    isDiceOverTrash = false;
    sendHeldDiceBack();
    restartHandHintSoon();
}

void GameScene::dropGrenade() {
    eng::Sprite* icon = grenade.getIcon();
    // The lift begun in pickUpGrenade may still be running. Stopping it fixes the position from
    // which the cell is read below and keeps it from competing with the move home.
    icon->stopAllActions();
    icon->setScale(buttonScale);
    // The grenade goes onto the board the move before it leaves, unless that move's end covers it.
    finishPlayback(true);
    if (isGameFinished || isResultPanelShown) {
        isGrenadeDragging = false;
        icon->setLocalZOrder(0);
        icon->runAction(eng::MoveTo::create(kSendBackSeconds, grenadeHomePoint));
        return;
    }
    // Looked up after finishPlayback, so the cell is judged on the settled board and not on one a
    // running move is about to change.
    const int index = occupiedCellUnderGrenade(boardToGrid(icon->getPosition()), false);
    // Holding exactly the price is enough. The tutorial makes the same check but then deducts
    // nothing.
    if (index >= 0 && game->getCoinsCount() >= board::GrenadeControl::kPrice) {
        diceToGrenadeAction(gridCells[index]);
        replay.noteGrenade(index);
        if (!isTutorialGame) {
            game->deductCoinsCount(board::GrenadeControl::kPrice);
        } else {
            // A negated step means "this step is done"; tutorialProgress switches on the negative
            // value to choose the next one.
            tutorialStep = -board::TUTORIAL_GRENADE;
            tutorialProgress();
        }
        isGrenadeDragging = false;
        icon->setLocalZOrder(0);
        // The icon fades out where it was dropped, travels home unseen and fades in there: 0.2 +
        // 0.1 + 0.2 = 0.5 seconds in all.
        icon->runAction(eng::Sequence::create(eng::FadeTo::create(kGrenadeFadeSeconds, 0),
                                              eng::MoveTo::create(kGrenadeHomeSeconds, grenadeHomePoint),
                                              eng::FadeTo::create(kGrenadeFadeSeconds, kOpaque)));
        return;
    }
    // With an occupied cell this point is reached only when the coins fall short. A drop on an
    // empty spot just sends the grenade home, with no offer.
    if (index >= 0) offerCoins();
    isGrenadeDragging = false;
    icon->setLocalZOrder(0);
    icon->runAction(eng::MoveTo::create(kSendBackSeconds, grenadeHomePoint));
    restartHandHintSoon();
}

// Takes a point in world coordinates and clears every die whose box contains it, so one tap can
// count more than once where boxes overlap. That is why the count is compared with "less than" the
// total and not for equality.
void GameScene::tapToClearAt(const eng::Vec2& world) {
    const eng::Vec2 inGrid = gridLayer->convertToNodeSpace(world);
    bool removedAny = false;
    for (const auto& [index, cell] : gridCells) {
        if (!cell.isAllocated || !cell.dice || !cell.dice->getBoundingBox().containsPoint(inGrid)) continue;
        diceToGrenadeAction(cell);
        replay.noteClear(index);
        ++tapToClearCount;
        removedAny = true;
    }
    if (!removedAny) return;
    if (tapToClearCount < tapToClearTotal) {
        tapToClear.showCount(tapToClearCount, tapToClearTotal);
        return;
    }
    tapToClear.remove();
    // The mode stays on until the last blast is done, because diceToGrenadeAction reads it to
    // avoid recording these free blasts as grenade use. It is off before onTapToClearEnded runs.
    isTapToClear = false;
    onTapToClearEnded();
}

void GameScene::startTapToClear() {
    tapToClearCount = 0;
    isTapToClear = true;
    tapToClear.build(mainLayer, gridLayer, boardScale, tapToClearTotal);
}

void GameScene::trackPowerUpUse(const char* event, int coins) {
    eng::ValueMap params;
    params["coins"] = eng::Value(coins);
    params["xp"] = eng::Value(game->getPlayerXp());
    if (config.tracksCohort) params["cohort"] = eng::Value(cohortText(game));
    PCTrackEvent(event, game->valueMapToJSONString(params).c_str(), 1);
}

// boxNumber counts from 1, while the tray arrays count from 0, hence the boxNumber - 1 below. The
// throw is paid for, its new die drawn and the game saved before the flight starts; the animation
// only catches up with that result.
void GameScene::diceToTrashAction(int boxNumber) {
    isDiceOverTrash = false;
    eng::RefPtr<DiceElement> dice = getTrayDice(boxNumber);
    // The throw is decided on the board the move before it leaves; when that move ends the game
    // (or a panel covers the board), the die goes back unthrown.
    finishPlayback(true);
    // Kept apart from the coin test because only a lack of coins leads to the offer; on a finished
    // or covered board the die goes back silently.
    const bool isCovered = isGameFinished || isResultPanelShown;
    if (isCovered || game->getCoinsCount() < board::TrashCan::kPrice) {
        if (dice) {
            trash.stopTrashButtonAnimation();
            dice->stopAllActions();
            dice->removeAllAnimation();
            dice->setLocalZOrder(kTrayZ);
            dice->runAction(eng::Spawn::create(eng::ScaleTo::create(kRefusedTrashScaleSeconds, trayDiceScale),
                                               eng::MoveTo::create(kRefusedTrashMoveSeconds, dice->getInitialPoint())));
        }
        if (!isCovered) offerCoins();
        return;
    }
    if (!isTutorialGame) {
        if (config.recordsPowerUpUse) game->setUserDataBoolForKey(keys::kTrashUsed, true);
        game->deductCoinsCount(board::TrashCan::kPrice);
    }
    if (dice) {
        // The new die is drawn and kept at once; the die only shows it when it is back from the trash.
        board::BoardState decided = board::snapshotOf(*this);
        decided.cells = gridCells;
        // The real coins were already handled above. This copy gets exactly one price so that the
        // draw can be paid for within it; afterwards only its redrawn tray die is used.
        decided.coins = board::TrashCan::kPrice;
        board::trashDice(decided, boxNumber, board::TrashCan::kPrice);
        const board::DrawnDice redrawn = decided.tray[boxNumber - 1];
        // Holds the draw while the die in flight still carries its old value. The callback clears
        // it once the die has taken the new one, so it must be set before the save below.
        thrownDiceRedraw[boxNumber - 1] = redrawn;
        replay.noteTrash(boxNumber);
        if (!isTutorialGame) saveTheGameProgress();
        dice->stopAllActions();
        dice->setScale(trayDiceScale - kTrashShrink);
        const eng::Vec2 intoLid(trash.getTrashX(), trash.getLidY() - kTrashIntoLid);
        // The die shrinks to nothing on its way in and makes the return trip at scale 0, so the
        // player sees it only when it pops in at its rest. The callback's own reference keeps the
        // die alive until then.
        dice->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::MoveTo::create(kTrashFlightSeconds, intoLid), eng::ScaleTo::create(kTrashFlightSeconds, 0)),
            eng::MoveTo::create(kTrashReturnSeconds, dice->getInitialPoint()),
            eng::CallFunc::create([this, dice, boxNumber, redrawn] {
                trash.stopTrashButtonAnimation();
                dice->stopAllActions();
                dice->removeAllAnimation();
                dice->setLocalZOrder(kTrayZ);
                dice->setScale(trayDiceScale);
                dice->takeDrawnDice(redrawn.type, redrawn.level);
                thrownDiceRedraw[boxNumber - 1].reset();
                dice->popInAnimation();
                dice->showAllDots(false);
            })));
    } else if (!isTutorialGame) {
        // An empty box has no die to redraw, but the price has been deducted, so the progress is
        // still saved.
        saveTheGameProgress();
    }
    trackPowerUpUse("hint_trash", game->getCoinsCount());
    playBoardSound(kTrashSound);
    if (isTutorialGame) {
        tutorialStep = -board::TUTORIAL_TRASH;
        tutorialProgress();
    }
}

// The cell is taken by value on purpose: the grid's own cell is cleared midway, while the colour,
// level and midpoint are still needed for the blast.
void GameScene::diceToGrenadeAction(GameGridCell cell) {
    if (playback.isPlaying() && board::isValidCellIndex(cell.tag)) {
        // A blast goes onto the board the move still playing leaves, which may have moved its die.
        finishPlayback(true);
        cell = gridCells[cell.tag];
        // The finished move may have emptied this cell; then there is nothing to blast, and
        // nothing is saved or tracked.
        if (!cell.isAllocated) return;
    }
    if (!isTutorialGame && !isTapToClear && config.recordsPowerUpUse)
        game->setUserDataBoolForKey(keys::kGrenadeUsed, true);
    const eng::Color3B color = game->getDiceColor(cell.diceType, cell.diceLevel);
    if (DiceElement* dice = cell.dice) {
        stopWobbleOf(dice);
        dice->stopAllActions();
        // Only the sprite lingers for the 0.25 seconds of shrinking. The grid cell is cleared
        // right below, so the board's state does not wait for the animation.
        dice->runAction(eng::Sequence::create(eng::ScaleTo::create(kGrenadeShrinkSeconds, 0), eng::RemoveSelf::create()));
    }
    if (board::isValidCellIndex(cell.tag)) board::clearCell(gridCells[cell.tag]);
    playBoardSound(kGrenadeSound);

    const bool isSeven = cell.diceLevel == DICE_LEVEL_SEVEN;
    if (eng::ParticleSystem* blast = eng::ParticleSystem::create(isSeven ? kSevenGrenadeParticles : kGrenadeParticles)) {
        blast->setScale(kBlastParticleScale);
        // A seven's particle file keeps its own colours. Other blasts take the die's colour, with
        // channels brought from 0..255 to 0..1, and fade from opaque to clear.
        if (!isSeven) {
            blast->setStartColor(eng::Color4F(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1));
            blast->setEndColor(eng::Color4F(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 0));
        }
        blast->setPosition(cell.midPoint);
        gridLayer->addChild(blast, kBlastParticleZ);
        lastBlast = blast;
    }
    // Saved after the cell is cleared, so that the stored board no longer holds the blasted die.
    saveTheGameProgress();
    trackPowerUpUse("hint_grenade", game->getCoinsCount());
}

void GameScene::offerCoins() {
    if (OutOfCoinDialog* dialog = OutOfCoinDialog::createDialog(this)) dialog->show();
}
