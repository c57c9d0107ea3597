/*
 * Passes callbacks from other threads to the thread that drains them, and runs registered step
 * functions in time slices. Callbacks enter through post and run in posting order on whichever
 * thread calls drainCompletions, while waitForPending sleeps until one is queued and removes
 * nothing. The queue is guarded by its mutex; the step list has no lock, so registering and
 * running steps must stay on one thread.
 */
#include "eng/MainThread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace eng {

namespace {

struct CompletionQueue {
    std::mutex mutex;
    std::condition_variable posted;
    std::vector<std::function<void()>> completions;
};

// Never destroyed: worker threads may still post while static objects are torn down at exit.
CompletionQueue& queue() {
    static CompletionQueue* instance = new CompletionQueue;
    return *instance;
}

#ifdef __EMSCRIPTEN__
constexpr bool kPlatformHasThreads = false;
#else
constexpr bool kPlatformHasThreads = true;
#endif
std::atomic<bool> runsInSteps{!kPlatformHasThreads};

// Main thread only.
std::vector<MainThread::Step>& steps() {
    static auto* instance = new std::vector<MainThread::Step>;
    return *instance;
}

}  // namespace

bool MainThread::hasWorkerThreads() { return !runsInSteps.load(); }

// Without platform threads the flag stays true whatever is passed: false || true stores true.
void MainThread::setRunsWorkInSteps(bool inSteps) { runsInSteps.store(inSteps || !kPlatformHasThreads); }

void MainThread::addBackgroundStep(Step step) {
    if (step) steps().push_back(std::move(step));
}

std::size_t MainThread::runBackgroundSteps(std::chrono::microseconds budget) {
    std::vector<Step>& all = steps();
    if (all.empty()) return 0;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    std::size_t ran = 0;
    for (;;) {
        bool anyRan = false;
        // Index by index: a step may register another.
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (!all[i]()) continue;
            anyRan = true;
            ran++;
            // The clock is read only after a step that did work, so a zero budget still runs one
            // such step.
            if (std::chrono::steady_clock::now() >= deadline) return ran;
        }
        if (!anyRan) return ran;
    }
}

void MainThread::post(std::function<void()> completion) {
    if (!completion) return;
    CompletionQueue& q = queue();
    {
        std::lock_guard lock(q.mutex);
        q.completions.push_back(std::move(completion));
    }
    q.posted.notify_all();
}

std::size_t MainThread::drainCompletions() {
    CompletionQueue& q = queue();
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(q.mutex);
        // Swapping lets the callbacks run with the mutex released, so one may call post without
        // deadlocking; what it posts waits for the next drain.
        ready.swap(q.completions);
    }
    for (auto& completion : ready) completion();
    return ready.size();
}

bool MainThread::waitForPending(std::chrono::milliseconds timeout) {
    CompletionQueue& q = queue();
    std::unique_lock lock(q.mutex);
    // The predicate covers callbacks posted before the wait began as well as spurious wakeups;
    // false means the timeout passed with the queue still empty.
    return q.posted.wait_for(lock, timeout, [&q] { return !q.completions.empty(); });
}

std::size_t MainThread::pendingCount() {
    CompletionQueue& q = queue();
    std::lock_guard lock(q.mutex);
    return q.completions.size();
}

}  // namespace eng
