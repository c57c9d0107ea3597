// Running actions through the director: tags, counts, pausing, and nodes off the stage.
#include "StageFixture.h"

namespace actions_test {
namespace {

using namespace eng;

constexpr int kWobbleTag = 7;

using ActionManagerTest = StageFixture;

// A frame is 1/60 s, so 30 frames are half of the one-second move: 50 of 100. Stopping neither
// finishes the move nor takes it back.
TEST_F(ActionManagerTest, StoppingByTagMidWayLeavesTheNodeWhereItWas) {
    Action* move = MoveBy::create(1, Vec2(100, 0));
    move->setTag(kWobbleTag);
    node->runAction(move);
    node->runAction(FadeOut::create(1));
    advance(30);
    EXPECT_EQ(node->getActionByTag(kWobbleTag), move);
    node->stopActionByTag(kWobbleTag);
    EXPECT_EQ(node->getActionByTag(kWobbleTag), nullptr);
    float x = node->getPositionX();
    EXPECT_NEAR(x, 50, 1e-3f);
    // These 30 frames complete the second of the fade, which shows that the stop by tag touched
    // only the tagged action.
    advance(30);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(node->getOpacity(), 0) << "the other action went on";
}

// The stop falls 0.1 s into the 0.2 s move, at 10 of 20. The 12 frames after it would be enough
// for the rest of the move and the call, so an unset flag means that the whole sequence is gone.
TEST_F(ActionManagerTest, StoppingASequenceStopsItsRunningPartAndNothingLaterRuns) {
    bool called = false;
    Action* sequence = node->runAction(Sequence::create(MoveBy::create(0.2f, Vec2(20, 0)), CallFunc::create([&] { called = true; })));
    advance(6);
    node->stopAction(sequence);
    advance(12);
    EXPECT_FALSE(called);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3f);
}

// The total goes 3, 2, 0: the 0.1 s move ends after 6 frames and the 0.2 s delay after 12, while
// the endless rotation has to be stopped by hand.
TEST_F(ActionManagerTest, CountsRunningActionsPerNodeAndInAll) {
    Node* other = Node::create();
    scene()->addChild(other);
    node->runAction(MoveBy::create(0.1f, Vec2(1, 0)));
    node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    other->runAction(DelayTime::create(0.2f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(runningActions(), 3u);
    advance(6);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(runningActions(), 2u);
    advance(6);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    node->stopAllActions();
    EXPECT_EQ(runningActions(), 0u);
}

// The pause outlasts the whole move, yet the node stays at 10 and keeps its action. After resuming
// it needs just the 6 frames that were left, so paused time is not counted.
TEST_F(ActionManagerTest, PausedNodeHoldsItsActionsUntilResumed) {
    node->runAction(MoveBy::create(0.2f, Vec2(20, 0)));
    advance(6);
    node->pause();
    advance(30);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->resume();
    advance(6);
    EXPECT_EQ(node->getPositionX(), 20);
}

// The action is held from the start but gets no time off the stage: 12 frames would have finished
// this 6-frame move. Once the node is added, the fifth frame is still short of the end and the
// sixth lands on it.
TEST_F(ActionManagerTest, NodeOffTheStageWaitsUntilItEnters) {
    // With no parent to hold the node, this reference keeps it alive through the frames before it
    // is added.
    RefPtr<Node> loose(Node::create());
    loose->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    EXPECT_EQ(loose->getNumberOfRunningActions(), 1u);
    advance(12);
    EXPECT_EQ(loose->getPositionX(), 0);
    scene()->addChild(loose);
    advance(5);
    EXPECT_LT(loose->getPositionX(), 10);
    advance(1);
    EXPECT_EQ(loose->getPositionX(), 10);
}

TEST_F(ActionManagerTest, NodeTakenOffWithoutCleanUpPausesAndGoesOnWhenBack) {
    // Holds the node while it has no parent; removal could otherwise free it before it is added
    // again.
    RefPtr<GaugeNode> keep(node);
    node->runAction(MoveBy::create(0.2f, Vec2(20, 0)));
    advance(6);
    node->removeFromParentAndCleanup(false);
    advance(30);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3f);
    scene()->addChild(node);
    advance(6);
    EXPECT_EQ(node->getPositionX(), 20);
}

// Counts both on the node and in the manager, since an action left in either place would go on for
// ever.
TEST_F(ActionManagerTest, NodeRemovedWithCleanUpLosesItsActions) {
    RefPtr<GaugeNode> keep(node);
    node->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(1, 0))));
    advance(3);
    node->removeFromParent();
    EXPECT_EQ(keep->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(runningActions(), 0u);
}

TEST_F(ActionManagerTest, DirectorPauseFreezesActions) {
    node->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    director()->pause();
    advance(12);
    EXPECT_EQ(node->getPositionX(), 0);
    director()->resume();
    advance(6);
    EXPECT_EQ(node->getPositionX(), 10);
}

// The call comes on frame 6, when the delay is up. The new move is registered in that same frame
// but not advanced, so it ends a full 6 frames later, on frame 12.
TEST_F(ActionManagerTest, ActionStartedInsideACallBackBeginsNextFrame) {
    Node* other = Node::create();
    scene()->addChild(other);
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                         other->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
                                     })));
    advance(6);
    EXPECT_EQ(other->getPositionX(), 0);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
    advance(6);
    EXPECT_EQ(other->getPositionX(), 10);
}

}  // namespace
}  // namespace actions_test
