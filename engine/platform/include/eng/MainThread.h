#pragma once
// The hand-over point between the engine's worker threads and the main thread.
//
// Background work (the file writer, the texture loader, the audio thread's end-of-sound notices)
// never runs game code itself: it posts a completion here, and the main loop runs every waiting
// completion once per frame, between the scheduler tick and drawing.
#include <chrono>
#include <cstddef>
#include <functional>

namespace eng {

/// The queue of completions waiting to run on the main thread.
class MainThread {
public:
    MainThread() = delete;

    /// Queues `completion` to run on the main thread at the next drain; safe from any thread.
    static void post(std::function<void()> completion);
    /// Runs, in the order they were posted, the completions queued before this call; returns how
    /// many ran. Completions posted while it runs wait for the next drain, so a completion that
    /// posts another cannot keep the frame from ending.
    static std::size_t drainCompletions();
    /// Blocks until at least one completion is waiting or `timeout` has passed; true when one is
    /// waiting. For tests and shutdown, which have no frame loop to wait in.
    static bool waitForPending(std::chrono::milliseconds timeout);
    /// How many completions are waiting now.
    static std::size_t pendingCount();
};

}  // namespace eng
