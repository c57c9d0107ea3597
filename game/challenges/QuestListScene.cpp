#include "challenges/QuestListScene.h"

#include <algorithm>
#include <cstdio>

#include "app/RLabel.h"
#include "app/Screens.h"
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

// Theme images of the list.
constexpr int kBackImage = 3;
constexpr int kMenuImage = 4;
constexpr int kRewardCoinImage = 12;
constexpr int kRowIconImage = 13;
constexpr int kRowImage = 24;
constexpr int kRowButtonImage = 25;

constexpr float kTopButtonInset = 50;
constexpr const char* kBoldFont = "OpenSans-Bold.ttf";
constexpr float kTitleSize = 40;
constexpr float kLetterSpacing = 1;

// The list area keeps the whole content height; on screens lower than this it is scaled down.
const eng::Color4B kListHolderColor(22, 247, 242, 0);
constexpr float kListBaseHeight = 1000;
const eng::Color3B kScrollBarColor(12, 72, 113);
constexpr std::uint8_t kScrollBarOpacity = 255;
/// Room kept under the last row, above the footer.
constexpr float kBottomRoom = 50;

// A row: 720 × 140, one every 160, the first 90 below the top of the list.
const eng::Size kRowSize(720, 140);
constexpr float kRowPitch = 160;
constexpr float kFirstRowDrop = 90;
/// The row picture stretches in a thin band through its middle.
constexpr float kRowCapShare = 0.49f;
constexpr float kRowCapBand = 0.1f;
constexpr float kRowMiddle = 70;
constexpr float kIconInset = 20;
constexpr float kTextLeft = 90;
constexpr float kTextSize = 34;
constexpr float kTextWidth = 432;
constexpr float kTextMostHeight = 112;
const eng::Size kButtonSize(180, 84);
constexpr float kButtonX = 610;
// A completed row's button: "CLAIM" above the reward.
constexpr float kClaimSize = 37;
constexpr float kClaimX = 90;
constexpr float kClaimHeightShare = 0.62f;
constexpr float kClaimRewardSize = 20;
constexpr float kClaimCoinScale = 0.4f;
constexpr float kClaimPairGap = 10;
constexpr float kClaimRewardHeightShare = 0.29f;
// Any other row's button: the coin and the reward.
constexpr float kPlayCoinScale = 0.75f;
const eng::Vec2 kPlayCoinAt(22, 42);
const eng::Vec2 kPlayRewardAt(113, 42);
constexpr float kPlayRewardSize = 37;

// The entrance and the exit.
constexpr float kSlideSeconds = 0.25f;
constexpr float kRowFadeSeconds = 1.0f / 12.0f;
constexpr float kRowStagger = 13.0f / 240.0f;
constexpr float kLeaveDelay = 10.0f / 24.0f;
constexpr float kPressedScale = 1.1f;
constexpr float kRowPressedScale = 0.9f;
constexpr float kPressSeconds = 0.1f;
constexpr std::uint8_t kOpaque = 255;

// The claim's "+ n" rises over the list.
constexpr float kRisingFromShare = 0.6f;
constexpr float kRisingToShare = 0.75f;

// The empty list: every challenge done, or more to come with the next level step.
constexpr float kMessageSize = 45;
constexpr float kMessageHeightShare = 0.65f;
constexpr int kLevelStep = 5;
constexpr int kChallengesPerLevelStep = 10;
constexpr const char* kAllDoneText = "Congratulations! \n\n\n You have completed \nall Challenges!";
constexpr const char* kReachLevelFormat = "Reach level %d to unlock\n more challenges ";
constexpr int kMessageCapacity = 96;

eng::Sprite* themedSprite(int image) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(ThemeSelector::getInstance()->getImageName(image));
    return sprite ? sprite : eng::Sprite::create();
}

eng::ImageView* themedImage(int image) {
    eng::ImageView* view =
        eng::ImageView::create(ThemeSelector::getInstance()->getImageName(image), eng::TextureResType::PLIST);
    return view ? view : eng::ImageView::create();
}

int rewardOf(const eng::ValueMap& record) {
    const eng::Value& reward = eng::valueAt(record, challenges::kRewards);
    return reward.getType() == eng::Value::Type::INTEGER ? std::max(0, reward.asInt()) : 0;
}

}  // namespace

QuestListScene* QuestListScene::createScene() { return eng::createAutoreleased<QuestListScene>(); }

bool QuestListScene::init() {
    if (!RScene::init()) return false;
    setName("QuestListScene");
    manager = ChallengeManager::getInstance();
    mainLayer = eng::Layer::create();
    addChild(mainLayer, 1);
    buildTopBar();
    buildListArea();
    addItemsInList();
    loadAnimation();
    return true;
}

eng::ImageView* QuestListScene::makeTopButton(int image, int tag, float x, const char* name) {
    eng::ImageView* button = themedImage(image);
    button->setName(name);
    button->setTag(tag);
    button->setPosition(x, headerCenterY);
    if (game->getThemeId() != GAME_THEME_WOOD) button->setColor(game->getSEL_ThemeProperty().color32);
    button->setOpacity(0);
    button->setTouchEnabled(true);
    button->addTouchEventListener([this](eng::Ref* sender, eng::Widget::TouchEventType type) { touchEvent(sender, type); });
    mainLayer->addChild(button);
    return button;
}

void QuestListScene::buildTopBar() {
    backButton = makeTopButton(kBackImage, kBackTag, kTopButtonInset, "backButton");
    menuButton = makeTopButton(kMenuImage, kMenuTag, visibleSize.width - kTopButtonInset, "menuButton");
    title = challenges::addText(mainLayer, "Challenges", kBoldFont, kTitleSize, game->getSEL_ThemeProperty().color1,
                                eng::Vec2(visibleSize.width / 2, headerCenterY));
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
    listHolder->setIgnoreAnchorPointForPosition(false);
    listHolder->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    listHolder->setPosition(visibleSize.width / 2, contentHeight / 2);
    if (contentHeight < kListBaseHeight) listHolder->setScale(contentHeight / kListBaseHeight);
    mainLayer->addChild(listHolder);

    scrollView = eng::ScrollView::create(eng::Size(visibleSize.width, contentHeight));
    scrollView->setName("challengeScroll");
    scrollView->setPosition(0, 0);
    scrollView->setBounceEnabled(true);
    scrollView->setScrollBarOpacity(kScrollBarOpacity);
    scrollView->setScrollBarColor(game->getThemeId() == GAME_THEME_WOOD ? game->getSEL_ThemeProperty().color13
                                                                         : kScrollBarColor);
    listHolder->addChild(scrollView);
}

void QuestListScene::addItemsInList() {
    manager->loadActiveChallenges();
    items = manager->getActiveChallenges();
    for (const auto& row : rows) row->removeFromParentAndCleanup(true);
    rows.clear();
    rowButtons.clear();
    const eng::Size view = scrollView->getContentSize();
    const float listHeight = static_cast<float>(getFooterHeight()) + kBottomRoom + kRowPitch * static_cast<float>(items.size());
    scrollView->setInnerContainerSize(eng::Size(view.width, std::max(view.height, listHeight)));
    scrollView->jumpToTop();
    int row = 0;
    for (const auto& [idx, value] : items) {
        if (value.getType() != eng::Value::Type::MAP) continue;
        addRow(row++, idx, value.asValueMap());
    }
}

void QuestListScene::addRow(int row, int idx, const eng::ValueMap& record) {
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    const GAME_THEME themeId = game->getThemeId();
    const bool isWood = themeId == GAME_THEME_WOOD;
    const eng::Size container = scrollView->getInnerContainerSize();

    eng::ImageView* background = themedImage(kRowImage);
    const eng::Size picture = background->getRenderer()->getContentSize();
    background->setScale9Enabled(true);
    background->setCapInsets(eng::Rect(kRowCapShare * picture.width, kRowCapShare * picture.height, kRowCapBand, kRowCapBand));
    background->setContentSize(kRowSize);
    background->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    background->setPosition(container.width / 2, container.height - (kRowPitch * static_cast<float>(row) + kFirstRowDrop));
    background->setTag(idx);
    background->setName("row" + std::to_string(idx));
    if (!isWood) background->setColor(theme.color3);
    background->setCascadeOpacityEnabled(true);
    background->setOpacity(0);
    scrollView->addChild(background);
    rows.emplace_back(background);

    eng::Sprite* icon = themedSprite(kRowIconImage);
    if (themeId == GAME_THEME_DARK) icon->setColor(theme.color5);
    if (themeId == GAME_THEME_WHITE) icon->setColor(theme.color20);
    icon->setPosition(icon->getContentSize().width / 2 + kIconInset, kRowMiddle);
    background->addChild(icon);

    const eng::Value& titleValue = eng::valueAt(record, challenges::kTitle);
    const std::string words = titleValue.getType() == eng::Value::Type::STRING ? titleValue.asString() : "";
    if (eng::Label* text = challenges::addText(background, words, kBoldFont, kTextSize,
                                               themeId == GAME_THEME_WHITE ? theme.color9 : theme.color1,
                                               eng::Vec2(kTextLeft, kRowMiddle))) {
        text->setName("rowText");
        text->setMaxLineWidth(kTextWidth);
        text->setHorizontalAlignment(eng::TextHAlignment::LEFT);
        text->setVerticalAlignment(eng::TextVAlignment::CENTER);
        text->setAnchorPoint(eng::Vec2(0, 0.5f));
        if (text->getContentSize().height > kTextMostHeight) text->setScale(kTextMostHeight / text->getContentSize().height);
    }

    eng::ImageView* button = themedImage(kRowButtonImage);
    button->setScale9Enabled(true);
    button->setContentSize(kButtonSize);
    button->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    button->setPosition(kButtonX, kRowMiddle);
    button->setTag(idx);
    button->setName("rowButton");
    if (!isWood) button->setColor(theme.color8);
    button->setCascadeOpacityEnabled(true);
    button->setTouchEnabled(true);
    button->addTouchEventListener(
        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { challengeTouchEvent(sender, type); });
    background->addChild(button);
    rowButtons.emplace_back(button);

    const int reward = rewardOf(record);
    // The wood theme's buttons are light: their labels take its dark text colour.
    const eng::Color3B textColor = isWood ? theme.color1 : theme.color10;
    if (manager->isChallengeCompleted(idx)) {
        if (eng::Label* claim = challenges::addText(button, "CLAIM", kBoldFont, kClaimSize, textColor,
                                                    eng::Vec2(kClaimX, kClaimHeightShare * kButtonSize.height))) {
            claim->setTag(kClaimTitleTag);
            claim->setAdditionalKerning(kLetterSpacing);
        }
        eng::Sprite* coin = themedSprite(kRewardCoinImage);
        coin->setTag(kClaimCoinTag);
        coin->setScale(kClaimCoinScale);
        button->addChild(coin);
        eng::Label* amount = challenges::addText(button, std::to_string(reward), kBoldFont, kClaimRewardSize, textColor, eng::Vec2());
        const float amountWidth = amount ? amount->getContentSize().width : 0;
        const float coinWidth = coin->getBoundingBox().size.width;
        const float left = (kButtonSize.width - (coinWidth + kClaimPairGap + amountWidth)) / 2;
        const float y = kClaimRewardHeightShare * kButtonSize.height;
        coin->setPosition(left + coinWidth / 2, y);
        if (amount) {
            amount->setTag(kClaimRewardTag);
            amount->setPosition(left + coinWidth + kClaimPairGap + amountWidth / 2, y);
        }
        // A reward claimed before this list was built shows dimmed.
        if (manager->isChallengeRedeemed(idx)) button->setOpacity(kClaimedOpacity);
    } else {
        eng::Sprite* coin = themedSprite(kRewardCoinImage);
        coin->setScale(kPlayCoinScale);
        coin->setAnchorPoint(eng::Vec2(0, 0.5f));
        coin->setPosition(kPlayCoinAt);
        button->addChild(coin);
        challenges::addText(button, std::to_string(reward), kBoldFont, kPlayRewardSize, textColor, kPlayRewardAt);
    }
}

std::vector<eng::Node*> QuestListScene::topParts() const {
    std::vector<eng::Node*> parts{backButton.get(), menuButton.get()};
    if (title) parts.push_back(title.get());
    return parts;
}

void QuestListScene::loadAnimation() {
    const eng::Vec2 rise(0, visibleSize.height - headerCenterY);
    for (eng::Node* node : topParts()) {
        const eng::Vec2 rest = node->getPosition();
        node->setPosition(rest + rise);
        node->runAction(eng::Spawn::create(eng::FadeTo::create(kSlideSeconds, kOpaque), eng::MoveTo::create(kSlideSeconds, rest)));
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        rows[k]->setOpacity(0);
        rows[k]->runAction(eng::Sequence::create(eng::DelayTime::create(kRowStagger * static_cast<float>(k)),
                                                 eng::FadeTo::create(kRowFadeSeconds, kOpaque)));
    }
    if (!items.empty()) return;
    const int nextStep = game->getCurrentLevel() / kLevelStep * kLevelStep + kLevelStep;
    char text[kMessageCapacity];
    if (manager->getTotalChallengesCount() < kChallengesPerLevelStep * nextStep)
        std::snprintf(text, sizeof text, "%s", kAllDoneText);
    else
        std::snprintf(text, sizeof text, kReachLevelFormat, nextStep);
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    message = challenges::addText(mainLayer, text, kBoldFont, kMessageSize,
                                  game->getThemeId() == GAME_THEME_WHITE ? theme.color9 : theme.color1,
                                  eng::Vec2(visibleSize.width / 2, kMessageHeightShare * visibleSize.height));
    if (!message) return;
    message->setName("emptyListMessage");
    message->setAdditionalKerning(kLetterSpacing);
    message->setOpacity(0);
    message->runAction(eng::Sequence::create(eng::DelayTime::create(kRowStagger), eng::FadeTo::create(kRowFadeSeconds, kOpaque)));
}

void QuestListScene::touchEvent(eng::Ref* sender, eng::Widget::TouchEventType type) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button || !isEnabled || isLeaving) return;
    switch (type) {
        case eng::Widget::TouchEventType::BEGAN: button->runAction(eng::ScaleTo::create(kPressSeconds, kPressedScale)); break;
        case eng::Widget::TouchEventType::CANCELLED: button->runAction(eng::ScaleTo::create(kPressSeconds, 1)); break;
        case eng::Widget::TouchEventType::MOVED: break;
        case eng::Widget::TouchEventType::ENDED:
            button->runAction(eng::ScaleTo::create(kPressSeconds, 1));
            if (button->getTag() == kMenuTag) {
                if (MenuDialog* menu = MenuDialog::createDialog(this, false)) {
                    menu->setCloseCallback([this](RDialog::D_EventType event) { dialogCloseEvent(event); });
                    menu->show();
                }
            } else if (button->getTag() == kBackTag) {
                game->playSound(kClickSound);
                exitAnimation(DESTINATION_HOME, 0);
            }
            break;
    }
}

void QuestListScene::challengeTouchEvent(eng::Ref* sender, eng::Widget::TouchEventType type) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button || !isEnabled || isLeaving) return;
    switch (type) {
        case eng::Widget::TouchEventType::BEGAN: button->runAction(eng::ScaleTo::create(kPressSeconds, kRowPressedScale)); break;
        case eng::Widget::TouchEventType::CANCELLED: button->runAction(eng::ScaleTo::create(kPressSeconds, 1)); break;
        case eng::Widget::TouchEventType::MOVED: break;
        case eng::Widget::TouchEventType::ENDED: {
            game->playSound(kClickSound);
            const int idx = button->getTag();
            auto it = items.find(idx);
            if (it != items.end() && it->second.getType() == eng::Value::Type::MAP && !it->second.asValueMap().empty()) {
                if (!manager->isChallengeCompleted(idx))
                    exitAnimation(DESTINATION_CHALLENGE, idx);
                else if (!manager->isChallengeRedeemed(idx))
                    claimAt(idx, button);
            }
            button->runAction(eng::ScaleTo::create(kPressSeconds, 1));
            break;
        }
    }
}

void QuestListScene::claimAt(int idx, eng::Node* button) {
    const int reward = rewardOf(items[idx].asValueMap());
    manager->setRedeemChallengeAt(idx);
    game->addCoinsCount(reward);
    button->setOpacity(kClaimedOpacity);
    const eng::Vec2 from(visibleSize.width / 2, kRisingFromShare * visibleSize.height);
    const eng::Vec2 to(visibleSize.width / 2, kRisingToShare * visibleSize.height);
    if (RLabel* label = showRisingCoins(reward, from, to, game->getSEL_ThemeProperty().color1, "claimLabel"))
        label->setAdditionalKerning(kLetterSpacing);
}

void QuestListScene::dialogCloseEvent(RDialog::D_EventType event) {
    if (event == RDialog::D_EVENT_CREDITS) exitAnimation(DESTINATION_CREDITS, 0);
}

void QuestListScene::exitAnimation(int destination, int idx) {
    if (isLeaving) return;
    isLeaving = true;
    const eng::Vec2 rise(0, visibleSize.height - headerCenterY);
    for (eng::Node* node : topParts())
        node->runAction(eng::Spawn::create(eng::FadeTo::create(kSlideSeconds, 0), eng::MoveBy::create(kSlideSeconds, rise)));
    for (std::size_t k = 0; k < rows.size(); ++k)
        rows[k]->runAction(eng::Sequence::create(eng::DelayTime::create(kRowStagger * static_cast<float>(k)),
                                                 eng::FadeTo::create(kRowFadeSeconds, 0)));
    scheduleOnce(
        [this, destination, idx](float) {
            game->saveData();
            eng::Director* director = eng::Director::getInstance();
            if (destination == DESTINATION_CREDITS) {
                if (eng::Scene* credits = screens::createCredits()) director->replaceScene(credits);
            } else if (destination == DESTINATION_CHALLENGE) {
                if (eng::Scene* board = ChallengeGameScene::createScene(idx)) director->replaceScene(board);
            } else {
                screens::goToHomeScreen();
                PCShowFullscreenAd("home", true);
            }
        },
        kLeaveDelay, kLeaveKey);
}

void QuestListScene::onBackButtonPressed() {
    if (isLeaving) return;
    isLeaving = true;
    screens::goToHomeScreen();
    PCShowFullscreenAd("home", true);
}
