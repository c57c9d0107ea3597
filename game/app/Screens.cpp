#include "app/Screens.h"

#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/Director.h"
#include "eng/SpriteFrame.h"
#include "host/HostBridge.h"
#include "ui/HomeScene.h"
#include "ui/StandInScene.h"

namespace screens {

namespace {

constexpr const char* kSheets[] = {"scale-assets-1.plist", "game-assets-1.plist"};

}  // namespace

eng::Scene* createHomeScreen() { return HomeScene::createScene(); }

void goToHomeScreen() {
    if (eng::Scene* home = createHomeScreen()) eng::Director::getInstance()->replaceScene(home);
}

eng::Scene* createChallengeList() {
    return StandInScene::createScene("Challenges", "The list of your challenges to play and claim will be here.");
}

eng::Scene* createCredits() {
    return StandInScene::createScene("Credits", "The people who made the game will be named here.");
}

void prepareWithoutSplash() {
    for (const char* sheet : kSheets) eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    RGame* game = RGame::getInstance();
    game->setSEL_ThemeProperty(ThemeSelector::getInstance()->getThemeAt(game->getThemeId()));
    PCShowBannerAd();
}

}  // namespace screens
