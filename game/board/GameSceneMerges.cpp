// The board scene's merges, as the scene conducts them: the placing preview that sets wobbling the
// dice a drop would merge, the merge search, the start of a decided move's playback (MovePlayback)
// and what the board does as the move ends, and the blast of a merged seven.
#include <algorithm>

#include "board/GameScene.h"
#include "board/GameSceneShared.h"
#include "board/MoveRules.h"
#include "board/ScoreRules.h"
#include "core/DiceColors.h"
#include "core/RGame.h"
#include "eng/Actions.h"

namespace {

using namespace board::scene;

constexpr int kPreviewZ = 2;
constexpr std::uint8_t kPreviewOpacity = 90;
// The preview's wobble: a fifth of the cell pitch away from the hovered cell and back, forever.
constexpr float kWobbleShare = 0.2f;
constexpr float kWobbleHalfSeconds = 0.5f;

}  // namespace

board::MovePlayback::Hooks GameScene::playbackHooks() {
    board::MovePlayback::Hooks hooks;
    hooks.stopWobble = [this](DiceElement* dice) { stopWobbleOf(dice); };
    hooks.playSound = [this](const std::string& file) { playBoardSound(file); };
    hooks.diceColor = [this](DICE_TYPE type, DICE_LEVEL level) {
        return dice::getDiceColor(game->getSEL_ThemeProperty(), type, level);
    };
    hooks.mergeBegun = [this](const board::MergeStep& step) {
        mergeScores.push_back(step.points);
        visitedCells.clear();
        mergeGroup = step.group;
        mergeWaves = step.waves;
    };
    hooks.mergeResolved = [this](DICE_TYPE type, DICE_LEVEL level) { onMergeResolved(type, level); };
    hooks.blasted = [this](int cellIndex) { diceFinalAction(gridCells[cellIndex]); };
    hooks.ended = [this](const std::vector<int>& scores, bool isBlasted) {
        endMove(scores, !isBlasted);
        // The blast's own save came before the move's points; this one keeps them.
        if (isBlasted) saveTheGameProgress();
    };
    return hooks;
}

void GameScene::showPreviewOn(int cellIndex) {
    const GameGridCell& cell = gridCells[cellIndex];
    if (previewDice) {
        if (previewDice->getTag() != cellIndex) previewDice->setPosition(cell.midPoint);
        previewDice->setTag(cellIndex);
        previewDice->setVisible(true);
        return;
    }
    DiceElement* preview = DiceElement::create();
    if (!preview) return;
    preview->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    // Under the grenade the preview is a black shade over the die; under a die, that die's face.
    if (!isGrenadeDragging && heldDice) {
        preview->setDiceType(heldDice->getDiceType());
        preview->setDiceLevel(heldDice->getDiceLevel());
    } else {
        preview->setColor(eng::Color3B::BLACK);
    }
    preview->setPosition(cell.midPoint);
    preview->setScale(cellDiceSize / widthOf(preview));
    preview->setTag(cellIndex);
    preview->setOpacity(kPreviewOpacity);
    gridLayer->addChild(preview, kPreviewZ);
    preview->setVisible(true);
    if (isGrenadeDragging)
        preview->removeAllDots();
    else
        preview->showAllDots(false);
    previewDice = preview;
}

void GameScene::removePreviewDice() {
    if (!previewDice) return;
    previewDice->removeFromParentAndCleanup(true);
    previewDice = nullptr;
}

void GameScene::placingTimerUpdate() {
    if (!board::isValidCellIndex(hoveredCellIndex) || !heldDice) return;
    visitedCells.clear();
    mergeGroup.clear();
    mergeWaves.clear();
    GameGridCell start = gridCells[hoveredCellIndex];
    start.isAllocated = true;
    start.diceType = heldDice->getDiceType();
    start.diceLevel = heldDice->getDiceLevel();
    getAdjacentInfectedElements(start, false);
    if (mergeGroup.size() < 2) return;

    const float reach = kWobbleShare * cellPitch;
    for (const GameGridCell& member : mergeGroup) {
        if (!member.dice) continue;
        const eng::Vec2 step = board::wobbleDirection(member.midPoint, start.midPoint) * reach;
        auto* wobble = eng::RepeatForever::create(
            eng::Sequence::create(eng::EaseSineInOut::create(eng::MoveBy::create(kWobbleHalfSeconds, step)),
                                  eng::EaseSineInOut::create(eng::MoveBy::create(kWobbleHalfSeconds, -step))));
        wobble->setTag(kWobbleActionTag);
        member.dice->runAction(wobble);
        wobblingDice.emplace_back(member.dice);
    }
}

void GameScene::stopDiceAnimation() {
    // Only the wobble stops: a wobbling die may be the placed die of a merge that is still playing,
    // and its tint and raise must go on.
    for (const auto& dice : wobblingDice) {
        dice->stopAllActionsByTag(kWobbleActionTag);
        if (board::isValidCellIndex(dice->getTag()) && gridCells[dice->getTag()].dice == dice.get())
            dice->setPosition(gridCells[dice->getTag()].midPoint);
    }
    wobblingDice.clear();
}

void GameScene::stopWobbleOf(DiceElement* dice) {
    auto it = std::find_if(wobblingDice.begin(), wobblingDice.end(), [dice](const auto& d) { return d.get() == dice; });
    if (it == wobblingDice.end()) return;
    dice->stopAllActionsByTag(kWobbleActionTag);
    if (board::isValidCellIndex(dice->getTag())) dice->setPosition(gridCells[dice->getTag()].midPoint);
    wobblingDice.erase(it);
}

void GameScene::getAdjacentInfectedElements(const GameGridCell& start, bool requireOccupied) {
    board::getAdjacentInfectedElements(gridCells, start, requireOccupied, visitedCells, mergeGroup, mergeWaves);
}

void GameScene::getInfectedElements(int cellIndex, bool) {
    if (!board::isValidCellIndex(cellIndex) || !gridCells[cellIndex].isAllocated) return;
    finishPlayback(true);
    if (!gridCells[cellIndex].isAllocated) return;
    board::GridCells decided = gridCells;
    board::MoveOutcome outcome;
    board::resolveMergesAt(decided, cellIndex, outcome);
    playback.start(cellIndex, gridCells[cellIndex].dice, outcome, decided,
                   board::saturatingAdd(currentScore, outcome.gain.points));
}

void GameScene::finishPlayback(bool endsMove) {
    const std::optional<board::MovePlayback::Finish> finished = playback.finish();
    if (!finished) return;
    if (!endsMove) {
        mergeScores = finished->scores;
        scoreDisplayAnimation();
        return;
    }
    endMove(finished->scores, !finished->isBlasted);
    if (finished->isBlasted) saveTheGameProgress();
}

void GameScene::endMove(const std::vector<int>& scores, bool runMoveCheck) {
    mergeScores = scores;
    if (isPlacingDice && runMoveCheck) {
        hasDeferredMoveEnd = true;
        deferredMoveScores = mergeScores;
        return;
    }
    scoreDisplayAnimation();
    if (runMoveCheck) checkGameOverCondition();
}

void GameScene::diceFinalAction(const GameGridCell& cell) {
    GameGridCell& record = gridCells[cell.tag];
    board::playSevenBlast(*gridLayer, record);
    board::clearCell(record);
    saveTheGameProgress();
}
