#pragma once
// A sprite shown in part, as a percentage: the level ring that fills clockwise, the countdown bar
// that empties toward one end. Progress actions (ProgressTo, ProgressFromTo) drive it.
//
// Radial: a triangle fan around the midpoint, from 12 o'clock clockwise (counter-clockwise when
// reversed) over percentage × 360°.
// Bar: a rectangle of the picture. Along each axis its extent is (1 − rate) + rate × percentage of
// the picture (a rate of 0 keeps the axis whole), centred on the midpoint and pushed inside the
// picture, so a midpoint of 0 grows from the left or bottom edge and 1 from the right or top edge.
// Reversed, the midpoint is mirrored.
#include <cstdint>
#include <vector>

#include "eng/Node.h"
#include "eng/ProgressTo.h"
#include "eng/Renderer.h"
#include "eng/Sprite.h"

namespace eng {

/// Shows part of a sprite's picture.
class ProgressTimer : public Node, public ProgressTarget {
public:
    /// How the shown part grows: a sweep around the midpoint, or a rectangle from it.
    enum class Type { RADIAL, BAR };

    /// A radial timer over `sprite` at 0 %; null without a sprite. The timer draws the sprite's
    /// picture in its own space: the sprite's position, anchor, scale and rotation do not matter
    /// (scale or turn the timer instead); its colour and opacity tint the timer's.
    static ProgressTimer* create(Sprite* sprite);
    bool init(Sprite* sprite);

    /// The sprite whose picture is shown in part (null is ignored).
    Sprite* getSprite() const { return sprite.get(); }
    void setSprite(Sprite* value);
    /// Radial (the default) or bar.
    Type getType() const { return type; }
    void setType(Type value) { type = value; }
    /// The part shown, from 0 to 100 (values outside are clamped).
    float getPercentage() const override { return percentage; }
    void setPercentage(float percent) override;
    /// The centre of the radial fan, or where a bar grows from, as fractions of the picture.
    const Vec2& getMidpoint() const { return midpoint; }
    void setMidpoint(const Vec2& value);
    /// How much each axis of a bar follows the percentage (0 to 1 per axis).
    const Vec2& getBarChangeRate() const { return barChangeRate; }
    void setBarChangeRate(const Vec2& value);
    /// Sweeps counter-clockwise, or grows a bar from the mirrored midpoint.
    bool isReverseDirection() const { return reverseDirection; }
    void setReverseDirection(bool value) { reverseDirection = value; }

    /// The vertices of the shown part in the timer's own space, and their triangles.
    struct Geometry {
        std::vector<Vertex> vertices;
        std::vector<std::uint16_t> indices;
    };
    Geometry getLocalGeometry() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    ProgressTimer() = default;

private:
    std::vector<Vec2> radialFan() const;
    std::vector<Vec2> barCorners() const;

    RefPtr<Sprite> sprite;
    Type type = Type::RADIAL;
    float percentage = 0;
    Vec2 midpoint{0.5f, 0.5f};
    Vec2 barChangeRate{1, 1};
    bool reverseDirection = false;
    Geometry scratch;
};

}  // namespace eng
