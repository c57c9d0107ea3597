#pragma once
// Blending helpers shared by the interval actions.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng::detail {

/// `from` at 0 and exactly `to` at 1, a straight line between (and beyond, for easings that swing).
inline float lerp(float from, float to, float t) { return from * (1 - t) + to * t; }

/// A byte channel blended and rounded; a swing past either end stops at the byte's range.
inline std::uint8_t lerpByte(std::uint8_t from, std::uint8_t to, float t) {
    float value = std::round(lerp(from, to, t));
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

}  // namespace eng::detail
