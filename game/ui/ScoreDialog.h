#pragma once
// The player's five best endless scores and the way to the leaderboard.
#include <string>

#include "app/RDialog.h"

/// The best-scores dialog.
class ScoreDialog : public RDialog {
public:
    /// The dialog on `scene`, its ranks read from the score list now; null when it cannot be
    /// built. The caller shows it.
    static ScoreDialog* createDialog(RScene* scene);
    bool init(RScene* scene);

    /// The click handler of "leaderBoard" (which leaves the dialog open) and "close".
    void handleClick(eng::Ref* sender);
    /// What rank `rank` (1 to 5) shows as its score.
    std::string getShownScore(int rank) const;

    /// How many ranks the dialog lists.
    static constexpr int kRanks = 5;
    static constexpr int kPanelWidth = 700;
    static constexpr int kPanelHeight = 850;
    /// The widest a score is shown; a wider one is scaled down to fit its box.
    static constexpr float kWidestScore = 240;
    /// What a rank without a score shows.
    static constexpr const char* kNoScore = "____";

private:
    void buildRank(int rank);
    void buildLeaderboardButton();
};
