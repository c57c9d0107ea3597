/*
 * Draws a node's children into an offscreen texture and shows that texture through a sprite. visit
 * refreshes the picture when automatic drawing is on or a redraw was requested, and otherwise
 * shows the previous one again. Screen capture, at the end, hands the saving of the next frame to
 * the screenshot code and reports the path with the result.
 */
#include "eng/RenderTexture.h"

#include <cmath>

#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/Renderer.h"
#include "eng/Screenshot.h"

namespace eng {

RenderTexture* RenderTexture::create(const Size& size) { return createAutoreleased<RenderTexture>(size); }

bool RenderTexture::init(const Size& size) {
    if (!Node::init() || !makeTarget(size)) return false;
    // Calls the base directly, since the override would create a second target for the same size.
    Node::setContentSize(size);
    return true;
}

bool RenderTexture::makeTarget(const Size& size) {
    const float factor = Director::getInstance()->getContentScaleFactor();
    // The comparisons are written in negated form so that a NaN size fails them too.
    if (!(size.width > 0) || !(size.height > 0) || !(size.width * factor <= Texture2D::kMaxSide) ||
        !(size.height * factor <= Texture2D::kMaxSide))
        return false;
    // Rounding up keeps a fractional edge inside the texture: a width of 33.3 at a factor of 1
    // gets 34 pixels.
    Texture2D* texture = Texture2D::createRenderTarget(static_cast<int>(std::ceil(size.width * factor)),
                                                       static_cast<int>(std::ceil(size.height * factor)));
    if (!texture) return false;
    Sprite* shown = Sprite::createWithTexture(texture);
    if (!shown) return false;
    // Both members are replaced only after texture and sprite exist, so a failure leaves the old
    // picture usable.
    target = texture;
    sprite = shown;
    // The picture may be a pixel larger than asked; it is shown at the size asked for.
    sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    sprite->setStretchEnabled(true);
    sprite->setContentSize(size);
    // The sprite is not added as a child, so the node's current colour and opacity have to be
    // passed to each new one.
    updateColor();
    redrawRequested = true;
    return true;
}

void RenderTexture::setContentSize(const Size& size) {
    if (size == contentSize) return;
    if (!makeTarget(size)) return;
    Node::setContentSize(size);
}

void RenderTexture::updateColor() {
    if (!sprite) return;
    sprite->updateDisplayedColor(displayedColor);
    sprite->updateDisplayedOpacity(displayedOpacity);
}

void RenderTexture::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible || !target) return;
    if (autoDraw || redrawRequested) {
        renderer.beginRenderTarget(target.get(), Rect(Vec2::ZERO, contentSize), clearColor);
        // Children are drawn in this node's own coordinates. Its place in the world is applied
        // once, when the sprite is shown below.
        for (Node* child : getChildren()) child->visit(renderer, AffineTransform::IDENTITY);
        renderer.endRenderTarget();
        redrawRequested = false;
    }
    sprite->visit(renderer, getNodeToParentTransform().then(parentToWorld));
}

void ScreenCapture::captureScreen(Callback done, const std::string& fileName) {
    const std::string name = fileName.empty() ? Screenshot::timestampedFileName() : fileName;
    const std::string path = name.front() == '/' ? name : FileUtils::getInstance().getWritablePath() + name;
    Screenshot::saveNextFrame(*Director::getInstance()->getRenderer(), path,
                              [path, done = std::move(done)](bool written) {
                                  if (done) done(written, path);
                              });
}

}  // namespace eng
