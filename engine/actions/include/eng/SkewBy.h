#pragma once
// Slanting a node over time.
#include "eng/ActionInterval.h"

namespace eng {

/// Adds to its node's skew angles (degrees).
class SkewBy : public ActionInterval {
public:
    /// A skew by (`degreesX`, `degreesY`) over `seconds`.
    static SkewBy* create(float seconds, float degreesX, float degreesY);
    bool init(float seconds, float degreesX, float degreesY);
    void startWithTarget(Node* node) override;
    void update(float progress) override;
    SkewBy* clone() const override;
    /// The skew back by the opposite angles.
    SkewBy* reverse() const override;

private:
    float deltaX = 0, deltaY = 0;
    float startX = 0, startY = 0;
};

}  // namespace eng
