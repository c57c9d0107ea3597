// Repeat and repeat-forever: every round counted, no time lost between rounds.
#include "StageFixture.h"

namespace actions_test {
namespace {

using namespace eng;

using RepeatTest = StageFixture;

TEST_F(RepeatTest, RunsItsRoundsAndEndsWithTheLast) {
    int rounds = 0;
    node->runAction(Repeat::create(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { ++rounds; })), 3));
    advance(17);
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    advance(1);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(RepeatTest, AFrameAcrossRoundsCarriesItsTimeOver) {
    node->runAction(Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 3));
    advance(1, 0.25f);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3f);
    advance(1, 0.05f);
    EXPECT_EQ(node->getPositionX(), 30);
}

TEST_F(RepeatTest, ZeroRoundsEndAtOnceDoingNothing) {
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 0));
    advance(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(RepeatTest, RoundsOfInstantsAllRunInTheFirstFrame) {
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    advance(1);
    EXPECT_EQ(calls, 4);
}

TEST_F(RepeatTest, ForeverKeepsCountOverRegularAndIrregularFrames) {
    int ticks = 0;
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++ticks; }))));
    advance(60);
    EXPECT_EQ(ticks, 10);
    advance(10, 0.07f);
    EXPECT_EQ(ticks, 17);
    advance(1, 0.35f);  // several rounds in one frame
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// The wobble of a die: a move out and back, each with sine ease-in-out, forever. Time lost at each
// round would shift the phase; after ten rounds the die must still be half way out a quarter
// second into the next one.
TEST_F(RepeatTest, ForeverStaysInPhaseRoundAfterRound) {
    node->setPosition(100, 200);
    const Vec2 out(22.8f, -22.8f);
    node->runAction(RepeatForever::create(Sequence::create(EaseSineInOut::create(MoveBy::create(0.5f, out)),
                                                           EaseSineInOut::create(MoveBy::create(0.5f, -out)))));
    advance(600);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(100, 200), 1e-3f));
    advance(15);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(100, 200) + out * 0.5f, 1e-2f))
        << node->getPositionX() << ", " << node->getPositionY();
}

TEST_F(RepeatTest, ForeverOfAnInstantRunsOncePerFrame) {
    int calls = 0;
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    advance(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(RepeatTest, ForeverDropsTheRestOfAnAbsurdlyLongFrame) {
    int ticks = 0;
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.001f), CallFunc::create([&] { ++ticks; }))));
    advance(1, 10.0f);
    EXPECT_EQ(ticks, static_cast<int>(RepeatForever::kMaxRoundsPerStep));
    advance(1, 0.0015f);
    EXPECT_EQ(ticks, static_cast<int>(RepeatForever::kMaxRoundsPerStep) + 1);
}

TEST_F(RepeatTest, RefusesANullAction) {
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
}

}  // namespace
}  // namespace actions_test
