#pragma once
// Changing a node's content size over time (a stretched die shrinking back, a nine-slice growing).
#include "eng/ActionInterval.h"
#include "eng/Geometry.h"

namespace eng {

/// Changes its node's content size to a size and ends exactly on it.
class ResizeTo : public ActionInterval {
public:
    /// A resize to `size` over `seconds`.
    static ResizeTo* create(float seconds, const Size& size);
    bool init(float seconds, const Size& size);
    void startWithTarget(Node* node) override;
    void update(float progress) override;
    ResizeTo* clone() const override;

private:
    Size endSize;
    Size startSize;
};

/// Changes its node's content size by a difference in width and height.
class ResizeBy : public ActionInterval {
public:
    /// A resize by (`deltaWidth`, `deltaHeight`) over `seconds`.
    static ResizeBy* create(float seconds, float deltaWidth, float deltaHeight);
    bool init(float seconds, float deltaWidth, float deltaHeight);
    void startWithTarget(Node* node) override;
    void update(float progress) override;
    ResizeBy* clone() const override;
    /// The resize back by the opposite difference.
    ResizeBy* reverse() const override;

private:
    float deltaWidth = 0, deltaHeight = 0;
    Size startSize;
};

}  // namespace eng
