#include "app/Screens.h"

#include "app/PlaceholderScene.h"
#include "eng/Director.h"

namespace screens {

eng::Scene* createHomeScreen() { return PlaceholderScene::createScene(); }

void goToHomeScreen() {
    if (eng::Scene* home = createHomeScreen()) eng::Director::getInstance()->replaceScene(home);
}

}  // namespace screens
