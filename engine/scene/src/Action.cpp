/*
 * Supplies default action behaviour: start binds both targets, stop clears only one.
 */
#include "eng/Action.h"

namespace eng {

void Action::startWithTarget(Node* node) {
    originalTarget = node;
    target = node;
}

void Action::stop() { target = nullptr; }

void Action::update(float) {}

bool Action::isDone() const { return true; }

}  // namespace eng
