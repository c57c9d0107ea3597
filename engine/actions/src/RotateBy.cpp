#include "eng/RotateBy.h"

#include <cmath>

#include "eng/Node.h"

namespace eng {

namespace {
constexpr float kFullTurn = 360;
constexpr float kHalfTurn = 180;
}  // namespace

RotateTo* RotateTo::create(float seconds, float degrees) { return createAutoreleased<RotateTo>(seconds, degrees); }

bool RotateTo::init(float seconds, float degrees) {
    initDuration(seconds);
    endAngle = degrees;
    return true;
}

void RotateTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startAngle = node->getRotation();
    // The short way: the difference folded into [−180, 180]; an exact half turn keeps its sign.
    turn = std::fmod(endAngle - startAngle, kFullTurn);
    if (turn > kHalfTurn) turn -= kFullTurn;
    else if (turn < -kHalfTurn) turn += kFullTurn;
}

void RotateTo::update(float progress) {
    if (!target) return;
    // The last step lands on the angle asked for rather than on a value a whole turn away from it.
    target->setRotation(progress == 1 ? endAngle : startAngle + turn * progress);
}

RotateTo* RotateTo::clone() const { return create(duration, endAngle); }

RotateBy* RotateBy::create(float seconds, float degrees) { return createAutoreleased<RotateBy>(seconds, degrees); }

bool RotateBy::init(float seconds, float degrees) {
    initDuration(seconds);
    angle = degrees;
    return true;
}

void RotateBy::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startAngle = node->getRotation();
}

void RotateBy::update(float progress) {
    if (target) target->setRotation(startAngle + angle * progress);
}

RotateBy* RotateBy::clone() const { return create(duration, angle); }
RotateBy* RotateBy::reverse() const { return create(duration, -angle); }

}  // namespace eng
