#pragma once
// A running scene on the headless stage with sheet frames for widget pictures, and a recorder of
// the touch phases and clicks a widget reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "eng/HeadlessStage.h"
#include "eng/Scene.h"
#include "eng/SpriteFrame.h"
#include "eng/Texture2D.h"
#include "eng/Widget.h"

namespace widgets_test {

/// A font every test machine has (fonts-open-sans).
inline const std::string kTestFont = "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf";

/// What a widget reported, in order: "began", "moved", "ended", "cancelled", "click".
struct Recorder {
    std::vector<std::string> events;
    void attach(eng::Widget* widget) {
        widget->addTouchEventListener([this](eng::Ref*, eng::Widget::TouchEventType type) {
            static const char* names[] = {"began", "moved", "ended", "cancelled"};
            events.push_back(names[static_cast<int>(type)]);
        });
        widget->addClickEventListener([this](eng::Ref*) { events.push_back("click"); });
    }
    int count(const std::string& name) const {
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }
};

class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scene = eng::Scene::create();
        stage.run(scene);
        addFrame("button.png", 100, 50, 255);
        addFrame("button_pressed.png", 100, 50, 128);
        addFrame("button_disabled.png", 100, 50, 64);
    }
    void TearDown() override { eng::SpriteFrameCache::getInstance()->removeSpriteFrames(); }

    static void addFrame(const std::string& name, int width, int height, std::uint8_t shade) {
        const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), shade);
        eng::Texture2D* texture = eng::Texture2D::createWithRGBA(pixels.data(), width, height);
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(
            eng::SpriteFrame::create(texture, eng::Rect(0, 0, static_cast<float>(width), static_cast<float>(height))), name);
    }

    eng::HeadlessStage stage;
    eng::Scene* scene = nullptr;
};

}  // namespace widgets_test
