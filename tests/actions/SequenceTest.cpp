// Sequences and spawns: parts back to back (or together) with no time lost at the seams.
#include <string>
#include <vector>

#include "StageFixture.h"

namespace actions_test {
namespace {

using namespace eng;

using SequenceTest = StageFixture;

TEST_F(SequenceTest, TimeLeftOverWhenAPartEndsGoesToTheNextPart) {
    node->setPosition(0.3f, 0);
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(10.1f, 0)), MoveBy::create(0.1f, Vec2(-7.7f, 0))));
    // The frame is longer than the first move. Its remaining 0.05 s is half of the second move, so
    // x is 10.4 - 3.85 = 6.55.
    advance(1, 0.15f);
    float afterFirst = 0.3f + 10.1f;
    EXPECT_NEAR(node->getPositionX(), afterFirst - 7.7f * 0.5f, 1e-4f);
    advance(1, 0.05f);
    // Compared without tolerance, so the expected value is summed in the order of the moves;
    // another order could round differently.
    EXPECT_EQ(node->getPositionX(), afterFirst - 7.7f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SequenceTest, CallBetweenTwoMovesFiresInTheFrameTheFirstEnds) {
    unsigned long long firedInFrame = 0;
    Vec2 positionWhenFired;
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(30, 0)), CallFunc::create([&] {
                                         // The total does not yet include the frame in progress:
                                         // during the sixth frame it is 5, and adding one gives 6.
                                         firedInFrame = director()->getTotalFrames() + 1;
                                         positionWhenFired = node->getPosition();
                                     }),
                                     MoveBy::create(0.1f, Vec2(0, 30))));
    advance(5);
    EXPECT_EQ(firedInFrame, 0u);
    advance(1);
    EXPECT_EQ(firedInFrame, 6u);
    // The first move has landed in full when the call runs, and the second has not yet added
    // anything.
    EXPECT_EQ(positionWhenFired, Vec2(30, 0));
    advance(6);
    EXPECT_EQ(node->getPosition(), Vec2(30, 30));
}

TEST_F(SequenceTest, InstantPartsAtOneBoundaryRunInOrderInThatFrame) {
    std::string calls;
    Vec2 seenByLastCall;
    // The delay runs out in the sixth frame, and the four instant parts after it have to share
    // that frame. The position is read inside the last call because the move that follows may
    // change it before the frame is over.
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { calls += "a"; }),
                                     CallFunc::create([&] { calls += "b"; }), Place::create(Vec2(7, 8)),
                                     CallFunc::create([&] { seenByLastCall = node->getPosition(); calls += "c"; }),
                                     MoveBy::create(0.1f, Vec2(1, 0))));
    advance(5);
    EXPECT_EQ(calls, "");
    advance(1);
    EXPECT_EQ(calls, "abc");
    EXPECT_EQ(seenByLastCall, Vec2(7, 8));
}

TEST_F(SequenceTest, OneLongFrameRunsEveryPartOnceAndLandsExactly) {
    int calls = 0;
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }),
                                     MoveBy::create(0.2f, Vec2(0, 10)), CallFunc::create([&] { ++calls; })));
    // One second covers the 0.3 s of both moves with time to spare; the surplus must neither
    // repeat a call nor push the node past its targets.
    advance(1, 1.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The pop-in of a die: 13 scale steps of 1/24 s each. Losing a sliver of a frame at each seam would
// push the end one frame late.
TEST_F(SequenceTest, ManyShortPartsEndOnTheFrameTheirTotalTimeIsReached) {
    const std::vector<float> steps = {0.0187f, 0.0425f, 0.06122f, 0.102f, 0.2f, 0.685f, 0.85f,
                                      0.918f,  0.947f,  0.971f,   0.984f, 0.99f, 1.0f};
    std::vector<FiniteTimeAction*> parts;
    // Each part lasts 2.5 frames, so every other seam falls in the middle of a frame and half a
    // frame has to be handed on to the next part.
    for (float s : steps) parts.push_back(ScaleTo::create(1.0f / 24, s * 0.8f));
    node->setScale(0);
    node->runAction(Sequence::create(parts));
    advance(32);  // 13/24 s is 32.5 frames
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    advance(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // The last step is 1.0, so the final scale is 0.8 itself and can be compared exactly.
    EXPECT_EQ(node->getScale(), 0.8f);
}

TEST_F(SequenceTest, NestedSequencesBehaveLikeTheFlatOne) {
    std::string calls;
    // The inner sequence opens with a call, which has to fire at the outer seam, in the frame
    // where the first move ends, and not when the inner move is over.
    auto inner = Sequence::create(CallFunc::create([&] { calls += "b"; }), MoveBy::create(0.1f, Vec2(5, 0)));
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(5, 0)), inner, CallFunc::create([&] { calls += "c"; })));
    advance(6);
    EXPECT_EQ(calls, "b");
    EXPECT_NEAR(node->getPositionX(), 5, 1e-4f);
    advance(6);
    EXPECT_EQ(calls, "bc");
    EXPECT_EQ(node->getPositionX(), 10);
}

TEST_F(SequenceTest, CallThatStopsItsNodeEndsTheRestOfTheSequence) {
    bool laterPartRan = false;
    // The call stops the very sequence that is running it. The parts behind it are instant and
    // would otherwise follow in the same frame, so the sequence has to notice the stop before it
    // starts the next one.
    node->runAction(Sequence::create(CallFunc::create([&] { node->stopAllActions(); }), Place::create(Vec2(99, 99)),
                                     CallFunc::create([&] { laterPartRan = true; })));
    advance(2);
    EXPECT_FALSE(laterPartRan);
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
}

TEST_F(SequenceTest, SpawnRunsPartsTogetherAndEndsWithTheLongest) {
    node->setScale(2);
    // The parts last 0, 0.2 and 0.1 s, so the group takes 0.2 s, or 12 frames. After six of them
    // the fade is complete and the move is half way, at x = 20.
    node->runAction(Spawn::create(ScaleTo::create(0, 1.5f), MoveTo::create(0.2f, Vec2(40, 0)), FadeTo::create(0.1f, 0)));
    advance(1);
    EXPECT_EQ(node->getScale(), 1.5f) << "the instant part applies at the first step";
    advance(5);
    EXPECT_EQ(node->getOpacity(), 0) << "the short part ends exactly on its own time";
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    advance(6);
    EXPECT_EQ(node->getPosition(), Vec2(40, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The merge stretch: a wait, then a shrink and a move together, then removal; three levels deep.
TEST_F(SequenceTest, SpawnInsideASequenceStartsWhenItsTurnComes) {
    node->setContentSize(Size(138, 114));
    node->setPosition(100, 100);
    // The resize and the move start together but end apart, and the removal has to wait for the
    // longer of the two. Ending the group with the resize would take the node away at frame 23
    // instead of 26.
    node->runAction(Sequence::create(DelayTime::create(0.28f),
                                     Spawn::create(ResizeBy::create(0.1f, -24, 0), MoveTo::create(0.14f, Vec2(222, 100))),
                                     RemoveSelf::create()));
    advance(16);  // the wait is 16.8 frames
    EXPECT_EQ(node->getContentSize(), Size(138, 114));
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    advance(7);  // 0.28 + 0.1 s is 22.8 frames
    EXPECT_EQ(node->getContentSize(), Size(114, 114));
    EXPECT_NE(node->getParent(), nullptr);
    advance(2);  // 0.28 + 0.14 s is 25.2 frames
    EXPECT_NE(node->getParent(), nullptr);
    // Taken before the frame that removes the node, since the fixture's pointer does not keep it
    // alive for the checks that follow.
    RefPtr<Node> keep(node);
    advance(1);
    EXPECT_EQ(keep->getPosition(), Vec2(222, 100));
    EXPECT_EQ(keep->getParent(), nullptr);
}

// A null part makes the whole group null, whether it comes last or first; the remaining parts are
// not run without it.
TEST_F(SequenceTest, RefusesAnEmptyListOrANullPart) {
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(Sequence::create(MoveBy::create(1, Vec2(1, 1)), static_cast<FiniteTimeAction*>(nullptr)), nullptr);
    EXPECT_EQ(Spawn::create(std::vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(Spawn::create(static_cast<FiniteTimeAction*>(nullptr), DelayTime::create(1)), nullptr);
}

}  // namespace
}  // namespace actions_test
