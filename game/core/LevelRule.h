#pragma once
// The level rule: six experience points make a unit, and level L (L ≥ 2) is reached at
// 6 · L · (L + 1) points. A plain function, so that the game object and the balance bot agree.

namespace core {

/// Experience points per unit.
inline constexpr int kXpPerUnit = 6;

/// The level that `xp` experience points have reached (1 below 36 points), with `xpUnit` points a unit.
int levelFromXp(int xp, int xpUnit = kXpPerUnit);

}  // namespace core
