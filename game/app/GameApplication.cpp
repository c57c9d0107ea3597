#include "app/GameApplication.h"

#include "app/SplashScene.h"
#include "board/ReplayRecorder.h"
#include "board/SavedGameFile.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "core/StoredKeys.h"
#include "eng/AudioEngine.h"
#include "eng/BackgroundWriter.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/TextureCache.h"
#include "eng/UserDefault.h"

namespace {
// The board's width fills the screen's; the height follows the screen's shape.
constexpr eng::ResolutionPolicy kResolutionPolicy = eng::ResolutionPolicy::FIXED_WIDTH;
constexpr eng::Size kDesignSize(kDesignWidth, kDesignHeight);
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

void GameApplication::applicationWillOpenWindow(const eng::Size& frameSize) {
    if (!firstScene) return;
    eng::FileUtils::getInstance().setResolutionFolder(kResolutionFolder);
    // The pictures are decoded as they will be kept (the wood only as tall as this frame shows
    // it), so that none is decoded whole only to be cut or packed afterwards.
    SplashScene::setPictureRules(eng::Director::visibleSizeFor(frameSize, kDesignSize, kResolutionPolicy), kContentScaleFactor);
    eng::TextureCache::getInstance()->prefetch({std::begin(SplashScene::kTextures), std::end(SplashScene::kTextures)});
}

bool GameApplication::applicationDidFinishLaunching() {
    // The platform layer has made the window (or the phone's surface) before it launches the
    // application object, so the director already has its frame.
    eng::Director* director = eng::Director::getInstance();
    director->setAnimationInterval(kFrameInterval);
    if (restingFramesPerSecond > 0) director->setRestingInterval(1.0 / restingFramesPerSecond, kRestingAfterSeconds);
    RGame::getInstance()->setGlScreenHeight(director->getFrameSize().height);
    // Writes killed before their rename leave temporaries that nothing else would remove. The game
    // object clears those of the saved game and the score list, the settings store its own; the
    // board's replays are cleared here, before the first board records.
    eng::FileUtils& files = eng::FileUtils::getInstance();
    files.removeStaleTemporariesIn(files.getWritablePath() + board::ReplayRecorder::kFolder);
    eng::FileUtils::getInstance().setResolutionFolder(kResolutionFolder);
    director->setContentScaleFactor(kContentScaleFactor);
    director->setDesignResolutionSize(kDesignSize.width, kDesignSize.height, kResolutionPolicy);
    eng::Scene* scene = firstScene ? firstScene() : SplashScene::createScene();
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    // The phone may end the app while it is away: the last move goes to disk now.
    board::SavedGameFile::flushAll();
    eng::UserDefault& plain = eng::UserDefault::getInstance();
    plain.setIntegerForKey(keys::kLastClosedTime, RGame::getInstance()->getTimeInSec());
    // The flush follows the write above so that the new time stamp is part of what is stored.
    plain.flush();
    eng::Director::getInstance()->stopAnimation();
    eng::AudioEngine::pauseAll();
}

void GameApplication::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::AudioEngine::resumeAll();
    RGame* game = RGame::getInstance();
    // The comparison is strict: 300 s away keeps the session, 301 s resets both the timer and the
    // count.
    if (game->getTimeDifferenceInSecWithkey(keys::kLastClosedTime) > kSessionResetSeconds) {
        game->setSessionAdTimer(RGame::kSessionAdTimerStart);
        game->setInterstitialCount(0);
    }
}

void GameApplication::endGame() {
    board::SavedGameFile::flushAll();
    // The wait comes after the flush of the saved games, so it also covers a write still queued by
    // then; ending the director earlier could cut such a write short.
    eng::BackgroundWriter::getInstance().waitUntilIdle();
    eng::UserDefault::getInstance().flush();
    eng::Director::getInstance()->end();
}
