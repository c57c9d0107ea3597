/*
 * Builds a dialog panel that waits above the screen, is filled with a title, texts and buttons,
 * and slides in and out. Content is placed by shares of the panel's own size, which init sets, so
 * it is added after create. A button's title ties the parts together: it is the node's name and
 * the key of its action in `actions`. A touch goes from the button's listener to onButtonTouch,
 * which animates the button and, on release, calls press, the same path a scripted press takes.
 * slideOut shuts that path by clearing takesPresses before the panel moves.
 */
#include "challenges/ChallengePanel.h"

#include <algorithm>

#include "app/ButtonTitle.h"
#include "challenges/ChallengeText.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/Actions.h"

namespace challenges {

namespace {

/// The panel's scale follows the screen's height (H / 1500), within bounds.
struct ScaleRule {
    float height;
    float smallest;
    float largest;
};
constexpr ScaleRule kScaleRule{1500, 0.6f, 1};
/// Theme image 27: the big rounded button.
constexpr int kButtonImage = 27;
/// Titles and button titles: font and letter spacing.
struct Lettering {
    const char* font;
    float kerning;
};
constexpr Lettering kTitleLettering{"OpenSans-ExtraBold.ttf", 3};
constexpr Lettering kButtonLettering{"OpenSans-Bold.ttf", 3};
const eng::Size kTitleShadowOffset(5, -6);
/// A pressed button grows a little.
constexpr float kPressedScale = 1.05f;
constexpr float kPressSeconds = 0.1f;

ThemeProperty theme() { return RGame::getInstance()->getSEL_ThemeProperty(); }

}  // namespace

ChallengePanel* ChallengePanel::create(const eng::Size& size, const std::string& name, float screenHeight) {
    return eng::createAutoreleased<ChallengePanel>(size, name, screenHeight);
}

// A screen 1280 high gives 1280 / 1500 = 0.853, one 800 high gives 0.6 instead of 0.533, and one
// 2000 high stays at 1.
float ChallengePanel::scaleFor(float height) {
    return std::clamp(height / kScaleRule.height, kScaleRule.smallest, kScaleRule.largest);
}

bool ChallengePanel::init(const eng::Size& size, const std::string& name, float height) {
    if (!ImageView::init(kFrame, eng::TextureResType::PLIST)) return false;
    screenHeight = height;
    setName(name);
    setScale9Enabled(true);
    setContentSize(size);
    setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    setScale(scaleFor(height));
    setColor(theme().color7);
    // Reads the scale, so it has to come after setScale. The centre lies half the scaled height
    // over the screen's top, which puts the panel's lower edge exactly on it: a panel 600 high on
    // a screen of 1280 goes to 1280 + 0.853 × 300 = 1536.
    setPosition(kDesignWidth / 2, height + getScale() * size.height / 2);
    // Touches that begin on the panel but on none of its buttons stop here.
    setTouchEnabled(true);
    return true;
}

eng::Label* ChallengePanel::addTitle(const std::string& text, float fontSize, float heightShare) {
    const eng::Vec2 at(getContentSize().width / 2, getContentSize().height * heightShare);
    eng::Label* label = challenges::addText(this, text, kTitleLettering.font, fontSize, theme().color6, at);
    if (!label) return nullptr;
    label->setName("title");
    label->setAdditionalKerning(kTitleLettering.kerning);
    if (RGame::getInstance()->getThemeId() == GAME_THEME_DARK)
        label->enableShadow(eng::Color4B::BLACK, kTitleShadowOffset);
    return label;
}

eng::Label* ChallengePanel::addText(const std::string& text, const char* font, float fontSize, float kerning,
                                    float heightShare) {
    const eng::Vec2 at(getContentSize().width / 2, getContentSize().height * heightShare);
    eng::Label* label = challenges::addText(this, text, font, fontSize, theme().color6, at);
    if (label) label->setAdditionalKerning(kerning);
    return label;
}

eng::ImageView* ChallengePanel::addButton(const std::string& title, const eng::Size& size, float fontSize,
                                          float heightShare, Action action) {
    eng::ImageView* button =
        eng::ImageView::create(ThemeSelector::getInstance()->getImageName(kButtonImage), eng::TextureResType::PLIST);
    // Without the theme's picture an empty view stands in, so the button still has its size, title
    // and touches.
    if (!button) button = eng::ImageView::create();
    button->setName(title);
    button->setScale9Enabled(true);
    button->setContentSize(size);
    button->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    button->setPosition(getContentSize().width / 2, getContentSize().height * heightShare);
    button->setColor(theme().color8);
    button->setTouchEnabled(true);
    // A second button added under the same title replaces the first one's action.
    actions[title] = std::move(action);
    button->addTouchEventListener(
        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { onButtonTouch(sender, type); });
    const eng::Vec2 middle(size.width / 2, size.height / 2);
    if (eng::Label* label =
            challenges::addText(button, title, kButtonLettering.font, fontSize, theme().color10, middle)) {
        label->setAdditionalKerning(kButtonLettering.kerning);
        buttons::fitTitle(label, size.width, size.height);
    }
    addChild(button);
    return button;
}

void ChallengePanel::onButtonTouch(eng::Ref* sender, eng::Widget::TouchEventType type) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) return;
    switch (type) {
        case eng::Widget::TouchEventType::BEGAN:
            button->runAction(eng::ScaleTo::create(kPressSeconds, kPressedScale));
            break;
        case eng::Widget::TouchEventType::CANCELLED: button->runAction(eng::ScaleTo::create(kPressSeconds, 1)); break;
        case eng::Widget::TouchEventType::ENDED:
            button->runAction(eng::ScaleTo::create(kPressSeconds, 1));
            // Comes last because the action may remove the panel; after it neither the button nor
            // `this` may be used.
            press(button->getName());
            break;
        case eng::Widget::TouchEventType::MOVED: break;
    }
}

bool ChallengePanel::press(const std::string& title) {
    eng::Node* button = getChildByName(title);
    auto it = actions.find(title);
    if (!button || !button->isVisible() || !takesPresses || it == actions.end() || !it->second) return false;
    // The action may close and remove the panel: keep it alive to the end.
    eng::RefPtr<ChallengePanel> self(this);
    // A copy, so the running function survives even if the action changes the map entry it came
    // from.
    const Action action = it->second;
    action();
    return true;
}

void ChallengePanel::slideIn() {
    // Ends a slide still under way, so that two moves don't work on the position at once.
    stopAllActions();
    runAction(
        eng::EaseBackOut::create(eng::MoveTo::create(kShowSeconds, eng::Vec2(kDesignWidth / 2, screenHeight / 2))));
}

// The callback is part of the running sequence, so calling slideIn or slideOut again before it
// ends stops that sequence and the earlier `then` never runs.
void ChallengePanel::slideOut(std::function<void()> then) {
    takesPresses = false;
    stopAllActions();
    // Measured with kHiddenHeight, not the panel's own height: on a screen of 1280 the centre goes
    // to 1280 + 0.853 × 382.5 = 1606.4, which clears the screen for panels up to 765 high.
    const eng::Vec2 above(kDesignWidth / 2, screenHeight + getScale() * kHiddenHeight / 2);
    runAction(eng::Sequence::create(eng::EaseBackIn::create(eng::MoveTo::create(kHideSeconds, above)),
                                    eng::CallFunc::create(std::move(then))));
}

}  // namespace challenges
