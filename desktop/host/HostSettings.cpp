/*
 * Turns host options of the form key=value into a HostSettings. parseHostOptions splits each
 * option and looks its key up in a table of small functions, which check the value and write it to
 * the settings. Options are applied in order, so a repeated key takes its last value. The first
 * unknown key or bad value ends the parse with an error, and the settings filled so far are
 * dropped. The help text is written by hand, so a change to the table or to a default needs one
 * there too.
 */
#include "HostSettings.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

#include "core/GameConstants.h"
#include "eng/Application.h"
#include "eng/UserDefault.h"

namespace desktop {

namespace {

// The upper limit in seconds for the video and ad lengths and for the banner delay.
constexpr double kLongestAd = 120;

// Accepts a number only when it fills the text to its end and lies within the bounds, which are
// both allowed.
std::optional<double> parseNumber(const std::string& text, double low, double high) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // "5s" is refused because strtod stops at the s. Empty text needs its own test, as strtod then
    // stops at the closing null just as after a full number. "nan" would pass both comparisons, so
    // isfinite has to catch it, while "inf" fails there too.
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<bool> parseSwitch(const std::string& text) {
    if (text == "on") return true;
    if (text == "off") return false;
    return std::nullopt;
}

/// A file of its own for the simulator inside the writable folder: a relative path without "..",
/// naming a file (not the folder itself), and none of the game's: its settings store with the
/// store's temporaries and copies, or anything in the game's data folder.
bool isSimulatorFile(const std::string& path) {
    // The search for ".." looks at the whole text, so a name such as "a..b" is refused as well.
    if (path.empty() || path[0] == '/' || path.back() == '/' || path.find("..") != std::string::npos) return false;
    std::vector<std::string> parts;
    std::istringstream text(path);
    // Drops empty and "." parts, so "./logs//a.txt" becomes "logs" and "a.txt" and the tests below
    // see the real first part.
    for (std::string part; std::getline(text, part, '/');)
        if (!part.empty() && part != ".") parts.push_back(part);
    // A path such as "." has no part left and names no file.
    if (parts.empty()) return false;
    std::string gamesData = kGamesDataFolder;
    gamesData.pop_back();  // without its '/'
    if (parts.front() == gamesData) return false;
    const std::string store = eng::UserDefault::kFileName;
    // Compares only the beginning, so the store's name with any ending is refused too. This holds
    // for a file directly in the writable folder; the same name inside a subfolder is accepted.
    return !(parts.size() == 1 && parts.front().compare(0, store.size(), store) == 0);
}

using Apply = std::function<bool(HostSettings&, const std::string&)>;

// The table is built on the first call and shared by later ones. An entry returns false for a
// value it refuses and then leaves the settings unchanged; parseHostOptions words the error.
const std::map<std::string, Apply>& appliers() {
    static const std::map<std::string, Apply> table = {
        {"ads",
         [](HostSettings& s, const std::string& v) {
             if (v == "on") s.ads = HostSettings::AdMode::ON;
             else if (v == "off") s.ads = HostSettings::AdMode::OFF;
             else if (v == "preload") s.ads = HostSettings::AdMode::PRELOAD;
             else return false;
             return true;
         }},
        {"video",
         [](HostSettings& s, const std::string& v) {
             // "on" is a second name for "watch", so video can be switched with on and off like
             // ads.
             if (v == "watch" || v == "on") s.video = HostSettings::VideoMode::WATCH;
             else if (v == "skip") s.video = HostSettings::VideoMode::SKIP;
             else if (v == "off") s.video = HostSettings::VideoMode::OFF;
             else return false;
             return true;
         }},
        {"video-seconds",
         [](HostSettings& s, const std::string& v) {
             // The lower limit of 0.1 rules out a video of no length; ads have the same range.
             auto seconds = parseNumber(v, 0.1, kLongestAd);
             if (seconds) s.videoSeconds = *seconds;
             return seconds.has_value();
         }},
        {"ad-seconds",
         [](HostSettings& s, const std::string& v) {
             auto seconds = parseNumber(v, 0.1, kLongestAd);
             if (seconds) s.adSeconds = *seconds;
             return seconds.has_value();
         }},
        {"banner",
         [](HostSettings& s, const std::string& v) {
             auto on = parseSwitch(v);
             if (on) s.isBannerOn = *on;
             return on.has_value();
         }},
        {"banner-height",
         [](HostSettings& s, const std::string& v) {
             // Zero is allowed because it has a meaning of its own, given in the help text, as it
             // does for the banner cycle.
             auto pixels = parseNumber(v, 0, 2000);
             if (pixels) s.bannerHeightPixels = static_cast<float>(*pixels);
             return pixels.has_value();
         }},
        {"banner-delay",
         [](HostSettings& s, const std::string& v) {
             auto seconds = parseNumber(v, 0, kLongestAd);
             if (seconds) s.bannerDelay = *seconds;
             return seconds.has_value();
         }},
        {"banner-cycle",
         [](HostSettings& s, const std::string& v) {
             auto seconds = parseNumber(v, 0, 3600);
             if (seconds) s.bannerCycle = *seconds;
             return seconds.has_value();
         }},
        {"analytics",
         [](HostSettings& s, const std::string& v) {
             // Tested before the file name, so "off" clears the name and can never be a log file
             // called off.
             if (v == "off") s.analyticsFile.clear();
             else if (isSimulatorFile(v)) s.analyticsFile = v;
             else return false;
             return true;
         }},
        {"leaderboard",
         [](HostSettings& s, const std::string& v) {
             // There is no "off" here: the word would be taken as a file name.
             if (!isSimulatorFile(v)) return false;
             s.leaderboardFile = v;
             return true;
         }},
        {"rate-url",
         [](HostSettings& s, const std::string& v) {
             if (!eng::Application::isOpenableURL(v)) return false;
             s.rateUrl = v;
             return true;
         }},
        {"support-url",
         [](HostSettings& s, const std::string& v) {
             if (!eng::Application::isOpenableURL(v)) return false;
             s.supportUrl = v;
             return true;
         }},
        {"log",
         [](HostSettings& s, const std::string& v) {
             if (v == "actions") s.log = HostSettings::LogMode::ACTIONS;
             else if (v == "calls") s.log = HostSettings::LogMode::CALLS;
             else if (v == "off") s.log = HostSettings::LogMode::OFF;
             else return false;
             return true;
         }},
    };
    return table;
}

}  // namespace

// Expects options without their "--host-" prefix, which is put back only in the error texts.
// `error` is written only on failure.
std::optional<HostSettings> parseHostOptions(const std::vector<std::string>& options, std::string& error) {
    HostSettings settings;
    for (const std::string& option : options) {
        const std::size_t equals = option.find('=');
        // Splits at the first '=', so an address that contains '=' itself stays whole. Without any
        // '=' the count is npos and the whole option becomes the key; its value is then empty,
        // which the number, switch and file options refuse.
        const std::string key = option.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : option.substr(equals + 1);
        auto found = appliers().find(key);
        if (found == appliers().end()) {
            error = "unknown host option --host-" + key;
            return std::nullopt;
        }
        if (!found->second(settings, value)) {
            error = "bad value for --host-" + key + ": '" + value + "'";
            return std::nullopt;
        }
    }
    return settings;
}

// The numbers in brackets are plain text and do not follow the defaults in HostSettings.
std::string hostOptionsHelp() {
    return "  --host-ads=on|off|preload         full-screen ads always, never, or after a preload\n"
           "  --host-video=watch|skip|off       rewarded videos play, are skipped, or are missing\n"
           "  --host-video-seconds=S            length of a rewarded video (5)\n"
           "  --host-ad-seconds=S               length of a full-screen ad (3)\n"
           "  --host-banner=on|off              the banner strip\n"
           "  --host-banner-height=PIXELS       banner height (0: 50 points for the frame)\n"
           "  --host-banner-delay=S             from the banner request to the banner (1)\n"
           "  --host-banner-cycle=S             hide and show the banner every S seconds (0: never)\n"
           "  --host-analytics=FILE|off         analytics log in the data folder (not a file of the game's)\n"
           "  --host-leaderboard=FILE           local leaderboard in the data folder (not a file of the game's)\n"
           "  --host-rate-url=URL               address opened to rate the game\n"
           "  --host-support-url=URL            address opened for support\n"
           "  --host-log=actions|calls|off      what the simulator prints\n";
}

}  // namespace desktop
