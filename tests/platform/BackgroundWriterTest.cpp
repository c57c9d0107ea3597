/*
 * Queues plist saves and main-thread callbacks and checks when, and in what order, they take
 * effect. A save runs on the writer's own thread, and its result comes back as a completion that
 * runs inside drainCompletions, on the thread that calls it. Tests therefore call waitUntilIdle
 * first, so that the results are posted, and drain after that. The writer and the queue are shared
 * by the whole process, so leftovers are drained before each test.
 */
#include "eng/BackgroundWriter.h"

#include "eng/FileUtils.h"
#include "eng/MainThread.h"
#include "TestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

using eng::BackgroundWriter;
using eng::FileUtils;
using eng::MainThread;
using eng::Value;
using eng::ValueMap;

namespace {

using namespace std::chrono_literals;

class BackgroundWriterTest : public testing::Test {
protected:
    void SetUp() override { MainThread::drainCompletions(); }
    void TearDown() override {
        // The wait comes first: a write that is still running could post its completion after the
        // drain, and that completion may refer to locals of a test that has ended.
        BackgroundWriter::getInstance().waitUntilIdle();
        MainThread::drainCompletions();
    }

    FileUtils& files = FileUtils::getInstance();
    testsupport::ScratchFolder scratch;
};

struct Completion {
    int index;
    bool ok;
    std::thread::id thread;
};

TEST_F(BackgroundWriterTest, CompletionsRunOnTheMainThreadAtTheDrainInOrder) {
    const std::string path = scratch / "GameSloat_1.plist";
    std::vector<Completion> completions;
    for (int i = 1; i <= 3; ++i) {
        // i is copied because the loop has moved on by the time the callback runs; completions is
        // held by reference, so the drain must come before it goes out of scope.
        files.writeValueMapToFileAsync(ValueMap{{"n", Value(i)}}, path, [&completions, i](bool ok) {
            completions.push_back({i, ok, std::this_thread::get_id()});
        });
    }
    BackgroundWriter::getInstance().waitUntilIdle();
    EXPECT_TRUE(completions.empty()) << "a completion ran before the main loop drained the queue";
    EXPECT_EQ(eng::valueAt(files.getValueMapFromFile(path), "n").asInt(), 3);

    MainThread::drainCompletions();
    ASSERT_EQ(completions.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(completions[i].index, i + 1);
        EXPECT_TRUE(completions[i].ok);
        EXPECT_EQ(completions[i].thread, std::this_thread::get_id());
    }
}

TEST_F(BackgroundWriterTest, FailedWriteReportsFalse) {
    std::optional<bool> result;
    files.writeValueMapToFileAsync(ValueMap{{"a", Value(1)}}, scratch / "no-folder/x.plist",
                                   [&result](bool ok) { result = ok; });
    BackgroundWriter::getInstance().waitUntilIdle();
    MainThread::drainCompletions();
    // An empty optional would mean that the callback never ran, which is a different failure from
    // a reported false.
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
}

TEST_F(BackgroundWriterTest, SynchronousWriteLandsAfterQueuedWritesOfTheSamePath) {
    const std::string path = scratch / "score.plist";
    // Hold the writer back so that the asynchronous writes are still queued when the sync one comes.
    std::atomic<bool> isReleased{false};
    BackgroundWriter::getInstance().submit(path, [&isReleased] {
        while (!isReleased) std::this_thread::sleep_for(1ms);
        return true;
    }, {});
    for (int i = 0; i < 3; ++i) files.writeValueMapToFileAsync(ValueMap{{"n", Value(i)}}, path, {});

    // Another thread has to lift the hold: the write below waits for the queued writes of its
    // path, so this thread could not do it after the call.
    std::thread releaser([&isReleased] {
        std::this_thread::sleep_for(50ms);
        isReleased = true;
    });
    EXPECT_TRUE(files.writeValueMapToFile(ValueMap{{"n", Value("sync")}}, path));
    releaser.join();
    BackgroundWriter::getInstance().waitUntilIdle();
    EXPECT_EQ(eng::valueAt(files.getValueMapFromFile(path), "n").asString(), "sync");
}

TEST(MainThreadQueue, RunsPostsFromEveryThreadOnlyWhenDrainedAndKeepsEachThreadsOrder) {
    MainThread::drainCompletions();
    constexpr int kThreads = 4;
    constexpr int kPostsEach = 100;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([t, &seen] {
            // The lists are filled by the draining thread, so they need no lock.
            for (int i = 0; i < kPostsEach; ++i) MainThread::post([t, i, &seen] { seen[t].push_back(i); });
        });
    }
    for (auto& poster : posters) poster.join();
    EXPECT_EQ(MainThread::pendingCount(), static_cast<std::size_t>(kThreads * kPostsEach));
    for (const auto& list : seen) EXPECT_TRUE(list.empty());

    EXPECT_EQ(MainThread::drainCompletions(), static_cast<std::size_t>(kThreads * kPostsEach));
    for (const auto& list : seen) {
        ASSERT_EQ(list.size(), static_cast<std::size_t>(kPostsEach));
        for (int i = 0; i < kPostsEach; ++i) EXPECT_EQ(list[i], i);
    }
}

TEST(MainThreadQueue, CompletionPostedWhileDrainingWaitsForTheNextDrain) {
    MainThread::drainCompletions();
    int runs = 0;
    MainThread::post([&runs] {
        ++runs;
        MainThread::post([&runs] { ++runs; });
    });
    // The inner post lands in the queue during this drain but waits for the next: 1 run now, 2
    // after it. A completion that posts again can thus not keep a drain from ending.
    EXPECT_EQ(MainThread::drainCompletions(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(MainThread::drainCompletions(), 1u);
    EXPECT_EQ(runs, 2);
}

TEST(MainThreadQueue, WaitForPending) {
    MainThread::drainCompletions();
    EXPECT_FALSE(MainThread::waitForPending(10ms));
    std::thread poster([] {
        std::this_thread::sleep_for(20ms);
        MainThread::post([] {});
    });
    // Five seconds is only the ceiling; the post comes after about 20 ms. Waiting takes nothing
    // out of the queue, so the drain below still finds 1.
    EXPECT_TRUE(MainThread::waitForPending(5s));
    poster.join();
    EXPECT_EQ(MainThread::drainCompletions(), 1u);
}

}  // namespace
