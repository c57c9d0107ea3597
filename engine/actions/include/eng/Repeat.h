#pragma once
// Actions played again: a number of times, or until stopped.
#include "eng/ActionInterval.h"
#include "eng/Ref.h"

namespace eng {

/// Plays an action a number of times with no time lost between rounds; each round starts from the
/// node's state at the end of the previous one, so a repeated move by keeps moving on.
class Repeat : public ActionInterval {
public:
    /// `times` rounds of `action`; null for a null action. Zero rounds end at once, doing nothing.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* node) override;
    void stop() override;
    void update(float progress) override;
    Repeat* clone() const override;
    /// The rounds of the reversed action; null when the action has no reverse.
    Repeat* reverse() const override;
    /// The action played in each round.
    FiniteTimeAction* getInnerAction() const { return inner.get(); }
    /// How many rounds it plays.
    unsigned getTimes() const { return times; }
    /// Rounds finished since the start.
    unsigned getRoundsDone() const { return roundsDone; }

private:
    RefPtr<FiniteTimeAction> inner;
    unsigned times = 1;
    unsigned roundsDone = 0;
    bool innerRunning = false;
};

/// Plays an action over and over until it is stopped (a wobble, a shine sweep, a frame loop).
/// Rounds follow each other with no time lost; an action of no duration runs once per frame.
class RepeatForever : public Action {
public:
    /// Most rounds played within one frame; the rest of a very long frame is dropped.
    static constexpr unsigned kMaxRoundsPerStep = 64;

    /// Endless rounds of `action`; null for a null action.
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);
    void startWithTarget(Node* node) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    /// Endless rounds of the reversed action; null when the action has no reverse.
    RepeatForever* reverse() const override;
    /// The action played in each round.
    FiniteTimeAction* getInnerAction() const { return inner.get(); }
    /// Rounds finished since the start.
    unsigned long long getRoundsDone() const { return roundsDone; }

private:
    RefPtr<FiniteTimeAction> inner;
    double roundElapsed = 0;
    unsigned long long roundsDone = 0;
    bool innerRunning = false;
};

}  // namespace eng
