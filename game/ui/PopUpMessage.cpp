/*
 * Builds one small prompt from a table entry chosen by its kind, and carries out what its two
 * buttons mean for that kind. init fits the scale, parks the panel below the screen, settles the
 * coin amount and then adds the texts and buttons. A click goes to handleClick, which starts the
 * hiding first and then branches into onActionButton or onCloseButton. afterHideAction carries a
 * decision from the click to onSlidAway, and coinAmount holds coins that are promised but not yet
 * paid.
 */
#include "ui/PopUpMessage.h"

#include <cstdio>
#include <string>

#include "app/RLabel.h"
#include "app/RScene.h"
#include "app/Screens.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "core/StoredKeys.h"
#include "core/ThemeSelector.h"
#include "eng/Director.h"
#include "eng/EventDispatcher.h"
#include "eng/ImageView.h"
#include "eng/Random.h"
#include "host/HostBridge.h"
#include "ui/DialogWidgets.h"

namespace {

// The message is a printf format given a single int, so it may hold one %d at most, and a literal
// percent sign must be doubled.
struct PromptText {
    P_PopUpType kind;
    const char* message;
    const char* button;
};

// Entries are found by kind, not by position: POPUP_INTERSTITIAL has the value 5 but stands at
// index 4. Its message spells out the 200, so it has to be changed together with
// kInterstitialCoins.
const PromptText kPrompts[] = {
    {POPUP_RATE_APP, "Well done! Would you\nrate your experience?", "Sure!"},
    {POPUP_WATCH_VIDEO, "Watch an ad to get %d coins!", "Watch Ad!"},
    {POPUP_CHALLENGE_PENDING, "Complete all pending\nchallenges to earn free coins!", "Play"},
    {POPUP_GIFT_COINS, "You earned %d coins!", "OK"},
    {POPUP_INTERSTITIAL, "Need 200 more coins?", "Okay!"},
};

/// A small panel scale is raised a little, so that the prompt stays readable on squat screens.
constexpr float kSmallScaleBelow = 0.9f;
// A scale of 0.85 becomes 0.95, while 0.9 and above stay as they are.
constexpr float kSmallScaleBoost = 0.1f;
constexpr float kCloseInset = 55;
constexpr float kCentreShare = 0.5f;
/// The rating prompt leaves room on its left for the star.
constexpr float kRateCentreShare = 0.56f;
constexpr const char* kStarFrame = "goodjob.png";
const eng::Vec2 kStarShare(0.15f, 0.5f);
const eng::Color3B kStarColour(255, 204, 128);
constexpr float kStarScale = 0.9f;
constexpr float kMessageSize = 40;
constexpr float kMessageShare = 0.66f;
const eng::Size kButtonSize(300, 80);
constexpr float kButtonShare = 0.28f;
constexpr float kCaptionSize = 38;
constexpr float kCaptionKerning = 2;
/// Above the footer, the prompt rests this much higher.
constexpr float kAboveFooter = 80;
// The longest message, the one on pending challenges, takes 51 characters and the closing null; a
// longer text would be cut at 95.
constexpr int kMessageCapacity = 96;

// The result points into the constant table, so it stays valid and nobody frees it. A kind without
// an entry, such as 4, gives null, and init then fails.
const PromptText* promptOf(P_PopUpType kind) {
    for (const PromptText& prompt : kPrompts)
        if (prompt.kind == kind) return &prompt;
    return nullptr;
}

void track(const char* name) { PCTrackEvent(name, "", 1); }

}  // namespace

PopUpMessage* PopUpMessage::createPopUp(RScene* scene, P_PopUpType kind) {
    return eng::createAutoreleased<PopUpMessage>(scene, kind);
}

bool PopUpMessage::init(RScene* owner, P_PopUpType popUpKind) {
    const PromptText* prompt = promptOf(popUpKind);
    // The kind is checked first, so an unknown one is refused before any dialog set-up runs.
    if (!prompt || !initDialog(owner, kPanelWidth, kPanelHeight)) return false;
    kind = popUpKind;
    setName("PopUpMessage");
    // This must come before setPosition, because getHiddenPosition works with showScale; the other
    // way round, a raised panel would start with its top edge showing.
    if (showScale < kSmallScaleBelow) showScale += kSmallScaleBoost;
    setScale(showScale);
    setPosition(getHiddenPosition());

    const ThemeProperty theme = game->getSEL_ThemeProperty();
    const float width = kPanelWidth, height = kPanelHeight;
    dialogs::addCloseButton(this, width, height, kCloseInset, theme.color6,
                            [this](eng::Ref* sender) { handleClick(sender); });

    // Used by the messages with a %d; for the others printf rules let the extra argument go
    // unused.
    int amount = kFreeCoinsVideoReward;
    if (kind == POPUP_GIFT_COINS) {
        // One draw serves both the credit and the text below, so the message names exactly what
        // was paid. Each creation of this kind draws and pays again.
        amount = drawGiftCoins();
        track("gift_video");
        game->addCoinsCount(amount);
    } else if (kind == POPUP_INTERSTITIAL) {
        // Nothing is credited yet: the amount waits here for the action button, and closing the
        // prompt leaves it unpaid.
        coinAmount = kInterstitialCoins;
    }
    char text[kMessageCapacity];
    std::snprintf(text, sizeof text, prompt->message, amount);
    message = text;

    float centreX = width * kCentreShare;
    if (kind == POPUP_RATE_APP) {
        // Message and button both move to 0.56 × 760 = 425.6 instead of 380, as the star stands at
        // x = 114.
        centreX = width * kRateCentreShare;
        if (eng::Sprite* star = dialogs::addIcon(this, kStarFrame, {width * kStarShare.x, height * kStarShare.y},
                                                 kStarScale, kStarColour))
            star->setName("goodjob");
    }
    if (RLabel* label = dialogs::addLabel(this, message, dialogs::kBoldFont, kMessageSize,
                                          {centreX, height * kMessageShare}, theme.color6))
        label->setName("message");
    eng::ImageView* button =
        dialogs::addButton(this, ThemeSelector::getInstance()->getImageName(dialogs::kButtonImage), "but_action",
                           {centreX, height * kButtonShare}, kButtonSize, [this](eng::Ref* sender) { handleClick(sender); });
    button->setColor(theme.color8);
    const eng::Color3B captionColour = game->getThemeId() == GAME_THEME_DARK ? theme.color1 : theme.color10;
    if (RLabel* caption = dialogs::addLabel(button, prompt->button, dialogs::kBoldFont, kCaptionSize,
                                            {kButtonSize.width / 2, kButtonSize.height / 2}, captionColour,
                                            kCaptionKerning))
        caption->setName("caption");
    return true;
}

// A missing key reads as false and marks the first gift. The flag is stored before returning, so
// later calls reach the random choice.
int PopUpMessage::drawGiftCoins() {
    if (!game->getUserDataBoolForKey(keys::kGiftVideoFirstTime, false)) {
        game->setUserDataBoolForKey(keys::kGiftVideoFirstTime, true);
        return kFirstGiftCoins;
    }
    // The draw counts from 1 and the array from 0: a draw of 2 gives index 1, which is 350. The
    // upper bound must follow the length of kGiftChoices.
    return kGiftChoices[eng::random::uniformInt(1, 3) - 1];
}

eng::Vec2 PopUpMessage::getShownPosition() const {
    // Half the scaled height lifts the panel's lower edge to the footer plus 80. With scale 1 and
    // a footer of 100, y is 155 + 100 + 80 = 335.
    return {kDesignWidth / 2, kPanelHeight * showScale * 0.5f + static_cast<float>(scene->getFooterHeight()) + kAboveFooter};
}

// At scale 1 this is y = -155, where the top edge just meets the bottom of the screen.
eng::Vec2 PopUpMessage::getHiddenPosition() const { return {visibleSize.width / 2, -kPanelHeight * showScale * 0.5f}; }

void PopUpMessage::onSlidAway() {
    if (afterHideAction == kShowAdAfterHide) PCShowFullscreenAd("popup", false);
}

void PopUpMessage::handleClick(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::Node*>(sender);
    // A second tap while the prompt slides away would pay or count twice.
    if (!widget || !isShown) return;
    setDialogAction(D_EVENT_CLOSE);
    // The default for both buttons. The interstitial branch overrides it after hide() has been
    // called, which works as long as onSlidAway comes later than this handler.
    afterHideAction = kNothingAfterHide;
    hide();
    if (widget->getName() == "but_action") {
        onActionButton();
    } else if (widget->getName() == "close") {
        onCloseButton();
    }
}

void PopUpMessage::onActionButton() {
    switch (kind) {
        case POPUP_RATE_APP:
            PCRateApp();
            track("rate_app_click");
            break;
        case POPUP_WATCH_VIDEO:
            game->setVideoOption(VIDEO_OPTION_FREE_COINS);
            PCWatchVideoAd(kDefaultRewardedVideo);
            track("watch_video_popup_click");
            game->setUserDataBoolForKey(keys::kWatchVideoAccepted, true);
            break;
        case POPUP_CHALLENGE_PENDING:
            track("challenge_pending_open");
            // The scene is replaced only if the list could be created; otherwise the player stays
            // where they are.
            if (eng::Scene* list = screens::createChallengeList()) eng::Director::getInstance()->replaceScene(list);
            break;
        case POPUP_GIFT_COINS: break;
        case POPUP_INTERSTITIAL: {
            track("interstitial_popup_click");
            afterHideAction = kShowAdAfterHide;
            game->addCoinsCount(coinAmount);
            std::string amount = std::to_string(coinAmount);
            // The event carries a pointer to a local string that ends with this case, so a
            // listener must copy the text and not keep the pointer.
            eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kEventCoinsCredit, &amount);
            // Cleared last, since both the credit and the event text are taken from it.
            coinAmount = 0;
            break;
        }
    }
}

void PopUpMessage::onCloseButton() {
    switch (kind) {
        case POPUP_RATE_APP: track("rate_app_close"); break;
        case POPUP_WATCH_VIDEO:
            // The refusal is stored under the same key that the action button sets to true, so the
            // key holds the latest answer.
            game->setUserDataBoolForKey(keys::kWatchVideoAccepted, false);
            track("watch_video_popup_close");
            PCShowFullscreenAd("video_p_close", true);
            break;
        case POPUP_CHALLENGE_PENDING:
            track("challenge_pending_close");
            PCShowFullscreenAd("challenge_p_close", true);
            break;
        // Nothing to undo or pay, as the gift was credited in init.
        case POPUP_GIFT_COINS: break;
        case POPUP_INTERSTITIAL:
            track("interstitial_popup_close");
            // The count is raised in the game object first and stored from there, so both agree: 2
            // becomes 3 in memory, and 3 is saved.
            game->setInterstitialPopUpClose(game->getInterstitialPopUpClose() + 1);
            game->setUserDataIntForKey(keys::kInterstitialPopUpCloseCount, game->getInterstitialPopUpClose());
            break;
    }
}
