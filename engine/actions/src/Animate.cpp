/*
 * Plays a list of frames on a node that implements FrameTarget. Animation holds the frames, delay
 * and loop count; Animate copies them at init, so later addFrame calls on the source do not change
 * it, and turns progress into a frame index at each update. On other nodes it shows nothing but
 * still takes its time.
 */
#include "eng/Animate.h"

#include <algorithm>
#include <cmath>

#include "eng/Node.h"

namespace eng {

Animation* Animation::create(const std::vector<RefPtr<Ref>>& frames, float delayPerUnit, unsigned loops) {
    return createAutoreleased<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<RefPtr<Ref>>& list, float delay, unsigned loopCount) {
    for (const auto& frame : list) addFrame(frame.get());
    delayPerUnit = (std::isnan(delay) || delay < 0) ? 0.0f : delay;
    loops = std::max(1u, loopCount);
    return true;
}

void Animation::addFrame(Ref* frame) {
    if (frame) frames.emplace_back(frame);
}

float Animation::getDuration() const { return static_cast<float>(frames.size()) * delayPerUnit * static_cast<float>(loops); }

Animate* Animate::create(Animation* animation) { return createAutoreleased<Animate>(animation); }

bool Animate::init(Animation* source) {
    // An empty list would leave update without a frame to index and with a zero divisor.
    if (!source || source->getFrames().empty()) return false;
    animation = source;
    frames = source->getFrames();
    delayPerUnit = source->getDelayPerUnit();
    loops = source->getLoops();
    initDuration(static_cast<float>(frames.size()) * delayPerUnit * static_cast<float>(loops));
    return true;
}

void Animate::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    display = dynamic_cast<FrameTarget*>(node);
    // -1 matches no unit, so the first update shows a frame.
    shownUnit = -1;
}

void Animate::update(float progress) {
    if (!target || !display) return;
    // A unit is one showing of one frame; count the frame changes that are due, with the same
    // tolerance as the end of an action so a frame changes on the frame where its time comes.
    long units = static_cast<long>(frames.size() * loops);
    double slack = delayPerUnit > 0 ? kActionTimeTolerance / delayPerUnit : 0;
    // Four frames of 0.1 s looped twice make 8 units: progress 0.5 gives unit 4, which is frame 0
    // of the second loop.
    long unit = static_cast<long>(std::floor(static_cast<double>(progress) * units + slack));
    // Progress 1 would give unit 8 there; it is held at 7 so the last frame stays.
    unit = std::clamp(unit, 0L, units - 1);
    if (unit == shownUnit) return;
    shownUnit = unit;
    display->setDisplayFrame(frames[static_cast<std::size_t>(unit) % frames.size()].get());
}

Animate* Animate::clone() const { return create(Animation::create(frames, delayPerUnit, loops)); }

Animate* Animate::reverse() const {
    std::vector<RefPtr<Ref>> backwards(frames.rbegin(), frames.rend());
    return create(Animation::create(backwards, delayPerUnit, loops));
}

}  // namespace eng
