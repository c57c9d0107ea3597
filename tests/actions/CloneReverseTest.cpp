// Copies run on their own; reverses undo what their action did.
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "StageFixture.h"

namespace actions_test {
namespace {

using namespace eng;

// Holds a factory and not an action, because the table is filled when the tests are registered,
// before the stage of a test is set up. Each run builds its own action.
struct ReverseCase {
    std::string name;
    std::function<FiniteTimeAction*()> make;
};

// The properties that the actions in the table below can change, captured together so that a
// reverse which disturbs another property is noticed too.
struct NodeState {
    Vec2 position;
    float scaleX, scaleY, rotation, skewX, skewY;
    int opacity;
    Size size;
};

NodeState stateOf(const Node* n) {
    return {n->getPosition(), n->getScaleX(), n->getScaleY(), n->getRotation(), n->getSkewX(), n->getSkewY(),
            n->getOpacity(), n->getContentSize()};
}

// Floats may pick up rounding on the way there and back, so they get a tolerance; the opacity is a
// whole number and must match exactly.
void expectSameState(const NodeState& a, const NodeState& b) {
    constexpr float kTolerance = 1e-3f;
    EXPECT_TRUE(a.position.fuzzyEquals(b.position, kTolerance));
    EXPECT_NEAR(a.scaleX, b.scaleX, kTolerance);
    EXPECT_NEAR(a.scaleY, b.scaleY, kTolerance);
    EXPECT_NEAR(a.rotation, b.rotation, kTolerance);
    EXPECT_NEAR(a.skewX, b.skewX, kTolerance);
    EXPECT_NEAR(a.skewY, b.skewY, kTolerance);
    EXPECT_EQ(a.opacity, b.opacity);
    EXPECT_NEAR(a.size.width, b.size.width, kTolerance);
    EXPECT_NEAR(a.size.height, b.size.height, kTolerance);
}

// Covers single actions and then containers, whose reverse must also turn round the order and
// timing of their parts. A new reversible action needs only a row here, with a unique name.
const std::vector<ReverseCase>& reversible() {
    static const std::vector<ReverseCase> table = {
        {"MoveBy", [] { return MoveBy::create(0.2f, Vec2(16, -25)); }},
        {"ScaleBy", [] { return ScaleBy::create(0.2f, 1.3f, 0.5f); }},
        {"RotateBy", [] { return RotateBy::create(0.2f, -90); }},
        {"SkewBy", [] { return SkewBy::create(0.2f, 10, 5); }},
        {"ResizeBy", [] { return ResizeBy::create(0.2f, 24, 0); }},
        {"FadeOut", [] { return FadeOut::create(0.2f); }},
        {"DelayTime", [] { return DelayTime::create(0.2f); }},
        {"Sequence", [] { return Sequence::create(MoveBy::create(0.1f, Vec2(0, 16)), RotateBy::create(0.2f, 40)); }},
        {"Spawn", [] { return Spawn::create(MoveBy::create(0.2f, Vec2(0, 10)), ScaleBy::create(0.1f, 1.3f)); }},
        {"Repeat", [] { return Repeat::create(MoveBy::create(0.1f, Vec2(5, 5)), 3); }},
        {"EasedSequence",
         [] { return EaseBackOut::create(Sequence::create(MoveBy::create(0.1f, Vec2(1, 20)), ScaleBy::create(0.1f, 2))); }},
    };
    return table;
}

class ReverseTest : public StageFixture, public ::testing::WithParamInterface<ReverseCase> {};

// Starts from values away from the defaults, so a reverse that resets a property instead of
// undoing the change fails. The opacity must be 255, because the reverse of FadeOut fades in to
// full and not to an earlier value.
TEST_P(ReverseTest, ActionThenItsReverseLeavesTheNodeAsItWas) {
    node->setPosition(50, 60);
    node->setScale(0.8f);
    node->setRotation(10);
    node->setContentSize(Size(114, 114));
    node->setOpacity(255);
    NodeState before = stateOf(node);
    FiniteTimeAction* action = GetParam().make();
    // The cast gives null both for a missing reverse and for one without a duration, so the next
    // check catches either.
    auto* back = dynamic_cast<FiniteTimeAction*>(action->reverse());
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getDuration(), action->getDuration());
    node->runAction(Sequence::create(action, back));
    // Time for both halves, rounded up, and one spare frame: a 0.2 s action gets 2 × 0.2 × 60 = 24
    // frames, plus 1.
    advance(static_cast<int>(std::ceil(2 * action->getDuration() * 60)) + 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    expectSameState(stateOf(node), before);
}

// The row's name becomes part of the test's name, so it may hold only letters and digits and must
// not occur twice.
INSTANTIATE_TEST_SUITE_P(Actions, ReverseTest, ::testing::ValuesIn(reversible()), [](const auto& info) { return info.param.name; });

using CloneTest = StageFixture;

// The original ends on frame 6 and the copy, started on frame 3, on frame 9. Both callbacks share
// `calls`, which therefore reads 1 and then 2. The copy moves by 10 from its own node's 100, so it
// keeps nothing of the original's target.
TEST_F(CloneTest, CopyRunsOnAnotherNodeIndependently) {
    int calls = 0;
    auto* original = Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }));
    Node* other = Node::create();
    scene()->addChild(other);
    other->setPosition(100, 0);
    node->runAction(original);
    advance(3);
    // The original is halfway through its move here; the copy still starts from the beginning and
    // takes its full 6 frames.
    other->runAction(original->clone());
    advance(3);
    EXPECT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(calls, 1);
    advance(3);
    EXPECT_EQ(other->getPositionX(), 110);
    EXPECT_EQ(calls, 2);
}

// Checks that a copy is a new object of the same dynamic type and, where the action has a
// duration, that the duration is equal.
TEST_F(CloneTest, EveryKindOfActionCopiesItsSettings) {
    auto* frame = createAutoreleased<FakeFrame>();
    std::vector<Action*> originals = {
        MoveTo::create(0.2f, Vec2(1, 2)),       ScaleTo::create(0.2f, 2, 3),         RotateTo::create(0.2f, 30),
        TintTo::create(0.2f, Color3B::RED),     FadeTo::create(0.2f, 9),              FadeIn::create(0.2f),
        ResizeTo::create(0.2f, Size(3, 4)),     ProgressTo::create(0.2f, 50),         ProgressFromTo::create(0.2f, 5, 6),
        Animate::create(Animation::create(std::vector<FakeFrame*>{frame, frame}, 0.1f)),
        EaseIn::create(MoveBy::create(0.2f, Vec2(1, 1)), 2), EaseOut::create(DelayTime::create(0.2f), 3),
        EaseCircleOut::create(DelayTime::create(0.2f)),       EaseSineInOut::create(DelayTime::create(0.2f)),
        Place::create(Vec2(3, 3)),              Show::create(),                       Hide::create(),
        RemoveSelf::create(),                   RepeatForever::create(DelayTime::create(0.2f))};
    for (Action* original : originals) {
        Action* copy = original->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, original);
        EXPECT_EQ(typeid(*copy), typeid(*original));
        if (auto* timed = dynamic_cast<FiniteTimeAction*>(original)) {
            EXPECT_FLOAT_EQ(dynamic_cast<FiniteTimeAction*>(copy)->getDuration(), timed->getDuration()) << typeid(*original).name();
        }
    }
    // Type and duration say nothing about the rate, so it is read separately. The index counts
    // from 0 to the EaseIn row; an entry inserted before it shifts the number.
    EXPECT_EQ(dynamic_cast<EaseIn*>(originals[10]->clone())->getRate(), 2.0f);
}

// A move to a place does not say where it came from, and a scale by 0 would need a factor of 1/0.
// One such part is enough to leave a sequence or an ease without a reverse as well.
TEST_F(CloneTest, ActionsWithoutAnOppositeHaveNoReverse) {
    EXPECT_EQ(MoveTo::create(1, Vec2(1, 1))->reverse(), nullptr);
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
    EXPECT_EQ(Sequence::create(MoveBy::create(1, Vec2(1, 1)), TintTo::create(1, Color3B::RED))->reverse(), nullptr);
    EXPECT_EQ(EaseBackIn::create(FadeTo::create(1, 3))->reverse(), nullptr);
    EXPECT_EQ(RemoveSelf::create()->reverse(), nullptr);
}

// Forwards, the 0.1 s fade ends 0.3 s before the spawn does. Reversed, that wait comes first, so
// the fade runs from 0.3 s to 0.4 s. After 12 frames, at 0.2 s, only the move has progressed, to
// half of -40.
TEST_F(CloneTest, ReversedSpawnEndsItsShorterPartsWithIt) {
    node->setOpacity(0);
    node->runAction(Spawn::create(MoveBy::create(0.4f, Vec2(40, 0)), FadeOut::create(0.1f))->reverse());
    advance(12);
    EXPECT_EQ(node->getOpacity(), 0) << "the fade back in waits for the last 0.1 s";
    EXPECT_NEAR(node->getPositionX(), -20, 1e-3f);
    advance(12);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getPositionX(), -40);
}

TEST_F(CloneTest, ShowAndHideReverseEachOtherAndFadesToo) {
    EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Show*>(Hide::create()->reverse()), nullptr);
    // The end opacity is read from the reverse without a cast, so reverse() on the fades has to
    // keep returning a type that offers getEndOpacity.
    EXPECT_EQ(FadeIn::create(0.3f)->reverse()->getEndOpacity(), 0);
    EXPECT_EQ(FadeOut::create(0.3f)->reverse()->getEndOpacity(), 255);
}

}  // namespace
}  // namespace actions_test
