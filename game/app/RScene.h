#pragma once
// The base of every full-screen scene: the theme's background, the layout numbers that follow the
// screen's shape, the darkening overlay on which dialogs sit, the banner area at the bottom, and
// the listeners for the custom-event channel, the coins credit and the back key.
#include <string>

#include "eng/EventListener.h"
#include "eng/Geometry.h"
#include "app/Garland.h"
#include "eng/Scene.h"

namespace eng {
class Sprite;
class UserDefault;
}  // namespace eng
class RGame;
class RLabel;

/// A full-screen scene of the game.
class RScene : public eng::Scene {
public:
    /// A bare scene with the frame (background, banner area, layout) and nothing else.
    static RScene* create();
    /// Builds the scene frame; false only when the engine scene cannot initialise.
    bool init() override;

    virtual int getFooterHeight() const { return footerHeight; }
    virtual void setFooterHeight(int value) { footerHeight = value; }
    /// The scene's one button handler; the base does nothing.
    virtual void onClick(eng::Ref* sender) {}
    /// Receives every event of the custom-event channel; the base does nothing.
    virtual void onNewCustomEvent(std::string name) {}
    /// The back key when no dialog is open; the base does nothing.
    virtual void onBackButtonPressed() {}

    /// Applies the selected theme to the background picture, the leaves and the layout numbers.
    void setBGImage();
    /// The layer dialogs and pop-ups sit on, made on first use.
    eng::LayerColor* getOverlayLayer();
    /// Turns the scene's own input handling on or off (off while a dialog is open).
    void setEnabled(bool value) { isEnabled = value; }
    bool getIsEnabled() const { return isEnabled; }
    /// Drops the dialogs waiting for their turn (the scene is being left; they would come too late).
    void dropWaitingDialogs();
    /// Takes every dialog off the overlay at once, without its closing step: a result that must be
    /// seen takes their place.
    void closeDialogsAtOnce();
    /// Saves the next frame as "<milliseconds>.png" in the writable folder.
    void screenshot();
    /// Sizes the banner area for the host's banner height and shows it.
    void showBannerArea();

    void onEnter() override;
    void onExit() override;

    /// The z-orders of the frame's layers.
    static constexpr int kOverlayZ = 20;
    /// The garlands hang just above the background, behind the scene's own layers and dialogs:
    /// drawn over them they hid the buttons in the corners, the challenge bar's tags and the
    /// prompts' close buttons. They frame what stands in front of them.
    static constexpr int kLeavesZ = 0;
    static constexpr int kBannerZ = 92;
    static constexpr int kCoinsCreditZ = 500;
    /// The plate colour under text of colour `text`: the text's own hue, darkened under light
    /// text and lightened under dark, until the two have a contrast of at least 5 : 1.
    static eng::Color3B readablePlate(const eng::Color3B& text);

    /// The overlay's opacity while a dialog is open.
    static constexpr std::uint8_t kOverlayShownOpacity = 200;

protected:
    /// The banner area's height in design units for a banner of `bannerPixels` on a frame
    /// `framePixels` high, in a scene `sceneHeight` high.
    static float bannerAreaHeight(float bannerPixels, float framePixels, float sceneHeight);
    /// Shows "+ coins" in big letters of `color` on a plate that sets them off, for 0.6 s, then
    /// fading out on its way from `start` to `end` over 1.2 s, then gone; null when the font is
    /// missing.
    RLabel* showRisingCoins(int coins, const eng::Vec2& start, const eng::Vec2& end, const eng::Color3B& color,
                            const char* name);

    eng::LayerColor* overlayLayer = nullptr;
    eng::LayerColor* bannerLayer = nullptr;
    eng::LayerColor* backgroundLayer = nullptr;
    RGame* game = nullptr;
    eng::UserDefault* userDefault = nullptr;
    eng::Size visibleSize{800, 1280};
    float headerHeight = 120;
    float middleHeight = 0;
    float headerCenterY = 0;
    int screenHeightType = 1;
    int footerHeight = 120;
    bool isEnabled = true;
    eng::Sprite* backgroundSprite = nullptr;
    Garland* topLeafLayer = nullptr;
    Garland* bottomLeafLayer = nullptr;

private:
    void applyFrameLayout();
    void applyWoodLayout();
    void showCoinsCredit(const std::string& amountText);
    void onChannelEvent(const std::string& name);
    void onKeyReleased(eng::KeyCode key);
    /// Whether a shown dialog sits on the overlay (the overlay then takes the touches it gets).
    bool hasShownDialog() const;

    eng::RefPtr<eng::EventListener> coinsCreditListener;
    eng::RefPtr<eng::EventListener> channelListener;
    eng::RefPtr<eng::EventListener> keyboardListener;
    eng::RefPtr<eng::EventListener> overlayTouchListener;
};
