/*
 * Stateless rules for die values, with a fallback for numbers out of range.
 */
#include "core/DiceRules.h"

namespace dice {

namespace {
constexpr int kFirstPlainNumber = 7;
constexpr int kSevenNumber = 8;
}  // namespace

DICE_LEVEL getNextLevel(DICE_LEVEL level) {
    if (level >= DICE_LEVEL_ONE && level < DICE_LEVEL_SEVEN) return static_cast<DICE_LEVEL>(level + 1);
    // Without this line a seven would drop to the restart at one below.
    if (level == DICE_LEVEL_SEVEN) return DICE_LEVEL_SEVEN;
    return DICE_LEVEL_ONE;
}

DICE_TYPE getDiceTypeFromNo(int number) {
    return number >= kFirstPlainNumber ? DICE_TYPE_PLAIN : DICE_TYPE_COLORED;
}

// Together with getDiceTypeFromNo, 5 names a coloured five, 7 and 8 both a plain seven, and 9 a
// plain one.
DICE_LEVEL getDiceLevelFromNo(int number) {
    if (number >= DICE_LEVEL_TWO && number <= DICE_LEVEL_SEVEN) return static_cast<DICE_LEVEL>(number);
    if (number == kSevenNumber) return DICE_LEVEL_SEVEN;
    return DICE_LEVEL_ONE;
}

}  // namespace dice
