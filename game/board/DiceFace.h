#pragma once
// What a die's face looks like for each kind and value: where its dots sit and which theme colours
// its body and dots take. The die node builds its face from these.
#include <vector>

#include "board/DiceTypes.h"

namespace board {

/// The dot positions of `level`, as fractions of the die's size from its bottom-left corner, in the
/// order the dots are made; none outside 1 … 7.
const std::vector<eng::Vec2>& dotLayout(DICE_LEVEL level);

/// Which of the theme's colours a die body takes, by its number (`color16` is 16); white is kWhiteBody.
inline constexpr int kWhiteBody = -1;
int diceBodyColorNumber(DICE_TYPE type, DICE_LEVEL level);
/// Which of the theme's colours the dots of a die take, by its number.
int dotColorNumber(DICE_TYPE type, DICE_LEVEL level);

}  // namespace board
