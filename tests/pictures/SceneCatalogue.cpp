/*
 * Gathers the scenes of three families into one list, built once and shared by all callers, and
 * gives what a run of an entry needs. A run installs the entry's host settings first and then runs
 * the warm-up scene. That scene asks for the banner and, after the wait, calls the entry's `open`
 * and hands over to what it built.
 */
#include "SceneCatalogue.h"

#include "core/RGame.h"
#include "eng/Director.h"
#include "eng/Scene.h"
#include "host/HostBridge.h"

namespace pictures {

const std::vector<SceneEntry>& catalogue() {
    static const std::vector<SceneEntry> entries = [] {
        std::vector<SceneEntry> out;
        addBoardScenes(out);
        addHomeScenes(out);
        addChallengeScenes(out);
        return out;
    }();
    return entries;
}

const SceneEntry* findScene(const std::string& name) {
    for (const SceneEntry& entry : catalogue())
        if (entry.name == name) return &entry;
    return nullptr;
}

std::string sceneNames() {
    std::string names;
    for (const SceneEntry& entry : catalogue()) names += (names.empty() ? "" : "|") + entry.name;
    return names;
}

std::vector<std::string> hostSettingsFor(const SceneEntry& entry) {
    std::vector<std::string> settings{"log=off", "banner-delay=0", "analytics=off"};
    settings.insert(settings.end(), entry.hostSettings.begin(), entry.hostSettings.end());
    return settings;
}

eng::Scene* warmUpFor(const SceneEntry& entry, GAME_THEME theme) {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    PCShowBannerAd();
    // The callback runs after this function has returned, so it keeps a pointer: `entry` must
    // outlive the wait, as those of the static catalogue do.
    const SceneEntry* chosen = &entry;
    scene->scheduleOnce(
        [chosen, theme](float) {
            // When `open` gives null the empty scene stays on, which the layout check's test tells
            // by its empty name.
            if (eng::Scene* next = chosen->open(theme)) eng::Director::getInstance()->replaceScene(next);
        },
        static_cast<float>(kWarmUpSeconds), "picturesWarmUp");
    return scene;
}

eng::Size frameOfType(int type) {
    // Small frames of each shape: the layout works in design units, so the pictures show the same
    // as on a phone of that shape, only with fewer pixels.
    switch (type) {
        case 1: return {600, 800};    // 4:3
        case 2: return {640, 960};    // 3:2
        case 3: return {600, 960};    // 16:10
        case 4: return {540, 960};    // 16:9
        default: return {540, 1170};  // 19.5:9
    }
}

const char* themeName(GAME_THEME theme) {
    switch (theme) {
        case GAME_THEME_DARK: return "dark";
        case GAME_THEME_WHITE: return "white";
        default: return "wood";
    }
}

void selectTheme(GAME_THEME theme) {
    RGame* game = RGame::getInstance();
    while (game->getThemeId() != theme) game->updateThemeId(GAME_THEME_DARK);
    game->setSoundEnabled(false);
}

}  // namespace pictures
