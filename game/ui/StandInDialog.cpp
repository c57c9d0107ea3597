#include "ui/StandInDialog.h"

#include "app/RLabel.h"
#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/Button.h"

namespace {

constexpr const char* kTitleFont = "OpenSans-ExtraBold.ttf";
constexpr const char* kTextFont = "OpenSans-SemiBold.ttf";
constexpr const char* kButtonFont = "OpenSans-Bold.ttf";
constexpr float kTitleSize = 52;
constexpr float kTextSize = 30;
constexpr float kButtonTitleSize = 30;
constexpr float kTitleShare = 0.78f;
constexpr float kTextShare = 0.52f;
constexpr float kButtonShare = 0.2f;
constexpr float kTextWidth = 600;
constexpr float kButtonWidth = 290, kButtonHeight = 96;
constexpr std::uint8_t kOpaque = 255;
/// Theme image 27: the big rounded button.
constexpr int kButtonImage = 27;
constexpr const char* kOkTitle = "OK";

}  // namespace

StandInDialog* StandInDialog::create(RScene* scene, const std::string& title, const std::string& line) {
    return eng::createAutoreleased<StandInDialog>(scene, title, line);
}

bool StandInDialog::init(RScene* owner, const std::string& titleText, const std::string& lineText) {
    if (!initDialog(owner, kWidth, kHeight)) return false;
    title = titleText;
    line = lineText;
    setName("StandInDialog");
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    if (RLabel* label = RLabel::create(title, kTitleFont, kTitleSize)) {
        label->setName("title");
        label->setPosition(kWidth * 0.5f, kHeight * kTitleShare);
        label->setTextColor(eng::Color4B(theme.color6, kOpaque));
        addChild(label);
    }
    if (RLabel* label = RLabel::create(line, kTextFont, kTextSize)) {
        label->setName("line");
        label->setMaxLineWidth(kTextWidth);
        label->setHorizontalAlignment(eng::TextHAlignment::CENTER);
        label->setPosition(kWidth * 0.5f, kHeight * kTextShare);
        label->setTextColor(eng::Color4B(theme.color6, kOpaque));
        addChild(label);
    }
    addButton(kOkTitle, D_EVENT_CLOSE, kWidth * 0.5f);
    return true;
}

void StandInDialog::setCloseButtonTitle(const std::string& text) {
    auto* ok = dynamic_cast<eng::Button*>(getChildByName(kOkTitle));
    if (!ok) return;
    ok->setTitleText(text);
    ok->setName(text);
    actions.erase(kOkTitle);
    actions[text] = D_EVENT_CLOSE;
    ok->addClickEventListener([this, text](eng::Ref*) { press(text); });
    closeTitle = text;
}

void StandInDialog::addActionButton(const std::string& text, D_EventType action) {
    if (eng::Node* ok = getChildByName(closeTitle)) ok->setPositionX(kWidth * 0.27f);
    addButton(text, action, kWidth * 0.73f);
}

void StandInDialog::addButton(const std::string& text, D_EventType action, float x) {
    auto* button = eng::Button::create(ThemeSelector::getInstance()->getImageName(kButtonImage), "", "",
                                       eng::TextureResType::PLIST);
    if (!button) button = eng::Button::create();
    button->setName(text);
    button->setScale9Enabled(true);
    button->setContentSize({kButtonWidth, kButtonHeight});
    button->setTitleFontName(kButtonFont);
    button->setTitleFontSize(kButtonTitleSize);
    button->setTitleText(text);
    button->setTitleColor(game->getSEL_ThemeProperty().color1);
    button->setColor(game->getSEL_ThemeProperty().color8);
    button->setPosition({x, kHeight * kButtonShare});
    button->setPressedActionEnabled(true);
    actions[text] = action;
    button->addClickEventListener([this, text](eng::Ref*) { press(text); });
    addChild(button);
}

bool StandInDialog::press(const std::string& text) {
    auto it = actions.find(text);
    if (!getIsShown() || it == actions.end()) return false;
    setDialogAction(it->second);
    hide();
    return true;
}
