/*
 * Draws a node and its children through the shape of a stencil node. The stencil is held apart
 * from the children, so the enter, exit and cleanup calls are passed on to it by hand, after the
 * node's own. In visit the stencil is rendered between beginClipMask and beginClipContent, and the
 * content then runs until endClip.
 */
#include "eng/ClippingNode.h"

#include "eng/Renderer.h"

namespace eng {

ClippingNode* ClippingNode::create() { return createAutoreleased<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) { return createAutoreleased<ClippingNode>(stencil); }

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* initialStencil) {
    if (!Node::init()) return false;
    setStencil(initialStencil);
    return true;
}

void ClippingNode::setStencil(Node* value) {
    if (value == stencil.get()) return;
    // Keeps the old stencil alive for its exit calls once the member holds the new one.
    RefPtr<Node> old = stencil;
    stencil = value;
    if (running) {
        if (old) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        if (stencil) {
            stencil->onEnter();
            stencil->onEnterTransitionDidFinish();
        }
    }
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible) return;
    if (!stencil) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // The stencil lies in this node's space, as a child would; Node::visit below gets the parent's
    // transform.
    const AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
    renderer.beginClipMask(alphaThreshold, inverted);
    stencil->visit(renderer, toWorld);
    renderer.beginClipContent();
    Node::visit(renderer, parentToWorld);
    renderer.endClip();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil) stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil) stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    Node::onExitTransitionDidStart();
    if (stencil) stencil->onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    Node::onExit();
    if (stencil) stencil->onExit();
}

void ClippingNode::cleanup() {
    Node::cleanup();
    if (stencil) stencil->cleanup();
}

}  // namespace eng
