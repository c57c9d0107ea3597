/*
 * Runs several actions on one node at the same time and lasts as long as the longest. All parts
 * start together; each update gives every running part its own progress, and shorter ones are
 * finished and stopped when their time is up. partRunning, indexed like parts, keeps a finished
 * part from being updated or stopped again.
 */
#include "eng/Spawn.h"

#include <algorithm>

#include "Parts.h"
#include "eng/Sequence.h"

namespace eng {

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& list) { return createAutoreleased<Spawn>(list); }

bool Spawn::init(const std::vector<FiniteTimeAction*>& list) {
    if (list.empty()) return false;
    float longest = 0;
    for (FiniteTimeAction* part : list) {
        if (!part) return false;
        parts.emplace_back(part);
        longest = std::max(longest, part->getDuration());
    }
    partRunning.assign(parts.size(), false);
    initDuration(longest);
    return true;
}

void Spawn::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i]->startWithTarget(node);
        partRunning[i] = true;
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (partRunning[i]) {
            partRunning[i] = false;
            parts[i]->stop();
        }
    ActionInterval::stop();
}

void Spawn::update(float progress) {
    // With parts of 1 s and 4 s, progress 0.125 is 0.5 s, so the short part gets 0.5 and the long
    // one 0.125.
    double now = static_cast<double>(progress) * duration;
    for (std::size_t i = 0; i < parts.size() && target; ++i) {
        if (!partRunning[i]) continue;
        FiniteTimeAction* part = parts[i].get();
        double length = part->getDuration();
        if (length > 0 && length >= duration) {
            // The longest parts follow the spawn's own progress, swings of an easing included, and
            // end with it.
            part->update(progress);
            // The part stays marked as running, so stop() ends it.
            continue;
        }
        if (now + kActionTimeTolerance >= length) {
            part->update(1);
            if (!target) return;  // the part stopped the spawn
            partRunning[i] = false;
            part->stop();
        } else if (length > 0) {
            part->update(static_cast<float>(now / length));
        }
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& part : parts) copies.push_back(detail::cloneFinite(*part));
    return create(copies);
}

Spawn* Spawn::reverse() const {
    // Played backwards, a shorter part ends with the spawn instead of starting with it.
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& part : parts) {
        FiniteTimeAction* back = detail::reverseFinite(*part);
        // A part of 1 s in a spawn of 4 s waits 3 s before its reverse.
        float wait = duration - part->getDuration();
        if (back && wait > 0) back = Sequence::create(DelayTime::create(wait), back);
        // A missing reverse is kept as null, so init refuses the whole spawn.
        reversed.push_back(back);
    }
    return create(reversed);
}

}  // namespace eng
