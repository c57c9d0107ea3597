/*
 * Steps a bare eng::Scheduler through fixed frames and checks when its callbacks fire, how often
 * and in what order. Tests register lambdas under a target pointer and a key, drive the clock with
 * run() or direct update() calls, then compare counters. A timer is identified by the pair of key
 * and target, so the fixture offers two ints whose addresses serve as targets; their values are
 * never read. Simulated time moves only through update(), so no test waits on a real clock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CaseName.h"
#include "eng/Scheduler.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class SchedulerTest : public ::testing::Test {
protected:
    // Adding 0.5 before the cast rounds to the nearest frame, so a quotient just under a whole
    // number does not lose one: 0.6 s gives 36 frames.
    void run(float seconds) {
        int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            scheduler.update(kFrame);
            // The clock moves after the update, so a callback still sees the time at which its
            // frame began and has to add kFrame to get the frame's end.
            now += kFrame;
        }
    }
    eng::Scheduler scheduler;
    int target = 0;
    int other = 0;
    double now = 0;
};

TEST_F(SchedulerTest, OneShotRunsOnceAfterItsDelay) {
    std::vector<double> runs;
    scheduler.schedule([&](float) { runs.push_back(now + kFrame); }, &target, 0, 0, 0.5f, false, "once");
    run(2.0f);
    ASSERT_EQ(runs.size(), 1u);
    // The timer fires in the 30th update, when now stands at 29 frames; one more makes 0.5. The
    // tolerance absorbs float rounding but is far smaller than a frame, so firing one frame early
    // or late fails.
    EXPECT_NEAR(runs[0], 0.5, 1e-4);
    EXPECT_FALSE(scheduler.isScheduled("once", &target));
}

// One timer set-up and the runs it should give. repeat counts the runs after the first, so 2 means
// three runs in all.
struct RepeatCase {
    const char* what;
    float interval;
    unsigned repeat;
    float delay;
    float runFor;
    int expectedRuns;
};

class SchedulerRepeat : public SchedulerTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(SchedulerRepeat, RunsTheExpectedNumberOfTimes) {
    const RepeatCase& c = GetParam();
    int count = 0;
    scheduler.schedule([&](float) { ++count; }, &target, c.interval, c.repeat, c.delay, false, "key");
    run(c.runFor);
    EXPECT_EQ(count, c.expectedRuns);
}

// With no delay the first run comes after one full interval, so 1 s over 10 s gives 10. With a
// delay the first run comes at its end: 1.0, 1.5, 2.0, 2.5 and 3.0 make 5. A zero interval fires
// on every update, 60 in one second.
INSTANTIATE_TEST_SUITE_P(Table, SchedulerRepeat,
                         ::testing::Values(RepeatCase{"a seconds counter", 1.0f, eng::REPEAT_FOREVER, 0, 10.0f, 10},
                                           RepeatCase{"runs once and the repeats", 1.0f, 2, 0, 10.0f, 3},
                                           RepeatCase{"a delay then every half second", 0.5f, eng::REPEAT_FOREVER, 1.0f,
                                                      3.0f, 5},
                                           RepeatCase{"no repeat runs once", 0.25f, 0, 0, 5.0f, 1},
                                           RepeatCase{"every frame", 0.0f, eng::REPEAT_FOREVER, 0, 1.0f, 60}),
                         casename::ByWhat());

TEST_F(SchedulerTest, SchedulingAKeyAgainReplacesItInsteadOfAddingASecondTimer) {
    int first = 0, second = 0;
    scheduler.schedule([&](float) { ++first; }, &target, 0, 0, 1.0f, false, "CheckingNext");
    run(0.5f);
    scheduler.schedule([&](float) { ++second; }, &target, 0, 0, 1.0f, false, "CheckingNext");
    EXPECT_EQ(scheduler.getTimerCount(&target), 1u);
    // This is 1.1 s after the first arming but 0.6 s after the second, so a surviving first timer
    // would show up here.
    run(0.6f);
    EXPECT_EQ(first + second, 0);  // the clock restarted at the second arming
    run(0.5f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(SchedulerTest, SameKeyOnDifferentTargetsAreDifferentTimers) {
    int a = 0, b = 0;
    scheduler.schedule([&](float) { ++a; }, &target, 0, 0, 0.1f, false, "k");
    scheduler.schedule([&](float) { ++b; }, &other, 0, 0, 0.1f, false, "k");
    scheduler.unschedule("k", &target);
    run(0.5f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(SchedulerTest, ACallbackMayUnscheduleItselfAndOthers) {
    int self = 0, victim = 0;
    scheduler.schedule([&](float) { ++victim; }, &other, 0.1f, false, "victim");
    // This overload takes no repeat count and keeps repeating. At 0.05 s it comes due before the
    // victim's 0.1 s, so the victim is removed before its first run.
    scheduler.schedule(
        [&](float) {
            ++self;
            // The lambda still uses its captures on the next statement, so the scheduler has to
            // keep a running callback alive after its timer is removed.
            scheduler.unschedule("self", &target);
            scheduler.unscheduleAllForTarget(&other);
        },
        &target, 0.05f, false, "self");
    run(1.0f);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(victim, 0);
    EXPECT_EQ(scheduler.getTimerCount(), 0u);
}

TEST_F(SchedulerTest, ATimerArmedDuringAnUpdateWaitsForTheNextFrame) {
    int inner = 0;
    scheduler.schedule(
        [&](float) { scheduler.schedule([&](float) { ++inner; }, &other, 0.0f, false, "inner"); }, &target, 0, 0, 0,
        false, "outer");
    // The outer timer has no delay and no repeats: it runs in this update, arms the inner one
    // once, and is gone by the next.
    scheduler.update(kFrame);
    EXPECT_EQ(inner, 0);
    scheduler.update(kFrame);
    EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, PausedTargetsKeepTheirTimersFrozen) {
    int count = 0;
    scheduler.schedule([&](float) { ++count; }, &target, 1.0f, false, "tick");
    run(0.5f);
    scheduler.pauseTarget(&target);
    // Time spent paused must not count, while the half second before it must be kept: 0.5 s before
    // and 0.5 s after add up to the one-second interval.
    run(5.0f);
    EXPECT_EQ(count, 0);
    scheduler.resumeTarget(&target);
    run(0.5f);
    EXPECT_EQ(count, 1);
}

TEST_F(SchedulerTest, ALongFrameCatchesUpOnAnInterval) {
    int count = 0;
    // Each catch-up run receives the interval, not the 3.5 s of the frame. Three whole intervals
    // fit, and the half second left over causes no run.
    scheduler.schedule([&](float dt) { ++count; EXPECT_FLOAT_EQ(dt, 1.0f); }, &target, 1.0f, false, "tick");
    scheduler.update(3.5f);
    EXPECT_EQ(count, 3);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
    std::vector<std::string> order;
    // Registered in the reverse of the expected order, so insertion order cannot pass the test.
    // The lower priority number runs first, and a timer due in the same frame comes after both
    // updates.
    scheduler.schedule([&](float) { order.push_back("timer"); }, &target, 0.0f, false, "t");
    scheduler.scheduleUpdate([&](float) { order.push_back("late"); }, &other, 10, false);
    scheduler.scheduleUpdate([&](float) { order.push_back("early"); }, &target, -5, false);
    scheduler.update(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late", "timer"}));
}

}  // namespace
