// The prompts on the headless stage: the text and button of each kind, the slide up from below
// and back, what follows each button of each kind, the coin gift's amounts and the interstitial
// offer's coins and ad.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "DialogFixture.h"
#include "core/StoredKeys.h"
#include "eng/Director.h"
#include "eng/Label.h"
#include "host/HostBridge.h"
#include "ui/PopUpMessage.h"

namespace {

using dialogtest::DialogTest;

// Drives the prompts from creation through the slide to what happens after they close. A prompt is
// made for a kind, shown, and answered with "but_action" or "close"; the tests then compare coins,
// stored flags, tracked events and host calls with the values read before the press. Creation is a
// step of its own, since the coin gift pays out there, before anything is shown. Work that follows
// an answer may wait for the slide to end, so most tests call waitForClose() before checking it.
class PromptTest : public DialogTest {
protected:
    // Makes the prompt without showing it. For POPUP_GIFT_COINS this alone already changes the
    // coin count, so a test that measures the gift has to read the count before calling it.
    PopUpMessage* prompt(P_PopUpType kind) {
        PopUpMessage* made = PopUpMessage::createPopUp(scene, kind);
        EXPECT_NE(made, nullptr);
        return made;
    }
};

TEST_F(PromptTest, EachKindSaysItsMessageOnItsButton) {
    struct Case {
        P_PopUpType kind;
        const char* message;
        const char* button;
        bool hasStar;
        // Where the message and button are centred, as a share of the 760 wide panel: 0.56 gives
        // 425.6, moved right in the prompt with the star, and 0.5 gives 380.
        float centreShare;
    };
    const Case cases[] = {
        {POPUP_RATE_APP, "Well done! Would you\nrate your experience?", "Sure!", true, 0.56f},
        {POPUP_WATCH_VIDEO, "Watch an ad to get 250 coins!", "Watch Ad!", false, 0.5f},
        {POPUP_CHALLENGE_PENDING, "Complete all pending\nchallenges to earn free coins!", "Play", false, 0.5f},
        {POPUP_GIFT_COINS, "You earned 400 coins!", "OK", false, 0.5f},
        {POPUP_INTERSTITIAL, "Need 200 more coins?", "Okay!", false, 0.5f},
    };
    for (GAME_THEME theme : {GAME_THEME_DARK, GAME_THEME_WHITE, GAME_THEME_WOOD}) {
        for (const Case& c : cases) {
            runScene(theme);
            // Makes each gift count as the first one, which is 400 coins. Without it the later
            // passes would draw their amount at random and the fixed message would not match.
            game()->setUserDataBoolForKey(keys::kGiftVideoFirstTime, false);
            PopUpMessage* p = prompt(c.kind);
            ASSERT_NE(p, nullptr);
            const char* what = hometest::themeName(theme);
            EXPECT_EQ(textOf(p, "message"), c.message) << what;
            EXPECT_EQ(p->getMessage(), c.message) << what;
            eng::Node* button = p->getChildByName("but_action");
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(textOf(button, "caption"), c.button) << what;
            EXPECT_EQ(button->getContentSize(), eng::Size(300, 80));
            EXPECT_EQ(button->getColor(), colours().color8) << what;
            EXPECT_FLOAT_EQ(button->getPositionX(), 760 * c.centreShare) << c.message;
            EXPECT_FLOAT_EQ(p->getChildByName("message")->getPositionX(), 760 * c.centreShare) << c.message;
            EXPECT_EQ(p->getChildByName("goodjob") != nullptr, c.hasStar) << c.message;
            ASSERT_NE(p->getChildByName("close"), nullptr);
            EXPECT_EQ(p->getChildByName("close")->getPosition(), eng::Vec2(760 - 55, 310 - 55));
            EXPECT_EQ(p->getAfterHideAction(), PopUpMessage::kUnansweredAfterHide);
            // Only the interstitial offer still holds coins to pay when its button is pressed; the
            // gift has paid by now and holds 0.
            EXPECT_EQ(p->getCoinAmount(), c.kind == POPUP_INTERSTITIAL ? 200 : 0);
        }
    }
}

TEST_F(PromptTest, APromptSlidesUpFromBelowAboveTheFooterAndBackDown) {
    runScene();
    PopUpMessage* p = prompt(POPUP_RATE_APP);
    const float scale = p->getShowScale();
    EXPECT_FLOAT_EQ(scale, 0.98f) << "a panel scale below 0.9 grows by 0.1";
    const float halfHeight = 310 * scale / 2;
    // The position is the panel's centre: 310 * 0.98 / 2 = 151.9, so at y = -151.9 the top edge
    // just touches the bottom of the screen.
    EXPECT_EQ(p->getPosition(), eng::Vec2(400, -halfHeight)) << "made just below the screen";
    p->show();
    // The second call must change nothing: the slide still ends on time and at the same place.
    p->show();
    EXPECT_FALSE(scene->getIsEnabled());
    stage->advance(0.3);
    EXPECT_EQ(scene->getOverlayLayer()->getOpacity(), 200);
    stage->advance(0.31);
    // The bottom edge rests 80 units above the footer, and half the scaled height on top of that
    // gives the centre.
    EXPECT_EQ(p->getPosition(), eng::Vec2(400, halfHeight + scene->getFooterHeight() + 80));
    int closes = 0;
    p->setCloseCallback([&closes](RDialog::D_EventType event) {
        EXPECT_EQ(event, RDialog::D_EVENT_CLOSE);
        ++closes;
    });
    // Closing takes the prompt out of the scene, and its position and parent are read after that.
    // The extra reference keeps it alive until the release at the end.
    p->retain();
    press(p, "close");
    // A second press during the slide must not start another close, so the callback count stays at
    // 1.
    press(p, "close");
    stage->advance(0.3);
    EXPECT_EQ(scene->getOverlayLayer()->getOpacity(), 0);
    EXPECT_EQ(closes, 0) << "the callback waits for the slide";
    EXPECT_FALSE(scene->getIsEnabled());
    // Together with the 0.3 above this passes half a second, by which time the slide down is
    // complete. The overlay has already faded by the first check.
    stage->advance(0.21);
    EXPECT_EQ(p->getPosition(), eng::Vec2(400, -halfHeight));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(scene->getIsEnabled());
    EXPECT_EQ(p->getParent(), nullptr) << "and the prompt is gone";
    p->release();
}

TEST_F(PromptTest, TheScaleGrowsOnlyBelowPointNine) {
    struct Case {
        float visibleHeight;
        float scale;
    };
    // 0.98 is a panel scale of 0.88 grown by 0.1, and 0.81 is 0.71 grown the same way. The step
    // makes the result uneven: the tallest screen here does not get the largest scale.
    for (const Case& c : {Case{1736, 0.95f}, Case{1422, 0.98f}, Case{1280, 0.97f}, Case{1200, 0.9f}, Case{1064, 0.81f}}) {
        eng::Director::getInstance()->setFrameSize(eng::Size(800, c.visibleHeight));
        // The frame is 800 wide and the fixed design width is 800 too, so the visible height
        // equals the frame height given in the case. The scene is run afterwards, so that it is
        // laid out for this size.
        eng::Director::getInstance()->setDesignResolutionSize(800, 1280, eng::ResolutionPolicy::FIXED_WIDTH);
        runScene();
        PopUpMessage* p = prompt(POPUP_GIFT_COINS);
        EXPECT_FLOAT_EQ(p->getShowScale(), c.scale) << c.visibleHeight;
        EXPECT_FLOAT_EQ(p->getScale(), c.scale) << c.visibleHeight;
    }
}

// What follows each button of each kind, with full-screen ads open to the pacing.
struct FollowUp {
    P_PopUpType kind;
    const char* button;
    std::vector<std::string> events;
    // Expected count for each host method. Of the three methods that show an ad or open the
    // rating, one that is not listed must not be called at all.
    std::map<std::string, std::size_t> hostCalls;
    // Coins gained from the press onwards, not counting what creating the prompt paid.
    int coins;
    // Empty where the answer has no say over the stored flag; the flag is then not checked.
    std::optional<bool> videoAccepted;
    int offerCloses;
    bool leavesTheScene;
};

void PrintTo(const FollowUp& c, std::ostream* out) { *out << "kind " << c.kind << ", " << c.button; }

// Builds the test name from the kind and the button, such as "video_close". The list is indexed by
// the value of the kind, so it has to keep the order of P_PopUpType; the empty entry holds the
// place of a value that no case uses.
std::string followUpName(const ::testing::TestParamInfo<FollowUp>& info) {
    const char* const kinds[] = {"rate", "video", "pending", "gift", "", "interstitial"};
    return std::string(kinds[info.param.kind]) + (std::string(info.param.button) == "close" ? "_close" : "_action");
}

class PromptFollowUps : public PromptTest, public ::testing::WithParamInterface<FollowUp> {};

TEST_P(PromptFollowUps, TheButtonAndTheKindDecideWhatFollows) {
    const FollowUp& c = GetParam();
    runScene();
    // The stored flag starts opposite to what the button should leave.
    game()->setUserDataBoolForKey(keys::kWatchVideoAccepted, !c.videoAccepted.value_or(false));
    game()->setInterstitialPopUpClose(0);
    // Starts from another option, so that the change to VIDEO_OPTION_FREE_COINS can be seen once
    // the video is accepted.
    game()->setVideoOption(VIDEO_OPTION_LEVEL_UP_BONUS);
    allowPacedAds();
    PopUpMessage* p = prompt(c.kind);
    showAndSettle(p);
    // Read after the prompt was made, so the gift's coins are already in the count and its cases
    // expect a gain of 0.
    const int coins = game()->getCoinsCount();
    host->clearCalls();
    press(p, c.button);
    stage->advance(0.3);
    // Sampled while the prompt is still sliding, to tell an ad shown too early from one that
    // waited.
    const std::size_t adsDuringTheSlide = adsShown();
    waitForClose();
    stage->step();

    std::vector<std::string> events = eventsSent();
    // An ad request sends an event of its own; these are dropped so that the table names only the
    // events of the prompt's buttons.
    for (const char* ignored : {"interstitial_call", "rewardvideo_call"})
        events.erase(std::remove(events.begin(), events.end(), ignored), events.end());
    EXPECT_EQ(events, c.events);
    for (const auto& [method, count] : c.hostCalls) EXPECT_EQ(host->countOf(method), count) << method;
    for (const char* method : {"showInterstitialAd", "showRewardVideo", "rateApp"}) {
        if (!c.hostCalls.count(method)) {
            EXPECT_EQ(host->countOf(method), 0u) << method;
        }
    }
    EXPECT_EQ(game()->getCoinsCount() - coins, c.coins);
    if (c.videoAccepted) {
        // The fallback is the opposite of the expected value, so a key that was never written
        // fails too.
        EXPECT_EQ(game()->getUserDataBoolForKey(keys::kWatchVideoAccepted, !*c.videoAccepted), *c.videoAccepted);
        EXPECT_EQ(eng::UserDefault::getInstance().getBoolForKey(keys::kWatchVideoAccepted, !*c.videoAccepted),
                  *c.videoAccepted)
            << "mirrored in the plain store";
    }
    if (c.hostCalls.count("showRewardVideo")) {
        EXPECT_EQ(game()->getVideoOption(), VIDEO_OPTION_FREE_COINS);
    }
    EXPECT_EQ(game()->getInterstitialPopUpClose(), c.offerCloses);
    EXPECT_EQ(game()->getUserDataIntForKey(keys::kInterstitialPopUpCloseCount, 0), c.offerCloses);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene() != scene, c.leavesTheScene);
    if (c.kind == POPUP_INTERSTITIAL && c.coins > 0) {
        EXPECT_EQ(adsDuringTheSlide, 0u) << "the ad waits until the prompt has left the screen";
    }
}

// Turning down the video or the pending challenges leads to an interstitial, while closing the
// interstitial offer itself shows none and only raises its close count. Neither button of the gift
// has any effect left to check, as its coins came earlier.
INSTANTIATE_TEST_SUITE_P(
    KindsAndButtons, PromptFollowUps,
    ::testing::Values(
        FollowUp{POPUP_RATE_APP, "but_action", {"rate_app_click"}, {{"rateApp", 1}}, 0, std::nullopt, 0, false},
        FollowUp{POPUP_RATE_APP, "close", {"rate_app_close"}, {}, 0, std::nullopt, 0, false},
        FollowUp{POPUP_WATCH_VIDEO, "but_action", {"watch_video_popup_click"}, {{"showRewardVideo", 1}}, 0, true, 0, false},
        FollowUp{POPUP_WATCH_VIDEO, "close", {"watch_video_popup_close"}, {{"showInterstitialAd", 1}}, 0, false, 0, false},
        FollowUp{POPUP_CHALLENGE_PENDING, "but_action", {"challenge_pending_open"}, {}, 0, std::nullopt, 0, true},
        FollowUp{POPUP_CHALLENGE_PENDING, "close", {"challenge_pending_close"}, {{"showInterstitialAd", 1}}, 0,
                 std::nullopt, 0, false},
        FollowUp{POPUP_GIFT_COINS, "but_action", {}, {}, 0, std::nullopt, 0, false},
        FollowUp{POPUP_GIFT_COINS, "close", {}, {}, 0, std::nullopt, 0, false},
        FollowUp{POPUP_INTERSTITIAL, "but_action", {"interstitial_popup_click"}, {{"showInterstitialAd", 1}}, 200,
                 std::nullopt, 0, false},
        FollowUp{POPUP_INTERSTITIAL, "close", {"interstitial_popup_close"}, {}, 0, std::nullopt, 1, false}),
    followUpName);

TEST_F(PromptTest, TheFirstGiftIsFourHundredAndLaterOnesThreeFiftyOrFourHundredAlike) {
    runScene();
    game()->setUserDataBoolForKey(keys::kGiftVideoFirstTime, false);
    std::map<int, int> seen;
    // One first gift and 89 later ones. With three amounts equally likely, each is expected about
    // 30 times, and the lower bound of 15 leaves room for chance.
    for (int gift = 0; gift < 90; ++gift) {
        const int before = game()->getCoinsCount();
        // Cleared before each gift, so the event list holds exactly the one sent by this creation.
        host->clearCalls();
        PopUpMessage* p = prompt(POPUP_GIFT_COINS);
        const int paid = game()->getCoinsCount() - before;
        EXPECT_EQ(p->getMessage(), "You earned " + std::to_string(paid) + " coins!");
        EXPECT_EQ(eventsSent(), std::vector<std::string>{"gift_video"});
        if (gift == 0) {
            EXPECT_EQ(paid, 400) << "the very first gift";
            EXPECT_TRUE(game()->getUserDataBoolForKey(keys::kGiftVideoFirstTime, false));
        } else {
            ++seen[paid];
        }
        p->removeFromParent();
    }
    EXPECT_EQ(seen.size(), 3u);
    for (int amount : {300, 350, 400}) EXPECT_GE(seen[amount], 15) << amount << " drawn about a third of the time";
}

TEST_F(PromptTest, TheGiftIsKeptWhicheverButtonClosesItAndAfterARestart) {
    for (const char* button : {"but_action", "close"}) {
        runScene();
        // Read again on each pass, because the coins of the previous one have survived its
        // restart.
        const int before = game()->getCoinsCount();
        PopUpMessage* p = prompt(POPUP_GIFT_COINS);
        const int paid = game()->getCoinsCount() - before;
        ASSERT_GT(paid, 0);
        showAndSettle(p);
        press(p, button);
        waitForClose();
        EXPECT_EQ(game()->getCoinsCount(), before + paid) << button;
        // The stage goes before the app is restarted and a new one is built after it, so nothing
        // of the old scene outlives the app it belonged to.
        stage.reset();
        restartApp();
        stage = std::make_unique<eng::HeadlessStage>(frame);
        EXPECT_EQ(game()->getCoinsCount(), before + paid) << button << ": stored at once";
    }
}

TEST_F(PromptTest, TheInterstitialOfferPaysOnceThenAsksForAnAdWhateverThePacing) {
    runScene();
    // A session timer of 0 closes the pacing: a paced ad would be refused here.
    game()->setSessionAdTimer(0);
    host->setAnswer("isAdAvailable", true);
    PopUpMessage* p = prompt(POPUP_INTERSTITIAL);
    showAndSettle(p);
    const int coins = game()->getCoinsCount();
    eng::Node* okay = p->getChildByName("but_action");
    tapOn(okay);
    // The second tap lands before the prompt has left. The amount has dropped to 0 with the first
    // payment, so there is nothing to pay twice, and only one click event is sent.
    tapOn(okay);
    EXPECT_EQ(game()->getCoinsCount(), coins + 200) << "once, however often it is tapped";
    EXPECT_EQ(p->getCoinAmount(), 0);
    EXPECT_EQ(p->getAfterHideAction(), PopUpMessage::kShowAdAfterHide);
    auto* credit = dynamic_cast<eng::Label*>(scene->getChildByName("coinsCreditLabel"));
    ASSERT_NE(credit, nullptr) << "the scene shows the coins coming in";
    EXPECT_EQ(credit->getString(), "+ 200");
    EXPECT_EQ(adsShown(), 0u);
    waitForClose();
    EXPECT_EQ(adsShown(), 1u) << "the session is young, but this ad ignores the pacing";
    EXPECT_EQ(eventsSent(), (std::vector<std::string>{"interstitial_popup_click", "interstitial_call"}));
}

TEST_F(PromptTest, ClosingTheVideoOfferAsksForAPacedAdOnly) {
    for (bool isPacingOpen : {false, true}) {
        runScene();
        host->setAnswer("isAdAvailable", true);
        // The two values lie on either side of the pacing limit: at 0 no ad may follow the close,
        // at 200 one does.
        game()->setSessionAdTimer(isPacingOpen ? 200 : 0);
        PopUpMessage* p = prompt(POPUP_WATCH_VIDEO);
        showAndSettle(p);
        press(p, "close");
        waitForClose();
        EXPECT_EQ(adsShown(), isPacingOpen ? 1u : 0u) << isPacingOpen;
        EXPECT_FALSE(game()->getUserDataBoolForKey(keys::kWatchVideoAccepted, true));
    }
}

TEST_F(PromptTest, AnAcceptedVideoOfferGrantsTheFreeCoinsWhenTheVideoEnds) {
    runScene();
    // Another reward is selected beforehand, so the 250 coins arrive only if accepting the offer
    // switches the option.
    game()->setVideoOption(VIDEO_OPTION_GAME_OVER_BONUS);
    PopUpMessage* p = prompt(POPUP_WATCH_VIDEO);
    showAndSettle(p);
    press(p, "but_action");
    waitForClose();
    // Read after the prompt has closed, which shows that the coins come from the finished video
    // and not from the press.
    const int coins = game()->getCoinsCount();
    handleRewardVideoCompleted("");
    EXPECT_EQ(game()->getCoinsCount(), coins + 250);
}

}  // namespace
