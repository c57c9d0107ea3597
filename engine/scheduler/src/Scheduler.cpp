/*
 * Runs timers and per-frame callbacks for targets known only by their address. Each update walks
 * copies of two lists, per-frame callbacks first and timers second, so a callback may arm or
 * cancel entries while the walk goes on. The copies share their entries with the lists: cancelling
 * sets a flag the walk sees at once, and sweep removes flagged entries when no update is running.
 * Pausing is held per target in one map that covers both lists.
 */
#include "eng/Scheduler.h"

#include <algorithm>

namespace eng {

struct Scheduler::Timer {
    const void* target;
    std::string key;
    SchedulerCallback callback;
    float interval;
    unsigned repeat;
    float delay;
    // Time collected towards the next run; what is left after a run is carried over.
    double elapsed = 0;
    // Counts the first run too, so a timer with repeat 2 ends when this reaches 3. Arming it again
    // resets it to 0.
    unsigned timesRun = 0;
    bool delayDone;
    bool cancelled = false;
};

struct Scheduler::Update {
    const void* target;
    SchedulerCallback callback;
    int priority;
    // Settles ties in priority: the target scheduled earlier runs first.
    unsigned long long order;
    bool cancelled = false;
};

namespace {
unsigned long long nextUpdateOrder = 0;
// Frame times are sums of float steps: a due time this close counts as reached.
constexpr double kTolerance = 1e-5;
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(SchedulerCallback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    // Passing true freezes everything the target has, not just this timer. Passing false does not
    // lift an existing pause; only resumeTarget does that.
    if (paused) pausedTargets[target] = true;
    else if (!pausedTargets.count(target)) pausedTargets[target] = false;
    for (auto& timer : timers) {
        // Changes the live entry in place. A cancelled one is passed over, so unscheduling a key
        // and arming it again within a callback makes a new timer, which waits for the next frame.
        if (!timer->cancelled && timer->target == target && timer->key == key) {
            timer->callback = std::move(callback);
            timer->interval = std::max(0.0f, interval);
            timer->repeat = repeat;
            timer->delay = std::max(0.0f, delay);
            timer->elapsed = 0;
            timer->timesRun = 0;
            timer->delayDone = timer->delay <= 0;
            return;
        }
    }
    auto timer = std::make_shared<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
    timer->delayDone = timer->delay <= 0;
    timers.push_back(std::move(timer));
}

void Scheduler::schedule(SchedulerCallback callback, const void* target, float interval, bool paused, const std::string& key) {
    schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto& timer : timers)
        if (timer->target == target && timer->key == key) timer->cancelled = true;
    if (!updating) sweep();
}

// Also drops the pause entry, so another object later created at the same address does not start
// out paused.
void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& timer : timers)
        if (timer->target == target) timer->cancelled = true;
    for (auto& update : updates)
        if (update->target == target) update->cancelled = true;
    pausedTargets.erase(target);
    if (!updating) sweep();
}

void Scheduler::unscheduleAll() {
    for (auto& timer : timers) timer->cancelled = true;
    for (auto& update : updates) update->cancelled = true;
    pausedTargets.clear();
    if (!updating) sweep();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return std::any_of(timers.begin(), timers.end(),
                       [&](const auto& t) { return !t->cancelled && t->target == target && t->key == key; });
}

// A second call for the same target replaces the callback and keeps its place among equal
// priorities. A new priority takes effect at the next sort, at the start of an update.
void Scheduler::scheduleUpdate(SchedulerCallback callback, const void* target, int priority, bool paused) {
    if (paused) pausedTargets[target] = true;
    else if (!pausedTargets.count(target)) pausedTargets[target] = false;
    for (auto& update : updates) {
        if (!update->cancelled && update->target == target) {
            update->callback = std::move(callback);
            if (update->priority != priority) { update->priority = priority; updatesSorted = false; }
            return;
        }
    }
    updates.push_back(std::make_shared<Update>(Update{target, std::move(callback), priority, nextUpdateOrder++}));
    updatesSorted = false;
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& update : updates)
        if (update->target == target) update->cancelled = true;
    if (!updating) sweep();
}

// Works for a target with no timers yet: those armed later start frozen.
void Scheduler::pauseTarget(const void* target) { pausedTargets[target] = true; }

void Scheduler::resumeTarget(const void* target) {
    auto it = pausedTargets.find(target);
    if (it != pausedTargets.end()) it->second = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = pausedTargets.find(target);
    return it != pausedTargets.end() && it->second;
}

std::size_t Scheduler::getTimerCount() const {
    return static_cast<std::size_t>(std::count_if(timers.begin(), timers.end(), [](const auto& t) { return !t->cancelled; }));
}

std::size_t Scheduler::getTimerCount(const void* target) const {
    return static_cast<std::size_t>(
        std::count_if(timers.begin(), timers.end(), [&](const auto& t) { return !t->cancelled && t->target == target; }));
}

void Scheduler::sweep() {
    timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->cancelled; }), timers.end());
    updates.erase(std::remove_if(updates.begin(), updates.end(), [](const auto& u) { return u->cancelled; }), updates.end());
}

void Scheduler::update(float dt) {
    // A callback may call update itself; only the outermost call sweeps, so the inner one leaves
    // the lists intact for the outer.
    bool wasUpdating = updating;
    updating = true;

    if (!updatesSorted) {
        std::stable_sort(updates.begin(), updates.end(), [](const auto& x, const auto& y) {
            return x->priority != y->priority ? x->priority < y->priority : x->order < y->order;
        });
        updatesSorted = true;
    }
    auto updateSnapshot = updates;
    for (auto& update : updateSnapshot) {
        if (update->cancelled || isTargetPaused(update->target)) continue;
        auto callback = update->callback;  // the callback may unschedule itself
        callback(dt);
    }

    auto timerSnapshot = timers;
    for (auto& timer : timerSnapshot) {
        if (timer->cancelled) continue;
        if (isTargetPaused(timer->target)) continue;
        // Comes after the pause test, so paused time is not counted and resuming causes no burst
        // of runs.
        timer->elapsed += dt;
        if (!timer->delayDone) {
            if (timer->elapsed + kTolerance < timer->delay) continue;
            // Time beyond the delay counts towards the interval. With delay 0.5, interval 0.2 and
            // a frame of 0.8, the first run leaves 0.3, so a second follows in the same frame and
            // 0.1 is carried over.
            timer->elapsed -= timer->delay;
            timer->delayDone = true;
            timer->timesRun++;
            auto callback = timer->callback;
            callback(timer->delay);
            if (timer->cancelled) continue;
            if (timer->timesRun > timer->repeat && timer->repeat != REPEAT_FOREVER) { timer->cancelled = true; continue; }
            // An every-frame timer drops the rest, so its next run is told only the time since
            // this one.
            if (timer->interval <= 0) { timer->elapsed = 0; continue; }
        }
        if (timer->interval <= 0) {
            // Every-frame timers run once per frame with the frame's time.
            float elapsed = static_cast<float>(timer->elapsed);
            timer->elapsed = 0;
            timer->timesRun++;
            auto callback = timer->callback;
            callback(elapsed);
            if (!timer->cancelled && timer->repeat != REPEAT_FOREVER && timer->timesRun > timer->repeat) timer->cancelled = true;
            continue;
        }
        // With interval 0.1 and a frame of 0.35 the loop runs three times and keeps 0.05 for the
        // next frame.
        int runs = 0;
        // A small tolerance keeps frame-sized intervals from drifting a frame late through rounding.
        while (!timer->cancelled && timer->elapsed + kTolerance >= timer->interval && runs < kMaxCatchUp) {
            timer->elapsed -= timer->interval;
            timer->timesRun++;
            runs++;
            // Arming the timer again sets its count to 0, below this value, which is how the check
            // after the callback notices it.
            unsigned long long generation = timer->timesRun;
            // Calls a copy, because re-arming replaces the stored callback while it is still
            // executing.
            auto callback = timer->callback;
            callback(timer->interval);
            if (timer->cancelled) break;
            if (timer->timesRun < generation) break;  // re-armed from inside its callback
            if (timer->repeat != REPEAT_FOREVER && timer->timesRun > timer->repeat) timer->cancelled = true;
        }
        // Drops the backlog at the cap, so one long stall does not spill into later frames:
        // interval 0.01 and a frame of 1 second give 64 runs, and the remaining 0.36 is discarded.
        if (runs == kMaxCatchUp) timer->elapsed = 0;
    }

    updating = wasUpdating;
    if (!updating) sweep();
}

}  // namespace eng
