/*
 * Builds the coins store panel and keeps its balance current. init sets up the base dialog, then
 * adds the close button, the title, the video row and the balance, whose label and icon are kept
 * for later updates. Taps on the row and on the close button arrive in handleClick, which tells
 * them apart by node name, records a dialog action and hides the panel. A coins event goes through
 * onNewCustomEvent, which has showBalance refit and recentre the amount before the pop.
 */
#include "ui/ShopDialog.h"

#include <string>

#include "app/RLabel.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/Actions.h"
#include "eng/ImageView.h"
#include "eng/Sprite.h"
#include "host/HostBridge.h"
#include "ui/DialogWidgets.h"

namespace {

constexpr const char* kTitleIcon = "shop_small.png";
constexpr float kTitleGap = 20;

const eng::Size kRowSize(640, 105);
/// The video row's middle, above the panel's bottom edge.
constexpr float kRowY = 150;
constexpr const char* kRowIcon = "video.png";
constexpr float kRowIconScale = 0.85f;
constexpr float kRowIconX = 55;
constexpr float kRowCaptionX = 100;
constexpr float kCaptionSize = 38;
// The tag is 330 wide and ends at 641 in the row's coordinates, so it covers the row from x 311
// on; the row's caption has the room from 100 to there.
const eng::Size kTagSize(330, 106);
/// The tag stands one unit past the row's right end.
constexpr float kTagPastRow = 1;
constexpr const char* kTagFont = "Roboto-Bold.ttf";
constexpr float kTagCaptionSize = 36;

/// The balance stands under the title, the pair of bag and amount centred, where a player looks
/// first for what they have.
constexpr float kBalanceBelowTop = 170;
constexpr const char* kBalanceIcon = "moneyBag.png";
// Measured from the icon's middle, not its edge: a bag 60 wide leaves a gap of 10 before the
// amount.
constexpr float kBalanceAfterIcon = 40;
constexpr float kBalanceKerning = 2;
constexpr float kPopScale = 1.25f;
constexpr float kPopUpSeconds = 0.05f;
constexpr float kPopDownSeconds = 0.03f;

}  // namespace

ShopDialog* ShopDialog::createDialog(RScene* scene) { return eng::createAutoreleased<ShopDialog>(scene); }

bool ShopDialog::init(RScene* owner) {
    if (!initDialog(owner, kPanelWidth, kPanelHeight)) return false;
    setName("ShopDialog");
    dialogs::addCloseButton(this, kPanelWidth, kPanelHeight, dialogs::kCloseInset, game->getSEL_ThemeProperty().color6,
                            [this](eng::Ref* sender) { handleClick(sender); });
    dialogs::addTitle(this, kPanelWidth, kPanelHeight, "Store", kTitleIcon, 1, kTitleGap, game->getSEL_ThemeProperty().color6);
    buildVideoRow();
    buildBalance();
    return true;
}

void ShopDialog::buildVideoRow() {
    const dialogs::RowColours colours = dialogs::rowColours(game->getThemeId(), game->getSEL_ThemeProperty());
    const std::string picture = ThemeSelector::getInstance()->getImageName(dialogs::kButtonImage);
    eng::ImageView* row = dialogs::addButton(this, picture, "store5", {kPanelWidth / 2.0f, kRowY},
                                             kRowSize, [this](eng::Ref* sender) { handleClick(sender); });
    row->setColor(colours.row);
    const float middle = kRowSize.height / 2;
    dialogs::addIcon(row, kRowIcon, {kRowIconX, middle}, kRowIconScale, colours.rowText);
    if (RLabel* caption = dialogs::addLabel(row, std::to_string(kFreeCoinsVideoReward) + " Coins", dialogs::kBoldFont,
                                            kCaptionSize, {kRowCaptionX, middle}, colours.rowText)) {
        caption->setName("caption");
        // With the anchor on its left edge the caption starts at kRowCaptionX whatever the number
        // of digits in the reward.
        caption->setAnchorPoint({0, 0.5f});
    }
    eng::ImageView* tag = dialogs::addPanel(row, picture, {kRowSize.width + kTagPastRow, middle}, kTagSize, colours.tag);
    tag->setName("tag");
    tag->setAnchorPoint({1, 0.5f});
    if (RLabel* caption = dialogs::addLabel(tag, "Watch Ad", kTagFont, kTagCaptionSize,
                                            {kTagSize.width / 2, kTagSize.height / 2}, colours.tagText))
        caption->setName("tagCaption");
}

void ShopDialog::buildBalance() {
    const eng::Color3B colour = game->getSEL_ThemeProperty().color6;
    const float y = kPanelHeight - kBalanceBelowTop;
    balanceIcon = dialogs::addIcon(this, kBalanceIcon, {kPanelWidth / 2.0f, y}, 1, colour);
    if (balanceIcon) balanceIcon->setName("balanceIcon");
    balanceLabel = dialogs::addLabel(this, "", dialogs::kBoldFont, kCaptionSize, {kPanelWidth / 2.0f, y}, colour,
                                     kBalanceKerning);
    // init still succeeds without a label. showBalance dereferences it, so both callers check for
    // null first.
    if (!balanceLabel) return;
    balanceLabel->setName("balance");
    balanceLabel->setAnchorPoint({0, 0.5f});
    balanceLabel->setHorizontalAlignment(eng::TextHAlignment::LEFT);
    showBalance();
}

float ShopDialog::showBalance() {
    balanceLabel->setString(std::to_string(game->getCoinsCount()));
    // The fit comes before the measuring, since the centring below needs the final scale.
    dialogs::shrinkToWidth(balanceLabel, kWidestBalance);
    // The bag and the amount stay centred together whatever the amount's width.
    const float iconHalf = balanceIcon ? balanceIcon->getBoundingBox().size.width / 2 : 0;
    // The content size is unscaled, hence the factor. With a bag 60 wide and an amount 100 wide
    // the pair takes 30 + 40 + 100 = 170, which puts the bag's middle at 370 - 85 + 30 = 315 and
    // the amount from 355 to 455.
    const float width = iconHalf + kBalanceAfterIcon + balanceLabel->getContentSize().width * balanceLabel->getScale();
    const float iconX = kPanelWidth / 2.0f - width / 2 + iconHalf;
    if (balanceIcon) balanceIcon->setPositionX(iconX);
    balanceLabel->setPositionX(iconX + kBalanceAfterIcon);
    return balanceLabel->getScale();
}

void ShopDialog::onNewCustomEvent(std::string name) {
    if (name != kEventUpdateCoins || !balanceLabel) return;
    // A pop still running from an earlier event would go on changing the scale that showBalance is
    // about to settle.
    balanceLabel->stopAllActions();
    // The pop starts from and ends at the fitted size, so a wide balance stays inside its room.
    const float fitted = showBalance();
    // A fitted scale of 0.8 rises to 1.0 and returns to 0.8, in 0.08 s altogether.
    balanceLabel->runAction(eng::Sequence::create(eng::ScaleTo::create(kPopUpSeconds, fitted * kPopScale),
                                                  eng::ScaleTo::create(kPopDownSeconds, fitted)));
}

void ShopDialog::handleClick(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget || !isShown) return;
    if (widget->getName() == "store5") {
        setDialogAction(D_EVENT_WATCH_VIDEO);
        hide();
    } else if (widget->getName() == "close") {
        setDialogAction(D_EVENT_CLOSE);
        hide();
        PCShowFullscreenAd("shop", true);
    }
}
