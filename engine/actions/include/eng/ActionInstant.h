#pragma once
// Actions that happen at a single moment: at their first step, or when a sequence reaches them.
#include <functional>

#include "eng/Action.h"
#include "eng/Geometry.h"

namespace eng {

/// An action of no duration: it applies itself at its first step and is done.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* node) override;
    /// Applies the action (through update(1)) and ends it.
    void step(float dt) override;
    bool isDone() const override { return done; }
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

private:
    bool done = false;
};

/// Calls a function; the usual last part of a sequence ("then do this").
class CallFunc : public ActionInstant {
public:
    /// A call of `callback`; null when there is nothing to call.
    static CallFunc* create(std::function<void()> callback);
    bool init(std::function<void()> callback);
    void update(float progress) override;
    CallFunc* clone() const override;
    /// A call has no opposite: the reverse calls it again, so a reversed sequence keeps its calls.
    CallFunc* reverse() const override;

private:
    std::function<void()> callback;
};

/// Removes its node from the parent with clean-up, which also stops the node's other actions.
class RemoveSelf : public ActionInstant {
public:
    /// A removal of the node it runs on.
    static RemoveSelf* create();
    bool init() { return true; }
    void update(float progress) override;
    RemoveSelf* clone() const override;
};

/// Makes its node visible.
class Show : public ActionInstant {
public:
    /// A show of the node it runs on.
    static Show* create();
    bool init() { return true; }
    void update(float progress) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;
};

/// Makes its node invisible.
class Hide : public ActionInstant {
public:
    /// A hide of the node it runs on.
    static Hide* create();
    bool init() { return true; }
    void update(float progress) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;
};

/// Puts its node at a position at once.
class Place : public ActionInstant {
public:
    /// A jump to `position`.
    static Place* create(const Vec2& position);
    bool init(const Vec2& where);
    void update(float progress) override;
    Place* clone() const override;

private:
    Vec2 position;
};

}  // namespace eng
