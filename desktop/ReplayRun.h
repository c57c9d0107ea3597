#pragma once
// `--replay FILE`: a recorded endless game played again on the board, in the window or headless,
// on a profile of its own (so the player's own unfinished game, coins and scores stay as they
// are), ending with a line that says whether the board ended as recorded.
#include <memory>
#include <string>

#include "board/ReplayPlayer.h"

class GameApplication;

namespace desktop {

/// One playback from the command line.
class ReplayRun {
public:
    ReplayRun();
    ~ReplayRun();

    /// Reads the replay at `path`; false, with what is wrong (and its line) in `error`.
    bool load(const std::string& path, std::string& error);
    /// The data folder to play in: `dataDir` when given, else a new temporary folder that is
    /// removed when the run ends; false when none can be made.
    bool chooseDataFolder(std::string& dataDir, std::string& error);
    /// Makes the board with the replay on it the first scene of `app`; the director ends
    /// `lingerSeconds` after the last move has settled.
    void installFirstScene(GameApplication& app, double lingerSeconds);
    /// Seconds of game time that are enough for the whole replay.
    double expectedSeconds() const;
    /// Prints the outcome and lets go of the board, before the director is reset; the exit status
    /// (0: every move was made and the board ended as recorded).
    int finish();

private:
    std::string path;
    std::unique_ptr<board::ReplayPlayer> player;
    std::string temporaryFolder;
    double lingerSeconds = 0;
    double finishedFor = 0;
};

}  // namespace desktop
