#pragma once
// A running scene with one node on it, advanced frame by frame through the real director.
#include <gtest/gtest.h>

#include <vector>

#include "eng/Actions.h"
#include "eng/Director.h"
#include "eng/Node.h"
#include "eng/Scene.h"

namespace actions_test {

/// The headless stage's frame time.
inline constexpr float kFrame = 1.0f / 60.0f;

/// A node that also shows a percentage and animation frames, as the progress display and the
/// sprite will.
class GaugeNode : public eng::Node, public eng::ProgressTarget, public eng::FrameTarget {
public:
    float getPercentage() const override { return percent; }
    void setPercentage(float value) override { percent = value; }
    void setDisplayFrame(eng::Ref* frame) override { shownFrames.push_back(frame); }

    float percent = 0;
    /// Every frame shown, in order.
    std::vector<eng::Ref*> shownFrames;
};

/// A plain reference-counted object standing in for a sprite frame.
struct FakeFrame : eng::Ref {
    bool init() { return true; }
};

class StageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        director()->runWithScene(eng::Scene::create());
        node = eng::createAutoreleased<GaugeNode>();
        scene()->addChild(node);
    }
    void TearDown() override { director()->reset(); }

    static eng::Director* director() { return eng::Director::getInstance(); }
    static eng::Scene* scene() { return director()->getRunningScene(); }
    static std::size_t runningActions() { return director()->getActionManager()->getNumberOfRunningActions(); }

    /// Runs `frames` frames of `dt` seconds each.
    static void advance(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) director()->mainLoop(dt);
    }

    GaugeNode* node = nullptr;
};

}  // namespace actions_test
