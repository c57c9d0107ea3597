#pragma once
// Delivers touches, keys and custom events to listeners in a well-defined order.
//
// Order: listeners with a negative fixed priority (lowest first), then node-bound listeners
// front-most first (the reverse of drawing order), then positive fixed priorities (lowest first).
// A node-bound listener hears nothing while its node is off the stage (paused) and is dropped when
// the node is cleaned up. Listeners added or removed while an event is being delivered take effect
// after that event.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "eng/Event.h"
#include "eng/EventListener.h"

namespace eng {

class Node;

/// The event dispatcher of the director.
class EventDispatcher {
public:
    /// The drawing index of each node that is on the stage (higher is drawn later, so in front).
    using GraphOrder = std::unordered_map<const Node*, int>;
    /// Gives the current drawing order; the dispatcher reads it during one dispatch only.
    using GraphOrderProvider = std::function<const GraphOrder&()>;

    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    /// Registers `listener`, ordered by where `node` stands in the scene graph.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// Registers `listener` at a fixed priority (not 0).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    /// Registers a custom-event listener at fixed priority 1 and returns it.
    EventListenerCustom* addCustomEventListener(const std::string& eventName, std::function<void(EventCustom*)> callback);
    /// Unregisters one listener.
    void removeEventListener(EventListener* listener);
    /// Unregisters every listener bound to `node`.
    void removeEventListenersForTarget(const Node* node);
    /// Unregisters every custom listener of `eventName`.
    void removeCustomEventListeners(const std::string& eventName);
    /// Unregisters everything.
    void removeAllEventListeners();
    /// Silences the listeners of `node` (it left the stage) or lets them hear again.
    void pauseEventListenersForTarget(const Node* node);
    void resumeEventListenersForTarget(const Node* node);
    /// Whether any live listener is bound to `node`.
    bool hasListenersForTarget(const Node* node) const;
    /// Number of live listeners.
    std::size_t getListenerCount() const;

    /// Lets the director tell the dispatcher the scene graph's drawing order.
    void setGraphOrderProvider(GraphOrderProvider provider) { graphOrder = std::move(provider); }
    /// Turns dispatching off entirely (for example while a scene is being replaced).
    void setEnabled(bool value) { enabled = value; }
    bool isEnabled() const { return enabled; }

    /// Delivers one phase of a touch.
    void dispatchTouchEvent(EventTouch* event);
    /// Delivers a key.
    void dispatchKeyboardEvent(EventKeyboard* event);
    /// Delivers a custom event to the listeners of its name.
    void dispatchCustomEvent(EventCustom* event);
    /// Builds and delivers a custom event.
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

private:
    void addListener(EventListener* listener);
    std::vector<EventListener*> orderedListeners(EventListener::Kind kind, const std::string* customName);
    void sweep();

    std::vector<RefPtr<EventListener>> listeners;
    GraphOrderProvider graphOrder;
    int dispatching = 0;
    bool enabled = true;
    unsigned long long nextOrder = 0;
};

}  // namespace eng
