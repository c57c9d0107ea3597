#pragma once
// Turning a node over time (degrees, clockwise, as Node::setRotation).
#include "eng/ActionInterval.h"

namespace eng {

/// Turns its node to an angle the short way round (never more than half a turn), ending with the
/// rotation set to exactly the angle asked for.
class RotateTo : public ActionInterval {
public:
    /// A turn to `degrees` over `seconds`.
    static RotateTo* create(float seconds, float degrees);
    bool init(float seconds, float degrees);
    void startWithTarget(Node* node) override;
    void update(float progress) override;
    RotateTo* clone() const override;

private:
    float endAngle = 0;
    float startAngle = 0;
    float turn = 0;
};

/// Turns its node by an angle (any size, several turns included).
class RotateBy : public ActionInterval {
public:
    /// A turn by `degrees` over `seconds`.
    static RotateBy* create(float seconds, float degrees);
    bool init(float seconds, float degrees);
    void startWithTarget(Node* node) override;
    void update(float progress) override;
    RotateBy* clone() const override;
    /// The turn back by the opposite angle.
    RotateBy* reverse() const override;

private:
    float angle = 0;
    float startAngle = 0;
};

}  // namespace eng
