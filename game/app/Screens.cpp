/*
 * Ties the game's destinations to their scene classes by forwarding to the factories of those
 * classes. goToHomeScreen() replaces the running scene only once the new one exists, so a failed
 * set-up leaves the current screen in place.
 */
#include "app/Screens.h"

#include "app/SplashScene.h"
#include "challenges/QuestListScene.h"
#include "eng/Director.h"
#include "host/HostBridge.h"
#include "ui/CreditScene.h"
#include "ui/HomeScene.h"

namespace screens {

eng::Scene* createHomeScreen() { return HomeScene::createScene(); }

void goToHomeScreen() {
    if (eng::Scene* home = createHomeScreen()) eng::Director::getInstance()->replaceScene(home);
}

eng::Scene* createChallengeList() { return QuestListScene::createScene(); }

eng::Scene* createCredits() { return CreditScene::createScene(); }

void prepareWithoutSplash() {
    SplashScene::loadWithoutSplash();
    PCShowBannerAd();
}

}  // namespace screens
