/*
 * Blends a node's colour from the one it has at start to a fixed end, one channel at a time.
 */
#include "eng/TintTo.h"

#include "Interpolation.h"
#include "eng/Node.h"

namespace eng {

TintTo* TintTo::create(float seconds, const Color3B& color) { return createAutoreleased<TintTo>(seconds, color); }

bool TintTo::init(float seconds, const Color3B& color) {
    initDuration(seconds);
    endColor = color;
    return true;
}

void TintTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    startColor = node->getColor();
}

void TintTo::update(float progress) {
    if (!target) return;
    // A channel going from 200 to 100 is 175 at progress 0.25, and an easing that overshoots stops
    // at 0 or 255.
    target->setColor(Color3B(detail::lerpByte(startColor.r, endColor.r, progress),
                             detail::lerpByte(startColor.g, endColor.g, progress),
                             detail::lerpByte(startColor.b, endColor.b, progress)));
}

TintTo* TintTo::clone() const { return create(duration, endColor); }

}  // namespace eng
