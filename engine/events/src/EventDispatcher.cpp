/*
 * Keeps registered listeners in one list and, for each event, builds a sorted snapshot of those
 * that match before calling them. Callbacks may add, remove or dispatch again, because removal
 * sets a flag and the list is compacted by sweep once no dispatch is running. The `dispatching`
 * counter tracks nesting, so an inner dispatch leaves the cleanup to the outermost one. Touches
 * add a claim step: the listener that accepts the start of a touch is matched by id for its later
 * phases.
 */
#include "eng/EventDispatcher.h"

#include <algorithm>
#include <cassert>

namespace eng {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    // Listeners can outlive the dispatcher; clearing the flag lets them be registered with another
    // one.
    for (auto& listener : listeners) listener->registered = false;
}

void EventDispatcher::addListener(EventListener* listener) {
    assert(listener && !listener->registered && "a listener is registered once; clone it for a second node");
    if (!listener || listener->registered) return;
    listener->registered = true;
    listener->removed = false;
    // The rising number records registration order, which later breaks ties between equal
    // priorities or equal draw positions.
    listener->order = nextOrder++;
    listeners.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    listener->node = node;
    listener->fixedPriority = 0;
    listener->paused = false;
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) return;
    assert(priority != 0 && "priority 0 is reserved for node-bound listeners");
    listener->node = nullptr;
    // Where asserts are compiled out, priority 0 becomes 1, which keeps the listener in the
    // positive group.
    listener->fixedPriority = priority == 0 ? 1 : priority;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
    auto* listener = EventListenerCustom::create(eventName, std::move(callback));
    if (listener) addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    for (auto& entry : listeners)
        if (entry.get() == listener) entry->removed = true;
    sweep();
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    for (auto& entry : listeners)
        if (entry->node == node) entry->removed = true;
    sweep();
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    for (auto& entry : listeners)
        if (entry->getKind() == EventListener::Kind::CUSTOM &&
            static_cast<EventListenerCustom*>(entry.get())->getEventName() == eventName)
            entry->removed = true;
    sweep();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& entry : listeners) entry->removed = true;
    sweep();
}

// Pausing keeps the registration and its order, so resuming restores the listener to its former
// place.
void EventDispatcher::pauseEventListenersForTarget(const Node* node) {
    for (auto& entry : listeners)
        if (entry->node == node) entry->paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(const Node* node) {
    for (auto& entry : listeners)
        if (entry->node == node) entry->paused = false;
}

// Entries flagged during a dispatch stay in the list until the sweep, so they have to be filtered
// out here.
bool EventDispatcher::hasListenersForTarget(const Node* node) const {
    return std::any_of(listeners.begin(), listeners.end(), [&](const auto& l) { return !l->removed && l->node == node; });
}

std::size_t EventDispatcher::getListenerCount() const {
    return static_cast<std::size_t>(std::count_if(listeners.begin(), listeners.end(), [](const auto& l) { return !l->removed; }));
}

void EventDispatcher::sweep() {
    // Inside a dispatch the entries stay put and their `registered` flag stays set; the outermost
    // dispatch calls this again when its counter reaches 0.
    if (dispatching > 0) return;
    // Clear the flag before erasing: remove_if leaves moved-from handles behind its new end.
    for (auto& l : listeners)
        if (l->removed) l->registered = false;
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(), [](const auto& l) { return l->removed; }),
                    listeners.end());
}

// Leaves out removed listeners but not disabled or paused ones, which the dispatch loops test just
// before each call. `customName` may be given only with the CUSTOM kind, because the cast below
// depends on it.
std::vector<EventListener*> EventDispatcher::orderedListeners(EventListener::Kind kind, const std::string* customName) {
    std::vector<EventListener*> fixedNegative, sceneGraph, fixedPositive;
    for (auto& entry : listeners) {
        EventListener* l = entry.get();
        if (l->removed || l->getKind() != kind) continue;
        if (customName && static_cast<EventListenerCustom*>(l)->getEventName() != *customName) continue;
        if (l->node) sceneGraph.push_back(l);
        else if (l->fixedPriority < 0) fixedNegative.push_back(l);
        else fixedPositive.push_back(l);
    }
    // Lower priority goes first, then earlier registration: -5, -1, the node-bound group, then 1
    // and 2.
    auto byPriority = [](EventListener* a, EventListener* b) {
        return a->fixedPriority != b->fixedPriority ? a->fixedPriority < b->fixedPriority : a->order < b->order;
    };
    std::stable_sort(fixedNegative.begin(), fixedNegative.end(), byPriority);
    std::stable_sort(fixedPositive.begin(), fixedPositive.end(), byPriority);
    if (!sceneGraph.empty()) {
        static const GraphOrder kNoGraph;
        // The drawing order is requested only when a node-bound listener matched. Without a
        // provider the empty map leaves all of those out.
        const GraphOrder& drawIndex = graphOrder ? graphOrder() : kNoGraph;
        // Listeners of nodes that are not on the stage are left out; front-most (drawn last) first.
        std::vector<std::pair<int, EventListener*>> placed;
        placed.reserve(sceneGraph.size());
        for (EventListener* l : sceneGraph)
            if (auto found = drawIndex.find(l->node); found != drawIndex.end()) placed.emplace_back(found->second, l);
        std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
            // A node at draw index 7 comes before one at index 3. On the same node the later
            // registration goes first, the opposite of the fixed-priority tie rule.
            return a.first != b.first ? a.first > b.first : a.second->order > b.second->order;
        });
        sceneGraph.clear();
        for (const auto& entry : placed) sceneGraph.push_back(entry.second);
    }
    std::vector<EventListener*> all;
    all.reserve(fixedNegative.size() + sceneGraph.size() + fixedPositive.size());
    all.insert(all.end(), fixedNegative.begin(), fixedNegative.end());
    all.insert(all.end(), sceneGraph.begin(), sceneGraph.end());
    all.insert(all.end(), fixedPositive.begin(), fixedPositive.end());
    return all;
}

namespace {
// Tested right before each call, so a listener removed or disabled by an earlier callback is
// skipped within the same event. Pausing is left out because the dispatch loops check it
// separately.
bool canHear(const EventListener* l) { return l->isRegistered() && l->isEnabled(); }
}  // namespace

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    if (!enabled || !event || !event->getTouch()) return;
    ++dispatching;
    auto ordered = orderedListeners(EventListener::Kind::TOUCH_ONE_BY_ONE, nullptr);
    // The snapshot holds raw pointers; these handles keep the listeners alive until the function
    // returns, even if a callback unregisters them.
    std::vector<RefPtr<EventListener>> keepAlive(ordered.begin(), ordered.end());
    Touch* touch = event->getTouch();
    for (EventListener* base : ordered) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        if (event->isStopped()) break;
        if (!canHear(l)) continue;
        if (event->getPhase() == EventTouch::Phase::BEGAN) {
            if (l->paused) continue;
            // A listener without a began callback cannot claim, and so hears none of the later
            // phases.
            bool claimed = l->onTouchBegan && l->onTouchBegan(touch, event);
            if (claimed) {
                l->claimedTouchId = touch->getId();
                // Stopping here means listeners further back do not see the start, so they cannot
                // claim this touch. If touch 2 is claimed by a swallowing front listener, its
                // moves also end there.
                if (l->swallow) break;
            }
        } else if (l->claimedTouchId == touch->getId()) {
            // A listener that claimed the touch hears its end even if its node left the stage meanwhile,
            // so that a drag is always closed; moves are not delivered while paused.
            switch (event->getPhase()) {
                case EventTouch::Phase::MOVED:
                    if (!l->paused && l->onTouchMoved) l->onTouchMoved(touch, event);
                    break;
                case EventTouch::Phase::ENDED:
                    // The claim is cleared before the callback runs, so a dispatch nested inside
                    // it no longer matches this touch.
                    l->claimedTouchId = -1;
                    if (!l->paused && l->onTouchEnded) l->onTouchEnded(touch, event);
                    break;
                case EventTouch::Phase::CANCELLED:
                    l->claimedTouchId = -1;
                    if (!l->paused && l->onTouchCancelled) l->onTouchCancelled(touch, event);
                    break;
                default: break;
            }
            if (l->swallow) break;
        }
    }
    --dispatching;
    // Must follow the decrement, since sweep does nothing while the counter is above 0.
    sweep();
}

void EventDispatcher::dispatchKeyboardEvent(EventKeyboard* event) {
    if (!enabled || !event) return;
    ++dispatching;
    auto ordered = orderedListeners(EventListener::Kind::KEYBOARD, nullptr);
    std::vector<RefPtr<EventListener>> keepAlive(ordered.begin(), ordered.end());
    for (EventListener* base : ordered) {
        if (event->isStopped()) break;
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!canHear(l) || l->paused) continue;
        // The braces tie the else to isPressed; without them a press with no onKeyPressed callback
        // would be reported as a release.
        if (event->isPressed()) { if (l->onKeyPressed) l->onKeyPressed(event->getKeyCode(), event); }
        else if (l->onKeyReleased) l->onKeyReleased(event->getKeyCode(), event);
    }
    --dispatching;
    sweep();
}

void EventDispatcher::dispatchCustomEvent(EventCustom* event) {
    if (!enabled || !event) return;
    ++dispatching;
    // Filters by exact name. Listeners added by a callback are not in this snapshot and first hear
    // the next event.
    auto ordered = orderedListeners(EventListener::Kind::CUSTOM, &event->getEventName());
    std::vector<RefPtr<EventListener>> keepAlive(ordered.begin(), ordered.end());
    for (EventListener* base : ordered) {
        if (event->isStopped()) break;
        auto* l = static_cast<EventListenerCustom*>(base);
        if (!canHear(l) || l->paused) continue;
        if (l->onEvent) l->onEvent(event);
    }
    --dispatching;
    sweep();
}

// The event lives on the stack for this call, so listeners must not keep its pointer. `userData`
// is passed through untouched and stays the caller's.
void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName, userData);
    dispatchCustomEvent(&event);
}

}  // namespace eng
