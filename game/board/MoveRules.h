#pragma once
// The rules of a move without pictures: the one place where a move is decided. The board scene
// asks them for a move's whole outcome when the player lets go, saves it and plays it back as
// animation; a bot, a replay and a test play the same moves at once, so both end on one board.
#include <optional>
#include <vector>

#include "board/BoardGrid.h"
#include "board/MergeSearch.h"
#include "board/NewDiceRule.h"
#include "board/ScoreRules.h"

namespace board {

/// One merge of a move: the group that slides into the die on `cellIndex`, and what it becomes.
struct MergeStep {
    int cellIndex = -1;
    /// The whole connected group, the die on `cellIndex` included.
    std::vector<GameGridCell> group;
    /// The same dice without the one on `cellIndex`, by the wave in which they slide.
    MergeWaves waves;
    /// value · number of dice.
    int points = 0;
    DICE_TYPE type = DICE_TYPE_NONE;
    DICE_LEVEL fromLevel = DICE_LEVEL_NONE;
    /// The value the die rises to (a seven stays a seven).
    DICE_LEVEL toLevel = DICE_LEVEL_NONE;
    /// Sevens merging blow away: the cell ends empty.
    bool isBlast = false;
};

/// The merge the die on `cellIndex` makes now, or nothing (an empty cell or fewer than three).
std::optional<MergeStep> findMerge(GridCells& cells, int cellIndex);
/// Takes the dice that slide into the merging die off their cells (the merging die stays).
void takeMergedDiceOff(GridCells& cells, const MergeStep& step);
/// What the merge leaves on its cell: the raised die, or, for sevens, an empty cell.
void applyRaise(GridCells& cells, const MergeStep& step);
/// Puts a die of `type` and `level` on the empty cell `cellIndex`; false when it is taken.
bool placeDiceOnCell(GridCells& cells, int cellIndex, DICE_TYPE type, DICE_LEVEL level);

/// Dice that the keep-playing continue lets the player tap away for free.
inline constexpr int kTapToClearDice = 7;

/// A whole board without pictures: the grid, the tray and the counters a move changes.
struct BoardState {
    GridCells cells = makeFreshGrid();
    /// The tray dice, box 1 and box 2.
    DrawnDice tray[2];
    int score = 0;
    int coins = 0;
    /// Experience points, one per placed die.
    int xp = 0;
    /// Dice placed in this game.
    int moves = 0;
    /// The difficulty the new-dice rule reads.
    int difficulty = 50;
    /// The per-move check found the grid full: the game is over unless it is continued.
    bool isFull = false;
    /// The one keep-playing continue of a game is still to come.
    bool isLastChanceAvailable = true;
    /// Dice still to tap away after a continue; while above 0 only taps are played.
    int tapToClearLeft = 0;
};

/// One move of a player on the endless board.
struct BoardMove {
    enum class Kind {
        /// Tray die `box` dropped on cell `cellIndex`.
        PLACE,
        /// Tray die `box` thrown into the trash.
        TRASH,
        /// The grenade dropped on cell `cellIndex`.
        GRENADE,
        /// After the continue, a tap on the die of cell `cellIndex`.
        CLEAR,
    };
    Kind kind = Kind::PLACE;
    /// 1 (left) or 2 (right) for PLACE and TRASH.
    int box = 0;
    /// The cell of PLACE, GRENADE and CLEAR.
    int cellIndex = -1;

    bool operator==(const BoardMove&) const = default;
};

/// What one move did.
struct MoveOutcome {
    /// Whether the move was allowed (an empty cell, enough coins, a die to blow away).
    bool isPlayed = false;
    /// The points of each merge, in order, and what they add up to.
    std::vector<int> mergeScores;
    /// The kind and value of the dice of each merge, in order (before the result rises).
    std::vector<DrawnDice> mergedDice;
    /// Every merge of the move as it was found, in order: what the board scene plays back.
    std::vector<MergeStep> merges;
    MoveGain gain;
    /// Sevens blown away by this move.
    int sevensBlasted = 0;
    /// The highest value a merge of this move made.
    DICE_LEVEL highestMade = DICE_LEVEL_NONE;
    int coinsSpent = 0;
};

/// Draws both tray dice for a fresh game (box 1, then box 2).
void drawTray(BoardState& board);
/// Places tray die `box` (1 or 2) on `cellIndex` and resolves the whole move: merges, chains, a
/// seven blast, the score, the experience point, the new tray die and whether the grid is full.
MoveOutcome playDiceAt(BoardState& board, int box, int cellIndex);
/// Follows the merge `step` found on `cellIndex` (its dice already taken off) and the chain after
/// it to the end, writing each merge into `outcome`; nothing when there is no step.
void resolveChain(GridCells& cells, int cellIndex, std::optional<MergeStep> step, MoveOutcome& outcome);
/// The merges the die on `cellIndex` makes now and the chain after them, to the end: the cells
/// change, `outcome` gets every merge; nothing when the die has fewer than two equal neighbours.
void resolveMergesAt(GridCells& cells, int cellIndex, MoveOutcome& outcome);
/// What dropping a die of `dice` on the empty cell `cellIndex` would merge and score, without
/// drawing a new tray die (a player weighing a move); not played when the cell is taken.
MoveOutcome previewDrop(GridCells cells, int cellIndex, DrawnDice dice);
/// The same move without drawing the new tray die: what the grid and the score would become. The
/// used tray slot keeps its old die; nothing is drawn from the shared random engine.
MoveOutcome previewDiceAt(BoardState& board, int box, int cellIndex);
/// Throws tray die `box` away for `price` coins and draws a new one steered away from it.
MoveOutcome trashDice(BoardState& board, int box, int price);
/// Blows the die on `cellIndex` away for `price` coins.
MoveOutcome grenadeCell(BoardState& board, int cellIndex, int price);
/// The keep-playing continue after a full grid (a watched video): the next seven taps clear dice.
/// Refused unless the grid is full and the game's one continue is still to come.
MoveOutcome continueGame(BoardState& board);
/// In the continue, takes the die on `cellIndex` off for free.
MoveOutcome clearDiceByTap(BoardState& board, int cellIndex);
/// Plays `move` at the game's prices (trash 100, grenade 200).
MoveOutcome playMove(BoardState& board, const BoardMove& move);

}  // namespace board
