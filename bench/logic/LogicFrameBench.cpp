// The cost of one logic frame on a board-sized tree: timers, actions and touch dispatch, no drawing.
#include <benchmark/benchmark.h>

#include "eng/Director.h"
#include "eng/EventDispatcher.h"
#include "eng/HeadlessStage.h"
#include "eng/MoveBy.h"
#include "eng/RotateBy.h"
#include "eng/Repeat.h"
#include "eng/Scene.h"
#include "eng/Sequence.h"

namespace {

// The tree is the board plus 36 × 5 = 180 nodes below it, each of which carries one repeating
// action; the scene itself is not in that number.
constexpr int kCells = 36;
constexpr int kNodesPerCell = 5;  // a die, its dots holder and three dots: about 200 nodes in all
constexpr float kFrame = 1.0f / 60.0f;

// Builds the tree: every die wobbles forever, every cell has a timer, the board listens for touches.
void buildBoard(eng::Scene* scene) {
    auto* board = eng::Node::create();
    scene->addChild(board);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // Returning true claims the touch, so the moves that BM_LogicFrame sends afterwards have a
    // listener to go to; the empty handlers leave the dispatch itself as the cost.
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    listener->onTouchMoved = [](eng::Touch*, eng::Event*) {};
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, board);
    for (int i = 0; i < kCells; ++i) {
        auto* die = eng::Node::create();
        die->setPosition(static_cast<float>(i % 6) * 122, static_cast<float>(i / 6) * 122);
        board->addChild(die);
        // The two turns cancel out after 0.2 s, so a die ends each cycle at its starting angle
        // however long the benchmark runs.
        die->runAction(eng::RepeatForever::create(eng::Sequence::create(eng::RotateBy::create(0.1f, 5),
                                                                        eng::RotateBy::create(0.1f, -5))));
        // At 1/60 s a frame, 0.25 s is 15 frames, so most frames pay for advancing the 36 timers
        // and not for firing them.
        die->schedule([](float) {}, 0.25f, "cellTimer");
        eng::Node* parent = die;
        // The first part becomes the parent of the other three, which makes the tree board, die,
        // holder, dots: four levels deep.
        for (int j = 1; j < kNodesPerCell; ++j) {
            auto* part = eng::Node::create();
            parent->addChild(part);
            part->runAction(eng::RepeatForever::create(eng::Sequence::create(eng::MoveBy::create(0.2f, {1, 0}),
                                                                             eng::MoveBy::create(0.2f, {-1, 0}))));
            if (j == 1) parent = part;
        }
    }
}

void BM_LogicFrame(benchmark::State& state) {
    eng::HeadlessStage stage;
    stage.run(eng::Scene::create());
    buildBoard(eng::Director::getInstance()->getRunningScene());
    auto* director = eng::Director::getInstance();
    // The touch goes down before the timed loop, so the loop measures moves alone.
    stage.touchDown({400, 600});
    float x = 400;
    for (auto _ : state) {
        director->getScheduler()->update(kFrame);
        director->getActionManager()->update(kFrame);
        // From 400 the touch goes right by 3 a frame until it passes 700, at 703, then jumps back
        // to 100, so no two moves in a row share a position.
        x = x > 700 ? 100 : x + 3;
        director->dispatchTouch(eng::EventTouch::Phase::MOVED, 0, {x, 600});
    }
    state.counters["nodes"] = 1 + kCells * kNodesPerCell;
    state.counters["actions"] = static_cast<double>(director->getActionManager()->getNumberOfRunningActions());
}
BENCHMARK(BM_LogicFrame)->Unit(benchmark::kMicrosecond);

// Runs the same tree through the stage's own step, with no touch down, where BM_LogicFrame drives
// the scheduler, the actions and the touch by hand.
void BM_WholeHeadlessFrame(benchmark::State& state) {
    eng::HeadlessStage stage;
    stage.run(eng::Scene::create());
    buildBoard(eng::Director::getInstance()->getRunningScene());
    for (auto _ : state) stage.step();
}
BENCHMARK(BM_WholeHeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
