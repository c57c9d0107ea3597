#pragma once
// The desktop stand-in for the phone's Java host: the game's calls to the host class reach it
// through the engine's JNI facility, exactly as they would reach Java on a phone. It shows
// rewarded videos and full-screen ads as short overlays, a banner strip at the bottom, writes
// analytics as JSON lines, keeps a local leaderboard, and shows the page of every address the game
// or the host would open (rating, support, the maker's other apps) instead of opening it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HostSettings.h"
#include "eng/JniHelper.h"
#include "eng/EventListener.h"
#include "eng/Node.h"
#include "eng/Ref.h"

namespace desktop {

/// Answers the host class's static methods on desktop.
class HostSimulator : public eng::jni::Backend {
public:
    /// What the host tells the game: by default the game's two exported callbacks, as Java calls them.
    struct Callbacks {
        std::function<void()> videoCompleted;
        std::function<void(bool)> bannerVisibility;
    };
    /// The exported callbacks of the game.
    static Callbacks exportedCallbacks();

    explicit HostSimulator(HostSettings settings, Callbacks callbacks = exportedCallbacks());
    ~HostSimulator() override;
    HostSimulator(const HostSimulator&) = delete;
    HostSimulator& operator=(const HostSimulator&) = delete;

    std::optional<eng::jni::Result> callStaticMethod(const eng::jni::StaticCall& call) override;

    /// Presses the video overlay's skip button: the video closes and nothing is granted.
    void skipVideo();
    /// Closes the leaderboard overlay.
    void closeLeaderboard();
    /// Shows the page the phone would open for `url` instead of opening it.
    void showPage(const std::string& url);
    /// Closes the page overlay.
    void closePage();
    bool isVideoShowing() const { return videoOverlay.get() != nullptr; }
    bool isAdShowing() const { return adOverlay.get() != nullptr; }
    bool isLeaderboardShowing() const { return leaderboardOverlay.get() != nullptr; }
    bool isPageShowing() const { return pageOverlay.get() != nullptr; }
    bool isBannerVisible() const { return isBannerShown; }
    /// The banner's height in device pixels (0 while there is no banner).
    float getBannerHeightPixels() const;
    /// The best scores submitted, best first.
    std::vector<int> getLeaderboard() const;
    const HostSettings& getSettings() const { return settings; }

    /// The z-order of the overlays and of the banner strip in the running scene.
    static constexpr int kOverlayZ = 10000;
    static constexpr int kBannerZ = 9000;
    /// How many scores the local leaderboard keeps.
    static constexpr int kLeaderboardSize = 10;

private:
    bool isAdAvailable(int kind) const;
    void showRewardVideo();
    void finishVideo(bool isRewarded);
    void showInterstitialAd();
    void closeAd();
    void showBannerAd();
    void setBannerShown(bool isShown);
    void showLeaderboard();
    void setUserScore(int score);
    void writeAnalytics(const std::string& line);
    void trackEvent(const std::string& name, const std::string& params);
    void updateUserProperty(const std::string& name, const std::string& value);
    void openAddress(const char* what, const std::string& url);
    void say(const std::string& line, bool isAction) const;
    /// Once a frame: counts the overlays' time and keeps them on the scene that is running now.
    void update(float dt);
    void attach(eng::Node* node, int z);
    /// Whether a touch or key belongs to an overlay rather than to the game.
    bool isCoveringTheGame() const;
    void onTouchEnded(eng::Vec2 location);
    void onKey(eng::KeyCode key, bool isReleased, eng::Event* event);
    std::string writablePath(const std::string& relative) const;

    HostSettings settings;
    Callbacks callbacks;
    bool isPreloaded = false;
    bool isBannerRequested = false;
    bool isBannerShown = false;
    /// The last analytics record could not be written (said once until one is written again).
    bool isAnalyticsFailing = false;
    eng::RefPtr<eng::Node> videoOverlay;
    eng::RefPtr<eng::Node> adOverlay;
    eng::RefPtr<eng::Node> leaderboardOverlay;
    eng::RefPtr<eng::Node> pageOverlay;
    eng::RefPtr<eng::Node> bannerStrip;
    double videoSecondsLeft = 0;
    double adSecondsLeft = 0;
    double bannerSecondsLeft = 0;
    eng::RefPtr<eng::EventListener> touchListener;
    eng::RefPtr<eng::EventListener> keyListener;
};

/// Makes a simulator from the command line's host options and installs it as the JNI facility's
/// backend and as the opener of every checked address (which it shows instead of opening); false,
/// with the reason in `error`, when an option is wrong.
bool installHostSimulator(const std::vector<std::string>& hostOptions, std::string& error);

}  // namespace desktop
