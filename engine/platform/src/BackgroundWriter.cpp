/*
 * Runs queued jobs one at a time in the order they were submitted, on a thread of its own where
 * there are worker threads and otherwise as a background step given to MainThread. Results are
 * posted to MainThread. A count of unfinished jobs per path lets a caller wait for one file or for
 * all. The mutex guards the queue and the counts but is not held while a job runs.
 */
#include "eng/BackgroundWriter.h"

#include "eng/MainThread.h"

#include <utility>

namespace eng {

BackgroundWriter& BackgroundWriter::getInstance() {
    // Touching the completion queue first keeps it alive for as long as the writer may post.
    MainThread::pendingCount();
    static BackgroundWriter instance;
    return instance;
}

// Jobs still queued are run before the join returns, since run() leaves only once the queue is
// empty.
BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard lock(mutex);
        isStopping = true;
    }
    changed.notify_all();
    if (worker.joinable()) worker.join();
}

void BackgroundWriter::submit(std::string path, Job job, Completion done) {
    bool addsStep = false;
    {
        std::lock_guard lock(mutex);
        // Must come before the next line moves the path away. The count covers a job until it has
        // finished, not just while it is queued.
        ++unfinishedPerPath[path];
        entries.push_back(Entry{std::move(path), std::move(job), std::move(done)});
        if (MainThread::hasWorkerThreads()) {
            // The thread starts with the first job and waits in run() for the lock held here.
            if (!worker.joinable()) worker = std::thread([this] { run(); });
        } else if (!hasStep) {
            hasStep = addsStep = true;
        }
    }
    // Registered once, and outside the lock, because the step itself takes it.
    if (addsStep) MainThread::addBackgroundStep([this] { return runOneJob(); });
    changed.notify_all();
}

bool BackgroundWriter::runOneJob() {
    Entry entry;
    {
        std::lock_guard lock(mutex);
        // Once the thread exists it alone takes jobs, which keeps their order.
        if (worker.joinable() || entries.empty()) return false;
        entry = std::move(entries.front());
        entries.pop_front();
    }
    const bool ok = entry.job ? entry.job() : false;
    // Posted before the count drops, so whoever waited for the path finds the completion already
    // queued.
    if (entry.done) MainThread::post([done = std::move(entry.done), ok] { done(ok); });
    {
        std::lock_guard lock(mutex);
        auto it = unfinishedPerPath.find(entry.path);
        if (it != unfinishedPerPath.end() && --it->second == 0) unfinishedPerPath.erase(it);
    }
    changed.notify_all();
    return true;
}

// True once the condition holds, which is tested under the lock; false when there is no job this
// thread may run.
template <typename Condition>
bool BackgroundWriter::runJobsUntil(Condition isDone) {
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (isDone()) return true;
        }
        if (!runOneJob()) return false;
    }
}

// Without a writer thread the queued jobs are run right here, including those of other paths that
// stand ahead.
void BackgroundWriter::waitForPath(const std::string& path) {
    const auto isDone = [&] { return unfinishedPerPath.count(path) == 0; };
    if (runJobsUntil(isDone)) return;
    std::unique_lock lock(mutex);
    // Without a writer thread only a job running on this thread (the caller's own) can be left:
    // waiting for it would never end.
    if (!worker.joinable()) return;
    changed.wait(lock, isDone);
}

void BackgroundWriter::waitUntilIdle() {
    const auto isDone = [&] { return unfinishedPerPath.empty(); };
    if (runJobsUntil(isDone)) return;
    std::unique_lock lock(mutex);
    if (!worker.joinable()) return;
    changed.wait(lock, isDone);
}

void BackgroundWriter::run() {
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return isStopping || !entries.empty(); });
        if (entries.empty()) return;  // stopping, and everything queued has been written
        Entry entry = std::move(entries.front());
        entries.pop_front();

        // Unlocked during the job, so that submit() does not have to wait for a slow disk.
        lock.unlock();
        const bool ok = entry.job ? entry.job() : false;
        if (entry.done) MainThread::post([done = std::move(entry.done), ok] { done(ok); });
        lock.lock();

        auto it = unfinishedPerPath.find(entry.path);
        if (it != unfinishedPerPath.end() && --it->second == 0) unfinishedPerPath.erase(it);
        changed.notify_all();
    }
}

}  // namespace eng
