/*
 * Shows the active challenges as a scrolling list and leads from there into a challenge, the claim
 * of a reward, the menu or back home. init builds the top bar, the list area and the rows, and
 * starts the entrance last because it animates what the other steps made. A challenge's index
 * travels as its button's tag: challengeTouchEvent reads it, finds the record in `items` and asks
 * the manager whether to play or pay. exitAnimation fades the list and changes the scene after a
 * delay. isLeaving, shared by the touches, exitAnimation and the back key, lets a single exit
 * begin.
 */
#include "challenges/QuestListScene.h"

#include <algorithm>
#include <cstdio>

#include "app/RLabel.h"
#include "app/Screens.h"
#include "board/BoardHud.h"
#include "challenges/ChallengeCatalogue.h"
#include "challenges/ChallengeGameScene.h"
#include "challenges/ChallengeManager.h"
#include "challenges/ChallengeText.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/Actions.h"
#include "eng/Director.h"
#include "host/HostBridge.h"
#include "ui/MenuDialog.h"

namespace {

/// Theme images of the list.
struct Images {
    int back, menu, rewardCoin, rowIcon, row, rowButton;
};
constexpr Images kImages{3, 4, 12, 13, 24, 25};

constexpr const char* kBoldFont = "OpenSans-Bold.ttf";
constexpr float kLetterSpacing = 1;
/// The top bar: the buttons' inset from the sides and the title's size.
struct TopBar {
    float buttonInset;
    float titleSize;
};
constexpr TopBar kTopBar{50, 40};

/// The list area keeps the whole content height; on screens lower than `baseHeight` it is scaled
/// down. `bottomRoom` is kept under the last row, above the footer.
struct ListArea {
    float baseHeight;
    float bottomRoom;
    std::uint8_t scrollBarOpacity;
};
constexpr ListArea kListArea{1000, 50, 255};
const eng::Color4B kListHolderColor(22, 247, 242, 0);
const eng::Color3B kScrollBarColor(12, 72, 113);

/// A row: 720 × 140, one every 160, the first 90 below the top of the list; its picture stretches
/// in a thin band through its middle; the icon, the text and the button on its middle line.
struct RowLook {
    eng::Size size;
    float pitch;
    float firstDrop;
    float capShare;
    float capBand;
    float middle;
    float iconInset;
    float textLeft;
    float textSize;
    float textWidth;
    float textMostHeight;
    eng::Size buttonSize;
    float buttonX;
};
// The numbers depend on each other. A pitch of 160 leaves 20 between rows 140 high, and a first
// drop of 90 leaves 20 above the first row (90 − 140 / 2). The button spans 520 to 700 of the 720,
// so it keeps 20 from the right edge as the icon does from the left. Changing one size means
// checking its neighbours.
const RowLook kRow{{720, 140}, 160, 90, 0.49f, 0.1f, 70, 20, 90, 34, 432, 112, {180, 84}, 610};

/// A completed row's button: "CLAIM" above the coin and the reward, centred as a pair.
struct ClaimLook {
    float titleSize;
    float titleX;
    float titleHeightShare;
    float rewardSize;
    float coinScale;
    float pairGap;
    float rewardHeightShare;
};
// titleX is half the button's width of 180. The height shares are of its 84: the title lies at
// 0.68 × 84 = 57, the reward at 0.25 × 84 = 21.
constexpr ClaimLook kClaim{37, 90, 0.68f, 20, 0.4f, 10, 0.25f};
/// Any other row's button: the coin and the reward.
constexpr float kPlayCoinScale = 0.75f;
constexpr float kPlayRewardSize = 37;
const eng::Vec2 kPlayCoinAt(22, 42);
const eng::Vec2 kPlayRewardAt(113, 42);

/// The entrance and the exit, and a pressed button.
struct Motion {
    float slideSeconds;
    float rowFadeSeconds;
    float rowStagger;
    float leaveDelay;
    float pressedScale;
    float rowPressedScale;
    float pressSeconds;
};
// Row k has faded after k × 13 / 240 + 1 / 12 seconds, so rows 0 to 6 are done at 0.408 s, just
// before leaveDelay (0.417 s) changes the scene. Slower fades or a wider stagger need a longer
// leaveDelay.
constexpr Motion kMotion{0.25f, 1.0f / 12.0f, 13.0f / 240.0f, 10.0f / 24.0f, 1.1f, 0.9f, 0.1f};
constexpr std::uint8_t kOpaque = 255;

/// The claim's "+ n" rises over the list, between these shares of the screen's height.
struct Rise {
    float fromShare;
    float toShare;
};
constexpr Rise kClaimRise{0.6f, 0.75f};

/// The empty list's message: every challenge done, or more to come with the next step of five
/// levels (each step worth ten challenges).
struct EmptyList {
    float fontSize;
    float heightShare;
    int levelStep;
    int challengesPerStep;
};
constexpr EmptyList kEmptyList{45, 0.65f, 5, 10};
constexpr const char* kAllDoneText = "Congratulations! \n\n\n You have completed \nall Challenges!";
constexpr const char* kReachLevelFormat = "Reach level %d to unlock\n more challenges ";
// Holds either message with its ending null; snprintf would cut off a longer text.
constexpr int kMessageCapacity = 96;

eng::Sprite* themedSprite(int image) { return board::sheetSprite(ThemeSelector::getInstance()->getImageName(image)); }

// A missing picture gives an empty view instead of null, so the callers set it up without a check.
eng::ImageView* themedImage(int image) {
    eng::ImageView* view =
        eng::ImageView::create(ThemeSelector::getInstance()->getImageName(image), eng::TextureResType::PLIST);
    return view ? view : eng::ImageView::create();
}

// Serves both the amount a row shows and the amount claimAt pays, so the two agree. A negative
// reward or one that isn't an integer counts as 0.
int rewardOf(const eng::ValueMap& record) {
    const eng::Value& reward = eng::valueAt(record, challenges::kRewards);
    return reward.getType() == eng::Value::Type::INTEGER ? std::max(0, reward.asInt()) : 0;
}

}  // namespace

QuestListScene* QuestListScene::createScene() { return eng::createAutoreleased<QuestListScene>(); }

bool QuestListScene::init() {
    if (!RScene::init()) return false;
    setName("QuestListScene");
    // A list at rest, once a fling has glided out, shows nothing but the theme's ambient animation.
    setRestsWhenStill(true);
    manager = ChallengeManager::getInstance();
    mainLayer = eng::Layer::create();
    addChild(mainLayer, 1);
    buildTopBar();
    buildListArea();
    addItemsInList();
    loadAnimation();
    return true;
}

// The tag tells touchEvent which button was pressed. The button starts at opacity 0 and appears
// when loadAnimation fades it in.
eng::ImageView* QuestListScene::makeTopButton(int image, int tag, float x, const char* name) {
    eng::ImageView* button = themedImage(image);
    button->setName(name);
    button->setTag(tag);
    button->setPosition(x, headerCenterY);
    // The wood theme shows the picture in its own colours; other themes tint it.
    if (game->getThemeId() != GAME_THEME_WOOD) button->setColor(game->getSEL_ThemeProperty().color32);
    button->setOpacity(0);
    button->setTouchEnabled(true);
    button->addTouchEventListener(
        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { touchEvent(sender, type); });
    mainLayer->addChild(button);
    return button;
}

void QuestListScene::buildTopBar() {
    backButton = makeTopButton(kImages.back, kBackTag, kTopBar.buttonInset, "backButton");
    menuButton = makeTopButton(kImages.menu, kMenuTag, visibleSize.width - kTopBar.buttonInset, "menuButton");
    title = challenges::addText(mainLayer, "Challenges", kBoldFont, kTopBar.titleSize,
                                game->getSEL_ThemeProperty().color1, eng::Vec2(visibleSize.width / 2, headerCenterY));
    // The title can be null when its font is missing; topParts then leaves it out of the entrance
    // and the exit.
    if (title) {
        title->setName("title");
        title->setAdditionalKerning(kLetterSpacing);
        title->setOpacity(0);
    }
}

void QuestListScene::buildListArea() {
    // The list runs from the header down over the footer; the last row keeps clear of the footer.
    const float contentHeight = visibleSize.height - headerHeight;
    listHolder = eng::LayerColor::create(kListHolderColor, visibleSize.width, contentHeight);
    listHolder->setName("listHolder");
    // With the anchor point in force, the position set below is the layer's middle, and scaling
    // shrinks the layer toward that point.
    listHolder->setIgnoreAnchorPointForPosition(false);
    listHolder->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    listHolder->setPosition(visibleSize.width / 2, contentHeight / 2);
    // A content height of 900 gives a scale of 0.9: the holder is drawn 810 high, with 45 free
    // above and below it. The scroll view and its rows shrink along with it as its children.
    if (contentHeight < kListArea.baseHeight) listHolder->setScale(contentHeight / kListArea.baseHeight);
    mainLayer->addChild(listHolder);

    scrollView = eng::ScrollView::create(eng::Size(visibleSize.width, contentHeight));
    scrollView->setName("challengeScroll");
    scrollView->setPosition(0, 0);
    scrollView->setBounceEnabled(true);
    scrollView->setScrollBarOpacity(kListArea.scrollBarOpacity);
    scrollView->setScrollBarColor(game->getThemeId() == GAME_THEME_WOOD ? game->getSEL_ThemeProperty().color13
                                                                        : kScrollBarColor);
    listHolder->addChild(scrollView);
}

// Rebuilds the list from the manager's current challenges. It can run again on a filled list,
// because the old rows leave the scroll view before the lists that hold them are cleared.
void QuestListScene::addItemsInList() {
    manager->loadActiveChallenges();
    items = manager->getActiveChallenges();
    for (const auto& row : rows) row->removeFromParentAndCleanup(true);
    rows.clear();
    rowButtons.clear();
    // Ten challenges need 160 × 10 + 50 = 1650 plus the footer's height.
    const eng::Size view = scrollView->getContentSize();
    const float listHeight =
        static_cast<float>(getFooterHeight()) + kListArea.bottomRoom + kRow.pitch * static_cast<float>(items.size());
    // Has to come before the rows, because addRow measures down from the inner container's height.
    // Taking at least the view's height keeps a short list hanging from the top of the view.
    scrollView->setInnerContainerSize(eng::Size(view.width, std::max(view.height, listHeight)));
    scrollView->jumpToTop();
    int row = 0;
    for (const auto& [idx, value] : items) {
        // A value that isn't a map gets no row. `row` doesn't advance for it, so the rows that
        // follow leave no gap.
        if (value.getType() != eng::Value::Type::MAP) continue;
        addRow(row++, idx, value.asValueMap());
    }
}

// `row` is the place in the list, counted from 0, and decides position alone; `idx` is the
// challenge's key and goes into the tags. The two need not match, so a touch must be traced by the
// tag and not by the place.
void QuestListScene::addRow(int row, int idx, const eng::ValueMap& record) {
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    const GAME_THEME themeId = game->getThemeId();
    const bool isWood = themeId == GAME_THEME_WOOD;
    const eng::Size container = scrollView->getInnerContainerSize();

    eng::ImageView* background = themedImage(kImages.row);
    // Read before the row is stretched, as the cap insets are shares of the picture's own size: a
    // side of 200 puts the stretching band at 0.49 × 200 = 98.
    const eng::Size picture = background->getRenderer()->getContentSize();
    background->setScale9Enabled(true);
    background->setCapInsets(
        eng::Rect(kRow.capShare * picture.width, kRow.capShare * picture.height, kRow.capBand, kRow.capBand));
    background->setContentSize(kRow.size);
    background->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    // y grows upward, so rows are counted down from the container's top: in a container 1700 high,
    // row 0 is centred at 1610, row 1 at 1450 and row 2 at 1290.
    background->setPosition(container.width / 2,
                            container.height - (kRow.pitch * static_cast<float>(row) + kRow.firstDrop));
    background->setTag(idx);
    background->setName("row" + std::to_string(idx));
    if (!isWood) background->setColor(theme.color3);
    // Carries the row's fade on to its icon, text and button, which would otherwise stand there at
    // full strength while the row is still invisible. The button does the same for its coin and
    // labels, so dimming a claimed button dims them too.
    background->setCascadeOpacityEnabled(true);
    background->setOpacity(0);
    scrollView->addChild(background);
    rows.emplace_back(background);

    eng::Sprite* icon = themedSprite(kImages.rowIcon);
    if (themeId == GAME_THEME_DARK) icon->setColor(theme.color5);
    if (themeId == GAME_THEME_WHITE) icon->setColor(theme.color20);
    icon->setPosition(icon->getContentSize().width / 2 + kRow.iconInset, kRow.middle);
    background->addChild(icon);

    const eng::Value& titleValue = eng::valueAt(record, challenges::kTitle);
    const std::string words = titleValue.getType() == eng::Value::Type::STRING ? titleValue.asString() : "";
    if (eng::Label* text = challenges::addText(background, words, kBoldFont, kRow.textSize,
                                               themeId == GAME_THEME_WHITE ? theme.color9 : theme.color1,
                                               eng::Vec2(kRow.textLeft, kRow.middle))) {
        text->setName("rowText");
        text->setMaxLineWidth(kRow.textWidth);
        text->setHorizontalAlignment(eng::TextHAlignment::LEFT);
        text->setVerticalAlignment(eng::TextVAlignment::CENTER);
        // addText centres a label on its point. This anchor makes textLeft the left edge instead,
        // and holds that edge and the middle line in place when the text is scaled below.
        text->setAnchorPoint(eng::Vec2(0, 0.5f));
        // Text that wraps to too many lines is shrunk as a whole: a height of 140 gives a scale of
        // 112 / 140 = 0.8.
        if (text->getContentSize().height > kRow.textMostHeight)
            text->setScale(kRow.textMostHeight / text->getContentSize().height);
    }

    eng::ImageView* button = themedImage(kImages.rowButton);
    button->setScale9Enabled(true);
    button->setContentSize(kRow.buttonSize);
    button->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    button->setPosition(kRow.buttonX, kRow.middle);
    button->setTag(idx);
    button->setName("rowButton");
    if (!isWood) button->setColor(theme.color8);
    button->setCascadeOpacityEnabled(true);
    button->setTouchEnabled(true);
    button->addTouchEventListener(
        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { challengeTouchEvent(sender, type); });
    background->addChild(button);
    rowButtons.emplace_back(button);

    // Shown on the button in both cases below, as the reward to claim or the reward to play for.
    const int reward = rewardOf(record);
    // The wood theme's buttons are light: their labels take its dark text colour.
    const eng::Color3B textColor = isWood ? theme.color1 : theme.color10;
    if (manager->isChallengeCompleted(idx)) {
        if (eng::Label* claim =
                challenges::addText(button, "CLAIM", kBoldFont, kClaim.titleSize, textColor,
                                    eng::Vec2(kClaim.titleX, kClaim.titleHeightShare * kRow.buttonSize.height))) {
            claim->setTag(kClaimTitleTag);
            claim->setAdditionalKerning(kLetterSpacing);
        }
        eng::Sprite* coin = themedSprite(kImages.rewardCoin);
        coin->setTag(kClaimCoinTag);
        coin->setScale(kClaim.coinScale);
        button->addChild(coin);
        // Made at the origin and moved further down, because its place depends on its own width
        // and the coin's.
        eng::Label* amount =
            challenges::addText(button, std::to_string(reward), kBoldFont, kClaim.rewardSize, textColor, eng::Vec2());
        const float amountWidth = amount ? amount->getContentSize().width : 0;
        // The bounding box takes in the scale of 0.4, which the content size would leave out.
        const float coinWidth = coin->getBoundingBox().size.width;
        // Half of what the pair leaves free. A coin 30 wide and a number 40 wide take 80 with the
        // gap, so left is (180 − 80) / 2 = 50, the coin's centre 65 and the number's 110.
        const float left = (kRow.buttonSize.width - (coinWidth + kClaim.pairGap + amountWidth)) / 2;
        const float y = kClaim.rewardHeightShare * kRow.buttonSize.height;
        coin->setPosition(left + coinWidth / 2, y);
        if (amount) {
            amount->setTag(kClaimRewardTag);
            amount->setPosition(left + coinWidth + kClaim.pairGap + amountWidth / 2, y);
        }
        // A reward claimed before this list was built shows dimmed.
        if (manager->isChallengeRedeemed(idx)) button->setOpacity(kClaimedOpacity);
    } else {
        eng::Sprite* coin = themedSprite(kImages.rewardCoin);
        coin->setScale(kPlayCoinScale);
        coin->setAnchorPoint(eng::Vec2(0, 0.5f));
        coin->setPosition(kPlayCoinAt);
        button->addChild(coin);
        challenges::addText(button, std::to_string(reward), kBoldFont, kPlayRewardSize, textColor, kPlayRewardAt);
    }
}

// The entrance and the exit both go through this list, so a part added here moves in both.
std::vector<eng::Node*> QuestListScene::topParts() const {
    std::vector<eng::Node*> parts{backButton.get(), menuButton.get()};
    if (title) parts.push_back(title.get());
    return parts;
}

void QuestListScene::loadAnimation() {
    // The distance from the header's middle to the top of the screen. Added to the resting place,
    // it starts the parts centred on the screen's top edge, from where they move down while fading
    // in.
    const eng::Vec2 rise(0, visibleSize.height - headerCenterY);
    for (eng::Node* node : topParts()) {
        const eng::Vec2 rest = node->getPosition();
        node->setPosition(rest + rise);
        node->runAction(eng::Spawn::create(eng::FadeTo::create(kMotion.slideSeconds, kOpaque),
                                           eng::MoveTo::create(kMotion.slideSeconds, rest)));
    }
    // Rows appear one after another from the top: row 4 waits 4 × 13 / 240 = 0.217 s before its
    // fade starts.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        rows[k]->setOpacity(0);
        rows[k]->runAction(eng::Sequence::create(eng::DelayTime::create(kMotion.rowStagger * static_cast<float>(k)),
                                                 eng::FadeTo::create(kMotion.rowFadeSeconds, kOpaque)));
    }
    if (!items.empty()) return;
    // Integer division finds the next multiple of five above the current level: level 7 gives 7 /
    // 5 × 5 + 5 = 10, and level 10 gives 15.
    const int nextStep = game->getCurrentLevel() / kEmptyList.levelStep * kEmptyList.levelStep + kEmptyList.levelStep;
    char text[kMessageCapacity];
    // For a next step of 10 the bound is 10 × 10 = 100. A total of 80 falls short of it, so that
    // step brings nothing new and all is done; a total of 100 or more shows the level to reach.
    if (manager->getTotalChallengesCount() < kEmptyList.challengesPerStep * nextStep)
        std::snprintf(text, sizeof text, "%s", kAllDoneText);
    else
        std::snprintf(text, sizeof text, kReachLevelFormat, nextStep);
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    message = challenges::addText(mainLayer, text, kBoldFont, kEmptyList.fontSize,
                                  game->getThemeId() == GAME_THEME_WHITE ? theme.color9 : theme.color1,
                                  eng::Vec2(visibleSize.width / 2, kEmptyList.heightShare * visibleSize.height));
    if (!message) return;
    message->setName("emptyListMessage");
    message->setAdditionalKerning(kLetterSpacing);
    message->setOpacity(0);
    message->runAction(eng::Sequence::create(eng::DelayTime::create(kMotion.rowStagger),
                                             eng::FadeTo::create(kMotion.rowFadeSeconds, kOpaque)));
}

// Shared by both touch handlers: plays the press animation and returns true just for a release
// that should act. While the scene is disabled or leaving, a touch gets neither. A true result
// also means that the sender is a Node, which lets the handlers cast it without a check.
bool QuestListScene::acceptsPress(eng::Ref* sender, eng::Widget::TouchEventType type, float pressedScale) const {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button || !isEnabled || isLeaving) return false;
    if (type == eng::Widget::TouchEventType::BEGAN)
        button->runAction(eng::ScaleTo::create(kMotion.pressSeconds, pressedScale));
    else if (type != eng::Widget::TouchEventType::MOVED)
        button->runAction(eng::ScaleTo::create(kMotion.pressSeconds, 1));
    return type == eng::Widget::TouchEventType::ENDED;
}

void QuestListScene::touchEvent(eng::Ref* sender, eng::Widget::TouchEventType type) {
    if (!acceptsPress(sender, type, kMotion.pressedScale)) return;
    const int tag = static_cast<eng::Node*>(sender)->getTag();
    if (tag == kMenuTag) {
        if (MenuDialog* menu = MenuDialog::createDialog(this, false)) {
            // Set before the dialog is shown, so the callback is in place for whatever closes it.
            menu->setCloseCallback([this](RDialog::D_EventType event) { dialogCloseEvent(event); });
            menu->show();
        }
    } else if (tag == kBackTag) {
        game->playSound(kClickSound);
        exitAnimation(DESTINATION_HOME, 0);
    }
}

void QuestListScene::challengeTouchEvent(eng::Ref* sender, eng::Widget::TouchEventType type) {
    if (!acceptsPress(sender, type, kMotion.rowPressedScale)) return;
    auto* button = static_cast<eng::Node*>(sender);
    game->playSound(kClickSound);
    const int idx = button->getTag();
    auto it = items.find(idx);
    // Checked here because claimAt relies on the index being in `items` with a map behind it. A
    // touch that fails the check ends after the click sound.
    if (it == items.end() || it->second.getType() != eng::Value::Type::MAP || it->second.asValueMap().empty()) return;
    // A completed challenge whose reward has been claimed matches neither branch, so tapping it
    // gives the sound and the bounce and nothing else.
    if (!manager->isChallengeCompleted(idx))
        exitAnimation(DESTINATION_CHALLENGE, idx);
    else if (!manager->isChallengeRedeemed(idx))
        claimAt(idx, button);
}

// Expects an index that challengeTouchEvent has found in `items`: operator[] would add an entry
// for an unknown one. The list isn't rebuilt; the button is dimmed in place, to the same opacity
// addRow gives a reward claimed earlier.
void QuestListScene::claimAt(int idx, eng::Node* button) {
    const int reward = rewardOf(items[idx].asValueMap());
    // The claim is recorded before the coins are added. challengeTouchEvent asks the manager about
    // it before coming here, which is what keeps a second tap from paying again.
    manager->setRedeemChallengeAt(idx);
    game->addCoinsCount(reward);
    button->setOpacity(kClaimedOpacity);
    // On a screen 1280 high the label rises from 768 to 960.
    const eng::Vec2 from(visibleSize.width / 2, kClaimRise.fromShare * visibleSize.height);
    const eng::Vec2 to(visibleSize.width / 2, kClaimRise.toShare * visibleSize.height);
    if (RLabel* label = showRisingCoins(reward, from, to, game->getSEL_ThemeProperty().color1, "claimLabel"))
        label->setAdditionalKerning(kLetterSpacing);
}

// Other ways of closing the menu leave the list as it is.
void QuestListScene::dialogCloseEvent(RDialog::D_EventType event) {
    if (event == RDialog::D_EVENT_CREDITS) exitAnimation(DESTINATION_CREDITS, 0);
}

// Starts the way out and returns at once; the scene changes later, in the scheduled call. `idx`
// matters for DESTINATION_CHALLENGE alone, and the other callers pass 0.
void QuestListScene::exitAnimation(int destination, int idx) {
    if (isLeaving) return;
    // Set before anything else, so that touches and the back key are refused during the fade and
    // can't start a second scene change.
    isLeaving = true;
    // Decoded while the list fades out, not on the main thread as the board is built.
    if (destination == DESTINATION_CHALLENGE) screens::preloadBoardPictures();
    // The same distance as in loadAnimation, so the parts leave to where they came in from.
    const eng::Vec2 rise(0, visibleSize.height - headerCenterY);
    for (eng::Node* node : topParts())
        node->runAction(eng::Spawn::create(eng::FadeTo::create(kMotion.slideSeconds, 0),
                                           eng::MoveBy::create(kMotion.slideSeconds, rise)));
    for (std::size_t k = 0; k < rows.size(); ++k)
        rows[k]->runAction(eng::Sequence::create(eng::DelayTime::create(kMotion.rowStagger * static_cast<float>(k)),
                                                 eng::FadeTo::create(kMotion.rowFadeSeconds, 0)));
    // The destination and index are captured by value, because this runs after exitAnimation has
    // returned.
    scheduleOnce(
        [this, destination, idx](float) {
            // Comes before the branches, so the data is saved whichever scene follows.
            game->saveData();
            eng::Director* director = eng::Director::getInstance();
            if (destination == DESTINATION_CREDITS) {
                if (eng::Scene* credits = screens::createCredits()) director->replaceScene(credits);
            } else if (destination == DESTINATION_CHALLENGE) {
                if (eng::Scene* board = ChallengeGameScene::createScene(idx)) director->replaceScene(board);
            } else {
                // Any destination other than the credits or a challenge ends up here. The ad is
                // asked for after the move to the home screen.
                screens::goToHomeScreen();
                PCShowFullscreenAd("home", true);
            }
        },
        kMotion.leaveDelay, kLeaveKey);
}

// Leaves at once, without the fade and the delay of exitAnimation. It keeps to the same isLeaving
// flag, so a back press during a fade does nothing, and a touch after the back press is refused by
// acceptsPress.
void QuestListScene::onBackButtonPressed() {
    if (isLeaving) return;
    isLeaving = true;
    screens::goToHomeScreen();
    PCShowFullscreenAd("home", true);
}
