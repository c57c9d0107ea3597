// The leaf garlands of the wood theme: where each leaf hangs on every screen shape, how far it
// sways, and that the other themes show none.
#include <gtest/gtest.h>

#include <cmath>

#include "HomeFixture.h"
#include "eng/Director.h"
#include "ui/Leaves.h"

namespace {

using leaves::garlandFor;
using leaves::Leaf;

// Finds the given occurrence of a frame, counted from 0, or null. The counter goes down only on a
// matching frame, because && stops at the first false part. The pointer leads into the garland, so
// the vector must outlive its use.
const Leaf* find(const std::vector<Leaf>& garland, const std::string& frame, int occurrence = 0) {
    for (const Leaf& leaf : garland)
        if (leaf.frame == frame && occurrence-- == 0) return &leaf;
    return nullptr;
}

TEST(LeavesTest, LeavesFollowTheScreensSideAndTopInsets) {
    // occurrence tells apart leaves that share a frame, such as the two leaves-7.png of the top
    // garland.
    struct Case {
        D_LEAF_TYPE kind;
        const char* frame;
        int occurrence;
        int type;
        float visibleHeight;
        // For the first leaves-3.png the place works out as x = -18 - h and y = -100 - i. Type 1
        // gives -48 and -120, type 4 gives -38 and -100, and type 5 with height 1733 takes off
        // another 51.99.
        eng::Vec2 position;
    };
    // h is 30 on types 1 to 3, else 20; i is 20 on types 1 to 3, 3 % of the height on type 5, else 0.
    const Case cases[] = {
        {LEAF_TOP, "leaves-3.png", 0, 1, 1067, {-48, -120}},
        {LEAF_TOP, "leaves-3.png", 0, 4, 1422, {-38, -100}},
        {LEAF_TOP, "leaves-3.png", 0, 5, 1733, {-38, -100 - 0.03f * 1733}},
        {LEAF_TOP, "leaves-1.png", 0, 2, 1200, {-30, 28}},
        {LEAF_TOP, "leaves-9.png", 0, 3, 1280, {835, -250}},
        {LEAF_TOP, "leaves-6.png", 0, 5, 1733, {830, -160 - 0.03f * 1733}},
        {LEAF_TOP, "leaves-7.png", 0, 4, 1422, {760, -30}},
        {LEAF_TOP, "leaves-7.png", 1, 1, 1067, {850, -346}},
        {LEAF_TOP, "leaves-11.png", 0, 5, 1733, {420, -5}},
        {LEAF_BOTTOM, "b-leaves-5.png", 0, 1, 1067, {805, 460}},
        {LEAF_BOTTOM, "b-leaves-5.png", 0, 2, 1200, {805, 440}},
        {LEAF_BOTTOM, "b-leaves-5.png", 0, 3, 1280, {805, 440}},
        {LEAF_BOTTOM, "b-leaves-5.png", 0, 5, 1733, {805, 460}},
        {LEAF_BOTTOM, "b-leaves-2.png", 0, 5, 1733, {-10, -10}},
    };
    for (const Case& c : cases) {
        const auto garland = garlandFor(c.kind, c.type, c.visibleHeight);
        // garland is kept in a variable because leaf points into it.
        const Leaf* leaf = find(garland, c.frame, c.occurrence);
        ASSERT_NE(leaf, nullptr) << c.frame;
        EXPECT_NEAR(leaf->position.x, c.position.x, 1e-3f) << c.frame << " type " << c.type;
        EXPECT_NEAR(leaf->position.y, c.position.y, 1e-3f) << c.frame << " type " << c.type;
    }
    EXPECT_EQ(garlandFor(LEAF_TOP, 4, 1422).size(), 10u);
    EXPECT_EQ(garlandFor(LEAF_BOTTOM, 4, 1422).size(), 7u);
    const auto top = garlandFor(LEAF_TOP, 4, 1422);
    EXPECT_FLOAT_EQ(find(top, "leaves-7.png")->rotation, -45);
}

TEST(LeavesTest, EveryLeafButTheTopCentreOneSwaysGently) {
    for (D_LEAF_TYPE kind : {LEAF_TOP, LEAF_BOTTOM}) {
        for (const Leaf& leaf : garlandFor(kind, 4, 1422)) {
            const leaves::Sway& sway = leaf.sway;
            // The top centre leaf hangs still, so the limits below do not apply to it.
            if (leaf.frame == "leaves-11.png") {
                EXPECT_FALSE(sway.isSwaying());
                continue;
            }
            ASSERT_TRUE(sway.isSwaying()) << leaf.frame;
            // Moves, skews and turns can go either way, so the limits are on their size.
            EXPECT_LE(std::abs(sway.move.x), 8) << leaf.frame;
            EXPECT_LE(std::abs(sway.move.y), 8) << leaf.frame;
            EXPECT_LE(std::abs(sway.skew.x), 5) << leaf.frame;
            EXPECT_LE(std::abs(sway.skew.y), 5) << leaf.frame;
            EXPECT_LE(std::abs(sway.rotation), 4) << leaf.frame;
            EXPECT_GE(sway.outSeconds, 1.8f) << leaf.frame;
            EXPECT_LE(sway.outSeconds, 2.5f) << leaf.frame;
            EXPECT_GE(sway.firstPause, 0.1f) << leaf.frame;
            EXPECT_LE(sway.firstPause, 0.6f) << leaf.frame;
            // The way back has two durations, one of them for the skew, and they may differ. A
            // leaf is home only when the longer one is over.
            for (float back : {sway.backSeconds, sway.backSkewSeconds}) {
                EXPECT_GE(back, 1.7f) << leaf.frame;
                EXPECT_LE(back, 2.1f) << leaf.frame;
            }
            EXPECT_GE(sway.lastPause, 0.3f) << leaf.frame;
            EXPECT_LE(sway.lastPause, 0.8f) << leaf.frame;
        }
    }
    // The garland is a temporary, which lives until the end of this statement; copying the sway
    // out keeps the values usable afterwards.
    const leaves::Sway example = find(garlandFor(LEAF_BOTTOM, 4, 1422), "b-leaves-2.png")->sway;
    EXPECT_EQ(example.move, eng::Vec2(0, 2));
    EXPECT_FLOAT_EQ(example.rotation, -1);
    EXPECT_EQ(example.skew, eng::Vec2(-1, 0));
    EXPECT_FLOAT_EQ(example.outSeconds, 2.2f);
    EXPECT_FLOAT_EQ(example.backSkewSeconds, 1.8f);
}

// A suite of its own, since googletest does not allow TEST and TEST_F to share one suite name.
class LeavesOnStage : public hometest::HomeTest {};

TEST_F(LeavesOnStage, TheGarlandsHangOnlyInTheWoodThemeAndSwayBackToWhereTheyStarted) {
    // Opens in the wood theme, the one the fixture starts with.
    openHome();
    eng::Node* top = node("topLeafLayer");
    ASSERT_EQ(top->getChildrenCount(), 10u);
    EXPECT_FLOAT_EQ(top->getContentSize().height, 10);
    EXPECT_FLOAT_EQ(top->getContentSize().width, 800);
    // Lets a fade of the layer reach the leaves hanging from it.
    EXPECT_TRUE(top->isCascadeOpacityEnabled());
    eng::Node* leaf = top->getChildByName("leaves-2.png");
    ASSERT_NE(leaf, nullptr);
    // Read before any time has passed, so this is the resting place.
    const eng::Vec2 start = leaf->getPosition();
    stage->advance(1.0);
    EXPECT_NE(leaf->getPosition(), start) << "swaying";
    const leaves::Sway sway = find(garlandFor(LEAF_TOP, 4, 1422), "leaves-2.png")->sway;
    // Leads to 0.05 s after the leaf is back: the way out, the first pause and the longer way
    // back, less the second already spent. The last pause is at least 0.3 s, so the leaf is still
    // at rest when it is checked.
    stage->advance(sway.outSeconds + sway.firstPause + std::max(sway.backSeconds, sway.backSkewSeconds) - 1.0 + 0.05);
    EXPECT_NEAR(leaf->getPositionX(), start.x, 1e-3f);
    EXPECT_NEAR(leaf->getPositionY(), start.y, 1e-3f);
    EXPECT_NEAR(leaf->getRotation(), 0, 1e-3f);
    EXPECT_NEAR(leaf->getSkewX(), 0, 1e-3f);
    // A leaf without sway runs no action at all, not one that moves it by zero.
    EXPECT_EQ(top->getChildByName("leaves-11.png")->getNumberOfRunningActions(), 0u);

    // The theme has to be stored before the screen opens, as the garlands are hung while it is
    // built.
    storeTheme(GAME_THEME_DARK);
    openHome();
    // The layers exist in every theme, so nodes can be looked up safely by name; without the wood
    // theme they are merely empty.
    EXPECT_EQ(node("topLeafLayer")->getChildrenCount(), 0u);
    EXPECT_EQ(node("bottomLeafLayer")->getChildrenCount(), 0u);
    EXPECT_FALSE(node("bottomLeafLayer")->isVisible());
}

}  // namespace
