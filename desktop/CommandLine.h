#pragma once
// The desktop game's command line.
#include <optional>
#include <string>
#include <vector>

namespace desktop {

/// A frame to write at a moment of game time.
struct ScreenshotRequest {
    double time = 0;
    std::string path;
};

/// Everything the command line can ask for.
struct Options {
    std::optional<unsigned> seed;          // --seed N: replay every random draw
    std::string dataDir;                   // --data-dir DIR: the writable directory (a fresh profile)
    std::string assetsArchive;             // --assets-archive FILE: the resources from a zip archive alone
    bool headless = false;                 // --headless: no window, null renderer
    std::optional<double> runFor;          // --run-for SECONDS: then quit cleanly
    std::string scriptPath;                // --script FILE: the scripted driver (headless)
    int width = 0, height = 0;             // --size WxH: the device frame in pixels
    std::vector<ScreenshotRequest> screenshots;  // --screenshot T:FILE.png, repeatable
    bool showcase = false;                 // --showcase: the engine's test scene
    bool board = false;                    // --board: start straight on the endless board
    std::string replayPath;                // --replay FILE: play a recorded endless game again
    int theme = 0;                         // --theme: 1 dark, 2 white, 3 wood; 0 keeps the stored one
    int restingFps = 0;                    // --resting-fps: frames a second of a resting screen; 0 keeps the game's
    std::vector<std::string> hostOptions;  // --host-KEY=VALUE: settings of the desktop host simulator
    bool help = false;
};

/// Reads `args` (without the program name); on a mistake returns nothing and sets `error`.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);

/// The usage text printed by --help.
std::string usageText();

}  // namespace desktop
