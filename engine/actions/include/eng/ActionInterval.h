#pragma once
// Actions that take time: the base that turns frame time into progress, and the plain wait.
#include "eng/Action.h"

namespace eng {

/// How close to its end, in seconds, a running action counts as having reached it. Frame times are
/// sums of float steps, so 18 steps of 1/60 s may fall a hair short of 0.3 s; the action must still
/// end on the 18th frame.
inline constexpr double kActionTimeTolerance = 1e-5;

/// An action that runs over its duration: each step adds the frame's time and applies the progress.
/// The first step already counts, so an action of d seconds ends on the frame where d has passed;
/// a zero duration ends at its first step.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* node) override;
    /// Adds `dt` seconds and applies the progress reached (exactly 1 once the end is within tolerance).
    void step(float dt) override;
    bool isDone() const override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }
    /// Seconds run since the start.
    double getElapsed() const { return elapsed; }

protected:
    /// Takes `seconds` as the duration; a negative or not-a-number duration counts as zero.
    void initDuration(float seconds);

private:
    double elapsed = 0;
};

/// Waits; the gap between the parts of a sequence.
class DelayTime : public ActionInterval {
public:
    /// A wait of `seconds`.
    static DelayTime* create(float seconds);
    bool init(float seconds);
    DelayTime* clone() const override;
    /// A wait is its own reverse.
    DelayTime* reverse() const override;
};

}  // namespace eng
