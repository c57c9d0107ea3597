/*
 * Adds given angles to the skew a node has at start, computing each update from the start values.
 */
#include "eng/SkewBy.h"

#include "eng/Node.h"

namespace eng {

SkewBy* SkewBy::create(float seconds, float degreesX, float degreesY) {
    return createAutoreleased<SkewBy>(seconds, degreesX, degreesY);
}

bool SkewBy::init(float seconds, float degreesX, float degreesY) {
    initDuration(seconds);
    deltaX = degreesX;
    deltaY = degreesY;
    return true;
}

void SkewBy::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startX = node->getSkewX();
    startY = node->getSkewY();
}

void SkewBy::update(float progress) {
    if (!target) return;
    // From 10 with a delta of 20, progress 0.5 gives 20.
    target->setSkewX(startX + deltaX * progress);
    target->setSkewY(startY + deltaY * progress);
}

SkewBy* SkewBy::clone() const { return create(duration, deltaX, deltaY); }
// Run afterwards, the negated deltas bring the skew back.
SkewBy* SkewBy::reverse() const { return create(duration, -deltaX, -deltaY); }

}  // namespace eng
