// The home screen's scenes of the catalogue: its entrance, the daily bonus, a level ring part
// filled, the store, the menu and the exit question behind its buttons and keys, the page of MORE
// APPS, every kind of prompt, the board's menu, out-of-coins and score dialogs, two dialogs asked
// for at once, and the credits page.
#include "SceneCatalogue.h"

#include <string>
#include <vector>

#include "app/Screens.h"
#include "board/GameScene.h"
#include "core/RGame.h"
#include "core/StoredKeys.h"
#include "eng/Director.h"
#include "eng/UserDefault.h"
#include "eng/Widget.h"
#include "ui/CreditScene.h"
#include "ui/HomeScene.h"
#include "ui/MenuDialog.h"
#include "ui/OutOfCoinDialog.h"
#include "ui/PopUpMessage.h"
#include "ui/ScoreDialog.h"
#include "ui/ShopDialog.h"

namespace {

using pictures::Moment;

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
         menu->scheduleOnce([menu](float) { menu->onBackKey(); }, 1.9f, "homeScreensCloseMenu");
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
    // The store's video (a second long here) is asked for once the store has gone; its coins then
    // rise on the home screen.
    if (name == "store-reward") return {{kSettled + 2.9, "reward"}, {kSettled + 3.5, "rising"}};
    if (name == "stacked") return {{kSettled + 0.8, "menu"}, {kSettled + 3.3, "prompt"}};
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

// Sets the game object up as a player half way through level 2 who was away a minute (or a day,
// for the daily bonus) and builds the scene with what it sets going.
eng::Scene* openHome(GAME_THEME theme, const std::string& name) {
    pictures::selectTheme(theme);
    RGame* game = RGame::getInstance();
    // Half way through level 2 (36 to 72), or level 15 for the number left of centre.
    game->setPlayerXp(name == "level" ? 6 * 15 * 16 + 100 : 54);
    game->completeTutorial();
    const int away = name == "bonus" ? 90000 : 60;
    eng::UserDefault::getInstance().setIntegerForKey(keys::kLastClosedTime, game->getTimeInSec() - away);
    screens::prepareWithoutSplash();
    if (name == "credits") return CreditScene::createScene();
    if (const DialogScene* dialog = dialogSceneOf(name)) {
        if (name == "score") {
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
        if (name == scenes[i] || (i == 0 && name == "store-reward")) pressLater(home, tags[i], static_cast<float>(kSettled));
    if (name == "store-reward")
        home->scheduleOnce(
            [home](float) {
                if (auto* store = dynamic_cast<ShopDialog*>(home->getOverlayLayer()->getChildByName("ShopDialog")))
                    store->handleClick(store->getChildByName("store5"));
            },
            static_cast<float>(kSettled + 0.9), "homeScreensWatch");
    if (name == "exit")
        home->scheduleOnce([home](float) { home->onBackButtonPressed(); }, static_cast<float>(kSettled), "homeScreensBack");
    return home;
}

}  // namespace

namespace pictures {

void addHomeScenes(std::vector<SceneEntry>& out) {
    const char* const names[] = {"entrance", "bonus", "level", "store", "store-reward", "menu", "exit", "page", "leaving",
                                 "credits"};
    std::vector<std::string> all(std::begin(names), std::end(names));
    for (const DialogScene& dialog : kDialogScenes) all.push_back(dialog.name);
    for (const std::string& name : all) {
        SceneEntry entry;
        entry.name = (name == "credits" ? "" : "home-") + name;
        entry.moments = momentsOf(name);
        if (name == "store-reward") entry.hostSettings.push_back("video-seconds=1");
        entry.open = [name](GAME_THEME theme) { return openHome(theme, name); };
        out.push_back(entry);
    }
}

}  // namespace pictures
