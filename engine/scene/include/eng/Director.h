#pragma once
// The director: the running scene, the frame, and the services every node reaches.
#include <chrono>
#include <functional>
#include <memory>
#include <unordered_map>

#include "eng/ActionManager.h"
#include "eng/EventDispatcher.h"
#include "eng/Geometry.h"
#include "eng/Ref.h"
#include "eng/Renderer.h"
#include "eng/Scheduler.h"

namespace eng {

class Scene;

/// How the design resolution is fitted to the frame.
enum class ResolutionPolicy {
    /// The full design width is shown; the visible height follows the frame's shape.
    FIXED_WIDTH,
    /// The full design height is shown; the visible width follows the frame's shape.
    FIXED_HEIGHT,
};

/// Owns the running scene and runs the frame: timers, actions, background completions, drawing
/// (when the renderer has anyone to show the frame to), then the autorelease pool. Scene replacement waits for the frame's safe point before drawing, so a
/// scene may replace itself from its own timer or touch handler.
class Director {
public:
    /// The one director.
    static Director* getInstance();

    /// Starts with `scene` as the first scene.
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the next safe point (no transition).
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene.get(); }
    /// The scene that will replace the running one at the next safe point, if any.
    Scene* getNextScene() const { return nextScene.get(); }

    /// Sets the size of the frame (the window or screen) in pixels.
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return frameSize; }
    /// Fits the design resolution into the frame.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    /// The visible size in design units that a frame of `frame` pixels gives the design size
    /// `design` under `policy` (the design size itself while either is empty): what the director
    /// shows once it has that frame, for work that starts before it does.
    static Size visibleSizeFor(const Size& frame, const Size& design, ResolutionPolicy policy);
    /// The design size after the policy (the visible size under the fixed-width policy).
    const Size& getWinSize() const { return winSize; }
    Size getVisibleSize() const { return winSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    /// Pixels per design unit in the frame.
    float getFrameScale() const { return frameScale; }
    /// Turns a point of the frame (pixels, origin top-left) into design units (origin bottom-left).
    Vec2 frameToDesign(const Vec2& pixel) const;
    /// How many texture pixels stand for one design unit (1.35 for the "w1080" images).
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return contentScaleFactor; }
    /// The time between frames the platform aims for.
    void setAnimationInterval(double seconds) { animationInterval = seconds; }
    double getAnimationInterval() const { return animationInterval; }
    /// The interval between frames while the running scene rests: it allows it, and no touch or
    /// key has come for `afterSeconds` of game time. A screen redrawn only for swaying leaves
    /// then costs a phone's GPU and battery a fraction; the first touch brings the full pace back.
    /// An interval no longer than the animation interval keeps the full pace always.
    void setRestingInterval(double seconds, double afterSeconds) {
        restingInterval = seconds;
        restingAfter = afterSeconds;
    }
    double getRestingInterval() const { return restingInterval; }
    /// Whether the running scene rests now.
    bool isResting() const;
    /// The interval the platform paces frames at now: the resting one while the scene rests,
    /// else the animation interval.
    double getPacingInterval() const { return isResting() ? restingInterval : animationInterval; }

    /// Stops running frames (the loop keeps polling input) until startAnimation.
    void stopAnimation() { animating = false; }
    void startAnimation() { animating = true; }
    bool isAnimating() const { return animating; }
    /// Freezes timers and actions while still drawing (the app in the background).
    void pause() { paused = true; }
    void resume() { paused = false; }
    bool isPaused() const { return paused; }
    /// Asks the platform to end the program after this frame.
    void end() { endRequested = true; }
    bool isEndRequested() const { return endRequested; }

    /// Waits (up to `timeout`) for the picture loads and file writes under way and runs their
    /// completions: for runs on a virtual clock (headless, fixed-step screenshots), whose frames
    /// must not depend on how fast the machine decodes and writes.
    void finishBackgroundWork(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    /// Runs one frame of `dt` seconds.
    void mainLoop(float dt);
    /// Game time run so far (the sum of the frames' time while not paused).
    double getTotalTime() const { return totalTime; }
    /// Number of frames run.
    unsigned long long getTotalFrames() const { return totalFrames; }

    Scheduler* getScheduler() { return &scheduler; }
    ActionManager* getActionManager() { return &actionManager; }
    EventDispatcher* getEventDispatcher() { return &eventDispatcher; }
    /// The drawing backend (a null renderer until the platform installs one).
    Renderer* getRenderer() { return renderer.get(); }
    void setRenderer(std::unique_ptr<Renderer> backend);
    /// Puts `backend` (null: a null renderer) in place of the drawing backend and hands the one
    /// before back, so that it can be put back later with what it holds on the GPU.
    std::unique_ptr<Renderer> exchangeRenderer(std::unique_ptr<Renderer> backend);
    /// Colour the frame is cleared to.
    void setClearColor(const Color4F& c) { clearColor = c; }

    /// Delivers one phase of the touch `id` at a point in design units (the platform's input, or a test's).
    void dispatchTouch(EventTouch::Phase phase, int id, const Vec2& designPoint);
    /// Cancels every touch that is down (the window lost focus, a scene went away under the finger).
    void cancelAllTouches();
    /// Delivers a key press or release.
    void dispatchKey(KeyCode key, bool pressed);

    /// Called after each frame is drawn (screenshots, the scripted driver).
    void setAfterDrawHook(std::function<void()> hook) { afterDraw = std::move(hook); }

    /// Drops the scenes, timers, actions and listeners and restores the defaults (tests, shutdown).
    void reset();

    /// How many times the drawing order of the running scene was read off the tree for touches
    /// (once per change of the tree, not once per touch).
    unsigned long long getGraphOrderBuildCount() const { return graphOrder.builds; }

private:
    Director();
    ~Director();
    void applyNextScene();
    void drawScene();

    RefPtr<Scene> runningScene;
    RefPtr<Scene> nextScene;
    Scheduler scheduler;
    ActionManager actionManager;
    EventDispatcher eventDispatcher;
    std::unique_ptr<Renderer> renderer;
    Size frameSize{1080, 1920};
    Size designSize{800, 1280};
    Size winSize{800, 1280};
    ResolutionPolicy policy = ResolutionPolicy::FIXED_WIDTH;
    float frameScale = 1.35f;
    float contentScaleFactor = 1.0f;
    double animationInterval = 1.0 / 60.0;
    double restingInterval = 0, restingAfter = 0;
    // Game time of the last touch or key, or of the last change of scene.
    double lastInputTime = 0;
    double totalTime = 0;
    unsigned long long totalFrames = 0;
    bool animating = true;
    bool paused = false;
    bool endRequested = false;
    Color4F clearColor{0, 0, 0, 1};
    std::function<void()> afterDraw;
    std::unordered_map<int, std::unique_ptr<Touch>> touches;
    // The drawing order touches were last dispatched by, and the tree it was read from.
    struct GraphOrderCache {
        EventDispatcher::GraphOrder order;
        const Scene* scene = nullptr;
        unsigned long long generation = 0;
        unsigned long long builds = 0;
        bool isValid = false;
    } graphOrder;
};

}  // namespace eng
