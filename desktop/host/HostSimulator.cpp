/*
 * Plays the phone's part for the game on a desktop: static Java calls come in through
 * callStaticMethod, and videos, ads, scores, pages and a banner appear as nodes on the running
 * scene. Each frame, update counts their times down and puts the held nodes back on whatever scene
 * is running. Results return to the game through the two callbacks. While something covers the
 * game, touches and keys are taken here before the scene sees them. installHostSimulator connects
 * all this, both as the Java backend and as the opener of addresses.
 */
#include "HostSimulator.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "HostOverlays.h"
#include "eng/Application.h"
#include "eng/Director.h"
#include "eng/EventDispatcher.h"
#include "eng/FileOpen.h"
#include "eng/FileUtils.h"
#include "eng/Scene.h"
#include "host/HostBridge.h"

namespace desktop {

namespace {

// Compared as a whole with the class path of each call, in the slash form that JNI uses.
constexpr const char* kHostClass = "games/corvantis/pipstacks/JNIHelper";
constexpr int kFullscreenAd = 1;
constexpr int kRewardedVideo = 2;
/// A video in skip mode is skipped this long after it starts.
constexpr double kSkipModeSeconds = 1.0;
/// The banner of a phone: 50 points on a screen 360 points wide.
constexpr float kBannerPoints = 50;
constexpr float kScreenPoints = 360;
/// Touches and keys reach the simulator before any scene does.
constexpr int kInputPriority = -100000;
constexpr const char* kScoresKey = "scores";
// Longer parameter text is not parsed but logged as a plain string.
constexpr std::size_t kMostParamsBytes = 64 * 1024;

using eng::jni::Result;

// Returns a reference, so a missing argument or one of another type yields a static empty string
// that outlives the call.
const std::string& stringArgument(const eng::jni::StaticCall& call, std::size_t index) {
    static const std::string empty;
    const auto* text = index < call.arguments.size() ? std::get_if<std::string>(&call.arguments[index]) : nullptr;
    return text ? *text : empty;
}

// A missing or differently typed argument counts as 0, which as an ad kind matches neither
// constant and so reads as unavailable.
int intArgument(const eng::jni::StaticCall& call, std::size_t index) {
    const auto* number = index < call.arguments.size() ? std::get_if<int>(&call.arguments[index]) : nullptr;
    return number ? *number : 0;
}

/// The JSON line of one analytics record.
class JsonLine {
public:
    // Opens the object that finish closes; the calls between them add fields in the order they are
    // made.
    JsonLine() : writer(buffer) { writer.StartObject(); }
    // The length is passed along, so a zero byte inside the value does not cut it short. The
    // writer escapes line breaks, which keeps a record on one line.
    JsonLine& text(const char* key, const std::string& value) {
        writer.Key(key);
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
        return *this;
    }
    JsonLine& number(const char* key, long long value) {
        writer.Key(key);
        writer.Int64(value);
        return *this;
    }
    /// The game's parameter text as a JSON object when it is one, else as text.
    JsonLine& params(const std::string& value) {
        rapidjson::Document document;
        // When the text is too long the document stays null, fails the object test below and falls
        // through to plain text. The flags reject badly encoded text and parse nested input
        // without recursion.
        if (value.size() <= kMostParamsBytes)
            document.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(value.c_str(),
                                                                                                   value.size());
        // {"level":3} is written as an object under "params"; [1] or broken JSON goes under
        // "params_text" as a string; empty text adds no field.
        if (!value.empty() && !document.HasParseError() && document.IsObject()) {
            writer.Key("params");
            document.Accept(writer);
        } else if (!value.empty()) {
            text("params_text", value);
        }
        return *this;
    }
    // Call once and last: it closes the object and adds the line break that separates records in
    // the file.
    std::string finish() {
        writer.EndObject();
        return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
    }

private:
    // Declared before the writer, because members are built in this order and the writer is
    // constructed on the buffer.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer;
};

}  // namespace

// Calls the game's exported JNI functions directly, as the Java side would, but with null for the
// environment and the class.
HostSimulator::Callbacks HostSimulator::exportedCallbacks() {
    return {[] { Java_games_corvantis_pipstacks_JNIHelper_handleWatchVideoCompleted(nullptr, nullptr); },
            [](bool visible) {
                Java_games_corvantis_pipstacks_JNIHelper_handleBannerVisibility(nullptr, nullptr, visible ? 1 : 0);
            }};
}

// The cleanup resolves the writable folder right here, so that folder must be settled before a
// simulator is built. The director must be usable too, since the update and both listeners are
// registered with it.
HostSimulator::HostSimulator(HostSettings hostSettings, Callbacks hostCallbacks)
    : settings(std::move(hostSettings)), callbacks(std::move(hostCallbacks)) {
    // A leaderboard write killed before its rename leaves a temporary beside the file.
    if (!settings.leaderboardFile.empty())
        eng::FileUtils::getInstance().removeStaleTemporaries(writablePath(settings.leaderboardFile));
    eng::Director* director = eng::Director::getInstance();
    director->getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, 0, false);

    auto* touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // Claiming a touch makes the listener swallow it; with nothing covering the game this returns
    // false and the touch goes on to the scene.
    touches->onTouchBegan = [this](eng::Touch*, eng::Event*) { return isCoveringTheGame(); };
    touches->onTouchEnded = [this](eng::Touch* touch, eng::Event*) { onTouchEnded(touch->getLocation()); };
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](eng::KeyCode key, eng::Event* event) { onKey(key, false, event); };
    keys->onKeyReleased = [this](eng::KeyCode key, eng::Event* event) { onKey(key, true, event); };
    // Kept so that the destructor can unregister them.
    touchListener = touches;
    keyListener = keys;
    director->getEventDispatcher()->addEventListenerWithFixedPriority(touches, kInputPriority);
    director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, kInputPriority);
}

// The update and the listeners capture this object, so they must be gone before it is. Overlays
// still on a scene are taken off as well, or they would stay there with nobody to close them.
HostSimulator::~HostSimulator() {
    eng::Director* director = eng::Director::getInstance();
    director->getScheduler()->unscheduleAllForTarget(this);
    for (eng::EventListener* listener : {touchListener.get(), keyListener.get()})
        if (listener && listener->isRegistered()) director->getEventDispatcher()->removeEventListener(listener);
    for (eng::RefPtr<eng::Node>* node : {&videoOverlay, &adOverlay, &leaderboardOverlay, &pageOverlay, &bannerStrip})
        if (*node && (*node)->getParent()) (*node)->removeFromParentAndCleanup(true);
}

// Matches both name and signature, as JNI does. An empty optional means the call is not handled
// here, while Result{} answers a handled call that returns nothing. Logging comes before the
// matching, so unhandled calls of this class show up too.
std::optional<Result> HostSimulator::callStaticMethod(const eng::jni::StaticCall& call) {
    if (call.classPath != kHostClass) return std::nullopt;
    const std::string& method = call.methodName;
    if (settings.log == HostSettings::LogMode::CALLS) say(method + call.signature, false);
    if (method == "isAdAvailable" && call.signature == "(I)Z") return Result{isAdAvailable(intArgument(call, 0))};
    if (method == "getAdBannerHeight" && call.signature == "()F") return Result{getBannerHeightPixels()};
    if (method == "trackEvent" && call.signature == "(Ljava/lang/String;Ljava/lang/String;)V") {
        trackEvent(stringArgument(call, 0), stringArgument(call, 1));
        return Result{};
    }
    if (method == "updateUserProperty" && call.signature == "(Ljava/lang/String;Ljava/lang/String;)V") {
        updateUserProperty(stringArgument(call, 0), stringArgument(call, 1));
        return Result{};
    }
    if (method == "setUserScore" && call.signature == "(I)V") {
        setUserScore(intArgument(call, 0));
        return Result{};
    }
    // The methods left take no arguments and return nothing, so one signature check serves them
    // all. A name from above with a different signature also ends up here and is turned down.
    if (call.signature != "()V") return std::nullopt;
    if (method == "showBannerAd") showBannerAd();
    else if (method == "loadInterstitialAd") isPreloaded = true;
    else if (method == "showInterstitialAd") showInterstitialAd();
    else if (method == "showRewardVideo") showRewardVideo();
    else if (method == "showLeaderboard") showLeaderboard();
    else if (method == "rateApp") openAddress("rating", settings.rateUrl);
    else if (method == "support") openAddress("support", settings.supportUrl);
    else if (method == "handleGameExit") say("the player is about to leave", true);
    else return std::nullopt;
    return Result{};
}

// A running video or ad makes both kinds unavailable, so two of them cannot be started over each
// other. An unknown kind is unavailable.
bool HostSimulator::isAdAvailable(int kind) const {
    if (isVideoShowing() || isAdShowing()) return false;
    if (kind == kRewardedVideo) return settings.video != HostSettings::VideoMode::OFF;
    if (kind != kFullscreenAd) return false;
    switch (settings.ads) {
        case HostSettings::AdMode::ON: return true;
        case HostSettings::AdMode::OFF: return false;
        case HostSettings::AdMode::PRELOAD: return isPreloaded;
    }
    return false;
}

// A refused request is logged and nothing else: the completion callback does not run, so the game
// gets no reward.
void HostSimulator::showRewardVideo() {
    if (settings.video == HostSettings::VideoMode::OFF || isVideoShowing() || isAdShowing()) {
        say("no rewarded video to show", true);
        return;
    }
    videoOverlay = createVideoOverlay();
    videoSecondsLeft = settings.video == HostSettings::VideoMode::SKIP ? kSkipModeSeconds : settings.videoSeconds;
    // In skip mode the line starts from the full length and update leaves it alone: with a 5
    // second video it reads "reward in 5 s" until the skip after one second.
    showCountdown(videoOverlay, kVideoCountdownFormat, settings.videoSeconds);
    attach(videoOverlay, kOverlayZ);
    say(settings.video == HostSettings::VideoMode::SKIP ? "rewarded video started; the viewer will skip it"
                                                        : "rewarded video started",
        true);
}

void HostSimulator::skipVideo() {
    if (isVideoShowing()) finishVideo(false);
}

// The overlay is released before the callback runs, so the game's handler is entered with the
// video already gone. Only a rewarded end calls back; a skip is silent towards the game.
void HostSimulator::finishVideo(bool isRewarded) {
    if (videoOverlay->getParent()) videoOverlay->removeFromParentAndCleanup(true);
    videoOverlay.reset();
    say(isRewarded ? "rewarded video watched: reward granted" : "rewarded video skipped: nothing granted", true);
    if (isRewarded && callbacks.videoCompleted) callbacks.videoCompleted();
}

void HostSimulator::showInterstitialAd() {
    if (!isAdAvailable(kFullscreenAd)) {
        say("no full-screen ad to show", true);
        return;
    }
    // Showing uses up the preload, so in PRELOAD mode the game has to call loadInterstitialAd
    // again before the next ad.
    isPreloaded = false;
    adOverlay = createAdOverlay();
    adSecondsLeft = settings.adSeconds;
    showCountdown(adOverlay, kAdCountdownFormat, adSecondsLeft);
    attach(adOverlay, kOverlayZ);
    say("full-screen ad shown", true);
}

// Called by update when the time has run out. The touch and key handlers have no branch for the
// ad, so a player cannot close it early.
void HostSimulator::closeAd() {
    if (adOverlay->getParent()) adOverlay->removeFromParentAndCleanup(true);
    adOverlay.reset();
    say("full-screen ad closed", true);
}

// Stays 0 until the game has asked for a banner, even if a height is configured. Without a
// configured height, a frame 1080 pixels wide gives 50 * 1080 / 360 = 150 pixels.
float HostSimulator::getBannerHeightPixels() const {
    if (!settings.isBannerOn || !isBannerRequested) return 0;
    if (settings.bannerHeightPixels > 0) return settings.bannerHeightPixels;
    const float frameWidth = eng::Director::getInstance()->getFrameSize().width;
    return std::round(kBannerPoints * frameWidth / kScreenPoints);
}

// Repeated requests change nothing, so they cannot restart the delay. With a delay of 0 the banner
// shows, and the visibility callback runs, before this call returns.
void HostSimulator::showBannerAd() {
    if (!settings.isBannerOn || isBannerRequested) return;
    isBannerRequested = true;
    bannerSecondsLeft = settings.bannerDelay;
    if (bannerSecondsLeft <= 0) setBannerShown(true);
}

// Returns early when the state is unchanged, so the game hears about changes only.
void HostSimulator::setBannerShown(bool isShown) {
    if (isShown == isBannerShown) return;
    isBannerShown = isShown;
    if (isShown) {
        const float scale = eng::Director::getInstance()->getFrameScale();
        // Turns device pixels into design units: 150 pixels at a frame scale of 1.5 make a strip
        // 100 units high. A scale of 0 is replaced by 1 to avoid dividing by it.
        bannerStrip = createBannerStrip(getBannerHeightPixels() / (scale > 0 ? scale : 1));
        attach(bannerStrip, kBannerZ);
    } else if (bannerStrip) {
        if (bannerStrip->getParent()) bannerStrip->removeFromParentAndCleanup(true);
        bannerStrip.reset();
    }
    // Rearms the counter for the next flip. With a cycle of 0 update stops counting once the
    // banner is shown, so it stays.
    bannerSecondsLeft = settings.bannerCycle;
    say(isShown ? "banner shown" : "banner hidden", true);
    if (callbacks.bannerVisibility) callbacks.bannerVisibility(isShown);
}

// Does not rely on the file's order or length: entries that are not integers are dropped, the rest
// sorted best first and cut to the board's size.
std::vector<int> HostSimulator::getLeaderboard() const {
    std::vector<int> scores;
    const eng::ValueMap stored = eng::FileUtils::getInstance().getValueMapFromFile(writablePath(settings.leaderboardFile));
    for (const eng::Value& score : eng::valueAt(stored, kScoresKey).asValueVector())
        if (score.getType() == eng::Value::Type::INTEGER) scores.push_back(score.asInt());
    std::sort(scores.begin(), scores.end(), std::greater<int>());
    if (scores.size() > static_cast<std::size_t>(kLeaderboardSize)) scores.resize(kLeaderboardSize);
    return scores;
}

// Reads the whole list, adds the score and writes the list back. With 90 and 70 stored, an 80
// gives 90, 80, 70. Equal scores are kept side by side, and on a full board the lowest falls off,
// which may be the new one.
void HostSimulator::setUserScore(int score) {
    std::vector<int> scores = getLeaderboard();
    scores.push_back(score);
    std::sort(scores.begin(), scores.end(), std::greater<int>());
    if (scores.size() > static_cast<std::size_t>(kLeaderboardSize)) scores.resize(kLeaderboardSize);
    eng::ValueVector stored(scores.begin(), scores.end());
    const std::string path = writablePath(settings.leaderboardFile);
    eng::FileUtils& files = eng::FileUtils::getInstance();
    // The folder part of the path is created first, as the default file lies in a subfolder that
    // may not exist yet.
    files.createDirectory(path.substr(0, path.find_last_of('/')));
    files.writeValueMapToFile({{kScoresKey, stored}}, path);
    if (settings.log == HostSettings::LogMode::CALLS) say("leaderboard score " + std::to_string(score), false);
}

// The overlay is built from the scores as they are now; setUserScore does not refresh one that is
// already open.
void HostSimulator::showLeaderboard() {
    if (leaderboardOverlay) return;
    leaderboardOverlay = createLeaderboardOverlay(getLeaderboard());
    attach(leaderboardOverlay, kOverlayZ);
    say("leaderboard shown", true);
}

void HostSimulator::closeLeaderboard() {
    if (!leaderboardOverlay) return;
    if (leaderboardOverlay->getParent()) leaderboardOverlay->removeFromParentAndCleanup(true);
    leaderboardOverlay.reset();
}

void HostSimulator::writeAnalytics(const std::string& line) {
    if (settings.analyticsFile.empty()) return;
    const std::string path = writablePath(settings.analyticsFile);
    eng::FileUtils::getInstance().createDirectory(path.substr(0, path.find_last_of('/')));
    // One record a line, appended whole: a crash can cost the last line, never an earlier one. A
    // pipe in the file's place is refused, not waited on; a file that cannot be written is said
    // once, not at every event.
    const eng::FileStatus status = eng::writeRegularFile(path, line, true);
    if (status.isOk()) {
        // Cleared on success, so that a new failure after a recovery is reported again.
        isAnalyticsFailing = false;
    } else if (!isAnalyticsFailing) {
        isAnalyticsFailing = true;
        std::fprintf(stderr, "host: cannot write the analytics to \"%s\": %s\n", path.c_str(), status.describe().c_str());
    }
}

void HostSimulator::trackEvent(const std::string& name, const std::string& params) {
    // Gives a line such as {"time":100,"event":"start","params":{"level":3}}, with the time in
    // seconds from the system clock.
    writeAnalytics(JsonLine().number("time", std::time(nullptr)).text("event", name).params(params).finish());
}

void HostSimulator::updateUserProperty(const std::string& name, const std::string& value) {
    writeAnalytics(
        JsonLine().number("time", std::time(nullptr)).text("user_property", name).text("value", value).finish());
}

// Goes through the application's opener, which installHostSimulator points back at showPage, so
// these pages take the same path as addresses the game opens itself.
void HostSimulator::openAddress(const char* what, const std::string& url) {
    if (!eng::Application::openURL(url)) say(std::string(what) + " page could not be opened: " + url, true);
}

// Closing the previous page first keeps at most one on the screen.
void HostSimulator::showPage(const std::string& url) {
    closePage();
    pageOverlay = createPageOverlay(url);
    attach(pageOverlay, kOverlayZ);
    say("page opened: " + url, true);
}

void HostSimulator::closePage() {
    if (!pageOverlay) return;
    if (pageOverlay->getParent()) pageOverlay->removeFromParentAndCleanup(true);
    pageOverlay.reset();
}

// ACTIONS prints the lines marked as actions, CALLS prints the others as well, and OFF prints
// none.
void HostSimulator::say(const std::string& line, bool isAction) const {
    if (settings.log == HostSettings::LogMode::OFF) return;
    if (isAction || settings.log == HostSettings::LogMode::CALLS) std::fprintf(stderr, "host: %s\n", line.c_str());
}

// The banner is left out on purpose of this list: the game has to stay playable while the strip
// shows.
bool HostSimulator::isCoveringTheGame() const {
    return isVideoShowing() || isAdShowing() || isLeaderboardShowing() || isPageShowing();
}

// One touch closes at most one overlay, with the video tested first. During a video a touch counts
// only on the skip button, and elsewhere it is swallowed without effect.
void HostSimulator::onTouchEnded(eng::Vec2 location) {
    if (isVideoShowing()) {
        eng::Node* skip = videoOverlay->getChildByName("hostSkipButton");
        if (skip && skip->hitTest(location)) skipVideo();
    } else if (isLeaderboardShowing()) {
        closeLeaderboard();
    } else if (isPageShowing()) {
        closePage();
    }
}

void HostSimulator::onKey(eng::KeyCode key, bool isReleased, eng::Event* event) {
    if (!isCoveringTheGame()) return;
    // Presses and releases are both withheld from the game. Acting on the release matters: closing
    // on the press would uncover the game, and the release of the same key would then reach it.
    event->stopPropagation();
    if (!isReleased || key != eng::KeyCode::BACK) return;
    if (isVideoShowing()) skipVideo();
    else if (isLeaderboardShowing()) closeLeaderboard();
    else if (isPageShowing()) closePage();
}

// Does nothing for a null node, without a running scene, or when the node is already in place, so
// update can call it every frame. Moving a node passes false for cleanup so that its actions
// survive the change of scene.
void HostSimulator::attach(eng::Node* node, int z) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!node || !scene || node->getParent() == scene) return;
    if (node->getParent()) node->removeFromParentAndCleanup(false);
    scene->addChild(node, z);
}

void HostSimulator::update(float dt) {
    if (isVideoShowing()) {
        videoSecondsLeft -= dt;
        const bool isSkipMode = settings.video == HostSettings::VideoMode::SKIP;
        if (!isSkipMode) showCountdown(videoOverlay, kVideoCountdownFormat, videoSecondsLeft);
        // Running out of time earns the reward in watch mode but counts as the viewer's skip in
        // skip mode.
        if (videoSecondsLeft <= 0) finishVideo(!isSkipMode);
    }
    if (isAdShowing()) {
        adSecondsLeft -= dt;
        showCountdown(adOverlay, kAdCountdownFormat, adSecondsLeft);
        if (adSecondsLeft <= 0) closeAd();
    }
    // Counts while waiting for the first show, and afterwards only when cycling. A delay of 1 and
    // a cycle of 10 show the banner after 1 second, hide it 10 seconds later and show it again
    // after 10 more.
    if (isBannerRequested && (!isBannerShown || settings.bannerCycle > 0)) {
        bannerSecondsLeft -= dt;
        if (bannerSecondsLeft <= 0) setBannerShown(!isBannerShown);
    }
    // A scene change leaves the overlays behind, so each one held is moved to the running scene
    // here; empty pointers are skipped by attach.
    for (auto [node, z] : {std::pair{videoOverlay.get(), kOverlayZ}, std::pair{adOverlay.get(), kOverlayZ},
                           std::pair{leaderboardOverlay.get(), kOverlayZ}, std::pair{pageOverlay.get(), kOverlayZ},
                           std::pair{bannerStrip.get(), kBannerZ}})
        attach(node, z);
}

// Joins the two parts as they are, so the writable path must end with its separator.
std::string HostSimulator::writablePath(const std::string& relative) const {
    return eng::FileUtils::getInstance().getWritablePath() + relative;
}

// Bad options return before anything is installed, with the reason in the error text.
bool installHostSimulator(const std::vector<std::string>& hostOptions, std::string& error) {
    std::optional<HostSettings> settings = parseHostOptions(hostOptions, error);
    if (!settings) return false;
    auto simulator = std::make_shared<HostSimulator>(std::move(*settings));
    eng::jni::JniHelper::setBackend(simulator);
    // On a phone an address opens the store or the browser; here the simulator shows it.
    eng::Application::setUrlOpener([weak = std::weak_ptr<HostSimulator>(simulator)](const std::string& url) {
        auto host = weak.lock();
        if (host) host->showPage(url);
        return host != nullptr;
    });
    return true;
}

}  // namespace desktop
