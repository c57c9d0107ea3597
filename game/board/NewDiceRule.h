#pragma once
// The weighted rule that draws a new tray die from what lies on the grid and the difficulty.
//
// The arithmetic mixes single and double precision on purpose: the weights it gives are the
// game's balance, and the same grid must always give the same weights.
#include <array>
#include <cstdint>
#include <vector>

#include "board/GridCell.h"

namespace board {

/// One weight per value 1 … 7 (index 0 is the one), in percent once settled.
using DiceWeights = std::array<int, 7>;

/// The weights of one draw before the rest is spread, with the figures that led to them.
struct DiceWeightPlan {
    DiceWeights weights{};
    /// 100 minus the sum of the weights, spread by `settleRest`.
    int rest = 0;
    /// Lower and upper band of the values that may come.
    int lowerBand = 0;
    int upperBand = 0;
    /// Share of the weights that follows the grid's make-up, and the rest that follows the bands.
    int difficultyShare = 0;
    int bandShare = 0;
    /// Whether the grid was too bare for the bands (then the weights are final and `rest` is 0).
    bool isOpening = false;
};

/// The die a draw gives.
struct DrawnDice {
    DICE_TYPE type = DICE_TYPE_COLORED;
    DICE_LEVEL level = DICE_LEVEL_ONE;
};

/// A draw from 1 … 100 below this threshold makes the new die plain.
int plainKindThreshold(const std::vector<GridDiceDetails>& details);

/// The weights for a die of `kind` over the grid summary `details` at difficulty `difficulty`.
/// With `excludeGiven`, the record of `excludedType`/`excludedLevel` is left out (the trash).
DiceWeightPlan planDiceWeights(const std::vector<GridDiceDetails>& details, DICE_TYPE kind, bool excludeGiven,
                               DICE_TYPE excludedType, DICE_LEVEL excludedLevel, int difficulty);

/// Spreads the plan's rest so that the weights sum to 100; draws from the shared random engine
/// when the rest is between 3 and 24.
DiceWeights settleRest(const DiceWeightPlan& plan);

/// The value whose running sum of weights first reaches `roll` (1 … 100).
DICE_LEVEL pickLevel(const DiceWeights& weights, int roll);

/// The whole draw: kind, weights, rest and value, every draw from the shared random engine.
DrawnDice drawNewDice(const std::vector<GridDiceDetails>& details, bool excludeGiven, DICE_TYPE excludedType,
                      DICE_LEVEL excludedLevel, int difficulty);

/// Gives the dice of a game that starts now a seed of their own and restarts the shared random
/// engine from it, so that the seed and the moves replay the game: the seed set by
/// `setNextGameSeed` when there is one (a replay), else one drawn from the shared engine.
std::uint32_t startGameDice();
/// The seed the next game's dice start from (playing a recorded game again).
void setNextGameSeed(std::uint32_t seed);

}  // namespace board
