#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "eng/BackgroundWriter.h"
#include "eng/Director.h"
#include "eng/HeadlessStage.h"
#include "eng/MainThread.h"
#include "eng/Scene.h"

namespace {

// Counts how often the drawing walk reaches it.
class CountingNode : public eng::Node {
public:
    void draw(eng::Renderer&, const eng::AffineTransform&) override { ++draws; }
    int draws = 0;
};

// Nobody sees a headless frame unless something reads it: the tree is walked only for a record,
// for the counts, or for a capture (and then only for the frame the capture waits for), while
// timers and actions run every frame all the same.
TEST(HeadlessStage, TheTreeIsDrawnOnlyForFramesSomethingReads) {
    eng::HeadlessStage stage;
    stage.run(eng::Scene::create());
    auto* node = eng::createAutoreleased<CountingNode>();
    eng::Director::getInstance()->getRunningScene()->addChild(node);
    int ticks = 0;
    node->schedule([&ticks](float) { ++ticks; }, "tick");
    eng::NullRenderer& renderer = stage.getRenderer();

    stage.advance(3 * eng::HeadlessStage::kFrame);
    EXPECT_EQ(node->draws, 0);
    EXPECT_EQ(ticks, 3);

    int captures = 0;
    renderer.requestCapture([&captures](const std::vector<std::uint8_t>& rgba, int width, int height) {
        ++captures;
        EXPECT_TRUE(rgba.empty());
        EXPECT_EQ(width, 0);
    });
    stage.advance(2 * eng::HeadlessStage::kFrame);
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(node->draws, 1) << "only the frame the capture waited for";

    renderer.setRecording(true);
    stage.step();
    renderer.setRecording(false);
    renderer.setCounting(true);
    stage.step();
    renderer.setCounting(false);
    stage.step();
    EXPECT_EQ(node->draws, 3);
    EXPECT_EQ(ticks, 8);
}

// A slow write whose completion the next frame sees only when the stage waits for it.
TEST(HeadlessStage, AStageThatFinishesBackgroundWorkSeesItsCompletionsInTheNextFrame) {
    struct Case {
        bool finishesBackgroundWork;
        bool isSeen;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        eng::HeadlessStage stage;
        stage.setFinishesBackgroundWork(c.finishesBackgroundWork);
        stage.run(eng::Scene::create());
        bool isDone = false;
        eng::BackgroundWriter::getInstance().submit(
            "slow",
            [] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return true;
            },
            [&](bool) { isDone = true; });
        stage.step();
        EXPECT_EQ(isDone, c.isSeen);
        eng::BackgroundWriter::getInstance().waitUntilIdle();
        eng::MainThread::drainCompletions();
    }
}

}  // namespace
