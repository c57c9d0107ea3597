/*
 * Builds the frame a game screen stands in: a background, two garlands, a banner area and, on
 * first demand, an overlay for dialogs. setBGImage() lays it out for the selected theme, first
 * with the measurements of applyFrameLayout() and then, for wood, with those that
 * applyWoodLayout() puts over them. Between onEnter() and onExit() three listeners feed the scene
 * coin amounts, channel events and released keys. The overlay is null until getOverlayLayer() is
 * first called, which the methods that walk its dialogs take to mean that there are none.
 */
#include "app/RScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/RDialog.h"
#include "app/RLabel.h"
#include "app/Screens.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "eng/Actions.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/Screenshot.h"
#include "eng/Sprite.h"
#include "eng/UserDefault.h"
#include "host/HostBridge.h"

namespace {

// The scene frame's layout: the default, and the squat (type 1) and tall (type 5) screens.
constexpr float kDefaultHeader = 120;
constexpr int kDefaultFooter = 120;
constexpr float kDefaultHeaderCentre = 0.55f;
constexpr float kTallHeaderShare = 0.11f;
constexpr int kTallFooter = 180;
constexpr float kTallHeaderCentre = 0.72f;
constexpr float kSquatHeader = 96;
constexpr int kSquatFooter = 100;
constexpr float kSquatHeaderCentre = 0.45f;
constexpr float kLeavesInset = 10;

constexpr const char* kWoodPicture = "wood.webp";
constexpr std::uint8_t kWoodBannerOpacity = 200;
constexpr std::uint8_t kOpaque = 255;
/// The host's banner is reported without its frame line; the banner area adds it.
constexpr float kBannerFramePixels = 6;
constexpr float kPercent = 100;

constexpr const char* kCreditFont = "OpenSans-ExtraBold.ttf";
constexpr float kCreditFontSize = 80;
constexpr float kCreditHeightShare = 0.4f;
constexpr float kCreditRise = 400;
constexpr float kCreditSeconds = 1.2f;
constexpr float kCreditKerning = 1;
constexpr int kCreditTextCapacity = 32;
/// The coins stand still this long before they rise, so that a player back from a video sees them.
constexpr float kCreditHoldSeconds = 0.6f;
constexpr const char* kCreditPlateFrame = "dialog_bg.png";
const eng::Rect kCreditPlateCentre(0.45f, 0.45f, 0.1f, 0.1f);
const eng::Vec2 kCreditPlatePadding(28, 6);
/// The least contrast between the coins and their plate (the web's rule for readable text).
constexpr float kCreditPlateContrast = 5;

// The screenshot key of development builds. (The frame-zoom keys belong to the desktop window,
// which handles them itself.)
constexpr auto kScreenshotKey = static_cast<eng::KeyCode>(16);

// The wood theme on a tall screen: a taller header, the frame's footer and leaves.
constexpr float kWoodTallHeaderShare = 0.13f;
constexpr float kWoodTallHeaderCentre = 0.7f;

/// The wood theme's layout on the other screen shapes.
struct WoodLayout {
    int type;
    float headerHeight;
    int footerHeight;         // kKeepFooter: the frame's
    float headerCentreDepth;  // how far below the top edge the header's centre lies
    float topLeavesAbove;     // how far above the top edge the top leaves stand
    float bottomLeavesY;
};

constexpr int kKeepFooter = -1;
// Type 5 has no row, as its wood figures are shares of the screen height. The centre depths are
// shares of the header written out, 0.55 × 150 = 82.5, 0.55 × 125 = 68.75 and 0.7 × 170 = 119, so
// a changed header height needs a new depth.
constexpr WoodLayout kWoodLayouts[] = {
    {2, 150, 105, 82.5f, 25, -150},
    {3, 150, 105, 82.5f, 25, -135},
    {1, 125, 90, 68.75f, 35, -155},
    {4, 170, kKeepFooter, 119, 0, -110},
};

}  // namespace

RScene* RScene::create() { return eng::createAutoreleased<RScene>(); }

bool RScene::init() {
    if (!Scene::init()) return false;
    game = RGame::getInstance();
    userDefault = &eng::UserDefault::getInstance();

    const ThemeProperty theme = game->getSEL_ThemeProperty();
    backgroundLayer = eng::LayerColor::create(eng::Color4B(theme.color0, kOpaque));
    backgroundLayer->setName("backgroundLayer");
    addChild(backgroundLayer, 0);
    visibleSize = backgroundLayer->getContentSize();
    screenHeightType = game->getScreenHeightType();
    // The garlands do not exist yet, so this call only sets the measurements; setBGImage() runs it
    // again and places them.
    applyFrameLayout();

    backgroundSprite = eng::Sprite::create();
    backgroundSprite->setName("backgroundSprite");
    backgroundSprite->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    backgroundSprite->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    backgroundSprite->setVisible(false);
    backgroundLayer->addChild(backgroundSprite);

    topLeafLayer = screens::createGarland(LEAF_TOP);
    bottomLeafLayer = screens::createGarland(LEAF_BOTTOM);
    if (!topLeafLayer || !bottomLeafLayer) return false;
    topLeafLayer->setName("topLeafLayer");
    bottomLeafLayer->setName("bottomLeafLayer");
    addChild(topLeafLayer, kLeavesZ);
    addChild(bottomLeafLayer, kLeavesZ);
    topLeafLayer->setVisible(false);
    bottomLeafLayer->setVisible(false);

    // Runs before the banner layer exists, which is why setBGImage() checks for it and the layer
    // gets its opacity separately below.
    setBGImage();

    bannerLayer = eng::LayerColor::create(eng::Color4B::BLACK, visibleSize.width, 0);
    bannerLayer->setName("bannerLayer");
    bannerLayer->setOpacity(game->getThemeId() == GAME_THEME_WOOD ? kWoodBannerOpacity : kOpaque);
    bannerLayer->setVisible(false);
    addChild(bannerLayer, kBannerZ);
    showBannerArea();
    return true;
}

// Works out the header, footer and middle from the defaults each time, so that nothing of an
// earlier wood layout stays after a change of theme. On a type 5 screen 2400 high the header is
// 264, its centre lies at 2400 - 190.08 = 2209.92, and with a footer of 180 the middle keeps 1956.
void RScene::applyFrameLayout() {
    const float height = visibleSize.height;
    headerHeight = kDefaultHeader;
    footerHeight = kDefaultFooter;
    headerCenterY = height - kDefaultHeaderCentre * kDefaultHeader;
    if (screenHeightType == 5) {
        headerHeight = kTallHeaderShare * height;
        footerHeight = kTallFooter;
        headerCenterY = height - kTallHeaderCentre * headerHeight;
    } else if (screenHeightType == 1) {
        headerHeight = kSquatHeader;
        footerHeight = kSquatFooter;
        headerCenterY = height - kSquatHeaderCentre * kSquatHeader;
    }
    middleHeight = height - headerHeight - static_cast<float>(footerHeight);
    if (topLeafLayer) topLeafLayer->setPosition(0, height - kLeavesInset);
    if (bottomLeafLayer) bottomLeafLayer->setPosition(0, -kLeavesInset);
}

// Expects applyFrameLayout() to have run just before: whatever it does not overwrite, such as the
// footer of types 4 and 5, is the frame's.
void RScene::applyWoodLayout() {
    const float width = visibleSize.width, height = visibleSize.height;
    backgroundSprite->setTexture(kWoodPicture);
    const eng::Size picture = backgroundSprite->getContentSize();
    float factor = 1;
    // The picture is enlarged just enough to cover the screen in both directions, and never
    // shrunk. A 1080 × 1920 picture on a 1200 × 2100 screen first gets 1.094 from the height; that
    // makes it only 1181 wide, so the width raises the factor to 1.111. A picture without a size
    // leaves 1.
    if (picture.height > 0 && height > picture.height) factor = height / picture.height;
    if (picture.width > 0 && width > factor * picture.width) factor = width / picture.width;
    backgroundSprite->setScale(factor);
    backgroundSprite->setPosition(width / 2, height / 2);

    if (screenHeightType == 5) {
        headerHeight = kWoodTallHeaderShare * height;
        headerCenterY = height - kWoodTallHeaderCentre * headerHeight;
    }
    for (const WoodLayout& layout : kWoodLayouts) {
        if (layout.type != screenHeightType) continue;
        headerHeight = layout.headerHeight;
        if (layout.footerHeight != kKeepFooter) footerHeight = layout.footerHeight;
        headerCenterY = height - layout.headerCentreDepth;
        topLeafLayer->setPosition(0, height + layout.topLeavesAbove);
        bottomLeafLayer->setPosition(0, layout.bottomLeavesY);
    }
    // Worked out again because the header and perhaps the footer have changed: on a type 2 screen
    // 1920 high the middle is 1920 - 150 - 105 = 1665, not the frame's 1680.
    middleHeight = height - headerHeight - static_cast<float>(footerHeight);
}

void RScene::setBGImage() {
    const bool isWood = game->getThemeId() == GAME_THEME_WOOD;
    backgroundLayer->setColor(game->getSEL_ThemeProperty().color0);
    applyFrameLayout();
    backgroundSprite->setVisible(isWood);
    for (Garland* garland : {topLeafLayer, bottomLeafLayer}) {
        garland->applyTheme();
        garland->setVisible(isWood);
    }
    if (isWood) applyWoodLayout();
    if (bannerLayer) bannerLayer->setOpacity(isWood ? kWoodBannerOpacity : kOpaque);
}

float RScene::bannerAreaHeight(float bannerPixels, float framePixels, float sceneHeight) {
    if (bannerPixels <= 0 || framePixels <= 0) return 0;
    const float withFrame = bannerPixels + kBannerFramePixels;
    // Screen pixels become scene units by their share of the frame: a banner of 144 with its 6
    // added is 150 of 2400, which in a scene 1920 high is 120.
    return sceneHeight * (withFrame / framePixels * kPercent) / kPercent;
}

void RScene::showBannerArea() {
    const float height = bannerAreaHeight(PCGetADBannerHeight(), game->getGlScreenHeight(), visibleSize.height);
    bannerLayer->setContentSize(eng::Size(visibleSize.width, height));
    bannerLayer->setVisible(true);
}

eng::LayerColor* RScene::getOverlayLayer() {
    if (overlayLayer) return overlayLayer;
    overlayLayer = eng::LayerColor::create(eng::Color4B::TRANSPARENT_BLACK);
    overlayLayer->setName("overlayLayer");
    addChild(overlayLayer, kOverlayZ);
    // While a dialog is shown, touches that miss it stop at the overlay instead of reaching the
    // scene's own widgets behind it.
    auto* blocker = eng::EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    // The overlay stays in the scene after its dialogs have gone, so it claims a touch only while
    // one is shown; otherwise the touch goes on to the widgets behind.
    blocker->onTouchBegan = [this](eng::Touch*, eng::Event*) { return hasShownDialog(); };
    overlayTouchListener = blocker;
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, overlayLayer);
    return overlayLayer;
}

bool RScene::hasShownDialog() const {
    if (!overlayLayer) return false;
    for (eng::Node* child : overlayLayer->getChildren())
        if (auto* dialog = dynamic_cast<RDialog*>(child); dialog && dialog->getIsShown()) return true;
    return false;
}

// Removes the dialogs that wait and leaves a shown or closing one to finish. They are gathered
// first, because removing a child changes the list being walked. A dropped dialog does not reach
// its closing step, so its callback is told nothing.
void RScene::dropWaitingDialogs() {
    if (!overlayLayer) return;
    std::vector<eng::Node*> waiting;
    for (eng::Node* child : overlayLayer->getChildren())
        if (auto* dialog = dynamic_cast<RDialog*>(child); dialog && dialog->getIsWaiting()) waiting.push_back(dialog);
    for (eng::Node* dialog : waiting) dialog->removeFromParentAndCleanup(true);
}

// Takes away the dialogs in whatever state without their closing step: no callback runs, no
// waiting dialog slides in, and the overlay's darkness and the scene's enabled state stay as they
// were.
void RScene::closeDialogsAtOnce() {
    if (!overlayLayer) return;
    std::vector<eng::Node*> dialogs;
    for (eng::Node* child : overlayLayer->getChildren())
        if (dynamic_cast<RDialog*>(child)) dialogs.push_back(child);
    for (eng::Node* dialog : dialogs) dialog->removeFromParentAndCleanup(true);
}

void RScene::screenshot() {
    eng::Director* director = eng::Director::getInstance();
    const std::string path = eng::FileUtils::getInstance().getWritablePath() + eng::Screenshot::timestampedFileName();
    eng::Screenshot::saveNextFrame(*director->getRenderer(), path);
}

void RScene::onEnter() {
    Scene::onEnter();
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();

    auto* credit = eng::EventListenerCustom::create(kEventCoinsCredit, [this](eng::EventCustom* event) {
        auto* amount = static_cast<std::string*>(event->getUserData());
        showCoinsCredit(amount ? *amount : std::string());
    });
    auto* channel = eng::EventListenerCustom::create(kCustomEventChannel, [this](eng::EventCustom* event) {
        auto* name = static_cast<std::string*>(event->getUserData());
        if (name) onChannelEvent(*name);
    });
    auto* keyboard = eng::EventListenerKeyboard::create();
    keyboard->onKeyReleased = [this](eng::KeyCode key, eng::Event*) { onKeyReleased(key); };

    // Kept so that onExit() can take them out: their lambdas hold a bare pointer to the scene,
    // which they must not outlive.
    coinsCreditListener = credit;
    channelListener = channel;
    keyboardListener = keyboard;
    dispatcher->addEventListenerWithSceneGraphPriority(credit, this);
    dispatcher->addEventListenerWithSceneGraphPriority(channel, this);
    dispatcher->addEventListenerWithSceneGraphPriority(keyboard, this);
}

void RScene::onExit() {
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    for (eng::RefPtr<eng::EventListener>* listener : {&coinsCreditListener, &channelListener, &keyboardListener}) {
        if (*listener) dispatcher->removeEventListener(listener->get());
        listener->reset();
    }
    Scene::onExit();
}

void RScene::showCoinsCredit(const std::string& amountText) {
    const eng::Vec2 start(visibleSize.width * 0.5f, visibleSize.height * kCreditHeightShare);
    // The amount comes as text: "25" rises as "+ 25", and text that does not start with a number
    // counts as 0.
    if (RLabel* label = showRisingCoins(std::atoi(amountText.c_str()), start, start + eng::Vec2(0, kCreditRise),
                                        game->getSEL_ThemeProperty().color5, "coinsCreditLabel"))
        label->setAdditionalKerning(kCreditKerning);
}

RLabel* RScene::showRisingCoins(int coins, const eng::Vec2& start, const eng::Vec2& end, const eng::Color3B& color,
                                const char* name) {
    char text[kCreditTextCapacity];
    std::snprintf(text, sizeof text, "+ %d", coins);
    RLabel* label = RLabel::create(text, kCreditFont, kCreditFontSize);
    if (!label) return nullptr;
    label->setName(name);
    label->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    label->setPosition(start);
    label->setTextColor(eng::Color4B(color, kOpaque));
    // The coins stand on a plate of their own, so that they read on any background: on the light
    // wood, over a dialog or over the board.
    if (eng::Sprite* plate = eng::Sprite::createWithSpriteFrameName(kCreditPlateFrame)) {
        plate->setName("rewardPlate");
        plate->setCenterRectNormalized(kCreditPlateCentre);
        const eng::Size size = label->getContentSize();
        plate->setContentSize({size.width + 2 * kCreditPlatePadding.x, size.height + 2 * kCreditPlatePadding.y});
        plate->setPosition(size.width / 2, size.height / 2);
        plate->setColor(readablePlate(color));
        label->addChild(plate, -1);
        // Lets the label's fade below reach the plate, which would otherwise stay solid until both
        // are removed.
        label->setCascadeOpacityEnabled(true);
    }
    addChild(label, kCoinsCreditZ);
    // The label removes itself after 0.6 + 1.2 = 1.8 s, so a caller must not keep the returned
    // pointer beyond that.
    label->runAction(eng::Sequence::create(
        eng::DelayTime::create(kCreditHoldSeconds),
        eng::Spawn::create(eng::FadeTo::create(kCreditSeconds, 0), eng::MoveTo::create(kCreditSeconds, end)),
        eng::RemoveSelf::create()));
    return label;
}

eng::Color3B RScene::readablePlate(const eng::Color3B& text) {
    // Toward black under light text, toward white under dark text, until the two read apart.
    const bool isLight = eng::contrastRatio(text, eng::Color3B::BLACK) >= eng::contrastRatio(text, eng::Color3B::WHITE);
    const eng::Color3B far = isLight ? eng::Color3B::BLACK : eng::Color3B::WHITE;
    eng::Color3B plate = text;
    // Starts at the text's own colour and moves 5 % further each round until the contrast reaches
    // 5. For a middling colour even plain black or white may stay below that, and then the limit
    // on the share ends the search.
    for (float share = 0; share <= 1.0f && eng::contrastRatio(text, plate) < kCreditPlateContrast; share += 0.05f) {
        auto mix = [share](std::uint8_t from, std::uint8_t to) {
            // The difference is taken as int, so it may be negative: from 200 toward 0 a share of
            // 0.05 gives 190.
            return static_cast<std::uint8_t>(std::lround(from + (to - from) * share));
        };
        plate = {mix(text.r, far.r), mix(text.g, far.g), mix(text.b, far.b)};
    }
    return plate;
}

void RScene::onChannelEvent(const std::string& name) {
    if (name == kEventVideoLevelUpBonus) {
        screens::showGiftCoins(this);
    } else if (name == kEventBannerShown) {
        showBannerArea();
    } else if (name == kEventBannerHide) {
        bannerLayer->setVisible(false);
    }
    // Passed on for every name, those handled above as well, so a subclass sees an event after the
    // frame has reacted to it.
    onNewCustomEvent(name);
}

void RScene::onKeyReleased(eng::KeyCode key) {
    if (key == eng::KeyCode::BACK) {
        // With no overlay yet, takeBackKey() answers false and the scene gets the key.
        if (!RDialog::takeBackKey(overlayLayer)) onBackButtonPressed();
    } else if (key == kScreenshotKey) {
        screenshot();
    }
}
