#pragma once
// What the board scene shows, as the rules without pictures keep it: so that a replay, a test or a
// bot can compare the scene with the instant rules, or start the instant rules from the scene.
#include "board/MoveRules.h"

class GameScene;

namespace board {

/// The scene's grid, tray dice (a die on its way back from the trash as it is drawn), score, dice
/// placed, last chance and continue, with the player's coins and the difficulty from the game
/// object; `xp` is the player's experience.
BoardState snapshotOf(const GameScene& scene);

}  // namespace board
