#pragma once
// What the dispatcher hands to listeners: touches, keys and the game's named custom events.
#include <string>
#include <vector>

#include "eng/Geometry.h"

namespace eng {

/// One finger on the screen, in design coordinates.
class Touch {
public:
    Touch(int touchId, Vec2 location) : id(touchId), start(location), previous(location), current(location) {}
    int getId() const { return id; }
    /// Where the finger is now.
    Vec2 getLocation() const { return current; }
    /// Where it was at the previous event.
    Vec2 getPreviousLocation() const { return previous; }
    /// Where it went down.
    Vec2 getStartLocation() const { return start; }
    /// Movement since the previous event.
    Vec2 getDelta() const { return current - previous; }
    /// Moves the finger to `location`, keeping the old place as the previous one.
    void moveTo(Vec2 location) { previous = current; current = location; }

private:
    int id;
    Vec2 start, previous, current;
};

/// The base of every event.
class Event {
public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };
    explicit Event(Type t) : type(t) {}
    virtual ~Event() = default;
    Type getType() const { return type; }
    /// Stops the event from reaching any further listener.
    void stopPropagation() { stopped = true; }
    bool isStopped() const { return stopped; }

private:
    Type type;
    bool stopped = false;
};

/// A phase of a single touch.
class EventTouch : public Event {
public:
    enum class Phase { BEGAN, MOVED, ENDED, CANCELLED };
    EventTouch(Phase p, Touch* t) : Event(Type::TOUCH), phase(p), touch(t) {}
    Phase getPhase() const { return phase; }
    Touch* getTouch() const { return touch; }

private:
    Phase phase;
    Touch* touch;
};

/// Key codes the game reacts to (the values are those the game's scenes compare against).
enum class KeyCode : int {
    NONE = 0,
    BACK = 6,  // Escape and Backspace on desktop, the back button on phones
    ENTER = 35,
    SPACE = 59,
    PLUS = 90,
    MINUS = 91,
    KEY_P = 139,
    KEY_S = 142,
    OTHER = 1000,
};

/// A key pressed or released.
class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode k, bool isPressed) : Event(Type::KEYBOARD), key(k), pressed(isPressed) {}
    KeyCode getKeyCode() const { return key; }
    bool isPressed() const { return pressed; }

private:
    KeyCode key;
    bool pressed;
};

/// A named event of the game, carrying a borrowed pointer that the sender owns.
class EventCustom : public Event {
public:
    explicit EventCustom(std::string eventName, void* data = nullptr) : Event(Type::CUSTOM), name(std::move(eventName)), userData(data) {}
    const std::string& getEventName() const { return name; }
    void* getUserData() const { return userData; }
    void setUserData(void* data) { userData = data; }

private:
    std::string name;
    void* userData;
};

}  // namespace eng
