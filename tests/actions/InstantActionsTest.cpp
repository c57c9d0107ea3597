// Instant actions, and actions whose duration is zero or nonsense.
#include <cmath>

#include "StageFixture.h"

namespace actions_test {
namespace {

using namespace eng;

using InstantActionTest = StageFixture;

TEST_F(InstantActionTest, ShowHideAndPlaceApplyAtTheFirstStep) {
    node->runAction(Hide::create());
    node->runAction(Place::create(Vec2(12, 34)));
    // Running an action only hands it over: the hide waits for the next frame, so the node still
    // shows here.
    EXPECT_TRUE(node->isVisible());
    advance(1);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(12, 34));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->runAction(Show::create());
    advance(1);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(InstantActionTest, CallFuncRunsOnceAndRefusesNothingToCall) {
    int calls = 0;
    node->runAction(CallFunc::create([&] { ++calls; }));
    advance(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CallFunc::create(nullptr), nullptr);
}

TEST_F(InstantActionTest, RemoveSelfRemovesTheNodeAndStopsItsOtherActions) {
    // Holds a reference of its own, because the fixture's pointer is a plain one and the node is
    // still read after the scene has let go of it.
    RefPtr<GaugeNode> keep(node);
    bool ranAfterRemoval = false;
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    node->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));
    // The delay of 0.1 s is up in the sixth frame, the last one run below, so the call would
    // follow the removal within that same frame if the sequence went on.
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ranAfterRemoval = true; })));
    advance(6);
    EXPECT_EQ(keep->getParent(), nullptr);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    EXPECT_FALSE(ranAfterRemoval);
    EXPECT_EQ(keep->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(runningActions(), 0u);
    // The one-second move and the endless turn were cut off midway; if either were still running,
    // six more frames would change these values.
    Vec2 where = keep->getPosition();
    float angle = keep->getRotation();
    advance(6);
    EXPECT_EQ(keep->getPosition(), where);
    EXPECT_EQ(keep->getRotation(), angle);
}

TEST_F(InstantActionTest, ARemovedNodeWithNoOtherOwnerIsFreedSafely) {
    // Nothing outside holds the node: the frame that removes it must not touch it afterwards
    // (the sanitizer build catches a use after free).
    node->runAction(Sequence::create(FadeOut::create(0.05f), RemoveSelf::create()));
    // The fade ends after 3 frames, so this one-second action is still running when its node goes
    // away.
    node->runAction(ScaleTo::create(1, 2));
    node = nullptr;
    advance(4);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    EXPECT_EQ(runningActions(), 0u);
}

TEST_F(InstantActionTest, ZeroNegativeAndNanDurationsEndAtTheFirstStep) {
    for (float seconds : {0.0f, -1.0f, NAN}) {
        // Back to 1 on each pass, or the 2 left by the pass before would satisfy the check below.
        node->setScale(1);
        ScaleTo* action = ScaleTo::create(seconds, 2);
        ASSERT_NE(action, nullptr);
        // This also rules out a NaN being kept, since NaN compares unequal to everything.
        EXPECT_EQ(action->getDuration(), 0.0f);
        node->runAction(action);
        advance(1);
        EXPECT_EQ(node->getScale(), 2.0f) << seconds;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << seconds;
    }
}

}  // namespace
}  // namespace actions_test
