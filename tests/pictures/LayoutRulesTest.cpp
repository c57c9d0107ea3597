// The layout check's rules, each on a small scene made to break it, and a scene that breaks none.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "HomeFixture.h"
#include "LayoutCheck.h"
#include "app/RLabel.h"
#include "eng/Director.h"
#include "eng/ImageView.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"

namespace {

// Judges the layout check by the names of its rules: a test hands over a function that fills an
// empty scene and gets back the rules that scene breaks.
class LayoutRulesTest : public hometest::HomeTest {
protected:
    /// The rules the check finds broken on a scene that `build` fills.
    std::vector<std::string> rulesBrokenBy(const std::function<void(eng::Scene*)>& build) {
        eng::Scene* scene = eng::Scene::create();
        build(scene);
        // The scene is filled before it runs, and the check looks at once, without advancing the
        // stage, so a scene here must be complete as built.
        stage->run(scene);
        std::vector<std::string> rules;
        for (const layout::Finding& finding : layout::checkScene(eng::Director::getInstance()->getRunningScene()))
            rules.push_back(finding.rule);
        return rules;
    }
};

// `at` is in the parent's coordinates, which count from a corner and not from the centre: {200,
// 50} is the middle of a 400 by 100 button.
eng::Sprite* block(eng::Node* parent, eng::Vec2 at, eng::Size size, eng::Color3B colour = eng::Color3B::WHITE) {
    eng::Sprite* sprite = eng::Sprite::create();
    sprite->setContentSize(size);
    sprite->setPosition(at);
    sprite->setColor(colour);
    parent->addChild(sprite);
    return sprite;
}

eng::ImageView* button(eng::Node* parent, eng::Vec2 at, eng::Size size) {
    eng::ImageView* view = eng::ImageView::create();
    view->setContentSize(size);
    view->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    view->setPosition(at);
    view->setTouchEnabled(true);
    parent->addChild(view);
    return view;
}

RLabel* text(eng::Node* parent, const std::string& words, eng::Vec2 at, float size = 40,
             eng::Color3B colour = eng::Color3B::BLACK) {
    RLabel* label = RLabel::create(words, "OpenSans-Bold.ttf", size);
    label->setPosition(at);
    label->setTextColor(eng::Color4B(colour, 255));
    parent->addChild(label);
    return label;
}

// The opacity decides on which side of kCalmBackdropOpacity (245) the layer falls: 150 lets what
// lies behind show, 250 counts as calm.
eng::LayerColor* overlay(eng::Scene* scene, std::uint8_t opacity) {
    eng::LayerColor* layer = eng::LayerColor::create(eng::Color4B(0, 0, 0, opacity));
    layer->setName("overlayLayer");
    scene->addChild(layer, 20);
    return layer;
}

// A scene passes when its own rule is among those found; it may break others too, so this does not
// show that a rule stays quiet where it should.
TEST_F(LayoutRulesTest, EachRuleCatchesTheFaultItIsAbout) {
    struct Case {
        const char* rule;
        std::function<void(eng::Scene*)> build;
    };
    const std::vector<Case> cases = {
        {"title-fit",
         [](eng::Scene* s) {
             // The margin is a quarter of the height, 80 * 0.25 = 20 a side, which leaves the
             // title 160 of the button's 200 units.
             eng::ImageView* b = button(s, {400, 600}, {200, 80});
             text(b, "FAR TOO WIDE A TITLE", {100, 40});
         }},
        {"title-icon",
         [](eng::Scene* s) {
             eng::ImageView* b = button(s, {400, 600}, {400, 100});
             text(b, "Go", {200, 50});
             // The icon sits on the title's own centre, so there is no gap left to meet
             // kTitleIconGap.
             block(b, {200, 50}, {40, 40});
         }},
        {"covered",
         [](eng::Scene* s) {
             button(s, {400, 600}, {200, 80});
             block(s, {400, 600}, {300, 200});
         }},
        {"off-screen", [](eng::Scene* s) { text(s, "Half off", {10, 600}); }},
        {"reward-contrast",
         [](eng::Scene* s) {
             // Block and text share one colour, a contrast ratio of 1 against the 4.5 asked for.
             block(s, {400, 600}, {600, 300}, {234, 218, 194});
             text(s, "+ 250", {400, 600}, 80, {234, 218, 194});
         }},
        {"reward-icon",
         [](eng::Scene* s) {
             block(s, {400, 600}, {600, 300}, eng::Color3B::WHITE);
             block(s, {400, 600}, {30, 30}, eng::Color3B::WHITE);
             text(s, "+ 50", {400, 600}, 80, eng::Color3B::BLACK);
         }},
        {"busy-backdrop",
         [](eng::Scene* s) {
             block(s, {400, 600}, {200, 200});
             text(overlay(s, 150), "Game Over", {400, 600});
         }},
        {"empty-panel",
         [](eng::Scene* s) {
             // At 250 the backdrop is calm; what is wrong is a panel 800 high that holds one line.
             eng::Sprite* panel = block(overlay(s, 250), {400, 640}, {600, 800});
             text(panel, "Store", {300, 740});
         }},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> broken = rulesBrokenBy(c.build);
        EXPECT_NE(std::find(broken.begin(), broken.end(), c.rule), broken.end()) << c.rule;
    }
}

TEST_F(LayoutRulesTest, AWellLaidOutSceneBreaksNone) {
    const std::vector<std::string> broken = rulesBrokenBy([](eng::Scene* s) {
        eng::ImageView* b = button(s, {400, 600}, {400, 100});
        text(b, "Play", {200, 50});
        text(s, "Best: 4120", {400, 900});
        // White on this brown has a contrast ratio of about 13, well over 4.5.
        block(s, {400, 300}, {600, 200}, {75, 37, 0});
        text(s, "+ 250", {400, 300}, 80, {255, 255, 255});
        eng::Sprite* panel = block(overlay(s, 250), {400, 640}, {600, 300});
        text(panel, "Store", {300, 200});
        text(panel, "500", {300, 100});
    });
    // gtest evaluates the message only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(broken.empty()) << broken.front();
}

}  // namespace
