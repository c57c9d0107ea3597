#include "HeadlessRun.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "GameMain.h"
#include "core/RGame.h"
#include "eng/Application.h"
#include "eng/HeadlessStage.h"

namespace pipmain {

namespace {

std::unique_ptr<eng::HeadlessStage>& stage() {
    static std::unique_ptr<eng::HeadlessStage> running;
    return running;
}

}  // namespace

bool startHeadless() {
    if (stage()) return false;
    // No speakers: SDL's silent device, unless the caller chose one.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The stage sets the director up afresh, so it comes before the game hooks into it.
    stage() = std::make_unique<eng::HeadlessStage>(eng::Size(1080, 1920));
    stage()->setFinishesBackgroundWork(true);
    std::string error;
    if (!startGame(platformLaunch(), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        stage().reset();
        return false;
    }
    eng::Application* app = eng::Application::getInstance();
    if (!app || !app->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "the game did not start\n");
        return false;
    }
    stage()->step();
    return true;
}

void advanceHeadless(double seconds) {
    if (stage() && seconds > 0) stage()->advance(seconds);
}

double headlessTime() { return stage() ? stage()->now() : 0; }

int headlessCoins() { return stage() ? RGame::getInstance()->getCoinsCount() : 0; }

bool finishHeadless() {
    if (!stage()) return false;
    const bool isSaved = leaveGame();
    // Now, while the director is still there: the stage puts it back as it found it.
    stage().reset();
    return isSaved;
}

}  // namespace pipmain
