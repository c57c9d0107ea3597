#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "eng/BackgroundWriter.h"
#include "eng/HeadlessStage.h"
#include "eng/MainThread.h"
#include "eng/Scene.h"

namespace {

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
