/*
 * Applies the rules of a move to plain board data, without animation. A placement puts the die
 * down, searches for a group, takes the other dice off, raises the placed one and searches again
 * from the same cell until nothing merges or a seven blows away. Each merge is recorded in the
 * outcome, so that it can be shown later. The actions check their conditions before they change
 * the board, so a refused one leaves it as it was.
 */
#include "board/MoveRules.h"

#include "board/GrenadeControl.h"
#include "board/TrashCan.h"
#include "core/DiceRules.h"

namespace board {

// The search counts the die on the cell itself, so two equal connected dice are enough for a
// merge. Even when nothing merges, the search has written parents into the cells.
std::optional<MergeStep> findMerge(GridCells& cells, int cellIndex) {
    if (!isValidCellIndex(cellIndex) || !cells[cellIndex].isAllocated) return std::nullopt;
    const GameGridCell start = cells[cellIndex];
    std::vector<int> visited;
    MergeStep step;
    getAdjacentInfectedElements(cells, start, true, visited, step.group, step.waves);
    if (static_cast<int>(step.group.size()) < kMinimumMergeSize) return std::nullopt;
    step.cellIndex = cellIndex;
    step.type = start.diceType;
    step.fromLevel = start.diceLevel;
    step.toLevel = dice::getNextLevel(start.diceLevel);
    // Four dice of a level worth 3 give 12 points.
    step.points = start.diceLevel * static_cast<int>(step.group.size());
    step.isBlast = start.diceLevel == DICE_LEVEL_SEVEN;
    return step;
}

// The waves leave out the start, so the die that will rise keeps its record. The old kind stays in
// an emptied record, so test isAllocated before reading it.
void takeMergedDiceOff(GridCells& cells, const MergeStep& step) {
    for (const auto& [wave, members] : step.waves)
        for (const GameGridCell& member : members) {
            GameGridCell& record = cells[member.tag];
            record.isAllocated = false;
            record.dice = nullptr;
            record.diceLevel = DICE_LEVEL_NONE;
            record.specialFeature = kPlainSpecialFeature;
        }
}

void applyRaise(GridCells& cells, const MergeStep& step) {
    GameGridCell& cell = cells[step.cellIndex];
    if (step.isBlast) {
        clearCell(cell);
        return;
    }
    cell.isAllocated = true;
    // A seven is always plain; every other value keeps its kind.
    cell.diceType = step.toLevel == DICE_LEVEL_SEVEN ? DICE_TYPE_PLAIN : step.type;
    cell.diceLevel = step.toLevel;
}

// Returns false and changes nothing when the index is invalid or the cell is taken. The pointer to
// the die's node is not set here.
bool placeDiceOnCell(GridCells& cells, int cellIndex, DICE_TYPE type, DICE_LEVEL level) {
    if (!isValidCellIndex(cellIndex) || cells[cellIndex].isAllocated) return false;
    GameGridCell& cell = cells[cellIndex];
    cell.isAllocated = true;
    cell.diceType = level == DICE_LEVEL_SEVEN ? DICE_TYPE_PLAIN : type;
    cell.diceLevel = level;
    return true;
}

namespace {

// The draw depends on what stands on the grid at this moment, so its place among the other steps
// of a move matters.
DrawnDice draw(const BoardState& board, bool excludeGiven, DICE_TYPE type, DICE_LEVEL level) {
    return drawNewDice(getDiceDetailsInGrid(board.cells), excludeGiven, type, level, board.difficulty);
}

bool isTrayBox(int box) { return box == 1 || box == 2; }

/// Whether the board takes a die, a trash or a grenade now: not after a full grid, not while the
/// continue's taps are under way.
bool isInPlay(const BoardState& board) { return !board.isFull && board.tapToClearLeft <= 0; }

// Without a new draw the tray keeps the placed die, but cells, experience, moves, score and the
// full flag still change. Pass a copy of the board if the real one must stay as it is.
MoveOutcome resolvePlacement(BoardState& board, int box, int cellIndex, bool drawsNewDice) {
    MoveOutcome outcome;
    if (!isTrayBox(box) || !isInPlay(board)) return outcome;
    // A reference into the tray; boxes count from 1. The die has to be placed before the draw
    // below overwrites it.
    DrawnDice& held = board.tray[box - 1];
    if (!placeDiceOnCell(board.cells, cellIndex, held.type, held.level)) return outcome;
    outcome.isPlayed = true;

    // The order is the scene's: the first merge takes its dice off, the new tray die is drawn
    // from that grid, and only then do the raise and any chain follow.
    std::optional<MergeStep> step = findMerge(board.cells, cellIndex);
    if (step) takeMergedDiceOff(board.cells, *step);
    if (drawsNewDice) held = draw(board, false, DICE_TYPE_NONE, DICE_LEVEL_NONE);
    board.xp = saturatingAdd(board.xp, 1);
    board.moves = saturatingAdd(board.moves, 1);
    resolveChain(board.cells, cellIndex, std::move(step), outcome);
    if (outcome.gain.points > 0) board.score = saturatingAdd(board.score, outcome.gain.points);
    // Counted after the merges: a die on the last empty cell that merges with two others frees
    // their cells, and the grid is not full.
    board.isFull = countEmptyCells(board.cells) == 0;
    return outcome;
}

}  // namespace

// Expects the dice of the first step to be off the grid already and takes off those of later steps
// itself. If three dice worth 2 become a 3 that touches two more, the scores are 6 and 9. Each
// merge removes at least two dice, so the loop ends.
void resolveChain(GridCells& cells, int cellIndex, std::optional<MergeStep> step, MoveOutcome& outcome) {
    while (step) {
        outcome.mergeScores.push_back(step->points);
        outcome.mergedDice.push_back({step->type, step->fromLevel});
        outcome.merges.push_back(*step);
        applyRaise(cells, *step);
        // The test for NONE lets the first merge count whatever number NONE has.
        if (step->toLevel > outcome.highestMade || outcome.highestMade == DICE_LEVEL_NONE)
            outcome.highestMade = step->toLevel;
        if (step->isBlast) {
            ++outcome.sevensBlasted;
            // The blast has emptied the cell, so there is nothing left to chain from.
            break;
        }
        step = findMerge(cells, cellIndex);
        if (step) takeMergedDiceOff(cells, *step);
    }
    outcome.gain = moveGain(outcome.mergeScores);
}

void resolveMergesAt(GridCells& cells, int cellIndex, MoveOutcome& outcome) {
    std::optional<MergeStep> step = findMerge(cells, cellIndex);
    if (step) takeMergedDiceOff(cells, *step);
    resolveChain(cells, cellIndex, std::move(step), outcome);
}

// The grid is taken by value, so the caller's cells stay untouched, parents included.
MoveOutcome previewDrop(GridCells cells, int cellIndex, DrawnDice dice) {
    MoveOutcome outcome;
    if (!placeDiceOnCell(cells, cellIndex, dice.type, dice.level)) return outcome;
    outcome.isPlayed = true;
    resolveMergesAt(cells, cellIndex, outcome);
    return outcome;
}

// Each box is drawn from the same grid; the die in one box does not count for the other.
void drawTray(BoardState& board) {
    for (DrawnDice& dice : board.tray) dice = draw(board, false, DICE_TYPE_NONE, DICE_LEVEL_NONE);
}

MoveOutcome playDiceAt(BoardState& board, int box, int cellIndex) { return resolvePlacement(board, box, cellIndex, true); }

MoveOutcome previewDiceAt(BoardState& board, int box, int cellIndex) {
    return resolvePlacement(board, box, cellIndex, false);
}

// Coins equal to the price are enough. Moves, experience and score stay as they are.
MoveOutcome trashDice(BoardState& board, int box, int price) {
    MoveOutcome outcome;
    if (!isTrayBox(box) || board.coins < price || !isInPlay(board)) return outcome;
    outcome.isPlayed = true;
    board.coins -= price;
    outcome.coinsSpent = price;
    DrawnDice& thrown = board.tray[box - 1];
    // The thrown kind and value go into the draw as the ones to exclude; they are read before the
    // result replaces them.
    thrown = draw(board, true, thrown.type, thrown.level);
    return outcome;
}

// The emptied cell starts no merge search, and neither moves nor score change.
MoveOutcome grenadeCell(BoardState& board, int cellIndex, int price) {
    MoveOutcome outcome;
    // A full grid has ended the game: the board takes no grenade until the continue has cleared it.
    if (!isInPlay(board) || !isValidCellIndex(cellIndex) || !board.cells[cellIndex].isAllocated ||
        board.coins < price)
        return outcome;
    outcome.isPlayed = true;
    board.coins -= price;
    outcome.coinsSpent = price;
    clearCell(board.cells[cellIndex]);
    return outcome;
}

// Works once per chance: the flag is used up here. Clearing isFull alone does not reopen the
// board, because placing, trash and grenade wait until the granted taps are used.
MoveOutcome continueGame(BoardState& board) {
    MoveOutcome outcome;
    if (!board.isFull || !board.isLastChanceAvailable) return outcome;
    outcome.isPlayed = true;
    board.isFull = false;
    board.isLastChanceAvailable = false;
    board.tapToClearLeft = kTapToClearDice;
    return outcome;
}

// Only a tap that removes a die uses up one of the taps; an empty or invalid cell costs nothing.
MoveOutcome clearDiceByTap(BoardState& board, int cellIndex) {
    MoveOutcome outcome;
    if (board.tapToClearLeft <= 0 || !isValidCellIndex(cellIndex) || !board.cells[cellIndex].isAllocated)
        return outcome;
    outcome.isPlayed = true;
    clearCell(board.cells[cellIndex]);
    --board.tapToClearLeft;
    return outcome;
}

MoveOutcome playMove(BoardState& board, const BoardMove& move) {
    switch (move.kind) {
        case BoardMove::Kind::PLACE: return playDiceAt(board, move.box, move.cellIndex);
        case BoardMove::Kind::TRASH: return trashDice(board, move.box, TrashCan::kPrice);
        case BoardMove::Kind::GRENADE: return grenadeCell(board, move.cellIndex, GrenadeControl::kPrice);
        case BoardMove::Kind::CLEAR: return clearDiceByTap(board, move.cellIndex);
    }
    // Reached when the kind is none of the four above; the board is unchanged.
    return {};
}

}  // namespace board
