// The desktop game: a window you can play with the mouse, or headless for tests, bots and benchmarks.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "HostSettings.h"
#include "HostSimulator.h"
#include "ReplayRun.h"
#include "ShowcaseScene.h"
#include "app/GameApplication.h"
#include "app/Screens.h"
#include "board/GameScene.h"
#include "core/RGame.h"
#include "eng/DesktopWindow.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/HeadlessStage.h"
#include "eng/JniHelper.h"
#include "eng/Random.h"
#include "eng/ScriptDriver.h"
#include "eng/UserDefault.h"
#include "host/HostBridge.h"

#ifndef PIP_RESOURCES_DIR_DEFAULT
#define PIP_RESOURCES_DIR_DEFAULT "resources"
#endif

namespace {

constexpr double kDefaultHeadlessSeconds = 6.0;
// The exit status of a headless run that ran but could not save what the game wrote.
constexpr int kExitNotSaved = 4;
/// In the window, the replayed board stays this long after the last move before the game quits.
constexpr double kReplayLingerSeconds = 3.0;

// When main began: start-up is counted from here to the first frame on the screen.
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

std::string resourcesDirectory() {
    if (const char* fromEnvironment = std::getenv("PIP_RESOURCES_DIR"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return PIP_RESOURCES_DIR_DEFAULT;
}

bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// What the game would do on its way out: flush the settings and wait for the file writer. False
// when anything the game saved during the run, or this last flush, could not be written (each
// failure has said so on the terminal).
bool leaveCleanly(eng::Application& app) {
    app.applicationDidEnterBackground();
    const bool isFlushed = eng::UserDefault::getInstance().flush();
    // Only as long as something is still being written or loaded, and their completions run.
    eng::Director::getInstance()->finishBackgroundWork();
    eng::Director::getInstance()->reset();
    return isFlushed && eng::FileUtils::getInstance().getFailedWriteCount() == 0;
}

int runHeadless(const desktop::Options& options, eng::Application& app, eng::HeadlessStage& stage,
                desktop::ReplayRun* replay) {
    stage.setFinishesBackgroundWork(true);
    if (!app.applicationDidFinishLaunching()) {
        std::fprintf(stderr, "the game did not start\n");
        return 1;
    }
    stage.step();
    int status = 0;
    if (!options.scriptPath.empty()) {
        std::string script = eng::FileUtils::getInstance().getStringFromFile(options.scriptPath);
        if (script.empty()) {
            std::fprintf(stderr, "cannot read the script %s\n", options.scriptPath.c_str());
            status = 1;
        } else {
            eng::ScriptDriver driver(stage, std::cout);
            if (!driver.runScript(script)) status = 1;
        }
    } else {
        double seconds = options.runFor.value_or(replay ? replay->expectedSeconds() : kDefaultHeadlessSeconds);
        // Runs second by second so a game that ends itself stops the run.
        while (stage.now() + 1e-9 < seconds && !eng::Director::getInstance()->isEndRequested())
            stage.advance(std::min(1.0, seconds - stage.now()));
    }
    std::printf("headless run: %.2f s of game time, %llu frames, seed %u\n", stage.now(),
                eng::Director::getInstance()->getTotalFrames(), eng::random::currentSeed());
    const bool replayOk = !replay || replay->finish() == 0;
    if (!leaveCleanly(app)) {
        // A bot or a test that drove the game must not take a run that kept nothing for a good one.
        std::fprintf(stderr, "headless run: the game could not save everything in \"%s\"\n",
                     eng::FileUtils::getInstance().getWritablePath().c_str());
        if (status == 0) status = kExitNotSaved;
    }
    if (!replayOk && status == 0) status = 1;
    return status;
}

int runWindow(const desktop::Options& options, eng::Application& app, desktop::ReplayRun* replay) {
    eng::WindowConfig config;
    if (options.width) {
        config.width = options.width;
        config.height = options.height;
    }
    for (const auto& shot : options.screenshots) config.screenshots.push_back({shot.time, shot.path});
    // Screenshots come out the same on a slow machine when every frame is one animation interval.
    config.usesFixedTimeStep = !config.screenshots.empty();
    if (config.usesFixedTimeStep) config.hasVsync = false;
    config.runFor = options.runFor.value_or(0);
    // Said at once, so that a program watching the game (the start-up benchmark) sees the moment.
    config.onFirstFramePresented = [] {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - programStart).count();
        std::fprintf(stderr, "first frame presented %.0f ms after the program started\n", ms);
    };
    eng::RunReport report;
    int status = eng::runDesktop(config, &report);
    if (status == 0 && report.screenshotsWritten < config.screenshots.size()) status = 1;
    if (replay && replay->finish() != 0 && status == 0) status = 1;
    leaveCleanly(app);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = desktop::parseCommandLine(args, error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), desktop::usageText().c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s%s", desktop::usageText().c_str(), desktop::hostOptionsHelp().c_str());
        return 0;
    }
    if (options->seed) eng::random::seed(*options->seed);
    std::unique_ptr<desktop::ReplayRun> replay;
    if (!options->replayPath.empty()) {
        replay = std::make_unique<desktop::ReplayRun>();
        if (!replay->load(options->replayPath, error) || !replay->chooseDataFolder(options->dataDir, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        // An offer of a full-screen ad would cover the board in the middle of the moves.
        if (std::none_of(options->hostOptions.begin(), options->hostOptions.end(),
                         [](const std::string& option) { return option.rfind("ads=", 0) == 0; }))
            options->hostOptions.push_back("ads=off");
    }
    auto& files = eng::FileUtils::getInstance();
    if (!options->dataDir.empty()) files.setWritablePath(options->dataDir);
    if (options->assetsArchive.empty()) {
        files.addSearchPath(resourcesDirectory());
    } else if (!files.addArchiveSearchPath(options->assetsArchive, eng::kPackageAssetsFolder, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    // The headless stage sets the director up afresh, so it comes before anything that hooks
    // into the director: the host simulator's frame update and its touch and key listeners.
    const bool isHeadless = options->headless || !options->scriptPath.empty();
    std::unique_ptr<eng::HeadlessStage> stage;
    if (isHeadless) {
        // No window, no speakers: the audio engine gets SDL's silent device unless the caller chose one.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        stage = std::make_unique<eng::HeadlessStage>(
            eng::Size(options->width ? options->width : 1080, options->height ? options->height : 1920));
    }

    // The desktop stands in for the phone's Java host: every call the game makes to it lands in the simulator.
    if (!desktop::installHostSimulator(options->hostOptions, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (options->theme) {
        // The same switch the game's theme button makes, repeated until the asked theme is on.
        RGame* game = RGame::getInstance();
        for (int turn = 0; turn < 3 && game->getThemeId() != options->theme; ++turn) game->updateThemeId(GAME_THEME_DARK);
    }
    std::unique_ptr<eng::Application> app;
    if (options->showcase) app = std::make_unique<desktop::ShowcaseApplication>();
    else {
        auto game = std::make_unique<GameApplication>();
        if (options->restingFps) game->setRestingFramesPerSecond(options->restingFps);
        if (replay)
            replay->installFirstScene(*game, isHeadless ? 0 : kReplayLingerSeconds);
        else if (options->board)
            game->setFirstSceneFactory([] {
                screens::prepareWithoutSplash();
                return GameScene::createScene();
            });
        app = std::move(game);
    }

    int status = 0;
    if (isHeadless) {
        status = runHeadless(*options, *app, *stage, replay.get());
    } else if (!hasDisplay()) {
        std::fprintf(stderr,
                     "No display was found, so the game cannot open its window.\n"
                     "Play it headless instead:   ./play --headless --run-for 6\n"
                     "or in a virtual display:    xvfb-run -a ./play\n");
        status = 3;
    } else {
        status = runWindow(*options, *app, replay.get());
    }
    app.reset();
    stage.reset();
    eng::jni::JniHelper::setBackend(nullptr);
    return status;
}
