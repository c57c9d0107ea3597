/*
 * Creates touch, keyboard and custom-event listeners through createAutoreleased and duplicates
 * them with clone. A clone is a second listener from the same create path, holding copies of the
 * callbacks and the enabled state.
 */
#include "eng/EventListener.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() { return createAutoreleased<EventListenerTouchOneByOne>(); }

EventListener* EventListenerTouchOneByOne::clone() const {
    auto* copy = create();
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    copy->swallow = swallow;
    // Carried over by hand, since create() knows nothing of this listener; a field added to the
    // class needs its own line here too.
    copy->setEnabled(isEnabled());
    return copy;
}

EventListenerKeyboard* EventListenerKeyboard::create() { return createAutoreleased<EventListenerKeyboard>(); }

EventListener* EventListenerKeyboard::clone() const {
    auto* copy = create();
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    copy->setEnabled(isEnabled());
    return copy;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, std::function<void(EventCustom*)> callback) {
    return createAutoreleased<EventListenerCustom>(eventName, std::move(callback));
}

bool EventListenerCustom::init(const std::string& eventName, std::function<void(EventCustom*)> callback) {
    // Refused before any assignment, so a failed init leaves name and onEvent untouched.
    if (eventName.empty()) return false;
    name = eventName;
    onEvent = std::move(callback);
    return true;
}

EventListener* EventListenerCustom::clone() const {
    auto* copy = create(name, onEvent);
    copy->setEnabled(isEnabled());
    return copy;
}

}  // namespace eng
