// The home screen on the headless stage: its entrance, the daily bonus, the greeting prompt, the
// badges, what every button does, the press feedback and the way out.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "HomeFixture.h"
#include "app/RDialog.h"
#include "board/GameScene.h"
#include "challenges/ChallengeManager.h"
#include "challenges/QuestListScene.h"
#include "core/StoredKeys.h"
#include "eng/Button.h"
#include "eng/Director.h"
#include "eng/Label.h"
#include "eng/ProgressTimer.h"
#include "eng/Sprite.h"
#include "eng/TextureCache.h"
#include "ui/MenuDialog.h"
#include "ui/PopUpMessage.h"
#include "ui/CreditScene.h"

namespace {

using hometest::HomeTest;

constexpr float kAt = 0.01f;  // how far past a moment the tests look
/// How long a reward stands still before it rises.
constexpr float kRewardHold = 0.6f;

// Raw access to the stored values. The tests use it to plant, delete and read the last closed time
// without going through the game object.
eng::UserDefault& plain() { return eng::UserDefault::getInstance(); }

// Adds typed lookups to the home fixture. Both search the live scene at the moment of the call, so
// a result must be fetched again once another scene runs.
class HomeSceneTest : public HomeTest {
protected:
    /// The dialog on the overlay, once.
    template <class Dialog>
    Dialog* dialogOfType() const {
        // The overlay is looked up on the running scene. A missing overlay and an overlay without
        // a dialog of this type both give nullptr, so callers can use the result as "not open".
        // With several matches the first child wins.
        eng::Node* overlay = stage->find("overlayLayer");
        if (!overlay) return nullptr;
        for (eng::Node* child : overlay->getChildren())
            if (auto* dialog = dynamic_cast<Dialog*>(child)) return dialog;
        return nullptr;
    }
    // Both tabs name their badge "tabBadge", so the search has to start below the given tab; a
    // search of the whole scene could return the other tab's badge.
    eng::Node* badgeOf(const char* tab) const { return node(tab)->getChildByName("tabBadge"); }
};

// Building the screen.

TEST_F(HomeSceneTest, OpeningSetsTheDifficultySubmitsTheBestScoreAndRecountsTheChallenges) {
    // The catalogue holds more challenges (25) than the 20 expected to be unlocked, so the
    // expected count cannot simply be the size of the catalogue.
    writeCatalogue(catalogueOf(25));
    game()->setGameHighScore(321);
    // A deliberately wrong total: if opening the screen did not recount, the last expectation
    // would read 99 instead of 20.
    ChallengeManager::getInstance()->setTotalUnlockedChallenges(99);
    game()->setPlayerXp(180);  // level 5
    // Drops whatever the preparation above made the game ask of the host, so that the single
    // setUserScore call counted below comes from opening the screen.
    host->clearCalls();
    openHome();
    EXPECT_EQ(game()->getGameDifficulty(), 45);
    // An assertion rather than an expectation, because the next line indexes the first call and
    // must not run on an empty list.
    ASSERT_EQ(host->countOf("setUserScore"), 1u);
    EXPECT_EQ(host->callsTo("setUserScore")[0].arguments, std::vector<eng::jni::Argument>{321});
    EXPECT_EQ(ChallengeManager::getInstance()->getTotalUnlockedChallenges(), 20);
}

TEST_F(HomeSceneTest, TheEntranceBringsEachGroupInOnItsOwnTime) {
    game()->setPlayerXp(18);  // half way through level 1
    openHome();
    eng::Node* play = node("playButton");
    eng::Node* store = node("storeButton");
    eng::Node* tab = node("challengesTab");
    auto* ring = static_cast<eng::ProgressTimer*>(node("levelRing"));
    // The rest positions are worked out from the starting ones: the row starts 40 too low and the
    // tab 100 too far left. They must be read before the first advance, because the entrance
    // starts moving nodes with the next frame.
    const float restY = store->getPositionY() + 40;
    const float restX = tab->getPositionX() + 100;
    EXPECT_EQ(play->getOpacity(), 0);
    EXPECT_EQ(store->getOpacity(), 0);
    EXPECT_EQ(tab->getOpacity(), 0);

    stage->advance(0.3 + kAt);
    EXPECT_FLOAT_EQ(store->getPositionY(), restY) << "the row has risen by 40";
    EXPECT_LT(store->getOpacity(), 255) << "and is still fading in";
    stage->advance(0.3);
    EXPECT_EQ(play->getOpacity(), 255);
    EXPECT_EQ(store->getOpacity(), 255);
    EXPECT_FLOAT_EQ(tab->getPositionX(), restX - 100) << "the tabs wait until 0.7 s";
    stage->advance(0.4);  // 1.01 s
    // The ring has been filling for only about 0.01 s here, hence the tolerance of one percent
    // instead of an exact zero.
    EXPECT_NEAR(ring->getPercentage(), 0, 1) << "the ring fills from 1 s";
    EXPECT_GT(tab->getPositionX(), restX - 100);
    stage->advance(0.3);  // 1.31 s
    EXPECT_FLOAT_EQ(tab->getPositionX(), restX);
    EXPECT_EQ(tab->getOpacity(), 255);
    eng::Node* badge = badgeOf("challengesTab");
    EXPECT_FLOAT_EQ(badge->getScale(), 0) << "badges pop in at 1.5 s";
    stage->advance(0.35);  // 1.66 s
    EXPECT_FLOAT_EQ(badge->getScale(), 1);
    // By now the ring must have reached its final value, 50, which is what 18 experience points
    // stand for.
    stage->advance(0.4);  // 2.06 s
    EXPECT_FLOAT_EQ(ring->getPercentage(), 50);
}

// Follows the first and the last letter of the logo. The stops add up to 0.39 s, 0.61 s, 1.81 s
// and 2.11 s for the drop, then 5.7 s for the top of the first hop.
TEST_F(HomeSceneTest, TheLogoLettersDropOneAfterAnotherThenHopEveryFiveSeconds) {
    storeTheme(GAME_THEME_DARK);
    openHome();
    auto* big = static_cast<eng::Label*>(node("logoBigWord"));
    auto* small = static_cast<eng::Label*>(node("logoSmallWord"));
    eng::Node* first = big->getLetter(0);
    // Index 5 of the small word is the ninth letter of the logo, so eight letters start before it.
    // A start 1.2 s after the first means 1.2 / 8 = 0.15 s between neighbours.
    eng::Node* last = small->getLetter(5);
    ASSERT_TRUE(first && last);
    const float firstStart = first->getPositionY(), lastStart = last->getPositionY();
    // How far a letter falls depends on the screen type. The fixture's default frame is of type 4,
    // so the first branch applies: a box 1000 high would give 0.03 * 1000 + 120 = 150. Falling
    // lowers y, which is why the drop is subtracted from the start below.
    const float drop = game()->getScreenHeightType() == 4 ? 0.03f * runningHome()->getLayout().boxHeight + 120 : 0;
    EXPECT_EQ(first->getOpacity(), 0);
    stage->advance(0.4 - kAt);
    EXPECT_EQ(first->getOpacity(), 0) << "nothing moves before 0.4 s";
    EXPECT_FLOAT_EQ(first->getPositionY(), firstStart);
    stage->advance(0.2 + 2 * kAt);
    EXPECT_EQ(first->getOpacity(), 255) << "the first letter has faded in";
    EXPECT_EQ(last->getOpacity(), 0) << "the ninth starts 1.2 s after the first";
    stage->advance(1.2);  // 1.81 s
    EXPECT_GT(last->getOpacity(), 0);
    stage->advance(0.3);  // 2.11 s: the last drop has ended
    EXPECT_NEAR(first->getPositionY(), firstStart - drop, 0.01f);
    EXPECT_NEAR(last->getPositionY(), lastStart - drop, 0.01f);
    // The palette walk: letter k starts at entry k modulo 8 and tints on every 4 s.
    const eng::Color3B firstColour = first->getColor();
    // The first letter has index 0 and the second index 1, so their palette entries differ. The
    // last letter has index 8 in the whole logo, and 8 modulo 8 leads back to entry 0.
    EXPECT_NE(firstColour, big->getLetter(1)->getColor());
    EXPECT_EQ(firstColour, last->getColor()) << "the ninth letter starts where the first does";

    // The first hop comes 5 s after the drop began (the timer fires on a frame), 0.3 s up and
    // 0.4 s back.
    stage->advance(5.4 - 2.11 + 0.3);
    // The hop rises 20 in 0.3 s, and the timer can fire up to a frame late, so the tolerance is
    // the distance covered in one frame. With a frame of 1/60 s that would be 20 / 60 / 0.3, about
    // 1.1.
    EXPECT_NEAR(first->getPositionY(), firstStart - drop + 20, 20 * eng::HeadlessStage::kFrame / 0.3f);
    // The extra frame makes up for the same late start, so the letter is surely back at rest when
    // it is checked.
    stage->advance(0.4 + eng::HeadlessStage::kFrame);
    EXPECT_NEAR(first->getPositionY(), firstStart - drop, 0.01f) << "and back";
}

TEST_F(HomeSceneTest, TheLevelNumberSitsLeftOfCentreForElevenToNineteenAndStaysWithinItsWidth) {
    struct Case {
        int level;
        float x;
    };
    // 9 and 20 are the nearest values on either side of the shifted range and 15 lies inside it.
    // 1000 is the wide case, four digits that must fit the width limit.
    const Case cases[] = {{9, 400}, {15, 397.2f}, {20, 400}, {1000, 400}};
    for (const Case& c : cases) {
        // The points needed for level n are the unit times n * (n + 1): level 9 takes 90 units and
        // level 15 takes 240. The assertion after it stops the test if the game's own level
        // formula no longer agrees.
        game()->setPlayerXp(RGame::kXpUnit * c.level * (c.level + 1));
        ASSERT_EQ(game()->getCurrentLevel(), c.level);
        openHome();
        auto* number = static_cast<eng::Label*>(node("levelNumber"));
        EXPECT_EQ(number->getString(), std::to_string(c.level));
        EXPECT_NEAR(number->getPositionX(), c.x, 1e-3f) << c.level;
        // The content size does not include the node's scale, so the two are multiplied to get the
        // drawn width. The limit is 280, with 0.01 for rounding.
        EXPECT_LE(number->getContentSize().width * number->getScale(), 280.01f) << c.level;
    }
}

// The daily bonus.

TEST_F(HomeSceneTest, TheDailyBonusPaysAfterTwentyTwoHoursAway) {
    struct Case {
        const char* what;
        bool hasStoredTime;
        long long secondsAway;
        int coinsGained;
    };
    // 22 hours are 22 * 3600 = 79200 s, and the limit itself already pays, so the cases sit one
    // second below it and exactly on it. A long absence still pays a single 300.
    const Case cases[] = {
        {"a first run", false, 0, 0},
        {"79 199 s away", true, 79199, 0},
        {"79 200 s away", true, 79200, 300},
        {"a week away", true, 7 * 86400, 300},
        {"a clock set back (the stored time lies ahead)", true, -5000, 0},
    };
    for (const Case& c : cases) {
        // Each visit stores the time, so the value left by the previous case has to go, or the
        // first-run case would not be one.
        plain().deleteValueForKey(keys::kLastClosedTime);
        // A negative absence puts the stored time ahead of the clock: -5000 stores wallClock +
        // 5000.
        if (c.hasStoredTime) plain().setIntegerForKey(keys::kLastClosedTime, static_cast<int>(wallClock - c.secondsAway));
        // Taken anew for each case, because coins paid in earlier cases stay in the profile.
        const int coins = game()->getCoinsCount();
        openHome();
        stage->advance(1.5 - kAt);
        EXPECT_EQ(game()->getCoinsCount(), coins) << c.what << ": nothing before 1.5 s";
        stage->advance(2 * kAt);
        EXPECT_EQ(game()->getCoinsCount(), coins + c.coinsGained) << c.what;
        // Uses the plain search, since node() records a failure for a missing node and here the
        // label is expected to be missing in the cases without a bonus.
        eng::Node* label = stage->find("dailyBonusLabel");
        EXPECT_EQ(label != nullptr, c.coinsGained > 0) << c.what;
        if (label) {
            EXPECT_EQ(static_cast<eng::Label*>(label)->getString(), "+ 300");
        }
        // The time is stored whether or not a bonus was paid, also after a clock that was set
        // back. The comparison can be exact because the test clock does not move with the stage.
        EXPECT_EQ(plain().getIntegerForKey(keys::kLastClosedTime, 0), wallClock) << c.what << ": the time is stored";
        // The label appears at 1.5 s, holds for 0.6 s and rises for 1.2 s, so it ends at 3.3 s.
        // This advance leads from 1.51 s to 3.31 s, just past that.
        stage->advance(kRewardHold + 1.2);
        EXPECT_EQ(stage->find("dailyBonusLabel"), nullptr) << c.what << ": the label has gone";
    }
}

TEST_F(HomeSceneTest, TheBonusLabelRisesAndFadesInTheThemesTextColour) {
    // 90000 s are 25 hours, comfortably over the limit, so the label is sure to appear.
    plain().setIntegerForKey(keys::kLastClosedTime, static_cast<int>(wallClock - 90000));
    openHome();
    stage->advance(1.5 + kAt);
    auto* label = static_cast<eng::Label*>(node("dailyBonusLabel"));
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    EXPECT_NEAR(label->getPositionY(), visible.height * 0.6f, 2);
    EXPECT_FLOAT_EQ(label->getPositionX(), 400);
    EXPECT_EQ(label->getTextColor(), eng::Color4B(colours().color1, 255));
    EXPECT_FLOAT_EQ(label->getFontSize(), 80);
    // It stands still a moment, to be seen, on a plate that sets it off, then rises.
    ASSERT_NE(label->getChildByName("rewardPlate"), nullptr);
    // Stops at 2.09 s, just before the hold ends at 2.1 s: the label must still be in place and
    // fully opaque.
    stage->advance(kRewardHold - 2 * kAt);
    EXPECT_NEAR(label->getPositionY(), visible.height * 0.6f, 2);
    EXPECT_EQ(label->getOpacity(), 255);
    // Stops at 3.29 s, just before the label is removed at 3.3 s. Any later and the pointer would
    // refer to a removed node, which is also why the opacity is checked as nearly zero rather than
    // zero.
    stage->advance(1.2);
    EXPECT_NEAR(label->getPositionY(), visible.height * 0.75f, 2);
    EXPECT_LT(label->getOpacity(), 10);
}

TEST_F(HomeSceneTest, AClockSetBackNeitherPaysNorBlocksTheNextBonus) {
    // Stores a time 30 days ahead. If the first visit kept that value instead of replacing it with
    // the present, the next bonus would be due only after 30 days and 22 hours.
    plain().setIntegerForKey(keys::kLastClosedTime, static_cast<int>(wallClock + 30 * 86400));
    const int coins = game()->getCoinsCount();
    openHome();
    stage->advance(2);
    EXPECT_EQ(game()->getCoinsCount(), coins);
    // Exactly the limit, counted from the first visit, so this passes only if that visit stored
    // the current time.
    wallClock += 79200;
    openHome();
    stage->advance(2);
    EXPECT_EQ(game()->getCoinsCount(), coins + 300) << "22 hours after the visit with the odd clock";
}

TEST_F(HomeSceneTest, AStrangeStoredTimeFarInThePastPaysOnceWithoutOverflowing) {
    // The distance from INT_MIN to any present time is above 2147483647 and does not fit a 32-bit
    // int. Computed in int it would overflow, so the payment shows that the difference is taken in
    // a wider type.
    plain().setIntegerForKey(keys::kLastClosedTime, INT_MIN);
    const int coins = game()->getCoinsCount();
    openHome();
    stage->advance(2);
    EXPECT_EQ(game()->getCoinsCount(), coins + 300);
    EXPECT_EQ(plain().getIntegerForKey(keys::kLastClosedTime, 0), wallClock);
}

// The greeting prompt.

TEST_F(HomeSceneTest, AReturningPlayerIsGreetedWithAtMostOnePrompt) {
    struct Case {
        const char* what;
        bool fromGame = true;
        bool interstitialShown = false;
        bool offerInHome = true;
        bool freemium = false;
        bool adAvailable = true;
        int interstitialCount = 0;
        int offerCloses = 0;
        int popUpOption = 1;
        bool reminderShown = false;
        // Expected:
        int prompt = -1;  // the P_PopUpType shown, or -1
        int popUpOptionAfter = 1;
        bool fromGameAfter = false;
    };
    // The helpers take the case by value and return the completed copy. An offer leaves the
    // reminder count at its default of 1.
    auto offer = [](Case c) {
        c.prompt = POPUP_INTERSTITIAL;
        return c;
    };
    // The second argument is the stored count after the reminder: a first reminder moves it from 1
    // to 2 and the third from 3 to 4. At 4 no further reminder comes.
    auto reminder = [](Case c, int optionAfter) {
        c.prompt = POPUP_CHALLENGE_PENDING;
        c.popUpOptionAfter = optionAfter;
        return c;
    };
    // Without a prompt nothing is used up: the reminder count and the back-from-a-game flag must
    // both come out as they went in.
    auto nothing = [](Case c) {
        c.prompt = -1;
        c.popUpOptionAfter = c.popUpOption;
        c.fromGameAfter = c.fromGame;
        return c;
    };
    Case notFromGame{"not back from a game"};
    notFromGame.fromGame = false;
    Case offerShown{"the offer was made in this launch"};
    offerShown.interstitialShown = true;
    Case offerNotInHome{"the board made the offer"};
    offerNotInHome.offerInHome = false;
    Case freemium{"a freemium player"};
    freemium.freemium = true;
    Case noAd{"no ad available"};
    noAd.adAvailable = false;
    Case sevenAds{"seven ads this session"};
    sevenAds.interstitialCount = 7;
    Case sixAds{"six ads this session"};
    sixAds.interstitialCount = 6;
    Case twoCloses{"the offer closed twice"};
    twoCloses.offerCloses = 2;
    Case fourthReminder{"reminded three times already"};
    fourthReminder.adAvailable = false;
    fourthReminder.popUpOption = 4;
    Case thirdReminder{"reminded twice already"};
    thirdReminder.adAvailable = false;
    thirdReminder.popUpOption = 3;
    Case remindedThisLaunch{"reminded in this launch"};
    remindedThisLaunch.adAvailable = false;
    remindedThisLaunch.reminderShown = true;

    const Case cases[] = {
        nothing(notFromGame),
        offer(Case{"everything allows the offer"}),
        offer(sixAds),
        reminder(offerShown, 2),
        reminder(offerNotInHome, 2),
        reminder(freemium, 2),
        reminder(noAd, 2),
        reminder(sevenAds, 2),
        reminder(twoCloses, 2),
        reminder(thirdReminder, 4),
        nothing(fourthReminder),
        nothing(remindedThisLaunch),
    };
    for (const Case& c : cases) {
        // The game object and the host keep their state between the cases, so each input of the
        // table is set again, including those left at their default.
        RGame* g = game();
        g->setFromGameScreen(c.fromGame);
        g->setInterstitialPendingShown(c.interstitialShown);
        g->setInterstitialPopupInHome(c.offerInHome);
        g->setIsFreemium(c.freemium);
        g->setInterstitialCount(c.interstitialCount);
        g->setInterstitialPopUpClose(c.offerCloses);
        g->setChallengePendingShown(c.reminderShown);
        g->setUserDataIntForKey(keys::kPopUpOption, c.popUpOption);
        host->setAnswer("isAdAvailable", c.adAvailable);
        openHome();
        // Checked before any time passes: the count is already raised when the prompt is planned,
        // half a second before the dialog can be seen.
        EXPECT_EQ(g->getUserDataIntForKey(keys::kPopUpOption, 1), c.popUpOptionAfter)
            << c.what << ": the reminder is counted when it is planned";
        stage->advance(0.5 - kAt);
        EXPECT_TRUE(openDialogs().empty()) << c.what << ": nothing before 0.5 s";
        stage->advance(2 * kAt);
        auto* prompt = dialogOfType<PopUpMessage>();
        // Turns "no dialog" into -1, so that one comparison covers both the presence of a prompt
        // and its kind.
        EXPECT_EQ(prompt ? static_cast<int>(prompt->getKind()) : -1, c.prompt) << c.what;
        EXPECT_EQ(openDialogs().size(), c.prompt >= 0 ? 1u : 0u) << c.what;
        EXPECT_EQ(g->getFromGameScreen(), c.fromGameAfter) << c.what;
        // The flag must end up set either because the case began with it or because this visit
        // made the offer. The same holds for the reminder's flag in the next check.
        EXPECT_EQ(g->getInterstitialPendingShown(), c.interstitialShown || c.prompt == POPUP_INTERSTITIAL) << c.what;
        EXPECT_EQ(g->getChallengePendingShown(), c.reminderShown || c.prompt == POPUP_CHALLENGE_PENDING) << c.what;
        // An empty scene replaces the home screen, so the prompt of this case is off the stage
        // before the next case changes the game's state.
        stage->run(eng::Scene::create());
    }
}

TEST_F(HomeSceneTest, TheHostIsAskedForAnAdOnlyWhenTheOfferCouldBeMade) {
    game()->setFromGameScreen(true);
    // A freemium player is never offered the ad, so the host must not even be asked whether there
    // is one.
    game()->setIsFreemium(true);
    host->clearCalls();
    openHome();
    EXPECT_EQ(host->countOf("isAdAvailable"), 0u);
    game()->setIsFreemium(false);
    // Set again so that the second visit meets the same condition whatever the first one did to
    // the flag.
    game()->setFromGameScreen(true);
    host->clearCalls();
    openHome();
    ASSERT_EQ(host->countOf("isAdAvailable"), 1u);
    EXPECT_EQ(host->callsTo("isAdAvailable")[0].arguments, std::vector<eng::jni::Argument>{1});
}

TEST_F(HomeSceneTest, APromptPlannedBeforeThePlayerLeftIsNotShownOnTheWayOut) {
    game()->setFromGameScreen(true);
    host->setAnswer("isAdAvailable", true);
    openHome();
    stage->advance(0.2);
    tapOn(node("playButton"));
    // Leads to about 0.55 s: past the 0.5 s at which the prompt was due, but before the board
    // replaces the home screen 0.4 s after the press. The overlay is therefore still the home
    // screen's, and its being empty shows that the prompt was dropped.
    stage->advance(0.35);
    EXPECT_TRUE(openDialogs().empty());
    EXPECT_TRUE(game()->getFromGameScreen()) << "the greeting can come next time";
    EXPECT_FALSE(game()->getInterstitialPendingShown());
}

// The badges.

TEST_F(HomeSceneTest, BadgesShowNewChallengesAndANewBestScore) {
    struct Case {
        const char* what;
        int challenges;
        int unlockedWhenLastLooked;
        bool redeemAll;
        bool newBest;
        bool challengesBadge;
        bool leaderboardBadge;
    };
    // The challenges badge compares the count at the last look with the 10 now unlocked: 9 shows
    // it and 10 does not. With everything claimed it stays hidden although 0 is below 10. The
    // leaderboard badge follows the new-best flag alone, even without a catalogue.
    const Case cases[] = {
        {"never looked at the list", 12, 0, false, true, true, true},
        {"looked at 9 of the 10 unlocked", 12, 9, false, false, true, false},
        {"looked at all 10 unlocked", 12, 10, false, false, false, false},
        {"everything claimed", 12, 0, true, false, false, false},
        {"no catalogue", 0, 0, false, true, false, true},
    };
    for (const Case& c : cases) {
        // The manager is a singleton that reads the catalogue, so it must be destroyed before the
        // file changes, or it would keep the challenges of the previous case.
        ChallengeManager::destroyInstance();
        writeCatalogue(c.challenges > 0 ? catalogueOf(c.challenges) : "");
        // Writes the claimed flag for each challenge, false as well as true, because the profile
        // is shared by the cases and an earlier case may have left its own flags behind.
        for (int idx = 1; idx <= c.challenges; ++idx)
            game()->setUserDataBoolForKey(("Redeemed_Challenge_" + std::to_string(idx)).c_str(), c.redeemAll);
        game()->setUserDataIntForKey(keys::kUnlockedChallengesOld, c.unlockedWhenLastLooked);
        game()->setUserDataBoolForKey(keys::kHighScoreNotify, c.newBest);
        openHome();
        // Badges pop in at 1.5 s, so two seconds let them settle before they are read.
        stage->advance(2);
        EXPECT_EQ(badgeOf("challengesTab")->isVisible(), c.challengesBadge) << c.what;
        EXPECT_EQ(badgeOf("leaderboardTab")->isVisible(), c.leaderboardBadge) << c.what;
    }
}

// The buttons.

TEST_F(HomeSceneTest, EveryButtonDoesWhatItSays) {
    struct Case {
        const char* button;
        std::function<void()> prepare;
        double wait;
        std::function<void()> check;
    };
    writeCatalogue(catalogueOf(12));
    // Each entry holds a button, a preparation that runs before the screen opens, a wait after the
    // tap and a check. An assertion that fails inside a check leaves only that lambda, so the loop
    // goes on with the next button.
    const Case cases[] = {
        {"playButton", [] {}, 0.4 + kAt,
         [this] {
             EXPECT_NE(dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene()), nullptr)
                 << "the endless board, 0.4 s after the press";
         }},
        {"storeButton", [] {}, 0.1,
         [this] { EXPECT_EQ(openDialogs(), std::vector<std::string>{"ShopDialog"}); }},
        {"moreAppsButton", [] {}, 0.1,
         [this] {
             EXPECT_EQ(openedUrls, std::vector<std::string>{HomeScene::kMoreAppsUrl}) << "through the checked opener";
             EXPECT_TRUE(openDialogs().empty());
         }},
        {"menuButton", [] {}, 0.1,
         [this] {
             auto* menu = dialogOfType<MenuDialog>();
             ASSERT_NE(menu, nullptr);
             EXPECT_FALSE(menu->getFromBoard());
         }},
        {"leaderboardTab", [this] { game()->setUserDataBoolForKey(keys::kHighScoreNotify, true); }, 0.2,
         [this] {
             EXPECT_EQ(host->countOf("showLeaderboard"), 1u);
             // The default passed here is true, so a key that was merely removed or never written
             // would fail too: the flag has to be stored as false.
             EXPECT_FALSE(game()->getUserDataBoolForKey(keys::kHighScoreNotify, true));
             EXPECT_FALSE(badgeOf("leaderboardTab")->isVisible()) << "the badge popped away";
         }},
        {"challengesTab", [] {}, 0.4 + kAt,
         [this] {
             EXPECT_EQ(game()->getUserDataIntForKey(keys::kUnlockedChallengesOld, 0), 10);
             EXPECT_NE(dynamic_cast<QuestListScene*>(eng::Director::getInstance()->getRunningScene()), nullptr)
                 << "the challenge list";
         }},
        {"themeButton", [] {}, kAt,
         [this] {
             // The loop starts each case in the wood theme, and the step after wood is dark. The
             // tap also runs a new home screen, which is why the check fetches the running one
             // again.
             EXPECT_EQ(game()->getThemeId(), GAME_THEME_DARK);
             ASSERT_EQ(host->countOf("trackEvent"), 1u);
             EXPECT_EQ(host->callsTo("trackEvent")[0].arguments,
                       (std::vector<eng::jni::Argument>{std::string("theme_change"), std::string(R"({"theme": "dark"})")}));
             HomeScene* fresh = runningHome();
             ASSERT_NE(fresh, nullptr);
             EXPECT_EQ(fresh->getChildByName("backgroundLayer")->getColor(), colours().color0);
         }},
    };
    for (const Case& c : cases) {
        storeTheme(GAME_THEME_WOOD);
        // Reset to 0 so that the 10 expected after opening the challenge list can only have been
        // written by that press.
        game()->setUserDataIntForKey(keys::kUnlockedChallengesOld, 0);
        openedUrls.clear();
        // Must come before the screen opens: the leaderboard badge is shown only if the new-best
        // flag is already set by then.
        c.prepare();
        openHome();
        stage->advance(2);
        // Cleared after the entrance and just before the tap, so the calls made while the screen
        // opened are not counted as the button's doing.
        host->clearCalls();
        tapOn(node(c.button));
        stage->advance(c.wait);
        c.check();
    }
}

TEST_F(HomeSceneTest, TheThemeWalksDarkWhiteWoodAndSaysWhichInAnalytics) {
    const GAME_THEME expected[] = {GAME_THEME_DARK, GAME_THEME_WHITE, GAME_THEME_WOOD};
    const char* const sent[] = {R"({"theme": "dark"})", R"({"theme": "white"})", R"({"theme": "white"})"};
    openHome();
    // Each tap replaces the home screen, so each round waits for the new screen's entrance and
    // looks the button up again.
    for (int i = 0; i < 3; ++i) {
        stage->advance(2);
        host->clearCalls();
        tapOn(node("themeButton"));
        stage->step();
        EXPECT_EQ(game()->getThemeId(), expected[i]);
        ASSERT_EQ(host->countOf("trackEvent"), 1u);
        EXPECT_EQ(host->callsTo("trackEvent")[0].arguments[1], eng::jni::Argument(std::string(sent[i])));
        EXPECT_EQ(node("topLeafLayer")->isVisible(), expected[i] == GAME_THEME_WOOD);
    }
}

TEST_F(HomeSceneTest, TheMenusCreditsResultLeadsToTheCreditsAndOthersStay) {
    openHome();
    stage->advance(2);
    HomeScene* home = runningHome();
    // Hands the scene a dialog result directly, without opening the menu. A plain close must
    // change nothing, even after 0.5 s, which is longer than a departure takes.
    home->dialogCloseEvent(RDialog::D_EVENT_CLOSE);
    stage->advance(0.5);
    EXPECT_EQ(runningHome(), home);
    EXPECT_FALSE(home->getIsLeaving());
    home->dialogCloseEvent(RDialog::D_EVENT_CREDITS);
    EXPECT_TRUE(home->getIsLeaving());
    stage->advance(0.4 + kAt);
    auto* credits = dynamic_cast<CreditScene*>(eng::Director::getInstance()->getRunningScene());
    ASSERT_NE(credits, nullptr);
    stage->advance(1.5);
    stage->pressKey(eng::KeyCode::BACK);
    // Longer than the 0.4 s a change of scene takes, so a back key that did lead away would have
    // shown by now.
    stage->advance(0.6);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), credits) << "the back key does nothing there";
    tapOn(node("backButton"));
    stage->advance(0.4 + kAt);
    EXPECT_NE(runningHome(), nullptr) << "its back button leads home";
}

TEST_F(HomeSceneTest, TheBackKeyAsksBeforeLeavingAndTellsTheHostOnceTheSessionIsOld) {
    struct Case {
        int sessionSeconds;
        std::size_t exitNotices;
    };
    // The host is told only when the session is older than 30 s: exactly 30 gives no notice and 31
    // gives one.
    for (const Case& c : {Case{30, 0}, Case{31, 1}}) {
        openHome();
        stage->advance(2);
        // Set after the entrance and right before the key press, so that the boundary is tested
        // with exactly this value.
        game()->setSessionAdTimer(c.sessionSeconds);
        host->clearCalls();
        stage->pressKey(eng::KeyCode::BACK);
        EXPECT_EQ(host->countOf("handleGameExit"), c.exitNotices) << c.sessionSeconds;
        EXPECT_EQ(openDialogs(), std::vector<std::string>{"ExitDialog"}) << c.sessionSeconds;
        // Lets the question slide in before its button is tapped, since the tap goes to where the
        // button stands on the screen.
        stage->advance(0.7);
        tapOn(node("keep_playing"));
        stage->advance(0.6);
        EXPECT_TRUE(openDialogs().empty()) << "Keep Playing closes the question";
        EXPECT_FALSE(eng::Director::getInstance()->isEndRequested());
        EXPECT_EQ(host->countOf("handleGameExit"), c.exitNotices);
    }
}

TEST_F(HomeSceneTest, ExitOnTheQuestionEndsTheGameOnceTheQuestionHasGone) {
    openHome();
    stage->advance(2);
    stage->pressKey(eng::KeyCode::BACK);
    stage->advance(0.7);
    tapOn(node("exit"));
    // The end must not be requested while the question is still sliding away. The request is
    // expected between 0.4 s and 0.6 s after the tap.
    stage->advance(0.4);
    EXPECT_FALSE(eng::Director::getInstance()->isEndRequested());
    stage->advance(0.2);
    EXPECT_TRUE(eng::Director::getInstance()->isEndRequested());
    // The director is shared by the tests in this process, so the end request has to be taken back
    // before the next test runs.
    eng::Director::getInstance()->reset();
}

TEST_F(HomeSceneTest, AGreetingDueWhileTheMenuIsOpenWaitsForTheMenu) {
    game()->setFromGameScreen(true);
    host->setAnswer("isAdAvailable", true);
    openHome();
    stage->advance(0.1);
    // Calls the handler directly, so the press does not depend on where the button stands in an
    // entrance that is still running.
    runningHome()->touchEvent(node("menuButton"), eng::Widget::TouchEventType::ENDED);
    // Leads to 0.6 s, past the 0.5 s at which the greeting is due, so both dialogs are on the
    // overlay, in the order in which they were opened.
    stage->advance(0.5);
    ASSERT_EQ(openDialogs(), (std::vector<std::string>{"MenuDialog", "PopUpMessage"}));
    // The pointer is kept across the closing of the menu, so the last check shows that this same
    // dialog came forward and not a second one.
    auto* offer = dialogOfType<PopUpMessage>();
    EXPECT_TRUE(offer->getIsWaiting()) << "the offer waits behind the menu";
    stage->pressKey(eng::KeyCode::BACK);
    stage->advance(0.6);
    EXPECT_EQ(openDialogs(), std::vector<std::string>{"PopUpMessage"});
    EXPECT_TRUE(offer->getIsShown());
}

TEST_F(HomeSceneTest, AGreetingWaitingBehindTheMenuIsDroppedWhenTheMenuLeadsAway) {
    game()->setFromGameScreen(true);
    host->setAnswer("isAdAvailable", true);
    openHome();
    stage->advance(0.1);
    runningHome()->touchEvent(node("menuButton"), eng::Widget::TouchEventType::ENDED);
    stage->advance(0.7);
    ASSERT_EQ(openDialogs(), (std::vector<std::string>{"MenuDialog", "PopUpMessage"}));
    tapOn(node("credits"));
    // The menu has slid away by now but the home screen is still leaving. This is the gap in which
    // a waiting offer would come forward if it had not been dropped.
    stage->advance(0.5 + kAt);
    EXPECT_TRUE(openDialogs().empty()) << "the offer does not come on the way out";
    stage->advance(0.4);
    EXPECT_NE(dynamic_cast<CreditScene*>(eng::Director::getInstance()->getRunningScene()), nullptr);
}

// Press feedback and the way out.

TEST_F(HomeSceneTest, ACancelledPressOnPlayLeavesTheScreenAsItWas) {
    openHome();
    stage->advance(2);
    eng::Node* number = node("levelNumber");
    eng::Node* caption = node("levelCaption");
    const eng::Vec2 play = onScreen(node("playButton"));
    stage->touchDown(play);
    stage->advance(0.2 + kAt);
    EXPECT_EQ(number->getColor(), colours().color17);
    EXPECT_EQ(caption->getColor(), colours().color17);
    // Moving the finger far off the button before lifting it is what makes this a cancelled press;
    // a release on the button would start the game.
    stage->touchMove({5, 5});
    stage->touchUp({5, 5});
    stage->advance(0.2 + kAt);
    EXPECT_EQ(number->getColor(), colours().color1);
    EXPECT_EQ(caption->getColor(), colours().color1);
    // Well over the 0.4 s a departure takes, so a press that had counted after all would have
    // changed the scene.
    stage->advance(1);
    EXPECT_EQ(runningHome()->getIsLeaving(), false);
    EXPECT_NE(runningHome(), nullptr);
}

TEST_F(HomeSceneTest, OtherButtonsGrowWhilePressedAndActOnlyOnRelease) {
    openHome();
    stage->advance(2);
    eng::Node* store = node("storeButton");
    stage->touchDown(onScreen(store));
    // The button grows to 1.1 within 0.1 s of the touch. No dialog may open yet, because the
    // action belongs to the release.
    stage->advance(0.1 + kAt);
    EXPECT_FLOAT_EQ(store->getScale(), 1.1f);
    EXPECT_TRUE(openDialogs().empty());
    stage->touchMove({5, 5});
    stage->touchUp({5, 5});
    stage->advance(0.1 + kAt);
    EXPECT_FLOAT_EQ(store->getScale(), 1);
    EXPECT_TRUE(openDialogs().empty()) << "a cancelled press does nothing";
}

// In the wood theme the board draws the grid picture, which the home screen lets go of: Play
// starts decoding it in the background while the screen slides out, so that the board is not
// built around a decode on the main thread; the board then draws that one texture.
TEST_F(HomeSceneTest, PlayLoadsTheGridTheBoardDrawsWhileTheScreenSlidesOut) {
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    for (const GAME_THEME theme : {GAME_THEME_WOOD, GAME_THEME_DARK}) {
        SCOPED_TRACE(hometest::themeName(theme));
        const bool drawsGrid = theme == GAME_THEME_WOOD;
        storeTheme(theme);
        openHome();
        stage->advance(1);
        // Makes sure the texture is not cached, so that a texture found later must come from a
        // load made after this point. The assertion below it rules out loads that were already
        // pending.
        textures->removeTextureForKey("grid.webp");
        ASSERT_EQ(textures->getPendingLoadCount(), 0u);
        tapOn(node("playButton"));
        // No time passes between the tap and this check: the load has to be under way at once, to
        // use the whole slide-out for decoding.
        EXPECT_EQ(textures->getPendingLoadCount(), drawsGrid ? 1u : 0u) << "a load started at the press";
        stage->advance(0.5 + kAt);
        auto* board = dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene());
        ASSERT_NE(board, nullptr);
        eng::Texture2D* grid = textures->getTextureForKey("grid.webp");
        EXPECT_EQ(grid != nullptr, drawsGrid);
        if (grid) {
            // Searches the board's node tree for a sprite with this very texture. It is a
            // std::function because a lambda cannot call itself by name otherwise. Comparing
            // pointers is the point: a second copy of the picture would not match.
            std::function<bool(eng::Node*)> drawsIt = [&](eng::Node* n) {
                auto* sprite = dynamic_cast<eng::Sprite*>(n);
                if (sprite && sprite->getTexture() == grid) return true;
                for (eng::Node* child : n->getChildren())
                    if (drawsIt(child)) return true;
                return false;
            };
            EXPECT_TRUE(drawsIt(board)) << "the board draws the texture that was loaded";
        }
        // Completes any background work left over, so that no load runs on into the next theme or
        // the next test.
        eng::Director::getInstance()->finishBackgroundWork();
        EXPECT_EQ(textures->getPendingLoadCount(), 0u);
    }
}

TEST_F(HomeSceneTest, LeavingFadesEverythingAwayAndIgnoresFurtherTouches) {
    openHome();
    stage->advance(2);
    eng::Node* left = node("challengesTab");
    eng::Node* right = node("leaderboardTab");
    // Read once the entrance is over, so these are the rest positions from which the tabs slide
    // out, the left one to the left and the right one to the right.
    const float leftX = left->getPositionX(), rightX = right->getPositionX();
    const float slide = runningHome()->getLayout().tabSlide;
    tapOn(node("playButton"));
    EXPECT_TRUE(runningHome()->getIsLeaving());
    // A second tap right after Play: the store must not open over a screen that is already
    // leaving.
    tapOn(node("storeButton"));
    // The fade takes 0.3 s and the board arrives at 0.4 s, so at 0.31 s everything has faded but
    // the nodes of the home screen can still be found.
    stage->advance(0.3 + kAt);
    EXPECT_TRUE(openDialogs().empty()) << "touches are ignored while leaving";
    EXPECT_FLOAT_EQ(left->getPositionX(), leftX - slide);
    EXPECT_FLOAT_EQ(right->getPositionX(), rightX + slide);
    for (const char* name : {"challengesTab", "leaderboardTab", "playButton", "levelRing", "levelNumber",
                             "levelCaption", "storeButton", "themeButton", "woodLogo"})
        EXPECT_EQ(node(name)->getOpacity(), 0) << name;
    EXPECT_EQ(stage->findAll("rowCaption").front()->getOpacity(), 0);
    // Badges and icons are not faded themselves. They vanish through the opacity of their parent,
    // so the displayed opacity has to be read here and not their own.
    EXPECT_EQ(badgeOf("challengesTab")->getDisplayedOpacity(), 0) << "the badges go with their tabs";
    EXPECT_EQ(node("storeButton")->getChildByName("icon")->getDisplayedOpacity(), 0) << "and the icons with their buttons";
}

TEST_F(HomeSceneTest, ButtonsDoNothingWhileADialogIsOpen) {
    openHome();
    stage->advance(2);
    tapOn(node("menuButton"));
    stage->advance(0.7);
    ASSERT_EQ(openDialogs(), std::vector<std::string>{"MenuDialog"});
    // Goes straight to the scene's handler, since a tap on the screen could be stopped by the
    // dialog in front. This tests the scene's own guard.
    runningHome()->touchEvent(node("storeButton"), eng::Widget::TouchEventType::ENDED);
    EXPECT_EQ(openDialogs(), std::vector<std::string>{"MenuDialog"}) << "the scene is disabled under a dialog";
}

}  // namespace
