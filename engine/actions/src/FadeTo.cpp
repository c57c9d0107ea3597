/*
 * Blends a node's opacity from its value at start to a fixed end, which FadeIn sets to 255 and
 * FadeOut to 0.
 */
#include "eng/FadeTo.h"

#include "Interpolation.h"
#include "eng/Node.h"

namespace eng {

namespace {
constexpr std::uint8_t kOpaque = 255;
constexpr std::uint8_t kTransparent = 0;
}  // namespace

FadeTo* FadeTo::create(float seconds, std::uint8_t opacity) { return createAutoreleased<FadeTo>(seconds, opacity); }

bool FadeTo::init(float seconds, std::uint8_t opacity) {
    initDuration(seconds);
    endOpacity = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* node) {
    ActionInterval::startWithTarget(node);
    // Read at each start rather than at creation, so the fade begins from what earlier actions
    // left.
    startOpacity = node->getOpacity();
}

void FadeTo::update(float progress) {
    // From 255 to 0, progress 0.25 gives 191.25, rounded to 191.
    if (target) target->setOpacity(detail::lerpByte(startOpacity, endOpacity, progress));
}

FadeTo* FadeTo::clone() const { return create(duration, endOpacity); }

FadeIn* FadeIn::create(float seconds) { return createAutoreleased<FadeIn>(seconds); }
bool FadeIn::init(float seconds) { return FadeTo::init(seconds, kOpaque); }
FadeIn* FadeIn::clone() const { return create(duration); }
// Fades to 0, not back to the opacity the fade-in began with.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration); }

FadeOut* FadeOut::create(float seconds) { return createAutoreleased<FadeOut>(seconds); }
bool FadeOut::init(float seconds) { return FadeTo::init(seconds, kTransparent); }
FadeOut* FadeOut::clone() const { return create(duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration); }

}  // namespace eng
