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

}  // namespace screens
