/*
 * Shows a percentage of a sprite's picture, either as a wedge turning around a midpoint or as a
 * bar. The shape is first worked out in fractions of the picture, from 0 to 1 on both axes, by
 * radialFan or barCorners. getLocalGeometry turns these fractions into coloured, textured vertices
 * and triangle indices, and draw moves them to world space. The sprite supplies the texture,
 * colour and blend function, but its own draw is not called here.
 */
#include "eng/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

constexpr float kFullTurn = 6.28318530717958647692f;
constexpr float kPercentMax = 100;

Vec2 clampToUnit(const Vec2& v) { return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)}; }

// The angle of `point` seen from `centre`, from 12 o'clock clockwise, in [0, one turn).
float clockwiseAngle(const Vec2& centre, const Vec2& point) {
    // Passing x before y swaps the axes of the usual angle, so zero points up and angles grow
    // clockwise. A point straight to the right gives a quarter turn.
    float angle = std::atan2(point.x - centre.x, point.y - centre.y);
    if (angle < 0) angle += kFullTurn;
    return angle;
}

// Where the ray from `centre` (inside the unit square) in `direction` leaves the square.
Vec2 exitPoint(const Vec2& centre, const Vec2& direction) {
    float t = std::numeric_limits<float>::infinity();
    // Only the edges that the ray heads for are tested, and the nearest one wins; a zero component
    // is skipped, which avoids dividing by zero. From (0.5, 0.5) towards (1, 0), t is 0.5 and the
    // exit is (1, 0.5).
    if (direction.x > 0) t = std::min(t, (1 - centre.x) / direction.x);
    if (direction.x < 0) t = std::min(t, -centre.x / direction.x);
    if (direction.y > 0) t = std::min(t, (1 - centre.y) / direction.y);
    if (direction.y < 0) t = std::min(t, -centre.y / direction.y);
    if (!std::isfinite(t)) t = 0;
    return clampToUnit(centre + direction * t);
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return createAutoreleased<ProgressTimer>(sprite); }

bool ProgressTimer::init(Sprite* initialSprite) {
    if (!initialSprite || !Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setSprite(initialSprite);
    return true;
}

// A null sprite is ignored and the current one stays. The content size is copied at this moment,
// so a sprite resized later has to be set again for the node to follow.
void ProgressTimer::setSprite(Sprite* value) {
    if (!value) return;
    sprite = value;
    setContentSize(value->getContentSize());
}

void ProgressTimer::setPercentage(float percent) {
    // A clamp lets NaN through, so the value is tested first. Infinity also ends up as 0, not 100.
    percentage = std::isfinite(percent) ? std::clamp(percent, 0.0f, kPercentMax) : 0.0f;
}

void ProgressTimer::setMidpoint(const Vec2& value) { midpoint = clampToUnit(value); }

void ProgressTimer::setBarChangeRate(const Vec2& value) { barChangeRate = clampToUnit(value); }

// Lists the outline of the wedge: the midpoint, the point straight above it on the top edge, the
// corners swept past, and the point where the sweep ends. At 25 percent around the middle this is
// (0.5, 0.5), (0.5, 1), (1, 1) and (1, 0.5). An empty sweep gives an empty list.
std::vector<Vec2> ProgressTimer::radialFan() const {
    std::vector<Vec2> fan;
    const float sweep = percentage / kPercentMax * kFullTurn;
    if (sweep <= 0) return fan;
    const Vec2 centre = midpoint;
    // Counter-clockwise is the clockwise sweep seen in a mirror.
    auto angleOf = [&](const Vec2& p) {
        const float a = clockwiseAngle(centre, p);
        // An angle of zero stays zero when mirrored; otherwise a corner at the starting line would
        // count as a full turn away.
        return reverseDirection && a > 0 ? kFullTurn - a : a;
    };
    fan.push_back(centre);
    fan.push_back(Vec2(centre.x, 1));
    std::vector<std::pair<float, Vec2>> corners;
    for (const Vec2 corner : {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)}) {
        if (corner == centre) continue;
        const float a = angleOf(corner);
        // Both ends are excluded because the starting point and the exit point are added
        // separately.
        if (a > 0 && a < sweep) corners.emplace_back(a, corner);
    }
    // The triangles join neighbouring points, so the corners must follow the sweep. In the reverse
    // direction they are met in the opposite order to the list above.
    std::sort(corners.begin(), corners.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    for (const auto& corner : corners) fan.push_back(corner.second);
    const Vec2 direction(reverseDirection ? -std::sin(sweep) : std::sin(sweep), std::cos(sweep));
    fan.push_back(exitPoint(centre, direction));
    return fan;
}

std::vector<Vec2> ProgressTimer::barCorners() const {
    const float shown = percentage / kPercentMax;
    const Vec2 from = reverseDirection ? Vec2(1 - midpoint.x, 1 - midpoint.y) : midpoint;
    // A change rate of 1 lets an axis grow with the percentage, and 0 keeps it at full extent. At
    // 40 percent, a rate of (1, 0) gives a width of 0.4 and a height of 1.
    const float extentX = (1 - barChangeRate.x) + barChangeRate.x * shown;
    const float extentY = (1 - barChangeRate.y) + barChangeRate.y * shown;
    if (extentX <= 0 || extentY <= 0) return {};
    // The bar is centred on the midpoint and then pushed back inside the picture. With a midpoint
    // x of 0 and a width of 0.4, the left edge goes from -0.2 to 0, so the bar grows to the right.
    const float left = std::clamp(from.x - extentX / 2, 0.0f, 1 - extentX);
    const float bottom = std::clamp(from.y - extentY / 2, 0.0f, 1 - extentY);
    // This corner order must match the fixed indices that getLocalGeometry uses for bars.
    return {Vec2(left, bottom), Vec2(left + extentX, bottom), Vec2(left, bottom + extentY), Vec2(left + extentX, bottom + extentY)};
}

ProgressTimer::Geometry ProgressTimer::getLocalGeometry() const {
    Geometry geometry;
    if (!sprite || !sprite->getTexture()) return geometry;
    const std::vector<Vec2> fractions = type == Type::RADIAL ? radialFan() : barCorners();
    if (fractions.size() < 3) return geometry;
    const Rect picture = sprite->getPictureRect();
    const Color4B base = sprite->getVertexColor();
    const float alpha = displayedOpacity / 255.0f;
    // Opacity scales the colour channels along with alpha, as premultiplied blending needs.
    const Color4B color(static_cast<std::uint8_t>(base.r * displayedColor.r / 255 * alpha + 0.5f),
                        static_cast<std::uint8_t>(base.g * displayedColor.g / 255 * alpha + 0.5f),
                        static_cast<std::uint8_t>(base.b * displayedColor.b / 255 * alpha + 0.5f),
                        static_cast<std::uint8_t>(base.a * alpha + 0.5f));
    for (const Vec2& f : fractions) {
        // Flips mirror the picture; the fractions name places on the picture as it shows.
        const Vec2 position(picture.getMinX() + f.x * picture.size.width, picture.getMinY() + f.y * picture.size.height);
        geometry.vertices.push_back({position, sprite->texCoordForFraction(f), color});
    }
    if (type == Type::RADIAL) {
        const auto count = static_cast<std::uint16_t>(geometry.vertices.size());
        // Every triangle shares vertex 0, the midpoint: four points give (0, 1, 2) and (0, 2, 3).
        for (std::uint16_t i = 1; i + 1 < count; ++i) geometry.indices.insert(geometry.indices.end(), {0, i, static_cast<std::uint16_t>(i + 1)});
    } else {
        geometry.indices = {0, 1, 2, 2, 1, 3};
    }
    return geometry;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& toWorld) {
    // The geometry is rebuilt for each draw, so moving its vertices to world space in place does
    // not add up over frames. The test for empty indices also covers a missing sprite or texture.
    scratch = getLocalGeometry();
    if (scratch.indices.empty()) return;
    for (Vertex& v : scratch.vertices) v.position = toWorld.apply(v.position);
    renderer.drawTriangles(sprite->getTexture(), scratch.vertices.data(), scratch.vertices.size(), scratch.indices.data(),
                           scratch.indices.size(), sprite->getBlendFunc());
}

}  // namespace eng
