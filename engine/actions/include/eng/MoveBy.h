#pragma once
// Moving a node over time.
#include "eng/ActionInterval.h"
#include "eng/Geometry.h"

namespace eng {

/// Moves its node by an offset. If something else moves the node meanwhile, the offset is added on
/// top of that movement instead of fighting it.
class MoveBy : public ActionInterval {
public:
    /// A move by `delta` over `seconds`.
    static MoveBy* create(float seconds, const Vec2& delta);
    bool init(float seconds, const Vec2& delta);
    void startWithTarget(Node* node) override;
    void update(float progress) override;
    MoveBy* clone() const override;
    /// The move back by the opposite offset.
    MoveBy* reverse() const override;

private:
    Vec2 delta;
    Vec2 startPosition;
    Vec2 previousPosition;
};

/// Moves its node to a position and ends exactly there.
class MoveTo : public ActionInterval {
public:
    /// A move to `position` over `seconds`.
    static MoveTo* create(float seconds, const Vec2& position);
    bool init(float seconds, const Vec2& position);
    void startWithTarget(Node* node) override;
    void update(float progress) override;
    MoveTo* clone() const override;

private:
    Vec2 endPosition;
    Vec2 startPosition;
    Vec2 previousPosition;
    Vec2 outsideShift;
};

}  // namespace eng
