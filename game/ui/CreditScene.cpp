/*
 * Shows the credits as a title and a column of lines in an invisible box, with a back button
 * above. The init method computes the layout, builds the parts fully transparent and starts the
 * entrance, in which lines fade in one after another, the button slides down and the title's
 * letters fall and then hop. Letters and lines are also collected in one list, which the exit uses
 * to fade them together. Pressing back sets a leaving flag, plays the exit and, after a delay,
 * goes to the home screen and asks for a full-screen ad.
 */
#include "ui/CreditScene.h"

#include "app/RLabel.h"
#include "app/Screens.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/Actions.h"
#include "eng/Button.h"
#include "eng/Director.h"
#include "eng/Label.h"
#include "host/HostBridge.h"
#include "ui/DialogWidgets.h"
#include "ui/TitleLetters.h"

namespace {

constexpr std::uint8_t kTransparent = 0;
// The alpha is 0, so the box is not seen; it serves to place and scale the title and lines as one
// group.
const eng::Color4B kLayoutBoxColor(22, 247, 242, 0);
constexpr int kBoxZ = 1;
constexpr int kBackButtonZ = 2;
// Shared by the fall and the hop of the title's letters.
constexpr int kEntranceActionTag = 0x4353;

// The wood theme's header differs from the scene frame's only in where the back button rests and
// where the top garland hangs: how far below the top edge, and how far above it.
struct WoodHeader {
    int type;
    float backButtonDepth;
    float garlandAbove;
};
constexpr WoodHeader kWoodHeaders[] = {{1, 68.75f, 64}, {2, 78, 55}, {3, 78, 55}, {4, 119, 20}};

constexpr int kBackButtonImage = 3;
constexpr float kBackButtonX = 50;

constexpr float kTitleSize = 80;
constexpr float kTitleKerning = 3;
constexpr float kTitleShare = 0.98f;
constexpr float kTitleDropShare = 0.07f;
constexpr float kFallingDelay = 0.2f;
constexpr float kHopInterval = 3;

enum class LineKind { HEADING, NAME, ADDRESS };
// Positions are relative, so inserting a line pushes down all that follow. The steps here add up
// to 0.72, which puts the last line at 0.85 - 0.72 = 0.13 of the box's height.
struct CreditLine {
    LineKind kind;
    /// How far below the line before it, as a share of the box's height (the first: its height).
    float step;
    const char* text;
};
constexpr float kFirstLineShare = 0.85f;
constexpr float kAfterHeading = 0.06f;
constexpr float kBeforeHeading = 0.1f;
constexpr float kAfterName = 0.045f;
// The array's length comes from the class, so kLineCount must change with the list: too many
// entries do not compile, and too few leave rows with a null text.
const CreditLine kLines[CreditScene::kLineCount] = {
    {LineKind::HEADING, 0, "Made by"},
    {LineKind::NAME, kAfterHeading, "Corvantis Games"},
    {LineKind::HEADING, kBeforeHeading, "Design & Programming"},
    {LineKind::NAME, kAfterHeading, "The Pip Stacks Team"},
    {LineKind::ADDRESS, kAfterName, "hello@corvantis.games"},
    {LineKind::HEADING, kBeforeHeading, "Art & Sound"},
    {LineKind::NAME, kAfterHeading, "Corvantis Studio"},
    {LineKind::ADDRESS, kAfterName, "pictures drawn in SVG"},
    {LineKind::ADDRESS, kAfterName, "sounds and music synthesised"},
    {LineKind::HEADING, kBeforeHeading, "Fonts"},
    {LineKind::NAME, kAfterHeading, "Open Sans & Roboto"},
    {LineKind::ADDRESS, kAfterName, "Apache License 2.0"},
};
constexpr float kHeadingSize = 40;
constexpr float kNameSize = 50;
constexpr float kAddressSize = 30;
constexpr float kLineKerning = 1;

constexpr float kLineFadeSeconds = 0.5f;
// Line i starts to fade in after 0.54 + 0.09 * i seconds: the first at 0.54, the twelfth at 1.53,
// fully visible at 2.03.
constexpr float kFirstLineDelay = 0.54f;
constexpr float kLineStagger = 0.09f;
constexpr float kBackButtonSeconds = 0.3f;
constexpr float kExitSeconds = 0.3f;
// Longer than kExitSeconds, so the fade has run out before the screen changes.
constexpr float kLeaveDelay = 0.4f;
constexpr float kPressedScale = 1.1f;
constexpr float kPressSeconds = 0.1f;

}  // namespace

CreditScene* CreditScene::createScene() { return eng::createAutoreleased<CreditScene>(); }

// The order matters: the base class's init comes first, the wood header settles backButtonLine
// before the entrance reads it, the layout precedes the parts measured from it, and the entrance
// needs those parts built.
bool CreditScene::init() {
    if (!RScene::init()) return false;
    setName("CreditScene");
    backButtonLine = headerCenterY;
    if (game->getThemeId() == GAME_THEME_WOOD) applyWoodHeader();
    layout = home::computeHomeLayout(
        {visibleSize.width, headerHeight, static_cast<float>(getFooterHeight()), middleHeight});
    layoutBox = eng::LayerColor::create(kLayoutBoxColor, visibleSize.width, layout.boxHeight);
    layoutBox->setName("creditsLayoutBox");
    // Half the width and height are taken off the centre to get the box's lower left corner.
    layoutBox->setPosition(layout.boxCentre - eng::Vec2(visibleSize.width / 2, layout.boxHeight / 2));
    layoutBox->setScale(layout.boxScale);
    addChild(layoutBox, kBoxZ);
    buildTitle();
    buildLines();
    buildBackButton();
    entranceAnimation();
    // Fetched on entering, so that an ad can be ready when the player leaves.
    PCLoadFullscreenAd();
    return true;
}

// Overrides the resting line and garland for the matching screen type; type 4, for example, puts
// the button 119 below the top edge. A type without a row keeps the values already set.
void CreditScene::applyWoodHeader() {
    // The header and footer heights are the scene frame's wood ones already.
    for (const WoodHeader& header : kWoodHeaders) {
        if (header.type != screenHeightType) continue;
        backButtonLine = visibleSize.height - header.backButtonDepth;
        topLeafLayer->setPosition(0, visibleSize.height + header.garlandAbove);
    }
}

void CreditScene::buildBackButton() {
    backButton = eng::Button::create(ThemeSelector::getInstance()->getImageName(kBackButtonImage), "", "",
                                     eng::TextureResType::PLIST);
    // The scene works without the button's picture, so later uses of backButton check for null
    // too.
    if (!backButton) return;
    backButton->setName("backButton");
    backButton->setTag(kBackTag);
    // Starts on the top edge, from where the entrance slides it down to backButtonLine.
    backButton->setPosition(kBackButtonX, visibleSize.height);
    backButton->setOpacity(kTransparent);
    // The wood picture keeps its own colours; the other themes tint theirs.
    if (game->getThemeId() != GAME_THEME_WOOD) backButton->setColor(game->getSEL_ThemeProperty().color6);
    backButton->addTouchEventListener([this](eng::Ref* sender, eng::Widget::TouchEventType type) { touchEvent(sender, type); });
    addChild(backButton, kBackButtonZ);
}

// Places the title above its resting place by titleDrop, the same distance later handed to the
// fall. With a box 1000 high and a header of 100 the drop is 170: the letters start at 1150 and
// rest at 980.
void CreditScene::buildTitle() {
    titleDrop = kTitleDropShare * layout.boxHeight + headerHeight;
    RLabel* title = dialogs::addLabel(layoutBox, "Credits", dialogs::kExtraBoldFont, kTitleSize,
                                      {visibleSize.width / 2, kTitleShare * layout.boxHeight + titleDrop},
                                      game->getSEL_ThemeProperty().color1, kTitleKerning);
    if (!title) return;
    title->setName("creditsTitle");
    for (std::size_t i = 0; i < title->getStringLength(); ++i) {
        eng::LabelLetter* letter = title->getLetter(i);
        // Skipping null keeps both lists free of it, so the animations need no check.
        if (!letter) continue;
        letter->setOpacity(kTransparent);
        titleLetters.push_back(letter);
        elements.push_back(letter);
    }
}

// Walks down the box with y as a running position. The step is taken before the label is made, so
// a label that fails leaves its gap and the others stay in place.
void CreditScene::buildLines() {
    const eng::Color3B colour = game->getSEL_ThemeProperty().color1;
    float y = kFirstLineShare * layout.boxHeight;
    for (const CreditLine& line : kLines) {
        y -= line.step * layout.boxHeight;
        const char* font = line.kind == LineKind::NAME ? dialogs::kBoldFont : dialogs::kSemiBoldFont;
        const float size = line.kind == LineKind::HEADING ? kHeadingSize
                           : line.kind == LineKind::NAME  ? kNameSize
                                                          : kAddressSize;
        RLabel* label = dialogs::addLabel(layoutBox, line.text, font, size, {visibleSize.width / 2, y}, colour, kLineKerning);
        if (!label) continue;
        label->setName("creditLine");
        label->setOpacity(kTransparent);
        lines.push_back(label);
        elements.push_back(label);
    }
}

void CreditScene::entranceAnimation() {
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i]->runAction(eng::Sequence::create(
            eng::DelayTime::create(kFirstLineDelay + kLineStagger * static_cast<float>(i)), eng::FadeIn::create(kLineFadeSeconds)));
    if (backButton)
        backButton->runAction(eng::Spawn::create(eng::FadeIn::create(kBackButtonSeconds),
                                                 eng::MoveTo::create(kBackButtonSeconds, {kBackButtonX, backButtonLine})));
    if (titleLetters.empty()) return;
    // The hops are scheduled from within the fall's callback, so they cannot begin before the
    // fall. Both timers have keys, by which the exit cancels them.
    scheduleOnce(
        [this](float) {
            title_letters::fallIn(titleLetters, titleDrop, kEntranceActionTag);
            schedule([this](float) { title_letters::hop(titleLetters, kEntranceActionTag); }, kHopInterval, kHopKey);
        },
        kFallingDelay, kFallingKey);
}

void CreditScene::touchEvent(eng::Ref* sender, eng::Widget::TouchEventType type) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    // Once leaving has begun further touches are dropped, so a second tap cannot start the exit or
    // the change of screen again.
    if (!button || isLeaving || !isEnabled) return;
    using Type = eng::Widget::TouchEventType;
    // Without this, a finger moving on the button would count as a release and shrink it back.
    if (type == Type::MOVED) return;
    // BEGAN enlarges the button; ENDED and a cancelled touch both bring it back to full size, but
    // only ENDED leaves.
    button->runAction(eng::ScaleTo::create(kPressSeconds, type == Type::BEGAN ? kPressedScale : 1.0f));
    if (type == Type::ENDED && button->getTag() == kBackTag) leave();
}

void CreditScene::leave() {
    game->playSound(kClickSound);
    exitAnimation();
    // The callback captures nothing, so it does not depend on this scene while the screen is being
    // replaced. The ad is requested after the change, with pacing off.
    scheduleOnce(
        [](float) {
            screens::goToHomeScreen();
            PCShowFullscreenAd("credits", false);
        },
        kLeaveDelay, kGoHomeKey);
}

void CreditScene::exitAnimation() {
    isLeaving = true;
    // The timers go first: leaving within the first 0.2 seconds would otherwise let the fall start
    // on letters that are fading out.
    unschedule(kFallingKey);
    unschedule(kHopKey);
    for (eng::Node* element : elements) {
        // A line may still be waiting for its fade-in, which would make it visible again during
        // the exit.
        element->stopAllActions();
        element->runAction(eng::EaseCircleOut::create(eng::FadeTo::create(kExitSeconds, kTransparent)));
    }
    if (!backButton) return;
    backButton->stopAllActions();
    backButton->runAction(eng::Spawn::create(eng::FadeTo::create(kExitSeconds, kTransparent),
                                             eng::MoveTo::create(kExitSeconds, {kBackButtonX, visibleSize.height})));
}
