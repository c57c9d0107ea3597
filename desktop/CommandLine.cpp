/*
 * Turns the program's arguments into an Options record, or into one error message at the first
 * mistake. The arguments are read from left to right, and options with a value consume the
 * argument after them. Repeating an option with a single value replaces the earlier one, while
 * screenshots and host settings add up. The number helpers only say whether a text is acceptable,
 * and the option's branch words the error. Nothing is carried out here: even the help option just
 * sets a flag, and parsing goes on after it.
 */
#include "CommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace desktop {

namespace {
constexpr int kMaxFrameSide = 8192;

// A leading minus is refused first because strtoul accepts one and wraps the number round instead
// of failing. On failure `out` is left unchanged.
bool parseUnsigned(const std::string& text, unsigned& out) {
    if (text.empty() || text[0] == '-') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 10);
    // The explicit limit matters where unsigned long has 64 bits: 4294967296 then parses without
    // an error, but would become 0 in the cast below.
    if (errno || *end || v > 0xffffffffUL) return false;
    out = static_cast<unsigned>(v);
    return true;
}

// Reads a time from 0 to 1000000 seconds, fractions allowed.
bool parseSeconds(const std::string& text, double& out) {
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // Comparing end with the start catches text without a number, the empty text included. Writing
    // !(v >= 0) instead of v < 0 also refuses "nan", for which every comparison is false; "inf"
    // fails the upper limit.
    if (errno || end == text.c_str() || *end || !(v >= 0) || v > 1e6) return false;
    out = v;
    return true;
}
}  // namespace

// On a mistake the half-filled options are dropped, so branches may write straight into their
// fields before checking them.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Fetches the current option's value and moves the outer loop's index onto it, so the
        // value is not read as an option itself. It is taken as it stands, even when it starts
        // with dashes: "--data-dir --headless" names a folder called "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--seed") {
            unsigned seed = 0;
            if (!value(v)) return std::nullopt;
            if (!parseUnsigned(v, seed)) { error = "--seed needs a whole number, not " + v; return std::nullopt; }
            options.seed = seed;
        } else if (arg == "--data-dir") {
            if (!value(options.dataDir)) return std::nullopt;
            // An empty argument counts as a value for the helper above, so it has to be refused
            // separately.
            if (options.dataDir.empty()) { error = "--data-dir needs a folder"; return std::nullopt; }
        } else if (arg == "--assets-archive") {
            if (!value(options.assetsArchive)) return std::nullopt;
            if (options.assetsArchive.empty()) { error = "--assets-archive needs a file"; return std::nullopt; }
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--run-for") {
            double seconds = 0;
            if (!value(v)) return std::nullopt;
            if (!parseSeconds(v, seconds)) { error = "--run-for needs seconds, not " + v; return std::nullopt; }
            options.runFor = seconds;
        } else if (arg == "--script") {
            if (!value(options.scriptPath)) return std::nullopt;
        } else if (arg == "--size") {
            if (!value(v)) return std::nullopt;
            // "540x960" splits at index 3 into "540" and "960". A missing side, as in "x960",
            // leaves an empty text, which parseUnsigned refuses.
            auto x = v.find('x');
            unsigned w = 0, h = 0;
            if (x == std::string::npos || !parseUnsigned(v.substr(0, x), w) || !parseUnsigned(v.substr(x + 1), h) || w < 64 ||
                h < 64 || w > kMaxFrameSide || h > kMaxFrameSide) {
                error = "--size needs WIDTHxHEIGHT in pixels (64 to 8192), not " + v;
                return std::nullopt;
            }
            options.width = static_cast<int>(w);
            options.height = static_cast<int>(h);
        } else if (arg == "--screenshot") {
            if (!value(v)) return std::nullopt;
            // Only the first colon separates the time from the file, so the path may contain more:
            // "2.5:C:/a.png" gives 2.5 seconds and "C:/a.png". A colon at the very end is refused,
            // since no path follows it.
            auto colon = v.find(':');
            ScreenshotRequest request;
            if (colon == std::string::npos || !parseSeconds(v.substr(0, colon), request.time) || colon + 1 >= v.size()) {
                error = "--screenshot needs TIME:FILE.png, not " + v;
                return std::nullopt;
            }
            request.path = v.substr(colon + 1);
            options.screenshots.push_back(request);
        } else if (arg == "--showcase") {
            options.showcase = true;
        } else if (arg == "--board") {
            options.board = true;
        } else if (arg == "--replay") {
            if (!value(options.replayPath)) return std::nullopt;
            if (options.replayPath.empty()) { error = "--replay needs a replay file"; return std::nullopt; }
        } else if (arg == "--theme") {
            if (!value(v)) return std::nullopt;
            // The numbers start at 1 because 0, the field's default, means that no theme was asked
            // for.
            if (v == "dark") options.theme = 1;
            else if (v == "white") options.theme = 2;
            else if (v == "wood") options.theme = 3;
            else {
                error = "--theme needs dark, white or wood, not " + v;
                return std::nullopt;
            }
        } else if (arg == "--resting-fps") {
            unsigned fps = 0;
            if (!value(v)) return std::nullopt;
            // Zero is refused because restingFps uses 0 for "not given".
            if (!parseUnsigned(v, fps) || fps < 1 || fps > 60) {
                error = "--resting-fps needs frames a second from 1 to 60, not " + v;
                return std::nullopt;
            }
            options.restingFps = static_cast<int>(fps);
        } else if (arg.rfind("--host-", 0) == 0 && arg.find('=') != std::string::npos) {
            // Skips the 7 characters of the prefix, so "--host-KEY=VALUE" is stored as
            // "KEY=VALUE". The key is not checked here; without an equals sign the argument ends
            // up as an unknown option.
            options.hostOptions.push_back(arg.substr(7));
        } else {
            error = "unknown option " + arg + " (try --help)";
            return std::nullopt;
        }
    }
    // The headless stage draws with the null renderer, so it has no frame to write.
    if (!options.screenshots.empty() && (options.headless || !options.scriptPath.empty())) {
        // Checked only after the loop because the options may come in either order. A script
        // counts as headless here even without --headless.
        error = "--screenshot needs the window; it cannot be used with --headless or --script";
        return std::nullopt;
    }
    return options;
}

std::string usageText() {
    return "Usage: pipstacks [options]\n"
           "  --headless              run without a window (null renderer)\n"
           "  --run-for SECONDS       run the game's clock that long, then quit cleanly\n"
           "  --script FILE           drive the game from a script (headless)\n"
           "  --seed N                seed every random draw, to replay a game\n"
           "  --data-dir DIR          keep settings and saves in DIR (a fresh profile)\n"
           "  --assets-archive FILE   read every resource from the zip archive FILE (as a phone reads its\n"
           "                          package's assets/), not from the resources folder\n"
           "  --size WxH              device frame in pixels (default 540x960 window)\n"
           "  --screenshot T:FILE     write the frame at game time T to FILE (repeatable), then quit;\n"
           "                          needs the window (not with --headless or --script)\n"
           "  --showcase              show the engine's test scene\n"
           "  --board                 start straight on the endless board\n"
           "  --replay FILE           play a recorded endless game again (on a profile of its own)\n"
           "  --theme NAME            switch to the theme dark, white or wood (kept, as the game's switch keeps it)\n"
           "  --resting-fps N         frames a second of a screen at rest (home, challenge list;\n"
           "                          default 30 after 3 s untouched; 60 keeps the full pace)\n"
           "  --host-KEY=VALUE        settings of the desktop host simulator\n";
}

}  // namespace desktop
