#pragma once
// The headless stage: the director on a virtual clock with the null renderer, driven by tests,
// bots and the command-line script driver exactly as a player would drive the window.
#include <functional>
#include <string>
#include <vector>

#include "eng/Event.h"
#include "eng/Geometry.h"
#include "eng/NullRenderer.h"

namespace eng {

class Node;
class Scene;

/// A stage without a window: frames of 1/60 s of game time, synthetic touches and keys, node look-ups.
class HeadlessStage {
public:
    /// The length of one frame of the virtual clock.
    static constexpr double kFrame = 1.0 / 60.0;

    /// Sets the director up for a device frame of `framePixels` under the 800 × 1280 fixed-width design.
    explicit HeadlessStage(Size framePixels = Size(1080, 1920));
    /// Drops every scene, timer, action and listener so the next stage starts clean.
    ~HeadlessStage();
    HeadlessStage(const HeadlessStage&) = delete;
    HeadlessStage& operator=(const HeadlessStage&) = delete;

    /// Runs `scene` (replacing the running one at the next frame's safe point) and runs that frame.
    void run(Scene* scene);
    /// Runs frames for exactly `seconds` of game time: whole frames, then one shorter frame for the rest.
    void advance(double seconds);
    /// Runs one frame.
    void step() { advance(kFrame); }
    /// Game time since the stage was made.
    double now() const { return clock; }
    /// With `isOn`, each frame first waits for the picture loads and file writes under way and
    /// runs their completions, so that a run gives the same frames on a slow machine as on a fast
    /// one (the desktop's headless and scripted runs). Off by default: tests wait where they mean to.
    void setFinishesBackgroundWork(bool isOn) { finishesBackgroundWork = isOn; }

    /// A finger going down, moving and lifting at design coordinates.
    void touchDown(Vec2 point, int id = 0);
    void touchMove(Vec2 point, int id = 0);
    void touchUp(Vec2 point, int id = 0);
    void touchCancel(int id = 0);
    /// Down and up at one point, with a frame in between.
    void tap(Vec2 point);
    /// Down at `from`, `steps` moves to `to` one frame apart, then up.
    void drag(Vec2 from, Vec2 to, int steps = 10);
    /// A key pressed and released.
    void pressKey(KeyCode key);

    /// The first node of the running scene with `name` (depth first), or null.
    Node* find(const std::string& name) const;
    /// The first node of the running scene with `tag`, or null.
    Node* findByTag(int tag) const;
    /// Every node of the running scene with `name`, in drawing order.
    std::vector<Node*> findAll(const std::string& name) const;
    /// The running scene's tree as indented text: class, name, tag, position, size, look, actions.
    std::string describeTree(const Node* root = nullptr) const;

    /// The headless renderer (turn on recording to check what would have been drawn).
    NullRenderer& getRenderer() const;

private:
    double clock = 0;
    bool finishesBackgroundWork = false;
};

}  // namespace eng
