/*
 * Actions that do their whole work in a single update. A step marks the action done and calls
 * update(1), where each subclass calls its callback or changes the target; starting again clears
 * the mark, so an action can be reused.
 */
#include "eng/ActionInstant.h"

#include "eng/Node.h"

namespace eng {

void ActionInstant::startWithTarget(Node* node) {
    FiniteTimeAction::startWithTarget(node);
    done = false;
}

void ActionInstant::step(float) {
    // Set before update, so that if a callback starts this action again, the cleared flag is not
    // overwritten.
    done = true;
    update(1);
}

CallFunc* CallFunc::create(std::function<void()> callback) { return createAutoreleased<CallFunc>(std::move(callback)); }

bool CallFunc::init(std::function<void()> function) {
    callback = std::move(function);
    // An empty function fails init, so update can call callback unchecked.
    return static_cast<bool>(callback);
}

void CallFunc::update(float) { callback(); }

CallFunc* CallFunc::clone() const { return create(callback); }
// A call has no opposite, so reversing one calls the same function.
CallFunc* CallFunc::reverse() const { return create(callback); }

RemoveSelf* RemoveSelf::create() { return createAutoreleased<RemoveSelf>(); }

void RemoveSelf::update(float) {
    if (target) target->removeFromParentAndCleanup(true);
}

RemoveSelf* RemoveSelf::clone() const { return create(); }

Show* Show::create() { return createAutoreleased<Show>(); }

void Show::update(float) {
    if (target) target->setVisible(true);
}

Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return createAutoreleased<Hide>(); }

void Hide::update(float) {
    if (target) target->setVisible(false);
}

Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

Place* Place::create(const Vec2& position) { return createAutoreleased<Place>(position); }

bool Place::init(const Vec2& where) {
    position = where;
    return true;
}

void Place::update(float) {
    if (target) target->setPosition(position);
}

Place* Place::clone() const { return create(position); }

}  // namespace eng
