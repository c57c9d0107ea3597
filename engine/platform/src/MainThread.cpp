/*
 * Collects callbacks posted from any thread in one mutex-guarded list, which the draining thread
 * takes whole and runs in the order they were posted.
 */
#include "eng/MainThread.h"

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

}  // namespace

void MainThread::post(std::function<void()> completion) {
    // An empty std::function would throw std::bad_function_call when drained, so it is never
    // queued.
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
        // Taking the list under the lock and running it afterwards lets a completion post again
        // without deadlocking; what it posts waits for the next drain.
        ready.swap(q.completions);
    }
    for (auto& completion : ready) completion();
    return ready.size();
}

bool MainThread::waitForPending(std::chrono::milliseconds timeout) {
    CompletionQueue& q = queue();
    std::unique_lock lock(q.mutex);
    // The predicate is tested before sleeping, so work posted earlier returns true at once; false
    // means the timeout passed with the list still empty.
    return q.posted.wait_for(lock, timeout, [&q] { return !q.completions.empty(); });
}

std::size_t MainThread::pendingCount() {
    CompletionQueue& q = queue();
    std::lock_guard lock(q.mutex);
    return q.completions.size();
}

}  // namespace eng
