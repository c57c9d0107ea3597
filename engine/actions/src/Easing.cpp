/*
 * Maps linear progress to eased progress with stateless curves. The ends return exactly 0 and 1,
 * which matters because Sequence and Repeat finish their last timed part only when progress equals
 * 1.
 */
#include "eng/Easing.h"

#include <cmath>

namespace eng::easing {

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Every curve is defined on [0, 1] and pinned to its exact ends there.
bool atStart(float t) { return !(t > 0); }  // not-a-number counts as the start
bool atEnd(float t) { return t >= 1; }
// Zero, negative, infinite or not-a-number rates become 1, a straight line, so easeOut never
// divides by zero.
float validRate(float rate) { return rate > 0 && std::isfinite(rate) ? rate : 1.0f; }
}  // namespace

float linear(float t) {
    if (atStart(t)) return 0;
    if (atEnd(t)) return 1;
    return t;
}

float backIn(float t) {
    if (atStart(t)) return 0;
    if (atEnd(t)) return 1;
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}

float backOut(float t) {
    if (atStart(t)) return 0;
    if (atEnd(t)) return 1;
    float u = t - 1;
    return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
}

float sineInOut(float t) {
    if (atStart(t)) return 0;
    if (atEnd(t)) return 1;
    return -0.5f * (std::cos(kPi * t) - 1);
}

float easeIn(float t, float rate) {
    if (atStart(t)) return 0;
    if (atEnd(t)) return 1;
    // Rate 2 takes 0.5 to 0.25, a slow start.
    return std::pow(t, validRate(rate));
}

float easeOut(float t, float rate) {
    if (atStart(t)) return 0;
    if (atEnd(t)) return 1;
    // Rate 2 takes 0.5 to about 0.71, a fast start.
    return std::pow(t, 1 / validRate(rate));
}

float circleOut(float t) {
    if (atStart(t)) return 0;
    if (atEnd(t)) return 1;
    float u = t - 1;
    return std::sqrt(1 - u * u);
}

}  // namespace eng::easing
