#pragma once
// What sets one board apart from another built on the same machinery: the endless board keeps
// these defaults, the challenge board sets its own in its constructor.
#include "board/BoardHud.h"

namespace board {

/// The settings a board is built and played with.
struct BoardConfig {
    /// Where the tray row sits in the gap below the grid, as a share of that gap (the grid keeps
    /// its distance above the tray, so a smaller share lowers both and frees room above the grid).
    float trayGapShare = 1;
    /// Tags of the HUD's best-score and coin hit areas.
    int bestScoreTag = BoardHud::kBestScoreTag;
    int coinsTag = BoardHud::kCoinsTag;
    /// Whether the board keeps its unfinished game in the saved-game file.
    bool keepsSavedGame = true;
    /// Whether each placed die earns an experience point.
    bool earnsExperience = true;
    /// Whether the board records its games as replays.
    bool recordsReplays = true;
    /// Whether the use of the trash and the grenade is remembered (the grenade hint reads it).
    bool recordsPowerUpUse = true;
    /// Whether the power-ups' analytics carry the player's cohort.
    bool tracksCohort = true;
    /// Whether the menu's restart sets the score back to 0.
    bool restartResetsScore = true;
};

}  // namespace board
