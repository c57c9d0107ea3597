// Pictures of the home screen for a person to look at: its entrance, the daily bonus, a level ring
// part filled, the stand-in dialogs behind its buttons and the page of MORE APPS, in any theme and
// on any screen shape.
//
//   home_screens --theme dark --size 1080x2340 --scene entrance --out /tmp/home
//
// writes /tmp/home-<scene>-<moment>.png at the moments the scene names.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HostSimulator.h"
#include "app/GameApplication.h"
#include "app/Screens.h"
#include "core/RGame.h"
#include "core/StoredKeys.h"
#include "eng/DesktopWindow.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/JniHelper.h"
#include "eng/UserDefault.h"
#include "ui/HomeScene.h"

namespace {

struct Moment {
    double time;
    const char* name;
};

struct Options {
    GAME_THEME theme = GAME_THEME_WOOD;
    int width = 1080;
    int height = 1920;
    std::string scene = "entrance";
    std::string out = "/tmp/home";
};

void usage() {
    std::fprintf(stderr,
                 "home_screens [--theme dark|white|wood] [--size WxH]"
                 " [--scene entrance|bonus|level|store|menu|exit|page|leaving] [--out PREFIX]\n");
}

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

// The entrance is over by then.
constexpr double kSettled = 2.5;

std::vector<Moment> momentsOf(const std::string& name) {
    if (name == "entrance")
        return {{0.3, "rising"}, {0.9, "logo-falling"}, {1.5, "ring-filling"}, {kSettled, "settled"}};
    if (name == "bonus") return {{1.9, "label"}};
    if (name == "level") return {{kSettled, "settled"}};
    if (name == "leaving") return {{kSettled + 0.15, "fading"}};
    if (name == "store" || name == "menu" || name == "exit" || name == "page") return {{kSettled + 0.8, "open"}};
    return {};
}

/// A press and release on the home screen's button `tag`, at `time`.
void pressLater(HomeScene* home, int tag, float time) {
    home->scheduleOnce(
        [home, tag](float) {
            eng::Node* button = nullptr;
            home->walk([&](eng::Node* n) {
                if (!button && n->getTag() == tag && dynamic_cast<eng::Widget*>(n)) button = n;
            });
            if (!button) return;
            const eng::Vec2 at = button->convertToWorldSpace(
                eng::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
            eng::Director::getInstance()->dispatchTouch(eng::EventTouch::Phase::BEGAN, 0, at);
            eng::Director::getInstance()->dispatchTouch(eng::EventTouch::Phase::ENDED, 0, at);
        },
        time, "homeScreensPress");
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 2;
    }
    if (const char* resources = std::getenv("PIP_RESOURCES_DIR")) eng::FileUtils::getInstance().addSearchPath(resources);
    eng::FileUtils::getInstance().setWritablePath("/tmp/home-screens-data");
    eng::UserDefault::getInstance().setFilePath("/tmp/home-screens-data/UserDefault-" + options.scene + ".xml");
    std::string error;
    if (!desktop::installHostSimulator({"log=off", "banner-delay=0"}, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    eng::WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    config.usesFixedTimeStep = true;
    config.hasVsync = false;
    for (const Moment& m : momentsOf(options.scene))
        config.screenshots.push_back({m.time, options.out + "-" + options.scene + "-" + m.name + ".png"});
    if (config.screenshots.empty()) {
        usage();
        return 2;
    }

    GameApplication app;
    app.setFirstSceneFactory([&]() -> eng::Scene* {
        RGame* game = RGame::getInstance();
        game->setThemeId(options.theme);
        game->setSoundEnabled(false);
        // Half way through level 2 (36 to 72), or level 15 for the number left of centre.
        game->setPlayerXp(options.scene == "level" ? 6 * 15 * 16 + 100 : 54);
        const int away = options.scene == "bonus" ? 90000 : 60;
        eng::UserDefault::getInstance().setIntegerForKey(keys::kLastClosedTime, game->getTimeInSec() - away);
        screens::prepareWithoutSplash();
        HomeScene* home = HomeScene::createScene();
        if (!home) return nullptr;
        const int tags[] = {HomeScene::kStoreTag, HomeScene::kMenuTag, HomeScene::kMoreAppsTag, HomeScene::kPlayTag};
        const char* const scenes[] = {"store", "menu", "page", "leaving"};
        for (int i = 0; i < 4; ++i)
            if (options.scene == scenes[i]) pressLater(home, tags[i], static_cast<float>(kSettled));
        if (options.scene == "exit")
            home->scheduleOnce([home](float) { home->onBackButtonPressed(); }, static_cast<float>(kSettled), "homeScreensBack");
        return home;
    });
    const int status = eng::runDesktop(config);
    eng::Director::getInstance()->reset();
    eng::jni::JniHelper::setBackend(nullptr);
    eng::Application::setUrlOpener({});
    return status;
}
