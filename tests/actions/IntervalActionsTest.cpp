// Each interval action checked on a running node at the start, a quarter, half way, the end and
// after the end.
#include <functional>
#include <string>
#include <vector>

#include "StageFixture.h"

namespace actions_test {
namespace {

using namespace eng;

// 0.4 s is 24 frames; a quarter is 6 frames, half is 12.
constexpr float kDuration = 0.4f;
constexpr int kQuarterFrames = 6;
constexpr int kHalfFrames = 12;
constexpr int kEndFrames = 24;
// Readings on the way come from summed float frame times, so they get some slack; the start and
// the end are compared with expectExact instead.
constexpr float kMidTolerance = 1e-3f;

using Reading = std::vector<float>;

// One row of the table: setUp puts the node in its starting state, make builds the action, and
// read picks the properties to compare. The action comes from a function because the table is
// filled before a test's stage exists. The three readings must have as many values, in the same
// order, as read returns.
struct IntervalCase {
    std::string name;
    std::function<void(GaugeNode*)> setUp;
    std::function<Action*()> make;
    std::function<Reading(GaugeNode*)> read;
    Reading atQuarter, atHalf, atEnd;
};

Reading position(GaugeNode* n) { return {n->getPositionX(), n->getPositionY()}; }
Reading scale(GaugeNode* n) { return {n->getScaleX(), n->getScaleY()}; }
Reading rotation(GaugeNode* n) { return {n->getRotation()}; }
Reading skew(GaugeNode* n) { return {n->getSkewX(), n->getSkewY()}; }
// Opacity and the colour channels are whole numbers, so their cases use steps that divide evenly,
// such as 255 to 55 with 205 at a quarter.
Reading opacity(GaugeNode* n) { return {static_cast<float>(n->getOpacity())}; }
Reading color(GaugeNode* n) {
    const Color3B& c = n->getColor();
    return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
}
Reading size(GaugeNode* n) { return {n->getContentSize().width, n->getContentSize().height}; }
Reading percent(GaugeNode* n) { return {n->getPercentage()}; }

// The expected values are linear between start and target: MoveTo from x 10 to 50 gives 20, 30 and
// 50. The "By" scales multiply, so 1.5 scaled by 2 ends at 3 and passes 1.875 at a quarter.
// RotateTo takes the short way: 350 to 10 climbs through 355 and 360, yet ends reading 10, not
// 370. RotateBy keeps full turns: 90 - 450 ends at -360. FadeIn and FadeOut start from the node's
// current opacity, while ProgressFromTo ignores the 20 set before it and runs from 100.
const std::vector<IntervalCase>& cases() {
    static const std::vector<IntervalCase> table = {
        {"MoveTo", [](GaugeNode* n) { n->setPosition(10, 20); },
         [] { return MoveTo::create(kDuration, Vec2(50, -20)); }, position, {20, 10}, {30, 0}, {50, -20}},
        {"MoveBy", [](GaugeNode* n) { n->setPosition(10, 20); },
         [] { return MoveBy::create(kDuration, Vec2(40, -40)); }, position, {20, 10}, {30, 0}, {50, -20}},
        {"ScaleToUniform", [](GaugeNode*) {}, [] { return ScaleTo::create(kDuration, 3); }, scale, {1.5f, 1.5f},
         {2, 2}, {3, 3}},
        {"ScaleToSeparate", [](GaugeNode*) {}, [] { return ScaleTo::create(kDuration, 2, 0.5f); }, scale,
         {1.25f, 0.875f}, {1.5f, 0.75f}, {2, 0.5f}},
        {"ScaleByUniform", [](GaugeNode* n) { n->setScale(1.5f); }, [] { return ScaleBy::create(kDuration, 2); },
         scale, {1.875f, 1.875f}, {2.25f, 2.25f}, {3, 3}},
        {"ScaleBySeparate", [](GaugeNode* n) { n->setScale(1, 2); },
         [] { return ScaleBy::create(kDuration, 2, 0.5f); }, scale, {1.25f, 1.75f}, {1.5f, 1.5f}, {2, 1}},
        {"RotateToShortWayUp", [](GaugeNode* n) { n->setRotation(350); },
         [] { return RotateTo::create(kDuration, 10); }, rotation, {355}, {360}, {10}},
        {"RotateToShortWayDown", [](GaugeNode* n) { n->setRotation(10); },
         [] { return RotateTo::create(kDuration, -10); }, rotation, {5}, {0}, {-10}},
        {"RotateToOpenLid", [](GaugeNode*) {}, [] { return RotateTo::create(kDuration, -50); }, rotation, {-12.5f},
         {-25}, {-50}},
        {"RotateByMoreThanATurn", [](GaugeNode* n) { n->setRotation(90); },
         [] { return RotateBy::create(kDuration, -450); }, rotation, {-22.5f}, {-135}, {-360}},
        {"SkewBy", [](GaugeNode*) {}, [] { return SkewBy::create(kDuration, 20, -40); }, skew, {5, -10}, {10, -20},
         {20, -40}},
        {"FadeTo", [](GaugeNode*) {}, [] { return FadeTo::create(kDuration, 55); }, opacity, {205}, {155}, {55}},
        {"FadeIn", [](GaugeNode* n) { n->setOpacity(55); }, [] { return FadeIn::create(kDuration); }, opacity,
         {105}, {155}, {255}},
        {"FadeOut", [](GaugeNode* n) { n->setOpacity(200); }, [] { return FadeOut::create(kDuration); }, opacity,
         {150}, {100}, {0}},
        {"TintTo", [](GaugeNode*) {}, [] { return TintTo::create(kDuration, Color3B(55, 155, 255)); }, color,
         {205, 230, 255}, {155, 205, 255}, {55, 155, 255}},
        {"DelayTimeChangesNothing", [](GaugeNode* n) { n->setPosition(3, 4); },
         [] { return DelayTime::create(kDuration); }, position, {3, 4}, {3, 4}, {3, 4}},
        {"ResizeTo", [](GaugeNode* n) { n->setContentSize(Size(100, 50)); },
         [] { return ResizeTo::create(kDuration, Size(200, 0)); }, size, {125, 37.5f}, {150, 25}, {200, 0}},
        {"ResizeByShrinksAStretchedDie", [](GaugeNode* n) { n->setContentSize(Size(138, 114)); },
         [] { return ResizeBy::create(kDuration, -24, 0); }, size, {132, 114}, {126, 114}, {114, 114}},
        {"ProgressTo", [](GaugeNode* n) { n->setPercentage(20); }, [] { return ProgressTo::create(kDuration, 100); },
         percent, {40}, {60}, {100}},
        {"ProgressFromTo", [](GaugeNode* n) { n->setPercentage(20); },
         [] { return ProgressFromTo::create(kDuration, 100, 0); }, percent, {75}, {50}, {0}},
    };
    return table;
}

class IntervalActionTest : public StageFixture, public ::testing::WithParamInterface<IntervalCase> {};

// The size check guards the indexing below. A failed ASSERT leaves only this helper, so the
// calling test goes on to its next step.
void expectNear(const Reading& actual, const Reading& expected, const char* when) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], kMidTolerance) << when << " [" << i << "]";
}

// EXPECT_FLOAT_EQ allows a few units in the last place, so an action that stops merely near its
// target fails here.
void expectExact(const Reading& actual, const Reading& expected, const char* when) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << when << " [" << i << "]";
}

TEST_P(IntervalActionTest, FollowsItsCourseToEndExactlyOnTarget) {
    const IntervalCase& c = GetParam();
    c.setUp(node);
    // Read before the action exists, to show below that starting it changes nothing.
    Reading initial = c.read(node);
    Action* action = c.make();
    ASSERT_NE(action, nullptr);
    node->runAction(action);
    // runAction alone must not touch the node; ProgressFromTo still reads 20 here, and its own
    // start of 100 counts only once frames run.
    expectExact(c.read(node), initial, "start");

    advance(kQuarterFrames);
    expectNear(c.read(node), c.atQuarter, "quarter");
    advance(kHalfFrames - kQuarterFrames);
    expectNear(c.read(node), c.atHalf, "half");
    // Eleven more frames lead to frame 23, the last one on which the action may still be running.
    advance(kEndFrames - 1 - kHalfFrames);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "still running one frame before the end";
    advance(1);
    expectExact(c.read(node), c.atEnd, "end");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Half a duration more shows that nothing writes to the node once the action is gone.
    advance(kHalfFrames);
    expectExact(c.read(node), c.atEnd, "after the end");
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Each, IntervalActionTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(StageFixture, ProgressAndFrameActionsLeaveOtherNodesAlone) {
    // A plain Node is neither a ProgressTarget nor a FrameTarget, unlike the fixture's GaugeNode.
    // Both actions must then run out their time without effect.
    Node* plain = Node::create();
    scene()->addChild(plain);
    plain->runAction(ProgressTo::create(0.1f, 50));
    plain->runAction(Animate::create(Animation::create(std::vector<RefPtr<Ref>>{createAutoreleased<FakeFrame>()}, 0.1f)));
    // Each action lasts 0.1 s, or 6 frames, so 10 frames are enough for both to end.
    advance(10);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace actions_test

namespace actions_test {

// A die lifted toward the finger is dragged while the lift still runs: both movements must count.
TEST_F(StageFixture, MovesCarryWhatElseMovedTheNodeMeanwhile) {
    struct Case {
        const char* name;
        eng::ActionInterval* (*make)();
    };
    // From the origin, moving to (100, 60) and moving by (100, 60) are the same course, so both
    // cases share one expected end. The casts give the lambdas the return type that the function
    // pointer needs.
    const Case cases[] = {
        {"MoveTo", [] { return static_cast<eng::ActionInterval*>(eng::MoveTo::create(0.2f, eng::Vec2(100, 60))); }},
        {"MoveBy", [] { return static_cast<eng::ActionInterval*>(eng::MoveBy::create(0.2f, eng::Vec2(100, 60))); }},
    };
    for (const Case& c : cases) {
        // Both cases use the same node, so the second must not start where the first ended.
        node->setPosition(0, 0);
        node->runAction(c.make());
        // The 0.2 s move takes exactly these 12 frames, so a drag step comes before each of its
        // updates.
        for (int frame = 0; frame < 12; ++frame) {
            node->setPosition(node->getPosition() + eng::Vec2(5, 0));  // the finger's drag
            advance(1);
        }
        // The move gives 100 and the drag 12 × 5 = 60. An action that set the position from its
        // remembered start alone would wipe out the drag and end at 100.
        EXPECT_NEAR(node->getPositionX(), 160, 1e-3) << c.name;
        EXPECT_NEAR(node->getPositionY(), 60, 1e-3) << c.name;
        EXPECT_EQ(runningActions(), 0u) << c.name;
    }
}

}  // namespace actions_test
