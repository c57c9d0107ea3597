// The game object's ad state: the session ad timer, the pacing verdict, the offer events and the
// freemium segment.
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "core/RUserDefault.h"
#include "core/StoredKeys.h"
#include "eng/Director.h"
#include "eng/UserDefault.h"
#include "host/HostBridge.h"

namespace {

constexpr const char* kSessionAdTimerKey = "sessionAdTimerUpdate";
constexpr float kTickSeconds = 1.0f;

// The pacing verdict: the wait since the last full-screen ad and the cap per session.
constexpr int kFreemiumMinimumWait = 156;
constexpr int kFreemiumSessionCap = 6;
constexpr int kOtherMinimumWait = 126;
constexpr int kOtherSessionCap = 7;

// The in-game interstitial offer: every so many seconds, while few ads were shown and the offer
// was rarely turned down.
constexpr int kOfferPeriod = 125;
constexpr int kOfferMostInterstitials = 6;
constexpr int kOfferMostCloses = 1;

// The preload comes 31 s before the verdict can turn true.
constexpr int kFreemiumPreloadAt = 125;
constexpr int kOtherPreloadAt = 95;

}  // namespace

void RGame::sessionAdTimerStart() {
    sessionAdTimer = kSessionAdTimerStart;
    scheduler->unschedule(kSessionAdTimerKey, this);
    scheduler->schedule([this](float) { sessionAdTimerUpdate(); }, this, kTickSeconds, eng::REPEAT_FOREVER, 0, false,
                        kSessionAdTimerKey);
}

void RGame::sessionAdTimerStop() { scheduler->unschedule(kSessionAdTimerKey, this); }

void RGame::sessionAdTimerUpdate() {
    ++sessionAdTimer;
    if (!isFreemium && sessionAdTimer % kOfferPeriod == 0 && interstitialCount <= kOfferMostInterstitials &&
        PCIsAdAvailable(kAdKindFullscreen) && !getInterstitialEventSend() &&
        getInterstitialPopUpClose() <= kOfferMostCloses)
        sendCustomEvent(kEventInterstitialPopup, false);
    if ((isFreemium && sessionAdTimer == kFreemiumPreloadAt) || (!isFreemium && sessionAdTimer == kOtherPreloadAt))
        PCLoadFullscreenAd();
}

bool RGame::get_FS_Ad_Value() {
    if (isFreemium)
        return sessionAdTimer >= kFreemiumMinimumWait && PCIsAdAvailable(kAdKindFullscreen) &&
               interstitialCount < kFreemiumSessionCap;
    return sessionAdTimer >= kOtherMinimumWait && PCIsAdAvailable(kAdKindFullscreen) &&
           interstitialCount < kOtherSessionCap;
}

void RGame::reset_FS_Ad_Value() { sessionAdTimer = 0; }

void RGame::setAsFreemiumUser() {
    isFreemium = true;
    setUserDataBoolForKey(keys::kFreemium, true);
}

void RGame::setAsNonFreemiumUser() {
    isFreemium = false;
    setUserDataBoolForKey(keys::kFreemium, false);
}
