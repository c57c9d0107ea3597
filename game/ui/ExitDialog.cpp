/*
 * Asks the player to confirm leaving and acts on the answer only after the dialog has gone. Both
 * buttons share handleClick, which tells them apart by node name, records the answer as the dialog
 * action and hides the dialog. onHide then reads that action and ends the game if it is the
 * closing one.
 */
#include "ui/ExitDialog.h"

#include "app/GameApplication.h"
#include "app/RLabel.h"
#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/ImageView.h"
#include "ui/DialogWidgets.h"

namespace {

constexpr float kQuestionSize = 60;
constexpr float kQuestionKerning = 3;
constexpr float kQuestionShare = 0.8f;
const eng::Size kDarkShadowOffset(5, -6);
const eng::Size kButtonSize(400, 96);
constexpr float kStayShare = 0.48f;
/// The stay caption sits a hair above the button's middle.
constexpr float kStayCaptionShare = 0.504f;
constexpr float kExitShare = 0.2f;
constexpr float kCaptionSize = 40;
constexpr float kCaptionKerning = 3;

}  // namespace

ExitDialog* ExitDialog::createDialog(RScene* scene) { return eng::createAutoreleased<ExitDialog>(scene); }

bool ExitDialog::init(RScene* owner) {
    if (!initDialog(owner, kPanelWidth, kPanelHeight)) return false;
    setName("ExitDialog");
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    if (RLabel* question = dialogs::addLabel(this, "Are you sure?", dialogs::kExtraBoldFont, kQuestionSize,
                                             {kPanelWidth / 2.0f, kPanelHeight * kQuestionShare}, theme.color6,
                                             kQuestionKerning)) {
        question->setName("question");
        if (game->getThemeId() == GAME_THEME_DARK) question->enableShadow(eng::Color4B::BLACK, kDarkShadowOffset);
    }
    // The heights are shares of the 450 high panel: this button's middle is at 216 and the exit
    // button's at 90, which leaves 30 between two buttons 96 high.
    addChoice("keep_playing", "Keep Playing", kPanelHeight * kStayShare, kButtonSize.height * kStayCaptionShare,
              theme.color8);
    addChoice("exit", "Exit", kPanelHeight * kExitShare, kButtonSize.height / 2, theme.color19);
    return true;
}

// The name is what handleClick compares, so it has to match one of the strings there. The caption
// is a child of the button, so its position counts from the button's corner and not the panel's.
void ExitDialog::addChoice(const char* name, const char* caption, float y, float captionY, const eng::Color3B& colour) {
    eng::ImageView* button =
        dialogs::addButton(this, ThemeSelector::getInstance()->getImageName(dialogs::kButtonImage), name,
                           {kPanelWidth / 2.0f, y}, kButtonSize, [this](eng::Ref* sender) { handleClick(sender); });
    button->setColor(colour);
    if (RLabel* label = dialogs::addLabel(button, caption, dialogs::kBoldFont, kCaptionSize,
                                          {kButtonSize.width / 2, captionY}, game->getSEL_ThemeProperty().color10,
                                          kCaptionKerning))
        label->setName("caption");
}

void ExitDialog::handleClick(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget || !isShown) return;
    if (widget->getName() == "keep_playing") {
        // The action has to be set before hide(), because onHide decides by it whether the game
        // ends.
        setDialogAction(D_EVENT_NONE);
        hide();
    } else if (widget->getName() == "exit") {
        setDialogAction(D_EVENT_CLOSE);
        hide();
    }
}

void ExitDialog::onHide() {
    if (dialogAction == D_EVENT_CLOSE) GameApplication::endGame();
}
