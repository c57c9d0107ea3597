#pragma once
// Runs the actions of every node, once per frame after the timers.
//
// A node is kept alive while it has running actions, so an action may remove its own node from the
// scene (a fade and remove-self) and still finish. A node removed with clean-up loses its actions.
#include <cstddef>
#include <memory>
#include <vector>

#include "eng/Action.h"
#include "eng/Ref.h"

namespace eng {

class Node;

/// The director's action runner.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Starts `action` on `target`; a paused target's actions wait until it is resumed.
    void addAction(Action* action, Node* target, bool paused);
    /// Stops every action of every node.
    void removeAllActions();
    /// Stops every action of `target`.
    void removeAllActionsFromTarget(Node* target);
    /// Stops one action.
    void removeAction(Action* action);
    /// Stops the first action of `target` with `tag`.
    void removeActionByTag(int tag, Node* target);
    /// Stops every action of `target` with `tag`.
    void removeAllActionsByTag(int tag, Node* target);
    /// The first running action of `target` with `tag`, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    /// How many actions `target` is running.
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    /// How many actions are running in all.
    std::size_t getNumberOfRunningActions() const;
    /// Freezes or resumes the actions of `target`.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    /// Marks the start of a frame's timers. They fire at the time the frame ends, so an action they
    /// start begins at that time: it is first advanced by the next frame, not by this one.
    void beginFrame() { inFrame = true; }
    /// Advances every running action by `dt` (ending the frame begun by beginFrame).
    void update(float dt);

private:
    struct Entry {
        RefPtr<Node> target;
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
    };
    Entry* find(const Node* target);
    const Entry* find(const Node* target) const;
    void sweep();

    std::vector<std::unique_ptr<Entry>> entries;
    bool updating = false;
    bool inFrame = false;
    std::vector<const Action*> startedThisFrame;
};

}  // namespace eng
