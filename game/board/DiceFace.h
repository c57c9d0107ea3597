#pragma once
// Where the dots of a die's face sit for each value; the die node builds its face from these (the
// colours of body and dots are core/DiceColors.h).
#include <vector>

#include "core/DiceTypes.h"
#include "eng/Geometry.h"

namespace board {

/// The dot positions of `level`, as fractions of the die's size from its bottom-left corner, in the
/// order the dots are made; none outside 1 … 7.
const std::vector<eng::Vec2>& dotLayout(DICE_LEVEL level);

}  // namespace board
