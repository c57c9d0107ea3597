/*
 * Lays out a panel with two ways to get coins, the store above and a rewarded video below, parted
 * by an "OR". init places everything by shares of the panel height and uses addChoice for both
 * buttons, whose clicks go to handleClick with that of the close button. The store choice is
 * passed on as a dialog action, while the video is requested right here.
 */
#include "ui/OutOfCoinDialog.h"

#include <cstdio>

#include "app/RLabel.h"
#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/ImageView.h"
#include "eng/Sprite.h"
#include "host/HostBridge.h"
#include "ui/DialogWidgets.h"

namespace {

constexpr float kTitleSize = 48;
constexpr float kTitleShare = 0.84f;
const eng::Size kChoiceSize(330, 90);
constexpr float kChoiceIconScale = 0.85f;
// Of a button 330 wide, this puts the caption at x = 201.3, right of the icon.
constexpr float kCaptionShareX = 0.61f;
constexpr float kStoreShare = 0.56f;
// Shares of the button, not of the panel: 0.27 × 330 = 89.1 across and 0.49 × 90 = 44.1 up.
const eng::Vec2 kStoreIconShare(0.27f, 0.49f);
constexpr float kStoreCaptionSize = 40;
constexpr float kOrSize = 40;
constexpr float kOrShare = 0.43f;
constexpr std::uint8_t kOrOpacity = 100;
constexpr float kOfferSize = 36;
constexpr float kOfferAboveWatch = 110;
constexpr float kWatchShare = 0.16f;
const eng::Vec2 kWatchIconShare(0.18f, 0.48f);
constexpr float kWatchCaptionSize = 38;
// The offer text has 31 characters besides the number, and an int takes at most 11, so with the
// closing null 43 of the 64 are needed at the most.
constexpr int kOfferCapacity = 64;

}  // namespace

OutOfCoinDialog* OutOfCoinDialog::createDialog(RScene* scene) { return eng::createAutoreleased<OutOfCoinDialog>(scene); }

// If initDialog fails, init stops before adding any child. The labels are tested one by one, so a
// label that could not be made is left out and the dialog is still built.
bool OutOfCoinDialog::init(RScene* owner) {
    if (!initDialog(owner, kPanelWidth, kPanelHeight)) return false;
    setName("OutOfCoinDialog");
    const eng::Color3B colour = game->getSEL_ThemeProperty().color6;
    const float middle = kPanelWidth / 2.0f;
    dialogs::addCloseButton(this, kPanelWidth, kPanelHeight, dialogs::kCloseInset, colour,
                            [this](eng::Ref* sender) { handleClick(sender); });
    if (RLabel* title = dialogs::addLabel(this, "You don't have\nenough coins!", dialogs::kBoldFont, kTitleSize,
                                          {middle, kPanelHeight * kTitleShare}, colour))
        title->setName("title");
    addChoice("store", kPanelHeight * kStoreShare, "shop_small.png", kStoreIconShare, "Store", kStoreCaptionSize);
    if (RLabel* separator =
            dialogs::addLabel(this, "OR", dialogs::kBoldFont, kOrSize, {middle, kPanelHeight * kOrShare}, colour)) {
        separator->setName("or");
        separator->setOpacity(kOrOpacity);
    }
    char offer[kOfferCapacity];
    // The amount comes from the constant that the store row and the video prompt show too, so the
    // three texts stay in step.
    std::snprintf(offer, sizeof offer, "Watch a video ad\nto get %d coins!", kFreeCoinsVideoReward);
    if (RLabel* label = dialogs::addLabel(this, offer, dialogs::kBoldFont, kOfferSize,
                                          {middle, kPanelHeight * kWatchShare + kOfferAboveWatch}, colour))
        label->setName("offer");
    addChoice("watch", kPanelHeight * kWatchShare, "video.png", kWatchIconShare, "Watch Ad", kWatchCaptionSize);
    return true;
}

// The name becomes the button's name and must be one that handleClick knows. The icon's place is
// scaled from its shares, while the caption is centred on the button's height.
void OutOfCoinDialog::addChoice(const char* name, float y, const char* icon, const eng::Vec2& iconShare,
                                const char* caption, float captionSize) {
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    eng::ImageView* button =
        dialogs::addButton(this, ThemeSelector::getInstance()->getImageName(dialogs::kButtonImage), name,
                           {kPanelWidth / 2.0f, y}, kChoiceSize, [this](eng::Ref* sender) { handleClick(sender); });
    button->setColor(theme.color8);
    dialogs::addIcon(button, icon, {kChoiceSize.width * iconShare.x, kChoiceSize.height * iconShare.y}, kChoiceIconScale,
                     theme.color10);
    if (RLabel* label = dialogs::addLabel(button, caption, dialogs::kBoldFont, captionSize,
                                          {kChoiceSize.width * kCaptionShareX, kChoiceSize.height / 2}, theme.color10))
        label->setName("caption");
}

void OutOfCoinDialog::handleClick(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget || !isShown) return;
    const std::string& name = widget->getName();
    if (name == "close") {
        setDialogAction(D_EVENT_CLOSE);
        hide();
        PCShowFullscreenAd("menu", true);
    } else if (name == "store") {
        // Only the wish is recorded here; opening the store is up to the code that reads the
        // dialog action.
        setDialogAction(D_EVENT_STORE);
        hide();
    } else if (name == "watch") {
        // The option is set before the ad is requested, so that it already says free coins by the
        // time the video runs.
        game->setVideoOption(VIDEO_OPTION_FREE_COINS);
        PCWatchVideoAd(kDefaultRewardedVideo);
        hide();
    }
}
