#pragma once
// Changing a node's opacity over time.
#include <cstdint>

#include "eng/ActionInterval.h"

namespace eng {

/// Changes its node's opacity to a value and ends exactly on it.
class FadeTo : public ActionInterval {
public:
    /// A fade to `opacity` (0 transparent, 255 opaque) over `seconds`.
    static FadeTo* create(float seconds, std::uint8_t opacity);
    bool init(float seconds, std::uint8_t opacity);
    void startWithTarget(Node* node) override;
    void update(float progress) override;
    FadeTo* clone() const override;
    /// The opacity the fade ends on.
    std::uint8_t getEndOpacity() const { return endOpacity; }

private:
    std::uint8_t endOpacity = 255;
    std::uint8_t startOpacity = 255;
};

/// Fades its node to fully opaque.
class FadeIn : public FadeTo {
public:
    /// A fade in over `seconds`.
    static FadeIn* create(float seconds);
    bool init(float seconds);
    FadeIn* clone() const override;
    /// A fade out over the same time.
    FadeTo* reverse() const override;
};

/// Fades its node to fully transparent.
class FadeOut : public FadeTo {
public:
    /// A fade out over `seconds`.
    static FadeOut* create(float seconds);
    bool init(float seconds);
    FadeOut* clone() const override;
    /// A fade in over the same time.
    FadeTo* reverse() const override;
};

}  // namespace eng
