/*
 * Drives the simulated ad, analytics and leaderboard host through the same PC functions the game
 * calls, and checks what it shows, reports and writes. The first tests only parse option strings.
 * The others install a HostSimulator as the JniHelper backend, run a scene, and move the stage's
 * clock by hand, so a delay or a video length is tested just before and just after it is due.
 * Results come back through the simulator's getters, through nodes the stage finds by name,
 * through callbacks counted in the fixture, or through files under the writable folder. TearDown
 * clears the process-wide hooks, so a test can install its own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <rapidjson/document.h>

#include <sstream>

#include "GameTestFixture.h"
#include "HostSimulator.h"
#include "core/StoredKeys.h"
#include "eng/Application.h"
#include "eng/Label.h"
#include "eng/Scene.h"
#include "host/HostBridge.h"

namespace {

using desktop::HostSettings;
using desktop::HostSimulator;
using gametest::GameTest;

TEST(HostOptionsTest, OptionsSetTheSimulator) {
    std::string error;
    // Options come here as plain key=value words without the --host- prefix, though the errors
    // name them with it. The chosen ads, video and banner values all differ from the defaults
    // checked below, so an option that was parsed but not stored would show.
    auto settings = desktop::parseHostOptions(
        {"ads=preload", "video=skip", "video-seconds=2.5", "ad-seconds=1", "banner=off", "banner-height=90",
         "banner-delay=0", "banner-cycle=4", "analytics=logs/a.jsonl", "leaderboard=lb.plist",
         "rate-url=https://example.org/rate", "support-url=mailto:help@example.org", "log=off"},
        error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->ads, HostSettings::AdMode::PRELOAD);
    EXPECT_EQ(settings->video, HostSettings::VideoMode::SKIP);
    EXPECT_DOUBLE_EQ(settings->videoSeconds, 2.5);
    EXPECT_DOUBLE_EQ(settings->adSeconds, 1);
    EXPECT_FALSE(settings->isBannerOn);
    EXPECT_FLOAT_EQ(settings->bannerHeightPixels, 90);
    EXPECT_DOUBLE_EQ(settings->bannerDelay, 0);
    EXPECT_DOUBLE_EQ(settings->bannerCycle, 4);
    EXPECT_EQ(settings->analyticsFile, "logs/a.jsonl");
    EXPECT_EQ(settings->leaderboardFile, "lb.plist");
    EXPECT_EQ(settings->rateUrl, "https://example.org/rate");
    EXPECT_EQ(settings->supportUrl, "mailto:help@example.org");
    EXPECT_EQ(settings->log, HostSettings::LogMode::OFF);

    // An empty list is valid and gives the defaults. The default addresses are checked only for
    // being openable, so they can change without touching this test.
    auto defaults = desktop::parseHostOptions({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->ads, HostSettings::AdMode::ON);
    EXPECT_EQ(defaults->video, HostSettings::VideoMode::WATCH);
    EXPECT_TRUE(defaults->isBannerOn);
    EXPECT_TRUE(eng::Application::isOpenableURL(defaults->rateUrl));
    EXPECT_TRUE(eng::Application::isOpenableURL(defaults->supportUrl));
}

// The simulator's files must not land on the game's own: its settings, its GamesData/ folder, or
// the writable folder itself.
TEST(HostOptionsTest, TheGamesOwnFilesAreRefused) {
    // The same few targets in several spellings: a leading "./", a doubled slash, a temporary
    // beside the settings file, a file inside the folder and the folder itself. Paths that name a
    // folder instead of a file are refused too, so a plain comparison of the text would not be
    // enough.
    for (const char* file : {"UserDefault.xml", "./UserDefault.xml", "UserDefault.xml.tmp-1-2", "GamesData/score.plist",
                             "GamesData//GameSloat_1.plist", "./GamesData/x", "GamesData", ".", "./", "host/",
                             "host//"}) {
        for (const char* key : {"analytics", "leaderboard"}) {
            const std::string option = std::string(key) + "=" + file;
            std::string error;
            EXPECT_FALSE(desktop::parseHostOptions({option}, error)) << option;
            // The message must name the option that was refused, since both keys are tried with
            // the same file.
            EXPECT_NE(error.find("--host-" + std::string(key)), std::string::npos) << error;
        }
    }
    std::string error;
    // Near misses that must pass: the settings name as part of a longer name in another folder,
    // and a name that only begins with the letters of GamesData. A refusal by prefix or by
    // substring would fail here.
    EXPECT_TRUE(desktop::parseHostOptions({"analytics=./logs/UserDefault.xml.jsonl", "leaderboard=GamesDataBoard.plist"},
                                          error))
        << error;
}

TEST(HostOptionsTest, BadOptionsAreRefusedWithTheirName) {
    // One bad value for each way to go wrong: an unknown key, an unknown word, no value at all, an
    // empty value, a negative number, text for a number, a number beyond the accepted range, a
    // path outside the writable folder, and addresses with a refused scheme or refused characters.
    for (const char* option : {"colour=red", "ads=maybe", "ads", "video=later", "video-seconds=-1",
                               "video-seconds=abc", "video-seconds=1e9", "ad-seconds=", "banner=yes",
                               "banner-height=-3", "analytics=/etc/passwd", "analytics=../outside",
                               "leaderboard=", "rate-url=javascript:alert(1)", "support-url=https://a b/",
                               "rate-url=https://x/;rm -rf", "log=loud"}) {
        std::string error;
        EXPECT_FALSE(desktop::parseHostOptions({option}, error)) << option;
        // For "ads", which has no equals sign, find gives npos and substr then keeps the whole
        // word, so the expected key is still "ads".
        const std::string key = std::string(option).substr(0, std::string(option).find('='));
        EXPECT_NE(error.find("--host-" + key), std::string::npos) << error;
    }
}

// Fixture for tests that need a running stage. It owns the simulator together with the JniHelper
// backend and keeps what the callbacks reported.
class HostSimulatorTest : public GameTest {
protected:
    void TearDown() override {
        // The backend is static and would otherwise reach into the next test. Tests that call
        // installHostSimulator leave the simulator member empty, so this call is also what removes
        // theirs. It comes before the base teardown, while the fixture's stage still exists.
        eng::jni::JniHelper::setBackend(nullptr);
        simulator.reset();
        eng::Application::setUrlOpener({});
        GameTest::TearDown();
    }

    /// Installs a simulator of `options` that reports its callbacks to the test.
    HostSimulator& start(std::vector<std::string> options) {
        // The list is taken by value, so adding the option here leaves the caller's list alone.
        options.push_back("log=off");
        std::string error;
        auto settings = desktop::parseHostOptions(options, error);
        EXPECT_TRUE(settings) << error;
        // The callbacks capture the fixture, which therefore has to outlive the simulator;
        // TearDown drops both references to it first. Passing them puts the test in the place of
        // the game, so no coins are granted in these tests.
        simulator = std::make_shared<HostSimulator>(
            *settings, HostSimulator::Callbacks{[this] { ++videosCompleted; },
                                                [this](bool visible) { banners.push_back(visible); }});
        eng::jni::JniHelper::setBackend(simulator);
        // A fresh scene for each start. It is kept in the fixture so that a test can attach
        // listeners to it.
        scene = eng::Scene::create();
        stage->run(scene);
        return *simulator;
    }

    /// Installs a simulator of `options` that calls the game's exported callbacks, as on desktop.
    HostSimulator& startWithGame(std::vector<std::string> options) {
        options.push_back("log=off");
        std::string error;
        // With no callbacks given, the simulator uses its default ones, and the counters of the
        // fixture stay untouched.
        simulator = std::make_shared<HostSimulator>(*desktop::parseHostOptions(options, error));
        eng::jni::JniHelper::setBackend(simulator);
        scene = eng::Scene::create();
        stage->run(scene);
        return *simulator;
    }

    // Measured from the top right corner, with y growing upward: 140 left of the right edge and 82
    // below the top. It repeats the overlay's own layout, so moving the button there means
    // changing it here.
    eng::Vec2 skipButtonCentre() const {
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        return {visible.width - 140, visible.height - 82};
    }

    // Reads the log at its default place. getline takes the newline off and adds no empty last
    // entry for the one that ends the file, so the size is the number of records.
    std::vector<std::string> analyticsLines() {
        std::istringstream text(gametest::readRaw(writable() + "host/analytics.jsonl"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }

    // Shared with JniHelper. Assigning a new one in a second start() of the same test leaves the
    // old one to the backend until setBackend replaces it.
    std::shared_ptr<HostSimulator> simulator;
    eng::Scene* scene = nullptr;
    // Neither this count nor the banner list is reset by start(), so a test that starts twice sees
    // the sum of both simulators.
    int videosCompleted = 0;
    std::vector<bool> banners;
};

// The clock stops at 2.9 and then at 3.1 seconds around the 3 second end, which pins the reward to
// the end of the video and not to its start.
TEST_F(HostSimulatorTest, AWatchedVideoPlaysToItsEndAndGrants) {
    HostSimulator& host = start({"video-seconds=3"});
    EXPECT_TRUE(PCIsAdAvailable(kAdKindRewardedVideo));
    PCWatchVideoAd(kDefaultRewardedVideo);
    ASSERT_TRUE(host.isVideoShowing());
    EXPECT_NE(stage->find("hostVideoOverlay"), nullptr);
    EXPECT_FALSE(PCIsAdAvailable(kAdKindRewardedVideo)) << "nothing else while a video plays";
    stage->advance(2.9);
    EXPECT_EQ(videosCompleted, 0);
    stage->advance(0.2);
    EXPECT_EQ(videosCompleted, 1);
    EXPECT_FALSE(host.isVideoShowing());
    EXPECT_EQ(stage->find("hostVideoOverlay"), nullptr);
}

TEST_F(HostSimulatorTest, TheSkipButtonGrantsNothing) {
    HostSimulator& host = start({});
    PCWatchVideoAd(kDefaultRewardedVideo);
    stage->advance(1);
    stage->tap(skipButtonCentre());
    EXPECT_FALSE(host.isVideoShowing());
    // Ten more seconds show that skipping also stops the timer, so no late reward comes from the
    // closed video.
    stage->advance(10);
    EXPECT_EQ(videosCompleted, 0);
}

TEST_F(HostSimulatorTest, TheVideoTakesTouchesAndKeysAwayFromTheGame) {
    HostSimulator& host = start({});
    int gameTouches = 0, gameKeys = 0;
    auto* touches = eng::EventListenerTouchOneByOne::create();
    // The count is above zero after the increment, so the listener always claims the touch.
    touches->onTouchBegan = [&gameTouches](eng::Touch*, eng::Event*) { return ++gameTouches > 0; };
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [&gameKeys](eng::KeyCode, eng::Event*) { ++gameKeys; };
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touches, scene);
    dispatcher->addEventListenerWithSceneGraphPriority(keys, scene);
    // The game's listeners are in place before the video starts, so the overlay has to win over
    // listeners that are older than itself.
    PCWatchVideoAd(kDefaultRewardedVideo);
    stage->tap({400, 400});
    stage->pressKey(eng::KeyCode::SPACE);
    EXPECT_EQ(gameTouches, 0);
    EXPECT_EQ(gameKeys, 0);
    // The key that closes the video is swallowed as well. Otherwise one press would skip the video
    // and also act as "back" in the game.
    stage->pressKey(eng::KeyCode::BACK);
    EXPECT_FALSE(host.isVideoShowing()) << "the back key skips the video";
    EXPECT_EQ(gameKeys, 0);
    // The same tap now arrives, which proves that the zeros above came from the overlay and not
    // from a listener that never worked.
    stage->tap({400, 400});
    EXPECT_EQ(gameTouches, 1);
    EXPECT_EQ(videosCompleted, 0);
}

TEST_F(HostSimulatorTest, VideoModes) {
    {
        // In skip mode the video is offered and opens as usual but closes by itself within 1.1
        // seconds, without a completion. This is how a player's skip can be tried without a tap.
        HostSimulator& host = start({"video=skip"});
        EXPECT_TRUE(PCIsAdAvailable(kAdKindRewardedVideo));
        PCWatchVideoAd(kDefaultRewardedVideo);
        EXPECT_TRUE(host.isVideoShowing());
        stage->advance(1.1);
        EXPECT_FALSE(host.isVideoShowing());
        EXPECT_EQ(videosCompleted, 0);
    }
    {
        // With video off there is nothing to offer, and a request made anyway opens no overlay.
        HostSimulator& host = start({"video=off"});
        EXPECT_FALSE(PCIsAdAvailable(kAdKindRewardedVideo));
        PCWatchVideoAd(kDefaultRewardedVideo);
        EXPECT_FALSE(host.isVideoShowing());
    }
}

TEST_F(HostSimulatorTest, OnDesktopAWatchedVideoGrantsTheGamesReward) {
    startWithGame({"video-seconds=1"});
    RGame* g = game();
    // The option tells the game which reward the next completed video is for, so it is set before
    // the video is asked for.
    g->setVideoOption(VIDEO_OPTION_GAME_OVER_BONUS);
    PCWatchVideoAd(kDefaultRewardedVideo);
    stage->advance(1.1);
    EXPECT_EQ(g->getCoinsCount(), 900);
    // The completion has to pass through the game's own handling, which counts the video as well
    // as paying the coins.
    EXPECT_EQ(g->getUserDataIntForKey(keys::kVideoWatchCount, 0), 1);
}

TEST_F(HostSimulatorTest, FullscreenAdsByMode) {
    // The two flags are the expected availability before and after PCLoadFullscreenAd. The second
    // also decides whether the ad shows at all.
    struct Case {
        const char* mode;
        bool before;
        bool afterPreload;
    };
    // Only preload tells the two apart: false at first, true once loaded. With on the load changes
    // nothing, and with off it cannot help.
    for (const Case& c : {Case{"ads=on", true, true}, Case{"ads=off", false, false}, Case{"ads=preload", false, true}}) {
        HostSimulator& host = start({c.mode, "ad-seconds=2"});
        EXPECT_EQ(PCIsAdAvailable(kAdKindFullscreen), c.before) << c.mode;
        PCLoadFullscreenAd();
        EXPECT_EQ(PCIsAdAvailable(kAdKindFullscreen), c.afterPreload) << c.mode;
        PCShowFullscreenAd("test", false);
        EXPECT_EQ(host.isAdShowing(), c.afterPreload) << c.mode;
        EXPECT_EQ(stage->find("hostAdOverlay") != nullptr, c.afterPreload) << c.mode;
        // Past the 2 seconds of ad-seconds, the ad has closed by itself. In off mode the check
        // holds because nothing was opened.
        stage->advance(2.1);
        EXPECT_FALSE(host.isAdShowing()) << c.mode;
        // The mode is made a std::string because comparing two char pointers would compare
        // addresses. A loaded ad is good for one showing, after which the game has to load again.
        if (std::string(c.mode) == "ads=preload") {
            EXPECT_FALSE(PCIsAdAvailable(kAdKindFullscreen)) << "used up";
        }
    }
}

TEST_F(HostSimulatorTest, TheBannerShowsAfterItsRequestAndReportsItself) {
    HostSimulator& host = start({});
    EXPECT_FLOAT_EQ(PCGetADBannerHeight(), 0) << "no banner before the game asks for one";
    PCShowBannerAd();
    // The height is known as soon as the banner is asked for, about a second before it is seen, so
    // the game can make room early. Here 50 points at 3 pixels each give 150.
    EXPECT_FLOAT_EQ(PCGetADBannerHeight(), 150) << "50 points on a frame 1080 pixels wide";
    stage->advance(0.9);
    EXPECT_TRUE(banners.empty());
    stage->advance(0.2);
    EXPECT_EQ(banners, std::vector<bool>{true});
    EXPECT_TRUE(host.isBannerVisible());
    eng::Node* strip = stage->find("hostBannerStrip");
    ASSERT_NE(strip, nullptr);
    // The height reported to the game is in pixels, while the strip is a node in scene units. At
    // 1.35 pixels to a unit, 150 pixels are about 111.1 units.
    EXPECT_NEAR(strip->getContentSize().height, 150 / 1.35, 1e-3);
    EXPECT_EQ(strip->getPosition(), eng::Vec2(0, 0));
    // Without a banner-cycle option the banner is not taken away, so 30 seconds bring no second
    // report.
    stage->advance(30);
    EXPECT_EQ(banners, std::vector<bool>{true}) << "it stays";
}

TEST_F(HostSimulatorTest, BannerSettings) {
    {
        // The first block must leave the banner list empty, as the second one compares the whole
        // list and start() does not clear it.
        start({"banner=off"});
        PCShowBannerAd();
        stage->advance(3);
        EXPECT_FLOAT_EQ(PCGetADBannerHeight(), 0);
        EXPECT_TRUE(banners.empty());
    }
    {
        HostSimulator& host = start({"banner-height=90", "banner-delay=0", "banner-cycle=2"});
        PCShowBannerAd();
        EXPECT_FLOAT_EQ(PCGetADBannerHeight(), 90);
        // With a delay of 0 the report comes within PCShowBannerAd itself, before any frame has
        // run.
        EXPECT_EQ(banners, std::vector<bool>{true});
        // The cycle is the length of each phase: shown from 0, hidden from 2, shown again from 4.
        // The checks fall at 2.05 and 4.05 seconds.
        stage->advance(2.05);
        EXPECT_EQ(banners, (std::vector<bool>{true, false}));
        EXPECT_FALSE(host.isBannerVisible());
        EXPECT_EQ(stage->find("hostBannerStrip"), nullptr);
        stage->advance(2.0);
        EXPECT_EQ(banners, (std::vector<bool>{true, false, true}));
    }
}

// The overlays are children of the running scene, so without being moved they would go away with
// it, and a video in progress would never reach its reward.
TEST_F(HostSimulatorTest, OverlaysStayOverTheGameWhenScenesChange) {
    HostSimulator& host = start({"video-seconds=2"});
    PCShowBannerAd();
    stage->advance(1.1);
    PCWatchVideoAd(kDefaultRewardedVideo);
    stage->advance(0.5);
    eng::Scene* next = eng::Scene::create();
    stage->run(next);
    // One frame in the new scene passes before the parents are looked at.
    stage->step();
    EXPECT_TRUE(host.isVideoShowing());
    ASSERT_NE(stage->find("hostVideoOverlay"), nullptr);
    EXPECT_EQ(stage->find("hostVideoOverlay")->getParent(), next);
    EXPECT_EQ(stage->find("hostBannerStrip")->getParent(), next);
    // The 0.5 seconds before the change and the 1.5 after it make up the 2 of video-seconds, so
    // the video went on where it was and did not start again.
    stage->advance(1.5);
    EXPECT_EQ(videosCompleted, 1);
    EXPECT_NE(stage->find("hostBannerStrip"), nullptr);
}

TEST_F(HostSimulatorTest, AnalyticsAreWrittenAsJsonLines) {
    start({});
    // Four records, one for each form: parameters that are valid JSON, no parameters, parameters
    // that do not parse, and a user property.
    PCTrackEvent("level_up", R"({"level": "level_3","xp": 80})", 1);
    PCTrackEvent("opened", "", 1);
    PCTrackEvent("odd", "{not json", 1);
    PCUpdateUserProperty("cohort", "cohort_2");
    const std::vector<std::string> lines = analyticsLines();
    // The size is asserted first because the loop below indexes four documents by line number.
    ASSERT_EQ(lines.size(), 4u);
    std::vector<rapidjson::Document> records(4);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        records[i].Parse(lines[i].c_str());
        ASSERT_FALSE(records[i].HasParseError()) << lines[i];
        ASSERT_TRUE(records[i].IsObject());
        EXPECT_TRUE(records[i]["time"].IsInt64());
    }
    EXPECT_STREQ(records[0]["event"].GetString(), "level_up");
    // Valid parameters are nested as an object and keep their types: xp is read as the integer 80,
    // not as text.
    EXPECT_STREQ(records[0]["params"]["level"].GetString(), "level_3");
    EXPECT_EQ(records[0]["params"]["xp"].GetInt(), 80);
    EXPECT_FALSE(records[1].HasMember("params"));
    // Text that does not parse is kept as a string under another key, so one bad event neither
    // loses its data nor breaks the line it is written on.
    EXPECT_STREQ(records[2]["params_text"].GetString(), "{not json");
    EXPECT_STREQ(records[3]["user_property"].GetString(), "cohort");
    EXPECT_STREQ(records[3]["value"].GetString(), "cohort_2");
}

TEST_F(HostSimulatorTest, AnalyticsCanBeOff) {
    // Here "off" is a setting and not a file name. The check looks at the default place of the
    // log.
    start({"analytics=off"});
    PCTrackEvent("level_up", "{}", 1);
    EXPECT_FALSE(std::filesystem::exists(writable() + "host/analytics.jsonl"));
}

TEST_F(HostSimulatorTest, TheLocalLeaderboardKeepsTheBestTen) {
    HostSimulator& host = start({});
    for (int score : {30, 10, 20}) PCSetUserScore(score);
    EXPECT_EQ(host.getLeaderboard(), (std::vector<int>{30, 20, 10}));
    // Ten scores from 100 to 1000 join the three small ones. Of the thirteen the lowest three, 30,
    // 20 and 10, drop out, which leaves 100 as the last entry.
    for (int score = 100; score < 1100; score += 100) PCSetUserScore(score);
    const std::vector<int> best = host.getLeaderboard();
    ASSERT_EQ(best.size(), 10u);
    EXPECT_EQ(best.front(), 1000);
    EXPECT_EQ(best.back(), 100);

    PCShowLeaderboard();
    EXPECT_TRUE(host.isLeaderboardShowing());
    stage->tap({400, 400});
    EXPECT_FALSE(host.isLeaderboardShowing());
}

TEST_F(HostSimulatorTest, ADamagedLeaderboardStartsAgain) {
    // A file cut off in the middle of a tag, put in place before the simulator starts.
    gametest::writeRaw(writable() + "host/leaderboard.plist", "<plist><dict><key>scores");
    HostSimulator& host = start({});
    EXPECT_TRUE(host.getLeaderboard().empty());
    PCSetUserScore(5);
    EXPECT_EQ(host.getLeaderboard(), std::vector<int>{5});
    // The damaged file is set aside under a new name and not overwritten. The count of one also
    // shows that saving the new score made no further copy.
    EXPECT_EQ(gametest::namesStartingWith(writable() + "host/", "leaderboard.plist.damaged-").size(), 1u);
}

// A leaderboard write killed before its rename leaves a temporary that the next start clears.
TEST_F(HostSimulatorTest, StaleLeaderboardTemporariesAreClearedAtStart) {
    // Gives a process id that was real and is now finished. _exit leaves at once, so the child
    // runs none of the test program's exit handlers and flushes none of its copied buffers.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The name carries the id of the process that wrote it. As that process has ended and been
    // waited for, nobody is left to finish the rename.
    const std::string stale = writable() + "host/leaderboard.plist.tmp-" + std::to_string(child) + "-0";
    gametest::writeRaw(stale, "<plist><dict><key>sco");
    start({});
    EXPECT_FALSE(std::filesystem::exists(stale));
}

// A pipe in place of the analytics log is refused, not waited on, and said once.
TEST_F(HostSimulatorTest, APipeInPlaceOfTheAnalyticsLogIsSaidOnce) {
    std::filesystem::create_directories(writable() + "host");
    // Opening a pipe for writing blocks until someone reads it, and nobody does here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo((writable() + "host/analytics.jsonl").c_str(), 0600), 0);
    start({});
    ::alarm(20);  // a write that waits ends the test program instead of the whole run
    // Capturing begins after start(), so only what the two events print is counted.
    testing::internal::CaptureStderr();
    PCTrackEvent("level_up", "{}", 1);
    PCTrackEvent("level_up", "{}", 1);
    const std::string said = testing::internal::GetCapturedStderr();
    ::alarm(0);
    // Two events and one newline: the second failure is silent, and the message is a single line.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("host: cannot write the analytics to \"" + writable() +
                        "host/analytics.jsonl\": it is a pipe, a socket or a device, not a file"),
              std::string::npos)
        << said;
}

TEST_F(HostSimulatorTest, RatingAndSupportOpenTheirAddresses) {
    std::vector<std::string> opened;
    // The opener stands in for the system and only records. It refers to a local list, which is
    // fine because TearDown replaces the opener and nothing opens an address in between.
    eng::Application::setUrlOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    start({"rate-url=https://example.org/rate", "support-url=mailto:help@example.org"});
    PCRateApp();
    PCSupport();
    PCHandleGameExit();
    // Comparing the whole list also proves that PCHandleGameExit opened nothing.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/rate", "mailto:help@example.org"}));
}

TEST_F(HostSimulatorTest, TheInstalledSimulatorShowsTheAddressesItWouldOpen) {
    // The page writes its address with a Label, which cannot be created without its font.
    ASSERT_TRUE(addFont("OpenSans-Bold.ttf", "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf"));
    std::string error;
    ASSERT_TRUE(desktop::installHostSimulator({"log=off", "rate-url=https://example.org/rate"}, error)) << error;
    // The pointer is borrowed from JniHelper, which keeps the installed simulator. It is valid
    // until TearDown clears the backend.
    auto* host = dynamic_cast<HostSimulator*>(eng::jni::JniHelper::getBackend());
    ASSERT_NE(host, nullptr);
    scene = eng::Scene::create();
    stage->run(scene);

    // Installing also takes over the URL opener, so an address opened by any code, not only by the
    // host's own calls, ends up on a page. The call still reports success to its caller.
    EXPECT_TRUE(eng::Application::openURL("https://corvantis.games/apps"));
    stage->step();
    ASSERT_TRUE(host->isPageShowing());
    auto* address = dynamic_cast<eng::Label*>(stage->find("hostAddress"));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->getString(), "https://corvantis.games/apps");
    stage->tap({400, 400});
    EXPECT_FALSE(host->isPageShowing()) << "a tap closes the page";

    PCRateApp();
    stage->step();
    ASSERT_TRUE(host->isPageShowing()) << "the host's own pages show the same way";
    EXPECT_EQ(static_cast<eng::Label*>(stage->find("hostAddress"))->getString(), "https://example.org/rate");
    stage->pressKey(eng::KeyCode::BACK);
    EXPECT_FALSE(host->isPageShowing()) << "the back key closes it too";

    // The address is refused before it reaches the opener, so openURL returns false and no page
    // appears.
    EXPECT_FALSE(eng::Application::openURL("javascript:alert(1)"));
    EXPECT_FALSE(host->isPageShowing()) << "an address that fails the check shows nothing";
}

TEST_F(HostSimulatorTest, OtherClassesAreNotTheHost) {
    start({});
    // The log is silenced because both failures are expected. The switch is static, so it is
    // turned on again at the end.
    eng::jni::JniHelper::setErrorLogEnabled(false);
    EXPECT_FALSE(eng::jni::JniHelper::callStaticBooleanMethod("games/other/Helper", "isAdAvailable", "(I)Z", {1}));
    // The right class and method name with a wrong signature. It counts as an error like the wrong
    // class above, which makes two, and the false returned is not an answer about ads.
    EXPECT_FALSE(eng::jni::JniHelper::callStaticBooleanMethod(kHostClassPath, "isAdAvailable", "(Z)Z", {true}));
    EXPECT_EQ(eng::jni::JniHelper::getErrorCount(), 2u);
    eng::jni::JniHelper::setErrorLogEnabled(true);
}

TEST_F(HostSimulatorTest, InstallingFromTheCommandLine) {
    std::string error;
    // A refused option makes the installation fail with the option's name in the error. The good
    // call after it shows that a failed attempt does not stand in the way of the next.
    EXPECT_FALSE(desktop::installHostSimulator({"ads=sometimes"}, error));
    EXPECT_NE(error.find("--host-ads"), std::string::npos);
    ASSERT_TRUE(desktop::installHostSimulator({"ads=off", "log=off"}, error)) << error;
    auto* installed = dynamic_cast<HostSimulator*>(eng::jni::JniHelper::getBackend());
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->getSettings().ads, HostSettings::AdMode::OFF);
    // Asks through the game's function, to show that the installed simulator is the one that
    // answers.
    EXPECT_FALSE(PCIsAdAvailable(kAdKindFullscreen));
}

}  // namespace
