// Background work without worker threads, as the browser runs it: the file writer's jobs wait for
// the main loop's background steps (or for a wait that needs them, which runs them itself), run on
// the main thread in the order they were queued, and hand their completions to the next drain.
// Each test runs in a process of its own (CTest), which switches to steps before any work starts.
#include "eng/BackgroundWriter.h"

#include "eng/AtomicFile.h"
#include "eng/FileUtils.h"
#include "eng/MainThread.h"
#include "eng/Plist.h"
#include "eng/StorageChanges.h"
#include "TestSupport.h"

#include <chrono>
#include <thread>
#include <vector>

using eng::BackgroundWriter;
using eng::FileUtils;
using eng::MainThread;
using eng::Value;
using eng::ValueMap;

namespace {

using namespace std::chrono_literals;

class SteppedWorkTest : public testing::Test {
protected:
    void SetUp() override {
        MainThread::setRunsWorkInSteps(true);
        MainThread::drainCompletions();
    }
    void TearDown() override {
        BackgroundWriter::getInstance().waitUntilIdle();
        MainThread::drainCompletions();
        MainThread::setRunsWorkInSteps(false);
    }

    FileUtils& files = FileUtils::getInstance();
    testsupport::ScratchFolder scratch;
};

TEST_F(SteppedWorkTest, WritesWaitForTheStepsAndRunThereInOrderOnTheMainThread) {
    ASSERT_FALSE(MainThread::hasWorkerThreads());
    const std::string path = scratch / "GameSloat_1.plist";
    std::vector<int> completions;
    std::vector<std::thread::id> writers;
    for (int i = 1; i <= 3; ++i) {
        BackgroundWriter::getInstance().submit(
            path,
            [&, i] {
                writers.push_back(std::this_thread::get_id());
                return eng::writeFileAtomically(path, *eng::plist::write(Value(ValueMap{{"n", Value(i)}})));
            },
            [&completions, i](bool ok) { completions.push_back(ok ? i : -i); });
    }
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(files.isFileExist(path)) << "a job ran before the main loop's steps";

    // Any budget runs at least one job; a zero one runs exactly one.
    EXPECT_EQ(MainThread::runBackgroundSteps(0us), 1u);
    EXPECT_EQ(eng::valueAt(files.getValueMapFromFile(path), "n").asInt(), 1);
    EXPECT_EQ(MainThread::runBackgroundSteps(1s), 2u);
    EXPECT_EQ(MainThread::runBackgroundSteps(1s), 0u) << "nothing is left to do";
    EXPECT_EQ(eng::valueAt(files.getValueMapFromFile(path), "n").asInt(), 3);
    ASSERT_EQ(writers.size(), 3u);
    for (std::thread::id writer : writers) EXPECT_EQ(writer, std::this_thread::get_id());

    EXPECT_TRUE(completions.empty()) << "completions wait for the drain";
    MainThread::drainCompletions();
    EXPECT_EQ(completions, (std::vector<int>{1, 2, 3}));
}

TEST_F(SteppedWorkTest, WaitingForAFileRunsTheJobsItNeedsHere) {
    const std::string first = scratch / "first.plist", second = scratch / "second.plist";
    files.writeValueMapToFileAsync(ValueMap{{"n", Value(1)}}, first, nullptr);
    files.writeValueMapToFileAsync(ValueMap{{"n", Value(2)}}, second, nullptr);
    files.writeValueMapToFileAsync(ValueMap{{"n", Value(3)}}, first, nullptr);
    // Blocks no thread that would never come: the jobs up to the last one for the path run now.
    BackgroundWriter::getInstance().waitForPath(first);
    EXPECT_EQ(eng::valueAt(files.getValueMapFromFile(first), "n").asInt(), 3);
    EXPECT_EQ(eng::valueAt(files.getValueMapFromFile(second), "n").asInt(), 2);
    BackgroundWriter::getInstance().waitUntilIdle();
    EXPECT_EQ(MainThread::runBackgroundSteps(1s), 0u);
}

TEST_F(SteppedWorkTest, EveryWriteAndRemovalIsNotedForTheCopyOutOfTheFolder) {
    const std::string path = scratch / "settings.plist";
    eng::takeStorageChange();
    EXPECT_FALSE(eng::takeStorageChange());
    ASSERT_TRUE(files.writeValueMapToFile(ValueMap{{"n", Value(1)}}, path));
    EXPECT_TRUE(eng::takeStorageChange());
    EXPECT_FALSE(eng::takeStorageChange()) << "taking the note clears it";
    ASSERT_TRUE(files.renameFile(path, path + ".old"));
    EXPECT_TRUE(eng::takeStorageChange());
    ASSERT_TRUE(files.removeFile(path + ".old"));
    EXPECT_TRUE(eng::takeStorageChange());
    EXPECT_FALSE(files.removeFile(path + ".old"));
    EXPECT_FALSE(eng::takeStorageChange()) << "nothing was removed";
}

}  // namespace
