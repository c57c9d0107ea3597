/*
 * Carries the game's requests to the Java host and turns the host's two callbacks into game state
 * and events. Outgoing calls name a static host method and its JNI signature; those for ads also
 * report an analytics event, and a full-screen ad updates the pacing state in the game object.
 * Coming back, a finished video is counted, may trigger a milestone or the freemium segment, and
 * then grants the reward chosen by the game object's video option. That option links request and
 * completion, so it must be set before the completion arrives.
 */
#include "host/HostBridge.h"

#include "core/GameConstants.h"
#include "core/RGame.h"
#include "core/RUserDefault.h"
#include "core/Saturating.h"
#include "core/StoredKeys.h"
#include "eng/Director.h"
#include "eng/JniHelper.h"

using eng::jni::JniHelper;

namespace {

constexpr const char* kVoidSignature = "()V";
constexpr const char* kCohortPrefix = "cohort_";
constexpr const char* kLevelFormat = "level_%d";
// Room for the longest text: "level_", eleven characters of the lowest int and the terminator make
// 18.
constexpr int kLevelTextCapacity = 32;

/// The milestone events of the first, third and fifth completed videos, by the count before them.
struct VideoMilestone {
    // Counts from zero: 2 stands for the third video, because two were completed before it.
    int countBefore;
    const char* eventName;
};
constexpr VideoMilestone kVideoMilestones[] = {{0, "video_first"}, {2, "video_third"}, {4, "video_fifth"}};

/// From this many completed videos on, a player is moved into the freemium segment.
constexpr int kFreemiumWatchCount = 9;

void callVoid(const char* method) { JniHelper::callStaticVoidMethod(kHostClassPath, method, kVoidSignature); }

std::string cohortParameters(RGame* game) {
    return game->valueMapToJSONString({{"cohort", kCohortPrefix + std::to_string(game->getCohort())}});
}

// Building a std::string from a null pointer is undefined, so null becomes empty text here.
std::string textOrEmpty(const char* text) { return text ? text : ""; }

// Matches on equality, so a count that is no milestone, such as 1, sends nothing.
void sendVideoMilestone(RGame* game, int countBefore) {
    for (const VideoMilestone& milestone : kVideoMilestones) {
        if (milestone.countBefore != countBefore) continue;
        char level[kLevelTextCapacity];
        std::snprintf(level, sizeof level, kLevelFormat, game->getCurrentLevel());
        std::string params = game->valueMapToJSONString({{"level", std::string(level)}, {"xp", game->getPlayerXp()}});
        PCTrackEvent(milestone.eventName, params.c_str(), 0);
    }
}

void creditFreeCoins(RGame* game) {
    game->addCoinsCount(kFreeCoinsVideoReward);
    std::string amount = std::to_string(kFreeCoinsVideoReward);
    // The event carries the address of a local string, so a listener must copy the text and not
    // keep the pointer.
    eng::EventCustom credit(kEventCoinsCredit, &amount);
    eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(&credit);
}

}  // namespace

bool PCIsAdAvailable(int kind) {
    return JniHelper::callStaticBooleanMethod(kHostClassPath, "isAdAvailable", "(I)Z", {kind});
}

void PCShowBannerAd() { callVoid("showBannerAd"); }

void PCLoadFullscreenAd() { callVoid("loadInterstitialAd"); }

// With `respectPacing` false the verdict is not asked, yet the request still restarts the wait and
// adds to the session's count, which holds back later paced ads.
void PCShowFullscreenAd(const char* placement, bool respectPacing) {
    RGame* game = RGame::getInstance();
    if (respectPacing && !game->get_FS_Ad_Value()) return;
    callVoid("showInterstitialAd");
    PCTrackEvent("interstitial_call", cohortParameters(game).c_str(), 0);
    game->reset_FS_Ad_Value();
    game->setInterstitialCount(game->getInterstitialCount() + 1);
}

void PCTrackEvent(const char* name, const char* params, int unused) {
    JniHelper::callStaticVoidMethod(kHostClassPath, "trackEvent", "(Ljava/lang/String;Ljava/lang/String;)V",
                                    {textOrEmpty(name), textOrEmpty(params)});
}

void PCWatchVideoAd(const char* placement) {
    callVoid("showRewardVideo");
    PCTrackEvent("rewardvideo_call", cohortParameters(RGame::getInstance()).c_str(), 0);
}

// The badge flag is written directly to the encoded store, as its key is not mirrored, and saved
// before the leaderboard opens.
void PCShowLeaderboard() {
    RUserDefault::getInstance()->setBoolForKey(keys::kHighScoreNotify, false);
    RGame::getInstance()->saveData();
    callVoid("showLeaderboard");
}

void PCSetUserScore(int score) { JniHelper::callStaticVoidMethod(kHostClassPath, "setUserScore", "(I)V", {score}); }

void PCRateApp() { callVoid("rateApp"); }

void PCSupport() { callVoid("support"); }

void PCHandleGameExit() { callVoid("handleGameExit"); }

void PCUpdateUserProperty(std::string name, std::string value) {
    JniHelper::callStaticVoidMethod(kHostClassPath, "updateUserProperty", "(Ljava/lang/String;Ljava/lang/String;)V",
                                    {std::move(name), std::move(value)});
}

float PCGetADBannerHeight() { return JniHelper::callStaticFloatMethod(kHostClassPath, "getAdBannerHeight", "()F"); }

// The milestone and the segment are judged by the count before this video. With nine already
// counted, the tenth stores 10 and makes the player freemium, unless they are already.
void handleRewardVideoCompleted(const char* unused) {
    RGame* game = RGame::getInstance();
    const int countBefore = game->getUserDataIntForKey(keys::kVideoWatchCount, 0);
    game->setUserDataIntForKey(keys::kVideoWatchCount, saturatingAdd(countBefore, 1));
    sendVideoMilestone(game, countBefore);
    if (countBefore >= kFreemiumWatchCount && !game->getIsFreemium()) game->setAsFreemiumUser();
    switch (game->getVideoOption()) {
        case VIDEO_OPTION_CHALLENGE_EXTRA: game->sendCustomEvent(kEventVideoChallengeExtra, true); break;
        case VIDEO_OPTION_KEEP_PLAYING: game->sendCustomEvent(kEventVideoGameOver, true); break;
        case VIDEO_OPTION_GAME_OVER_BONUS:
            game->sendCustomEvent(kEventVideoGameOverBonus, false);
            game->addCoinsCount(kGameOverBonusVideoReward);
            break;
        case VIDEO_OPTION_LEVEL_UP_BONUS: game->sendCustomEvent(kEventVideoLevelUpBonus, false); break;
        // Takes VIDEO_OPTION_FREE_COINS as well as values with no case of their own.
        default: creditFreeCoins(game); break;
    }
    // Resets the option so that a later completion does not repeat this reward; without a new
    // choice it grants free coins.
    game->setVideoOption(VIDEO_OPTION_FREE_COINS);
}

void handleBannerVisibility(bool visible) {
    RGame::getInstance()->sendCustomEvent(visible ? kEventBannerShown : kEventBannerHide, true);
}

extern "C" {

// JNI finds this function by its name, which spells out the package, class and method. It must
// change together with the Java class and kHostClassPath.
JNIEXPORT void JNICALL Java_games_corvantis_pipstacks_JNIHelper_handleWatchVideoCompleted(JNIEnv*, jobject) {
    handleRewardVideoCompleted("");
}

JNIEXPORT void JNICALL Java_games_corvantis_pipstacks_JNIHelper_handleBannerVisibility(JNIEnv*, jobject,
                                                                                      jboolean visible) {
    handleBannerVisibility(visible != 0);
}
}
