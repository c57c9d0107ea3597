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

    /// Whether background work runs on worker threads: true wherever the platform has threads
    /// (the desktop, the phone), false in the browser build.
    static bool hasWorkerThreads();
    /// Runs background work on the main thread in steps even where threads exist (the tests of
    /// the browser's way of working call this on the desktop); `false` restores the threads for
    /// work queued from then on.
    static void setRunsWorkInSteps(bool inSteps);

    /// One step of background work: does one small piece of it (a file written, a picture
    /// decoded) and returns true, or returns false when nothing is waiting.
    using Step = std::function<bool()>;
    /// Registers a step for runBackgroundSteps; kept for the life of the process. Main thread.
    static void addBackgroundStep(Step step);
    /// Runs the registered steps in turn until none has work or `budget` has passed (at least one
    /// piece of work runs when any is waiting); returns how many pieces ran. Main thread only;
    /// with worker threads nothing is registered and this returns 0 at once.
    static std::size_t runBackgroundSteps(std::chrono::microseconds budget);
};

}  // namespace eng
