// Pictures of one scene of the catalogue for a person to look at, in any theme and on any screen
// shape (tools/screens.sh draws them all and lays them out on contact sheets):
//
//   game_screens --theme dark --size 1080x2340 --scene board-merge --out /tmp/shots/dark-type5
//
// writes /tmp/shots/dark-type5-<scene>-<moment>.png at the moments the scene names, and
// `game_screens --list` prints the scenes' names.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "HostSimulator.h"
#include "SceneCatalogue.h"
#include "app/GameApplication.h"
#include "eng/Application.h"
#include "eng/BackgroundWriter.h"
#include "eng/DesktopWindow.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/JniHelper.h"
#include "eng/UserDefault.h"

namespace {

/// The command line.
struct Options {
    GAME_THEME theme = GAME_THEME_WOOD;
    int width = 1080;
    int height = 1920;
    std::string scene;
    std::string out = "/tmp/screens";
};

/// Reads `--theme dark|white|wood`, `--size WxH`, `--scene NAME` and `--out PREFIX`; false on
/// anything else.
bool parse(int argc, char** argv, Options& options) {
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

void usage() {
    std::fprintf(stderr, "game_screens [--theme dark|white|wood] [--size WxH] --scene NAME [--out PREFIX] | --list\n"
                         "scenes: %s\n", pictures::sceneNames().c_str());
}

/// Points the game at the empty profile folder `folder` (made anew), settings file included.
void useFreshProfile(const std::string& folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    eng::FileUtils::getInstance().setWritablePath(folder);
    eng::UserDefault::getInstance().setFilePath(folder + "UserDefault.xml");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const pictures::SceneEntry& entry : pictures::catalogue()) std::printf("%s\n", entry.name.c_str());
        return 0;
    }
    Options options;
    const pictures::SceneEntry* entry = nullptr;
    if (!parse(argc, argv, options) || !(entry = pictures::findScene(options.scene)) || entry->moments.empty()) {
        usage();
        return 2;
    }
    if (const char* resources = std::getenv("PIP_RESOURCES_DIR")) eng::FileUtils::getInstance().addSearchPath(resources);
    // A fresh profile for every picture, so that what one run stored does not show in the next.
    const std::string profile = "/tmp/game-screens-data/" + options.scene + "-" + std::to_string(::getpid()) + "/";
    useFreshProfile(profile);
    std::string error;
    if (!desktop::installHostSimulator(pictures::hostSettingsFor(*entry), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    // A fixed time step, so that the pictures do not depend on the machine's speed.
    eng::WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    config.usesFixedTimeStep = true;
    config.hasVsync = false;
    for (const pictures::Moment& m : entry->moments)
        config.screenshots.push_back({pictures::kWarmUpSeconds + m.time, options.out + "-" + options.scene + "-" + m.name + ".png"});

    GameApplication app;
    app.setFirstSceneFactory([&]() { return pictures::warmUpFor(*entry, options.theme); });
    const int status = eng::runDesktop(config);
    // The scene goes before the director's scheduler does.
    eng::Director::getInstance()->reset();
    eng::jni::JniHelper::setBackend(nullptr);
    eng::Application::setUrlOpener({});
    eng::BackgroundWriter::getInstance().waitUntilIdle();
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    return status;
}
