/*
 * Bends the progress of a wrapped interval action: the wrapper takes over the inner action's
 * duration, and each update passes through ease() before it reaches the inner action. Start and
 * stop are forwarded too, so the inner action is driven without its own step(). Clones and
 * reverses wrap a fresh copy or reverse of the inner action, because actions keep the state of
 * their run.
 */
#include "eng/ActionEase.h"

#include "eng/Easing.h"

namespace eng {

// Null is refused, so after a successful init the other methods use inner without a check.
bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    inner = action;
    initDuration(action->getDuration());
    return true;
}

void ActionEase::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    inner->startWithTarget(node);
}

void ActionEase::stop() {
    inner->stop();
    ActionInterval::stop();
}

// With the back curves the eased value may leave [0, 1], so the inner action must cope with that.
void ActionEase::update(float progress) { inner->update(ease(progress)); }

EaseBackIn* EaseBackIn::create(ActionInterval* action) { return createAutoreleased<EaseBackIn>(action); }
EaseBackIn* EaseBackIn::clone() const { return create(getInnerAction()->clone()); }
// backOut(t) equals 1 - backIn(1 - t), so playing the motion backwards takes the reversed inner
// action under the opposite curve.
ActionEase* EaseBackIn::reverse() const { return EaseBackOut::create(getInnerAction()->reverse()); }
float EaseBackIn::ease(float t) const { return easing::backIn(t); }

EaseBackOut* EaseBackOut::create(ActionInterval* action) { return createAutoreleased<EaseBackOut>(action); }
EaseBackOut* EaseBackOut::clone() const { return create(getInnerAction()->clone()); }
ActionEase* EaseBackOut::reverse() const { return EaseBackIn::create(getInnerAction()->reverse()); }
float EaseBackOut::ease(float t) const { return easing::backOut(t); }

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) { return createAutoreleased<EaseSineInOut>(action); }
EaseSineInOut* EaseSineInOut::clone() const { return create(getInnerAction()->clone()); }
// The sine curve is its own mirror, s(t) = 1 - s(1 - t), so the same easing serves both
// directions.
EaseSineInOut* EaseSineInOut::reverse() const { return create(getInnerAction()->reverse()); }
float EaseSineInOut::ease(float t) const { return easing::sineInOut(t); }

EaseCircleOut* EaseCircleOut::create(ActionInterval* action) { return createAutoreleased<EaseCircleOut>(action); }
EaseCircleOut* EaseCircleOut::clone() const { return create(getInnerAction()->clone()); }
float EaseCircleOut::ease(float t) const { return easing::circleOut(t); }

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return createAutoreleased<EaseIn>(action, rate); }

bool EaseIn::init(ActionInterval* action, float value) {
    rate = value;
    return initWithAction(action);
}

EaseIn* EaseIn::clone() const { return create(getInnerAction()->clone(), rate); }
float EaseIn::ease(float t) const { return easing::easeIn(t, rate); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) { return createAutoreleased<EaseOut>(action, rate); }

bool EaseOut::init(ActionInterval* action, float value) {
    rate = value;
    return initWithAction(action);
}

EaseOut* EaseOut::clone() const { return create(getInnerAction()->clone(), rate); }
float EaseOut::ease(float t) const { return easing::easeOut(t, rate); }

}  // namespace eng
