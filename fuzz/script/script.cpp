// The script driver of the headless stage: lines from a file the person or bot running the game
// wrote. A stage with a few named nodes, a touch listener and a running action stands in for the
// game, so that every command has something to act on.
#include <cstdint>
#include <sstream>

#include "FuzzSupport.h"
#include "eng/MoveBy.h"
#include "eng/Director.h"
#include "eng/EventDispatcher.h"
#include "eng/HeadlessStage.h"
#include "eng/Scene.h"
#include "eng/ScriptDriver.h"

namespace {

// Game time a script may take here: enough for every command, little enough for many inputs a second.
constexpr double kTimeLimit = 2.0;

eng::Scene* makeScene() {
    eng::Scene* scene = eng::Scene::create();
    eng::Node* board = eng::Node::create();
    board->setContentSize({400, 400});
    board->setPosition(200, 300);
    scene->addChild(board, 0, "board");
    eng::Node* die = eng::Node::create();
    die->setContentSize({100, 100});
    board->addChild(die, 1, "die");
    die->runAction(eng::MoveBy::create(1.0f, eng::Vec2(50, 0)));
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [die](eng::Touch* touch, eng::Event*) {
        return die->getBoundingBox().containsPoint(die->getParent()->convertToNodeSpace(touch->getLocation()));
    };
    listener->onTouchMoved = [die](eng::Touch* touch, eng::Event*) { die->setPosition(touch->getLocation()); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, die);
    return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::HeadlessStage stage;
    stage.run(makeScene());
    std::ostringstream out;
    eng::ScriptDriver driver(stage, out);
    driver.setTimeLimit(kTimeLimit);
    const double start = stage.now();
    driver.runScript(std::string(fuzz::asText(data, size)));
    if (stage.now() - start > kTimeLimit + 1e-6) fuzz::fail();
    return 0;
}
