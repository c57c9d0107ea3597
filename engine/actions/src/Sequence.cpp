#include "eng/Sequence.h"

#include "Parts.h"

namespace eng {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& list) { return createAutoreleased<Sequence>(list); }

bool Sequence::init(const std::vector<FiniteTimeAction*>& list) {
    if (list.empty()) return false;
    double time = 0;
    for (FiniteTimeAction* part : list) {
        if (!part) return false;
        parts.emplace_back(part);
        time += part->getDuration();
        ends.push_back(time);
    }
    total = time;
    initDuration(static_cast<float>(total));
    return true;
}

void Sequence::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    nextPart = 0;
    partRunning = false;
}

void Sequence::stop() {
    if (partRunning) {
        partRunning = false;
        parts[nextPart - 1]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float progress) {
    double now = static_cast<double>(progress) * total;
    // Finish every part whose end has been reached, starting each one only when its turn comes so
    // that it begins from the state the previous parts left.
    while (target) {
        if (!partRunning) {
            if (nextPart == parts.size()) return;
            parts[nextPart++]->startWithTarget(target);
            partRunning = true;
        }
        FiniteTimeAction* part = parts[nextPart - 1].get();
        bool isLast = nextPart == parts.size();
        // The last timed part ends only with the whole sequence, so that an easing which swings
        // past the end moves it beyond its end and back.
        bool reached = (isLast && part->getDuration() > 0) ? progress == 1.0f
                                                           : now + kActionTimeTolerance >= ends[nextPart - 1];
        if (!reached) break;
        part->update(1);
        if (!target) return;  // the part stopped the sequence (a call-back or a remove-self)
        partRunning = false;
        part->stop();
    }
    if (!target || !partRunning) return;
    FiniteTimeAction* part = parts[nextPart - 1].get();
    double length = part->getDuration();
    if (length <= 0) return;
    part->update(static_cast<float>((now - (ends[nextPart - 1] - length)) / length));
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& part : parts) copies.push_back(detail::cloneFinite(*part));
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) reversed.push_back(detail::reverseFinite(**it));
    return create(reversed);
}

}  // namespace eng
