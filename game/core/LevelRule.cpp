/*
 * Solves L · (L + 1) = units for L, rounding down: 36 points make 6 units, level 2.
 */
#include "core/LevelRule.h"

#include <cmath>

namespace core {

int levelFromXp(int xp, int xpUnit) {
    const int units = xpUnit > 0 ? xp / xpUnit : 0;
    if (units < 2) return 1;
    return static_cast<int>(std::floor((std::sqrt(4.0 * units + 1.0) - 1.0) / 2.0));
}

}  // namespace core
