// Pictures of the home screen and its dialogs for a person to look at: its entrance, the daily
// bonus, a level ring part filled, the store, the menu and the exit question behind its buttons and
// keys, the page of MORE APPS, every kind of prompt, the board's menu, out-of-coins and score
// dialogs, two dialogs asked for at once, and the credits page, in any theme and on any screen
// shape.
//
//   home_screens --theme dark --size 1080x2340 --scene entrance --out /tmp/home
//
// writes /tmp/home-<scene>-<moment>.png at the moments the scene names.
#include "../../pictures/PictureTool.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "HostSimulator.h"
#include "app/GameApplication.h"
#include "app/Screens.h"
#include "core/RGame.h"
#include "core/StoredKeys.h"
#include "eng/BackgroundWriter.h"
#include "eng/DesktopWindow.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/JniHelper.h"
#include "eng/UserDefault.h"
#include "board/GameScene.h"
#include "ui/CreditScene.h"
#include "ui/HomeScene.h"
#include "ui/MenuDialog.h"
#include "ui/OutOfCoinDialog.h"
#include "ui/PopUpMessage.h"
#include "ui/ScoreDialog.h"

namespace {

using pictures::Moment;
using pictures::Options;

void usage() { pictures::usage("home_screens", "entrance|bonus|level|store|menu|exit|page|leaving|prompt-rate|prompt-video|prompt-pending|prompt-gift|prompt-interstitial|menu-board|outofcoins|score|stacked|credits"); }

// The entrance is over by then.
constexpr double kSettled = 2.5;

/// The dialogs opened straight after the entrance, on the home screen or on a board.
struct DialogScene {
    const char* name;
    bool onBoard;
    void (*open)(RScene* scene);
};

void showPrompt(RScene* scene, P_PopUpType kind) {
    if (PopUpMessage* prompt = PopUpMessage::createPopUp(scene, kind)) prompt->show();
}

const DialogScene kDialogScenes[] = {
    {"prompt-rate", false, [](RScene* s) { showPrompt(s, POPUP_RATE_APP); }},
    {"prompt-video", true, [](RScene* s) { showPrompt(s, POPUP_WATCH_VIDEO); }},
    {"prompt-pending", false, [](RScene* s) { showPrompt(s, POPUP_CHALLENGE_PENDING); }},
    {"prompt-gift", false, [](RScene* s) { showPrompt(s, POPUP_GIFT_COINS); }},
    {"prompt-interstitial", false, [](RScene* s) { showPrompt(s, POPUP_INTERSTITIAL); }},
    {"menu-board", true,
     [](RScene* s) {
         if (MenuDialog* menu = MenuDialog::createDialog(s, true)) menu->show();
     }},
    {"outofcoins", true,
     [](RScene* s) {
         if (OutOfCoinDialog* dialog = OutOfCoinDialog::createDialog(s)) dialog->show();
     }},
    {"score", true,
     [](RScene* s) {
         if (ScoreDialog* dialog = ScoreDialog::createDialog(s)) dialog->show();
     }},
    // The menu and a prompt asked for together: the prompt waits for the menu to go.
    {"stacked", false,
     [](RScene* s) {
         MenuDialog* menu = MenuDialog::createDialog(s, false);
         if (!menu) return;
         menu->show();
         showPrompt(s, POPUP_INTERSTITIAL);
         menu->scheduleOnce([menu](float) { menu->onBackKey(); }, 1.2f, "homeScreensCloseMenu");
     }},
};

const DialogScene* dialogSceneOf(const std::string& name) {
    for (const DialogScene& scene : kDialogScenes)
        if (name == scene.name) return &scene;
    return nullptr;
}

std::vector<Moment> momentsOf(const std::string& name) {
    if (name == "entrance")
        return {{0.3, "rising"}, {0.9, "logo-falling"}, {1.5, "ring-filling"}, {kSettled, "settled"}};
    if (name == "bonus") return {{1.9, "label"}};
    if (name == "level") return {{kSettled, "settled"}};
    if (name == "leaving") return {{kSettled + 0.15, "fading"}};
    if (name == "store" || name == "menu" || name == "exit" || name == "page") return {{kSettled + 0.8, "open"}};
    if (name == "stacked") return {{kSettled + 0.8, "menu"}, {kSettled + 2.6, "prompt"}};
    if (name == "credits") return {{0.45, "falling"}, {1.2, "lines"}, {kSettled, "settled"}};
    if (dialogSceneOf(name)) return {{kSettled + 0.3, "sliding"}, {kSettled + 0.8, "open"}};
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
    Options options{GAME_THEME_WOOD, 1080, 1920, "entrance", "/tmp/home"};
    if (!pictures::parse(argc, argv, options)) {
        usage();
        return 2;
    }
    if (const char* resources = std::getenv("PIP_RESOURCES_DIR")) eng::FileUtils::getInstance().addSearchPath(resources);
    // A fresh profile for every picture, so that the stored scores and settings of one run do not
    // show in the next.
    const std::string profile = "/tmp/home-screens-data/" + options.scene + "-" + std::to_string(::getpid()) + "/";
    pictures::useFreshProfile(profile);
    std::string error;
    if (!desktop::installHostSimulator({"log=off", "banner-delay=0"}, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    eng::WindowConfig config = pictures::windowFor(options, momentsOf(options.scene));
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
        if (options.scene == "credits") return CreditScene::createScene();
        if (const DialogScene* dialog = dialogSceneOf(options.scene)) {
            if (options.scene == "score") {
                game->setGameHighScore(4120);
                for (int score : {4120, 2875, 1960, 640}) game->currentScoreReport(score, true, false);
            }
            RScene* scene = dialog->onBoard ? static_cast<RScene*>(GameScene::createScene())
                                            : static_cast<RScene*>(HomeScene::createScene());
            if (!scene) return nullptr;
            scene->scheduleOnce([scene, dialog](float) { dialog->open(scene); }, static_cast<float>(kSettled),
                                "homeScreensDialog");
            return scene;
        }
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
    eng::BackgroundWriter::getInstance().waitUntilIdle();
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    return status;
}
