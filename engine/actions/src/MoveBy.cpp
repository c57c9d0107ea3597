#include "eng/MoveBy.h"

#include "Interpolation.h"
#include "eng/Node.h"

namespace eng {

MoveBy* MoveBy::create(float seconds, const Vec2& offset) { return createAutoreleased<MoveBy>(seconds, offset); }

bool MoveBy::init(float seconds, const Vec2& offset) {
    initDuration(seconds);
    delta = offset;
    return true;
}

void MoveBy::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startPosition = previousPosition = node->getPosition();
}

void MoveBy::update(float progress) {
    if (!target) return;
    // Whatever moved the node since the last update carries the whole path along with it; when
    // nothing did, the difference is exactly zero and the move ends exactly at start + delta.
    startPosition += target->getPosition() - previousPosition;
    Vec2 position = startPosition + delta * progress;
    target->setPosition(position);
    previousPosition = position;
}

MoveBy* MoveBy::clone() const { return create(duration, delta); }
MoveBy* MoveBy::reverse() const { return create(duration, -delta); }

MoveTo* MoveTo::create(float seconds, const Vec2& position) { return createAutoreleased<MoveTo>(seconds, position); }

bool MoveTo::init(float seconds, const Vec2& position) {
    initDuration(seconds);
    endPosition = position;
    return true;
}

void MoveTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startPosition = previousPosition = node->getPosition();
    outsideShift = Vec2::ZERO;
}

void MoveTo::update(float progress) {
    if (!target) return;
    // Like MoveBy, the path travels with whatever else moves the node meanwhile: a die lifted toward
    // the finger keeps the drag that happens during the lift. Left alone, it ends exactly on target.
    outsideShift += target->getPosition() - previousPosition;
    Vec2 position = progress == 1 ? endPosition
                                  : Vec2(detail::lerp(startPosition.x, endPosition.x, progress),
                                         detail::lerp(startPosition.y, endPosition.y, progress));
    position += outsideShift;
    target->setPosition(position);
    previousPosition = position;
}

MoveTo* MoveTo::clone() const { return create(duration, endPosition); }

}  // namespace eng
