/*
 * Drives the splash screen on a headless stage, from the loading of its four pictures to the
 * switch to the board or the home screen. Two clocks run apart here: waitForLoads runs the
 * completions of background decoding in real time, while stage->advance moves game time. So a test
 * first lets the pictures arrive, mostly through runLoaded, and then steps over the timer that
 * ends the splash. The texture cache, the sprite frame cache and the director are shared by the
 * whole process, so the fixture and some tests reset what they touch. The last tests leave the
 * splash aside and compare the cutting and decoding of the pictures before and after the director
 * has its frame.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "AppTestFixture.h"
#include "app/GameApplication.h"
#include "app/ProgressHandOver.h"
#include "app/SplashScene.h"
#include "board/GameScene.h"
#include "board/SavedGameFile.h"
#include "core/GameConstants.h"
#include "core/StoredKeys.h"
#include "eng/SpriteFrame.h"
#include "eng/TextureCache.h"

namespace {

/// A splash that notes, at each picture completion, whether the sheets were there and how many
/// of the four pictures were cached.
class ProbeSplash : public SplashScene {
public:
    static ProbeSplash* create() { return eng::createAutoreleased<ProbeSplash>(); }
    void textureLoadedCallBack(eng::Ref* texture) override {
        // The base callback has to run first, so that the two lists describe the state it leaves
        // behind. Noted before it, the fourth entry could not show the sheets that this very call
        // registers.
        SplashScene::textureLoadedCallBack(texture);
        int cached = 0;
        // Each comparison adds 0 or 1, so the sum runs from 0 to the number of names in kTextures.
        for (const char* name : kTextures) cached += eng::TextureCache::getInstance()->getTextureForKey(name) != nullptr;
        picturesCached.push_back(cached);
        hasSheetsAfter.push_back(eng::SpriteFrameCache::getInstance()->hasSpriteFrame("dice.png"));
    }
    std::vector<int> picturesCached;
    std::vector<bool> hasSheetsAfter;
};

// Gives each test the real resources, an empty texture cache and helpers that keep loading time
// and game time apart.
class SplashTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The built pictures, sheets and sounds, behind the scratch resources, as the app finds them.
        eng::FileUtils::getInstance().addSearchPath(PIP_TEST_RESOURCES_DIR);
        eng::FileUtils::getInstance().setResolutionFolder(GameApplication::kResolutionFolder);
        eng::Director::getInstance()->setContentScaleFactor(GameApplication::kContentScaleFactor);
        // The cache outlives a single test, so a picture left by an earlier one would count as
        // already there.
        eng::TextureCache::getInstance()->removeAllTextures();
    }
    void TearDown() override {
        // Loads still under way would land in the next test.
        waitForLoads([] { return eng::TextureCache::getInstance()->getPendingLoadCount() == 0; });
        // Runs what is still queued before the cache is emptied, so that no completion is carried
        // over to the next test.
        eng::MainThread::drainCompletions();
        eng::TextureCache::getInstance()->removeAllTextures();
        eng::FileUtils::getInstance().setResolutionFolder("");
        AppTest::TearDown();
    }

    /// Runs the completions of background work (without game time passing) until `isDone`.
    template <class Done>
    static void waitForLoads(Done isDone) {
        // The limit of 60 s keeps a load that does not finish from hanging the run. Reaching it is
        // not reported here, so a caller that relies on the loads has to check the result itself,
        // as runLoaded does.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!isDone() && std::chrono::steady_clock::now() < deadline) {
            // Waits in slices of 50 ms, so that the condition and the deadline are looked at again
            // even when nothing arrives.
            eng::MainThread::waitForPending(std::chrono::milliseconds(50));
            eng::MainThread::drainCompletions();
        }
    }

    /// Runs `splash` in a scene of its own and waits until its four pictures have arrived.
    template <class Splash>
    Splash* runLoaded(Splash* splash) {
        // The scene holds the splash from here on. The returned pointer is therefore good while
        // that scene runs, and tests ask isOnSplash instead of the pointer once the splash may
        // have left.
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(splash);
        stage->run(scene);
        waitForLoads([splash] { return splash->getLoadedTextureCount() >= SplashScene::kTextureCount; });
        EXPECT_EQ(splash->getLoadedTextureCount(), SplashScene::kTextureCount);
        return splash;
    }

    /// Whether the splash still runs.
    bool isOnSplash() const { return stage->find("SplashScene") != nullptr; }
    // The cast gives null when another kind of scene runs, so the result also answers whether the
    // game is on the board.
    GameScene* board() const { return dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene()); }
};

TEST_F(SplashTest, IsAGreenLayerFillingTheScreenInAPlainScene) {
    eng::Scene* scene = SplashScene::createScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(dynamic_cast<RScene*>(scene), nullptr) << "not the game's scene base";
    stage->run(scene);
    auto* splash = dynamic_cast<SplashScene*>(stage->find("SplashScene"));
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->getColor(), eng::Color3B(95, 129, 51));
    EXPECT_EQ(splash->getOpacity(), 255);
    EXPECT_EQ(splash->getContentSize(), eng::Director::getInstance()->getVisibleSize());
    EXPECT_EQ(game()->getSEL_ThemeProperty().color0, ThemeSelector::getInstance()->getThemeAt(GAME_THEME_WOOD).color0)
        << "the stored theme is selected at once";
    // Lets the pictures arrive while the splash still runs, because the lambda reads it through a
    // plain pointer.
    waitForLoads([splash] { return splash->getLoadedTextureCount() == SplashScene::kTextureCount; });
}

TEST_F(SplashTest, TheSheetsAreRegisteredOnceAllFourPicturesHaveArrived) {
    game()->setTutorial(false);
    // Without this, frames registered by an earlier test would make hasSheetsAfter true from the
    // first picture on.
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    ProbeSplash* splash = runLoaded(ProbeSplash::create());
    EXPECT_EQ(splash->hasSheetsAfter, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(splash->picturesCached.back(), 4);
    EXPECT_TRUE(eng::SpriteFrameCache::getInstance()->hasSpriteFrame("top-bar.png")) << "the scale sheet too";
    EXPECT_TRUE(board::SavedGameFile().hasFolder()) << "GamesData is made on the way";

    eng::Node* logo = splash->getChildByName("logo");
    ASSERT_NE(logo, nullptr);
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // The logo sits in the middle across and at 55 % of the height, for example at 704 on a
    // visible height of 1280.
    EXPECT_EQ(logo->getPosition(), eng::Vec2(visible.width * 0.5f, visible.height * 0.55f));
    EXPECT_FLOAT_EQ(logo->getScale(), 0.9f);
    EXPECT_GT(logo->getContentSize().width, 0) << "logo-circle.png is among the resources";

    // A late fifth completion registers nothing again and does not put the way on off.
    auto* marker = eng::SpriteFrame::create(eng::TextureCache::getInstance()->getTextureForKey("grid.webp"),
                                            eng::Rect(0, 0, 2, 2));
    // Puts a frame of its own under a name from the sheet. Registering the sheets a second time
    // would replace it, so finding the same pointer after the extra callback shows that nothing
    // was registered again.
    eng::SpriteFrameCache::getInstance()->addSpriteFrame(marker, "dice.png");
    // One second passes before the extra callback and three after it, 4 s together. A timer
    // started afresh by that callback would end at second 5, and the splash would still be on.
    stage->advance(1);
    splash->textureLoadedCallBack(nullptr);
    EXPECT_EQ(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("dice.png"), marker);
    EXPECT_EQ(splash->getChildrenCount(), 1u) << "one logo";
    stage->advance(3.0);
    EXPECT_FALSE(isOnSplash()) << "the first timer still ran 4 s after the fourth picture";
}

TEST_F(SplashTest, ASplashLeftBeforeItsPicturesArrivedIgnoresThem) {
    auto* splash = SplashScene::create();
    // Keeps the splash alive after its scene is replaced, since the checks below still read its
    // count and children.
    eng::RefPtr<SplashScene> keep(splash);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(splash);
    stage->run(scene);
    // The second scene takes over before a completion has been run, so the pictures arrive for a
    // splash that is off the stage.
    stage->run(eng::Scene::create());
    waitForLoads([] { return eng::TextureCache::getInstance()->getPendingLoadCount() == 0; });
    // Five seconds is longer than the longest wait of 4 s, so a timer that had been started would
    // have run out.
    stage->advance(5);
    EXPECT_LT(splash->getLoadedTextureCount(), SplashScene::kTextureCount);
    EXPECT_EQ(splash->getChildByName("logo"), nullptr);
    EXPECT_EQ(board(), nullptr) << "nothing moves on from a splash that has gone";
}

TEST_F(SplashTest, TheFirstLaunchWaitsFourSecondsAndEveryLaterOneThree) {
    struct Case {
        const char* what;
        bool isFirstLaunch;
        double wait;
    };
    // One and a half frames absorb the stepping of game time. For a wait of 4 s the splash must
    // still be there 1.5 frames before second 4 and be gone 1.5 frames after it, hence the second
    // advance of two margins.
    constexpr double kMargin = 1.5 * eng::HeadlessStage::kFrame;
    // The order of the cases matters: they share one store, and the first one clears the flag that
    // the other two then find cleared.
    for (const Case c : {Case{"first launch", true, 4.0}, Case{"later launch", false, 3.0}, Case{"third", false, 3.0}}) {
        // The fallback true makes a key that was not yet stored count as a first launch.
        EXPECT_EQ(eng::UserDefault::getInstance().getBoolForKey(keys::kFirstTimeLaunch, true), c.isFirstLaunch) << c.what;
        game()->setTutorial(false);
        SplashScene* splash = runLoaded(SplashScene::create());
        EXPECT_TRUE(splash->isScheduled(SplashScene::kHomeSceneKey)) << c.what;
        // The flag is already cleared while the splash waits, so leaving the app at this point
        // does not bring the long wait back.
        EXPECT_FALSE(eng::UserDefault::getInstance().getBoolForKey(keys::kFirstTimeLaunch, true)) << c.what;
        stage->advance(c.wait - kMargin);
        EXPECT_TRUE(isOnSplash()) << c.what;
        stage->advance(2 * kMargin);
        EXPECT_FALSE(isOnSplash()) << c.what;
    }
}

TEST_F(SplashTest, TheWayOnFollowsTheTutorialFlag) {
    struct Case {
        const char* what;
        bool isTutorialPending;
        bool expectsBoard;
        std::size_t bannerRequests;
    };
    const Case cases[] = {{"first play: the tutorial board, no banner", true, true, 0},
                          {"afterwards: the home screen and its banner", false, false, 1}};
    for (const Case& c : cases) {
        // Forgets the calls of the case before, so that the counts below belong to this case
        // alone.
        host->clearCalls();
        game()->setSoundEnabled(false);  // so that what plays is the music
        game()->setTutorial(c.isTutorialPending);
        game()->setCohort(3);
        runLoaded(SplashScene::create());
        // The first launch has the longer wait, so this one step is enough for both cases.
        stage->advance(SplashScene::kFirstLaunchDelay + 0.1);
        ASSERT_FALSE(isOnSplash()) << c.what;
        EXPECT_EQ(board() != nullptr, c.expectsBoard) << c.what;
        EXPECT_NE(eng::Director::getInstance()->getRunningScene(), nullptr) << c.what;
        EXPECT_EQ(host->countOf("showBannerAd"), c.bannerRequests) << c.what;
        const auto properties = host->callsTo("updateUserProperty");
        // Stops here unless there is exactly one call, because the next lines read element 0.
        ASSERT_EQ(properties.size(), 1u) << c.what;
        EXPECT_EQ(std::get<std::string>(properties[0].arguments.at(0)), "cohort");
        EXPECT_EQ(std::get<std::string>(properties[0].arguments.at(1)), "cohort_3");
        EXPECT_EQ(eng::AudioEngine::getPlayingCount(), 1) << c.what << ": the music plays";
        // Music left playing would be counted again in the next case.
        eng::AudioEngine::stopAll();
    }
}

TEST_F(SplashTest, AHandOverWaitingAtStartBecomesTheSavedGameAndTheKeyIsFlushedEmpty) {
    game()->setTutorial(false);
    const std::string json =
        "{\"id_0\":{\"tag\":0,\"mid_Point_x\":61,\"mid_Point_y\":61,\"isAllocated\":1,\"diceType\":1,\"diceLevel\":5,"
        "\"specialFeature\":2},\"score\":40}";
    eng::UserDefault::getInstance().setStringForKey(keys::kProgressJson, json);
    runLoaded(SplashScene::create());
    stage->advance(SplashScene::kFirstLaunchDelay + 0.1);
    // The file is compared with the parsed hand-over, not with the text, so the order and spacing
    // of the JSON play no part.
    EXPECT_EQ(board::SavedGameFile().read(), parseHandOver(json));
    eng::UserDefault::getInstance().setFilePath("");  // read the store again from its file
    // The fallback text would come back if the key were absent from the file, which tells a
    // removed key from a stored one.
    EXPECT_EQ(eng::UserDefault::getInstance().getStringForKey(keys::kProgressJson, "<none>"), "");
    EXPECT_FALSE(eng::UserDefault::getInstance().getBoolForKey(keys::kFirstTimeLaunch, true));
}

TEST_F(SplashTest, StartsThatSkipTheSplashGetTheSheetsAndTheThemeAtOnce) {
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    game()->setThemeId(GAME_THEME_DARK);
    // The checks follow without waiting or running completions, so the sheets must be registered
    // when this call returns.
    SplashScene::loadWithoutSplash();
    EXPECT_TRUE(eng::SpriteFrameCache::getInstance()->hasSpriteFrame("dice.png"));
    EXPECT_TRUE(eng::SpriteFrameCache::getInstance()->hasSpriteFrame("top-bar.png"));
    EXPECT_EQ(game()->getSEL_ThemeProperty().color0, ThemeSelector::getInstance()->getThemeAt(GAME_THEME_DARK).color0);
    EXPECT_TRUE(board::SavedGameFile().hasFolder());
    EXPECT_EQ(host->countOf("showBannerAd"), 0u);
}

// A start straight onto the board decodes its pictures while the window opens, before the
// director has the frame: the wood background is cut for the frame the window is asked for, to
// the same band the splash cuts once the frame is there (the screen's height in texture rows and
// a row more each side), so it is never decoded whole or twice.
TEST_F(SplashTest, TheWoodIsCutForTheFrameAlreadyBeforeTheWindowOpens) {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size frameBefore = director->getFrameSize();
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    struct Case {
        eng::Size frame;
        int rows;  // what a screen of that frame shows of the 1080-pixel-wide picture, plus 2
    };
    // The rows are 1080 times height over width, rounded up, plus 2. A frame of 640 by 1000 gives
    // 1687.5, so 1688 and then 1690; one of 700 by 1300 gives 2005.7, so 2006 and then 2008.
    const Case cases[] = {{{1080, 1728}, 1730}, {{640, 1000}, 1690}, {{700, 1300}, 2008}, {{1242, 2688}, 2340}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.frame.width)) + "x" + std::to_string(static_cast<int>(c.frame.height)));
        SplashScene::setPictureRules(eng::Director::visibleSizeFor(c.frame, eng::Size(kDesignWidth, kDesignHeight),
                                                                   eng::ResolutionPolicy::FIXED_WIDTH),
                                     GameApplication::kContentScaleFactor);
        eng::Texture2D* early = textures->addImage("wood.webp");
        ASSERT_NE(early, nullptr);
        const int earlyRows = early->getPixelsHigh();
        // Empties the cache so that the second addImage has to decode by the new rules and does
        // not hand back the early picture.
        textures->removeAllTextures();

        director->setFrameSize(c.frame);
        director->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::FIXED_WIDTH);
        SplashScene::setPictureRules();
        eng::Texture2D* later = textures->addImage("wood.webp");
        ASSERT_NE(later, nullptr);
        EXPECT_EQ(earlyRows, c.rows);
        EXPECT_EQ(later->getPixelsHigh(), c.rows);
        EXPECT_EQ(later->getStorageFormat(), eng::Texture2D::StorageFormat::RGB565);
        textures->removeAllTextures();
    }
    // The director is shared with the other tests, so the frame, the resolution and the rules made
    // from them go back to what they were.
    director->setFrameSize(frameBefore);
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::FIXED_WIDTH);
    SplashScene::setPictureRules();
}

// The start straight onto the board: while the window opens, the four pictures decode by the rules
// of the frame asked for, and once the director has that frame none of them is decoded again.
TEST_F(SplashTest, AStartOntoTheBoardDecodesItsPicturesOnceWhileTheWindowOpens) {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size frameBefore = director->getFrameSize();
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    {
        GameApplication application;
        application.setFirstSceneFactory([] { return eng::Scene::create(); });
        // This counter is compared with its value from before the start, as earlier tests may have
        // raised it.
        const std::size_t redecodesBefore = textures->getRedecodeCount();
        application.applicationWillOpenWindow(eng::Size(1080, 1728));
        EXPECT_EQ(textures->getDecodeCount(), static_cast<std::size_t>(SplashScene::kTextureCount));

        director->setFrameSize(eng::Size(1080, 1728));
        director->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::FIXED_WIDTH);
        SplashScene::loadWithoutSplash();
        EXPECT_EQ(textures->getRedecodeCount(), redecodesBefore);
        // The count falls from 4 after the window call to 0 here, so it is no running total: the
        // four prepared pictures have been taken over.
        EXPECT_EQ(textures->getDecodeCount(), 0u);
        eng::Texture2D* wood = textures->getTextureForKey("wood.webp");
        ASSERT_NE(wood, nullptr);
        // The same 1730 rows as for this frame in the test above: 1728 and one more on each side.
        EXPECT_EQ(wood->getPixelsHigh(), 1730);
        EXPECT_EQ(wood->getStorageFormat(), eng::Texture2D::StorageFormat::RGB565);
    }
    director->setFrameSize(frameBefore);
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::FIXED_WIDTH);
    SplashScene::setPictureRules();
}

}  // namespace
