#pragma once
// The one place that knows which scene stands for each destination of the game, so that the
// board, the loading screen and the dialogs say where they go, not how that screen is built.
namespace eng {
class Scene;
}

namespace screens {

/// A new home screen; null when its set-up fails.
eng::Scene* createHomeScreen();
/// Replaces the running scene with a new home screen (plain replacement, no transition).
void goToHomeScreen();
/// A new challenge list; null when its set-up fails.
eng::Scene* createChallengeList();
/// A new credits screen; null when its set-up fails.
eng::Scene* createCredits();

/// What the loading screen does before it opens the first screen: loads the sprite sheets,
/// selects the stored theme's colours and asks the host for its banner. For the ways in that
/// skip the loading screen (straight onto the board, tests).
void prepareWithoutSplash();

}  // namespace screens
