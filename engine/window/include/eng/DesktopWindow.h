#pragma once
// The desktop window: an SDL2 window in a phone shape with an OpenGL ES context, and the run loop
// that drives the director from it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eng/Application.h"
#include "eng/DesktopInput.h"
#include "eng/Geometry.h"

struct SDL_Window;

namespace eng {

class GLRenderer;

/// A frame the run writes to a PNG file once game time reaches `time` seconds.
struct ScheduledScreenshot {
    double time = 0;
    std::string path;
};

/// How the window opens and how long the run lasts.
struct WindowConfig {
    /// The default phone frame: 9:16.
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    /// The frame in pixels (the `--size WxH` of the command line).
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    /// The window's title.
    std::string title = "Pip Stacks";
    /// Frames to save; the run ends after the last one (the `--screenshot T:FILE.png` options).
    std::vector<ScheduledScreenshot> screenshots;
    /// Game seconds after which the run ends; 0 runs until the window is closed.
    double runFor = 0;
    /// Advances every frame by exactly the animation interval, whatever the real time, and lets
    /// the background work under way finish before each frame, so that screenshots come out the
    /// same on a slow machine.
    bool usesFixedTimeStep = false;
    /// Keeps the window off the screen (tests and benchmarks).
    bool isHidden = false;
    /// Waits for the display's refresh between frames.
    bool hasVsync = true;
    /// Asks for the desktop compatibility context before ES (to try the fallback on purpose).
    bool prefersDesktopGL = false;
    /// Called once, right after the first frame was handed to the screen.
    std::function<void()> onFirstFramePresented;
};

/// Facts about a finished run.
struct RunReport {
    /// From the start of runDesktop to the first frame on the screen, in seconds.
    double startupToFirstFrame = 0;
    /// Frames drawn and shown.
    unsigned long long frames = 0;
    /// How many of the scheduled screenshots were written.
    std::size_t screenshotsWritten = 0;
    /// What GL context the window got.
    std::string context;
};

/// The window with its GL context. One at a time.
class DesktopWindow {
public:
    /// Opens the window and makes its context current; null (with the reason in `error`) when there is
    /// no display or no GL. Tries OpenGL ES first, then a desktop compatibility context.
    static std::unique_ptr<DesktopWindow> open(const WindowConfig& config, const GLContextAttributes& attributes = {},
                                               std::string* error = nullptr);
    /// Gives the director back its null renderer (while the context still exists) and closes.
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    /// The window now open, or null.
    static DesktopWindow* getCurrent();

    /// Makes a GL renderer on this window's context and hands it to the director, with the frame size;
    /// false when the renderer cannot be made.
    bool installRenderer(std::string* error = nullptr);
    /// The renderer installed, or null.
    GLRenderer* getRenderer() const { return renderer; }

    /// The frame in pixels.
    Size getDrawableSize() const;
    /// Shrinks or restores the window (0.5 to 1 of the frame size); the frame follows the window.
    void setFrameZoomFactor(float factor);
    /// The zoom factor in use.
    float getFrameZoomFactor() const { return zoom; }
    /// Whether the context is OpenGL ES (false: the desktop compatibility fallback).
    bool isES() const { return usesEs; }
    /// The context obtained, for logs: API, version, renderer, and what was given up to get it.
    const std::string& describeContext() const { return contextDescription; }

    /// Handles every waiting event; false when the window was asked to close.
    bool pollEvents();
    /// Shows the frame just drawn.
    void swapBuffers();
    /// Keeps the director's frame size equal to the window's drawable size.
    void syncFrameSize();
    DesktopInput& getInput() { return input; }

    /// The smallest and largest zoom factors.
    static constexpr float kMinZoom = 0.5f;
    static constexpr float kMaxZoom = 1.0f;

private:
    DesktopWindow() = default;

    SDL_Window* window = nullptr;
    void* context = nullptr;
    GLRenderer* renderer = nullptr;
    int baseWidth = 0, baseHeight = 0;
    float zoom = 1;
    bool usesEs = true;
    std::string contextDescription;
    DesktopInput input;
    Size lastFrameSize;
};

/// Runs the game in a window: opens it, installs the renderer, launches the application object, then
/// runs frames at the director's animation interval until the window closes, the director ends, the
/// run time is over or the last scheduled screenshot is written. Returns the process exit code.
int runDesktop(const WindowConfig& config, RunReport* report = nullptr);

}  // namespace eng
