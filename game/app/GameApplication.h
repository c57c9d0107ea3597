#pragma once
// The application object of the game: its GL context, its start-up, and what it does when the app
// goes to the background and comes back.
#include <functional>

#include "eng/Application.h"

namespace eng {
class Scene;
}

/// The game's application object; the platform drives it through launch, background and foreground.
class GameApplication : public eng::Application {
public:
    /// Makes the first scene; the start-up runs it.
    using SceneFactory = std::function<eng::Scene*()>;

    GameApplication() = default;
    /// Shuts the audio engine down.
    ~GameApplication() override;

    /// 8-bit RGBA, a 24-bit depth and an 8-bit stencil buffer, no multisampling.
    eng::GLContextAttributes getGLContextAttributes() const override;
    /// A start that skips the loading screen needs its pictures before its first frame: they
    /// start decoding here, while the window opens.
    void applicationWillOpenWindow(const eng::Size& frameSize) override;
    /// Sets the frame rate, builds the game object, the resources and design resolution, and runs
    /// the first scene.
    bool applicationDidFinishLaunching() override;
    /// Puts a waiting saved game on disk, notes the time and pauses the game and its sound.
    void applicationDidEnterBackground() override;
    /// Resumes; after more than 300 s away a new ad session begins.
    void applicationWillEnterForeground() override;

    /// Ends the program the clean way (the exit dialog's "Exit"): the saved game, the score list
    /// and the settings are put on disk first, then the director is asked to end.
    static void endGame();

    /// Replaces the first scene, the loading screen (tests, the desktop's --board; empty restores it).
    void setFirstSceneFactory(SceneFactory factory) { firstScene = std::move(factory); }
    /// Frames a second while a screen rests (the home screen and the challenge list, untouched
    /// for kRestingAfterSeconds with only their ambient animation moving); 60 keeps the full pace.
    void setRestingFramesPerSecond(int value) { restingFramesPerSecond = value; }

    static constexpr double kFrameInterval = 1.0 / 60.0;
    static constexpr int kRestingFramesPerSecond = 30;
    static constexpr double kRestingAfterSeconds = 3.0;
    static constexpr const char* kResolutionFolder = "w1080";
    static constexpr float kContentScaleFactor = 1.35f;
    /// Away longer than this many seconds, the app starts a new ad session on its return.
    static constexpr int kSessionResetSeconds = 300;

private:
    SceneFactory firstScene;
    int restingFramesPerSecond = kRestingFramesPerSecond;
};
