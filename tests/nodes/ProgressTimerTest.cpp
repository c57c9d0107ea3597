/*
 * Checks the shape, texture mapping, colour and percentage of a progress timer built on a plain
 * white 100 by 100 sprite, so positions read directly as percent of a side. The fixture puts a
 * fresh timer in the scene for each test. Most tests set type, midpoint, change rate and
 * percentage, then read the local geometry through positions() and compare it point by point with
 * expectPoints(), so vertex order counts as well as place. Only the action and the drawing tests
 * advance the stage.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "NodesFixture.h"
#include "eng/Actions.h"
#include "eng/ProgressTimer.h"

namespace {

using eng::ProgressTimer;
using eng::Vec2;

constexpr float kSide = 100;
constexpr float kEpsilon = 1e-3f;

class ProgressTimerTest : public nodes_test::NodesFixture {
protected:
    void SetUp() override {
        NodesFixture::SetUp();
        // Four bytes a pixel, 40000 in all, each 255: opaque white leaves tint as the sole source
        // of colour.
        const std::vector<std::uint8_t> white(static_cast<std::size_t>(kSide * kSide * 4), 255);
        eng::Texture2D* texture = eng::Texture2D::createWithRGBA(white.data(), static_cast<int>(kSide), static_cast<int>(kSide));
        timer = ProgressTimer::create(eng::Sprite::createWithTexture(texture));
        ASSERT_NE(timer, nullptr);
        scene->addChild(timer);
    }

    std::vector<Vec2> positions() const {
        std::vector<Vec2> out;
        for (const eng::Vertex& v : timer->getLocalGeometry().vertices) out.push_back(v.position);
        return out;
    }

    static void expectPoints(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected) {
        // The size check has to come first: it leaves the helper on a mismatch, so the loop never
        // indexes past the end of the shorter list.
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_TRUE(actual[i].fuzzyEquals(expected[i], kEpsilon)) << i << ": " << actual[i].x << ", " << actual[i].y;
    }

    ProgressTimer* timer = nullptr;
};

TEST_F(ProgressTimerTest, RadialFansClockwiseFromTwelveOClock) {
    EXPECT_TRUE(positions().empty()) << "nothing at 0 %";
    timer->setPercentage(30);
    // 108° clockwise from straight up leaves the right edge at y = 50 - 50·tan(18°).
    const float exitY = 50 - 50 * std::tan(18 * 3.14159265f / 180);
    // The fan is the centre, the top middle, the corners passed so far and the exit point. At 30 %
    // the exit is about (100, 33.75), just below the middle of the right edge.
    expectPoints(positions(), {{50, 50}, {50, 100}, {100, 100}, {100, exitY}});
    EXPECT_EQ(timer->getLocalGeometry().indices, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));

    timer->setPercentage(100);
    // A full turn passes four corners and repeats the top middle to close the fan: seven points.
    expectPoints(positions(), {{50, 50}, {50, 100}, {100, 100}, {100, 0}, {0, 0}, {0, 100}, {50, 100}});
}

TEST_F(ProgressTimerTest, ReversedRadialRunsCounterClockwise) {
    timer->setReverseDirection(true);
    timer->setPercentage(30);
    const float exitY = 50 - 50 * std::tan(18 * 3.14159265f / 180);
    // The mirror image of the clockwise case: the same height, but leaving through the left edge.
    expectPoints(positions(), {{50, 50}, {50, 100}, {0, 100}, {0, exitY}});
}

TEST_F(ProgressTimerTest, BarGrowsFromTheMidpointAlongTheChangingAxis) {
    struct Case {
        Vec2 midpoint;
        Vec2 rate;
        float percent;
        eng::Rect shown;
    };
    // A rate of 1 scales that axis with the percentage and 0 keeps it full. The midpoint is the
    // fraction that stays in place: with 0.5 and 30 % the left edge is 50 - 0.5 * 30 = 35.
    const Case cases[] = {
        {{0, 0}, {1, 0}, 30, {0, 0, 30, 100}},      // the countdown bar, emptying toward its left end
        {{0, 0}, {1, 0}, 100, {0, 0, 100, 100}},
        {{1, 0}, {1, 0}, 30, {70, 0, 30, 100}},
        {{0.5f, 0.5f}, {1, 1}, 30, {35, 35, 30, 30}},
        {{0.5f, 0}, {0, 1}, 30, {0, 0, 100, 30}},
    };
    timer->setType(ProgressTimer::Type::BAR);
    for (const Case& c : cases) {
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percent);
        const eng::Rect& r = c.shown;
        // Bar corners come in rows, bottom left, bottom right, top left, top right, not around the
        // outline as in the fan.
        expectPoints(positions(), {{r.getMinX(), r.getMinY()}, {r.getMaxX(), r.getMinY()}, {r.getMinX(), r.getMaxY()}, {r.getMaxX(), r.getMaxY()}});
    }
    timer->setBarChangeRate({1, 0});
    timer->setPercentage(0);
    EXPECT_TRUE(positions().empty());
}

TEST_F(ProgressTimerTest, TextureCoordinatesFollowThePositions) {
    timer->setType(ProgressTimer::Type::BAR);
    timer->setMidpoint({0, 0});
    timer->setBarChangeRate({1, 0});
    timer->setPercentage(30);
    const auto geometry = timer->getLocalGeometry();
    // Vertex 1 is the bottom right corner at (30, 0), so u is 30 / 100 and v is 1 at the bottom.
    EXPECT_TRUE(geometry.vertices[1].texCoord.fuzzyEquals({0.3f, 1}, kEpsilon)) << "v runs down the picture";
    EXPECT_TRUE(geometry.vertices[2].texCoord.fuzzyEquals({0, 0}, kEpsilon));
}

TEST_F(ProgressTimerTest, PercentageIsClampedAndDrivenByProgressActions) {
    timer->setPercentage(150);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
    timer->setPercentage(-5);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0);
    timer->runAction(eng::ProgressTo::create(1.0f, 30));
    stage.advance(0.5);
    // Half of a one second run from 0 to 30 gives 15; the tolerance allows for the frame steps.
    EXPECT_NEAR(timer->getPercentage(), 15, 0.5);
    stage.advance(0.6);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 30);
}

TEST_F(ProgressTimerTest, DrawsTrianglesTintedByTheTimer) {
    timer->setPercentage(100);
    timer->setColor(eng::Color3B(255, 0, 0));
    timer->setOpacity(128);
    stage.getRenderer().setCounting(true);
    stage.step();
    // Seven fan points around a shared centre make 7 - 2 = 5 triangles.
    EXPECT_EQ(stage.getRenderer().getLastFrameStats().triangles, 5u);
    const eng::Color4B c = timer->getLocalGeometry().vertices[0].color;
    // The colour is premultiplied: red is 255 * 128 / 255 = 128.
    EXPECT_EQ(c, eng::Color4B(128, 0, 0, 128));
}

}  // namespace
