// An action of duration d ends on the frame where d has passed, not a frame later, whatever the
// frame time, and ends exactly on its target.
#include <cmath>
#include <sstream>

#include "CaseName.h"
#include "StageFixture.h"

namespace actions_test {
namespace {

using namespace eng;

struct TimingCase {
    float duration;
    float frame;
    int framesToEnd;
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.duration << " s at " << c.frame << " s per frame"; }

class TimingTest : public StageFixture, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TimingTest, EndsOnTheFrameItsTimeIsUp) {
    const TimingCase& c = GetParam();
    node->setPosition(0.7f, 0.1f);
    const Vec2 end = Vec2(0.7f, 0.1f) + Vec2(333.3f, -0.9f);
    node->runAction(MoveBy::create(c.duration, Vec2(333.3f, -0.9f)));
    advance(c.framesToEnd - 1, c.frame);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_NE(node->getPosition(), end);
    advance(1, c.frame);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), end);
}

INSTANTIATE_TEST_SUITE_P(Frames, TimingTest,
                         ::testing::Values(TimingCase{0.3f, kFrame, 18}, TimingCase{0.1f, kFrame, 6},
                                           TimingCase{2.0f, kFrame, 120}, TimingCase{0.45f, kFrame, 27},
                                           TimingCase{0.0747f, kFrame, 5}, TimingCase{13.0f / 24, 1.0f / 24, 13},
                                           TimingCase{0.5f, 1.0f / 30, 15}, TimingCase{0.6f, 0.1f, 6}),
                         [](const ::testing::TestParamInfo<TimingCase>& info) {
                             std::ostringstream name;
                             name << info.param.duration << "sAt" << std::lround(1 / info.param.frame) << "fps";
                             return casename::fromValue(name.str());
                         });

using TimerStartTest = StageFixture;

// A timer fires at its due time; an action it starts begins then, so it must not also be advanced
// by the frame that fired the timer.
TEST_F(TimerStartTest, ActionStartedByATimerEndsItsDurationAfterTheTimer) {
    node->scheduleOnce([this](float) { node->runAction(MoveBy::create(0.1f, Vec2(10, 0))); }, 0.1f, "start");
    advance(6);
    EXPECT_EQ(node->getPositionX(), 0) << "the action starts in the frame that fires the timer";
    advance(5);
    EXPECT_LT(node->getPositionX(), 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    advance(1);
    EXPECT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace actions_test
