/*
 * Runs one inner action again and again, a set number of times or until stopped. Repeat derives
 * the current round from its overall progress, while RepeatForever keeps its own clock in step().
 * Both start the inner action afresh for each round, finish it with update(1) and stop it before
 * the next. innerRunning tells whether a started round still needs a stop.
 */
#include "eng/Repeat.h"

#include <algorithm>

#include "Parts.h"

namespace eng {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) { return createAutoreleased<Repeat>(action, times); }

bool Repeat::init(FiniteTimeAction* action, unsigned count) {
    if (!action) return false;
    inner = action;
    times = count;
    initDuration(action->getDuration() * static_cast<float>(count));
    return true;
}

void Repeat::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    roundsDone = 0;
    innerRunning = false;
}

void Repeat::stop() {
    if (innerRunning) {
        // Cleared first so that a nested stop cannot stop the inner action twice.
        innerRunning = false;
        inner->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float progress) {
    double length = inner->getDuration();
    // An inner action of 2 s repeated 3 times at progress 0.5 gives 3 s: round one is finished,
    // and round two gets (3 - 2) / 2 = 0.5.
    double now = static_cast<double>(progress) * length * times;
    // A large step finishes several rounds here, and rounds of no duration all run in the first
    // update.
    while (target && roundsDone < times) {
        if (!innerRunning) {
            inner->startWithTarget(target);
            innerRunning = true;
        }
        bool isLast = roundsDone + 1 == times;
        // As in a sequence, the last timed round ends only with the whole repeat.
        bool reached = (isLast && length > 0) ? progress == 1.0f
                                              : now + kActionTimeTolerance >= length * (roundsDone + 1);
        if (!reached) break;
        inner->update(1);
        if (!target) return;  // the round stopped the repeat
        innerRunning = false;
        inner->stop();
        ++roundsDone;
    }
    if (target && innerRunning && length > 0) inner->update(static_cast<float>((now - length * roundsDone) / length));
}

Repeat* Repeat::clone() const { return create(detail::cloneFinite(*inner), times); }
// Without a reverse of the inner action this passes null, which init refuses.
Repeat* Repeat::reverse() const { return create(detail::reverseFinite(*inner), times); }

RepeatForever* RepeatForever::create(FiniteTimeAction* action) { return createAutoreleased<RepeatForever>(action); }

bool RepeatForever::init(FiniteTimeAction* action) {
    if (!action) return false;
    inner = action;
    return true;
}

void RepeatForever::startWithTarget(Node* node) {
    Action::startWithTarget(node);
    roundElapsed = 0;
    roundsDone = 0;
    innerRunning = false;
}

void RepeatForever::stop() {
    if (innerRunning) {
        innerRunning = false;
        inner->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    double length = inner->getDuration();
    roundElapsed += dt;
    for (unsigned rounds = 0; target; ++rounds) {
        // A round of no duration would fill the frame forever: it runs once per frame instead.
        if (rounds > 0 && length <= 0) return;
        if (!innerRunning) {
            inner->startWithTarget(target);
            innerRunning = true;
        }
        if (roundElapsed + kActionTimeTolerance < length) break;
        inner->update(1);
        if (!target) return;  // the round stopped the repeat
        innerRunning = false;
        inner->stop();
        ++roundsDone;
        // The surplus carries over: 0.7 s into a 0.5 s round leaves 0.2 s. The tolerance can end a
        // round slightly early, hence the floor at 0.
        roundElapsed = length > 0 ? std::max(0.0, roundElapsed - length) : 0.0;
        // After this many rounds the backlog is dropped instead of being replayed.
        if (rounds + 1 == kMaxRoundsPerStep) roundElapsed = 0;
    }
    if (target && innerRunning && length > 0) inner->update(static_cast<float>(roundElapsed / length));
}

RepeatForever* RepeatForever::clone() const { return create(detail::cloneFinite(*inner)); }
RepeatForever* RepeatForever::reverse() const { return create(detail::reverseFinite(*inner)); }

}  // namespace eng
