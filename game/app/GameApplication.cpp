#include "app/GameApplication.h"

#include "app/Screens.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "core/StoredKeys.h"
#include "eng/AudioEngine.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/UserDefault.h"

namespace {

// Until the loading screen opens the game, start-up prepares what it would and opens the home screen.
eng::Scene* firstScreen() {
    screens::prepareWithoutSplash();
    return screens::createHomeScreen();
}

}  // namespace

GameApplication::~GameApplication() { eng::AudioEngine::end(); }

eng::GLContextAttributes GameApplication::getGLContextAttributes() const {
    eng::GLContextAttributes attributes;
    attributes.redBits = 8;
    attributes.greenBits = 8;
    attributes.blueBits = 8;
    attributes.alphaBits = 8;
    attributes.depthBits = 24;
    attributes.stencilBits = 8;
    attributes.multisampleCount = 0;
    return attributes;
}

bool GameApplication::applicationDidFinishLaunching() {
    // The platform layer has made the window (or the phone's surface) before it launches the
    // application object, so the director already has its frame.
    eng::Director* director = eng::Director::getInstance();
    director->setAnimationInterval(kFrameInterval);
    RGame::getInstance()->setGlScreenHeight(director->getFrameSize().height);
    eng::FileUtils::getInstance().setResolutionFolder(kResolutionFolder);
    director->setContentScaleFactor(kContentScaleFactor);
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::FIXED_WIDTH);
    eng::Scene* scene = firstScene ? firstScene() : firstScreen();
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    eng::UserDefault& plain = eng::UserDefault::getInstance();
    plain.setIntegerForKey(keys::kLastClosedTime, RGame::getInstance()->getTimeInSec());
    plain.flush();
    eng::Director::getInstance()->stopAnimation();
    eng::AudioEngine::pauseAll();
}

void GameApplication::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::AudioEngine::resumeAll();
    RGame* game = RGame::getInstance();
    if (game->getTimeDifferenceInSecWithkey(keys::kLastClosedTime) > kSessionResetSeconds) {
        game->setSessionAdTimer(RGame::kSessionAdTimerStart);
        game->setInterstitialCount(0);
    }
}
