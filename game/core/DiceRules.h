#pragma once
// The value rules of dice: the next value after a merge and the dice that challenges name by number.
#include "core/DiceTypes.h"

namespace dice {

/// The value a die takes when it merges: one more, a seven stays a seven, anything else restarts at one.
DICE_LEVEL getNextLevel(DICE_LEVEL level);
/// The kind of the die a challenge names by number: plain from 7 on, coloured below.
DICE_TYPE getDiceTypeFromNo(int number);
/// The value of the die a challenge names by number: 2 … 7 as they are, 8 is the seven, else a one.
DICE_LEVEL getDiceLevelFromNo(int number);
/// Whether two dice are equal, so that they merge: same kind and same value.
inline bool isSameDice(DICE_TYPE typeA, DICE_LEVEL levelA, DICE_TYPE typeB, DICE_LEVEL levelB) {
    return typeA == typeB && levelA == levelB;
}

}  // namespace dice
