#pragma once
// Listeners registered with the dispatcher, each bound to a node (scene-graph order) or a fixed priority.
#include <functional>
#include <string>

#include "eng/Event.h"
#include "eng/Ref.h"

namespace eng {

class Node;

/// A listener: its kind, its registration, and whether it may receive events now.
class EventListener : public Ref {
public:
    enum class Kind { TOUCH_ONE_BY_ONE, KEYBOARD, CUSTOM };
    Kind getKind() const { return kind; }
    /// A disabled listener is skipped; enabling needs no re-registration.
    void setEnabled(bool value) { enabled = value; }
    bool isEnabled() const { return enabled; }
    /// The node whose place in the scene graph orders this listener (null for fixed priority).
    Node* getAssociatedNode() const { return node; }
    int getFixedPriority() const { return fixedPriority; }
    /// Whether the listener is registered and not removed.
    bool isRegistered() const { return registered && !removed; }
    /// A fresh, unregistered listener with the same callbacks.
    virtual EventListener* clone() const = 0;

protected:
    explicit EventListener(Kind k) : kind(k) {}

private:
    friend class EventDispatcher;
    Kind kind;
    bool enabled = true;
    bool paused = false;
    bool registered = false;
    bool removed = false;
    Node* node = nullptr;
    int fixedPriority = 0;
    unsigned long long order = 0;
};

/// Receives one touch at a time. `onTouchBegan` returns true to claim the touch; only a claiming
/// listener hears its moves, end and cancel. With swallowing on, a claimed touch reaches no one else.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }
    void setSwallowTouches(bool value) { swallow = value; }
    bool isSwallowTouches() const { return swallow; }
    EventListener* clone() const override;

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    EventListenerTouchOneByOne() : EventListener(Kind::TOUCH_ONE_BY_ONE) {}

private:
    friend class EventDispatcher;
    bool swallow = false;
    int claimedTouchId = -1;
};

/// Hears key presses and releases.
class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool init() { return true; }
    EventListener* clone() const override;

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    EventListenerKeyboard() : EventListener(Kind::KEYBOARD) {}
};

/// Hears the custom events of one name.
class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName, std::function<void(EventCustom*)> callback);
    bool init(const std::string& eventName, std::function<void(EventCustom*)> callback);
    const std::string& getEventName() const { return name; }
    EventListener* clone() const override;

    std::function<void(EventCustom*)> onEvent;

    EventListenerCustom() : EventListener(Kind::CUSTOM) {}

private:
    std::string name;
};

}  // namespace eng
