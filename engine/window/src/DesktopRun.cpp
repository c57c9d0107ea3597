#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "eng/Director.h"
#include "eng/DesktopWindow.h"
#include "eng/FileUtils.h"
#include "eng/GLRenderer.h"
#include "eng/Screenshot.h"

namespace eng {

namespace {

using Clock = std::chrono::steady_clock;

// The longest frame the game is told about: after a stall (a debugger, a dragged window) the game
// moves on by this much instead of jumping.
constexpr double kMaxFrameSeconds = 0.1;
// Game time counts as having reached a screenshot's moment this close before it.
constexpr double kScreenshotTimeTolerance = 1e-6;
// While the game is in the background, how long each idle turn of the loop sleeps.
constexpr auto kBackgroundIdle = std::chrono::milliseconds(50);

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

int runDesktop(const WindowConfig& config, RunReport* report) {
    const Clock::time_point start = Clock::now();
    RunReport local;
    RunReport& out = report ? *report : local;
    out = {};

    Application* app = Application::getInstance();
    const GLContextAttributes attributes = app ? app->getGLContextAttributes() : GLContextAttributes{};
    if (app) app->applicationWillOpenWindow(Size(static_cast<float>(config.width), static_cast<float>(config.height)));
    std::string error;
    std::unique_ptr<DesktopWindow> window = DesktopWindow::open(config, attributes, &error);
    if (!window) {
        std::fprintf(stderr, "window: %s\n", error.c_str());
        return 1;
    }
    if (!window->installRenderer(&error)) {
        std::fprintf(stderr, "window: no renderer: %s\n", error.c_str());
        return 1;
    }
    out.context = window->describeContext();
    std::fprintf(stderr, "window: %s\n", out.context.c_str());

    Director* director = Director::getInstance();
    window->getInput().setWindowKeyHandler([&window, director](DesktopInput::WindowKey key) {
        switch (key) {
        case DesktopInput::WindowKey::SCREENSHOT: {
            const std::string path = FileUtils::getInstance().getWritablePath() + Screenshot::timestampedFileName();
            Screenshot::saveNextFrame(*director->getRenderer(), path, [path](bool written) {
                if (written) std::fprintf(stderr, "screenshot: %s\n", path.c_str());
            });
            break;
        }
        case DesktopInput::WindowKey::ZOOM_HALF:
            window->setFrameZoomFactor(DesktopWindow::kMinZoom);
            break;
        case DesktopInput::WindowKey::ZOOM_FULL:
            window->setFrameZoomFactor(DesktopWindow::kMaxZoom);
            break;
        }
    });

    if (!app) {
        std::fprintf(stderr, "window: no application object to launch\n");
        return 1;
    }
    if (!app->applicationDidFinishLaunching()) return 1;

    std::vector<ScheduledScreenshot> screenshots = config.screenshots;
    std::stable_sort(screenshots.begin(), screenshots.end(),
                     [](const ScheduledScreenshot& a, const ScheduledScreenshot& b) { return a.time < b.time; });
    std::size_t nextScreenshot = 0;
    bool failed = false;

    Clock::time_point last = Clock::now();
    for (;;) {
        const Clock::time_point frameStart = Clock::now();
        if (!window->pollEvents()) break;
        const double interval = std::max(director->getAnimationInterval(), 1e-3);
        double dt = std::min(secondsBetween(last, frameStart), kMaxFrameSeconds);
        // A fixed step (screenshots, recordings) keeps the full pace, so its frames fall where they always did.
        if (config.usesFixedTimeStep) dt = interval;
        const double pace = config.usesFixedTimeStep ? interval : std::max(director->getPacingInterval(), 1e-3);
        last = frameStart;

        const bool drawsFrame = director->isAnimating();
        // A fixed step runs faster than the clock on the wall, so background work would fall behind.
        if (config.usesFixedTimeStep) director->finishBackgroundWork();
        director->mainLoop(static_cast<float>(dt));
        if (drawsFrame) {
            while (nextScreenshot < screenshots.size() &&
                   director->getTotalTime() + kScreenshotTimeTolerance >= screenshots[nextScreenshot].time) {
                const ScheduledScreenshot& shot = screenshots[nextScreenshot++];
                if (Screenshot::writePng(*director->getRenderer(), shot.path)) {
                    out.screenshotsWritten++;
                    std::fprintf(stderr, "screenshot: %s at %.3f s\n", shot.path.c_str(), director->getTotalTime());
                } else {
                    std::fprintf(stderr, "screenshot: could not write %s\n", shot.path.c_str());
                    failed = true;
                }
            }
            window->swapBuffers();
            if (out.frames++ == 0) {
                out.startupToFirstFrame = secondsBetween(start, Clock::now());
                if (config.onFirstFramePresented) config.onFirstFramePresented();
            }
        }

        if (!screenshots.empty() && nextScreenshot == screenshots.size()) break;
        if (config.runFor > 0 && director->getTotalTime() + kScreenshotTimeTolerance >= config.runFor) break;
        if (director->isEndRequested()) break;

        if (!drawsFrame) {
            std::this_thread::sleep_for(kBackgroundIdle);
        } else if (!config.usesFixedTimeStep) {
            // Without a blocking swap (no vsync, a virtual display) the loop keeps the pace itself.
            std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(pace)));
        }
    }
    return failed ? 1 : 0;
}

}  // namespace eng
