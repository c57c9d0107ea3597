/*
 * Runs actions grouped by node: each entry holds a reference to its node, a paused flag and a list
 * of action slots. Removing an action empties its slot at once, and sweep later compacts the lists
 * and drops empty entries, which releases their nodes. While update is looping, sweep does
 * nothing, so indexes stay valid when a step adds or removes actions; update sweeps at its end.
 * Actions added between beginFrame and that end are recorded so that update skips them.
 */
#include "eng/ActionManager.h"

#include <algorithm>

#include "eng/Node.h"

namespace eng {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::Entry* ActionManager::find(const Node* target) {
    for (auto& e : entries)
        if (e->target.get() == target) return e.get();
    return nullptr;
}

const ActionManager::Entry* ActionManager::find(const Node* target) const {
    for (const auto& e : entries)
        if (e->target.get() == target) return e.get();
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* entry = find(target);
    if (!entry) {
        entries.push_back(std::make_unique<Entry>());
        entry = entries.back().get();
        entry->target = target;
        // Only a new entry takes the argument; a node that already has an entry keeps its current
        // paused state.
        entry->paused = paused;
    }
    // Starting the action may lead to its removal, so this reference keeps it alive through the
    // call.
    RefPtr<Action> keep(action);
    entry->actions.emplace_back(action);
    if (inFrame) startedThisFrame.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    for (auto& e : entries) {
        for (auto& a : e->actions)
            if (a) { RefPtr<Action> keep = a; a = nullptr; keep->stop(); }
    }
    sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (auto& a : entry->actions)
        if (a) { RefPtr<Action> keep = a; a = nullptr; keep->stop(); }
    sweep();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& e : entries)
        for (auto& a : e->actions)
            if (a.get() == action) {
                // The slot is emptied before stop runs, so a call back into the manager no longer
                // finds this action, while keep holds it alive until stop returns.
                RefPtr<Action> keep = a;
                a = nullptr;
                keep->stop();
                sweep();
                return;
            }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* entry = find(target);
    // Untagged actions share INVALID_TAG, so asking for that value removes nothing instead of an
    // arbitrary untagged one.
    if (!entry || tag == Action::INVALID_TAG) return;
    for (auto& a : entry->actions)
        if (a && a->getTag() == tag) {
            RefPtr<Action> keep = a;
            a = nullptr;
            keep->stop();
            break;
        }
    sweep();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry || tag == Action::INVALID_TAG) return;
    for (auto& a : entry->actions)
        if (a && a->getTag() == tag) { RefPtr<Action> keep = a; a = nullptr; keep->stop(); }
    sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* entry = find(target);
    if (!entry || tag == Action::INVALID_TAG) return nullptr;
    for (const auto& a : entry->actions)
        if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* entry = find(target);
    if (!entry) return 0;
    // Slots emptied during an update stay until the sweep, so only non-null ones count.
    return static_cast<std::size_t>(std::count_if(entry->actions.begin(), entry->actions.end(), [](const auto& a) { return a; }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t n = 0;
    for (const auto& e : entries)
        n += static_cast<std::size_t>(std::count_if(e->actions.begin(), e->actions.end(), [](const auto& a) { return a; }));
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    // Without an entry there is nowhere to keep the flag; addAction receives the state with the
    // first action.
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Entry* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::sweep() {
    if (updating) return;
    // Dropping the last action of a node may release the node, whose destructor may come back here;
    // collect the finished entries first and let them go after the list is consistent again.
    std::vector<std::unique_ptr<Entry>> finished;
    for (auto& e : entries) {
        e->actions.erase(std::remove_if(e->actions.begin(), e->actions.end(), [](const auto& a) { return !a; }), e->actions.end());
        if (e->actions.empty()) finished.push_back(std::move(e));
    }
    // Entries moved into finished left null pointers behind; these go before any node is released.
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& e) { return !e; }), entries.end());
    finished.clear();
}

void ActionManager::update(float dt) {
    bool wasUpdating = updating;
    updating = true;
    // Entries and actions added during this update start stepping next frame.
    std::size_t entryCount = entries.size();
    for (std::size_t i = 0; i < entryCount; ++i) {
        Entry* entry = entries[i].get();
        if (entry->paused) continue;
        RefPtr<Node> keepTarget = entry->target;
        std::size_t actionCount = entry->actions.size();
        // With slots A, B, C, if A's step removes B, slot 1 becomes null and C is still reached at
        // index 2; the closing sweep leaves A, C.
        for (std::size_t j = 0; j < actionCount; ++j) {
            RefPtr<Action> action = entry->actions[j];
            if (!action) continue;
            if (std::find(startedThisFrame.begin(), startedThisFrame.end(), action.get()) != startedThisFrame.end()) continue;
            action->step(dt);
            // The step may have stopped the action, or paused or cleaned its node.
            if (j < entry->actions.size() && entry->actions[j] == action && action->isDone()) {
                // An action that its own step already stopped has lost its slot, so stop is not
                // called twice.
                entry->actions[j] = nullptr;
                action->stop();
            }
            if (entry->paused) break;
        }
    }
    // A nested update restores true here, so its sweep returns early and the outer loop's indexes
    // hold.
    updating = wasUpdating;
    inFrame = false;
    startedThisFrame.clear();
    sweep();
}

}  // namespace eng
