/*
 * Builds a board's heads-up display from layout numbers and theme images, then animates it.
 * `build` has to run first, and once: it stores the metrics and the touch handler, creates the
 * nodes and records where each header part rests. Header parts start transparent and stay unseen
 * until a slide fades them in; the slides and the fly-out share one rise distance taken from the
 * metrics. The combo label is outside that group and has two animations under one action tag, so
 * starting either replaces the other.
 */
#include "board/BoardHud.h"

#include "app/RLabel.h"
#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/Actions.h"

namespace board {

namespace {

/// Theme images of the HUD.
constexpr int kHomeImage = 3;
constexpr int kMenuImage = 4;
constexpr int kCoinIconImage = 11;
constexpr int kTrophyImage = 13;
constexpr const char* kTopBarFrame = "top-bar.png";
constexpr const char* kHitAreaFrame = "button_2.png";
constexpr const char* kHandFrame = "hand.png";

constexpr float kButtonInset = 50;
constexpr float kIconScale = 0.8f;
constexpr float kIconGap = 4;
constexpr const char* kBoldFont = "OpenSans-Bold.ttf";
constexpr const char* kSemiBoldFont = "OpenSans-SemiBold.ttf";
constexpr float kScoreFontSize = 58;
constexpr float kCounterFontSize = 36;
constexpr float kComboFontSize = 70;
constexpr float kHintFontSize = 30;
constexpr float kHintLineSpacing = -10;
constexpr float kHintAboveHeader = 25;
constexpr int kComboZ = 1;
constexpr int kButtonZ = 1;
constexpr int kHandZ = 23;
constexpr std::uint8_t kOpaque = 255;

/// The combo label's steps: scale and seconds.
struct ComboStep { float scale; float seconds; };
constexpr float kStep = 1.0f / 24.0f;
// Twelve steps of 1/24 s make 0.5 s, and the 0.375 s step near full size brings the whole run to
// 0.875 s. The last scale must stay 0, since that is what hides the label again.
constexpr ComboStep kComboSteps[] = {{0.2f, kStep},  {0.6f, kStep},  {1.0f, kStep},   {1.2f, kStep}, {1.22f, kStep},
                                     {1.23f, kStep}, {1.24f, 0.375f}, {1.24f, kStep}, {1.22f, kStep}, {1.0f, kStep},
                                     {0.6f, kStep},  {0.4f, kStep},  {0.0f, kStep}};
constexpr int kComboActionTag = 0x434f;
/// The floating combo: its appearance, its fade and its rise.
constexpr float kFloatAppearSeconds = 0.05f;
constexpr float kFloatFadeSeconds = 1.0f;
constexpr float kFloatRiseSeconds = 1.2f;
constexpr float kFloatRise = 200;

// Falls back to a plain engine label when no `RLabel` can be made. That may fail as well, so
// callers test the result for null.
eng::Label* makeLabel(const std::string& text, const char* font, float size) {
    eng::Label* label = RLabel::create(text, font, size);
    return label ? label : eng::Label::create(text, font, size);
}

}  // namespace

eng::Sprite* sheetSprite(const std::string& frame) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    return sprite ? sprite : eng::Sprite::create();
}

// Reads `metrics` and `handler`, so `build` must have stored both before the first call. One image
// serves the normal, pressed and disabled states, and the tag tells the shared handler which
// button was touched.
eng::Button* BoardHud::makeButton(eng::Node* parent, int image, const eng::Vec2& at, int tag) {
    const std::string name = ThemeSelector::getInstance()->getImageName(image);
    eng::Button* button = eng::Button::create(name, name, name, eng::TextureResType::PLIST);
    if (!button) button = eng::Button::create();
    button->setPosition(at);
    button->setTag(tag);
    // The scene scales a pressed HUD button itself; the widget's own zoom would add to it.
    button->setPressedActionEnabled(false);
    if (!metrics.isWoodTheme) button->setColor(RGame::getInstance()->getSEL_ThemeProperty().color32);
    button->setOpacity(0);
    button->addTouchEventListener(handler);
    // Above the wood theme's top bar, which spans the header behind them.
    parent->addChild(button, kButtonZ);
    return button;
}

// Makes an invisible touch target over `box`. The areas are absent from `getHeaderParts`, so they
// neither fade in nor move with the header: they stay where the group rests.
eng::ImageView* BoardHud::makeHitArea(eng::Node* parent, const eng::Rect& box, int tag) {
    eng::ImageView* area = eng::ImageView::create(kHitAreaFrame, eng::TextureResType::PLIST);
    if (!area) area = eng::ImageView::create();
    area->setScale9Enabled(true);
    area->setContentSize(box.size);
    area->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    area->setPosition(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    area->setOpacity(0);
    area->setTouchEnabled(true);
    area->setTag(tag);
    area->addTouchEventListener(handler);
    parent->addChild(area);
    return area;
}

void BoardHud::build(eng::Node* mainLayer, eng::Node* boardLayer, const HudMetrics& hudMetrics,
                     const eng::Vec2& comboWorldPoint, const eng::Vec2& handPoint, ButtonHandler buttonHandler) {
    metrics = hudMetrics;
    handler = std::move(buttonHandler);
    RGame* game = RGame::getInstance();
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    const float width = metrics.visibleWidth;
    const float y = metrics.headerCenterY;

    homeButton = makeButton(mainLayer, kHomeImage, {kButtonInset, y}, kHomeTag);
    homeButton->setName("homeButton");
    menuButton = makeButton(mainLayer, kMenuImage, {width - kButtonInset, y}, kMenuTag);
    menuButton->setName("menuButton");

    topBar = sheetSprite(kTopBarFrame);
    topBar->setName("topBar");
    topBar->setPosition(width / 2, y);
    topBar->setVisible(metrics.isWoodTheme && !metrics.isTutorial);
    topBar->setOpacity(0);
    mainLayer->addChild(topBar);

    eng::Label* score = makeLabel("0", kBoldFont, kScoreFontSize);
    if (score) {
        score->setName("scoreLabel");
        score->setPosition(width / 2, y);
        score->setTextColor(eng::Color4B(theme.color1, kOpaque));
        score->setOpacity(0);
        mainLayer->addChild(score);
    }
    // `getScoreLabel` reads the label back from this counter, so attaching must precede the
    // `getHeaderParts` call below, or the score would be left out of the slide.
    scoreCounter.attach(score, width / 2);
    scoreCounter.show(0);

    bestScoreIcon = sheetSprite(ThemeSelector::getInstance()->getImageName(kTrophyImage));
    bestScoreIcon->setScale(kIconScale);
    // Measured after scaling, so the size already includes the 0.8: a frame 50 wide counts as 40
    // in the positions below.
    const eng::Size bestIconSize = bestScoreIcon->getBoundingBox().size;
    bestScoreIcon->setPosition(metrics.topBarOffset + bestIconSize.width / 2, y);
    if (!metrics.isWoodTheme) bestScoreIcon->setColor(theme.color32);
    bestScoreIcon->setOpacity(0);
    mainLayer->addChild(bestScoreIcon);

    bestScoreLabel = makeLabel(std::to_string(game->getGameHighScore()), kSemiBoldFont, kCounterFontSize);
    const float bestLeft = metrics.topBarOffset + bestIconSize.width + kIconGap;
    if (bestScoreLabel) {
        bestScoreLabel->setName("bestScoreLabel");
        bestScoreLabel->setHorizontalAlignment(eng::TextHAlignment::RIGHT);
        bestScoreLabel->setAnchorPoint(eng::Vec2(0, 0.5f));
        bestScoreLabel->setPosition(bestLeft, y);
        bestScoreLabel->setTextColor(eng::Color4B(theme.color1, kOpaque));
        bestScoreLabel->setOpacity(0);
        fitLabelWidth(bestScoreLabel, kBestScoreMaxWidth);
        mainLayer->addChild(bestScoreLabel);
    }
    // Covers the icon, the gap and the widest label allowed, so the target does not depend on the
    // number of digits. With an inset of 100 and an icon 40 wide, the number starts at 144 and the
    // area runs from 100 to 264.
    bestScoreArea = makeHitArea(mainLayer,
                                eng::Rect(metrics.topBarOffset, y - bestIconSize.height / 2,
                                          bestIconSize.width + kIconGap + kBestScoreMaxWidth, bestIconSize.height),
                                metrics.bestScoreTag);

    coinIcon = sheetSprite(ThemeSelector::getInstance()->getImageName(kCoinIconImage));
    coinIcon->setScale(kIconScale);
    const eng::Size coinIconSize = coinIcon->getBoundingBox().size;
    // The coin group mirrors the best score from the right edge. On a width of 800 with an inset
    // of 100 the icon ends at 700; if it is 40 wide, its centre is at 680 and the number ends at
    // 656, growing to the left.
    const float coinIconRight = width - metrics.topBarOffset;
    coinIcon->setPosition(coinIconRight - coinIconSize.width / 2, y);
    if (!metrics.isWoodTheme) coinIcon->setColor(theme.color32);
    coinIcon->setOpacity(0);
    mainLayer->addChild(coinIcon);

    eng::Label* coins = makeLabel(std::to_string(game->getCoinsCount()), kSemiBoldFont, kCounterFontSize);
    const float coinRight = coinIconRight - coinIconSize.width - kIconGap;
    if (coins) {
        coins->setName("coinLabel");
        coins->setAnchorPoint(eng::Vec2(1, 0.5f));
        coins->setPosition(coinRight, y);
        coins->setTextColor(eng::Color4B(theme.color1, kOpaque));
        coins->setOpacity(0);
        mainLayer->addChild(coins);
    }
    coinCounter.attach(coins);
    coinCounter.show(game->getCoinsCount());
    coinArea = makeHitArea(mainLayer,
                           eng::Rect(coinRight - CoinCounter::kMaxWidth, y - coinIconSize.height / 2,
                                     CoinCounter::kMaxWidth + kIconGap + coinIconSize.width, coinIconSize.height),
                           metrics.coinsTag);

    comboLabel = makeLabel("", kBoldFont, kComboFontSize);
    if (comboLabel) {
        comboLabel->setName("comboLabel");
        comboLabel->setTextColor(eng::Color4B(theme.color32, kOpaque));
        comboRestPoint = mainLayer->convertToNodeSpace(comboWorldPoint);
        comboLabel->setPosition(comboRestPoint);
        comboLabel->setScale(0);
        mainLayer->addChild(comboLabel, kComboZ);
    }

    hintLabel = makeLabel("", kBoldFont, kHintFontSize);
    if (hintLabel) {
        hintLabel->setName("hintLabel");
        hintLabel->setLineSpacing(kHintLineSpacing);
        hintLabel->setTextColor(eng::Color4B(theme.color32, kOpaque));
        // The point is worked out in screen coordinates and converted, because the label is a
        // child of the board layer. At a height of 1280 with a header of 120 it lies at 1185,
        // which is 25 above the header's lower edge.
        hintLabel->setPosition(boardLayer->convertToNodeSpace(
            eng::Vec2(width / 2, metrics.visibleHeight - metrics.headerHeight + kHintAboveHeader)));
        boardLayer->addChild(hintLabel);
    }

    hand = sheetSprite(kHandFrame);
    hand->setName("hand");
    // `handPoint` is used unconverted, so it must be given in the board layer's own coordinates.
    hand->setPosition(handPoint);
    hand->setVisible(metrics.isTutorial);
    boardLayer->addChild(hand, kHandZ);

    // Entry i of both lists belongs to part i of `getHeaderParts`. The loop appends, so a second
    // build on the same object would leave the first build's points in front.
    for (eng::Node* part : getHeaderParts()) {
        headerRestPoints.push_back(part->getPosition());
        headerTargetOpacity.push_back(kOpaque);
    }
}

// Skips labels that could not be made. The order and the set of nodes must stay as they were in
// `build`, since `slideIn` matches parts to rest points by index.
std::vector<eng::Node*> BoardHud::getHeaderParts() const {
    std::vector<eng::Node*> parts;
    for (eng::Node* node : {static_cast<eng::Node*>(homeButton.get()), static_cast<eng::Node*>(menuButton.get()),
                            static_cast<eng::Node*>(topBar.get()), static_cast<eng::Node*>(getScoreLabel()),
                            static_cast<eng::Node*>(bestScoreIcon.get()), static_cast<eng::Node*>(bestScoreLabel.get()),
                            static_cast<eng::Node*>(coinIcon.get()), static_cast<eng::Node*>(getCoinLabel())})
        if (node) parts.push_back(node);
    return parts;
}

// Starts from the recorded rest points, not from the current positions, so it also works after
// `flyOut`. With a height of 1280 and a header centre of 1200 the rise is 80, so each part starts
// with its centre on the screen's top edge.
void BoardHud::slideIn(float delay) {
    const eng::Vec2 above(0, riseDistance());
    const std::vector<eng::Node*> parts = getHeaderParts();
    for (std::size_t i = 0; i < parts.size() && i < headerRestPoints.size(); ++i) {
        eng::Node* part = parts[i];
        part->setPosition(headerRestPoints[i] + above);
        part->setOpacity(0);
        part->runAction(eng::Sequence::create(
            eng::DelayTime::create(delay), eng::Spawn::create(eng::MoveTo::create(kSlideSeconds, headerRestPoints[i]),
                                                              eng::FadeTo::create(kSlideSeconds, headerTargetOpacity[i]))));
    }
}

// Moves relative to the current position, so a second call without a `slideIn` between them would
// lift the parts by another full rise.
void BoardHud::flyOut() {
    const eng::Vec2 up(0, riseDistance());
    for (eng::Node* part : getHeaderParts())
        part->runAction(eng::Spawn::create(eng::MoveBy::create(kSlideSeconds, up), eng::FadeTo::create(kSlideSeconds, 0)));
}

void BoardHud::dropScoreLabelIn() {
    eng::Label* score = getScoreLabel();
    if (!score) return;
    const eng::Vec2 rest(metrics.visibleWidth / 2, metrics.headerCenterY);
    // A fly-out still running would go on moving and fading the label against the new actions.
    score->stopAllActions();
    score->setPosition(rest + eng::Vec2(0, riseDistance()));
    score->runAction(eng::Spawn::create(eng::MoveTo::create(kSlideSeconds, rest), eng::FadeTo::create(kSlideSeconds, kOpaque)));
}

void BoardHud::showBestScore(int score) {
    if (!bestScoreLabel) return;
    bestScoreLabel->setString(std::to_string(score));
    // The argument is evaluated first, so the new text is fitted before the bump starts, and the
    // bump receives the result of the fit.
    bumpLabel(bestScoreLabel, fitLabelWidth(bestScoreLabel, kBestScoreMaxWidth));
}

void BoardHud::playCombo(const std::string& text) {
    if (!comboLabel) return;
    comboLabel->setString(text);
    comboLabel->stopAllActionsByTag(kComboActionTag);
    comboLabel->setScale(0);
    std::vector<eng::FiniteTimeAction*> steps;
    for (const ComboStep& step : kComboSteps) steps.push_back(eng::ScaleTo::create(step.seconds, step.scale));
    auto* sequence = eng::Sequence::create(steps);
    sequence->setTag(kComboActionTag);
    comboLabel->runAction(sequence);
}

void BoardHud::floatCombo(const std::string& text) {
    if (!comboLabel) return;
    comboLabel->setString(text);
    comboLabel->stopAllActionsByTag(kComboActionTag);
    // An earlier float may have left the label up to 200 above its rest, so the position is
    // restored before the relative rise starts.
    comboLabel->setPosition(comboRestPoint);
    comboLabel->setScale(0);
    comboLabel->setOpacity(0);
    // The second spawn lasts as long as its longer part, 1.2 s, so the run takes 1.25 s and the
    // last 0.2 s of rising happen with the label already transparent.
    auto* sequence = eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(kFloatAppearSeconds, 1), eng::FadeTo::create(kFloatAppearSeconds, kOpaque)),
        eng::Spawn::create(eng::FadeTo::create(kFloatFadeSeconds, 0),
                           eng::MoveBy::create(kFloatRiseSeconds, eng::Vec2(0, kFloatRise))));
    sequence->setTag(kComboActionTag);
    comboLabel->runAction(sequence);
}

}  // namespace board
