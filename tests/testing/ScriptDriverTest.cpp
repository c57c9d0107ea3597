/*
 * Feeds short text scripts to eng::ScriptDriver and checks what they do to a headless stage. The
 * fixture runs a scene with one touchable node named "target", whose listener counts presses and
 * keeps the last release point. The driver writes prints and error messages to the same stream,
 * out, which the tests search. runScript returns false when it refuses a line, and the lines after
 * it do not run; a script cut short by quit or by the game's own end still returns true. Time is
 * game time, read from stage.now().
 */
#include <gtest/gtest.h>

#include <sstream>

#include "eng/Director.h"
#include "eng/EventDispatcher.h"
#include "eng/HeadlessStage.h"
#include "eng/Scene.h"
#include "eng/ScriptDriver.h"

namespace {

class ScriptDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* scene = eng::Scene::create();
        auto* target = eng::Node::create();
        target->setContentSize({100, 100});
        target->setPosition(50, 50);
        scene->addChild(target, 0, "target");
        auto* listener = eng::EventListenerTouchOneByOne::create();
        // Returning true claims the touch, so its release is reported to onTouchEnded. The
        // position is not tested here, so each press offered to the listener counts.
        listener->onTouchBegan = [this](eng::Touch*, eng::Event*) { ++touches; return true; };
        listener->onTouchEnded = [this](eng::Touch* t, eng::Event*) { lastUp = t->getLocation(); };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, target);
        stage.run(scene);
    }
    // The order of these members matters: driver is built from stage and out, so both must be
    // declared before it, and they are destroyed after it.
    eng::HeadlessStage stage;
    std::ostringstream out;
    eng::ScriptDriver driver{stage, out};
    int touches = 0;
    eng::Vec2 lastUp;
};

TEST_F(ScriptDriverTest, RunsTouchesTimeAndPrints) {
    double before = stage.now();
    ASSERT_TRUE(driver.runScript("# a comment\n"
                                 "advance 0.5\n"
                                 "tap 10 20   # trailing comment\n"
                                 "drag 0 0 300 400 4\n"
                                 "print time\n"
                                 "print node target\n"
                                 "print text hello there\n"
                                 "expect node target\n"))
        << out.str();
    // One press comes from the tap and one from the drag. The drag runs last, so the final release
    // is at its end point.
    EXPECT_EQ(touches, 2);
    EXPECT_EQ(lastUp, eng::Vec2(300, 400));
    // Strictly more than 0.5 s, because the tap and the drag take game time as well.
    EXPECT_GT(stage.now(), before + 0.5);
    EXPECT_NE(out.str().find("time "), std::string::npos);
    EXPECT_NE(out.str().find("Node \"target\""), std::string::npos);
    EXPECT_NE(out.str().find("hello there\n"), std::string::npos);
}

TEST_F(ScriptDriverTest, TapsANodeByItsNameAndExpectsNodesGone) {
    auto* button = eng::Node::create();
    button->setContentSize({40, 20});
    button->setPosition(200, 300);
    eng::Director::getInstance()->getRunningScene()->getChildByName("target")->addChild(button, 0, "Watch Ad!");
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event*) { lastUp = t->getLocation(); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
    // The name is the rest of the line, so it may hold spaces, and the two blanks after "Watch
    // Ad!" must be trimmed for the node to be found.
    ASSERT_TRUE(driver.runScript("tap node Watch Ad!  \nexpect node Watch Ad!\nexpect no node Skip\n")) << out.str();
    // The button's centre in the world: the target at (50, 50) less its anchor, the button at (200, 300) in it.
    EXPECT_EQ(lastUp, button->convertToWorldSpace(eng::Vec2(20, 10)));
    // Empties the stream so that the search below sees only the second script's output.
    out.str("");
    EXPECT_FALSE(driver.runScript("expect no node target\n"));
    EXPECT_NE(out.str().find("expected no node named target"), std::string::npos) << out.str();
}

TEST_F(ScriptDriverTest, StopsAtTheFirstBadLineAndSaysWhere) {
    // Unknown commands, missing or malformed arguments, absent nodes and values out of range.
    // 2160001 is one step over the drag limit, and 2147483647 is the largest 32-bit int, so the
    // range check must hold there too.
    const char* bad[] = {"jump 1 2", "tap 10", "advance -1", "advance soon", "advance 36001", "print nothing",
                         "expect node missing", "print node missing", "key sideways", "drag 0 0 10 10 0",
                         "drag 0 0 10 10 -3", "drag 0 0 10 10 many", "drag 0 0 10 10 2160001",
                         "drag 0 0 10 10 2147483647", "tap node", "tap node missing", "expect no node"};
    for (const char* line : bad) {
        out.str("");
        // The bad line sits between two good ones, so the reported number must be 2, counted from
        // 1.
        EXPECT_FALSE(driver.runScript(std::string("advance 0.1\n") + line + "\nadvance 1\n")) << line;
        EXPECT_NE(out.str().find("script line 2"), std::string::npos) << out.str();
    }
}

TEST_F(ScriptDriverTest, ADragIsBoundedLikeAnAdvance) {
    // One step is one frame, so the longest drag is as long as the longest advance.
    EXPECT_EQ(eng::ScriptDriver::kMaxDragSteps,
              static_cast<int>(eng::ScriptDriver::kMaxAdvanceSeconds / eng::HeadlessStage::kFrame));
    ASSERT_FALSE(driver.runScript("drag 0 0 10 10 2147483647\n"));
    EXPECT_NE(out.str().find("drag takes 1 to 2160000 steps"), std::string::npos) << out.str();
    EXPECT_EQ(touches, 0) << "nothing of a refused drag happens";
}

TEST_F(ScriptDriverTest, AScriptStopsAtItsTimeLimit) {
    driver.setTimeLimit(2.0);
    const double start = stage.now();
    // After 1.5 s the 20-step drag still fits within the 2 s, but 40 more steps do not. The second
    // drag is refused as a whole before its press, which is why only one touch is counted.
    EXPECT_FALSE(driver.runScript("advance 1.5\ndrag 0 0 10 10 20\ndrag 0 0 10 10 40\n"));
    EXPECT_NE(out.str().find("script line 3: the script would run past its limit of 2 s of game time"),
              std::string::npos) << out.str();
    EXPECT_LE(stage.now() - start, 2.0 + 1e-9);
    EXPECT_EQ(touches, 1);
}

TEST_F(ScriptDriverTest, ATapOfANodeCountsTowardsTheTimeLimit) {
    driver.setTimeLimit(1.0);
    const double start = stage.now();
    // The advance uses up the whole second, so even the short time a tap takes is too much, and it
    // is refused before the press.
    EXPECT_FALSE(driver.runScript("advance 1\ntap node target\n"));
    EXPECT_NE(out.str().find("script line 2: the script would run past its limit of 1 s of game time"),
              std::string::npos) << out.str();
    EXPECT_LE(stage.now() - start, 1.0 + 1e-9);
    EXPECT_EQ(touches, 0);
}

TEST_F(ScriptDriverTest, QuitEndsTheScriptAndAsksTheGameToEnd) {
    // If the script went on after quit, the clock would be 100 s further.
    EXPECT_TRUE(driver.runScript("quit\nadvance 100\n"));
    EXPECT_TRUE(driver.hasQuit());
    EXPECT_TRUE(eng::Director::getInstance()->isEndRequested());
    EXPECT_LT(stage.now(), 1.0);
}

TEST_F(ScriptDriverTest, AGameThatEndsItselfStopsTheScript) {
    stage.step();
    // Ends the game half a second into the 30 s advance, from inside a running command and not
    // between two lines.
    eng::Director::getInstance()->getRunningScene()->scheduleOnce(
        [](float) { eng::Director::getInstance()->end(); }, 0.5f, "endsItself");
    const double start = stage.now();
    EXPECT_TRUE(driver.runScript("advance 30\nadvance 100\nprint text after\n")) << out.str();
    // The bound is 0.5 s until the timer fires, up to 1 s for the script to stop, and 0.1 s of
    // slack.
    EXPECT_LT(stage.now(), start + 1.6) << "the clock stops within a second of the end";
    EXPECT_NE(out.str().find("the game ended itself at script line 1"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("after"), std::string::npos);
    // hasQuit stays false here, so a caller can tell a script's quit from a game that ended
    // itself.
    EXPECT_FALSE(driver.hasQuit());
}

TEST(HeadlessStageClock, AdvanceEndsExactlyOnTheTimeAsked) {
    eng::HeadlessStage stage;
    stage.run(eng::Scene::create());
    double start = stage.now();
    // 0.38 s is 22.8 frames of a sixtieth, so running whole frames alone would miss the time
    // asked; the stage's clock and the director's must both land on it.
    stage.advance(0.38);
    EXPECT_NEAR(stage.now() - start, 0.38, 1e-9);
    EXPECT_NEAR(eng::Director::getInstance()->getTotalTime() - start, 0.38, 1e-5);
}

}  // namespace
