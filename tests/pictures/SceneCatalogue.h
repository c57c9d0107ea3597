#pragma once
// Every scene and dialog of the game in a state worth looking at: the endless board and its
// panels, the tutorial, the home screen with every dialog and prompt, the challenge board, its
// dialogs and list, and the credits. The picture command (game_screens) draws them; the layout
// check in ./test walks their nodes at the same moments.
#include <functional>
#include <string>
#include <vector>

#include "core/ThemeProperty.h"
#include "eng/Geometry.h"

namespace eng {
class Scene;
}

namespace pictures {

/// A moment worth a picture: the game time and the name the file gets.
struct Moment {
    double time;
    const char* name;
};

/// One scene of the catalogue.
struct SceneEntry {
    /// "board-merge", "home-store", "challenge-list", ...: unique in the catalogue.
    std::string name;
    std::vector<Moment> moments;
    /// Settings of the desktop host simulator beyond the common ones ("video=off", ...).
    std::vector<std::string> hostSettings;
    /// Sets the game object up for the scene (theme, profile, sheets) and builds the scene with
    /// what it sets going; null when the scene cannot be built.
    std::function<eng::Scene*(GAME_THEME)> open;
};

/// Every scene, board scenes first, then the home screen's, then the challenges'.
const std::vector<SceneEntry>& catalogue();
/// The entry called `name`, or null.
const SceneEntry* findScene(const std::string& name);
/// The names of all entries, separated by "|", for a usage line.
std::string sceneNames();

/// The host simulator's settings for `entry`: quiet, the banner at once, then the entry's own.
std::vector<std::string> hostSettingsFor(const SceneEntry& entry);

/// How long the run waits on an empty scene before the entry's scene is built: the banner the
/// game asked for is there by then, as it is when the loading screen hands over, so the scene is
/// laid out around it. The moments count from the start of the run, after this wait.
constexpr double kWarmUpSeconds = 0.1;
/// An empty scene that asks the host for its banner and, after the wait, replaces itself with
/// `entry`'s scene in `theme`.
eng::Scene* warmUpFor(const SceneEntry& entry, GAME_THEME theme);

/// The device frame, in pixels, of each screen-height type 1 (squat, 4:3) to 5 (tall, 19.5:9).
eng::Size frameOfType(int type);
/// "dark", "white" or "wood".
const char* themeName(GAME_THEME theme);

// The families' entries (one file each).
void addBoardScenes(std::vector<SceneEntry>& out);
void addHomeScenes(std::vector<SceneEntry>& out);
void addChallengeScenes(std::vector<SceneEntry>& out);

/// Selects `theme` as the game's own switch would, turns the sound off and sets the experience.
void selectTheme(GAME_THEME theme);

}  // namespace pictures
