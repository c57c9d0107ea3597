#include "ui/HomeScene.h"

#include <cstdio>
#include <functional>

#include "app/RLabel.h"
#include "app/Screens.h"
#include "challenges/ChallengeManager.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "core/StoredKeys.h"
#include "core/ThemeSelector.h"
#include "eng/Actions.h"
#include "eng/Application.h"
#include "eng/Button.h"
#include "eng/Director.h"
#include "eng/Label.h"
#include "eng/ProgressTimer.h"
#include "eng/Sprite.h"
#include "eng/SpriteFrame.h"
#include "eng/TextureCache.h"
#include "eng/UserDefault.h"
#include "host/HostBridge.h"
#include "ui/ExitDialog.h"
#include "ui/MenuDialog.h"
#include "ui/PopUpMessage.h"
#include "ui/ShopDialog.h"
#include "ui/TitleLetters.h"

namespace {

constexpr std::uint8_t kOpaque = 255;
constexpr std::uint8_t kTransparent = 0;
// The alpha of 0 keeps the box itself unseen; it only carries and scales its children.
const eng::Color4B kLayoutBoxColor(22, 247, 242, 0);
constexpr int kBoxZ = 1;
// The ring lies above the play button, which is added without a z of its own, and the labels lie
// above the ring.
constexpr int kRingZ = 1;
constexpr int kLabelZ = 2;

// The logo.
constexpr const char* kLogoFont = "OpenSans-ExtraBold.ttf";
// The two words give nine letters for a palette of eight colours, so the last letter starts in the
// same colour as the first.
constexpr const char* kBigWord = "PIP";
constexpr const char* kSmallWord = "STACKS";
constexpr float kBigWordSize = 130;
constexpr float kSmallWordSize = 60;
constexpr float kLogoKerning = 2;
constexpr float kLogoGap = 10;
const eng::Size kDarkShadowOffset(5, -6);
constexpr const char* kWoodLogoFrame = "logo-wood.png";
constexpr float kLogoStartDelay = 0.4f;
constexpr float kLogoHopInterval = 5;
// With eight colours a letter needs 32 seconds to walk through them all.
constexpr float kTintStepSeconds = 4;
const eng::Color3B kLogoMint(135, 215, 183);

// The tabs.
constexpr int kChallengesTabImage = 14;
constexpr int kLeaderboardTabImage = 15;
constexpr int kBadgeImage = 23;
const eng::Size kTabSize(155, 130);
const eng::Vec2 kTrophyOnTab(94, 65);
const eng::Vec2 kChallengesBadgeOnTab(150, 125);
const eng::Vec2 kLeaderboardIconOnTab(61, 65);
const eng::Vec2 kLeaderboardBadgeOnTab(5, 125);
constexpr const char* kTrophyFrameFormat = "trophy%02d.png";
constexpr int kTrophyFrames = 15;
constexpr const char* kLeaderboardFrameFormat = "leaderboard_0%02d.png";
constexpr int kLeaderboardFrames = 47;
// At this rate the 15 trophy frames loop in about half a second and the 47 leaderboard frames in
// about 1.6 seconds.
constexpr float kIconFramesPerSecond = 29;

// The play button and the level.
constexpr int kPlayButtonImage = 16;
constexpr int kLevelRingImage = 17;
constexpr const char* kLevelFont = "OpenSans-SemiBold.ttf";
constexpr float kLevelSize = 155;
constexpr float kLevelAbove = 30;
constexpr float kWidestLevel = 280;
constexpr const char* kCaptionFont = "OpenSans-Bold.ttf";
constexpr float kLevelCaptionSize = 30;
constexpr float kLevelCaptionKerning = 3;
constexpr float kLevelCaptionBelow = 75;

// The row of round buttons.
constexpr int kRoundButtonImage = 18;
const eng::Size kRoundButtonSize(124, 124);
constexpr float kRowCaptionSize = 22;
// Measured from the button's middle: the button reaches 62 down, so the caption's middle is 24
// below its edge.
constexpr float kRowCaptionBelow = 86;
struct RowButton {
    int tag;
    int iconImage;
    float iconScale;
    const char* caption;
    const char* name;
};
// The order is the order on the screen, since buildBottomRow pairs entry i with
// layout.rowButtons[i]. That array holds four places, so another entry here needs another place
// there.
constexpr RowButton kRow[] = {
    {HomeScene::kMoreAppsTag, 19, 1.35f, "MORE APPS", "moreAppsButton"},
    {HomeScene::kStoreTag, 20, 1.3f, "STORE", "storeButton"},
    {HomeScene::kMenuTag, 21, 1.25f, "MENU", "menuButton"},
    {HomeScene::kThemeTag, 22, 1.1f, "THEME", "themeButton"},
};

// The entrance and the exit.
constexpr int kEntranceActionTag = 0x4853;
constexpr int kPressActionTag = 0x4850;
constexpr float kFadeInSeconds = 0.6f;
constexpr float kRowRiseSeconds = 0.3f;
constexpr float kRingDelay = 1;
constexpr float kRingFillSeconds = 1;
// The tabs start at 0.7 seconds and arrive at 1.3, so the badges, which wait until 1.5, pop up on
// tabs that already stand still.
constexpr float kTabsDelay = 0.7f;
constexpr float kTabsSlideSeconds = 0.6f;
constexpr float kBadgesDelay = 1.5f;
constexpr float kBadgePopScale = 1.1f;
constexpr float kBadgeGrowSeconds = 0.1f;
constexpr float kBadgeSettleSeconds = 0.05f;
constexpr float kBadgeTapGrowSeconds = 0.05f;
constexpr float kBadgeTapShrinkSeconds = 0.1f;
constexpr float kExitSeconds = 0.3f;
// Longer than kExitSeconds, so the page has finished fading 0.1 seconds before the scene is
// replaced.
constexpr float kLeaveDelay = 0.4f;

// Touches.
constexpr float kPressedScale = 1.1f;
constexpr float kPressSeconds = 0.1f;
constexpr float kPressTintSeconds = 0.2f;

// The daily bonus and the greeting.
constexpr float kDailyBonusDelay = 1.5f;
// Once the screen before has gone, the pictures that nothing on screen holds (the loading
// screen's logo, the board's grid, the wood background in the other themes) are let go of: on a
// phone they would sit in graphics memory all the while. The board loads what it needs again.
constexpr float kDropUnusedPicturesDelay = 0.5f;
constexpr const char* kDropUnusedPicturesKey = "dropUnusedPictures";
const eng::Vec2 kBonusStartShare(0.5f, 0.6f);
const eng::Vec2 kBonusEndShare(0.5f, 0.75f);
constexpr float kPromptDelay = 0.5f;
// Both limits are compared with "less than": the offer can come at counts of 0 to 6, and after 0
// or 1 closes.
constexpr int kMostInterstitialsForOffer = 7;
constexpr int kMostOfferCloses = 2;
constexpr int kSessionAgeForExitNotice = 30;

/// The colours the logo's letters walk through, from the selected theme.
std::vector<eng::Color3B> logoPalette(const ThemeProperty& theme) {
    return {theme.color23, theme.color24, theme.color25, theme.color26,
            theme.color27, kLogoMint,     theme.color14, theme.color22};
}

/// The frames of a looping icon animation; null when the sheet lacks them.
eng::Action* iconAnimation(const char* format, int frameCount) {
    // Frames the sheet lacks are left out, which makes the loop shorter instead of failing. The
    // numbering starts at 0, so the trophy runs from trophy00.png to trophy14.png.
    std::vector<eng::SpriteFrame*> frames;
    char name[32];
    for (int i = 0; i < frameCount; ++i) {
        std::snprintf(name, sizeof name, format, i);
        if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
            frames.push_back(frame);
    }
    eng::Animate* animate = eng::Animate::create(eng::Animation::create(frames, 1 / kIconFramesPerSecond));
    return animate ? eng::RepeatForever::create(animate) : nullptr;
}

// Tags an action inside a nested call and hands it back; the action must not be null.
eng::Action* tagged(eng::Action* action, int tag) {
    action->setTag(tag);
    return action;
}

}  // namespace

HomeScene* HomeScene::createScene() { return eng::createAutoreleased<HomeScene>(); }

bool HomeScene::init() {
    if (!RScene::init()) return false;
    setName("HomeScene");
    // Only the leaves and the logo move here once the player stops touching.
    setRestsWhenStill(true);
    ChallengeManager::getInstance()->loadActiveChallenges();
    game->setGameDifficulty(kHomeDifficulty);
    layout = home::computeHomeLayout(
        {visibleSize.width, headerHeight, static_cast<float>(getFooterHeight()), middleHeight});
    buildLayoutBox();
    buildLogo();
    buildTabs();
    buildPlayButton();
    buildBottomRow();
    entranceAnimation();
    PCSetUserScore(game->getGameHighScore());
    scheduleOnce([this](float) { runDailyBonus(); }, kDailyBonusDelay, kDailyBonusKey);
    scheduleOnce([](float) { eng::TextureCache::getInstance()->removeUnusedTextures(); }, kDropUnusedPicturesDelay,
                 kDropUnusedPicturesKey);
    chooseGreetingPrompt();
    return true;
}

// Building the screen.

void HomeScene::buildLayoutBox() {
    layoutBox = eng::LayerColor::create(kLayoutBoxColor, visibleSize.width, layout.boxHeight);
    layoutBox->setName("homeLayoutBox");
    // The position is the box's lower left corner before scaling. With the default metrics the box
    // is 800 by 1036 with its centre at (400, 640), which gives (0, 122).
    layoutBox->setPosition(layout.boxCentre - eng::Vec2(visibleSize.width / 2, layout.boxHeight / 2));
    layoutBox->setScale(layout.boxScale);
    addChild(layoutBox, kBoxZ);
}

// Every button gets the same listener, and touchEvent tells them apart by tag. The result is null
// when the button can't be created, which callers check before styling it.
eng::Button* HomeScene::addButton(int imageId, int tag, const eng::Vec2& position, const char* name) {
    eng::Button* button =
        eng::Button::create(ThemeSelector::getInstance()->getImageName(imageId), "", "", eng::TextureResType::PLIST);
    if (!button) return nullptr;
    button->setTag(tag);
    button->setName(name);
    button->setPosition(position);
    // Passes the button's opacity on to its icon and badge, so fading the button fades them too.
    button->setCascadeOpacityEnabled(true);
    button->addTouchEventListener([this](eng::Ref* sender, eng::Widget::TouchEventType type) { touchEvent(sender, type); });
    layoutBox->addChild(button);
    return button;
}

RLabel* HomeScene::addLabel(const std::string& text, const char* font, float size, const eng::Vec2& position,
                            const char* name) {
    RLabel* label = RLabel::create(text, font, size);
    if (!label) return nullptr;
    label->setName(name);
    label->setPosition(position);
    layoutBox->addChild(label, kLabelZ);
    return label;
}

void HomeScene::buildLogo() {
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    const bool isWood = game->getThemeId() == GAME_THEME_WOOD;
    logoDropDistance = layout.logoDrop;
    bigWord = addLabel(kBigWord, kLogoFont, kBigWordSize, {}, "logoBigWord");
    smallWord = addLabel(kSmallWord, kLogoFont, kSmallWordSize, {}, "logoSmallWord");
    if (isWood) {
        // The wood theme shows its carved logo; the words stay, unseen.
        for (RLabel* word : {bigWord, smallWord})
            if (word) word->setOpacity(kTransparent);
        woodLogo = eng::Sprite::createWithSpriteFrameName(kWoodLogoFrame);
        if (woodLogo) {
            woodLogo->setName("woodLogo");
            woodLogo->setPosition(layout.woodLogo);
            woodLogo->setOpacity(kTransparent);
            layoutBox->addChild(woodLogo, kLabelZ);
        }
        // No letters have been collected at this point, and an empty logoLetters keeps
        // entranceAnimation from scheduling the fall and the hops.
        return;
    }
    if (!bigWord || !smallWord) return;
    for (RLabel* word : {bigWord, smallWord}) {
        // Kerning widens the words, so it is set before their widths are measured for centring.
        word->setAdditionalKerning(kLogoKerning);
        if (game->getThemeId() == GAME_THEME_DARK) word->enableShadow(eng::Color4B::BLACK, kDarkShadowOffset);
    }
    // The two words and their gap are centred as one group. On a screen 800 wide, words of 250 and
    // 330 make a group of 590 that starts at 105, with the middles at 230 and 530.
    const float groupWidth = bigWord->getContentSize().width + kLogoGap + smallWord->getContentSize().width;
    const float left = (visibleSize.width - groupWidth) / 2;
    // The words are placed above their resting height by the drop distance; logoFallingAnimation
    // later passes the same distance on for the fall.
    bigWord->setPosition(left + bigWord->getContentSize().width / 2, layout.bigWordY + logoDropDistance);
    smallWord->setPosition(left + groupWidth - smallWord->getContentSize().width / 2,
                           layout.smallWordY + logoDropDistance);

    const std::vector<eng::Color3B> palette = logoPalette(theme);
    for (RLabel* word : {bigWord, smallWord}) {
        for (std::size_t i = 0; i < word->getStringLength(); ++i) {
            eng::LabelLetter* letter = word->getLetter(i);
            if (!letter) continue;
            // The index runs on across both words and counts only letters that exist, so a missing
            // one does not use up a colour.
            const std::size_t k = logoLetters.size();
            letter->setOpacity(kTransparent);
            letter->setColor(palette[k % palette.size()]);
            // The walk starts with the colour after the letter's own and, at the last step, comes
            // back to its own, because (k + 8) % 8 is k again. The repeat therefore begins without
            // a jump in colour.
            std::vector<eng::FiniteTimeAction*> walk;
            for (std::size_t step = 1; step <= palette.size(); ++step)
                walk.push_back(eng::TintTo::create(kTintStepSeconds, palette[(k + step) % palette.size()]));
            letter->runAction(eng::RepeatForever::create(eng::Sequence::create(walk)));
            logoLetters.push_back(letter);
        }
    }
}

void HomeScene::buildTabs() {
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    const bool isWood = game->getThemeId() == GAME_THEME_WOOD;
    ChallengeManager* challenges = ChallengeManager::getInstance();
    // The badge marks unlocks since the last visit: with 3 stored and 5 unlocked it shows. Tapping
    // the tab stores the current total, so the two are equal until something new is unlocked.
    const bool hasNewChallenges =
        challenges->getActiveChallengesCount() > 0 &&
        game->getUserDataIntForKey(keys::kUnlockedChallengesOld, 0) < challenges->getTotalUnlockedChallenges();
    // The default of true gives the badge to a player for whom nothing has been stored yet.
    const bool hasNewBest = game->getUserDataBoolForKey(keys::kHighScoreNotify, true);

    // Describes one tab so that a single loop can build both. The button and badge fields point at
    // the scene's members, which the loop fills in; slide is the signed offset from the resting
    // place to the start, negative on the left.
    struct Tab {
        eng::Button** button;
        eng::Sprite** badge;
        int image;
        int tag;
        eng::Vec2 rest;
        float slide;
        const char* name;
        const char* iconFormat;
        int iconFrames;
        eng::Vec2 iconAt;
        eng::Vec2 badgeAt;
        bool hasBadge;
    };
    const Tab tabs[] = {
        {&challengesTab, &challengesBadge, kChallengesTabImage, kChallengesTag, layout.challengesTab, -layout.tabSlide,
         "challengesTab", kTrophyFrameFormat, kTrophyFrames, kTrophyOnTab, kChallengesBadgeOnTab, hasNewChallenges},
        {&leaderboardTab, &leaderboardBadge, kLeaderboardTabImage, kLeaderboardTag, layout.leaderboardTab,
         layout.tabSlide, "leaderboardTab", kLeaderboardFrameFormat, kLeaderboardFrames, kLeaderboardIconOnTab,
         kLeaderboardBadgeOnTab, hasNewBest},
    };
    for (const Tab& tab : tabs) {
        // At box scale 1 the left tab rests at x 40 and starts at -60; entranceAnimation moves it
        // back by the same tabSlide.
        eng::Button* button = addButton(tab.image, tab.tag, tab.rest + eng::Vec2(tab.slide, 0), tab.name);
        *tab.button = button;
        if (!button) continue;
        button->setScale9Enabled(true);
        button->setContentSize(kTabSize);
        button->setOpacity(kTransparent);
        if (!isWood) button->setColor(theme.color3);

        char firstFrame[32];
        std::snprintf(firstFrame, sizeof firstFrame, tab.iconFormat, 0);
        if (eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(firstFrame)) {
            icon->setName("tabIcon");
            icon->setPosition(tab.iconAt);
            // Only the leaderboard icon is tinted; the trophy keeps the colours of its picture.
            if (!isWood && tab.tag == kLeaderboardTag) icon->setColor(theme.color1);
            button->addChild(icon);
            if (eng::Action* animation = iconAnimation(tab.iconFormat, tab.iconFrames)) icon->runAction(animation);
        }
        eng::Sprite* badge =
            eng::Sprite::createWithSpriteFrameName(ThemeSelector::getInstance()->getImageName(kBadgeImage));
        *tab.badge = badge;
        if (!badge) continue;
        badge->setName("tabBadge");
        badge->setPosition(tab.badgeAt);
        // Both badges start at scale 0, and visibility records whether there is news:
        // entranceAnimation and onRelease check isVisible() and leave a hidden badge alone.
        badge->setScale(0);
        badge->setVisible(tab.hasBadge);
        if (!isWood) badge->setColor(theme.color19);
        button->addChild(badge, kLabelZ);
    }
}

void HomeScene::buildPlayButton() {
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    const bool isWood = game->getThemeId() == GAME_THEME_WOOD;
    playButton = addButton(kPlayButtonImage, kPlayTag, layout.playButton, "playButton");
    if (playButton) {
        if (!isWood) playButton->setColor(theme.color3);
        // Only nodes that were really created go into the list, so the entrance and the exit can
        // walk it without null checks.
        centreElements.push_back(playButton);
    }
    if (eng::Sprite* ringPicture =
            eng::Sprite::createWithSpriteFrameName(ThemeSelector::getInstance()->getImageName(kLevelRingImage))) {
        levelRing = eng::ProgressTimer::create(ringPicture);
        levelRing->setName("levelRing");
        levelRing->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        levelRing->setPosition(layout.playButton);
        // The ring stays empty until entranceAnimation fills it to the player's progress.
        levelRing->setPercentage(0);
        if (!isWood) levelRing->setColor(theme.color26);
        layoutBox->addChild(levelRing, kRingZ);
        centreElements.push_back(levelRing);
    }
    const int level = game->getCurrentLevel();
    levelNumber = addLabel(std::to_string(level), kLevelFont, kLevelSize,
                           {home::levelNumberX(level, visibleSize.width), layout.playButton.y + kLevelAbove},
                           "levelNumber");
    if (levelNumber) {
        const float width = levelNumber->getContentSize().width;
        // A number 350 wide is scaled by 0.8 to fit 280; narrower ones keep their size.
        if (width > kWidestLevel) levelNumber->setScale(kWidestLevel / width);
    }
    levelCaption = addLabel("LEVEL", kCaptionFont, kLevelCaptionSize,
                            {visibleSize.width / 2, layout.playButton.y - kLevelCaptionBelow}, "levelCaption");
    if (levelCaption) levelCaption->setAdditionalKerning(kLevelCaptionKerning);
    for (RLabel* label : {levelNumber, levelCaption}) {
        if (!label) continue;
        // The same colour to which touchEvent tints the labels back after a cancelled press, so
        // both places have to agree.
        label->setColor(theme.color1);
        centreElements.push_back(label);
    }
}

void HomeScene::buildBottomRow() {
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    const bool isWood = game->getThemeId() == GAME_THEME_WOOD;
    for (std::size_t i = 0; i < std::size(kRow); ++i) {
        const RowButton& row = kRow[i];
        // Button and caption both start rowRise below their places, and entranceAnimation lifts
        // them by that same amount.
        const eng::Vec2 start = layout.rowButtons[i] - eng::Vec2(0, layout.rowRise);
        if (eng::Button* button = addButton(kRoundButtonImage, row.tag, start, row.name)) {
            button->setScale9Enabled(true);
            button->setContentSize(kRoundButtonSize);
            if (!isWood) button->setColor(theme.color8);
            if (eng::Sprite* icon =
                    eng::Sprite::createWithSpriteFrameName(ThemeSelector::getInstance()->getImageName(row.iconImage))) {
                icon->setName("icon");
                icon->setPosition(kRoundButtonSize.width / 2, kRoundButtonSize.height / 2);
                icon->setScale(row.iconScale);
                if (!isWood) icon->setColor(theme.color10);
                button->addChild(icon);
            }
            rowElements.push_back(button);
        }
        // The caption is a child of the box and not of the button, so it keeps its size when a
        // press enlarges the button. It has to be in rowElements itself to rise and fade along.
        if (RLabel* caption = addLabel(row.caption, kCaptionFont, kRowCaptionSize,
                                       start - eng::Vec2(0, kRowCaptionBelow), "rowCaption")) {
            caption->setColor(theme.color1);
            rowElements.push_back(caption);
        }
    }
}

// The entrance.

void HomeScene::entranceAnimation() {
    for (eng::Node* element : centreElements) {
        element->setOpacity(kTransparent);
        element->runAction(tagged(eng::FadeIn::create(kFadeInSeconds), kEntranceActionTag));
    }
    for (eng::Node* element : rowElements) {
        element->setOpacity(kTransparent);
        // The rise takes half as long as the fade, so the row already stands in place while it is
        // still growing clearer.
        element->runAction(tagged(eng::Spawn::create(eng::FadeIn::create(kFadeInSeconds),
                                                     eng::MoveBy::create(kRowRiseSeconds, {0, layout.rowRise})),
                                  kEntranceActionTag));
    }
    if (levelRing) {
        // The ring waits one second and then fills for another, so it shows the progress two
        // seconds after the entrance begins.
        const float progress = game->getLevelProgress(game->getPlayerXp());
        levelRing->runAction(tagged(
            eng::Sequence::create(eng::DelayTime::create(kRingDelay), eng::ProgressTo::create(kRingFillSeconds, progress)),
            kEntranceActionTag));
    }
    for (eng::Button* tab : {challengesTab, leaderboardTab}) {
        if (!tab) continue;
        // The opposite sign of the slide in buildTabs: the left tab moves right and the right tab
        // moves left.
        const float towardsCentre = tab == challengesTab ? layout.tabSlide : -layout.tabSlide;
        tab->runAction(tagged(eng::Sequence::create(eng::DelayTime::create(kTabsDelay),
                                                    eng::Spawn::create(eng::MoveBy::create(kTabsSlideSeconds,
                                                                                           {towardsCentre, 0}),
                                                                       eng::FadeIn::create(kTabsSlideSeconds))),
                              kEntranceActionTag));
    }
    for (eng::Sprite* badge : {challengesBadge, leaderboardBadge}) {
        if (!badge || !badge->isVisible()) continue;
        badge->runAction(tagged(eng::Sequence::create(eng::DelayTime::create(kBadgesDelay),
                                                      eng::ScaleTo::create(kBadgeGrowSeconds, kBadgePopScale),
                                                      eng::ScaleTo::create(kBadgeSettleSeconds, 1)),
                                kEntranceActionTag));
    }
    if (woodLogo) woodLogo->runAction(tagged(eng::FadeIn::create(kFadeInSeconds), kEntranceActionTag));
    if (!logoLetters.empty()) scheduleOnce([this](float) { logoFallingAnimation(); }, kLogoStartDelay, kLogoFallingKey);
}

void HomeScene::logoFallingAnimation() {
    title_letters::fallIn(logoLetters, logoDropDistance, kEntranceActionTag);
    // The hops are scheduled here and not with the rest of the entrance, so their interval counts
    // from the start of the fall. exitAnimation cancels both by key.
    schedule([this](float) { logoHopAnimation(); }, kLogoHopInterval, kLogoHopKey);
}

// The hop carries the entrance tag as well, so exitAnimation can stop one that is under way.
void HomeScene::logoHopAnimation() { title_letters::hop(logoLetters, kEntranceActionTag); }

// Touches.

void HomeScene::touchEvent(eng::Ref* sender, eng::Widget::TouchEventType type) {
    // Once the page is leaving, a second tap must not start another way out while the first one is
    // waiting.
    if (isLeaving || !isEnabled) return;
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    using Type = eng::Widget::TouchEventType;
    if (tag == kPlayTag) {
        const ThemeProperty theme = game->getSEL_ThemeProperty();
        // The play button does not grow; its labels change colour instead. A release leaves them
        // in the pressed colour and goes straight on to onRelease.
        if (type == Type::BEGAN || type == Type::CANCELLED) {
            const eng::Color3B colour = type == Type::BEGAN ? theme.color17 : theme.color1;
            for (RLabel* label : {levelNumber, levelCaption}) {
                if (!label) continue;
                label->stopAllActionsByTag(kPressActionTag);
                label->runAction(tagged(eng::TintTo::create(kPressTintSeconds, colour), kPressActionTag));
            }
        } else if (type == Type::ENDED) {
            onRelease(tag, button);
        }
        return;
    }
    // A moving finger is skipped because the scaling below treats whatever is not BEGAN as the end
    // of a press and would shrink the button under the finger.
    if (type == Type::MOVED) return;
    // Stops the previous press animation so that two scalings don't pull at the button together;
    // the entrance has another tag and runs on.
    button->stopAllActionsByTag(kPressActionTag);
    button->runAction(
        tagged(eng::ScaleTo::create(kPressSeconds, type == Type::BEGAN ? kPressedScale : 1.0f), kPressActionTag));
    if (type == Type::ENDED) onRelease(tag, button);
}

void HomeScene::onRelease(int tag, eng::Node*) {
    switch (tag) {
        case kPlayTag:
            game->playSound(kClickSound);
            goToGameScreen();
            break;
        case kStoreTag:
            // A null store is simply not shown, and the home screen stays as it is.
            if (ShopDialog* store = ShopDialog::createDialog(this)) store->show();
            break;
        case kMoreAppsTag: eng::Application::openURL(kMoreAppsUrl); break;
        case kMenuTag:
            if (MenuDialog* menu = MenuDialog::createDialog(this, false)) {
                menu->setCloseCallback([this](RDialog::D_EventType event) { dialogCloseEvent(event); });
                menu->show();
            }
            break;
        case kLeaderboardTag:
            game->playSound(kClickSound);
            if (leaderboardBadge && leaderboardBadge->isVisible()) {
                // A tap can come before the badge's delayed entrance pop, which would otherwise
                // run against this one. The sequence ends by hiding the badge, so the next tap
                // skips this block.
                leaderboardBadge->stopAllActions();
                leaderboardBadge->runAction(eng::Sequence::create(eng::ScaleTo::create(kBadgeTapGrowSeconds, kBadgePopScale),
                                                                  eng::ScaleTo::create(kBadgeTapShrinkSeconds, 0),
                                                                  eng::Hide::create()));
            }
            PCShowLeaderboard();
            break;
        case kChallengesTag:
            game->playSound(kClickSound);
            // Stores what the player has now been told about, which is the number buildTabs
            // compares with when it decides on the badge.
            game->setUserDataIntForKey(keys::kUnlockedChallengesOld,
                                       ChallengeManager::getInstance()->getTotalUnlockedChallenges());
            goToQuestScreen();
            break;
        case kThemeTag:
            game->playSound(kClickSound);
            switchTheme();
            break;
        default: break;
    }
}

void HomeScene::switchTheme() {
    game->updateThemeId(GAME_THEME_DARK);
    setBGImage();
    themeChange();
    const bool isDark = game->getThemeId() == GAME_THEME_DARK;
    PCTrackEvent("theme_change", game->valueMapToJSONString({{"theme", isDark ? "dark" : "white"}}).c_str(), 1);
}

// Colours and pictures are chosen while the screen is being built, so a new theme is shown by
// going to the home screen again.
void HomeScene::themeChange() { screens::goToHomeScreen(); }

// Leaving.

void HomeScene::exitAnimation() {
    // Set before anything else, since touchEvent and the delayed prompts look at this flag.
    isLeaving = true;
    dropWaitingDialogs();
    // A fall or hop that came due during the fade would start moving the letters again.
    unschedule(kLogoFallingKey);
    unschedule(kLogoHopKey);
    for (eng::Button* tab : {challengesTab, leaderboardTab}) {
        if (!tab) continue;
        // An entrance that is still running would work against the exit's movement and fade, so it
        // is stopped first.
        tab->stopAllActionsByTag(kEntranceActionTag);
        const float outwards = tab == challengesTab ? -layout.tabSlide : layout.tabSlide;
        tab->runAction(eng::Spawn::create(eng::MoveBy::create(kExitSeconds, {outwards, 0}), eng::FadeOut::create(kExitSeconds)));
    }
    std::vector<eng::Node*> fading(centreElements.begin(), centreElements.end());
    fading.insert(fading.end(), rowElements.begin(), rowElements.end());
    fading.insert(fading.end(), logoLetters.begin(), logoLetters.end());
    if (woodLogo) fading.push_back(woodLogo);
    for (eng::Node* element : fading) {
        // Stops the fade-in, the rise or the ring's filling, whichever still runs. The letters'
        // colour walk has no entrance tag and goes on while they fade.
        element->stopAllActionsByTag(kEntranceActionTag);
        element->runAction(eng::EaseCircleOut::create(eng::FadeTo::create(kExitSeconds, kTransparent)));
    }
}

// Fades the page and replaces the scene after kLeaveDelay. The destination is a plain function
// pointer, so a free function or a lambda without captures fits. It is called only when the delay
// is over, so the next scene is not created while the fade runs.
void HomeScene::leaveAfterExit(const char* key, eng::Scene* (*destination)()) {
    exitAnimation();
    scheduleOnce(
        [destination](float) {
            if (eng::Scene* next = destination()) eng::Director::getInstance()->replaceScene(next);
        },
        kLeaveDelay, key);
}

void HomeScene::goToGameScreen() {
    // Decoded while the screen slides out, not on the main thread as the board is built.
    screens::preloadBoardPictures();
    leaveAfterExit(kGoToGameKey, &screens::createEndlessBoard);
}

void HomeScene::goToQuestScreen() { leaveAfterExit(kGoToQuestListKey, &screens::createChallengeList); }

void HomeScene::dialogCloseEvent(RDialog::D_EventType event) {
    // Only the credits event leads away from here; after other events the home screen just stays.
    if (event == RDialog::D_EVENT_CREDITS) leaveAfterExit(kGoToCreditsKey, &screens::createCredits);
}

void HomeScene::onBackButtonPressed() {
    if (game->getSessionAdTimer() > kSessionAgeForExitNotice) PCHandleGameExit();
    if (ExitDialog* exit = ExitDialog::createDialog(this)) exit->show();
}

// The daily bonus and the greeting.

void HomeScene::runDailyBonus() {
    // A clock set back leaves the stored time in the future; the difference is then negative,
    // which counts as "just now": no bonus, and the time stored below starts the count afresh.
    const int secondsSince = game->getTimeDifferenceInSecWithkey(keys::kLastClosedTime);
    // The comparison is strict, so a difference of exactly kDailyBonusAfterSeconds gives nothing
    // yet.
    if (secondsSince > kDailyBonusAfterSeconds) {
        game->addCoinsCount(kDailyBonusCoins);
        showBonusLabel(kDailyBonusCoins);
    }
    // The time is stored on each run, with or without a bonus, so the wait counts from the last
    // time this ran and not from the last bonus.
    userDefault->setIntegerForKey(keys::kLastClosedTime, game->getTimeInSec());
}

void HomeScene::showBonusLabel(int coins) {
    // The home screen's labels are all in the theme's text colour; the bonus is one of them.
    showRisingCoins(coins, {visibleSize.width * kBonusStartShare.x, visibleSize.height * kBonusStartShare.y},
                    {visibleSize.width * kBonusEndShare.x, visibleSize.height * kBonusEndShare.y},
                    game->getSEL_ThemeProperty().color1, "dailyBonusLabel");
}

// Plans at most one prompt, and only when the player comes from a game. The full-screen ad offer
// is tried first; if one of its conditions fails, the challenge reminder gets its turn.
void HomeScene::chooseGreetingPrompt() {
    if (!game->getFromGameScreen()) return;
    // A prompt planned before the player left is dropped with the screen, and the flags stay as
    // they were so the greeting can come the next time.
    if (!game->getInterstitialPendingShown() && game->getInterstitialPopupInHome() && !game->getIsFreemium() &&
        PCIsAdAvailable(kAdKindFullscreen) && game->getInterstitialCount() < kMostInterstitialsForOffer &&
        game->getInterstitialPopUpClose() < kMostOfferCloses) {
        scheduleOnce(
            [this](float) {
                // The exit does not cancel this callback by its key, so it has to check for itself
                // that the page is still staying.
                if (isLeaving) return;
                if (PopUpMessage* offer = PopUpMessage::createPopUp(this, POPUP_INTERSTITIAL)) offer->show();
                // The flags change here, after the delay, whether or not the pop-up could be
                // created, so a failed one is not tried again on the next visit.
                game->setFromGameScreen(false);
                game->setInterstitialPendingShown(true);
            },
            kPromptDelay, kInterstitialPromptKey);
        // Returning here keeps the reminder from being planned on top of the offer.
        return;
    }
    const int option = game->getUserDataIntForKey(keys::kPopUpOption, keys::kDefaultPopUpOption);
    // An option equal to kMostChallengeReminders still passes; the reminder stops only once the
    // stored number is above it.
    if (option > kMostChallengeReminders || game->getChallengePendingShown()) return;
    // Unlike the flags, this count goes up when the reminder is planned, so one that the player
    // leaves behind before it appears is counted too.
    game->setUserDataIntForKey(keys::kPopUpOption, option + 1);
    scheduleOnce(
        [this](float) {
            if (isLeaving) return;
            if (PopUpMessage* reminder = PopUpMessage::createPopUp(this, POPUP_CHALLENGE_PENDING)) reminder->show();
            game->setChallengePendingShown(true);
            game->setFromGameScreen(false);
        },
        kPromptDelay, kChallengePromptKey);
}
