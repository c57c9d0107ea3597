/*
 * Checks which listeners hear an event, in what order and for how long. The fixture gives its
 * dispatcher a drawing order held in a map, and the touch listeners it builds append name and
 * phase to a shared log. A test places nodes, registers listeners, sends events and compares what
 * was recorded with the exact expected sequence. Placing comes before dispatch, because the map
 * decides both the order and whether a node counts as on stage. The last test does without the
 * fixture and drives a dispatcher of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "eng/EventDispatcher.h"

namespace {

using eng::EventDispatcher;
using eng::EventListenerTouchOneByOne;
using eng::EventTouch;
using eng::Touch;

// The dispatcher only needs node identities and their drawing order, so the tests stand in
// fake nodes (addresses) and a drawing order of their own.
struct FakeGraph {
    // Eight bytes give eight distinct addresses, so node() takes 0 to 7. The pointers serve as
    // identities and map keys only; there is no real node behind them to read.
    char storage[8] = {};
    std::unordered_map<const eng::Node*, int> order;
    eng::Node* node(int i) { return reinterpret_cast<eng::Node*>(&storage[i]); }
    // A higher index means drawn later and so nearer the front. Placing the same node again
    // overwrites its index.
    void place(int i, int drawIndex) { order[node(i)] = drawIndex; }
    // Being absent from the map is what stands for being off the stage.
    void leave(int i) { order.erase(node(i)); }
};

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The explicit return type keeps this a reference to the live map, so place() and leave()
        // calls made after set-up are seen. A deduced return type would yield a copy.
        dispatcher.setGraphOrderProvider([this]() -> const EventDispatcher::GraphOrder& { return graph.order; });
    }
    // Listeners capture the fixture and write to its log, and the log and graph are destroyed
    // before the dispatcher. Clearing the listeners here, while all members still exist, avoids
    // depending on that order; the pool is drained afterwards.
    void TearDown() override {
        dispatcher.removeAllEventListeners();
        eng::AutoreleasePool::getInstance().drain();
    }
    // The claims value is what onTouchBegan returns, and it decides whether the later phases reach
    // the listener. The name is captured by value because callers pass temporaries that are gone
    // before any callback runs.
    EventListenerTouchOneByOne* touchListener(const std::string& name, bool claims, bool swallows) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        l->onTouchBegan = [this, name, claims](Touch*, eng::Event*) { log.push_back(name + ":began"); return claims; };
        l->onTouchMoved = [this, name](Touch*, eng::Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, eng::Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, eng::Event*) { log.push_back(name + ":cancelled"); };
        return l;
    }
    // Sends one whole touch through its three phases, synchronously. The same Touch object is used
    // throughout, so the phases belong to one touch that a listener can claim at the start and
    // follow to the end.
    void tap() {
        Touch touch(0, {10, 10});
        EventTouch began(EventTouch::Phase::BEGAN, &touch);
        dispatcher.dispatchTouchEvent(&began);
        touch.moveTo({12, 12});
        EventTouch moved(EventTouch::Phase::MOVED, &touch);
        dispatcher.dispatchTouchEvent(&moved);
        EventTouch ended(EventTouch::Phase::ENDED, &touch);
        dispatcher.dispatchTouchEvent(&ended);
    }
    EventDispatcher dispatcher;
    FakeGraph graph;
    std::vector<std::string> log;
};

TEST_F(DispatcherTest, FrontMostNodeHearsFirstAndSwallowingStopsTheTouch) {
    graph.place(0, 1);  // drawn first: behind
    graph.place(1, 5);  // drawn last: in front
    // The back listener is registered first on purpose: registration order would put it ahead, so
    // only the drawing order (5 in front of 1) explains the expected log.
    dispatcher.addEventListenerWithSceneGraphPriority(touchListener("back", true, true), graph.node(0));
    dispatcher.addEventListenerWithSceneGraphPriority(touchListener("front", true, true), graph.node(1));
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "front:moved", "front:ended"}));
}

TEST_F(DispatcherTest, WithoutSwallowingBothClaimersHearTheWholeTouch) {
    graph.place(0, 1);
    graph.place(1, 5);
    dispatcher.addEventListenerWithSceneGraphPriority(touchListener("back", true, false), graph.node(0));
    dispatcher.addEventListenerWithSceneGraphPriority(touchListener("front", true, false), graph.node(1));
    tap();
    // Each phase passes through both listeners, front before back, before the next phase starts;
    // the log is interleaved rather than grouped by listener.
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "back:began", "front:moved", "back:moved", "front:ended",
                                             "back:ended"}));
}

TEST_F(DispatcherTest, AListenerThatDoesNotClaimHearsOnlyTheBeginning) {
    graph.place(0, 1);
    graph.place(1, 5);
    dispatcher.addEventListenerWithSceneGraphPriority(touchListener("back", true, true), graph.node(0));
    // This listener is set to swallow but returns false from onTouchBegan. Swallowing takes effect
    // only with a claim, so the touch goes on to the back node, which then gets all three phases.
    dispatcher.addEventListenerWithSceneGraphPriority(touchListener("front", false, true), graph.node(1));
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "back:began", "back:moved", "back:ended"}));
}

TEST_F(DispatcherTest, FixedPrioritiesSurroundTheSceneGraph) {
    graph.place(0, 1);
    // Registered in the order after, node, before, so the result can't come from insertion order.
    // Negative priorities run ahead of the scene graph and positive ones behind it: -1, node, 3.
    dispatcher.addEventListenerWithFixedPriority(touchListener("after", true, false), 3);
    dispatcher.addEventListenerWithSceneGraphPriority(touchListener("node", true, false), graph.node(0));
    dispatcher.addEventListenerWithFixedPriority(touchListener("before", true, false), -1);
    Touch touch(0, {0, 0});
    EventTouch began(EventTouch::Phase::BEGAN, &touch);
    dispatcher.dispatchTouchEvent(&began);
    EXPECT_EQ(log, (std::vector<std::string>{"before:began", "node:began", "after:began"}));
}

TEST_F(DispatcherTest, NodesOffTheStageHearNothing) {
    graph.place(0, 1);
    dispatcher.addEventListenerWithSceneGraphPriority(touchListener("gone", true, true), graph.node(0));
    // The node leaves after its listener was registered, so the stage has to be consulted at
    // dispatch and not just on registration.
    graph.leave(0);
    tap();
    EXPECT_TRUE(log.empty());
}

TEST_F(DispatcherTest, CustomEventsReachOnlyListenersOfThatNameWhoseNodeIsOnStage) {
    graph.place(0, 1);
    graph.place(1, 2);
    std::vector<std::string> heard;
    auto* onStage = eng::EventListenerCustom::create("custom_event", [&](eng::EventCustom* e) {
        // The user data is an untyped pointer, so the cast must match what the sender passes, here
        // the address of a std::string that lives until the dispatch returns.
        heard.push_back("on:" + *static_cast<std::string*>(e->getUserData()));
    });
    auto* offStage = eng::EventListenerCustom::create("custom_event", [&](eng::EventCustom*) { heard.push_back("off"); });
    auto* otherName = eng::EventListenerCustom::create("UPDATE_COINS", [&](eng::EventCustom*) { heard.push_back("coins"); });
    dispatcher.addEventListenerWithSceneGraphPriority(onStage, graph.node(0));
    dispatcher.addEventListenerWithSceneGraphPriority(offStage, graph.node(1));
    dispatcher.addEventListenerWithSceneGraphPriority(otherName, graph.node(0));
    // Node 1 stays in the drawing order, so it is the pause that silences its listener, not a
    // missing map entry.
    dispatcher.pauseEventListenersForTarget(graph.node(1));
    std::string name = "VIDEO_COMPLETED";
    dispatcher.dispatchCustomEvent("custom_event", &name);
    EXPECT_EQ(heard, (std::vector<std::string>{"on:VIDEO_COMPLETED"}));
}

TEST_F(DispatcherTest, ListenersRemovedDuringDispatchHearNoMore) {
    graph.place(0, 5);
    graph.place(1, 1);
    // Created before the other listener because the callback below captures this pointer in order
    // to remove it.
    auto* second = touchListener("second", true, false);
    auto* first = touchListener("first", true, false);
    // Replaces the callback from touchListener. Node 0 is in front (5 against 1), so the removal
    // happens before the second listener's turn in the same dispatch, and it must miss even the
    // began phase. Returning true keeps the claim, so moved and ended still arrive here.
    first->onTouchBegan = [&](Touch*, eng::Event*) {
        log.push_back("first:began");
        dispatcher.removeEventListener(second);
        return true;
    };
    dispatcher.addEventListenerWithSceneGraphPriority(first, graph.node(0));
    dispatcher.addEventListenerWithSceneGraphPriority(second, graph.node(1));
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"first:began", "first:moved", "first:ended"}));
    EXPECT_EQ(dispatcher.getListenerCount(), 1u);
}

TEST_F(DispatcherTest, RemovingByTargetDropsEveryListenerOfTheNode) {
    graph.place(0, 1);
    dispatcher.addEventListenerWithSceneGraphPriority(touchListener("a", true, false), graph.node(0));
    // A listener of another kind on the same node shows that removal by target covers more than
    // touch listeners. The check before the removal makes sure there was something to remove.
    dispatcher.addEventListenerWithSceneGraphPriority(eng::EventListenerKeyboard::create(), graph.node(0));
    EXPECT_TRUE(dispatcher.hasListenersForTarget(graph.node(0)));
    dispatcher.removeEventListenersForTarget(graph.node(0));
    EXPECT_FALSE(dispatcher.hasListenersForTarget(graph.node(0)));
    EXPECT_EQ(dispatcher.getListenerCount(), 0u);
}

TEST_F(DispatcherTest, AClonedListenerKeepsItsCallbacksAndIsRegisteredSeparately) {
    graph.place(0, 1);
    graph.place(1, 2);
    auto* original = touchListener("x", true, false);
    dispatcher.addEventListenerWithSceneGraphPriority(original, graph.node(0));
    // The copy starts unregistered although the original already is, so it can be attached to a
    // different node. Both log the same text, which is why the test counts two entries instead of
    // comparing an order.
    auto* copy = static_cast<EventListenerTouchOneByOne*>(original->clone());
    EXPECT_FALSE(copy->isRegistered());
    dispatcher.addEventListenerWithSceneGraphPriority(copy, graph.node(1));
    Touch touch(0, {0, 0});
    EventTouch began(EventTouch::Phase::BEGAN, &touch);
    dispatcher.dispatchTouchEvent(&began);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(DispatcherTest, KeyboardListenersHearPressAndRelease) {
    std::vector<int> keys;
    auto* keyboard = eng::EventListenerKeyboard::create();
    // Only the release callback is set, so the press must add nothing and the single 6 is the BACK
    // key from the release.
    keyboard->onKeyReleased = [&](eng::KeyCode k, eng::Event*) { keys.push_back(static_cast<int>(k)); };
    dispatcher.addEventListenerWithFixedPriority(keyboard, 1);
    eng::EventKeyboard pressed(eng::KeyCode::BACK, true), released(eng::KeyCode::BACK, false);
    dispatcher.dispatchKeyboardEvent(&pressed);
    dispatcher.dispatchKeyboardEvent(&released);
    EXPECT_EQ(keys, (std::vector<int>{6}));
}

}  // namespace

namespace {

// Removes the first of two fixed-priority listeners, so the remaining one has to keep its
// registration while the list closes up. The RefPtr handles span the removal because the removed
// listener is read and registered again afterwards. A count of 2 at the end shows that it came
// back exactly once.
TEST(DispatcherRegistration, ARemovedListenerCanBeRegisteredAgainWhileOthersStay) {
    eng::EventDispatcher dispatcher;
    eng::RefPtr<eng::EventListenerKeyboard> first(eng::EventListenerKeyboard::create());
    eng::RefPtr<eng::EventListenerKeyboard> second(eng::EventListenerKeyboard::create());
    dispatcher.addEventListenerWithFixedPriority(first, 1);
    dispatcher.addEventListenerWithFixedPriority(second, 2);
    dispatcher.removeEventListener(first);  // not the last one in the list
    EXPECT_FALSE(first->isRegistered());
    EXPECT_TRUE(second->isRegistered());
    dispatcher.addEventListenerWithFixedPriority(first, 1);
    EXPECT_EQ(dispatcher.getListenerCount(), 2u);
    dispatcher.removeAllEventListeners();
    eng::AutoreleasePool::getInstance().drain();
}

}  // namespace
