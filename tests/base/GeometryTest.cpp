/*
 * Checks rectangles, 2D transforms and the seeded random generator against values worked out by
 * hand. The random tests draw from one shared generator, so each seeds it first and none depends
 * on what ran earlier.
 */
#include <gtest/gtest.h>

#include "eng/Geometry.h"
#include "eng/Random.h"

namespace {

using eng::AffineTransform;
using eng::Rect;
using eng::Vec2;

TEST(Rect, ContainsItsBorderAndIntersectsWhenTouching) {
    // The rectangle spans x 10 to 110 and y 20 to 70, so (110, 70) is its far corner and still
    // counts as inside; sharing just that corner is enough to intersect.
    Rect r(10, 20, 100, 50);
    EXPECT_TRUE(r.containsPoint({10, 20}));
    EXPECT_TRUE(r.containsPoint({110, 70}));
    EXPECT_FALSE(r.containsPoint({110.5f, 70}));
    EXPECT_TRUE(r.intersectsRect(Rect(110, 70, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(111, 0, 5, 5)));
    EXPECT_EQ(r.unionWithRect(Rect(0, 0, 5, 5)), Rect(0, 0, 110, 70));
}

TEST(AffineTransform, ComposesInOrderAndInverts) {
    AffineTransform scale{2, 0, 0, 3, 0, 0};
    AffineTransform move = AffineTransform::translation(10, 5);
    // Order matters: (1, 1) scales to (2, 3) and then moves to (12, 8), whereas moving first would
    // give (22, 18).
    AffineTransform scaleThenMove = scale.then(move);
    Vec2 p = scaleThenMove.apply(Vec2(1, 1));
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 8);
    Vec2 back = scaleThenMove.inverse().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 1, 1e-5);
}

TEST(AffineTransform, BoundsOfARotatedRectangle) {
    // A quarter turn clockwise of a 10 × 20 rectangle at the origin.
    AffineTransform quarter{0, -1, 1, 0, 0, 0};
    // The transform sends (x, y) to (y, -x), so corner (10, 20) lands on (20, -10); the result is
    // the upright box round the turned corners, with its origin at the lowest x and y.
    Rect r = quarter.apply(Rect(0, 0, 10, 20));
    EXPECT_NEAR(r.origin.x, 0, 1e-5);
    EXPECT_NEAR(r.origin.y, -10, 1e-5);
    EXPECT_NEAR(r.size.width, 20, 1e-5);
    EXPECT_NEAR(r.size.height, 10, 1e-5);
}

TEST(Random, SeedReplaysTheSameDraws) {
    eng::random::seed(1234);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(eng::random::uniformInt(1, 100));
    eng::random::seed(1234);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(eng::random::uniformInt(1, 100), first[static_cast<std::size_t>(i)]);
    EXPECT_EQ(eng::random::currentSeed(), 1234u);
}

TEST(Random, DrawsStayInRangeAndAnEmptyRangeGivesItsLowEnd) {
    eng::random::seed(7);
    for (int i = 0; i < 1000; ++i) {
        int v = eng::random::uniformInt(-3, 3);
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 3);
    }
    EXPECT_EQ(eng::random::uniformInt(5, 5), 5);
    // Reversed bounds also yield the first argument, not an error or a number between the two.
    EXPECT_EQ(eng::random::uniformInt(5, 2), 5);
}

}  // namespace
