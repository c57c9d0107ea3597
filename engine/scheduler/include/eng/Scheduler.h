#pragma once
// Timed callbacks of the game: per-target timers under string keys, and per-frame updates.
//
// Rules the game relies on:
//  - A timer is identified by (target, key). Scheduling a key that is already scheduled for the same
//    target replaces its interval, repeat count, delay and callback and restarts its clock; there is
//    never a second timer, so a key armed twice fires once per interval.
//  - A timer scheduled or unscheduled from inside a callback takes effect at once; a timer created
//    during an update first runs in the next frame.
//  - `repeat` counts the runs after the first: 0 runs once, REPEAT_FOREVER never stops.
//  - A timer due several times within one long frame runs that many times (at most kMaxCatchUp),
//    each run being told the interval, so that counting timers keep count.
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

/// A timer's callback; the argument is the time since its previous run.
using SchedulerCallback = std::function<void(float)>;

/// The repeat count of a timer that runs until it is unscheduled.
constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;

/// Runs timers and per-frame updates for targets (nodes, or any object that outlives its timers).
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Arms the timer `key` of `target`: first run after `delay` (or after `interval` when delay is 0),
    /// then every `interval` seconds (every frame when 0), `repeat` more times.
    void schedule(SchedulerCallback callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    /// Arms a timer that runs every `interval` seconds until unscheduled.
    void schedule(SchedulerCallback callback, const void* target, float interval, bool paused, const std::string& key);
    /// Stops the timer `key` of `target` (nothing happens when there is none).
    void unschedule(const std::string& key, const void* target);
    /// Stops every timer and the per-frame update of `target`.
    void unscheduleAllForTarget(const void* target);
    /// Stops everything.
    void unscheduleAll();
    /// Whether `target` has a live timer under `key`.
    bool isScheduled(const std::string& key, const void* target) const;

    /// Calls `callback` every frame for `target`; lower priorities run first.
    void scheduleUpdate(SchedulerCallback callback, const void* target, int priority, bool paused);
    /// Stops the per-frame update of `target`.
    void unscheduleUpdate(const void* target);

    /// Freezes the timers and update of `target` without forgetting them.
    void pauseTarget(const void* target);
    /// Lets the timers and update of `target` run again.
    void resumeTarget(const void* target);
    /// Whether `target` is paused.
    bool isTargetPaused(const void* target) const;

    /// Number of live timers (per-frame updates not counted), for tests and leak checks.
    std::size_t getTimerCount() const;
    /// Number of live timers of `target`.
    std::size_t getTimerCount(const void* target) const;

    /// Runs the per-frame updates, then every due timer, for a frame of `dt` seconds.
    void update(float dt);

    /// Most runs a timer gets within one frame.
    static constexpr int kMaxCatchUp = 64;

private:
    struct Timer;
    struct Update;
    std::vector<std::shared_ptr<Timer>> timers;
    std::vector<std::shared_ptr<Update>> updates;
    std::unordered_map<const void*, bool> pausedTargets;
    bool updatesSorted = true;
    bool updating = false;
    void sweep();
};

}  // namespace eng
