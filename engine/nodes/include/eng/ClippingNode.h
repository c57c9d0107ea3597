#pragma once
// A node whose children show only where its stencil is drawn (or, inverted, only where it is not):
// the shine sweeping across a die's face, the dimming that leaves the board clear.
#include "eng/Node.h"

namespace eng {

/// Clips its children to the shape of a stencil node.
class ClippingNode : public Node {
public:
    /// A clipping node without a stencil (it draws its children unclipped until it gets one).
    static ClippingNode* create();
    /// A clipping node with `stencil`, placed in the clipping node's own space.
    static ClippingNode* create(Node* stencil);
    bool init() override;
    bool init(Node* stencil);

    /// The node whose drawing marks the clip; it is not a child, but it enters and leaves the
    /// stage with the clipping node so that its actions run.
    Node* getStencil() const { return stencil.get(); }
    void setStencil(Node* value);
    /// Only stencil texels more opaque than this mark the clip; 1 (the default) takes the stencil's
    /// whole shapes whatever their alpha.
    float getAlphaThreshold() const { return alphaThreshold; }
    void setAlphaThreshold(float value) { alphaThreshold = value; }
    /// With this on, the children show everywhere except where the stencil is.
    bool isInverted() const { return inverted; }
    void setInverted(bool value) { inverted = value; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    ClippingNode() = default;

private:
    RefPtr<Node> stencil;
    float alphaThreshold = 1;
    bool inverted = false;
};

}  // namespace eng
