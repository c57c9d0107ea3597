/*
 * Checks what `RScene` gives the screens built on it, seen through `ProbeScene`: the layout for
 * each screen shape and theme, the banner area, the overlay, the coins label, reward plates, and
 * the routing of the back key and channel events. Layout tests set the visible size and theme
 * first and then read a scene that need not be on the stage. The others put a probe on the stage,
 * send events or keys, and read its recorded `events` and `backPresses`. Theme and director are
 * shared state, so the order of those steps matters.
 */
#include <gtest/gtest.h>

#include "AppTestFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/RLabel.h"
#include "core/ThemeSelector.h"
#include "eng/Director.h"
#include "eng/Label.h"
#include "ui/PopUpMessage.h"

namespace {

using apptest::AppTest;
using apptest::ProbeScene;

class RSceneTest : public AppTest {};

/// Makes the director's visible area `height` tall (800 wide).
void setVisibleHeight(float height) {
    // Frame and design width are both 800, so the scale is 1 and the visible height equals the
    // frame height. Under the fixed-width policy the 1280 does not limit it.
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize(eng::Size(800, height));
    director->setDesignResolutionSize(800, 1280, eng::ResolutionPolicy::FIXED_WIDTH);
}

TEST_F(RSceneTest, TheLayoutFollowsTheScreenShapeAndTheTheme) {
    struct Case {
        GAME_THEME theme;
        float height;  // visible height; the width is 800
        int type;
        float header;
        int footer;
        // Measured down from the top edge, while the scene stores the centre measured up from the
        // bottom; the check converts with `h - depth`.
        float headerCentreDepth;
        // Relative to the visible top, so a positive value lies beyond the screen; the bottom
        // leaves are given as a plain y.
        float topLeavesAbove;
        float bottomLeavesY;
    };
    const float tall = 1736;
    // Only the tallest type scales its header with the height: dark 0.11 * 1736 = 190.96, wood
    // 0.13 * 1736 = 225.68. The other types have fixed headers and footers. The middle takes the
    // rest: for wood at 1280 that is 1280 - 150 - 105 = 1025. The dark and white rows show the
    // plain layout, which wood replaces with its own numbers.
    const Case cases[] = {
        {GAME_THEME_DARK, tall, 5, 0.11f * tall, 180, 0.72f * 0.11f * tall, -10, -10},
        {GAME_THEME_DARK, 1422, 4, 120, 120, 66, -10, -10},
        {GAME_THEME_DARK, 1280, 3, 120, 120, 66, -10, -10},
        {GAME_THEME_WHITE, 1200, 2, 120, 120, 66, -10, -10},
        {GAME_THEME_DARK, 1064, 1, 96, 100, 43.2f, -10, -10},
        {GAME_THEME_WOOD, tall, 5, 0.13f * tall, 180, 0.7f * 0.13f * tall, -10, -10},
        {GAME_THEME_WOOD, 1422, 4, 170, 120, 119, 0, -110},
        {GAME_THEME_WOOD, 1280, 3, 150, 105, 82.5f, 25, -135},
        {GAME_THEME_WOOD, 1200, 2, 150, 105, 82.5f, 25, -150},
        {GAME_THEME_WOOD, 1064, 1, 125, 90, 68.75f, 35, -155},
    };
    for (const Case& c : cases) {
        setVisibleHeight(c.height);
        // The theme has to be chosen before `create`, because the scene works out its layout while
        // it is being made.
        useTheme(c.theme);
        ProbeScene* scene = ProbeScene::create();
        ASSERT_NE(scene, nullptr);
        const float h = scene->visibleSize.height;
        ASSERT_FLOAT_EQ(h, c.height);
        EXPECT_EQ(scene->screenHeightType, c.type) << c.height;
        EXPECT_FLOAT_EQ(scene->headerHeight, c.header) << c.theme << " " << c.type;
        EXPECT_EQ(scene->getFooterHeight(), c.footer) << c.theme << " " << c.type;
        EXPECT_NEAR(scene->headerCenterY, h - c.headerCentreDepth, 1e-3) << c.theme << " " << c.type;
        EXPECT_FLOAT_EQ(scene->middleHeight, h - c.header - c.footer) << c.theme << " " << c.type;
        EXPECT_FLOAT_EQ(scene->topLeafLayer->getPositionY(), h + c.topLeavesAbove) << c.theme << " " << c.type;
        EXPECT_FLOAT_EQ(scene->bottomLeafLayer->getPositionY(), c.bottomLeavesY) << c.theme << " " << c.type;
        // Wood alone shows leaves and a background picture, and lets the banner area shine through
        // a little at opacity 200.
        const bool isWood = c.theme == GAME_THEME_WOOD;
        EXPECT_EQ(scene->topLeafLayer->isVisible(), isWood);
        EXPECT_EQ(scene->backgroundSprite->isVisible(), isWood);
        EXPECT_EQ(scene->bannerLayer->getOpacity(), isWood ? 200 : 255);
        EXPECT_EQ(scene->backgroundLayer->getColor(), ThemeSelector::getInstance()->getThemeAt(c.theme).color0);
    }
}

TEST_F(RSceneTest, LeavingTheWoodThemeRestoresTheFramesLayout) {
    setVisibleHeight(1280);
    ProbeScene* scene = ProbeScene::create();
    ASSERT_FLOAT_EQ(scene->headerHeight, 150);
    useTheme(GAME_THEME_DARK);
    // The same scene is laid out a second time. Header and footer must go from the wood values 150
    // and 105 to 120 and 120, so `setBGImage` has to set the sizes again and not only the colours.
    scene->setBGImage();
    EXPECT_FLOAT_EQ(scene->headerHeight, 120);
    EXPECT_EQ(scene->getFooterHeight(), 120);
    EXPECT_FALSE(scene->bottomLeafLayer->isVisible());
    EXPECT_EQ(scene->backgroundLayer->getColor(), eng::Color3B(25, 29, 42));
}

TEST_F(RSceneTest, TheBannerAreaFormula) {
    // Six is added to the banner's height before scaling from frame to visible height: (90 + 6) *
    // 1422 / 1920 = 71.1. A height of zero or less gives 0, without the added six, and a frame
    // height of 0 gives 0 instead of a division by zero.
    EXPECT_NEAR(ProbeScene::bannerAreaHeight(90, 1920, 1422), 71.1f, 1e-3);
    EXPECT_FLOAT_EQ(ProbeScene::bannerAreaHeight(0, 1920, 1422), 0);
    EXPECT_FLOAT_EQ(ProbeScene::bannerAreaHeight(-20, 1920, 1422), 0);
    EXPECT_FLOAT_EQ(ProbeScene::bannerAreaHeight(90, 0, 1422), 0) << "no frame height yet";
}

TEST_F(RSceneTest, TheBannerAreaIsSizedFromTheHostAndFollowsItsEvents) {
    // The answer has to be in place before the probe exists, because the area is sized as the
    // scene starts.
    host->setAnswer("getAdBannerHeight", 90.0f);
    ProbeScene* scene = runProbe();
    const float h = scene->visibleSize.height;
    EXPECT_TRUE(scene->bannerLayer->isVisible());
    EXPECT_NEAR(scene->bannerLayer->getContentSize().height, h * 96 / 1920, 1e-3);
    EXPECT_FLOAT_EQ(scene->bannerLayer->getContentSize().width, 800);
    EXPECT_EQ(scene->bannerLayer->getLocalZOrder(), RScene::kBannerZ);

    game()->sendCustomEvent(kEventBannerHide, true);
    EXPECT_FALSE(scene->bannerLayer->isVisible());
    // The new height is set before the shown event, which makes the scene ask the host again: 144
    // + 6 = 150.
    host->setAnswer("getAdBannerHeight", 144.0f);
    game()->sendCustomEvent(kEventBannerShown, true);
    EXPECT_TRUE(scene->bannerLayer->isVisible());
    EXPECT_NEAR(scene->bannerLayer->getContentSize().height, h * 150 / 1920, 1e-3);
    EXPECT_EQ(scene->events, (std::vector<std::string>{kEventBannerHide, kEventBannerShown}));
}

TEST_F(RSceneTest, WithoutABannerTheAreaHasNoHeight) {
    ProbeScene* scene = runProbe();
    // A missing banner leaves the area visible with no height; the hide event is what makes it
    // invisible.
    EXPECT_TRUE(scene->bannerLayer->isVisible());
    EXPECT_FLOAT_EQ(scene->bannerLayer->getContentSize().height, 0);
}

TEST_F(RSceneTest, TheOverlayIsMadeOnceOnFirstUse) {
    ProbeScene* scene = runProbe();
    EXPECT_EQ(scene->getChildByName("overlayLayer"), nullptr);
    // The first call creates the layer and later calls return the same one. It starts fully
    // transparent, so asking for it does not darken the scene.
    eng::LayerColor* overlay = scene->getOverlayLayer();
    EXPECT_EQ(scene->getOverlayLayer(), overlay);
    EXPECT_EQ(overlay->getLocalZOrder(), RScene::kOverlayZ);
    EXPECT_EQ(overlay->getOpacity(), 0);
    EXPECT_EQ(overlay->getColor(), eng::Color3B::BLACK);
}

TEST_F(RSceneTest, ACoinsCreditFloatsUpAndGoes) {
    if (!hasFonts) GTEST_SKIP() << "the Open Sans fonts are not installed";
    struct Case {
        std::string amount;
        const char* shown;
    };
    for (const Case& c : {Case{"250", "+ 250"}, Case{"lots", "+ 0"}}) {
        ProbeScene* scene = runProbe();
        // The event carries a pointer to a string that can be changed, so the constant case text
        // is copied. The copy has to live through the dispatch, which runs the listeners before it
        // returns.
        std::string amount = c.amount;
        eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kEventCoinsCredit, &amount);
        auto* label = dynamic_cast<RLabel*>(scene->getChildByName("coinsCreditLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.shown);
        EXPECT_EQ(label->getLocalZOrder(), RScene::kCoinsCreditZ);
        EXPECT_EQ(label->getPosition(), eng::Vec2(400, scene->visibleSize.height * 0.4f));
        EXPECT_EQ(label->getTextColor(), eng::Color4B(game()->getSEL_ThemeProperty().color5, 255));
        EXPECT_FLOAT_EQ(label->getAdditionalKerning(), 1);
        // At 0.6 s the label has not moved, at 1.2 s it has risen by 200, and at 1.9 s it is gone.
        // `label` must not be used after that last step, so the final check searches by name.
        stage->advance(0.6);
        EXPECT_NEAR(label->getPositionY(), scene->visibleSize.height * 0.4f, 1.0) << "it holds first, to be seen";
        EXPECT_EQ(label->getOpacity(), 255);
        stage->advance(0.6);
        EXPECT_NEAR(label->getPositionY(), scene->visibleSize.height * 0.4f + 200, 1.0);
        stage->advance(0.7);
        EXPECT_EQ(scene->getChildByName("coinsCreditLabel"), nullptr);
    }
}

TEST(RScenePlates, EveryRewardColourReadsOnItsPlate) {
    // The colours the game's rewards are drawn in, in every theme, and the extremes.
    std::vector<eng::Color3B> texts{eng::Color3B::WHITE, eng::Color3B::BLACK, eng::Color3B(128, 128, 128)};
    for (GAME_THEME theme : {GAME_THEME_DARK, GAME_THEME_WHITE, GAME_THEME_WOOD}) {
        const ThemeProperty colours = ThemeSelector::getInstance()->getThemeAt(theme);
        texts.insert(texts.end(), {colours.color1, colours.color5, colours.color6});
    }
    // Turns an sRGB channel into linear light, as the WCAG contrast formula requires; the
    // brightness is then a weighted sum of the three channels.
    auto channel = [](std::uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    auto luminance = [&](const eng::Color3B& c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); };
    for (const eng::Color3B& text : texts) {
        const eng::Color3B plate = RScene::readablePlate(text);
        const double a = luminance(text), b = luminance(plate);
        // The lighter colour goes on top, so the ratio is at least 1 whichever of the two it is.
        // Mid-grey 128 is the hard case: its luminance is about 0.216, so a white plate reaches
        // only 1.05 / 0.266, about 3.9, while a black one reaches about 5.3.
        EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5)
            << int(text.r) << "," << int(text.g) << "," << int(text.b);
    }
}

TEST_F(RSceneTest, TheBackKeyReachesTheSceneWhenNoDialogIsOpen) {
    ProbeScene* scene = runProbe();
    stage->pressKey(eng::KeyCode::BACK);
    EXPECT_EQ(scene->backPresses, 1);
    // Creates the overlay without putting a dialog on it. Its mere presence must not swallow the
    // back key.
    scene->getOverlayLayer();
    stage->pressKey(eng::KeyCode::BACK);
    EXPECT_EQ(scene->backPresses, 2) << "an empty overlay";
}

TEST_F(RSceneTest, TheLevelUpBonusVideoOpensTheGiftPrompt) {
    ProbeScene* scene = runProbe();
    game()->sendCustomEvent(kEventVideoLevelUpBonus, true);
    // Nothing has asked for the overlay before the event, so the one child found here was added by
    // the scene's own handling of it.
    ASSERT_EQ(scene->getOverlayLayer()->getChildrenCount(), 1u);
    auto* gift = dynamic_cast<PopUpMessage*>(scene->getOverlayLayer()->getChildren().front());
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->getKind(), POPUP_GIFT_COINS);
    EXPECT_TRUE(gift->getIsShown());
    EXPECT_EQ(scene->events, std::vector<std::string>{kEventVideoLevelUpBonus}) << "and the scene hears it too";
}

TEST_F(RSceneTest, ChannelEventsReachTheSceneOnlyWhileItIsOnTheStage) {
    ProbeScene* first = runProbe();
    // Running the second scene takes the first off the stage, which could destroy it. The extra
    // reference keeps its records readable until the `release` at the end, and the two calls must
    // stay paired.
    first->retain();
    game()->sendCustomEvent("ONE", true);
    stage->run(ProbeScene::create());
    game()->sendCustomEvent("TWO", true);
    stage->pressKey(eng::KeyCode::BACK);
    EXPECT_EQ(first->events, std::vector<std::string>{"ONE"});
    EXPECT_EQ(first->backPresses, 0);
    first->release();
}

}  // namespace
