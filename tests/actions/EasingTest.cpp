// The easing curves against their usual formulas, and the ease actions built on them.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "StageFixture.h"

namespace actions_test {
namespace {

using namespace eng;

// A curve with points it must pass through; its ends are checked for each row and need no samples.
struct CurveCase {
    std::string name;
    std::function<float(float)> curve;
    std::vector<std::pair<float, float>> samples;  // (t, expected)
};

constexpr float kCurveTolerance = 1e-5f;

// The rate is an exponent: easing in gives t^rate, as 0.5² = 0.25 and 0.9² = 0.81, and easing out
// gives t^(1/rate), as 0.5⁵ = 0.03125 for a rate just under 0.2. A rate of 0 or NaN cannot be used
// that way and falls back to the straight line.
const std::vector<CurveCase>& curves() {
    static const std::vector<CurveCase> table = {
        {"Linear", easing::linear, {{0.3f, 0.3f}}},
        {"BackIn", easing::backIn, {{0.25f, -0.0641366f}, {0.5f, -0.0876975f}, {0.75f, 0.1825903f}}},
        {"BackOut", easing::backOut, {{0.25f, 0.8174097f}, {0.5f, 1.0876975f}, {0.75f, 1.0641366f}}},
        {"SineInOut", easing::sineInOut, {{0.25f, 0.1464466f}, {0.5f, 0.5f}, {0.75f, 0.8535534f}}},
        {"EaseInRate2", [](float t) { return easing::easeIn(t, 2); }, {{0.5f, 0.25f}, {0.9f, 0.81f}}},
        {"EaseInRate03", [](float t) { return easing::easeIn(t, 0.3f); }, {{0.5f, 0.8122524f}}},
        {"EaseOutRate03", [](float t) { return easing::easeOut(t, 0.3f); }, {{0.5f, 0.0992126f}}},
        {"EaseOutJustBelowRate02", [](float t) { return easing::easeOut(t, 0.19999999f); }, {{0.5f, 0.03125f}}},
        {"EaseOutRate028", [](float t) { return easing::easeOut(t, 0.28f); }, {{0.5f, 0.0841188f}}},
        {"CircleOut", easing::circleOut, {{0.25f, 0.6614378f}, {0.5f, 0.8660254f}}},
        {"EaseInBadRateIsLinear", [](float t) { return easing::easeIn(t, 0); }, {{0.4f, 0.4f}}},
        {"EaseOutBadRateIsLinear", [](float t) { return easing::easeOut(t, NAN); }, {{0.4f, 0.4f}}},
    };
    return table;
}

class CurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveTest, MatchesTheUsualCurveAndIsPinnedToItsEnds) {
    const CurveCase& c = GetParam();
    for (auto [t, expected] : c.samples) EXPECT_NEAR(c.curve(t), expected, kCurveTolerance) << "t = " << t;
    // The ends are compared exactly, not within the tolerance: an eased action lands on its target
    // only if the curve gives precisely 1 there.
    EXPECT_EQ(c.curve(0), 0.0f);
    EXPECT_EQ(c.curve(1), 1.0f);
    EXPECT_EQ(c.curve(-0.5f), 0.0f) << "progress before the start is clamped";
    EXPECT_EQ(c.curve(1.5f), 1.0f) << "progress after the end is clamped";
    // NaN fails every comparison, so a clamp made of plain comparisons could let it through; it
    // has to count as the start.
    EXPECT_EQ(c.curve(NAN), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Easing, CurveTest, ::testing::ValuesIn(curves()), [](const auto& info) { return info.param.name; });

// Scans t in steps of 0.001 for the extremes. They start from 0 and 1, the range of a curve
// without a swing, so they move only if the curve really leaves it.
TEST(BackCurves, SwingAboutATenthPastTheirEnds) {
    float lowest = 0, highest = 1;
    for (int i = 0; i <= 1000; ++i) {
        float t = i / 1000.0f;
        lowest = std::min(lowest, easing::backIn(t));
        highest = std::max(highest, easing::backOut(t));
    }
    EXPECT_NEAR(lowest, -0.1f, 1e-3f);
    EXPECT_NEAR(highest, 1.1f, 1e-3f);
}

// Pairs an ease action with the bare curve it should follow, so the action can be checked against
// the function.
struct EaseCase {
    std::string name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    std::function<float(float)> curve;
};

// The rates here must be the same in the wrapper and in its curve, or the halfway check compares
// two different curves.
const std::vector<EaseCase>& eases() {
    static const std::vector<EaseCase> table = {
        {"BackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, easing::backIn},
        {"BackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, easing::backOut},
        {"SineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, easing::sineInOut},
        {"In", [](ActionInterval* a) { return EaseIn::create(a, 0.3f); }, [](float t) { return easing::easeIn(t, 0.3f); }},
        {"Out", [](ActionInterval* a) { return EaseOut::create(a, 0.19999999f); },
         [](float t) { return easing::easeOut(t, 0.19999999f); }},
        {"CircleOut", [](ActionInterval* a) { return EaseCircleOut::create(a); }, easing::circleOut},
    };
    return table;
}

class EaseActionTest : public StageFixture, public ::testing::WithParamInterface<EaseCase> {};

// Nine frames are 0.15 s, half of the move, so the node must stand where curve(0.5) puts it. For
// BackOut that is about 1.0877 of the way: x = 10 + 113.4 × 1.0877 ≈ 133.3, already past the
// target of 123.4.
TEST_P(EaseActionTest, FollowsItsCurveAndEndsExactlyOnTarget) {
    const EaseCase& c = GetParam();
    const Vec2 from(10, 20), to(123.4f, -56.7f);
    node->setPosition(from);
    ActionInterval* eased = c.wrap(MoveTo::create(0.3f, to));
    ASSERT_NE(eased, nullptr);
    EXPECT_FLOAT_EQ(eased->getDuration(), 0.3f);
    node->runAction(eased);
    advance(9);
    float k = c.curve(0.5f);
    EXPECT_NEAR(node->getPositionX(), from.x + (to.x - from.x) * k, 1e-2f);
    EXPECT_NEAR(node->getPositionY(), from.y + (to.y - from.y) * k, 1e-2f);
    advance(9);
    // Compared exactly, with targets that are not round numbers, so a rounding error left by the
    // last step would show.
    EXPECT_EQ(node->getPosition(), to);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // An ease with nothing to wrap must be refused by its factory.
    EXPECT_EQ(c.wrap(nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Easing, EaseActionTest, ::testing::ValuesIn(eases()), [](const auto& info) { return info.param.name; });

using EasedCompositeTest = StageFixture;

// The ease bends the time of the whole sequence, not of each part. Its progress goes above 1, and
// the second move has to carry on past its own end for the node to get beyond 100.
TEST_F(EasedCompositeTest, BackOutOverASequenceSwingsPastTheEndAndSettlesOnIt) {
    node->runAction(EaseBackOut::create(Sequence::create(MoveBy::create(0.2f, Vec2(50, 0)), MoveBy::create(0.2f, Vec2(50, 0)))));
    float farthest = 0;
    // Looks at each of the 24 frames, as the swing is over by the end of the 0.4 s. The curve
    // peaks near 1.1, or x = 110, which leaves 105 as a roomy limit.
    for (int i = 0; i < 24; ++i) {
        advance(1);
        farthest = std::max(farthest, node->getPositionX());
    }
    EXPECT_GT(farthest, 105);
    EXPECT_EQ(node->getPositionX(), 100);
}

// The curve dips to about -0.1, so the node backs from 100 to near 90 before it sets off. The
// shorter fade must still be complete when the spawn ends.
TEST_F(EasedCompositeTest, BackInOverASpawnPullsBackBeforeTheStart) {
    node->setPosition(100, 0);
    node->runAction(EaseBackIn::create(Spawn::create(MoveBy::create(0.4f, Vec2(100, 0)), FadeOut::create(0.2f))));
    float nearest = 100;
    for (int i = 0; i < 24; ++i) {
        advance(1);
        nearest = std::min(nearest, node->getPositionX());
    }
    EXPECT_LT(nearest, 95);
    EXPECT_EQ(node->getPositionX(), 200);
    EXPECT_EQ(node->getOpacity(), 0);
}

}  // namespace
}  // namespace actions_test
