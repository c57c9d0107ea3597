#pragma once
// What the picture tools share (board_screens, home_screens, challenge_screens): their command
// line and the moments at which they take a picture. Each tool names its own scenes.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ThemeProperty.h"
#include "eng/DesktopWindow.h"
#include "eng/FileUtils.h"
#include "eng/UserDefault.h"

namespace pictures {

/// A moment worth a picture: the game time and the name the file gets.
struct Moment {
    double time;
    const char* name;
};

/// The command line of a picture tool.
struct Options {
    GAME_THEME theme = GAME_THEME_WOOD;
    int width = 1080;
    int height = 1920;
    std::string scene;
    std::string out;
};

/// Reads `--theme dark|white|wood`, `--size WxH`, `--scene NAME` and `--out PREFIX` into
/// `options`; false on anything else.
inline bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) return false;
        ++i;
        if (arg == "--theme") {
            const std::string theme = value;
            options.theme = theme == "dark" ? GAME_THEME_DARK : theme == "white" ? GAME_THEME_WHITE : GAME_THEME_WOOD;
        } else if (arg == "--size") {
            if (std::sscanf(value, "%dx%d", &options.width, &options.height) != 2) return false;
        } else if (arg == "--scene") {
            options.scene = value;
        } else if (arg == "--out") {
            options.out = value;
        } else {
            return false;
        }
    }
    return true;
}

/// Says how `tool` is called, with its scenes.
inline void usage(const char* tool, const char* scenes) {
    std::fprintf(stderr, "%s [--theme dark|white|wood] [--size WxH] [--scene %s] [--out PREFIX]\n", tool, scenes);
}

/// The window of a picture run: the asked frame, a fixed time step (so pictures do not depend on
/// the machine's speed) and one screenshot "<out>-<scene>-<moment>.png" per moment.
inline eng::WindowConfig windowFor(const Options& options, const std::vector<Moment>& moments) {
    eng::WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    config.usesFixedTimeStep = true;
    config.hasVsync = false;
    for (const Moment& m : moments)
        config.screenshots.push_back({m.time, options.out + "-" + options.scene + "-" + m.name + ".png"});
    return config;
}

/// Points the game at the empty profile folder `folder` (made anew), settings file included.
inline void useFreshProfile(const std::string& folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    eng::FileUtils::getInstance().setWritablePath(folder);
    eng::UserDefault::getInstance().setFilePath(folder + "UserDefault.xml");
}

}  // namespace pictures
