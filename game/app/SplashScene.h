#pragma once
// The loading screen: the round logo on plain green while the four large pictures load in the
// background and the sounds are preloaded; then, a few seconds later, a board handed over by the
// host is imported and the player goes on to the tutorial board (first play) or the home screen.
//
// It is where the sprite sheets are registered: every later scene relies on it having run, and
// starts that skip it (straight onto the board, tests) call loadWithoutSplash() instead.
#include <cstdint>

#include "eng/Scene.h"

/// The splash layer; its scene is made by createScene().
class SplashScene : public eng::LayerColor {
public:
    /// A plain engine scene holding a new splash layer; null when its set-up fails.
    static eng::Scene* createScene();
    /// A new splash layer that has started loading; null when the colour layer cannot be set up.
    static SplashScene* create();
    /// The green layer; requests the four pictures, preloads the sounds and selects the theme.
    bool init() override;
    /// Leaving for good: picture loads that complete later no longer reach the splash.
    void cleanup() override;

    /// The completion of each picture load (the texture, or null when it failed); the fourth one,
    /// in whatever order they finish, registers the sheets, shows the logo and arms the way on.
    virtual void textureLoadedCallBack(eng::Ref* texture);
    /// Decodes the game's fourteen sound effects ahead of their first use.
    void preloadSounds();
    /// Reports the cohort, imports a handed-over board, then opens the tutorial board or the home
    /// screen (with the banner) and starts the music.
    void readInstantProgress();

    /// How many picture loads have completed.
    int getLoadedTextureCount() const { return loadedTextureCount; }

    /// What the splash prepares, done at once for starts that skip it: the "GamesData/" folder,
    /// the sprite sheets (their pictures loaded now) and the selected theme.
    static void loadWithoutSplash();
    /// Registers the two sprite sheets with their pictures (loaded now when not cached yet).
    static void registerSpriteSheets();
    /// How the large pictures are kept once loaded: the wood background only as tall as the
    /// screen shows it (it is centred and covers the screen), it and the grid in 16 bits a texel.
    static void setPictureRules();
    /// The same for a screen of `visibleSize` design units and textures of `contentScale` pixels a
    /// design unit, before the director has its frame (pictures decoded while the window opens).
    static void setPictureRules(const eng::Size& visibleSize, float contentScale);
    /// Stores the theme property of the game object's theme as the selected one.
    static void selectTheme();

    /// The splash colour.
    static constexpr std::uint8_t kRed = 95, kGreen = 129, kBlue = 51;
    /// The pictures loaded in the background, in the order they are requested.
    static constexpr const char* kTextures[] = {"game-assets-1.png", "scale-assets-1.png", "wood.webp", "grid.webp"};
    static constexpr int kTextureCount = 4;
    /// The sounds preloaded, in order.
    static constexpr const char* kSounds[] = {
        "sounds/merge.mp3",   "sounds/dice-fail.mp3", "sounds/grenade.mp3",  "sounds/trash.mp3",
        "sounds/LevelUp.mp3", "sounds/gameover.mp3",  "sounds/board_load.mp3", "sounds/merge_1.mp3",
        "sounds/merge_2.mp3", "sounds/merge_3.mp3",   "sounds/merge_4.mp3",  "sounds/merge_5.mp3",
        "sounds/merge_6.mp3", "sounds/coins_earned.mp3"};
    /// The logo, its place as shares of the visible size, and its scale.
    static constexpr const char* kLogoImage = "logo-circle.png";
    static constexpr float kLogoWidthShare = 0.5f, kLogoHeightShare = 0.55f, kLogoScale = 0.9f;
    /// Schedule key of the way on, and its delay after the last picture: longer on the first launch.
    static constexpr const char* kHomeSceneKey = "homeScene";
    static constexpr float kFirstLaunchDelay = 4.0f;
    static constexpr float kLaterLaunchDelay = 3.0f;
    /// The background music started on the way on.
    static constexpr const char* kMusic = "sounds/Hypnotic-Jewels.mp3";

private:
    int loadedTextureCount = 0;
    bool isCleanedUp = false;
};
