#pragma once
// The run loop of the browser build: the same window and input as the desktop (SDL2 draws into
// the page's canvas through WebGL), driven by the browser, which calls one frame at a time, and
// the writable folder kept in the browser's IndexedDB.
#include <functional>
#include <string>

#include "eng/DesktopWindow.h"

namespace eng {

/// How the page runs the game.
struct BrowserConfig {
    /// The frame in pixels and the first-frame callback (screenshots and run times are the desktop's).
    WindowConfig window;
    /// The writable folder: mounted on IndexedDB and read in before anything starts.
    std::string writableFolder = "/data";
    /// Makes the application object and whatever must exist before it launches (the host); runs
    /// once the saved files are in. False stops the page with the message said.
    std::function<bool()> beforeLaunch;
};

/// Hands the frames to the browser and returns at once: the page reads the writable folder in,
/// then `beforeLaunch` runs, the window opens in the canvas, the application launches, and each
/// animation frame of the browser is one frame of the game. After every frame in which a file of
/// the writable folder changed, the folder is written out to IndexedDB (one copy at a time; a
/// change during a copy makes another afterwards). Returns 0, or 1 when it cannot start.
int runBrowser(BrowserConfig config);

/// Whether the writable folder has been read in and no copy to IndexedDB is waiting or running.
bool isBrowserStorageIdle();

}  // namespace eng
