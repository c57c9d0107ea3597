/*
 * Turns frame times into progress from 0 to 1 for actions that last, restarting the clock at each
 * start.
 */
#include "eng/ActionInterval.h"

#include <algorithm>
#include <cmath>

namespace eng {

void ActionInterval::startWithTarget(Node* node) {
    FiniteTimeAction::startWithTarget(node);
    elapsed = 0;
}

void ActionInterval::step(float dt) {
    elapsed += dt;
    // A zero duration is done at once and gets 1 without a division; 0.5 s of 2 s gives 0.25.
    double progress = 1;
    if (!isDone()) progress = std::clamp(elapsed / duration, 0.0, 1.0);
    update(static_cast<float>(progress));
}

bool ActionInterval::isDone() const { return elapsed + kActionTimeTolerance >= duration; }

void ActionInterval::initDuration(float seconds) {
    // A duration that is not a number would never compare as done.
    duration = (std::isnan(seconds) || seconds < 0) ? 0.0f : seconds;
}

DelayTime* DelayTime::create(float seconds) { return createAutoreleased<DelayTime>(seconds); }

bool DelayTime::init(float seconds) {
    initDuration(seconds);
    return true;
}

DelayTime* DelayTime::clone() const { return create(duration); }

DelayTime* DelayTime::reverse() const { return create(duration); }

}  // namespace eng
