#pragma once
// Scaling a node over time, on both axes or on each separately.
#include "eng/ActionInterval.h"

namespace eng {

/// Scales its node to given factors and ends exactly on them.
class ScaleTo : public ActionInterval {
public:
    /// A scale to `scale` on both axes over `seconds`.
    static ScaleTo* create(float seconds, float scale);
    /// A scale to (`scaleX`, `scaleY`) over `seconds`.
    static ScaleTo* create(float seconds, float scaleX, float scaleY);
    bool init(float seconds, float scaleX, float scaleY);
    void startWithTarget(Node* node) override;
    void update(float progress) override;
    ScaleTo* clone() const override;

private:
    float endX = 1, endY = 1;
    float startX = 1, startY = 1;
};

/// Multiplies its node's scale by given factors.
class ScaleBy : public ActionInterval {
public:
    /// A scale by `factor` on both axes over `seconds`.
    static ScaleBy* create(float seconds, float factor);
    /// A scale by (`factorX`, `factorY`) over `seconds`.
    static ScaleBy* create(float seconds, float factorX, float factorY);
    bool init(float seconds, float factorX, float factorY);
    void startWithTarget(Node* node) override;
    void update(float progress) override;
    ScaleBy* clone() const override;
    /// The scale by the inverse factors; null when a factor is zero.
    ScaleBy* reverse() const override;

private:
    float factorX = 1, factorY = 1;
    float startX = 1, startY = 1;
};

}  // namespace eng
