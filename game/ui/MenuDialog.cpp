/*
 * Builds the menu panel once, two switches above four action rows, and turns each click into a
 * setting change or a closing result. The buttons share handleClick, which tells them apart by the
 * node name given when they were built, so a name in the tables must match one tested there. Sound
 * and music change the game's settings and redraw their switch while the menu stays open. The
 * other actions hide the dialog, most of them first storing a dialog action that says how it
 * closed.
 */
#include "ui/MenuDialog.h"

#include <cmath>
#include <iterator>
#include <tuple>

#include "app/RLabel.h"
#include "app/SplashScene.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/Application.h"
#include "eng/ImageView.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"
#include "host/HostBridge.h"
#include "ui/DialogWidgets.h"

namespace {

// One line of the action list. The name is the key that handleClick compares, while the caption is
// only shown, so captions can be reworded freely but a renamed key needs its branch changed too.
struct ActionRow {
    const char* name;
    const char* icon;
    const char* caption;
};

constexpr ActionRow kBoardRows[] = {
    {"reset", "restart.png", "Reset Game"},
    {"watchVideo", "video.png", "Watch Ad"},
    {"store", "shop_small.png", "Coins Store"},
    {"shareApp", "fblike.png", "Like Us"},
};
constexpr ActionRow kHomeRows[] = {
    {"credits", "info.png", "CREDITS"},
    {"support", "mail.png", "SUPPORT"},
    {"rate", "rate.png", "RATE APP"},
    {"shareApp", "fblike.png", "LIKE US"},
};

constexpr const char* kTitleIcon = "menu.png";
constexpr float kTitleIconScale = 0.9f;
constexpr float kTitleGap = 8;
constexpr float kSwitchesShare = 0.75f;
const eng::Size kSwitchSize(255, 96);
// Measured from the panel's middle to each switch's centre. With a width of 661 the centres fall
// at 190.5 and 470.5, which leaves 25 between two switches 255 wide.
constexpr float kSwitchOffset = 140;
constexpr float kSwitchIconScale = 0.8f;
constexpr float kSoundGap = 8;
constexpr float kMusicGap = 14;
constexpr float kCaptionSize = 38;
constexpr float kStateKerning = 2;
const eng::Size kRowSize(540, 96);
// A share of the panel height, 118.575 at 765, so rows 96 high keep about 22 between them.
constexpr float kRowStepShare = 0.155f;
constexpr float kRowGap = 14;

const char* stateText(bool isOn) { return isOn ? "ON" : "OFF"; }

// The look of an off switch.
constexpr std::uint8_t kOpaque = 255;
constexpr std::uint8_t kOffOpacity = 130;
// A share of the icon's diagonal, so the stroke scales with the icon's frame.
constexpr float kOffStrokeShare = 0.95f;
constexpr float kOffStrokeWidth = 6;
constexpr float kOffStrokeEdge = 3;
constexpr float kOffStrokeRotation = -45;
constexpr float kOffButtonShade = 0.7f;

/// The button's colour, darker: how an off switch's button shows.
eng::Color3B dimmed(const eng::Color3B& colour) {
    // The cast drops the fraction: a channel of 255 gives 178.5 and is stored as 178. The factor
    // stays below 1, so the result fits the byte.
    auto shade = [](std::uint8_t value) { return static_cast<std::uint8_t>(value * kOffButtonShade); };
    return {shade(colour.r), shade(colour.g), shade(colour.b)};
}

}  // namespace

MenuDialog* MenuDialog::createDialog(RScene* scene, bool fromBoard) {
    return eng::createAutoreleased<MenuDialog>(scene, fromBoard);
}

// The base set-up comes first and a failure ends the build there, before any child is added.
bool MenuDialog::init(RScene* owner, bool isFromBoard) {
    if (!initDialog(owner, kPanelWidth, kPanelHeight)) return false;
    setName("MenuDialog");
    fromBoard = isFromBoard;
    dialogs::addCloseButton(this, kPanelWidth, kPanelHeight, dialogs::kCloseInset, game->getSEL_ThemeProperty().color6,
                            [this](eng::Ref* sender) { handleClick(sender); });
    dialogs::addTitle(this, kPanelWidth, kPanelHeight, "Menu", kTitleIcon, kTitleIconScale, kTitleGap,
                      game->getSEL_ThemeProperty().color6);
    const float middle = kPanelWidth / 2.0f;
    buildSwitch("sound", "sound.png", game->isSoundEnabled(), middle - kSwitchOffset, kSoundGap);
    buildSwitch("music", "music.png", game->isMusicEnabled(), middle + kSwitchOffset, kMusicGap);
    const ActionRow* rows = fromBoard ? kBoardRows : kHomeRows;
    // The count comes from kBoardRows for both tables, so the two must keep the same length; a
    // shorter kHomeRows would be read past its end. Rows count from 1 because row 0 would land on
    // the switches' own line.
    for (int k = 1; k <= static_cast<int>(std::size(kBoardRows)); ++k) {
        const ActionRow& row = rows[k - 1];
        buildActionRow(k, row.name, row.icon, row.caption);
    }
    return true;
}

void MenuDialog::buildSwitch(const char* name, const char* iconFrame, bool isOn, float x, float gap) {
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    eng::ImageView* button =
        dialogs::addButton(this, ThemeSelector::getInstance()->getImageName(dialogs::kButtonImage), name,
                           {x, kPanelHeight * kSwitchesShare}, kSwitchSize, [this](eng::Ref* sender) { handleClick(sender); });
    button->setColor(theme.color8);
    eng::Sprite* icon = dialogs::addIcon(button, iconFrame, {}, kSwitchIconScale, theme.color10);
    if (icon) {
        icon->setTag(kIconTag);
        icon->setCascadeOpacityEnabled(true);
        // The off mark: a stroke across the icon in its own colour, edged in the button's, so the
        // cut reads over the icon's lines.
        const eng::Size size = icon->getContentSize();
        // By example, an icon of 60 by 80 has a diagonal of 100 and gets a stroke 95 long.
        const float length = kOffStrokeShare * std::hypot(size.width, size.height);
        // The wider edge, 6 + 2 * 3 = 12 thick, is added before the stroke of 6, so the stroke
        // lies over it and 3 of the edge shows on either side.
        for (auto [colour, thickness, mark] : {std::tuple{theme.color8, kOffStrokeWidth + 2 * kOffStrokeEdge, "offEdge"},
                                              std::tuple{theme.color10, kOffStrokeWidth, "offStroke"}}) {
            auto* stroke = eng::LayerColor::create(eng::Color4B(colour, kOpaque), length, thickness);
            stroke->setName(mark);
            stroke->setIgnoreAnchorPointForPosition(false);
            stroke->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
            stroke->setPosition(size.width / 2, size.height / 2);
            stroke->setRotation(kOffStrokeRotation);
            icon->addChild(stroke);
        }
    }
    RLabel* state = dialogs::addLabel(button, stateText(isOn), dialogs::kBoldFont, kCaptionSize, {}, theme.color10,
                                      kStateKerning);
    if (state) state->setTag(kStateLabelTag);
    dialogs::placeSideBySide(icon, state, gap, {kSwitchSize.width / 2, kSwitchSize.height / 2});
    // Comes last because it looks up the button by name and its icon and label by tag, and sets
    // the strokes' first visibility; until then they are there even on a switch that is on.
    showSwitchState(name, isOn);
}

void MenuDialog::buildActionRow(int row, const char* name, const char* iconFrame, const char* captionText) {
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    // Counts down from the switches' height of 573.75: row 1 is centred at 455.175 and row 4 at
    // 99.45.
    const float y = kPanelHeight * kSwitchesShare - static_cast<float>(row) * kRowStepShare * kPanelHeight;
    eng::ImageView* button =
        dialogs::addButton(this, ThemeSelector::getInstance()->getImageName(dialogs::kWideButtonImage), name,
                           {kPanelWidth / 2.0f, y}, kRowSize, [this](eng::Ref* sender) { handleClick(sender); });
    button->setColor(theme.color8);
    eng::Sprite* icon = dialogs::addIcon(button, iconFrame, {}, 1, theme.color10);
    RLabel* caption = dialogs::addLabel(button, captionText, dialogs::kBoldFont, kCaptionSize, {}, theme.color10);
    if (caption) caption->setName("caption");
    dialogs::placeSideBySide(icon, caption, kRowGap, {kRowSize.width / 2, kRowSize.height / 2});
}

// Brings an existing switch in line with isOn, both at build time and after each toggle. A name
// without a button changes nothing, and a missing icon or label is passed over.
void MenuDialog::showSwitchState(const std::string& name, bool isOn) {
    eng::Node* button = getChildByName(name);
    if (!button) return;
    auto* state = dynamic_cast<RLabel*>(button->getChildByTag(kStateLabelTag));
    if (state) {
        state->setString(stateText(isOn));
        state->setOpacity(isOn ? kOpaque : kOffOpacity);
    }
    // An off switch is struck through and dimmed, its button too.
    if (eng::Node* icon = button->getChildByTag(kIconTag)) {
        icon->setOpacity(isOn ? kOpaque : kOffOpacity);
        for (const char* mark : {"offEdge", "offStroke"})
            if (eng::Node* stroke = icon->getChildByName(mark)) stroke->setVisible(!isOn);
    }
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    // Both colours start from the theme's colour and not from the button's present one, so
    // repeated toggling never darkens it further.
    button->setColor(isOn ? theme.color8 : dimmed(theme.color8));
}

void MenuDialog::toggleSound() {
    // The setting is flipped first, so the redraw and the click sound below both work from the new
    // value.
    game->setSoundEnabled(!game->isSoundEnabled());
    showSwitchState("sound", game->isSoundEnabled());
    game->playSound(kClickSound);
}

void MenuDialog::toggleMusic() {
    game->setMusicEnabled(!game->isMusicEnabled());
    showSwitchState("music", game->isMusicEnabled());
    // Stops the music in both directions; when the switch goes on, the track is then started
    // afresh.
    game->stopMusic();
    if (game->isMusicEnabled()) game->playMusic(SplashScene::kMusic);
}

void MenuDialog::handleClick(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget || !isShown) return;
    const std::string& name = widget->getName();
    if (name == "sound") {
        toggleSound();
    } else if (name == "music") {
        toggleMusic();
    } else if (name == "close") {
        setDialogAction(D_EVENT_CLOSE);
        hide();
        PCShowFullscreenAd("menu", true);
    } else if (name == "reset" || name == "watchVideo" || name == "store" || name == "credits") {
        // The last case needs no test: the condition above lets in four names, and credits is the
        // one left. The action is stored before hide() so that it is in place when the dialog
        // starts to close.
        setDialogAction(name == "reset"        ? D_EVENT_RESET
                        : name == "watchVideo" ? D_EVENT_WATCH_VIDEO
                        : name == "store"      ? D_EVENT_STORE
                                               : D_EVENT_CREDITS);
        hide();
    } else if (name == "support") {
        setDialogAction(D_EVENT_CLOSE);
        PCSupport();
        hide();
    } else if (name == "rate") {
        setDialogAction(D_EVENT_CLOSE);
        hide();
        PCRateApp();
    } else if (name == "shareApp") {
        eng::Application::openURL(kSocialPageUrl);
        hide();
        game->playSound(kClickSound);
    }
}
