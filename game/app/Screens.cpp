#include "app/Screens.h"

#include "app/SplashScene.h"
#include "challenges/QuestListScene.h"
#include "eng/Director.h"
#include "host/HostBridge.h"
#include "ui/HomeScene.h"
#include "ui/StandInScene.h"

namespace screens {

eng::Scene* createHomeScreen() { return HomeScene::createScene(); }

void goToHomeScreen() {
    if (eng::Scene* home = createHomeScreen()) eng::Director::getInstance()->replaceScene(home);
}

eng::Scene* createChallengeList() { return QuestListScene::createScene(); }

eng::Scene* createCredits() {
    return StandInScene::createScene("Credits", "The people who made the game will be named here.");
}

void prepareWithoutSplash() {
    SplashScene::loadWithoutSplash();
    PCShowBannerAd();
}

}  // namespace screens
