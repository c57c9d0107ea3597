#pragma once
// The colours of dice in the selected theme.
#include "board/DiceTypes.h"
#include "core/ThemeProperty.h"
#include "eng/Color.h"

namespace board {

/// The body colour of a die of `type` and `level` in `theme`: by value for coloured dice, the
/// theme's plain colour for the others, white for every seven.
eng::Color3B getDiceColor(const ThemeProperty& theme, DICE_TYPE type, DICE_LEVEL level);
/// The colour of the dots of such a die in `theme`.
eng::Color3B getDotColor(const ThemeProperty& theme, DICE_TYPE type, DICE_LEVEL level);

}  // namespace board
