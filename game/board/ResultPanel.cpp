/*
 * Builds the game-over and level-up panels as one layer on the overlay and plays their entrance as
 * a timeline of delayed actions. A show method first calls open, which drops the former panel and
 * sets the layer, metrics and handler, and then adds the parts from top to bottom, each with its
 * own moment. The title is the exception: its letters are moved by timers on a node outside the
 * layer. The layer therefore reports its own removal, and onLayerGone then stops those timers and
 * forgets the pointers to the parts, which the later steps check before they use them.
 */
#include "board/ResultPanel.h"

#include <cstdio>
#include <vector>

#include "app/ButtonTitle.h"
#include "app/RLabel.h"
#include "board/ScoreCounter.h"
#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/Actions.h"
#include "eng/Animate.h"
#include "eng/SpriteFrame.h"
#include "host/HostBridge.h"

namespace board {

namespace {

// The panel layer is an invisible colour layer; its colour only shows when debugging the layout.
const eng::Color4B kPanelLayerColor(22, 247, 242, 0);
constexpr std::uint8_t kOpaque = 255;
constexpr float kBackdropSeconds = 0.3f;
constexpr std::uint8_t kPanelBackdropOpacity = 250;

// Theme images.
constexpr int kRingImage = 16;
constexpr int kFillImage = 17;
constexpr int kButtonImage = 28;
constexpr int kVideoButtonImage = 31;

constexpr const char* kTitleFont = "OpenSans-ExtraBold.ttf";
constexpr const char* kBoldFont = "OpenSans-Bold.ttf";
constexpr const char* kSemiBoldFont = "OpenSans-SemiBold.ttf";

// The title and its letters.
constexpr float kTitleSize = 80;
constexpr float kTitleKerning = 3;
constexpr float kTitleShare = 0.98f;
constexpr float kTitleFallShare = 0.07f;
constexpr float kLetterGap = 0.15f;
constexpr float kLetterFallSeconds = 0.5f;
constexpr float kLetterFadeSeconds = 0.2f;
const eng::Vec2 kHop(1, 20);
constexpr float kHopUpSeconds = 0.3f;
// The way down undoes the way up exactly, so letters that hop again and again do not drift from
// their place.
constexpr float kHopDownSeconds = 0.4f;

// The level group.
constexpr float kRingShare = 0.725f;
constexpr float kNumberShare = 0.743f;
constexpr float kNumberSize = 145;
constexpr float kNumberMaxWidth = 250;
constexpr float kCaptionSize = 27;
constexpr float kCaptionKerning = 3;
constexpr float kCaptionBelowRing = 70;
constexpr float kFillSeconds = 1;
constexpr float kNumberChangeSeconds = 0.4f;
constexpr float kNumberShrinkRate = 0.3f;

// Rows and separators.
constexpr float kRowSize = 36;
constexpr float kRowKerning = 3;
constexpr float kCaptionColumn = 0.35f;
constexpr float kValueColumn = 0.5f;
constexpr float kSeparatorWidth = 350;
constexpr float kSeparatorHeight = 3;

// Buttons.
const eng::Size kButtonSize(400, 96);
// The stretchable middle is a tiny rectangle near the centre of the picture, so nearly the whole
// picture counts as border and the rounded ends keep their shape when the button is widened.
constexpr float kCapShare = 0.49f;
constexpr float kCapSide = 0.1f;
constexpr float kButtonKerning = 3;
constexpr float kRankingSize = 42;
constexpr float kRankingLabelShare = 0.565f;
constexpr float kRankingIconShare = 0.265f;
constexpr float kRankingIconScale = 0.49f;
constexpr const char* kLeaderboardFrame = "leaderboard_0%02d.png";
// Frames 0 to 46; at 29 frames a second one round takes about 1.6 s.
constexpr int kLeaderboardFrames = 47;
constexpr float kLeaderboardFrameSeconds = 1.0f / 29.0f;
constexpr float kBonusSize = 44;
const eng::Vec2 kBonusLabelShare(0.59f, 0.68f);
constexpr const char* kGiftFrame = "gift.png";
const eng::Vec2 kGiftShare(0.22f, 0.5f);
constexpr float kGiftScale = 1.1f;
constexpr float kGiftBob = 12;
constexpr float kGiftUpSeconds = 0.3f;
constexpr float kGiftDownSeconds = 0.4f;
constexpr float kGiftPauseSeconds = 0.8f;
constexpr const char* kVideoIcon = "video.png";
const eng::Vec2 kBonusVideoShare(0.392f, 0.25f);
constexpr float kBonusVideoScale = 0.5f;
const eng::Vec2 kBonusWatchShare(0.632f, 0.26f);
constexpr float kBonusWatchSize = 25;
constexpr const char* kWatchAdText = "Watch Ad";
constexpr float kWatchKerning = 2;

// The keep-playing video button.
constexpr const char* kLastChanceText = "LAST CHANCE!";
constexpr float kLastChanceSize = 45;
constexpr float kBonusCoinsSize = 40;
constexpr float kOfferKerning = 1;
constexpr float kOfferLineSpacing = -10;
const eng::Vec2 kOfferShare(0.5f, 0.66f);
constexpr float kOfferPulseScale = 1.1f;
constexpr float kOfferPulseSeconds = 0.5f;
const eng::Vec2 kOfferVideoShare(0.33f, 0.25f);
constexpr float kOfferVideoScale = 0.63f;
const eng::Vec2 kOfferWatchShare(0.56f, 0.26f);
constexpr float kOfferWatchSize = 30;

// The endless panels' layout and their moments.
constexpr float kXpRowShare = 0.5f;
constexpr float kFirstSeparatorShare = 0.46f;
constexpr float kScoreRowShare = 0.42f;
constexpr float kSecondSeparatorShare = 0.38f;
constexpr float kBestRowShare = 0.34f;
constexpr float kMiddleButtonShare = 0.23f;
constexpr float kContinueShare = 0.1f;
// This place overlaps that of Continue at 0.1, which is why showGameOver keeps the buttons behind
// the offer hidden until the countdown has ended.
constexpr float kKeepPlayingShare = 0.13f;
constexpr float kContinueSize = 44;
// Moments in seconds after the panel is built. Larger parts follow one another by 0.18 s, and the
// rows and separators by 0.09 s.
constexpr float kTitleAt = 0.18f;
constexpr float kLevelGroupAt = 0.36f;
constexpr float kXpRowAt = 0.54f;
constexpr float kFirstSeparatorAt = 0.63f;
constexpr float kScoreRowAt = 0.72f;
constexpr float kSecondSeparatorAt = 0.81f;
constexpr float kBestRowAt = 0.9f;
constexpr float kMiddleButtonAt = 1.08f;
constexpr float kContinueAt = 1.26f;
constexpr float kKeepPlayingAt = 1.08f;
constexpr float kLevelFillAt = 1.44f;
// The start of the fill plus its length, 1.44 + 1 = 2.44, so the number begins to change when the
// ring has come to rest. It has to move along with kLevelFillAt and kFillSeconds.
constexpr float kLevelNumberAt = 2.44f;

// Which of the theme's colours each part takes. Texts take the theme's text colour; the buttons,
// the ring's track, the fill, the level number and the countdown bar take colours picked per
// theme so that every text stays readable on what lies under it: the white theme's buttons are
// light (its text colour is a mid grey), and the countdown bar differs from its button.
struct PanelColours {
    // panelColours fills these by position, so a new or moved field has to be matched in each of
    // its three lists.
    eng::Color3B text, button, ring, fill, number, bar, offer;
};

PanelColours panelColours(GAME_THEME themeId, const ThemeProperty& theme) {
    switch (themeId) {
        case GAME_THEME_WHITE:
            return {theme.color1, theme.color12, theme.color8, theme.color17, theme.color2, theme.color8, theme.color7};
        case GAME_THEME_WOOD:
            return {theme.color1, theme.color8, theme.color8, theme.color17, theme.color2, theme.color17, theme.color1};
        default:
            return {theme.color1, theme.color8, theme.color8, theme.color17, theme.color2, theme.color20, theme.color1};
    }
}

RGame* game() { return RGame::getInstance(); }
bool isWoodTheme() { return game()->getThemeId() == GAME_THEME_WOOD; }
// Reads the theme at the moment of the call; a part keeps the colours it was built with until the
// panel is opened again.
PanelColours colours() { return panelColours(game()->getThemeId(), game()->getSEL_ThemeProperty()); }

// An empty sprite stands in for a frame that is not found, so callers position and tint the result
// without checking it.
eng::Sprite* sheetSprite(const std::string& frame) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    return sprite ? sprite : eng::Sprite::create();
}

eng::Sprite* themedSprite(int image) { return sheetSprite(ThemeSelector::getInstance()->getImageName(image)); }

std::string leaderboardFrameName(int index) {
    // The longest name used, such as "leaderboard_046.png", has 19 characters and fits with its
    // end mark; snprintf would cut a longer one short rather than overrun.
    char name[32];
    std::snprintf(name, sizeof name, kLeaderboardFrame, index);
    return name;
}

// The panel's layer tells its panel when it leaves the stage or is cleaned up, so that the
// title's timers on the scene never run on letters that are gone.
class PanelLayer : public eng::LayerColor {
public:
    static PanelLayer* create(float width, float height) { return eng::createAutoreleased<PanelLayer>(width, height); }
    bool init(float width, float height) { return initWithColor(kPanelLayerColor, width, height); }
    // Covers a layer taken from a running scene. The cleanup below covers one removed while its
    // parent is not on stage, where onExit is not called.
    void onExit() override {
        eng::LayerColor::onExit();
        notifyGone();
    }
    void cleanup() override {
        notifyGone();
        eng::LayerColor::cleanup();
    }
    std::function<void()> onGone;

private:
    void notifyGone() {
        if (!onGone) return;
        // The callback is moved out and the member emptied before the call, so that onExit
        // followed by cleanup reports once, and the function being run no longer belongs to the
        // layer that it makes the panel let go of.
        auto gone = std::move(onGone);
        onGone = nullptr;
        gone();
    }
};

}  // namespace

// The opacity to which a separator fades in. The wood theme's 0 means that its separators are
// built like the others but stay invisible.
std::uint8_t separatorOpacity(GAME_THEME theme) {
    switch (theme) {
        case GAME_THEME_WHITE: return 255;
        case GAME_THEME_WOOD: return 0;
        default: return 100;
    }
}

// The board behind a panel is dimmed almost away in every theme: through a lighter dimming the
// dice's pips and the tray showed between the panel's rows, and the falling title met the HUD.
std::uint8_t backdropOpacity(GAME_THEME) { return kPanelBackdropOpacity; }

float levelNumberShare(int level) { return level >= 11 && level <= 19 ? 0.4965f : 0.5f; }

ResultPanel::~ResultPanel() {
    // The overlay may keep the layer alive longer than this object. Without emptying the callback,
    // the layer's later removal would call into a destroyed panel.
    if (auto* panelLayer = dynamic_cast<PanelLayer*>(layer.get())) panelLayer->onGone = nullptr;
}

// The endless board's panels.

void ResultPanel::showGameOver(eng::LayerColor* overlayLayer, eng::Node* timerTarget, const PanelMetrics& panelMetrics,
                               const PanelValues& values, bool isLastChance, const TitleKeys& keys,
                               ButtonHandler buttonHandler) {
    // Has to come before any part is added: the builders below use the layer, metrics and handler
    // that it sets.
    open(overlayLayer, timerTarget, panelMetrics, std::move(buttonHandler), kGameOverName);
    addTitle("Game Over", kTitleShare, kTitleFallShare, keys, kTitleAt);
    addLevelGroup(values.level, kLevelGroupAt);
    addRow("XP", values.xp, kXpRowShare, kXpRowAt);
    addSeparator(kFirstSeparatorShare, kFirstSeparatorAt);
    addRow("Score", values.score, kScoreRowShare, kScoreRowAt);
    addSeparator(kSecondSeparatorShare, kSecondSeparatorAt);
    addRow("Best", values.best, kBestRowShare, kBestRowAt);
    eng::ImageView* ranking = addRankingButton(kMiddleButtonShare, kRankingTag, kMiddleButtonAt);
    eng::ImageView* continueButton = addButton("Continue", kContinueSize, kContinueShare, kGameOverContinueTag, kContinueAt);
    eng::ImageView* keepPlaying = addVideoOfferButton(isLastChance, kKeepPlayingShare, kKeepPlayingTag, kKeepPlayingAt);
    // Both buttons are built now, with their handlers and delayed fades, but stay hidden, because
    // the video offer takes their place until its countdown ends.
    ranking->setVisible(false);
    continueButton->setVisible(false);
    // The countdown's callback holds counted references to the buttons and no pointer to the
    // panel, so it does not depend on the panel's members when it runs.
    eng::RefPtr<eng::ImageView> shownAfter[] = {ranking, continueButton};
    eng::RefPtr<eng::ImageView> hiddenAfter = keepPlaying;
    // The buttons behind the video offer come out when its countdown has run out, pressed or not.
    startCountdown(kCountdownDelay, kCountdownSeconds, [shownAfter, hiddenAfter] {
        for (const auto& button : shownAfter) button->setVisible(true);
        hiddenAfter->setVisible(false);
    });
    // With a new level to announce, the ring runs to full whatever fillPercent says, and the
    // number changes afterwards. With newLevel 0 and fillPercent 40, it stops at 40, the number
    // stays, and onLevelShown is not called.
    runLevelFill(values.newLevel > 0 ? 100 : values.fillPercent, kLevelFillAt);
    if (values.newLevel > 0) changeLevelNumber(values.newLevel, kLevelNumberAt, values.onLevelShown);
}

void ResultPanel::showLevelUp(eng::LayerColor* overlayLayer, eng::Node* timerTarget, const PanelMetrics& panelMetrics,
                              const PanelValues& values, bool hasBonus, const TitleKeys& keys,
                              ButtonHandler buttonHandler) {
    open(overlayLayer, timerTarget, panelMetrics, std::move(buttonHandler), kLevelUpName);
    addTitle("Level Up", kTitleShare, kTitleFallShare, keys, kTitleAt);
    addLevelGroup(values.level, kLevelGroupAt);
    addRow("XP", values.xp, kXpRowShare, kXpRowAt);
    addSeparator(kFirstSeparatorShare, kFirstSeparatorAt);
    addRow("Score", values.score, kScoreRowShare, kScoreRowAt);
    addSeparator(kSecondSeparatorShare, kSecondSeparatorAt);
    addRow("Best", values.best, kBestRowShare, kBestRowAt);
    // The bonus and the ranking button share one place and one moment, so exactly one of them is
    // built.
    if (hasBonus)
        addBonusButton(kMiddleButtonShare, kBonusTag, kMiddleButtonAt);
    else
        addRankingButton(kMiddleButtonShare, kRankingTag, kMiddleButtonAt);
    addButton("Continue", kContinueSize, kContinueShare, kLevelUpContinueTag, kContinueAt);
    // Unlike the game-over panel, this one takes fillPercent as given even when a new level is
    // announced; the caller decides where the ring stops.
    runLevelFill(values.fillPercent, kLevelFillAt);
    if (values.newLevel > 0) changeLevelNumber(values.newLevel, kLevelNumberAt, values.onLevelShown);
}

// The frame.

void ResultPanel::open(eng::LayerColor* overlayLayer, eng::Node* timerTarget, const PanelMetrics& panelMetrics,
                       ButtonHandler buttonHandler, const std::string& name) {
    // Removal normally reports back through onGone and already clears the members. The direct call
    // after it covers a layer that had no parent to be removed from, and repeating it does no
    // harm. Both have to come before the new values are stored, or they would wipe them.
    if (layer) layer->removeFromParentAndCleanup(true);
    onLayerGone();
    metrics = panelMetrics;
    handler = std::move(buttonHandler);
    conductor = timerTarget;
    overlay = overlayLayer;

    PanelLayer* panelLayer = PanelLayer::create(metrics.width, metrics.height);
    panelLayer->setName(name);
    // A layer ignores its anchor point by default. Turning that off makes the position below mean
    // the panel's centre, so that scaling keeps the panel centred.
    panelLayer->setIgnoreAnchorPointForPosition(false);
    panelLayer->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    panelLayer->setPosition(metrics.width / 2, metrics.centreY);
    panelLayer->setScale(metrics.scale);
    // Set before the layer joins the overlay, so no removal can go unreported.
    panelLayer->onGone = [this] { onLayerGone(); };
    layer = panelLayer;
    overlay->addChild(panelLayer);

    // The backdrop under a result panel is the board's own background, darkened over the board.
    overlay->stopAllActions();
    overlay->setColor(game()->getSEL_ThemeProperty().color0);
    overlay->runAction(eng::FadeTo::create(kBackdropSeconds, backdropOpacity(game()->getThemeId())));
}

// Runs when the layer reports its removal and at the start of each open. It may run repeatedly:
// once the pointers are null and the keys empty, a further call changes nothing.
void ResultPanel::onLayerGone() {
    if (conductor) {
        // The keys are empty until addTitle has scheduled its timers, for example when the title's
        // label could not be made.
        if (!titleKeys.falling.empty()) conductor->unschedule(titleKeys.falling);
        if (!titleKeys.hopping.empty()) conductor->unschedule(titleKeys.hopping);
    }
    // The backdrop stops darkening with its panel, and other dialogs darken the overlay in the
    // scene base's black.
    if (overlay) {
        overlay->stopAllActions();
        overlay->setColor(eng::Color3B::BLACK);
    }
    // Null pointers are the sign that the panel is gone: dropLetters, hopLetters, runLevelFill and
    // startCountdown return at once when theirs is missing. The handler is kept and replaced by
    // the next open.
    titleKeys = {};
    conductor = nullptr;
    overlay = nullptr;
    layer = nullptr;
    title = nullptr;
    ring = fill = countdownBar = nullptr;
    levelNumber = offerLabel = nullptr;
}

// Tries the game's own label first, then the engine's. Null means that both failed and nothing was
// added to the parent, so callers have to check before they style the result. The label starts
// visible; fading it in is left to appear, or to the button that carries it.
eng::Label* ResultPanel::addLabel(eng::Node* parent, const std::string& text, const char* font, float size,
                                  float kerning, const eng::Vec2& point, const eng::Color3B& color) {
    eng::Label* label = RLabel::create(text, font, size);
    if (!label) label = eng::Label::create(text, font, size);
    if (!label) return nullptr;
    label->setAdditionalKerning(kerning);
    label->setTextColor(eng::Color4B(color, kOpaque));
    label->setPosition(point);
    parent->addChild(label);
    return label;
}

eng::Label* ResultPanel::addText(const std::string& text, const char* font, float size, float yShare, float delay) {
    eng::Label* label = addLabel(layer, text, font, size, 0, at(0.5f, yShare), colours().text);
    if (!label) return nullptr;
    label->setHorizontalAlignment(eng::TextHAlignment::CENTER);
    appear(label, delay);
    return label;
}

eng::ImageView* ResultPanel::addPicture(const std::string& frame, float yShare) {
    eng::ImageView* picture = eng::ImageView::create(frame, eng::TextureResType::PLIST);
    if (!picture) picture = eng::ImageView::create();
    picture->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    picture->setPosition(at(0.5f, yShare));
    // Starts invisible and gets no fade here; the caller has to pass the picture to appear.
    picture->setOpacity(0);
    layer->addChild(picture);
    return picture;
}

// Hides the node at once and fades it to the given opacity after the delay. A null node is
// accepted, so a label that could not be made can be passed on unchecked.
void ResultPanel::appear(eng::Node* node, float delay, std::uint8_t opacity) {
    if (!node) return;
    node->setOpacity(0);
    node->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeTo::create(kFadeSeconds, opacity)));
}

eng::Label* ResultPanel::addTitle(const std::string& text, float yShare, float fallShare, const TitleKeys& keys,
                                  float delay) {
    const PanelColours palette = colours();
    // How far above its resting place the title starts. With a panel height of 1000 and a header
    // of 100, it is 0.07 × 1000 + 100 = 170. The label itself stays up there; its letters move
    // down by the same distance, so the label's position is not where the text comes to rest.
    const float fall = fallShare * metrics.height + metrics.headerHeight;
    eng::Vec2 point = at(0.5f, yShare);
    point.y += fall;
    title = addLabel(layer, text, kTitleFont, kTitleSize, kTitleKerning, point, palette.text);
    if (!title) return nullptr;
    title->setName("panelTitle");
    title->setHorizontalAlignment(eng::TextHAlignment::CENTER);
    // Letters are hidden one by one, because dropLetters brings each in with a fade of its own
    // while the label as a whole appears.
    for (std::size_t i = 0; i < title->getStringLength(); ++i)
        if (eng::LabelLetter* letter = title->getLetter(i)) letter->setOpacity(0);
    appear(title, delay);
    // Remembered before the timers start, since onLayerGone can stop only timers whose keys it
    // knows. The timers belong to the conductor and call back into this panel, so they would
    // otherwise go on after the layer is removed.
    titleKeys = keys;
    conductor->scheduleOnce([this, fall](float) { dropLetters(fall); }, kFallDelay, titleKeys.falling);
    conductor->schedule([this](float) { hopLetters(); }, kHopInterval, titleKeys.hopping);
    return title;
}

// Lets the letters fall one after another. The wait grows by 0.15 s per existing letter, so a
// character without one leaves no gap: the third letter starts after 0.3 s and lands at 0.8 s,
// fully visible since 0.5 s.
void ResultPanel::dropLetters(float distance) {
    if (!title) return;
    float wait = 0;
    for (std::size_t i = 0; i < title->getStringLength(); ++i) {
        eng::LabelLetter* letter = title->getLetter(i);
        if (!letter) continue;
        letter->runAction(eng::Sequence::create(
            eng::DelayTime::create(wait),
            eng::Spawn::create(eng::EaseBackOut::create(eng::MoveBy::create(kLetterFallSeconds, eng::Vec2(0, -distance))),
                               eng::FadeTo::create(kLetterFadeSeconds, kOpaque))));
        wait += kLetterGap;
    }
}

// One wave of hops, started anew by the repeating timer. Each letter goes up in 0.3 s and back in
// 0.4 s, 0.15 s behind the one before it.
void ResultPanel::hopLetters() {
    if (!title) return;
    float wait = 0;
    for (std::size_t i = 0; i < title->getStringLength(); ++i) {
        eng::LabelLetter* letter = title->getLetter(i);
        if (!letter) continue;
        letter->runAction(eng::Sequence::create(eng::DelayTime::create(wait), eng::MoveBy::create(kHopUpSeconds, kHop),
                                                eng::EaseBackOut::create(eng::MoveBy::create(kHopDownSeconds, -kHop))));
        wait += kLetterGap;
    }
}

// Stacks the ring's track, the fill and the number in this order, so that the fill covers the
// track and the number lies on top.
void ResultPanel::addLevelGroup(int level, float delay) {
    const PanelColours palette = colours();
    const bool isWood = isWoodTheme();
    const eng::Vec2 centre = at(0.5f, kRingShare);
    ring = eng::ProgressTimer::create(themedSprite(kRingImage));
    ring->setName("levelRing");
    ring->setType(eng::ProgressTimer::Type::RADIAL);
    // The track is a full circle and stays so; the fill over it starts at 0 and is moved later by
    // runLevelFill.
    ring->setPercentage(100);
    ring->setPosition(centre);
    if (!isWood) ring->setColor(palette.ring);
    layer->addChild(ring);
    appear(ring, delay);

    fill = eng::ProgressTimer::create(themedSprite(kFillImage));
    fill->setName("levelFill");
    fill->setType(eng::ProgressTimer::Type::RADIAL);
    fill->setPercentage(0);
    fill->setPosition(centre);
    // The wood theme's fill is drawn in its own colours; the others share the ring's picture.
    if (!isWood) fill->setColor(palette.fill);
    layer->addChild(fill);
    appear(fill, delay);

    levelNumber = addLabel(layer, std::to_string(level), kSemiBoldFont, kNumberSize, 0, at(0.5f, kNumberShare),
                           palette.number);
    if (levelNumber) {
        levelNumber->setName("levelNumber");
        levelNumber->setHorizontalAlignment(eng::TextHAlignment::CENTER);
        // The text is already set, but this also applies the shift for 11 to 19 and shrinks a
        // number wider than 250.
        placeLevelNumber(level);
        appear(levelNumber, delay);
    }
    eng::Label* caption = addLabel(layer, "LEVEL", kBoldFont, kCaptionSize, kCaptionKerning,
                                   centre - eng::Vec2(0, kCaptionBelowRing), palette.text);
    if (caption) caption->setName("levelCaption");
    appear(caption, delay);
}

void ResultPanel::placeLevelNumber(int level) { showLevelNumber(levelNumber, level, metrics.width); }

// Works on the label and width it is given instead of on members, so that the delayed step of
// changeLevelNumber can use it without the panel.
void ResultPanel::showLevelNumber(eng::Label* number, int level, float panelWidth) {
    if (!number) return;
    number->setString(std::to_string(level));
    number->setPositionX(levelNumberShare(level) * panelWidth);
    fitLabelWidth(number, kNumberMaxWidth);
}

void ResultPanel::runLevelFill(float percent, float delay) {
    if (!fill) return;
    fill->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::ProgressTo::create(kFillSeconds, percent)));
}

// Shrinks the old number to nothing, swaps the text while it cannot be seen, and lets the new one
// grow. With the delay of 2.44 s, the swap and onShown come at 2.84 s and the number is full size
// at 3.24 s.
void ResultPanel::changeLevelNumber(int level, float delay, std::function<void(int)> onShown) {
    if (!levelNumber) {
        // Without a label there is nothing to animate, but the caller still gets its notice, at
        // once instead of after the delay.
        if (onShown) onShown(level);
        return;
    }
    // The callback keeps a counted reference and a copy of the width, because the panel's own
    // members may have been cleared or replaced by the time it runs.
    eng::RefPtr<eng::Label> number = levelNumber;
    const float panelWidth = metrics.width;
    auto* change = eng::CallFunc::create([number, level, panelWidth, onShown] {
        // Has to run before the scale is read: it fits the new text, and the fitted scale is the
        // one to grow back to.
        showLevelNumber(number, level, panelWidth);
        // A number too wide for the ring stays shrunk to fit; every other grows back to 1.
        const float restScale = number->getScale();
        number->setScale(0);
        number->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(kNumberChangeSeconds, restScale)));
        if (onShown) onShown(level);
    });
    number->runAction(eng::Sequence::create(
        eng::DelayTime::create(delay), eng::EaseOut::create(eng::ScaleTo::create(kNumberChangeSeconds, 0), kNumberShrinkRate),
        change));
}

// The caption and the value are separate labels, each anchored at its left edge, so both columns
// line up from row to row whatever the length of the texts. The colon belongs to the value and
// lines up with it.
void ResultPanel::addRow(const std::string& caption, int value, float yShare, float delay) {
    const eng::Color3B color = colours().text;
    for (auto [text, column] : {std::pair<std::string, float>{caption, kCaptionColumn},
                                std::pair<std::string, float>{":  " + std::to_string(value), kValueColumn}}) {
        eng::Label* label = addLabel(layer, text, kBoldFont, kRowSize, kRowKerning, at(column, yShare), color);
        if (!label) continue;
        label->setHorizontalAlignment(eng::TextHAlignment::LEFT);
        label->setAnchorPoint(eng::Vec2(0, 0.5f));
        appear(label, delay);
    }
}

void ResultPanel::addSeparator(float yShare, float delay) {
    auto* line = eng::LayerColor::create(eng::Color4B(colours().text, kOpaque),
                                         kSeparatorWidth, kSeparatorHeight);
    line->setName("separator");
    line->setIgnoreAnchorPointForPosition(false);
    line->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    line->setPosition(at(0.5f, yShare));
    layer->addChild(line);
    appear(line, delay, separatorOpacity(game()->getThemeId()));
}

// The common base of the panel's buttons. A stretched button takes the fixed size of 400 by 96;
// the other keeps the size of its picture.
eng::ImageView* ResultPanel::makeButton(int image, bool isStretched, float yShare, int tag, float delay) {
    eng::ImageView* button =
        eng::ImageView::create(ThemeSelector::getInstance()->getImageName(image), eng::TextureResType::PLIST);
    if (!button) button = eng::ImageView::create();
    if (isStretched) {
        // Read before the size is changed, because the cap insets are measured on the original
        // picture: one of 100 by 60 gets its stretchable spot at 49, 29.4.
        const eng::Size picture = button->getContentSize();
        button->setScale9Enabled(true);
        button->setCapInsets(eng::Rect(kCapShare * picture.width, kCapShare * picture.height, kCapSide, kCapSide));
        button->setContentSize(kButtonSize);
    }
    button->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    button->setPosition(at(0.5f, yShare));
    button->setColor(colours().button);
    // Opacity passes down to the children, so that captions and icons fade in with the button.
    // Colour does not, or the button's tint would be mixed into theirs.
    button->setCascadeOpacityEnabled(true);
    button->setCascadeColorEnabled(false);
    button->setTouchEnabled(true);
    button->setTag(tag);
    // The buttons of a panel share one handler; the tag tells them apart.
    button->addTouchEventListener(handler);
    layer->addChild(button);
    appear(button, delay);
    return button;
}

eng::ImageView* ResultPanel::addButton(const std::string& text, float fontSize, float yShare, int tag, float delay) {
    eng::ImageView* button = makeButton(kButtonImage, true, yShare, tag, delay);
    button->setName(text);
    const eng::Size size = button->getContentSize();
    if (eng::Label* label = addLabel(button, text, kBoldFont, fontSize, kButtonKerning,
                                     eng::Vec2(size.width / 2, size.height / 2), colours().text))
        label->setHorizontalAlignment(eng::TextHAlignment::CENTER);
    return button;
}

eng::ImageView* ResultPanel::addRankingButton(float yShare, int tag, float delay) {
    const PanelColours palette = colours();
    eng::ImageView* button = makeButton(kButtonImage, true, yShare, tag, delay);
    button->setName("level_up_Leader");
    const eng::Size size = button->getContentSize();
    eng::Label* caption = addLabel(button, "Ranking", kBoldFont, kRankingSize, kButtonKerning,
                                   eng::Vec2(kRankingLabelShare * size.width, size.height / 2), palette.text);

    eng::Sprite* icon = sheetSprite(leaderboardFrameName(0));
    icon->setName("leaderboardIcon");
    icon->setPosition(kRankingIconShare * size.width, size.height / 2);
    icon->setScale(kRankingIconScale);
    icon->setColor(palette.text);
    button->addChild(icon);
    buttons::placeIconAndCaption(icon, caption, size.width / 2, size.width, size.height);
    std::vector<eng::SpriteFrame*> frames;
    auto* cache = eng::SpriteFrameCache::getInstance();
    // Frames missing from the cache are left out and the animation plays those that were found. If
    // no animation can be made, the icon simply stands still.
    for (int index = 0; index < kLeaderboardFrames; ++index)
        if (eng::SpriteFrame* frame = cache->getSpriteFrameByName(leaderboardFrameName(index))) frames.push_back(frame);
    if (eng::Animate* animate = eng::Animate::create(eng::Animation::create(frames, kLeaderboardFrameSeconds)))
        icon->runAction(eng::RepeatForever::create(animate));
    return button;
}

eng::ImageView* ResultPanel::addBonusButton(float yShare, int tag, float delay) {
    const PanelColours palette = colours();
    eng::ImageView* button = makeButton(kButtonImage, true, yShare, tag, delay);
    button->setName("level_up_bonus");
    const eng::Size size = button->getContentSize();
    auto inButton = [&size](const eng::Vec2& share) { return eng::Vec2(share.x * size.width, share.y * size.height); };
    eng::Label* caption = addLabel(button, "Bonus", kBoldFont, kBonusSize, kButtonKerning, inButton(kBonusLabelShare), palette.text);

    eng::Sprite* gift = sheetSprite(kGiftFrame);
    gift->setName("gift");
    gift->setPosition(inButton(kGiftShare));
    gift->setScale(kGiftScale);
    gift->setColor(palette.text);
    button->addChild(gift);
    // Up 12 and down 12 cancel out, so the gift returns to its place. With the pause, a round
    // takes 1.5 s.
    gift->runAction(eng::RepeatForever::create(eng::Sequence::create(eng::MoveBy::create(kGiftUpSeconds, eng::Vec2(0, kGiftBob)),
                                                                     eng::MoveBy::create(kGiftDownSeconds, eng::Vec2(0, -kGiftBob)),
                                                                     eng::DelayTime::create(kGiftPauseSeconds))));
    eng::Sprite* video = sheetSprite(kVideoIcon);
    video->setPosition(inButton(kBonusVideoShare));
    video->setScale(kBonusVideoScale);
    video->setColor(palette.text);
    button->addChild(video);
    eng::Label* watch =
        addLabel(button, kWatchAdText, kBoldFont, kBonusWatchSize, kWatchKerning, inButton(kBonusWatchShare), palette.text);
    // The gift stands left of both lines; the caption and the video line share the room to its right.
    const float giftRight = inButton(kGiftShare).x + kGiftScale * gift->getContentSize().width / 2 + buttons::kIconGap;
    // The room from the gift's right edge, gap included, to the button's edge. On a button 400
    // wide, with a gift 60 wide and a gap of 10 taken as an example, the edge is 88 + 33 + 10 =
    // 131, the room 269 and its middle 265.5.
    const float rightRoom = size.width - giftRight;
    const float rightMiddle = giftRight + rightRoom / 2;
    if (caption) {
        buttons::fitTitle(caption, rightRoom + buttons::kTitleMarginShare * size.height, size.height);
        caption->setPositionX(rightMiddle);
    }
    buttons::placeIconAndCaption(video, watch, rightMiddle, size.width, size.height);
    return button;
}

eng::ImageView* ResultPanel::addVideoOfferButton(bool isLastChance, float yShare, int tag, float delay) {
    const PanelColours palette = colours();
    eng::ImageView* button = makeButton(kVideoButtonImage, false, yShare, tag, delay);
    button->setName("keepPlaying");
    const eng::Size size = button->getContentSize();
    auto inButton = [&size](const eng::Vec2& share) { return eng::Vec2(share.x * size.width, share.y * size.height); };

    // The bar is the button's own picture in another colour, laid exactly over it. It is added
    // before the label and the icon so that they stay readable on top.
    countdownBar = eng::ProgressTimer::create(themedSprite(kVideoButtonImage));
    countdownBar->setName("countdownBar");
    countdownBar->setType(eng::ProgressTimer::Type::BAR);
    // Fixed at the left edge and changing in width alone, the bar empties from right to left.
    countdownBar->setMidpoint(eng::Vec2(0, 0));
    countdownBar->setBarChangeRate(eng::Vec2(1, 0));
    countdownBar->setPercentage(100);
    countdownBar->setPosition(size.width / 2, size.height / 2);
    countdownBar->setColor(palette.bar);
    // Stays hidden until startCountdown fades it in.
    countdownBar->setOpacity(0);
    button->addChild(countdownBar);

    const std::string offer =
        isLastChance ? kLastChanceText : std::to_string(kGameOverBonusVideoReward) + " BONUS COINS!";
    offerLabel = addLabel(button, offer, kBoldFont, isLastChance ? kLastChanceSize : kBonusCoinsSize, kOfferKerning,
                          inButton(kOfferShare), palette.offer);
    if (offerLabel) {
        offerLabel->setName("offer");
        offerLabel->setLineSpacing(kOfferLineSpacing);
        offerLabel->setHorizontalAlignment(eng::TextHAlignment::CENTER);
        // The offer pulses from its fitted size, and keeps its margin at the top of the pulse.
        const float rest = buttons::fitTitle(offerLabel, size.width, size.height, kOfferPulseScale);
        // A resting scale of 0.8 pulses to 0.88 and back, one round a second.
        offerLabel->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::ScaleTo::create(kOfferPulseSeconds, rest * kOfferPulseScale), eng::ScaleTo::create(kOfferPulseSeconds, rest))));
    }
    eng::ImageView* video = eng::ImageView::create(kVideoIcon, eng::TextureResType::PLIST);
    if (!video) video = eng::ImageView::create();
    video->setColor(palette.offer);
    video->setScale(kOfferVideoScale);
    video->setPosition(inButton(kOfferVideoShare));
    button->addChild(video);
    buttons::placeIconAndCaption(
        video, addLabel(button, kWatchAdText, kBoldFont, kOfferWatchSize, kWatchKerning, inButton(kOfferWatchShare), palette.offer),
        size.width / 2, size.width, size.height);
    return button;
}

// Needs addVideoOfferButton to have run first: it makes the bar, and without a bar onEmpty is not
// called. The callback is part of the bar's own action and follows once the bar has reached 0,
// whether or not the offer was pressed.
void ResultPanel::startCountdown(float delay, float seconds, std::function<void()> onEmpty) {
    if (!countdownBar) return;
    countdownBar->runAction(eng::Sequence::create(
        eng::DelayTime::create(delay),
        eng::Spawn::create(eng::FadeTo::create(kFadeSeconds, kOpaque), eng::ProgressFromTo::create(seconds, 100, 0)),
        eng::CallFunc::create(std::move(onEmpty))));
}

eng::ImageView* ResultPanel::getButton(int tag) const {
    // Looks at direct children of the layer alone; null when no panel is open, when the tag is
    // absent or when it belongs to something other than an image view.
    return layer ? dynamic_cast<eng::ImageView*>(layer->getChildByTag(tag)) : nullptr;
}

// Searches the whole tree under the layer, so texts inside buttons are found too. The text has to
// match exactly, which for a row's value includes the leading ":  ". The list works as a stack, so
// among equal texts the one in the branch listed last is returned.
eng::Label* ResultPanel::findLabel(const std::string& text) const {
    if (!layer) return nullptr;
    std::vector<eng::Node*> pending{layer.get()};
    while (!pending.empty()) {
        eng::Node* node = pending.back();
        pending.pop_back();
        if (auto* label = dynamic_cast<eng::Label*>(node); label && label->getString() == text) return label;
        for (eng::Node* child : node->getChildren()) pending.push_back(child);
    }
    return nullptr;
}

}  // namespace board
