#include "eng/Renderer.h"

#include <algorithm>
#include <cmath>

#include "eng/Texture2D.h"

namespace eng {

const BlendFunc BlendFunc::PREMULTIPLIED{1, 0x0303};
const BlendFunc BlendFunc::ADDITIVE{1, 1};

namespace {
// A plain pointer, never destroyed: textures made while statics are torn down at exit find none.
Renderer* activeRenderer = nullptr;
}  // namespace

// Transforms of upright nodes give corners that line up exactly; this only absorbs rounding.
constexpr float kCornerSlack = 1e-3f;
// ONE, ZERO and ONE, ONE_MINUS_SRC_ALPHA at full opacity write the source alone.
constexpr unsigned kOne = 1, kZero = 0, kOneMinusSourceAlpha = 0x0303;

bool hidesEverythingBelow(const Texture2D* texture, const Quad& quad, BlendFunc blend, const Rect& area) {
    if (blend.source != kOne || (blend.destination != kZero && blend.destination != kOneMinusSourceAlpha)) return false;
    if (texture && (!texture->isOpaque() || texture->isRenderTarget())) return false;
    for (const Vertex* corner : {&quad.bottomLeft, &quad.bottomRight, &quad.topLeft, &quad.topRight})
        if (corner->color.a != 255) return false;
    const auto same = [](float a, float b) { return std::fabs(a - b) <= kCornerSlack; };
    const bool isUpright = same(quad.bottomLeft.position.x, quad.topLeft.position.x) &&
                           same(quad.bottomRight.position.x, quad.topRight.position.x) &&
                           same(quad.bottomLeft.position.y, quad.bottomRight.position.y) &&
                           same(quad.topLeft.position.y, quad.topRight.position.y);
    if (!isUpright) return false;
    const float left = std::min(quad.bottomLeft.position.x, quad.bottomRight.position.x);
    const float right = std::max(quad.bottomLeft.position.x, quad.bottomRight.position.x);
    const float bottom = std::min(quad.bottomLeft.position.y, quad.topLeft.position.y);
    const float top = std::max(quad.bottomLeft.position.y, quad.topLeft.position.y);
    return left <= area.getMinX() + kCornerSlack && right >= area.getMaxX() - kCornerSlack &&
           bottom <= area.getMinY() + kCornerSlack && top >= area.getMaxY() - kCornerSlack;
}

bool changesNothing(const Quad& quad, BlendFunc blend) {
    // With a transparent source, ONE and ONE_MINUS_SRC_ALPHA both keep the destination whole.
    if (blend.destination != kOne && blend.destination != kOneMinusSourceAlpha) return false;
    for (const Vertex* corner : {&quad.bottomLeft, &quad.bottomRight, &quad.topLeft, &quad.topRight})
        if (corner->color.r | corner->color.g | corner->color.b | corner->color.a) return false;
    return true;
}

Renderer* Renderer::getActive() { return activeRenderer; }

void Renderer::setActive(Renderer* renderer) { activeRenderer = renderer; }

void Renderer::deliverCaptures() {
    if (captures.empty()) return;
    std::vector<CaptureCallback> waiting;
    waiting.swap(captures);
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!readPixels(rgba, width, height)) {
        rgba.clear();
        width = height = 0;
    }
    for (auto& done : waiting) done(rgba, width, height);
}

}  // namespace eng
