/*
 * Thin forwarding functions over the concrete scene and dialog classes, so callers deal only in
 * engine scene, garland and RScene pointers.
 */
#include "app/Screens.h"

#include "app/SplashScene.h"
#include "board/GameScene.h"
#include "challenges/QuestListScene.h"
#include "eng/Director.h"
#include "host/HostBridge.h"
#include "ui/CreditScene.h"
#include "ui/HomeScene.h"
#include "ui/Leaves.h"
#include "ui/PopUpMessage.h"
#include "ui/ShopDialog.h"

namespace screens {

eng::Scene* createHomeScreen() { return HomeScene::createScene(); }

void goToHomeScreen() {
    // When the home screen cannot be set up, the running scene simply stays in place.
    if (eng::Scene* home = createHomeScreen()) eng::Director::getInstance()->replaceScene(home);
}

eng::Scene* createEndlessBoard() { return GameScene::createScene(); }

void preloadBoardPictures() { GameScene::preloadPictures(); }

eng::Scene* createChallengeList() { return QuestListScene::createScene(); }

eng::Scene* createCredits() { return CreditScene::createScene(); }

Garland* createGarland(D_LEAF_TYPE kind) { return Leaves::createLeaves(kind); }

void showGiftCoins(RScene* scene) {
    if (PopUpMessage* gift = PopUpMessage::createPopUp(scene, POPUP_GIFT_COINS)) gift->show();
}

void openStore(RScene* scene) {
    if (ShopDialog* store = ShopDialog::createDialog(scene)) store->show();
}

void prepareWithoutSplash() {
    SplashScene::loadWithoutSplash();
    // The splash asks for the banner only when it goes on to the home screen; this path asks for
    // it whichever screen follows.
    PCShowBannerAd();
}

}  // namespace screens
