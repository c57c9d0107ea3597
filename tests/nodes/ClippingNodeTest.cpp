/*
 * Checks the order, mask flags and clip depths with which clipping nodes draw, and when their
 * stencils run. Most tests hang small squares under the fixture's scene, draw one frame and read
 * the quads back from the null renderer in drawing order; the one about running state needs no
 * frame.
 */
#include <gtest/gtest.h>

#include "NodesFixture.h"
#include "eng/ClippingNode.h"

namespace {

using eng::ClippingNode;
using eng::Color4B;
using eng::LayerColor;

class ClippingNodeTest : public nodes_test::NodesFixture {
protected:
    // The shade doubles as a tag: it comes back as the red value of a record and tells which
    // square was drawn.
    static LayerColor* square(std::uint8_t shade) { return LayerColor::create(Color4B(shade, shade, shade, 255), 10, 10); }
};

TEST_F(ClippingNodeTest, DrawsTheStencilIntoTheMaskThenTheChildrenClipped) {
    ClippingNode* clip = ClippingNode::create(square(1));
    clip->addChild(square(2));
    scene->addChild(clip);
    scene->addChild(square(3));
    const auto records = drawFrame();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[0].isMask);
    // The mask quad itself is already recorded at depth 1, so the depth goes up before the stencil
    // is drawn.
    EXPECT_EQ(records[0].clipDepth, 1);
    EXPECT_EQ(records[0].quad.topLeft.color.r, 1);
    EXPECT_FALSE(records[1].isMask);
    EXPECT_EQ(records[1].clipDepth, 1);
    EXPECT_EQ(records[1].quad.topLeft.color.r, 2);
    EXPECT_EQ(records[2].clipDepth, 0) << "what follows the clipping node is not clipped";
    EXPECT_EQ(stage.getRenderer().getClipDepth(), 0);
}

TEST_F(ClippingNodeTest, NestedClipsStackAndAClipWithoutStencilClipsNothing) {
    ClippingNode* outer = ClippingNode::create(square(1));
    ClippingNode* inner = ClippingNode::create(square(2));
    inner->setInverted(true);
    inner->addChild(square(3));
    outer->addChild(inner);
    ClippingNode* open = ClippingNode::create();
    open->addChild(square(4));
    scene->addChild(outer);
    scene->addChild(open);
    const auto records = drawFrame();
    // In order: the outer stencil, the inner stencil, the inner child and the child of the node
    // without a stencil. The inner two sit at depth 2, one level for each enclosing clip.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].clipDepth, 2);
    EXPECT_TRUE(records[1].isMask);
    EXPECT_EQ(records[2].clipDepth, 2);
    EXPECT_FALSE(records[2].isMask);
    EXPECT_EQ(records[3].clipDepth, 0);
}

TEST_F(ClippingNodeTest, TheStencilIsOnStageWithTheClippingNode) {
    LayerColor* stencil = square(1);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.5f);
    EXPECT_FALSE(stencil->isRunning());
    scene->addChild(clip);
    EXPECT_TRUE(stencil->isRunning()) << "so that actions on the stencil run";
    LayerColor* replacement = square(2);
    clip->setStencil(replacement);
    // Replacing the stencil takes the old one off stage and brings the new one on at once, without
    // a frame in between.
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_TRUE(replacement->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(replacement->isRunning());
}

TEST_F(ClippingNodeTest, StencilFollowsTheClippingNodesTransform) {
    LayerColor* stencil = square(1);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(100, 200);
    scene->addChild(clip);
    const auto records = drawFrame();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].quad.bottomLeft.position, eng::Vec2(100, 200));
}

}  // namespace
