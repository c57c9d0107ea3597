#pragma once
// The colours of dice in the selected theme.
#include "core/DiceTypes.h"
#include "core/ThemeProperty.h"
#include "eng/Color.h"

namespace dice {

/// Which of the theme's colours a die body takes, by its number (`color16` is 16); white is kWhiteBody.
inline constexpr int kWhiteBody = -1;
int diceBodyColorNumber(DICE_TYPE type, DICE_LEVEL level);
/// Which of the theme's colours the dots of a die take, by its number.
int dotColorNumber(DICE_TYPE type, DICE_LEVEL level);

/// The body colour of a die of `type` and `level` in `theme`: by value for coloured dice, the
/// theme's plain colour for the others, white for every seven.
eng::Color3B getDiceColor(const ThemeProperty& theme, DICE_TYPE type, DICE_LEVEL level);
/// The colour of the dots of such a die in `theme`.
eng::Color3B getDotColor(const ThemeProperty& theme, DICE_TYPE type, DICE_LEVEL level);

}  // namespace dice
