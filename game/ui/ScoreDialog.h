#pragma once
// The player's best endless scores and the way to the leaderboard.
#include "ui/StandInDialog.h"

/// The best-scores dialog.
class ScoreDialog : public StandInDialog {
public:
    /// The dialog on `scene`; null when it cannot be built. The caller shows it.
    static ScoreDialog* createDialog(RScene* scene);
};
