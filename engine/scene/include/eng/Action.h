#pragma once
// The base of every timed change of a node. Concrete actions live in the actions module.
#include "eng/Ref.h"

namespace eng {

class Node;

/// Something that changes a node over time; run with Node::runAction.
class Action : public Ref {
public:
    /// Tag of actions that were given none.
    static constexpr int INVALID_TAG = -1;

    /// Binds the action to `target` and starts it from the target's current state.
    virtual void startWithTarget(Node* target);
    /// Detaches the action from its target; called when it ends or is stopped.
    virtual void stop();
    /// Advances by `dt` seconds of game time.
    virtual void step(float dt) = 0;
    /// Applies the state at `progress`, 0 at the start and 1 at the end.
    virtual void update(float progress);
    /// Whether the action has reached its end.
    virtual bool isDone() const;
    /// A fresh, unstarted copy.
    virtual Action* clone() const = 0;
    /// The action that undoes this one, or null when there is none.
    virtual Action* reverse() const { return nullptr; }

    Node* getTarget() const { return target; }
    /// The node the action was run on (inner actions of a sequence share it).
    Node* getOriginalTarget() const { return originalTarget; }
    int getTag() const { return tag; }
    void setTag(int value) { tag = value; }

protected:
    Action() = default;
    Node* target = nullptr;
    Node* originalTarget = nullptr;
    int tag = INVALID_TAG;
};

/// An action with a duration (zero for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration; }
    void setDuration(float value) { duration = value; }

protected:
    float duration = 0;
};

}  // namespace eng
