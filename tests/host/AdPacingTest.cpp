/*
 * Pins down when the game may show, preload or offer a fullscreen ad, and which players belong to
 * the freemium segment. Tests write stored settings, start the app, then set or advance the
 * session timer and look at the verdict, the calls recorded by the fake host and the events on a
 * channel. Settings have to be written before the restart, since the segment is worked out at
 * start. The limits differ by segment: the timer must exceed 125 or 155 seconds, and the cap is 7
 * or 6 ads.
 */
#include <gtest/gtest.h>

#include "GameTestFixture.h"
#include "core/RUserDefault.h"
#include "core/StoredKeys.h"
#include "host/HostBridge.h"

namespace {

using gametest::ChannelRecorder;
using gametest::GameTest;

RUserDefault& settings() { return *RUserDefault::getInstance(); }

class AdPacingTest : public GameTest {
protected:
    /// Starts the app for a player outside (or inside) the freemium segment.
    RGame* startPlayer(bool isFreemium) {
        // Experience up to 100 puts a player in the segment, so 50 and 150 fall on either side.
        // The flag is written too, because a stored true would keep a player with 150 in the
        // segment.
        settings().setIntegerForKey(keys::kPlayerXp, isFreemium ? 50 : 150);
        settings().setBoolForKey(keys::kFreemium, isFreemium);
        RGame* g = restartApp();
        EXPECT_EQ(g->getIsFreemium(), isFreemium);
        return g;
    }
    /// Lets the session ad timer tick `seconds` times.
    void tick(int seconds) { stage->advance(seconds); }
};

// Rows sit on both sides of each limit: 125 and 126, 155 and 156, and counts of 6 and 7 or 5 and
// 6. The host column shows the order of the checks. Too early a timer refuses without asking the
// host, while a reached cap refuses only after the host was asked.
TEST_F(AdPacingTest, TheVerdictAtItsBoundaries) {
    struct Case {
        bool isFreemium;
        int timer;
        bool isAvailable;
        int count;
        bool verdict;
        bool asksHost;
    };
    const Case cases[] = {
        {false, 125, true, 0, false, false}, {false, 126, true, 0, true, true},
        {false, 126, false, 0, false, true}, {false, 300, true, 6, true, true},
        {false, 300, true, 7, false, true},  {true, 155, true, 0, false, false},
        {true, 156, true, 0, true, true},    {true, 156, false, 0, false, true},
        {true, 300, true, 5, true, true},    {true, 300, true, 6, false, true},
    };
    RGame* g = game();
    for (const Case& c : cases) {
        g->setIsFreemium(c.isFreemium);
        g->setSessionAdTimer(c.timer);
        g->setInterstitialCount(c.count);
        // Cleared for each row so that the call count and the first recorded call belong to this
        // row alone.
        host->clearCalls();
        host->setAnswer("isAdAvailable", c.isAvailable);
        EXPECT_EQ(g->get_FS_Ad_Value(), c.verdict) << c.isFreemium << " " << c.timer << " " << c.count;
        EXPECT_EQ(host->countOf("isAdAvailable"), c.asksHost ? 1u : 0u);
        if (c.asksHost) {
            EXPECT_EQ(host->getCalls()[0].arguments, std::vector<eng::jni::Argument>{1});
        }
    }
}

TEST_F(AdPacingTest, TheFirstPacedAdComesNoEarlierThanTheWaitAfterStart) {
    struct Case {
        bool isFreemium;
        int wait;
    };
    // The timer starts at 30, not 0. For other players 95 ticks give 125, still refused, and the
    // 96th gives 126; for freemium 125 ticks give 155 and the 126th gives 156.
    for (const Case& c : {Case{false, 96}, Case{true, 126}}) {
        RGame* g = startPlayer(c.isFreemium);
        host->setAnswer("isAdAvailable", true);
        ASSERT_EQ(g->getSessionAdTimer(), 30);
        tick(c.wait - 1);
        EXPECT_FALSE(g->get_FS_Ad_Value()) << c.isFreemium;
        tick(1);
        EXPECT_TRUE(g->get_FS_Ad_Value()) << c.isFreemium;
    }
}

TEST_F(AdPacingTest, AnUnpacedRequestDelaysTheNextPacedOne) {
    RGame* g = startPlayer(false);
    host->setAnswer("isAdAvailable", true);
    g->setSessionAdTimer(200);
    // Passing false asks for an ad without pacing, yet it still sets the timer back to 0. The next
    // paced ad therefore needs the full 126 seconds, rather than the 96 that suffice after a
    // start.
    PCShowFullscreenAd("accepted_offer", false);
    EXPECT_EQ(g->getSessionAdTimer(), 0);
    tick(125);
    EXPECT_FALSE(g->get_FS_Ad_Value());
    tick(1);
    EXPECT_TRUE(g->get_FS_Ad_Value());
}

TEST_F(AdPacingTest, TheSessionCapRefusesPacedRequests) {
    for (bool isFreemium : {false, true}) {
        RGame* g = startPlayer(isFreemium);
        host->setAnswer("isAdAvailable", true);
        const int cap = isFreemium ? 6 : 7;
        for (int shown = 0; shown < cap; ++shown) {
            // Set again on every pass because a request resets the timer. 200 is beyond both
            // waits, so time never causes a refusal in this loop.
            g->setSessionAdTimer(200);
            PCShowFullscreenAd("leave_board", true);
        }
        EXPECT_EQ(host->countOf("showInterstitialAd"), static_cast<std::size_t>(cap));
        // With the timer far past either wait, only the cap can explain why the number of shown
        // ads stays the same.
        g->setSessionAdTimer(1000);
        PCShowFullscreenAd("leave_board", true);
        EXPECT_EQ(host->countOf("showInterstitialAd"), static_cast<std::size_t>(cap)) << isFreemium;
        // Empties the host's record so that the freemium round counts its six ads from zero.
        host->clearCalls();
    }
}

TEST_F(AdPacingTest, TheInGameOfferComesEvery125SecondsForOtherPlayers) {
    RGame* g = startPlayer(false);
    host->setAnswer("isAdAvailable", true);
    ChannelRecorder channel(*stage);
    // From 30, 95 ticks reach 125, where the offer is due. The event goes out only after a further
    // delay, so the channel is still empty until the stage advances past it.
    tick(95);
    ASSERT_EQ(g->getSessionAdTimer(), 125);
    EXPECT_EQ(channel.count(kEventInterstitialPopup), 0u) << "deferred";
    stage->advance(RGame::kCustomEventDelay + 0.02);
    EXPECT_EQ(channel.count(kEventInterstitialPopup), 1u);
    tick(124);
    EXPECT_EQ(channel.count(kEventInterstitialPopup), 1u);
    tick(1);
    stage->advance(RGame::kCustomEventDelay + 0.02);
    // The short extra advances leave the whole seconds alone: 125 + 124 + 1 = 250, the second
    // multiple of 125.
    EXPECT_EQ(g->getSessionAdTimer(), 250);
    EXPECT_EQ(channel.count(kEventInterstitialPopup), 2u);
    g->setInterstitialEventSend(true);
    tick(125);
    EXPECT_EQ(channel.count(kEventInterstitialPopup), 2u) << "the board made its offer";
}

TEST_F(AdPacingTest, NoOfferWhenItsConditionsFail) {
    struct Case {
        const char* what;
        bool isFreemium;
        bool isAvailable;
        int count;
        int closes;
        bool expected;
    };
    // The first row holds the highest values that still allow an offer, six ads shown and one
    // close. Each later row breaks a single condition, so a failure points to that one.
    const Case cases[] = {
        {"all hold", false, true, 6, 1, true},      {"freemium", true, true, 0, 0, false},
        {"no ad", false, false, 0, 0, false},       {"seven ads shown", false, true, 7, 0, false},
        {"closed twice", false, true, 0, 2, false},
    };
    for (const Case& c : cases) {
        RGame* g = startPlayer(c.isFreemium);
        host->setAnswer("isAdAvailable", c.isAvailable);
        g->setInterstitialCount(c.count);
        g->setInterstitialPopUpClose(c.closes);
        // One second short of 125, so the single tick below lands exactly on the moment of the
        // offer.
        g->setSessionAdTimer(124);
        ChannelRecorder channel(*stage);
        tick(1);
        stage->advance(RGame::kCustomEventDelay + 0.02);
        EXPECT_EQ(channel.count(kEventInterstitialPopup), c.expected ? 1u : 0u) << c.what;
    }
}

TEST_F(AdPacingTest, ThePreloadComes31SecondsBeforeTheVerdictCanTurn) {
    struct Case {
        bool isFreemium;
        int preloadAt;
    };
    for (const Case& c : {Case{false, 95}, Case{true, 125}}) {
        RGame* g = startPlayer(c.isFreemium);
        // Drops the calls made while starting, so only loads caused by the timer are counted.
        host->clearCalls();
        // The timer already stands at 30, so for 95 this ticks 64 times and stops at 94, one
        // second before the load. The verdict can turn at 126, which is 31 seconds after 95; for
        // freemium it is 156 after 125.
        tick(c.preloadAt - 30 - 1);
        EXPECT_EQ(host->countOf("loadInterstitialAd"), 0u);
        tick(1);
        EXPECT_EQ(g->getSessionAdTimer(), c.preloadAt);
        EXPECT_EQ(host->countOf("loadInterstitialAd"), 1u);
        // Runs on well past the point where an ad is allowed, to show that the preload happens
        // once and is not repeated.
        tick(100);
        EXPECT_EQ(host->countOf("loadInterstitialAd"), 1u);
    }
}

TEST_F(AdPacingTest, TheSegmentAtStart) {
    struct Case {
        const char* what;
        int xp;
        bool storedFreemium;
        int watchCount;
        bool expected;
    };
    // Any one reason is enough for the segment: experience of at most 100, a stored flag, or at
    // least ten watched videos. The rows with 101 and with nine videos are the nearest misses.
    const Case cases[] = {
        {"little experience", 100, false, 0, true},
        {"more experience", 101, false, 0, false},
        {"more experience, stored freemium", 500, true, 0, true},
        {"ten videos", 500, false, 10, true},
        {"nine videos", 500, false, 9, false},
    };
    for (const Case& c : cases) {
        settings().setIntegerForKey(keys::kPlayerXp, c.xp);
        settings().setBoolForKey(keys::kFreemium, c.storedFreemium);
        settings().setIntegerForKey(keys::kVideoWatchCount, c.watchCount);
        RGame* g = restartApp();
        EXPECT_EQ(g->getIsFreemium(), c.expected) << c.what;
        // The fallback is the opposite of the expected value, so the check fails if the start did
        // not store its decision.
        EXPECT_EQ(settings().getBoolForKey(keys::kFreemium, !c.expected), c.expected) << c.what;
    }
}

TEST_F(AdPacingTest, GainingExperienceLeavesTheSegmentUnlessManyVideosWereWatched) {
    struct Case {
        int watchCount;
        int xp;
        bool expected;
    };
    for (const Case& c : {Case{9, 101, false}, Case{10, 101, true}, Case{0, 100, true}}) {
        // Zero experience puts the player in the segment at each start, whatever the previous case
        // left stored.
        settings().setIntegerForKey(keys::kPlayerXp, 0);
        settings().setIntegerForKey(keys::kVideoWatchCount, 0);
        RGame* g = restartApp();
        ASSERT_TRUE(g->getIsFreemium());
        // Set before the experience, because setPlayerXp applies the segment rule with the watch
        // count it finds. With 101 experience, nine videos let the player leave and ten keep them
        // in; with 100 the count doesn't matter.
        g->setUserDataIntForKey(keys::kVideoWatchCount, c.watchCount);
        g->setPlayerXp(c.xp);
        EXPECT_EQ(g->getIsFreemium(), c.expected) << c.watchCount << " " << c.xp;
    }
}

TEST_F(AdPacingTest, ALowerExperienceStillAppliesTheSegmentRule) {
    RGame* g = startPlayer(false);
    g->setAsFreemiumUser();
    // 120 is below the stored 150, so the experience stays as it was, but the call still runs the
    // segment rule and undoes the freemium state set just before.
    g->setPlayerXp(120);
    EXPECT_EQ(g->getPlayerXp(), 150);
    EXPECT_FALSE(g->getIsFreemium());
}

}  // namespace
