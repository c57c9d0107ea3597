#pragma once
// The engine's one file-writing thread.
//
// The game hands it copies (the score list, the saved game) so a frame never waits for the disk.
// Jobs run one at a time in the order they were queued, so writes to one path land in order; each
// job's completion runs on the main thread through MainThread. Without worker threads (the
// browser) the jobs run on the main thread instead, one per background step of the main loop.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace eng {

/// Runs file writes away from the main thread, one after another.
class BackgroundWriter {
public:
    /// Work to do on the writer thread; returns whether it succeeded.
    using Job = std::function<bool()>;
    /// Receives the job's result on the main thread.
    using Completion = std::function<void(bool)>;

    /// The one writer of the process; its thread starts with the first job.
    static BackgroundWriter& getInstance();

    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;
    /// Finishes every queued job before the thread ends, so nothing queued is lost at exit.
    ~BackgroundWriter();

    /// Queues `job`, which writes the file at `path`; `done` (may be empty) gets its result on the
    /// main thread at a later MainThread::drainCompletions.
    void submit(std::string path, Job job, Completion done);
    /// Blocks until no job for `path` is queued or running, so that a synchronous write of the
    /// same file cannot be overtaken by an older queued one.
    void waitForPath(const std::string& path);
    /// Blocks until every queued job has run.
    void waitUntilIdle();
    /// Without worker threads: runs the oldest queued job here and now; false when none is
    /// queued (or a writer thread does the work).
    bool runOneJob();

private:
    BackgroundWriter() = default;
    void run();
    // Runs queued jobs here until `isDone` holds; false when that takes a writer thread.
    template <typename Condition>
    bool runJobsUntil(Condition isDone);

    struct Entry {
        std::string path;
        Job job;
        Completion done;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Entry> entries;
    std::map<std::string, int> unfinishedPerPath;
    bool isStopping = false;
    bool hasStep = false;
    std::thread worker;
};

}  // namespace eng
