/*
 * Drives the percentage of a node that implements ProgressTarget. ProgressTo begins at the
 * percentage found at start, ProgressFromTo at a given one; both look the interface up at start,
 * and on other nodes they do nothing until their time runs out.
 */
#include "eng/ProgressTo.h"

#include "Interpolation.h"
#include "eng/Node.h"

namespace eng {

ProgressTo* ProgressTo::create(float seconds, float percent) { return createAutoreleased<ProgressTo>(seconds, percent); }

bool ProgressTo::init(float seconds, float percent) {
    initDuration(seconds);
    endPercent = percent;
    return true;
}

void ProgressTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    display = dynamic_cast<ProgressTarget*>(node);
    startPercent = display ? display->getPercentage() : 0;
}

void ProgressTo::update(float progress) {
    // No clamp is applied here: from 20 to 80, progress 0.5 gives 50, and an easing at 1.1 gives
    // 86.
    if (target && display) display->setPercentage(detail::lerp(startPercent, endPercent, progress));
}

ProgressTo* ProgressTo::clone() const { return create(duration, endPercent); }

ProgressFromTo* ProgressFromTo::create(float seconds, float fromPercent, float toPercent) {
    return createAutoreleased<ProgressFromTo>(seconds, fromPercent, toPercent);
}

bool ProgressFromTo::init(float seconds, float from, float to) {
    initDuration(seconds);
    fromPercent = from;
    toPercent = to;
    return true;
}

void ProgressFromTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    display = dynamic_cast<ProgressTarget*>(node);
}

void ProgressFromTo::update(float progress) {
    if (target && display) display->setPercentage(detail::lerp(fromPercent, toPercent, progress));
}

ProgressFromTo* ProgressFromTo::clone() const { return create(duration, fromPercent, toPercent); }
// Both ends are known, so swapping them is enough to play it backwards.
ProgressFromTo* ProgressFromTo::reverse() const { return create(duration, toPercent, fromPercent); }

}  // namespace eng
