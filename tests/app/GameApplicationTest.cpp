#include <gtest/gtest.h>

#include "AppTestFixture.h"
#include "app/GameApplication.h"
#include "app/PlaceholderScene.h"
#include "app/Screens.h"
#include "app/SplashScene.h"
#include "board/SavedGameFile.h"
#include "eng/FileUtils.h"
#include "core/StoredKeys.h"
#include "eng/Director.h"

namespace {

using apptest::AppTest;

class GameApplicationTest : public AppTest {
protected:
    /// Starts on the stand-in home screen, prepared the way the loading screen prepares it.
    void startOnHomeScreen() {
        application->setFirstSceneFactory([] {
            SplashScene::loadWithoutSplash();
            return screens::createHomeScreen();
        });
    }
    void TearDown() override {
        application.reset();
        AppTest::TearDown();
    }
    std::unique_ptr<GameApplication> application = std::make_unique<GameApplication>();
};

TEST_F(GameApplicationTest, AsksForTheGameContext) {
    const eng::GLContextAttributes attributes = application->getGLContextAttributes();
    EXPECT_EQ(attributes.redBits, 8);
    EXPECT_EQ(attributes.greenBits, 8);
    EXPECT_EQ(attributes.blueBits, 8);
    EXPECT_EQ(attributes.alphaBits, 8);
    EXPECT_EQ(attributes.depthBits, 24);
    EXPECT_EQ(attributes.stencilBits, 8);
    EXPECT_EQ(attributes.multisampleCount, 0);
}

TEST_F(GameApplicationTest, StartUpSetsTheStageAndRunsTheFirstScene) {
    RGame::destroyInstance();
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize(eng::Size(1080, 2340));
    ASSERT_TRUE(application->applicationDidFinishLaunching());
    stage->step();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FLOAT_EQ(game()->getGlScreenHeight(), 2340);
    EXPECT_EQ(eng::FileUtils::getInstance().getResolutionFolders(), std::vector<std::string>{"w1080/"});
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1.35f);
    EXPECT_FLOAT_EQ(director->getVisibleSize().width, 800);
    EXPECT_NEAR(director->getVisibleSize().height, 800.0 * 2340 / 1080, 1e-3);
    EXPECT_NE(dynamic_cast<SplashScene*>(stage->find("SplashScene")), nullptr) << "the app opens on the loading screen";
    EXPECT_EQ(host->countOf("showBannerAd"), 0u) << "the banner comes with the home screen";
    EXPECT_EQ(game()->getSEL_ThemeProperty().color0, eng::Color3B(234, 218, 194)) << "the wood theme is selected";
}

TEST_F(GameApplicationTest, GoingToTheBackgroundNotesTheTimeAndPauses) {
    game();
    application->applicationDidEnterBackground();
    EXPECT_EQ(eng::UserDefault::getInstance().getIntegerForKey(keys::kLastClosedTime, 0), kStartTime);
    EXPECT_NE(gametest::readRaw(eng::UserDefault::getInstance().getFilePath()).find(keys::kLastClosedTime),
              std::string::npos)
        << "flushed at once";
    EXPECT_FALSE(eng::Director::getInstance()->isAnimating());
    EXPECT_TRUE(eng::AudioEngine::isPaused());
    application->applicationWillEnterForeground();
    EXPECT_TRUE(eng::Director::getInstance()->isAnimating());
    EXPECT_FALSE(eng::AudioEngine::isPaused());
}

TEST_F(GameApplicationTest, GoingToTheBackgroundPutsAWaitingSavedGameOnDisk) {
    board::SavedGameFile file;
    board::SavedCounters first, last;
    first.score = 10;
    last.score = 20;
    const board::SavedTrayDice left{1, DICE_TYPE_COLORED, DICE_LEVEL_ONE}, right{2, DICE_TYPE_PLAIN, DICE_LEVEL_TWO};
    const board::SavedGame lastMove = board::SavedGame::fromBoard(board::makeFreshGrid(), last, left, right);
    file.save(board::SavedGame::fromBoard(board::makeFreshGrid(), first, left, right));
    file.save(lastMove);
    application->applicationDidEnterBackground();
    EXPECT_EQ(board::savedGameFromPlistText(gametest::readRaw(file.getPath())), lastMove)
        << "the app may be ended while it is away";
    application->applicationWillEnterForeground();
}

TEST_F(GameApplicationTest, ALongAbsenceStartsANewAdSession) {
    struct Case {
        const char* what;
        int secondsAway;
        bool hasClosingTime;
        bool resets;
    };
    const Case cases[] = {
        {"301 s away", 301, true, true},
        {"300 s away", 300, true, false},
        {"a moment away", 5, true, false},
        {"no closing time", 0, false, false},
    };
    for (const Case& c : cases) {
        RGame* g = game();
        g->setSessionAdTimer(77);
        g->setInterstitialCount(3);
        eng::UserDefault::getInstance().deleteValueForKey(keys::kLastClosedTime);
        if (c.hasClosingTime) application->applicationDidEnterBackground();
        wallClock += c.secondsAway;
        application->applicationWillEnterForeground();
        EXPECT_EQ(g->getSessionAdTimer(), c.resets ? 30 : 77) << c.what;
        EXPECT_EQ(g->getInterstitialCount(), c.resets ? 0 : 3) << c.what;
    }
}

TEST_F(GameApplicationTest, ThePlaceholderDialogSlidesInAndOutOnAKey) {
    startOnHomeScreen();
    ASSERT_TRUE(application->applicationDidFinishLaunching());
    stage->step();
    auto* scene = dynamic_cast<PlaceholderScene*>(eng::Director::getInstance()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    stage->pressKey(eng::KeyCode::SPACE);
    ASSERT_NE(scene->getDialog(), nullptr);
    stage->advance(0.7);
    EXPECT_TRUE(scene->getDialog()->getIsShown());
    EXPECT_EQ(scene->getDialog()->getPositionY(), eng::Director::getInstance()->getVisibleSize().height / 2);
    stage->pressKey(eng::KeyCode::SPACE);
    stage->advance(0.6);
    EXPECT_EQ(scene->getDialog(), nullptr);
    stage->pressKey(eng::KeyCode::ENTER);
    stage->advance(0.7);
    stage->pressKey(eng::KeyCode::BACK);
    stage->advance(0.6);
    EXPECT_EQ(scene->getDialog(), nullptr) << "the back key closes it too";
}

TEST_F(GameApplicationTest, ThePlaceholderSwitchesThemes) {
    startOnHomeScreen();
    ASSERT_TRUE(application->applicationDidFinishLaunching());
    stage->step();
    stage->pressKey(eng::KeyCode::KEY_P);
    EXPECT_EQ(game()->getThemeId(), GAME_THEME_DARK);
    auto* background = eng::Director::getInstance()->getRunningScene()->getChildByName("backgroundLayer");
    EXPECT_EQ(background->getColor(), eng::Color3B(25, 29, 42));
}

TEST_F(GameApplicationTest, ThePlaceholdersPlayButtonFollowsTheThemeAndLeadsToTheBoard) {
    eng::FileUtils::getInstance().addSearchPath(PIP_TEST_RESOURCES_DIR);
    startOnHomeScreen();
    ASSERT_TRUE(application->applicationDidFinishLaunching());
    stage->step();
    stage->pressKey(eng::KeyCode::KEY_P);
    EXPECT_EQ(stage->findAll("play").size(), 1u) << "the button is made again in the new theme, not added twice";
    eng::Node* play = stage->find("play");
    ASSERT_NE(play, nullptr) << "the sprite sheets are in " << PIP_TEST_RESOURCES_DIR;
    stage->tap(play->getParent()->convertToWorldSpace(play->getPosition()));
    stage->step();
    EXPECT_NE(stage->find("GameScene"), nullptr);
}

}  // namespace
