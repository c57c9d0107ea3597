/*
 * Scales a node over time, each axis on its own. ScaleTo ends at given scales and ScaleBy at
 * multiples of the scales found at start; both blend from those start values at every update, so
 * scaling by other code meanwhile is overwritten.
 */
#include "eng/ScaleBy.h"

#include "Interpolation.h"
#include "eng/Node.h"

namespace eng {

ScaleTo* ScaleTo::create(float seconds, float scale) { return createAutoreleased<ScaleTo>(seconds, scale, scale); }

ScaleTo* ScaleTo::create(float seconds, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(seconds, scaleX, scaleY);
}

bool ScaleTo::init(float seconds, float scaleX, float scaleY) {
    initDuration(seconds);
    endX = scaleX;
    endY = scaleY;
    return true;
}

void ScaleTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startX = node->getScaleX();
    startY = node->getScaleY();
}

void ScaleTo::update(float progress) {
    if (!target) return;
    target->setScaleX(detail::lerp(startX, endX, progress));
    target->setScaleY(detail::lerp(startY, endY, progress));
}

ScaleTo* ScaleTo::clone() const { return create(duration, endX, endY); }

ScaleBy* ScaleBy::create(float seconds, float factor) { return createAutoreleased<ScaleBy>(seconds, factor, factor); }

ScaleBy* ScaleBy::create(float seconds, float factorX, float factorY) {
    return createAutoreleased<ScaleBy>(seconds, factorX, factorY);
}

bool ScaleBy::init(float seconds, float byX, float byY) {
    initDuration(seconds);
    factorX = byX;
    factorY = byY;
    return true;
}

void ScaleBy::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startX = node->getScaleX();
    startY = node->getScaleY();
}

void ScaleBy::update(float progress) {
    if (!target) return;
    // From scale 2 with factor 3 the end is 6, and progress 0.5 gives 4.
    target->setScaleX(detail::lerp(startX, startX * factorX, progress));
    target->setScaleY(detail::lerp(startY, startY * factorY, progress));
}

ScaleBy* ScaleBy::clone() const { return create(duration, factorX, factorY); }

ScaleBy* ScaleBy::reverse() const {
    // A zero factor has no inverse, so there is no reverse; a Sequence holding this action cannot
    // be reversed either, since its init refuses null parts.
    if (factorX == 0 || factorY == 0) return nullptr;
    return create(duration, 1 / factorX, 1 / factorY);
}

}  // namespace eng
