/*
 * Runs a `GameApplication` through launch, background, foreground and taps on real screens, then
 * checks what it leaves in the shared singletons, on disk and in the scene tree. Two routes lead
 * into a launch: the application's own first scene, or a home screen set through a factory
 * beforehand. The fixture's `stage` moves frames and time, and `wallClock` moves the time of day,
 * so no test waits in real time. The director, user defaults, game object and `ChallengeManager`
 * outlive a single call, so tests drop or reset them where old state would affect the result.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppTestFixture.h"
#include "app/GameApplication.h"
#include "app/Screens.h"
#include "app/SplashScene.h"
#include "board/SavedGameFile.h"
#include "challenges/ChallengeManager.h"
#include "ui/HomeScene.h"
#include "eng/FileUtils.h"
#include "app/Screens.h"
#include "core/StoredKeys.h"
#include "eng/Director.h"

namespace {

using apptest::AppTest;

class GameApplicationTest : public AppTest {
protected:
    /// Starts on the stand-in home screen, prepared the way the loading screen prepares it.
    void startOnHomeScreen() {
        // Callers set the factory before `applicationDidFinishLaunching`, which is the call that
        // puts the first scene up. The lambda therefore runs the preparation and builds the screen
        // in that order, inside the launch.
        application->setFirstSceneFactory([] {
            screens::prepareWithoutSplash();
            return screens::createHomeScreen();
        });
    }
    void TearDown() override {
        // The application goes while the fixture's services are still up. Left to the member's
        // destructor, it would end only after `AppTest::TearDown` had run.
        application.reset();
        AppTest::TearDown();
    }
    // GoogleTest builds a new fixture object for each test, so each one begins with an application
    // that has not been launched.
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
    // Without a game object from before, the one checked below takes its screen height from the
    // frame size set here.
    RGame::destroyInstance();
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize(eng::Size(1080, 2340));
    ASSERT_TRUE(application->applicationDidFinishLaunching());
    stage->step();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FLOAT_EQ(game()->getGlScreenHeight(), 2340);
    EXPECT_EQ(eng::FileUtils::getInstance().getResolutionFolders(), std::vector<std::string>{"w1080/"});
    // The 1080 pixel frame width is mapped to 800 design units: 1080 / 800 = 1.35. The height
    // follows at the same scale, 2340 / 1.35, or about 1733.3.
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1.35f);
    EXPECT_FLOAT_EQ(director->getVisibleSize().width, 800);
    EXPECT_NEAR(director->getVisibleSize().height, 800.0 * 2340 / 1080, 1e-3);
    EXPECT_NE(dynamic_cast<SplashScene*>(stage->find("SplashScene")), nullptr) << "the app opens on the loading screen";
    EXPECT_EQ(host->countOf("showBannerAd"), 0u) << "the banner comes with the home screen";
    EXPECT_EQ(game()->getSEL_ThemeProperty().color0, eng::Color3B(234, 218, 194)) << "the wood theme is selected";
}

// The number of a process that has ended: a writer killed before its rename.
pid_t endedProcess() {
    // The child leaves through `_exit`, which skips exit handlers and stream flushing, so it
    // neither repeats buffered test output nor runs the parent's cleanup.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    // `waitpid` has collected the child by now. An uncollected child would remain as a zombie, and
    // its number would still count as an existing process.
    return child;
}

// Writes killed before their rename leave temporaries beside every file the game writes; the next
// start clears those of programs that are gone, in every folder, and keeps a live writer's.
TEST_F(GameApplicationTest, StaleTemporariesOfEveryFileTheGameWritesAreClearedAtStart) {
    const std::string ended = std::to_string(endedProcess());
    // The parent process, which started this test, stands in for another program that is still
    // running.
    const std::string live = std::to_string(::getppid());
    // A temporary is named after its target file, then `.tmp-`, the writer's process number and
    // one more number. The process number is the part that differs between the stale files and the
    // kept one.
    const std::vector<std::string> stale = {"GamesData/score.plist.tmp-" + ended + "-1",
                                            "GamesData/GameSloat_1.plist.tmp-" + ended + "-2",
                                            "replays/replay_1.txt.tmp-" + ended + "-3",
                                            "replays/last.txt.tmp-" + ended + "-4"};
    const std::string kept = "replays/replay_2.txt.tmp-" + live + "-5";
    for (const std::string& name : stale) gametest::writeRaw(writable() + name, "half a file");
    gametest::writeRaw(writable() + kept, "a write still going on");
    RGame::destroyInstance();
    startOnHomeScreen();
    ASSERT_TRUE(application->applicationDidFinishLaunching());
    for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(writable() + name)) << name;
    EXPECT_TRUE(std::filesystem::exists(writable() + kept)) << "the writer of " << kept << " still runs";
}

TEST_F(GameApplicationTest, GoingToTheBackgroundNotesTheTimeAndPauses) {
    // Called for its effect only: the game object exists before the application is told to go
    // away.
    game();
    application->applicationDidEnterBackground();
    EXPECT_EQ(eng::UserDefault::getInstance().getIntegerForKey(keys::kLastClosedTime, 0), kStartTime);
    // Looks in the store's file, not in the store, because a value held only in memory would be
    // lost if the process ended in the background.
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
    // Two saves follow each other directly, with scores 10 and 20. Finding 10 on disk afterwards
    // would mean that the second was still waiting when the application went away.
    file.save(board::SavedGame::fromBoard(board::makeFreshGrid(), first, left, right));
    file.save(lastMove);
    application->applicationDidEnterBackground();
    // Parses the bytes on disk instead of asking `file`, so a game held in memory cannot pass for
    // a written one.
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
    // The limit is exclusive: 300 seconds away keeps the session and 301 ends it. With no closing
    // time there is nothing to measure from, so the counters stay.
    const Case cases[] = {
        {"301 s away", 301, true, true},
        {"300 s away", 300, true, false},
        {"a moment away", 5, true, false},
        {"no closing time", 0, false, false},
    };
    for (const Case& c : cases) {
        RGame* g = game();
        // 77 and 3 differ from the reset values 30 and 0, so a reset and an untouched counter
        // cannot be confused.
        g->setSessionAdTimer(77);
        g->setInterstitialCount(3);
        // An earlier case has left its closing time in the store; the last case depends on there
        // being none.
        eng::UserDefault::getInstance().deleteValueForKey(keys::kLastClosedTime);
        if (c.hasClosingTime) application->applicationDidEnterBackground();
        // The clock keeps adding up over the cases. That does no harm, since the closing time is
        // noted from the same clock just before.
        wallClock += c.secondsAway;
        application->applicationWillEnterForeground();
        EXPECT_EQ(g->getSessionAdTimer(), c.resets ? 30 : 77) << c.what;
        EXPECT_EQ(g->getInterstitialCount(), c.resets ? 0 : 3) << c.what;
    }
}

// Home to board and back, twice, as a returning player walks it.
TEST_F(GameApplicationTest, TheHomeScreenLeadsToTheBoardAndTheBoardBackHome) {
    eng::FileUtils::getInstance().addSearchPath(PIP_TEST_RESOURCES_DIR);
    ChallengeManager::destroyInstance();
    game()->completeTutorial();
    startOnHomeScreen();
    ASSERT_TRUE(application->applicationDidFinishLaunching());
    // The second visit shows that coming back from the board leaves a home screen that works
    // again.
    for (int visit = 0; visit < 2; ++visit) {
        stage->advance(1.0);
        eng::Node* play = stage->findByTag(HomeScene::kPlayTag);
        ASSERT_NE(play, nullptr) << "the sprite sheets are in " << PIP_TEST_RESOURCES_DIR;
        // A node's position is relative to its parent, while a tap needs stage coordinates, so the
        // parent does the conversion.
        stage->tap(play->getParent()->convertToWorldSpace(play->getPosition()));
        stage->advance(0.5);
        ASSERT_NE(stage->find("GameScene"), nullptr) << "visit " << visit;
        stage->advance(1.5);
        eng::Node* home = stage->find("homeButton");
        ASSERT_NE(home, nullptr);
        stage->tap(home->getParent()->convertToWorldSpace(home->getPosition()));
        stage->advance(0.6);
        ASSERT_NE(dynamic_cast<HomeScene*>(eng::Director::getInstance()->getRunningScene()), nullptr);
    }
    ChallengeManager::destroyInstance();
}

TEST_F(GameApplicationTest, TheThemeButtonSwitchesTheThemeAndTheBoardFollows) {
    eng::FileUtils::getInstance().addSearchPath(PIP_TEST_RESOURCES_DIR);
    ChallengeManager::destroyInstance();
    startOnHomeScreen();
    ASSERT_TRUE(application->applicationDidFinishLaunching());
    stage->advance(1.0);
    eng::Node* theme = stage->findByTag(HomeScene::kThemeTag);
    ASSERT_NE(theme, nullptr);
    stage->tap(theme->getParent()->convertToWorldSpace(theme->getPosition()));
    stage->step();
    EXPECT_EQ(game()->getThemeId(), GAME_THEME_DARK);
    // Fetched anew because the switch replaces the home screen. `theme` belonged to the old scene
    // and must not be used from here on; the play button is likewise looked up again.
    eng::Scene* home = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(dynamic_cast<HomeScene*>(home), nullptr) << "a fresh home screen";
    EXPECT_EQ(home->getChildByName("backgroundLayer")->getColor(), eng::Color3B(25, 29, 42));
    stage->advance(1.0);
    eng::Node* play = stage->findByTag(HomeScene::kPlayTag);
    stage->tap(play->getParent()->convertToWorldSpace(play->getPosition()));
    stage->advance(0.5);
    eng::Node* board = stage->find("GameScene");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getChildByName("backgroundLayer")->getColor(), eng::Color3B(25, 29, 42));
    ChallengeManager::destroyInstance();
}

}  // namespace
