#pragma once
// The calls into the app's Java host (ads, analytics, the leaderboard, rating, support) and the two
// callbacks it makes into the game. Every call is a static method of the host class, made through
// the engine's JNI call facility, so the desktop simulator and the tests see exactly what a phone
// would.
#include <string>

#include "eng/JniPlatform.h"

/// The class path of the Java host class.
inline constexpr const char* kHostClassPath = "games/corvantis/pipstacks/JNIHelper";

/// The kinds of ad `PCIsAdAvailable` asks about.
inline constexpr int kAdKindFullscreen = 1;
inline constexpr int kAdKindRewardedVideo = 2;

/// The placement every rewarded-video request names.
inline constexpr const char* kDefaultRewardedVideo = "DefaultRewardedVideo";

/// Coins granted by a completed free-coins video and by a game-over bonus video.
inline constexpr int kFreeCoinsVideoReward = 250;
inline constexpr int kGameOverBonusVideoReward = 400;

/// Whether the host has an ad of `kind` loaded and ready to show now.
bool PCIsAdAvailable(int kind);
/// Asks the host to show its banner (and report its visibility from then on).
void PCShowBannerAd();
/// Asks the host to fetch a full-screen ad in advance.
void PCLoadFullscreenAd();
/// Shows a full-screen ad, unless `respectPacing` and the pacing says not now; counts the request.
void PCShowFullscreenAd(const char* placement, bool respectPacing);
/// Sends an analytics event with its JSON parameters (or ""); the third argument is ignored.
void PCTrackEvent(const char* name, const char* params, int unused);
/// Asks the host for a rewarded video; its completion arrives through the callback.
void PCWatchVideoAd(const char* placement);
/// Opens the platform leaderboard and clears the best-score badge.
void PCShowLeaderboard();
/// Submits a score to the platform leaderboard.
void PCSetUserScore(int score);
/// Lets the player rate the app.
void PCRateApp();
/// Opens the host's support page.
void PCSupport();
/// Tells the host the player is about to leave from the home screen.
void PCHandleGameExit();
/// Sets an analytics user property.
void PCUpdateUserProperty(std::string name, std::string value);
/// The banner's height in device pixels; 0 or less without a banner.
float PCGetADBannerHeight();

/// Grants what the pending rewarded video was for (the argument is ignored).
void handleRewardVideoCompleted(const char* unused);
/// Tells the scenes that the banner became visible or hidden.
void handleBannerVisibility(bool visible);

extern "C" {
/// The host's "a rewarded video was watched to the end" callback.
JNIEXPORT void JNICALL Java_games_corvantis_pipstacks_JNIHelper_handleWatchVideoCompleted(JNIEnv* env, jobject receiver);
/// The host's "the banner became visible or hidden" callback.
JNIEXPORT void JNICALL Java_games_corvantis_pipstacks_JNIHelper_handleBannerVisibility(JNIEnv* env, jobject receiver,
                                                                                      jboolean visible);
}
