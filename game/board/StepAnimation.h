#pragma once
// The stepped growth and shrinking that dice and cells share: 13 scale steps of 1/24 s each.
#include <array>

#include "eng/Sequence.h"

namespace board {

/// One step of the board's stepped animations.
inline constexpr float kAnimationStep = 1.0f / 24.0f;
/// The fractions of the resting scale a growing node passes through, one per step.
inline constexpr std::array<float, 13> kGrowFactors{0.0187f, 0.0425f, 0.06122f, 0.102f, 0.2f, 0.685f, 0.85f,
                                                    0.918f,  0.947f,  0.971f,   0.984f, 0.99f, 1.0f};
/// The same for a node shrinking away.
inline constexpr std::array<float, 13> kShrinkFactors{0.99f, 0.984f, 0.971f, 0.947f, 0.918f, 0.85f, 0.685f,
                                                      0.2f,  0.102f, 0.06122f, 0.0425f, 0.0187f, 0.0f};

/// A sequence that grows a node to `restScale` in the 13 steps (the node starts at scale 0).
eng::Sequence* createGrowSteps(float restScale);
/// A sequence that shrinks a node from `restScale` to nothing in the 13 steps.
eng::Sequence* createShrinkSteps(float restScale);

}  // namespace board
