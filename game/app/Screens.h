#pragma once
// The one place that knows which scene stands for each destination of the game, so that the
// board, the loading screen and the dialogs say where they go, not how that screen is built. It
// also hands the scene and dialog bases the pieces of the screens they show: the leaf garlands,
// the gift prompt and the store.
#include "app/Garland.h"

namespace eng {
class Scene;
}
class RScene;

namespace screens {

/// A new home screen; null when its set-up fails.
eng::Scene* createHomeScreen();
/// Replaces the running scene with a new home screen (plain replacement, no transition).
void goToHomeScreen();
/// A new endless board; null when its set-up fails.
eng::Scene* createEndlessBoard();
/// Starts loading the pictures a board will need that are not loaded (see GameScene::preloadPictures),
/// for a screen that starts leaving for a board.
void preloadBoardPictures();
/// A new challenge list; null when its set-up fails.
eng::Scene* createChallengeList();
/// A new credits screen; null when its set-up fails.
eng::Scene* createCredits();

/// The leaf garland along edge `kind` of a scene's frame; null when its set-up fails.
Garland* createGarland(D_LEAF_TYPE kind);
/// Shows the "You earned … coins!" prompt on `scene` (the level-up bonus video has paid).
void showGiftCoins(RScene* scene);
/// Opens the store on `scene`.
void openStore(RScene* scene);

/// What the loading screen does before it opens the first screen: loads the sprite sheets,
/// selects the stored theme's colours and asks the host for its banner. For the ways in that
/// skip the loading screen (straight onto the board, tests).
void prepareWithoutSplash();

}  // namespace screens
