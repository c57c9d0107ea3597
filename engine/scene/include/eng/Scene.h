#pragma once
// Full-screen roots and layers.
#include "eng/Node.h"

namespace eng {

/// The root of what the director shows; sized to the visible design area.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    /// Lets the director slow the frames down while this scene rests: nothing but its ambient
    /// animation moves once no touch or key has come for a while (see Director::setRestingInterval).
    void setRestsWhenStill(bool value) { restsWhenStill = value; }
    bool getRestsWhenStill() const { return restsWhenStill; }

private:
    bool restsWhenStill = false;
};

/// A full-screen grouping node whose position names its lower-left corner.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

/// A layer filled with one colour.
class LayerColor : public Layer {
public:
    /// A layer of `color` covering the visible area.
    static LayerColor* create(const Color4B& color);
    /// A layer of `color` of the given size.
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
};

}  // namespace eng
