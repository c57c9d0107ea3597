/*
 * Changes a node's content size over time, to a fixed size or by a given amount. Both actions read
 * the size at start and compute every update from it, so no rounding error builds up and resizing
 * by other code meanwhile is overwritten.
 */
#include "eng/ResizeTo.h"

#include "Interpolation.h"
#include "eng/Node.h"

namespace eng {

ResizeTo* ResizeTo::create(float seconds, const Size& size) { return createAutoreleased<ResizeTo>(seconds, size); }

bool ResizeTo::init(float seconds, const Size& size) {
    initDuration(seconds);
    endSize = size;
    return true;
}

void ResizeTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startSize = node->getContentSize();
}

void ResizeTo::update(float progress) {
    if (!target) return;
    target->setContentSize(Size(detail::lerp(startSize.width, endSize.width, progress),
                                detail::lerp(startSize.height, endSize.height, progress)));
}

ResizeTo* ResizeTo::clone() const { return create(duration, endSize); }

ResizeBy* ResizeBy::create(float seconds, float deltaWidth, float deltaHeight) {
    return createAutoreleased<ResizeBy>(seconds, deltaWidth, deltaHeight);
}

bool ResizeBy::init(float seconds, float byWidth, float byHeight) {
    initDuration(seconds);
    deltaWidth = byWidth;
    deltaHeight = byHeight;
    return true;
}

void ResizeBy::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startSize = node->getContentSize();
}

void ResizeBy::update(float progress) {
    if (!target) return;
    // From a width of 100, a delta of 40 at progress 0.25 gives 110.
    target->setContentSize(Size(startSize.width + deltaWidth * progress, startSize.height + deltaHeight * progress));
}

ResizeBy* ResizeBy::clone() const { return create(duration, deltaWidth, deltaHeight); }
// Negated amounts undo the change when run after it: 100 grows to 140 and returns to 100.
ResizeBy* ResizeBy::reverse() const { return create(duration, -deltaWidth, -deltaHeight); }

}  // namespace eng
