// The texture loader without worker threads, as the browser runs it: a background load decodes in
// one of the main loop's background steps and hands its texture over at the drain after it; a
// load that must have its pictures now decodes them itself. Each test runs in a process of its
// own (CTest), which switches to steps before any load starts.
#include <gtest/gtest.h>

#include <chrono>

#include "RenderFixture.h"
#include "eng/MainThread.h"
#include "eng/TextureCache.h"

namespace eng {
namespace {

using namespace std::chrono_literals;

class TextureCacheStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::setRunsWorkInSteps(true);
        folder.write("red.png", testing::solidPng(4, 2, Color4B(255, 0, 0, 255)));
        folder.write("blue.png", testing::solidPng(2, 2, Color4B(0, 0, 255, 255)));
    }
    void TearDown() override {
        MainThread::runBackgroundSteps(1s);
        MainThread::drainCompletions();
        cache->removeAllTextures();
        AutoreleasePool::getInstance().drain();
        MainThread::setRunsWorkInSteps(false);
    }

    testing::ScratchFolder folder;
    TextureCache* cache = TextureCache::getInstance();
};

TEST_F(TextureCacheStepsTest, ABackgroundLoadDecodesInAStepAndArrivesAtTheNextDrain) {
    Texture2D* loaded = nullptr;
    int calls = 0;
    cache->addImageAsync("red.png", [&](Texture2D* texture) {
        loaded = texture;
        calls++;
    });
    EXPECT_EQ(MainThread::drainCompletions(), 0u) << "nothing decodes before the steps";
    EXPECT_EQ(cache->getPendingLoadCount(), 1u);
    EXPECT_EQ(MainThread::runBackgroundSteps(0us), 1u);
    EXPECT_EQ(calls, 0) << "the texture waits for the drain";
    MainThread::drainCompletions();
    ASSERT_EQ(calls, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getPixelsWide(), 4);
    EXPECT_EQ(cache->getPendingLoadCount(), 0u);
    EXPECT_EQ(MainThread::runBackgroundSteps(1s), 0u);
}

TEST_F(TextureCacheStepsTest, LoadsThatCannotWaitDecodeTheirPicturesThemselves) {
    cache->prefetch({"blue.png"});
    // Prefetched and still queued: taken over and decoded here.
    Texture2D* blue = cache->addImage("blue.png");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->getPixelsWide(), 2);
    EXPECT_EQ(cache->addImages({"red.png", "blue.png", "missing.png"}), 2u);
    EXPECT_NE(cache->getTextureForKey("red.png"), nullptr);
    EXPECT_EQ(MainThread::runBackgroundSteps(1s), 0u) << "no decode is left queued";
}

}  // namespace
}  // namespace eng
