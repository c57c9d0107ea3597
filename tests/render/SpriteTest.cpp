// Sprites as the null renderer sees them: order, batching, geometry, colour, nine-slice.
#include <gtest/gtest.h>

#include <string>

#include "RenderFixture.h"
#include "eng/Animate.h"
#include "eng/Sprite.h"

namespace eng {
namespace {

// Checks what sprites produce, either by reading their local quads directly or by drawing one
// frame and examining the quads, textures and draw call counts that the null renderer recorded.
// Sprites use small one-colour textures, so they are told apart by texture, position and texture
// coordinates rather than by pixels. Positions grow upwards, while texture coordinates grow
// downwards from the top of the picture, so the expected values for the two run in opposite
// vertical directions. Drawing tests must add their nodes to the fixture's scene before running a
// frame.
constexpr float kEpsilon = 1e-3f;

void expectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kEpsilon) << what;
    EXPECT_NEAR(actual.y, expected.y, kEpsilon) << what;
}

// Takes the extremes over all four corners, so the result is right whichever corner a flip or turn
// has put on the left or at the bottom. The orientation is lost that way, which is why the tests
// check single corners as well.
Rect quadBounds(const Quad& q) {
    const float minX = std::min({q.bottomLeft.position.x, q.bottomRight.position.x, q.topLeft.position.x, q.topRight.position.x});
    const float maxX = std::max({q.bottomLeft.position.x, q.bottomRight.position.x, q.topLeft.position.x, q.topRight.position.x});
    const float minY = std::min({q.bottomLeft.position.y, q.bottomRight.position.y, q.topLeft.position.y, q.topRight.position.y});
    const float maxY = std::max({q.bottomLeft.position.y, q.bottomRight.position.y, q.topLeft.position.y, q.topRight.position.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

class SpriteTest : public testing::StageTest {};

TEST_F(SpriteTest, CreationFailsWithoutAPicture) {
    testing::ScratchFolder folder;
    // The length is passed explicitly and covers the eight-byte PNG signature plus two stray
    // bytes, so the file looks like a PNG at its start but holds no picture.
    folder.write("damaged.png", std::string("\x89PNG\r\n\x1a\nxx", 10));
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(Sprite::create("damaged.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("absent.png"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    // Creating a sprite with no arguments is not a failure: it gives a sprite with no quads and
    // zero size.
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getQuadCount(), 0u);
    EXPECT_EQ(empty->getContentSize(), Size::ZERO);
}

TEST_F(SpriteTest, ContentSizeIsThePictureInDesignUnits) {
    // With a factor of 1.35 the 270 × 135 pixel picture measures 200 × 100 units. The factor has
    // no exact float value, hence the tolerance.
    setContentScale(1.35f);
    testing::ScratchFolder folder;
    folder.write("panel.png", testing::solidPng(270, 135, Color4B::WHITE));
    Sprite* fromFile = Sprite::create("panel.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_NEAR(fromFile->getContentSize().width, 200, kEpsilon);
    EXPECT_NEAR(fromFile->getContentSize().height, 100, kEpsilon);
    EXPECT_EQ(fromFile->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);

    // The size must come from the untrimmed 135 × 54 pixels, giving 100 × 40 units. The visible
    // rectangle is only 27 pixels high and would give 20.
    SpriteFrame* frame = SpriteFrame::create(fromFile->getTexture(), Rect(0, 0, 135, 27), false, Vec2::ZERO, Size(135, 54));
    Sprite* fromFrame = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(fromFrame, nullptr);
    EXPECT_NEAR(fromFrame->getContentSize().width, 100, kEpsilon);
    EXPECT_NEAR(fromFrame->getContentSize().height, 40, kEpsilon);
}

TEST_F(SpriteTest, DrawingFollowsZOrderThenArrival) {
    // Each sprite has its own texture, so the record tells them apart.
    struct Child {
        const char* name;
        int z;
    };
    // Children with a negative z are drawn before their parent and the others after it. Equal
    // values keep the order of adding, so b precedes e and a precedes d.
    const Child children[] = {{"a", 0}, {"b", -1}, {"c", 2}, {"d", 0}, {"e", -1}, {"f", 1}};
    Sprite* parent = Sprite::createWithTexture(solidTexture(2, 2));
    scene->addChild(parent);
    std::map<const Texture2D*, std::string> names{{parent->getTexture(), "parent"}};
    for (const Child& child : children) {
        Sprite* sprite = Sprite::createWithTexture(solidTexture(2, 2));
        names[sprite->getTexture()] = child.name;
        parent->addChild(sprite, child.z, child.name);
    }
    // Each call runs a whole frame, so it sees changes made to the children since the previous
    // call.
    auto drawnOrder = [&] {
        std::string order;
        for (const auto& record : drawFrame()) order += names[record.texture] + " ";
        return order;
    };
    EXPECT_EQ(drawnOrder(), "b e parent a d f c ");
    // The z value stays 0; the call alone makes a the latest arrival among its equals, so it now
    // follows d.
    parent->reorderChild(parent->getChildByName("a"), 0);
    EXPECT_EQ(drawnOrder(), "b e parent d a f c ") << "a re-ordered child goes in front of its equals";
    parent->getChildByName("c")->setVisible(false);
    EXPECT_EQ(drawnOrder(), "b e parent d a f ");
}

TEST_F(SpriteTest, SpritesOfOneTextureBatchIntoOneDrawCall) {
    Texture2D* sheet = solidTexture(8, 8);
    for (int i = 0; i < 100; ++i) {
        // The rectangle alternates between the left and right half of the sheet, and position and
        // rotation differ as well. None of these may split the batch, since all sprites share one
        // texture and blend function.
        Sprite* sprite = Sprite::createWithTexture(sheet, Rect(i % 2 * 4, 0, 4, 4));
        sprite->setPosition(static_cast<float>(i * 7 % 800), static_cast<float>(i * 13 % 1280));
        sprite->setRotation(static_cast<float>(i));
        scene->addChild(sprite);
    }
    drawFrame();
    EXPECT_EQ(renderer->getLastFrameStats().drawCalls, 1u);
    EXPECT_EQ(renderer->getLastFrameStats().quads, 100u);
}

struct BatchCase {
    const char* pattern;  // a: texture A, b: texture B, +: texture A drawn additively, c: a colour layer
    std::size_t drawCalls;
};

// The parameter interface is mixed in separately because the stage fixture already derives from
// the framework's test class, and the usual parameterised base would bring in a second copy of it.
class BatchSplitTest : public testing::StageTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(BatchSplitTest, TextureBlendAndPlainColourChangesSplitBatches) {
    Texture2D* a = solidTexture(4, 4);
    Texture2D* b = solidTexture(4, 4);
    // Nodes are added with equal z in pattern order, so the string is also the drawing order.
    for (const char* p = GetParam().pattern; *p; ++p) {
        if (*p == 'c') {
            scene->addChild(LayerColor::create(Color4B(1, 2, 3, 255), 10, 10));
            continue;
        }
        // Only the letter b selects the second texture, so a plus sign keeps the first one and
        // differs from its neighbours by blending alone.
        Sprite* sprite = Sprite::createWithTexture(*p == 'b' ? b : a);
        if (*p == '+') sprite->setBlendFunc(BlendFunc::ADDITIVE);
        scene->addChild(sprite);
    }
    drawFrame();
    EXPECT_EQ(renderer->getLastFrameStats().drawCalls, GetParam().drawCalls);
}

// Only neighbours are merged: the alternating pattern needs ten calls although it has just two
// textures. One additive sprite or colour layer in the middle makes three, since the sprites after
// it start a new batch.
INSTANTIATE_TEST_SUITE_P(Patterns, BatchSplitTest,
                         ::testing::Values(BatchCase{"aaaaabbbbb", 2}, BatchCase{"ababababab", 10}, BatchCase{"aaa+aaa", 3},
                                           BatchCase{"aacaa", 3}, BatchCase{"aaaa", 1}),
                         [](const ::testing::TestParamInfo<BatchCase>& info) {
                             // Names of parameterised tests may hold only letters, digits and
                             // underscores, so the plus sign has to be replaced.
                             std::string name = info.param.pattern;
                             for (char& ch : name) ch = ch == '+' ? 'p' : ch;  // p: texture A drawn additively
                             return name;
                         });

TEST_F(SpriteTest, RotatedAndScaledSpritesBoundAndHitWhereTheyAreDrawn) {
    Sprite* sprite = Sprite::createWithTexture(solidTexture(100, 50));
    sprite->setPosition(400, 300);
    sprite->setScale(2);
    sprite->setRotation(90);
    scene->addChild(sprite);

    // The 100 × 50 picture becomes 200 × 100 when scaled and 100 × 200 after the quarter turn.
    // Centred on (400, 300), it spans x from 350 to 450 and y from 200 to 400.
    const Rect box = sprite->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 350, kEpsilon);
    EXPECT_NEAR(box.getMinY(), 200, kEpsilon);
    EXPECT_NEAR(box.size.width, 100, kEpsilon);
    EXPECT_NEAR(box.size.height, 200, kEpsilon);

    const auto& records = drawFrame();
    ASSERT_EQ(records.size(), 1u);
    const Rect drawn = quadBounds(records[0].quad);
    EXPECT_NEAR(drawn.getMinX(), box.getMinX(), kEpsilon);
    EXPECT_NEAR(drawn.getMaxY(), box.getMaxY(), kEpsilon);
    // Turned clockwise: the picture's top-left corner ends up at the top-right.
    expectNear(records[0].quad.topLeft.position, Vec2(450, 400), "top-left corner");

    struct HitCase {
        Vec2 point;
        bool hits;
    };
    // The points (360, 390) and (440, 210) lie 10 units inside opposite corners of the turned
    // shape and outside the unturned one, which spans y from 250 to 350. The last two points miss
    // the turned shape by 5 units.
    const HitCase hits[] = {{{400, 300}, true}, {{360, 390}, true}, {{440, 210}, true},
                            {{500, 300}, false} /* inside the unturned shape only */, {{345, 300}, false},
                            {{400, 405}, false}};
    for (const HitCase& h : hits) EXPECT_EQ(sprite->hitTest(h.point), h.hits) << h.point.x << "," << h.point.y;
}

TEST_F(SpriteTest, TrimmedFramesSitAtTheirOffsetInsideTheUntrimmedSize) {
    // 10 × 8 visible pixels of a 20 × 16 picture, moved 3 right and 1 down from the centre.
    SpriteFrame* frame = SpriteFrame::create(solidTexture(64, 32), Rect(30, 2, 10, 8), false, Vec2(3, -1), Size(20, 16));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_EQ(sprite->getQuadCount(), 1u);
    const Rect picture = quadBounds(sprite->getLocalQuads()[0]);
    // The centre of the 20 × 16 area is (10, 8). The offset moves it to (13, 7), and taking off
    // half of 10 × 8 leaves the corner at (8, 3).
    EXPECT_EQ(picture, Rect(8, 3, 10, 8));
    EXPECT_EQ(sprite->getPictureRect(), picture);
    sprite->setFlippedX(true);
    // Mirrored inside a width of 20, the left edge becomes 20 - 8 - 10 = 2.
    EXPECT_EQ(quadBounds(sprite->getLocalQuads()[0]), Rect(2, 3, 10, 8)) << "a flip mirrors the offset too";
}

TEST_F(SpriteTest, TextureCoordinatesFollowRotatedFramesAndFlips) {
    // A 64 × 32 sheet: an upright 16 × 8 frame at (8, 4) and the same size stored turned at (40, 4).
    Texture2D* sheet = solidTexture(64, 32);
    Sprite* upright = Sprite::createWithSpriteFrame(SpriteFrame::create(sheet, Rect(8, 4, 16, 8)));
    Sprite* turned = Sprite::createWithSpriteFrame(SpriteFrame::create(sheet, Rect(40, 4, 16, 8), true));
    ASSERT_TRUE(upright && turned);
    // A turned frame is described by its upright size, so width and height are not swapped here.
    EXPECT_EQ(turned->getContentSize(), Size(16, 8));

    const Quad& u = upright->getLocalQuads()[0];
    expectNear(u.topLeft.texCoord, Vec2(8 / 64.0f, 4 / 32.0f), "upright top-left");
    expectNear(u.bottomRight.texCoord, Vec2(24 / 64.0f, 12 / 32.0f), "upright bottom-right");

    // Stored a quarter turn clockwise in an 8 × 16 area: the picture's top-left is the area's top-right.
    const Quad& t = turned->getLocalQuads()[0];
    // On the sheet the frame covers x from 40 to 48 and y from 4 to 20. Walking along the
    // picture's top edge from left to right therefore goes down the right side of that area.
    expectNear(t.topLeft.texCoord, Vec2(48 / 64.0f, 4 / 32.0f), "turned top-left");
    expectNear(t.topRight.texCoord, Vec2(48 / 64.0f, 20 / 32.0f), "turned top-right");
    expectNear(t.bottomLeft.texCoord, Vec2(40 / 64.0f, 4 / 32.0f), "turned bottom-left");

    upright->setFlippedX(true);
    upright->setFlippedY(true);
    // The quads are fetched again after the flips, so the check does not depend on the earlier
    // reference being current.
    const Quad& f = upright->getLocalQuads()[0];
    expectNear(f.topLeft.position, Vec2(0, 8), "flipped corners keep their places");
    expectNear(f.topLeft.texCoord, Vec2(24 / 64.0f, 12 / 32.0f), "flipped top-left shows the bottom-right texel");
    // The fraction (0, 1) means left and top, as fractions grow upwards like positions.
    expectNear(upright->texCoordForFraction(Vec2(0, 1)), f.topLeft.texCoord, "fractions follow the flips");
}

TEST_F(SpriteTest, TintAndOpacityArePremultipliedIntoTheVertices) {
    Node* group = Node::create();
    // The group's opacity is meant to reach the sprite, so cascading is switched on before the
    // opacity is set.
    group->setCascadeOpacityEnabled(true);
    group->setOpacity(128);
    scene->addChild(group);
    Sprite* sprite = Sprite::createWithTexture(solidTexture(4, 4));
    group->addChild(sprite);
    sprite->setColor(Color3B(255, 128, 0));
    const auto& records = drawFrame();
    ASSERT_EQ(records.size(), 1u);
    // Each channel is scaled by 128/255: 255 becomes 128, 128 becomes 64 after rounding, and 0
    // stays 0. The alpha is the group's 128, as the sprite itself is opaque.
    EXPECT_EQ(records[0].quad.topRight.color, Color4B(128, 64, 0, 128));
    group->setOpacity(255);
    // No frame is drawn in between, so reading the quads must itself pick up the changed opacity
    // of the parent.
    EXPECT_EQ(sprite->getLocalQuads()[0].bottomLeft.color, Color4B(255, 128, 0, 255));
}

// Each test gets a fresh 100 × 100 panel at a content scale of 1, so pixels and units agree unless
// the test changes the factor. The panel is not in the scene until a test adds it.
class NineSliceTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        panel = Sprite::createWithTexture(solidTexture(100, 100));
        // The rectangle is measured from the top of the picture: 0.3 lies above the centre, which
        // leaves 1 - 0.3 - 0.2 = 0.5 below it.
        panel->setCenterRectNormalized(Rect(0.4f, 0.3f, 0.2f, 0.2f));  // caps: 40 left and right, 30 top, 50 bottom
    }
    // The nine quads' rectangles, bottom row first.
    std::vector<Rect> slices() const {
        // The number of quads is asked of the panel rather than assumed, because slices without
        // any area are left out.
        std::vector<Rect> rects;
        for (std::size_t i = 0; i < panel->getQuadCount(); ++i) rects.push_back(quadBounds(panel->getLocalQuads()[i]));
        return rects;
    }
    Sprite* panel = nullptr;
};

TEST_F(NineSliceTest, CornersKeepTheirSizeAndTheCentreStretches) {
    // Setting the centre rectangle was enough to switch stretching on.
    EXPECT_TRUE(panel->isStretchEnabled());
    panel->setContentSize(Size(300, 200));
    // The caps keep their sizes and the middle takes the rest: 300 - 40 - 40 = 220 across and 200
    // - 50 - 30 = 120 up.
    const std::vector<Rect> expected = {Rect(0, 0, 40, 50),    Rect(40, 0, 220, 50),    Rect(260, 0, 40, 50),
                                        Rect(0, 50, 40, 120),  Rect(40, 50, 220, 120),  Rect(260, 50, 40, 120),
                                        Rect(0, 170, 40, 30),  Rect(40, 170, 220, 30),  Rect(260, 170, 40, 30)};
    EXPECT_EQ(slices(), expected);
    // Each corner shows the same texels as at the picture's own size.
    const Quad& topLeft = panel->getLocalQuads()[6];
    expectNear(topLeft.topLeft.texCoord, Vec2(0, 0), "top-left corner, outer texel");
    expectNear(topLeft.bottomRight.texCoord, Vec2(0.4f, 0.3f), "top-left corner, inner texel");
    // A slice's index is row × 3 + column counted from the bottom left, so 4 is the centre and 6
    // the top-left corner.
    const Quad& centre = panel->getLocalQuads()[4];
    expectNear(centre.bottomLeft.texCoord, Vec2(0.4f, 0.5f), "centre, bottom-left texel");
    expectNear(centre.topRight.texCoord, Vec2(0.6f, 0.3f), "centre, top-right texel");
}

TEST_F(NineSliceTest, ABoxSmallerThanItsCornersShrinksTheCornersTogether) {
    // The caps need 80 units each way and get 40, so they are halved: 40 becomes 20 across, and 50
    // and 30 become 25 and 15 up. That leaves nothing for the middle row and column, and the last
    // of the four quads is the top-right corner.
    panel->setContentSize(Size(40, 40));
    const std::vector<Rect> rects = slices();
    ASSERT_EQ(rects.size(), 4u) << "no edges and no centre remain";
    EXPECT_TRUE(testing::rectNear(rects[0], Rect(0, 0, 20, 25)));
    EXPECT_TRUE(testing::rectNear(rects[3], Rect(20, 25, 20, 15)));
}

TEST_F(NineSliceTest, CapInsetsInPointsAndPlainStretching) {
    setContentScale(2);
    Sprite* capped = Sprite::createWithTexture(solidTexture(100, 100));
    capped->setCenterRect(Rect(20, 15, 10, 10));  // the picture is 50 units square
    // Divided by the picture's 50 units, 20 gives 0.4 and 10 gives 0.2.
    EXPECT_NEAR(capped->getCenterRectNormalized().origin.x, 0.4f, kEpsilon);
    EXPECT_NEAR(capped->getCenterRectNormalized().size.height, 0.2f, kEpsilon);
    EXPECT_TRUE(testing::rectNear(capped->getCenterRect(), Rect(20, 15, 10, 10)));

    Sprite* stretched = Sprite::createWithTexture(solidTexture(10, 10));
    // Without a centre rectangle the whole picture stretches as a single quad.
    stretched->setStretchEnabled(true);
    stretched->setContentSize(Size(50, 24));
    ASSERT_EQ(stretched->getQuadCount(), 1u);
    EXPECT_EQ(quadBounds(stretched->getLocalQuads()[0]), Rect(0, 0, 50, 24));
    stretched->setStretchEnabled(false);
    // Switching stretching off drops the assigned size and returns to the picture's own 10 pixels,
    // which are 5 units at this factor.
    EXPECT_EQ(stretched->getContentSize(), Size(5, 5));
}

TEST_F(NineSliceTest, AFlippedPanelIsTheMirrorImage) {
    panel->setContentSize(Size(300, 200));
    panel->setFlippedX(true);
    const std::vector<Rect> rects = slices();
    ASSERT_EQ(rects.size(), 9u);
    // Quads keep their index when flipped, so the first is still the picture's bottom-left slice,
    // now at x = 300 - 40 = 260.
    EXPECT_EQ(rects[0], Rect(260, 0, 40, 50)) << "the left cap is now on the right";
    expectNear(panel->getLocalQuads()[0].bottomRight.texCoord, Vec2(0, 1), "its outer texel faces outward");
}

TEST_F(NineSliceTest, APanelDrawsNineQuadsInOneDrawCall) {
    panel->setContentSize(Size(300, 200));
    scene->addChild(panel);
    drawFrame();
    EXPECT_EQ(renderer->getLastFrameStats().quads, 9u);
    EXPECT_EQ(renderer->getLastFrameStats().drawCalls, 1u);
}

TEST_F(SpriteTest, FrameAnimationsShowTheirFramesOnTheSprite) {
    Texture2D* sheet = solidTexture(32, 8);
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(SpriteFrame::create(sheet, Rect(i * 8.0f, 0, 8, 8)));
    Sprite* sprite = Sprite::createWithSpriteFrame(frames[0]);
    scene->addChild(sprite);
    sprite->runAction(Animate::create(Animation::create(frames, 0.1f)));
    // Fifteen frames of 1/60 second make 0.25 seconds, the middle of the third picture's span from
    // 0.2 to 0.3, so small rounding in the clock cannot change the result.
    for (int frame = 0; frame < 15; ++frame) drawFrame();
    EXPECT_EQ(sprite->getSpriteFrame(), frames[2]);
    // By now 0.75 seconds have passed, well beyond the animation's 0.4, and the sprite must keep
    // the last picture instead of returning to the first.
    for (int frame = 0; frame < 30; ++frame) drawFrame();
    EXPECT_EQ(sprite->getSpriteFrame(), frames[3]);
    expectNear(sprite->getLocalQuads()[0].topLeft.texCoord, Vec2(24 / 32.0f, 0), "the last frame's texels");
}

}  // namespace
}  // namespace eng
