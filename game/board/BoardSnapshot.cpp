/*
 * Copies the scene's visible state and the player's totals into a BoardState, reading only and
 * leaving the scene unchanged.
 */
#include "board/BoardSnapshot.h"

#include "board/GameScene.h"
#include "core/RGame.h"

namespace board {

BoardState snapshotOf(const GameScene& scene) {
    BoardState state;
    for (const auto& [index, cell] : scene.getGridCells()) {
        // Skipped cells keep the record's default state; the index test also keeps a stray key
        // from being used on `state.cells`.
        if (!isValidCellIndex(index) || !cell.isAllocated) continue;
        GameGridCell& record = state.cells[index];
        record.isAllocated = true;
        record.diceType = cell.diceType;
        record.diceLevel = cell.diceLevel;
    }
    for (int box = 1; box <= 2; ++box)
        if (const DiceElement* dice = scene.getTrayDice(box))
            state.tray[box - 1] = scene.getThrownDiceRedraw(box).value_or(DrawnDice{dice->getDiceType(), dice->getDiceLevel()});
    const RGame* game = RGame::getInstance();
    state.score = scene.getCurrentScore();
    state.coins = game->getCoinsCount();
    state.xp = game->getPlayerXp();
    state.moves = scene.getGameMoves();
    state.difficulty = game->getGameDifficulty();
    state.isFull = scene.getIsGameFinished();
    state.isLastChanceAvailable = scene.getLastChanceAvailable();
    // The scene counts dice already tapped away, the state those still to go, hence the
    // subtraction; outside clearing it is 0.
    state.tapToClearLeft = scene.getIsTapToClear() ? kTapToClearDice - scene.getTapToClearCount() : 0;
    return state;
}

}  // namespace board
