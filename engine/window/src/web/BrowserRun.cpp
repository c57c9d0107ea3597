#include "eng/BrowserRun.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/GLRenderer.h"
#include "eng/MainThread.h"
#include "eng/StorageChanges.h"

// The writable folder on IndexedDB. Module.pipStorage keeps its state for the page (and its
// tests): `loaded` once read in, `busy` while a copy runs, `again` when another one is due.
EM_JS(void, pip_mount_storage, (const char* folder), {
    var path = UTF8ToString(folder);
    Module.pipStorage = {loaded : false, busy : false, again : false, failures : 0};
    try {
        FS.mkdir(path);
    } catch (e) {
        // There already.
    }
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(error) {
        if (error) console.warn('storage: the saved files could not be read: ' + error);
        Module.pipStorage.loaded = true;
    });
});

EM_JS(int, pip_storage_loaded, (), { return Module.pipStorage && Module.pipStorage.loaded ? 1 : 0; });

EM_JS(int, pip_storage_idle, (), {
    var s = Module.pipStorage;
    return s && s.loaded && !s.busy && !s.again ? 1 : 0;
});

EM_JS(void, pip_write_storage, (), {
    var s = Module.pipStorage;
    if (!s || !s.loaded) return;
    if (s.busy) {
        s.again = true;
        return;
    }
    var copy = function() {
        s.busy = true;
        s.again = false;
        FS.syncfs(false, function(error) {
            if (error) {
                s.failures++;
                console.warn('storage: the saved files could not be written: ' + error);
            }
            s.busy = false;
            if (s.again) copy();
        });
    };
    copy();
});

namespace eng {

namespace {

// As on the desktop: the longest frame the game is told about.
constexpr double kMaxFrameSeconds = 0.1;
// A screen at rest (see Director::isResting) is drawn at its slower pace: the browser asks for a
// frame at every refresh of the display, and those in between are let pass, the canvas keeping the
// last one. Half a refresh of slack, so that 30 a second on a 60 Hz display takes every other one.
constexpr double kPaceSlackSeconds = 0.008;

struct BrowserRunState {
    BrowserConfig config;
    std::unique_ptr<DesktopWindow> window;
    bool isLaunched = false;
    bool hasFailed = false;
    bool hasPresented = false;
    double lastFrameMs = 0;
};

// The page lives as long as the tab: the run is never torn down.
BrowserRunState* state = nullptr;

EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*);

bool launch(BrowserRunState& run) {
    if (run.config.beforeLaunch && !run.config.beforeLaunch()) return false;
    Application* app = Application::getInstance();
    if (!app) {
        std::fprintf(stderr, "window: no application object to launch\n");
        return false;
    }
    const GLContextAttributes attributes = app->getGLContextAttributes();
    app->applicationWillOpenWindow(
        Size(static_cast<float>(run.config.window.width), static_cast<float>(run.config.window.height)));
    std::string error;
    run.window = DesktopWindow::open(run.config.window, attributes, &error);
    if (!run.window) {
        std::fprintf(stderr, "window: %s\n", error.c_str());
        return false;
    }
    if (!run.window->installRenderer(&error)) {
        std::fprintf(stderr, "window: no renderer: %s\n", error.c_str());
        return false;
    }
    std::printf("window: %s\n", run.window->describeContext().c_str());
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibilityChange);
    return app->applicationDidFinishLaunching();
}

void runFrame(void*) {
    BrowserRunState& run = *state;
    if (run.hasFailed) return;
    if (!run.isLaunched) {
        // Nothing starts before the saved files are in: the settings and the saved game are read
        // at launch.
        if (!pip_storage_loaded()) return;
        run.isLaunched = true;
        if (!launch(run)) {
            run.hasFailed = true;
            emscripten_cancel_main_loop();
            return;
        }
        run.lastFrameMs = emscripten_get_now();
    }
    Director* director = Director::getInstance();
    run.window->pollEvents();
    const double now = emscripten_get_now();
    // After the events, so that a touch ends the rest at once.
    if (director->isResting() && (now - run.lastFrameMs) / 1000.0 + kPaceSlackSeconds < director->getPacingInterval()) return;
    const double dt = std::clamp((now - run.lastFrameMs) / 1000.0, 0.0, kMaxFrameSeconds);
    run.lastFrameMs = now;
    const bool drawsFrame = director->isAnimating();
    director->mainLoop(static_cast<float>(dt));
    if (drawsFrame) {
        // The browser shows the canvas when this callback returns.
        run.window->swapBuffers();
        if (!run.hasPresented) {
            run.hasPresented = true;
            if (run.config.window.onFirstFramePresented) run.config.window.onFirstFramePresented();
        }
    }
    if (takeStorageChange()) pip_write_storage();
    if (director->isEndRequested()) {
        // A page cannot close itself: the game stops and its files are written out.
        emscripten_cancel_main_loop();
        pip_write_storage();
    }
}

// How long a tab going to the background may spend finishing the writes it has queued.
constexpr std::chrono::milliseconds kBackgroundWriteBudget(100);

// The window's trips to the background and back, as SDL would report them, but handled at once:
// a hidden tab gets no more animation frames, so the game saves what it keeps now and the folder
// is written out while the tab still runs. (It takes the place of SDL's own handler of the
// event, which would leave the news for the next frame.)
EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (!state || !state->window) return EM_FALSE;
    SDL_Event news{};
    news.type = SDL_WINDOWEVENT;
    news.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    news.window.event = event->hidden ? SDL_WINDOWEVENT_HIDDEN : SDL_WINDOWEVENT_SHOWN;
    SDL_PushEvent(&news);
    state->window->pollEvents();
    if (!event->hidden) return EM_FALSE;
    MainThread::runBackgroundSteps(kBackgroundWriteBudget);
    MainThread::drainCompletions();
    if (takeStorageChange()) pip_write_storage();
    return EM_FALSE;
}

}  // namespace

bool isBrowserStorageIdle() { return pip_storage_idle() != 0; }

int runBrowser(BrowserConfig config) {
    if (state) return 1;
    state = new BrowserRunState;
    state->config = std::move(config);
    FileUtils::getInstance().setWritablePath(state->config.writableFolder);
    pip_mount_storage(state->config.writableFolder.c_str());
    // The browser's own pace (requestAnimationFrame); main returns and the page keeps running.
    emscripten_set_main_loop_arg(runFrame, nullptr, 0, 0);
    return 0;
}

}  // namespace eng
