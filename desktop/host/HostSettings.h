#pragma once
// How the desktop host simulator behaves, from the command line's --host-KEY=VALUE options, so
// that every branch of the ad rules can be reached by a person and by tests.
#include <optional>
#include <string>
#include <vector>

namespace desktop {

/// The simulator's behaviour.
struct HostSettings {
    /// Whether full-screen ads can be shown.
    enum class AdMode {
        ON,       ///< always available
        OFF,      ///< never available
        PRELOAD,  ///< available once the game asked for a preload, until one is shown
    };
    /// What happens when the game asks for a rewarded video.
    enum class VideoMode {
        WATCH,  ///< it plays to the end (unless the player presses skip) and grants the reward
        SKIP,   ///< the viewer skips it after a second: nothing is granted
        OFF,    ///< no video is available and none is shown
    };
    /// Which host calls are printed on standard error.
    enum class LogMode { ACTIONS, CALLS, OFF };

    AdMode ads = AdMode::ON;
    VideoMode video = VideoMode::WATCH;
    double videoSeconds = 5;
    double adSeconds = 3;
    bool isBannerOn = true;
    /// The banner's height in device pixels; 0 picks a 50-point banner for the frame's width.
    float bannerHeightPixels = 0;
    /// Seconds from the game's banner request until the banner shows.
    double bannerDelay = 1;
    /// Seconds between the banner's shows and hides; 0 keeps it shown.
    double bannerCycle = 0;
    /// The analytics log, relative to the writable folder; empty writes none.
    std::string analyticsFile = "host/analytics.jsonl";
    /// The local leaderboard, relative to the writable folder.
    std::string leaderboardFile = "host/leaderboard.plist";
    std::string rateUrl = "https://pipstacks.corvantis.games/rate";
    std::string supportUrl = "https://pipstacks.corvantis.games/support";
    LogMode log = LogMode::ACTIONS;
};

/// Reads "KEY=VALUE" options (the command line's --host-KEY=VALUE without "--host-"); nothing
/// with the reason in `error` for an unknown key or a bad value.
std::optional<HostSettings> parseHostOptions(const std::vector<std::string>& options, std::string& error);

/// The rows of the command line's help for the host options.
std::string hostOptionsHelp();

}  // namespace desktop
