#pragma once
// Changing a node's colour over time.
#include "eng/ActionInterval.h"
#include "eng/Color.h"

namespace eng {

/// Changes its node's colour to another and ends exactly on it.
class TintTo : public ActionInterval {
public:
    /// A tint to `color` over `seconds`.
    static TintTo* create(float seconds, const Color3B& color);
    bool init(float seconds, const Color3B& color);
    void startWithTarget(Node* node) override;
    void update(float progress) override;
    TintTo* clone() const override;

private:
    Color3B endColor;
    Color3B startColor;
};

}  // namespace eng
