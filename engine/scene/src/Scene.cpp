/*
 * Sets up the window-sized container nodes and a rectangle filled with one colour. The containers
 * read the window size once, at init, and are placed by their corner while the middle stays the
 * pivot. The coloured layer builds on that set-up and keeps its fill in the node's colour and
 * opacity, so cascading parents tint and fade it.
 */
#include "eng/Scene.h"

#include "eng/Director.h"
#include "eng/Renderer.h"

namespace eng {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    // Reached before autorelease, so nothing else owns the layer and it is deleted directly.
    delete layer;
    return nullptr;
}

bool LayerColor::init() {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(Color4B::TRANSPARENT_BLACK, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& c, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(c.r, c.g, c.b));
    setOpacity(c.a);
    // Has to follow Layer::init, which sets the window size.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (displayedOpacity == 0) return;
    float alpha = displayedOpacity / 255.0f;
    // Colour is multiplied by alpha to suit the premultiplied blend, and 0.5 rounds to nearest:
    // red 200 at opacity 128 gives 100.
    Color4B premultiplied(static_cast<std::uint8_t>(displayedColor.r * alpha + 0.5f),
                          static_cast<std::uint8_t>(displayedColor.g * alpha + 0.5f),
                          static_cast<std::uint8_t>(displayedColor.b * alpha + 0.5f), displayedOpacity);
    const float w = contentSize.width, h = contentSize.height;
    Quad quad{{toWorld.apply(Vec2(0, 0)), {0, 1}, premultiplied},
              {toWorld.apply(Vec2(w, 0)), {1, 1}, premultiplied},
              {toWorld.apply(Vec2(0, h)), {0, 0}, premultiplied},
              {toWorld.apply(Vec2(w, h)), {1, 0}, premultiplied}};
    renderer.drawQuads(nullptr, &quad, 1, BlendFunc::PREMULTIPLIED);
}

}  // namespace eng
