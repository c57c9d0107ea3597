/*
 * Loads the shared pictures, sounds and theme, then moves on to the first playable scene. The
 * picture rules are set first, then four asynchronous loads are requested, and a counter of their
 * completions drives everything after that. The last completion registers the sheets and schedules
 * readInstantProgress, which imports the handed-over board before it builds the next scene.
 * loadWithoutSplash does the picture, folder and theme work in one call, with no counter, logo or
 * delay.
 */
#include "app/SplashScene.h"

#include <cmath>
#include <string>

#include "app/ProgressHandOver.h"
#include "app/Screens.h"
#include "board/GameScene.h"
#include "board/SavedGameFile.h"
#include "core/RGame.h"
#include "core/StoredKeys.h"
#include "core/ThemeSelector.h"
#include "eng/AudioEngine.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/ImageView.h"
#include "eng/SpriteFrame.h"
#include "eng/TextureCache.h"
#include "eng/UserDefault.h"
#include "host/HostBridge.h"

namespace {

struct SpriteSheet {
    const char* plist;
    const char* texture;
};
// Both pictures are also in kTextures, so by the time the sheets are registered they have normally
// been loaded already.
constexpr SpriteSheet kSheets[] = {{"game-assets-1.plist", "game-assets-1.png"},
                                   {"scale-assets-1.plist", "scale-assets-1.png"}};

constexpr const char* kCohortProperty = "cohort";
constexpr const char* kCohortPrefix = "cohort_";
constexpr std::uint8_t kOpaque = 255;
constexpr const char* kWoodPicture = "wood.webp";
constexpr const char* kGridPicture = "grid.webp";
constexpr int kWoodSpareRows = 2;

void createGamesDataFolder() {
    eng::FileUtils::getInstance().createDirectory(board::SavedGameFile().getFolderPath());
}

}  // namespace

eng::Scene* SplashScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    SplashScene* splash = create();
    if (!scene || !splash) return nullptr;
    scene->addChild(splash);
    return scene;
}

SplashScene* SplashScene::create() { return eng::createAutoreleased<SplashScene>(); }

bool SplashScene::init() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    if (!initWithColor(eng::Color4B(kRed, kGreen, kBlue, kOpaque), visible.width, visible.height)) return false;
    setName("SplashScene");
    setPictureRules();
    for (const char* texture : kTextures) {
        // The completion holds the layer, so a load that ends after the splash has gone finds it still there.
        eng::RefPtr<SplashScene> self(this);
        eng::TextureCache::getInstance()->addImageAsync(texture, [self](eng::Texture2D* loaded) {
            // A late completion still runs because it holds the layer; without this test it could
            // be the fourth and schedule a scene change from a splash already left.
            if (!self->isCleanedUp) self->textureLoadedCallBack(loaded);
        });
    }
    preloadSounds();
    selectTheme();
    return true;
}

void SplashScene::cleanup() {
    isCleanedUp = true;
    eng::LayerColor::cleanup();
}

// Counts 1, 2 and 3 return early and 4 goes on. kTextureCount must equal the length of kTextures:
// set higher, the splash would never leave; set lower, it would go on before the last picture.
void SplashScene::textureLoadedCallBack(eng::Ref*) {
    // A failed load counts as well: the game goes on without that picture rather than waiting forever.
    if (++loadedTextureCount != kTextureCount) return;
    createGamesDataFolder();
    registerSpriteSheets();

    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    if (eng::ImageView* logo = eng::ImageView::create(kLogoImage)) {
        logo->setName("logo");
        logo->setPosition({visible.width * kLogoWidthShare, visible.height * kLogoHeightShare});
        logo->setScale(kLogoScale);
        addChild(logo);
    }

    eng::UserDefault& store = eng::UserDefault::getInstance();
    float delay = kLaterLaunchDelay;
    // A missing key reads as true, so a fresh install counts as the first launch and waits 4 s;
    // clearing it makes later launches wait 3 s.
    if (store.getBoolForKey(keys::kFirstTimeLaunch, true)) {
        store.setBoolForKey(keys::kFirstTimeLaunch, false);
        delay = kFirstLaunchDelay;
    }
    scheduleOnce([this](float) { readInstantProgress(); }, delay, kHomeSceneKey);
}

void SplashScene::preloadSounds() {
    for (const char* sound : kSounds) eng::AudioEngine::preload(sound);
}

void SplashScene::readInstantProgress() {
    RGame* game = RGame::getInstance();
    PCUpdateUserProperty(kCohortProperty, kCohortPrefix + std::to_string(game->getCohort()));

    eng::UserDefault& store = eng::UserDefault::getInstance();
    board::SavedGameFile savedGame;
    // The import and the flush come before any scene is created, so the next screen is built after
    // the handed-over data is stored.
    importHandOver(store, savedGame);
    store.flush();

    // A tutorial board that fails its set-up gives null here and falls through to the home screen.
    eng::Scene* tutorialBoard = game->getTutorial() ? GameScene::createScene() : nullptr;
    if (tutorialBoard) {
        eng::Director::getInstance()->replaceScene(tutorialBoard);
    } else {
        screens::goToHomeScreen();
        PCShowBannerAd();
    }
    game->playMusic(kMusic);
}

void SplashScene::loadWithoutSplash() {
    createGamesDataFolder();
    setPictureRules();
    // All four at once on the loader's workers, rather than one after the other as they are first used.
    eng::TextureCache::getInstance()->addImages({std::begin(kTextures), std::end(kTextures)});
    registerSpriteSheets();
    selectTheme();
}

void SplashScene::registerSpriteSheets() {
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    for (const SpriteSheet& sheet : kSheets) {
        // A sheet whose picture fails to load is skipped without stopping the other one.
        if (eng::Texture2D* texture = textures->addImage(sheet.texture))
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.plist, texture);
    }
}

void SplashScene::setPictureRules() {
    setPictureRules(eng::Director::getInstance()->getVisibleSize(), eng::Texture2D::getContentScaleFactor());
}

void SplashScene::setPictureRules(const eng::Size& visibleSize, float contentScale) {
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    const float shownRows = visibleSize.height * contentScale;
    // A row more on each side, for the rounding of the sprite's corners to pixels.
    const int woodRows = static_cast<int>(std::ceil(shownRows)) + kWoodSpareRows;
    textures->setPictureRule(kWoodPicture, {woodRows, eng::Texture2D::StorageFormat::RGB565});
    // RGB565 has no alpha, which suits a background; RGBA5551 keeps one bit, so each grid texel is
    // either opaque or fully transparent.
    textures->setPictureRule(kGridPicture, {0, eng::Texture2D::StorageFormat::RGBA5551});
}

// Runs before either way in creates a scene, so the theme is already selected when the first one
// is built.
void SplashScene::selectTheme() {
    RGame* game = RGame::getInstance();
    game->setSEL_ThemeProperty(ThemeSelector::getInstance()->getThemeAt(game->getThemeId()));
}
