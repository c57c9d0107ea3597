/*
 * Checks both directions of the host bridge: what the game sends out as static Java calls, and
 * what a callback from the host changes in the game. Outgoing calls land in the fixture's
 * recording `host`, whose scripted answers decide how far a request gets; incoming callbacks are
 * called directly and judged by coins, stored counters and recorded events. The two directions
 * meet in the video option: a request leaves it as set, and the completion reads it to choose the
 * reward, then puts it back to free coins. The pacing state of fullscreen ads, a timer and a
 * count, is set by hand before a request and read again after it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "GameTestFixture.h"
#include "core/RUserDefault.h"
#include "core/StoredKeys.h"
#include "host/HostBridge.h"

namespace {

using eng::jni::Argument;
using gametest::ChannelRecorder;
using gametest::GameTest;

RUserDefault& settings() { return *RUserDefault::getInstance(); }

// JNI form of a void method that takes two strings. trackEvent and updateUserProperty share it, so
// their rows differ in name and arguments alone.
constexpr const char* kTwoStrings = "(Ljava/lang/String;Ljava/lang/String;)V";

class HostBridgeTest : public GameTest {
protected:
    // Builds the expected text from the game's current cohort. It is compared as a whole string,
    // so the space after the colon counts: cohort 2 gives {"cohort": "cohort_2"}.
    std::string cohortParams() { return "{\"cohort\": \"cohort_" + std::to_string(game()->getCohort()) + "\"}"; }
};

// JNI finds a method by the text of its class, name and signature, so the C++ compiler can't catch
// a wrong one. This table pins those texts, one row for each bridge function it covers.
TEST_F(HostBridgeTest, EveryCallNamesTheHostClassMethodAndSignature) {
    struct Case {
        // Names the row in failure messages, since one loop serves them all.
        const char* what;
        std::function<void()> call;
        const char* method;
        const char* signature;
        std::vector<Argument> arguments;
    };
    // PCTrackEvent takes a third argument, but just the two strings reach the host. A null
    // parameter text arrives as an empty string, so the signature stays the same with or without
    // parameters.
    const std::vector<Case> cases = {
        {"PCIsAdAvailable", [] { PCIsAdAvailable(2); }, "isAdAvailable", "(I)Z", {2}},
        {"PCShowBannerAd", [] { PCShowBannerAd(); }, "showBannerAd", "()V", {}},
        {"PCLoadFullscreenAd", [] { PCLoadFullscreenAd(); }, "loadInterstitialAd", "()V", {}},
        {"PCTrackEvent", [] { PCTrackEvent("level_up", R"({"level": "level_3"})", 1); }, "trackEvent", kTwoStrings,
         {std::string("level_up"), std::string(R"({"level": "level_3"})")}},
        {"PCTrackEvent without parameters", [] { PCTrackEvent("opened", nullptr, 1); }, "trackEvent", kTwoStrings,
         {std::string("opened"), std::string()}},
        {"PCSetUserScore", [] { PCSetUserScore(1234); }, "setUserScore", "(I)V", {1234}},
        {"PCRateApp", [] { PCRateApp(); }, "rateApp", "()V", {}},
        {"PCSupport", [] { PCSupport(); }, "support", "()V", {}},
        {"PCHandleGameExit", [] { PCHandleGameExit(); }, "handleGameExit", "()V", {}},
        {"PCUpdateUserProperty", [] { PCUpdateUserProperty("cohort", "cohort_2"); }, "updateUserProperty",
         kTwoStrings, {std::string("cohort"), std::string("cohort_2")}},
        {"PCGetADBannerHeight", [] { PCGetADBannerHeight(); }, "getAdBannerHeight", "()F", {}},
        {"PCShowLeaderboard", [] { PCShowLeaderboard(); }, "showLeaderboard", "()V", {}},
    };
    // The game is obtained before the loop, so that a call made while it is set up is wiped by the
    // first clearCalls() and not counted for a row.
    game();
    for (const Case& c : cases) {
        host->clearCalls();
        c.call();
        // Must be an ASSERT, because the next line takes element 0. A failure here also ends the
        // test for the rows that follow.
        ASSERT_EQ(host->getCalls().size(), 1u) << c.what;
        const eng::jni::StaticCall& call = host->getCalls()[0];
        EXPECT_EQ(call.classPath, "games/corvantis/pipstacks/JNIHelper") << c.what;
        EXPECT_EQ(call.methodName, c.method) << c.what;
        EXPECT_EQ(call.signature, c.signature) << c.what;
        EXPECT_EQ(call.arguments, c.arguments) << c.what;
    }
    // The helper counts a signature it can't parse or an argument of the wrong kind as an error,
    // so zero shows that the signatures and arguments of the table agree.
    EXPECT_EQ(eng::jni::JniHelper::getErrorCount(), 0u);
}

TEST_F(HostBridgeTest, AnswersOfTheHostComeBack) {
    // A queued answer serves one call and is then gone. The second isAdAvailable finds nothing
    // scripted and reads false, while the answer given with setAnswer stays in force.
    host->queueAnswer("isAdAvailable", true);
    host->setAnswer("getAdBannerHeight", 90.0f);
    EXPECT_TRUE(PCIsAdAvailable(1));
    EXPECT_FALSE(PCIsAdAvailable(1));
    EXPECT_FLOAT_EQ(PCGetADBannerHeight(), 90.0f);
}

TEST_F(HostBridgeTest, AMissingHostMethodReadsAsNothing) {
    // The failures below are intended, so the log is silenced. The switch is static and outlives
    // the test, which is why the last line turns it on again.
    eng::jni::JniHelper::setErrorLogEnabled(false);
    host->setMissing("isAdAvailable");
    host->setMissing("getAdBannerHeight");
    host->setMissing("rateApp");
    EXPECT_FALSE(PCIsAdAvailable(1));
    EXPECT_FLOAT_EQ(PCGetADBannerHeight(), 0.0f);
    PCRateApp();
    // One error for each of the three calls: the void rateApp has no result to fall back to, yet
    // its failure is counted like the two reads.
    EXPECT_EQ(eng::jni::JniHelper::getErrorCount(), 3u);
    eng::jni::JniHelper::setErrorLogEnabled(true);
}

TEST_F(HostBridgeTest, WithoutAnyHostCallsFailQuietly) {
    eng::jni::JniHelper::setErrorLogEnabled(false);
    // Here the whole backend is gone, not single methods of it. Callers see the same result in
    // both cases: false, zero and one error for each call.
    eng::jni::JniHelper::setBackend(nullptr);
    EXPECT_FALSE(PCIsAdAvailable(2));
    EXPECT_FLOAT_EQ(PCGetADBannerHeight(), 0.0f);
    PCShowBannerAd();
    EXPECT_EQ(eng::jni::JniHelper::getErrorCount(), 3u);
    eng::jni::JniHelper::setErrorLogEnabled(true);
}

TEST_F(HostBridgeTest, OpeningTheLeaderboardClearsTheBadge) {
    game()->setGameHighScore(10);
    // The new high score has to raise the flag first, otherwise the check after opening the
    // leaderboard would prove nothing.
    ASSERT_TRUE(settings().getBoolForKey(keys::kHighScoreNotify, false));
    PCShowLeaderboard();
    // The default is true on purpose: an absent key would read true and fail, so this passes just
    // when false is really stored.
    EXPECT_FALSE(settings().getBoolForKey(keys::kHighScoreNotify, true));
}

TEST_F(HostBridgeTest, AVideoRequestIsReportedWithTheCohort) {
    game()->setVideoOption(VIDEO_OPTION_KEEP_PLAYING);
    PCWatchVideoAd(kDefaultRewardedVideo);
    // The order matters as well: the video is requested first and reported second, which is why
    // index 1 below is the report.
    ASSERT_EQ(host->methodNames(), (std::vector<std::string>{"showRewardVideo", "trackEvent"}));
    EXPECT_EQ(host->getCalls()[1].arguments,
              (std::vector<Argument>{std::string("rewardvideo_call"), cohortParams()}));
    EXPECT_EQ(game()->getVideoOption(), VIDEO_OPTION_KEEP_PLAYING) << "the request leaves the option alone";
}

// Walks through two refusals at different depths. With the timer at 100 the request stops before
// the host is asked; at 200 it gets as far as the availability question and stops at the answer.
TEST_F(HostBridgeTest, APacedFullscreenAdThatPacingRefusesDoesNothing) {
    RGame* g = game();
    g->setIsFreemium(false);
    g->setSessionAdTimer(100);
    g->setInterstitialCount(2);
    PCShowFullscreenAd("leave_board", true);
    EXPECT_TRUE(host->getCalls().empty()) << "the timer alone refuses, without asking the host";

    g->setSessionAdTimer(200);
    host->setAnswer("isAdAvailable", false);
    PCShowFullscreenAd("leave_board", true);
    // The question is the only call: no show and no report follow it. Timer and count keep their
    // values, so a refused request doesn't use up the player's waiting time.
    EXPECT_EQ(host->methodNames(), std::vector<std::string>{"isAdAvailable"});
    EXPECT_EQ(g->getSessionAdTimer(), 200);
    EXPECT_EQ(g->getInterstitialCount(), 2);
}

TEST_F(HostBridgeTest, AFullscreenAdRequestIsShownReportedAndCounted) {
    struct Case {
        // True sends the request through pacing and the availability question. False goes straight
        // to showing the ad, so its list lacks isAdAvailable.
        bool respectPacing;
        std::vector<std::string> methods;
    };
    const Case cases[] = {
        {true, {"isAdAvailable", "showInterstitialAd", "trackEvent"}},
        {false, {"showInterstitialAd", "trackEvent"}},
    };
    for (const Case& c : cases) {
        // State is set again in each pass, because the pass before left the timer at 0 and the
        // count at 3.
        RGame* g = game();
        g->setIsFreemium(false);
        g->setSessionAdTimer(200);
        g->setInterstitialCount(2);
        host->clearCalls();
        host->setAnswer("isAdAvailable", true);
        PCShowFullscreenAd("leave_board", c.respectPacing);
        EXPECT_EQ(host->methodNames(), c.methods);
        // The report comes last in both lists, at index 2 with pacing and 1 without, so back()
        // fits both.
        EXPECT_EQ(host->getCalls().back().arguments,
                  (std::vector<Argument>{std::string("interstitial_call"), cohortParams()}));
        EXPECT_EQ(g->getSessionAdTimer(), 0);
        EXPECT_EQ(g->getInterstitialCount(), 3);
    }
}

TEST_F(HostBridgeTest, AnUnpacedRequestIsMadeWhateverThePacingSays) {
    RGame* g = game();
    // A timer of 0 and a count of 50 are far from the values used for a paced request. The unpaced
    // one still goes out and is still counted, from 50 to 51.
    g->setSessionAdTimer(0);
    g->setInterstitialCount(50);
    PCShowFullscreenAd("accepted_offer", false);
    EXPECT_EQ(host->countOf("showInterstitialAd"), 1u);
    EXPECT_EQ(g->getInterstitialCount(), 51);
}

// One completed video: the option it was requested for and everything expected to follow from it.
struct RewardCase {
    // Kept as an int so that the table can also hold plain numbers such as 0 and 6; the test casts
    // it to the enum.
    int option;
    // Channel events sent before handleRewardVideoCompleted() returns.
    std::vector<std::string> immediate;
    // Channel events that arrive only once the custom event delay has passed.
    std::vector<std::string> later;
    int coins;
    // Whether a coins credit event with the text "250" is expected. The game over bonus adds 400
    // coins without one, so this can't be derived from `coins`.
    bool credits;
};

// Uses WithParamInterface because GameTest already brings in the gtest base class; TestWithParam
// would bring in a second one.
class VideoRewardTest : public GameTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(VideoRewardTest, ACompletedVideoGrantsWhatItWasFor) {
    const RewardCase& c = GetParam();
    RGame* g = game();
    const int coinsBefore = g->getCoinsCount();
    std::vector<std::string> credits;
    // The credit event travels through the event dispatcher and doesn't show up in the channel
    // recorder: free coins expect a credit but an empty immediate list. Hence a listener of its
    // own.
    auto* listener = eng::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        kEventCoinsCredit, [&credits](eng::EventCustom* event) {
            credits.push_back(*static_cast<std::string*>(event->getUserData()));
        });
    ChannelRecorder channel(*stage);

    g->setVideoOption(static_cast<VIDEO_OPTIONS>(c.option));
    handleRewardVideoCompleted("");
    EXPECT_EQ(channel.names(), c.immediate);
    EXPECT_EQ(g->getCoinsCount(), coinsBefore + c.coins);
    EXPECT_EQ(credits, c.credits ? std::vector<std::string>{"250"} : std::vector<std::string>{});
    // The completion spends the option whatever it was, so a later video without a new request
    // counts as free coins.
    EXPECT_EQ(g->getVideoOption(), VIDEO_OPTION_FREE_COINS);

    // Without this the later list would also contain the immediate events. The extra 0.02 seconds
    // carry the clock safely past the delay itself.
    channel.clear();
    stage->advance(RGame::kCustomEventDelay + 0.02);
    EXPECT_EQ(channel.names(), c.later);
    // The listener's lambda holds a reference to the local `credits`, so it must be gone before
    // this function returns.
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

// Options 0 and 6 get the free coins treatment: 250 coins, a credit and a delayed coin update. The
// generated test names come from the option number and gtest needs them unique, so an option can
// appear in one row only.
INSTANTIATE_TEST_SUITE_P(
    EveryOption, VideoRewardTest,
    ::testing::Values(RewardCase{VIDEO_OPTION_FREE_COINS, {}, {kEventUpdateCoins}, 250, true},
                      RewardCase{VIDEO_OPTION_CHALLENGE_EXTRA, {kEventVideoChallengeExtra}, {}, 0, false},
                      RewardCase{VIDEO_OPTION_KEEP_PLAYING, {kEventVideoGameOver}, {}, 0, false},
                      RewardCase{VIDEO_OPTION_GAME_OVER_BONUS, {}, {kEventVideoGameOverBonus, kEventUpdateCoins}, 400,
                                 false},
                      RewardCase{VIDEO_OPTION_LEVEL_UP_BONUS, {}, {kEventVideoLevelUpBonus}, 0, false},
                      RewardCase{0, {}, {kEventUpdateCoins}, 250, true},
                      RewardCase{6, {}, {kEventUpdateCoins}, 250, true}),
    [](const ::testing::TestParamInfo<RewardCase>& info) { return "Option" + std::to_string(info.param.option); });

TEST_F(HostBridgeTest, ASecondCompletionWithoutANewRequestGrantsFreeCoins) {
    RGame* g = game();
    g->setVideoOption(VIDEO_OPTION_GAME_OVER_BONUS);
    handleRewardVideoCompleted("");
    handleRewardVideoCompleted("");
    // 500 coins to start with, 400 for the requested bonus, then 250 because the first completion
    // had reset the option: 1150.
    EXPECT_EQ(g->getCoinsCount(), 500 + 400 + 250);
}

TEST_F(HostBridgeTest, TheFirstThirdAndFifthVideosAreMilestones) {
    RGame* g = game();
    g->setPlayerXp(40);
    // Indexed by the number of videos watched before the call, so index 0 is the first video and
    // index 4 the fifth. A null entry means that no event may be sent.
    const char* expected[] = {"video_first", nullptr, "video_third", nullptr, "video_fifth", nullptr, nullptr};
    for (int countBefore = 0; countBefore < 7; ++countBefore) {
        host->clearCalls();
        handleRewardVideoCompleted("");
        EXPECT_EQ(g->getUserDataIntForKey(keys::kVideoWatchCount, 0), countBefore + 1);
        const auto events = host->callsTo("trackEvent");
        if (!expected[countBefore]) {
            EXPECT_TRUE(events.empty()) << countBefore;
            continue;
        }
        ASSERT_EQ(events.size(), 1u) << countBefore;
        // Compared as exact text, including the missing space after the comma. The 40 XP set above
        // are reported as level 2.
        EXPECT_EQ(events[0].arguments, (std::vector<Argument>{std::string(expected[countBefore]),
                                                              std::string(R"({"level": "level_2","xp": 40})")}));
    }
}

TEST_F(HostBridgeTest, TheTenthVideoMovesAPlayerIntoTheFreemiumSegment) {
    RGame* g = game();
    g->setPlayerXp(150);
    ASSERT_FALSE(g->getIsFreemium());
    // Starting at 8 makes the next two completions the ninth and the tenth, so both sides of the
    // threshold are tested without playing ten videos.
    g->setUserDataIntForKey(keys::kVideoWatchCount, 8);
    handleRewardVideoCompleted("");
    EXPECT_FALSE(g->getIsFreemium()) << "the ninth";
    handleRewardVideoCompleted("");
    EXPECT_TRUE(g->getIsFreemium()) << "the tenth";
    // The flag has to be visible through both settings classes, not just in the game object.
    EXPECT_TRUE(settings().getBoolForKey(keys::kFreemium, false));
    EXPECT_TRUE(eng::UserDefault::getInstance().getBoolForKey(keys::kFreemium, false));
}

TEST_F(HostBridgeTest, TheVideoCountStopsAtTheTopOfItsRange) {
    RGame* g = game();
    // One more would overflow a signed int, which is undefined in C++. The count must stay where
    // it is, while the reward is paid as usual: 500 + 250.
    g->setUserDataIntForKey(keys::kVideoWatchCount, INT_MAX);
    handleRewardVideoCompleted("");
    EXPECT_EQ(g->getUserDataIntForKey(keys::kVideoWatchCount, 0), INT_MAX);
    EXPECT_EQ(g->getCoinsCount(), 500 + 250) << "the video still grants its reward";
}

TEST_F(HostBridgeTest, BannerVisibilityIsBroadcastAtOnce) {
    game();
    // The stage isn't advanced after this, so the two events can only have been sent within the
    // calls themselves, in call order.
    ChannelRecorder channel(*stage);
    handleBannerVisibility(true);
    handleBannerVisibility(false);
    EXPECT_EQ(channel.names(), (std::vector<std::string>{kEventBannerShown, kEventBannerHide}));
}

TEST_F(HostBridgeTest, TheExportedCallbacksDoWhatTheHostAsks) {
    RGame* g = game();
    ChannelRecorder channel(*stage);
    // The host's boolean arrives as a byte, and any value other than 0 counts as true, so 2 shows
    // the banner just as 1 does. The null environment and class mean that these callbacks must
    // work without touching either.
    Java_games_corvantis_pipstacks_JNIHelper_handleBannerVisibility(nullptr, nullptr, 2);
    Java_games_corvantis_pipstacks_JNIHelper_handleBannerVisibility(nullptr, nullptr, 0);
    Java_games_corvantis_pipstacks_JNIHelper_handleBannerVisibility(nullptr, nullptr, 1);
    EXPECT_EQ(channel.names(), (std::vector<std::string>{kEventBannerShown, kEventBannerHide, kEventBannerShown}));
    Java_games_corvantis_pipstacks_JNIHelper_handleWatchVideoCompleted(nullptr, nullptr);
    // No option was set, so the video pays the free 250 on top of the starting 500.
    EXPECT_EQ(g->getCoinsCount(), 750);
    EXPECT_EQ(g->getUserDataIntForKey(keys::kVideoWatchCount, 0), 1);
}

}  // namespace
