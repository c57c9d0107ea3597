/*
 * Builds the panel in one pass: the base dialog at 700 by 460 first, then the title and the line
 * as two labels on the middle axis, then a close cross near the top right corner. The labels and
 * the cross are added only if they could be created, so a missing font or picture leaves a gap and
 * not a failed dialog. A click on the cross records D_EVENT_CLOSE and then hides the dialog.
 */
#include "ui/StandInDialog.h"

#include "app/RLabel.h"
#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/Button.h"

namespace {

constexpr const char* kTitleFont = "OpenSans-Bold.ttf";
constexpr const char* kLineFont = "OpenSans-SemiBold.ttf";
constexpr float kTitleSize = 44;
constexpr float kLineSize = 30;
// Shares of the panel height, measured from the bottom: the title sits at 460 × 0.7 = 322 and the
// line at 460 × 0.38 = 174.8.
constexpr float kTitleShare = 0.7f;
constexpr float kLineShare = 0.38f;
constexpr float kLineWidth = 560;
/// Theme image 3: the close cross.
constexpr int kCloseImage = 3;
// Taken off both the width and the height, which puts the cross at (640, 400).
constexpr float kCloseInset = 60;
constexpr std::uint8_t kOpaque = 255;

void addText(eng::Node* panel, const std::string& text, const char* font, float size, float y, eng::Color3B color,
             const char* name) {
    RLabel* label = RLabel::create(text, font, size);
    if (!label) return;
    label->setName(name);
    label->setMaxLineWidth(kLineWidth);
    label->setPosition(StandInDialog::kWidth / 2.0f, y);
    label->setTextColor(eng::Color4B(color, kOpaque));
    panel->addChild(label);
}

}  // namespace

bool StandInDialog::initStandIn(RScene* owner, const std::string& title, const std::string& text) {
    if (!initDialog(owner, kWidth, kHeight)) return false;
    line = text;
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    addText(this, title, kTitleFont, kTitleSize, kHeight * kTitleShare, theme.color6, "standInTitle");
    addText(this, text, kLineFont, kLineSize, kHeight * kLineShare, theme.color6, "standInLine");
    if (auto* close = eng::Button::create(ThemeSelector::getInstance()->getImageName(kCloseImage), "", "",
                                          eng::TextureResType::PLIST)) {
        close->setName(kCloseName);
        close->setPosition(kWidth - kCloseInset, kHeight - kCloseInset);
        // The wood theme keeps the picture's own colours; the others tint it with the colour of
        // the text.
        if (game->getThemeId() != GAME_THEME_WOOD) close->setColor(theme.color6);
        close->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { imageViewInteractionEvent(sender, type); });
        close->addClickEventListener([this](eng::Ref*) {
            setDialogAction(D_EVENT_CLOSE);
            hide();
        });
        addChild(close);
    }
    return true;
}
