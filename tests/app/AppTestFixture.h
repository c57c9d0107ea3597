#pragma once
// The fixture of the scene and dialog tests: the game fixture plus the dialog panel's sheet frame
// and the fonts the frame's labels use, and a scene that lays its protected fields open.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameTestFixture.h"
#include "app/RDialog.h"
#include "app/RScene.h"
#include "core/ThemeSelector.h"
#include "eng/SpriteFrame.h"
#include "eng/Texture2D.h"

namespace apptest {

constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/open-sans/";

/// A scene that shows its layout and records what reaches its hooks.
class ProbeScene : public RScene {
public:
    static ProbeScene* create() { return eng::createAutoreleased<ProbeScene>(); }
    using RScene::bannerAreaHeight;
    using RScene::bannerLayer;
    using RScene::backgroundLayer;
    using RScene::backgroundSprite;
    using RScene::bottomLeafLayer;
    using RScene::footerHeight;
    using RScene::headerCenterY;
    using RScene::headerHeight;
    using RScene::isEnabled;
    using RScene::middleHeight;
    using RScene::screenHeightType;
    using RScene::topLeafLayer;
    using RScene::visibleSize;

    void onNewCustomEvent(std::string name) override { events.push_back(name); }
    void onBackButtonPressed() override { ++backPresses; }

    std::vector<std::string> events;
    int backPresses = 0;
};

/// A bare dialog of the base class, as subclasses make theirs.
class ProbeDialog : public RDialog {
public:
    static ProbeDialog* create(RScene* scene, int width = 600, int height = 400) {
        return eng::createAutoreleased<ProbeDialog>(scene, width, height);
    }
    bool init(RScene* scene, int width, int height) { return initDialog(scene, width, height); }
    void onHide() override { ++hides; }
    void onNewCustomEvent(std::string name) override { events.push_back(name); }
    using RDialog::dialogSize;

    int hides = 0;
    std::vector<std::string> events;
};

class AppTest : public gametest::GameTest {
protected:
    explicit AppTest(eng::Size frame = eng::Size(1080, 1920)) : GameTest(frame) {}

    void SetUp() override {
        GameTest::SetUp();
        hasFonts = addFont("OpenSans-ExtraBold.ttf", std::string(kSystemFonts) + "OpenSans-ExtraBold.ttf") &&
                   addFont("OpenSans-SemiBold.ttf", std::string(kSystemFonts) + "OpenSans-Semibold.ttf");
        addSoundFiles({"sounds/dice-fail.mp3", "sounds/coins_earned.mp3"});
        const std::vector<std::uint8_t> white(kPanelSide * kPanelSide * 4, 255);
        eng::Texture2D* texture = eng::Texture2D::createWithRGBA(white.data(), kPanelSide, kPanelSide);
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(
            eng::SpriteFrame::create(texture, eng::Rect(0, 0, kPanelSide, kPanelSide)), RDialog::kPanelFrame);
        useTheme(GAME_THEME_WOOD);
        game()->setGlScreenHeight(frame.height);
    }

    void TearDown() override {
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        GameTest::TearDown();
    }

    /// Selects `theme` as the loading screen would.
    void useTheme(GAME_THEME theme) {
        game()->setThemeId(theme);
        game()->setSEL_ThemeProperty(ThemeSelector::getInstance()->getThemeAt(theme));
    }

    /// A probe scene, running on the stage.
    ProbeScene* runProbe() {
        ProbeScene* scene = ProbeScene::create();
        stage->run(scene);
        return scene;
    }

    static constexpr int kPanelSide = 40;
    bool hasFonts = false;
};

}  // namespace apptest
