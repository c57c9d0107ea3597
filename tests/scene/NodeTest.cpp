/*
 * Exercises the scene graph without a window: the tests build small node trees, then drive them
 * through a headless stage by advancing its time or sending touches. The stage and the test bodies
 * meet in the Director singleton, which gives access to the running scene, the scheduler, the
 * action manager and the event dispatcher. Fixture tests begin with a fresh stage that already
 * runs an empty scene, while the layout and resting tests build their own. Hooks, timers and
 * listeners report into local logs and counters through pointers or references, so those locals
 * must outlive the last callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/Action.h"
#include "eng/Director.h"
#include "eng/EventDispatcher.h"
#include "eng/HeadlessStage.h"
#include "eng/Node.h"
#include "eng/Scene.h"

namespace {

using eng::Director;
using eng::Node;
using eng::Vec2;

// Records the lifecycle hooks it receives, to check their order.
class RecordingNode : public Node {
public:
    // The node keeps only the pointer, so the vector must outlive its last hook. Both tests that
    // use recorders take them off the stage before their log goes out of scope.
    static RecordingNode* create(std::vector<std::string>* log, const std::string& label) {
        auto* n = eng::createAutoreleased<RecordingNode>();
        n->log = log;
        n->label = label;
        return n;
    }
    void onEnter() override { Node::onEnter(); log->push_back(label + ":enter"); }
    void onExit() override { Node::onExit(); log->push_back(label + ":exit"); }
    void cleanup() override { Node::cleanup(); log->push_back(label + ":cleanup"); }
    std::vector<std::string>* log = nullptr;
    std::string label;
};

// A minimal action that counts its steps; the real ones live in the actions module.
class CountingAction : public eng::Action {
public:
    // Must be set before the action runs, because step() dereferences it unchecked.
    int* steps = nullptr;
    void step(float) override { ++*steps; }
    // Never finishing on its own means the action can stop only by being removed, which is what
    // the removal test needs to observe.
    bool isDone() const override { return false; }
    Action* clone() const override { return nullptr; }
};

// GoogleTest builds a new fixture object for each test, so the stage and its scene are not carried
// over from one test to the next.
class NodeTest : public ::testing::Test {
protected:
    void SetUp() override { stage.run(eng::Scene::create()); }
    // Asks the director on each call instead of keeping a pointer, so the result stays right after
    // a scene swap.
    eng::Scene* scene() { return Director::getInstance()->getRunningScene(); }
    eng::HeadlessStage stage;
};

TEST_F(NodeTest, HooksReachTheWholeSubtreeAndCleanupFollowsExit) {
    std::vector<std::string> log;
    auto* parent = RecordingNode::create(&log, "parent");
    // The child joins while the parent is still off the stage, so no hook fires yet; adding the
    // parent to the scene then enters both in one go.
    parent->addChild(RecordingNode::create(&log, "child"));
    scene()->addChild(parent);
    parent->removeFromParent();
    // Each recorder logs after the base hook, which has already passed the hook down to the children.
    EXPECT_EQ(log, (std::vector<std::string>{"child:enter", "parent:enter", "child:exit", "parent:exit", "child:cleanup",
                                             "parent:cleanup"}));
}

TEST_F(NodeTest, ChildrenDrawByZThenArrivalAndReorderGoesInFront) {
    auto* a = Node::create(); a->setName("a");
    auto* b = Node::create(); b->setName("b");
    auto* c = Node::create(); c->setName("c");
    auto* d = Node::create(); d->setName("d");
    scene()->addChild(a, 1);
    scene()->addChild(b, -1);
    scene()->addChild(c, 1);
    scene()->addChild(d, 0);
    // Spells the visiting order as a string. The scene has no name and shows up as S, so its place
    // among its children is visible too.
    auto order = [&] {
        std::string s;
        scene()->walk([&](Node* n) { s += n->getName().empty() ? "S" : n->getName(); });
        return s;
    };
    EXPECT_EQ(order(), "bSdac");  // negative z before the parent itself
    // The z stays 1; only the arrival order is renewed, which moves a behind c in the sequence and
    // so in front of it on screen.
    scene()->reorderChild(a, 1);
    EXPECT_EQ(order(), "bSdca");
}

TEST_F(NodeTest, LookupsByTagAndName) {
    auto* holder = Node::create();
    scene()->addChild(holder, 0, "holder");
    // The third argument picks the overload: an integer sets the tag, a string sets the name.
    holder->addChild(Node::create(), 0, 7);
    auto* deep = Node::create();
    holder->getChildByTag(7)->addChild(deep, 0, "deep");
    EXPECT_EQ(scene()->getChildByName("holder"), holder);
    // The node exists, but three levels down (scene, holder, the node tagged 7, deep), and this
    // lookup sees direct children only.
    EXPECT_EQ(scene()->getChildByName("deep"), nullptr);
    EXPECT_EQ(scene()->findDescendantByName("deep"), deep);
    EXPECT_EQ(stage.find("deep"), deep);
    EXPECT_EQ(holder->getChildByTag(Node::INVALID_TAG), nullptr);
}

TEST_F(NodeTest, TransformsConvertBetweenSpacesWithAnchorScaleAndRotation) {
    auto* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    scene()->addChild(parent);
    auto* child = Node::create();
    child->setContentSize({50, 20});
    child->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    child->setPosition(10, 0);
    child->setRotation(90);  // clockwise
    parent->addChild(child);

    // The child's centre sits at its position in the parent, doubled by the parent's scale.
    Vec2 centre = child->convertToWorldSpace({25, 10});
    // The anchor point (25, 10) maps to the child's position (10, 0); doubled that is (20, 0), and
    // the parent's offset gives (120, 200).
    EXPECT_NEAR(centre.x, 120, 1e-3);
    EXPECT_NEAR(centre.y, 200, 1e-3);
    // A quarter turn clockwise takes the child's +x axis to the world's −y.
    Vec2 right = child->convertToWorldSpace({35, 10});
    // The point lies 10 to the right of the anchor. Turned clockwise that is (0, -10), plus the
    // position (10, -10), doubled (20, -20), and so (120, 180) in the world.
    EXPECT_NEAR(right.x, 120, 1e-3);
    EXPECT_NEAR(right.y, 180, 1e-3);
    Vec2 back = child->convertToNodeSpace(right);
    EXPECT_NEAR(back.x, 35, 1e-3);
    EXPECT_NEAR(back.y, 10, 1e-3);
    // The AR variant measures from the anchor instead of the lower left corner, so the centre
    // comes out as zero.
    EXPECT_NEAR(child->convertToNodeSpaceAR(centre).x, 0, 1e-3);
    // The rotated child's box in its parent's space is 20 wide and 50 high.
    eng::Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 50, 1e-3);
    // In the world the turned child covers x 100 to 140 and y 150 to 250. Both points are chosen
    // so that the answers would swap if the rotation were ignored: unturned, the child would span
    // x 70 to 170 and y 180 to 220.
    EXPECT_TRUE(child->hitTest({120, 240}));
    EXPECT_FALSE(child->hitTest({150, 200}));
}

TEST_F(NodeTest, IgnoringTheAnchorPutsThePositionAtTheLowerLeftCorner) {
    auto* layer = eng::Layer::create();
    layer->setPosition(30, 40);
    scene()->addChild(layer);
    Vec2 corner = layer->convertToWorldSpace({0, 0});
    EXPECT_NEAR(corner.x, 30, 1e-3);
    EXPECT_NEAR(corner.y, 40, 1e-3);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhereEnabled) {
    auto* parent = Node::create();
    auto* child = Node::create();
    parent->addChild(child);
    scene()->addChild(parent);
    child->setOpacity(200);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    parent->setCascadeOpacityEnabled(true);
    // Switching the cascade on must refresh existing children without another setOpacity call.
    // Integer division gives 25600 / 255 = 100.
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 128 / 255);
    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 128});
    child->setColor({128, 255, 255});
    // Channels multiply like opacity: 128 * 255 / 255 = 128, 255 * 0 / 255 = 0 and 255 * 128 / 255
    // = 128. Here the child's colour is set after the cascade is on, the opposite order to the
    // opacity case.
    EXPECT_EQ(child->getDisplayedColor(), eng::Color3B(128, 0, 128));
    auto* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);  // a child added later gets the cascade too
}

TEST_F(NodeTest, RemovalWithCleanupStopsTimersActionsAndListeners) {
    auto* node = Node::create();
    scene()->addChild(node);
    int ticks = 0, steps = 0;
    node->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    auto* action = new CountingAction();
    action->steps = &steps;
    // Hands the reference from new to the autorelease pool, so the test has nothing to release.
    action->autorelease();
    node->runAction(action);
    auto* listener = eng::EventListenerCustom::create("custom_event", [](eng::EventCustom*) {});
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    // A 0.1 s timer is due at 0.1 and 0.2 within this span, hence two ticks. Action steps depend
    // on the frame count, so they are only checked to be above zero.
    stage.advance(0.25);
    EXPECT_EQ(ticks, 2);
    EXPECT_GT(steps, 0);
    node->removeFromParent();
    int stepsAtRemoval = steps;
    stage.advance(1.0);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(steps, stepsAtRemoval);
    // These totals cover the whole stage, so the test must not leave any other timer, action or
    // listener registered.
    EXPECT_EQ(Director::getInstance()->getScheduler()->getTimerCount(), 0u);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->getListenerCount(), 0u);
}

TEST_F(NodeTest, RemovalWithoutCleanupPausesAndReAddingResumes) {
    // The reference keeps the node alive while it has no parent; without it the removal could free
    // the node before it is added again.
    eng::RefPtr<Node> node(Node::create());
    scene()->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    stage.advance(0.15);
    node->removeFromParentAndCleanup(false);
    // Ten more ticks would fall due in this second if the timer were not paused.
    stage.advance(1.0);
    EXPECT_EQ(ticks, 1);
    scene()->addChild(node);
    stage.advance(0.1);
    EXPECT_EQ(ticks, 2);
}

TEST_F(NodeTest, TimersOfANodeThatIsNotOnStageWaitForIt) {
    eng::RefPtr<Node> node(Node::create());
    int ticks = 0;
    node->scheduleOnce([&](float) { ++ticks; }, 0.1f, "once");
    // Five times the delay passes off the stage, so a timer that merely fired late would show up
    // as soon as the node is added.
    stage.advance(0.5);
    EXPECT_EQ(ticks, 0);
    scene()->addChild(node);
    stage.advance(0.1);
    EXPECT_EQ(ticks, 1);
}

TEST_F(NodeTest, ANodeFreedWithoutCleanupTakesItsTimersWithIt) {
    {
        eng::RefPtr<Node> node(Node::create());
        scene()->addChild(node);
        // FAIL() returns from the enclosing function, which works here because the lambda returns
        // void.
        node->schedule([](float) { FAIL() << "timer of a freed node ran"; }, 0.1f, "tick");
        node->removeFromParentAndCleanup(false);
    }
    // The autorelease pool can still hold a reference from create(), so the node is sure to be
    // gone only after the drain. Its timer was not cleaned up on removal and has to go with the
    // node itself.
    eng::AutoreleasePool::getInstance().drain();
    stage.advance(0.5);
    EXPECT_EQ(Director::getInstance()->getScheduler()->getTimerCount(), 0u);
}

TEST_F(NodeTest, ATouchGoesToTheFrontMostNodeThatClaimsIt) {
    std::vector<std::string> heard;
    auto listen = [&](Node* node, const std::string& name) {
        auto* l = eng::EventListenerTouchOneByOne::create();
        // Swallowing ends the touch at the first listener that claims it, so one tap adds exactly
        // one name.
        l->setSwallowTouches(true);
        // The name is captured by value because the listener outlives this call, while the log
        // lives as long as the test body.
        l->onTouchBegan = [&heard, name](eng::Touch*, eng::Event*) { heard.push_back(name); return true; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    };
    auto* back = Node::create();
    auto* front = Node::create();
    // The front node is added first and listens last, so neither arrival nor registration order
    // could give the expected result by accident; z decides.
    scene()->addChild(front, 2);
    scene()->addChild(back, 1);
    listen(back, "back");
    listen(front, "front");
    stage.tap({10, 10});
    front->setVisible(true);
    scene()->reorderChild(back, 3);
    stage.tap({10, 10});
    EXPECT_EQ(heard, (std::vector<std::string>{"front", "back"}));
}

// The drawing order touches follow is kept between touches: every change of the tree in between
// (a new node in front, a reorder, a removal, a node deeper down, a node leaving the stage) is
// honoured by the next touch, and a drag that changes nothing reads the tree only once.
TEST_F(NodeTest, TouchesFollowEveryChangeOfTheTreeAndADragReadsTheTreeOnce) {
    std::vector<std::string> heard;
    auto listen = [&](Node* node, const std::string& name) {
        auto* l = eng::EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [&heard, name](eng::Touch*, eng::Event*) { heard.push_back(name); return true; };
        // Gives the claiming listener a move handler, so the drag at the end has something to
        // deliver to.
        l->onTouchMoved = [](eng::Touch*, eng::Event*) {};
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    };
    auto* a = Node::create();
    auto* b = Node::create();
    scene()->addChild(a, 1);
    scene()->addChild(b, 2);
    listen(a, "a");
    listen(b, "b");
    auto touchNow = [&] {
        stage.touchDown({10, 10});
        stage.touchUp({10, 10});
    };
    touchNow();
    auto* c = Node::create();
    scene()->addChild(c, 5);
    listen(c, "c");
    touchNow();
    scene()->reorderChild(a, 9);
    touchNow();
    a->removeFromParent();
    touchNow();
    // A child of b is drawn after b but still behind c; once c leaves the stage it is front-most.
    auto* deep = Node::create();
    b->addChild(deep, 1);
    listen(deep, "deep");
    touchNow();
    // Holds c across the gap between its removal and its return; the scene owns it again before
    // the release.
    c->retain();
    // Without cleanup the listener stays registered, so c can claim touches again after its return
    // with no second call to listen.
    scene()->removeChild(c, false);
    touchNow();
    scene()->addChild(c, 5);
    c->release();
    touchNow();
    // By z the front-most node is b (2), then c (5), then a (9), then c once a is gone. c still
    // covers deep inside b, deep wins while c is away, and c wins on its return.
    EXPECT_EQ(heard, (std::vector<std::string>{"b", "c", "a", "c", "c", "deep", "c"}));

    Director* director = Director::getInstance();
    stage.touchDown({10, 10});
    // Taken after the touch goes down, since that may still have to read the changed tree. The 50
    // moves and the release must add nothing.
    const unsigned long long before = director->getGraphOrderBuildCount();
    for (int i = 0; i < 50; ++i) stage.touchMove({10.0f + i, 10});
    stage.touchUp({60, 10});
    EXPECT_EQ(director->getGraphOrderBuildCount(), before) << "the tree did not change during the drag";
}

// A scene that replaces itself from its own timer.
class SelfReplacingScene : public eng::Scene {
public:
    bool init() override {
        if (!Scene::init()) return false;
        // Scheduled before the scene runs, so the half second starts only once it is on the stage.
        // The callback captures nothing and does not depend on the scene it replaces.
        scheduleOnce([](float) { Director::getInstance()->replaceScene(eng::Scene::create()); }, 0.5f, "leave");
        return true;
    }
};

TEST_F(NodeTest, ASceneMayReplaceItselfFromItsTimerAndTheSwapWaitsForTheSafePoint) {
    std::vector<std::string> log;
    auto* first = eng::createAutoreleased<SelfReplacingScene>();
    first->addChild(RecordingNode::create(&log, "old"));
    stage.run(first);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), first);
    stage.advance(0.5);
    // The old scene may already be freed here, so its pointer is only compared and must not be
    // dereferenced.
    EXPECT_NE(Director::getInstance()->getRunningScene(), first);
    EXPECT_EQ(log, (std::vector<std::string>{"old:enter", "old:exit", "old:cleanup"}));
}

TEST(DirectorLayout, FixedWidthKeepsTheDesignWidthAndFollowsTheFrameShape) {
    struct Case {
        eng::Size frame;
        float visibleHeight;
    };
    for (const Case& c : {Case{{1080, 1920}, 1422.22f}, Case{{1080, 2340}, 1733.33f}, Case{{1536, 2048}, 1066.67f},
                          Case{{800, 1280}, 1280.0f}}) {
        // A new stage for each frame size lets the layout be worked out afresh. The height is 800
        // * frame height / frame width, for example 800 * 1920 / 1080 = 1422.22.
        eng::HeadlessStage stage(c.frame);
        EXPECT_FLOAT_EQ(Director::getInstance()->getVisibleSize().width, 800);
        EXPECT_NEAR(Director::getInstance()->getVisibleSize().height, c.visibleHeight, 0.01);
        // Frame coordinates start at the top left and grow downwards, design coordinates grow
        // upwards, so the frame's origin lands at the full visible height.
        Vec2 topLeft = Director::getInstance()->frameToDesign({0, 0});
        EXPECT_NEAR(topLeft.y, c.visibleHeight, 0.01);
    }
}

// A scene that rests when still slows to the resting pace once nothing has been touched for the
// set while, and a touch brings the full pace back at once; other scenes keep the full pace.
TEST(DirectorResting, AStillSceneThatAllowsItSlowsDownUntilTouched) {
    eng::HeadlessStage stage;
    Director* director = Director::getInstance();
    director->setRestingInterval(1.0 / 30, 3.0);
    // Keeps the scene alive while another one replaces it, because it is run a second time below.
    eng::RefPtr<eng::Scene> home(eng::Scene::create());
    home->setRestsWhenStill(true);
    stage.run(home.get());
    EXPECT_FALSE(director->isResting());
    EXPECT_DOUBLE_EQ(director->getPacingInterval(), director->getAnimationInterval());
    stage.advance(3.1);
    EXPECT_TRUE(director->isResting());
    EXPECT_DOUBLE_EQ(director->getPacingInterval(), 1.0 / 30);
    stage.touchDown(Vec2(100, 100));
    EXPECT_FALSE(director->isResting()) << "a touch brings the full pace back";
    stage.touchUp(Vec2(100, 100));
    // Two seconds is under the limit of 3, and the next 1.2 bring the total to 3.2. Had the touch
    // not restarted the count, the scene would already rest at the first check.
    stage.advance(2.0);
    EXPECT_FALSE(director->isResting());
    stage.advance(1.2);
    EXPECT_TRUE(director->isResting());

    eng::Scene* board = eng::Scene::create();
    director->replaceScene(board);
    stage.advance(5.0);
    EXPECT_FALSE(director->isResting()) << "a scene that does not allow it keeps the full pace";

    director->replaceScene(home.get());
    // The scene allows resting and stays untouched for 5 s, so only the pace itself can keep it
    // from resting here.
    director->setRestingInterval(1.0 / 60, 3.0);
    stage.advance(5.0);
    EXPECT_FALSE(director->isResting()) << "a resting pace as fast as the full one is no resting";
}

}  // namespace
