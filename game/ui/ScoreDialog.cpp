/*
 * Shows a fixed list of ranks with the scores stored in the game, and a button to the leaderboard
 * below it. init reads each score once while building its bar, so scores that change later do not
 * appear in an open dialog. Bars, boxes and texts are named as they are built, and getShownScore
 * follows the same names to read a score back. Clicks on either button arrive in handleClick.
 */
#include "ui/ScoreDialog.h"

#include <string>

#include "app/RLabel.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "core/ThemeSelector.h"
#include "eng/ImageView.h"
#include "eng/Sprite.h"
#include "host/HostBridge.h"
#include "ui/DialogWidgets.h"

namespace {

constexpr const char* kTrophyFrame = "trophy.png";
constexpr float kTitleGap = 20;
const eng::Size kBarSize(600, 80);
// The first bar stands at 0.76 × 850 = 646, and each further one 0.125 × 850 = 106.25 lower, which
// leaves 26.25 between bars 80 high.
constexpr float kFirstBarShare = 0.76f;
constexpr float kBarStepShare = 0.125f;
constexpr float kCaptionX = 50;
constexpr float kTextSize = 38;
constexpr float kCaptionKerning = 2;
// Half as wide as the bar. With a score held to 240, at least 30 stays free on either side.
const eng::Size kBoxSize(300, 80);
/// The box's right edge one unit past the bar's, so that no sliver of the bar shows beside it.
constexpr float kBoxPastBar = 1;
constexpr float kScoreKerning = 3;
const eng::Color3B kDarkBoxColour(26, 35, 48);
const eng::Size kLeaderboardSize(600, 96);
// Counted in bar steps from the first bar: 646 - 5.2 × 106.25 = 93.5. Rank 5 is four steps down at
// 221, so a higher kRanks needs a larger value here.
constexpr float kLeaderboardSteps = 5.2f;
constexpr float kLeaderboardTextSize = 40;
const eng::Color3B kLeaderboardGreen(119, 174, 25);

}  // namespace

ScoreDialog* ScoreDialog::createDialog(RScene* scene) { return eng::createAutoreleased<ScoreDialog>(scene); }

bool ScoreDialog::init(RScene* owner) {
    if (!initDialog(owner, kPanelWidth, kPanelHeight)) return false;
    setName("ScoreDialog");
    dialogs::addCloseButton(this, kPanelWidth, kPanelHeight, dialogs::kCloseInset, game->getSEL_ThemeProperty().color6,
                            [this](eng::Ref* sender) { handleClick(sender); });
    dialogs::addTitle(this, kPanelWidth, kPanelHeight, "Score", kTrophyFrame, 1, kTitleGap, game->getSEL_ThemeProperty().color6);
    for (int rank = 1; rank <= kRanks; ++rank) buildRank(rank);
    buildLeaderboardButton();
    return true;
}

// Nests a box in the bar and the score text in the box. The three names set here are the path
// getShownScore takes, so a rename must be made in both places.
void ScoreDialog::buildRank(int rank) {
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    const bool isDark = game->getThemeId() == GAME_THEME_DARK;
    const dialogs::RowColours colours = dialogs::rowColours(game->getThemeId(), theme);
    const std::string picture = ThemeSelector::getInstance()->getImageName(dialogs::kBarImage);
    // Rank 1 gets no offset; rank 3 lies at 646 - 2 × 106.25 = 433.5.
    const float y = kPanelHeight * kFirstBarShare - static_cast<float>(rank - 1) * kBarStepShare * kPanelHeight;
    const float middle = kBarSize.height / 2;
    eng::ImageView* bar = dialogs::addPanel(this, picture, {kPanelWidth / 2.0f, y}, kBarSize, colours.row);
    bar->setName("score" + std::to_string(rank));
    if (RLabel* caption = dialogs::addLabel(bar, std::to_string(rank) + " : You", dialogs::kBoldFont, kTextSize,
                                            {kCaptionX, middle}, colours.rowText, kCaptionKerning)) {
        caption->setName("caption");
        // Anchored at its left end, so every caption starts at x = 50 whatever its width.
        caption->setAnchorPoint({0, 0.5f});
    }
    eng::ImageView* box = dialogs::addPanel(bar, picture, {kBarSize.width + kBoxPastBar, middle}, kBoxSize,
                                            isDark ? kDarkBoxColour : colours.tag);
    box->setName("box");
    // With the anchor on the right edge, the box reaches from 301 to 601 in a bar 600 wide.
    box->setAnchorPoint({1, 0.5f});
    // Ranks count from 1, the score list from 0.
    const int score = game->getScoreReportAt(rank - 1);
    // Zero and negative values count as no score and show the placeholder.
    if (RLabel* text = dialogs::addLabel(box, score > 0 ? std::to_string(score) : kNoScore, dialogs::kBoldFont, kTextSize,
                                         {kBoxSize.width / 2, kBoxSize.height / 2}, isDark ? theme.color10 : colours.tagText,
                                         kScoreKerning)) {
        text->setName("scoreText");
        // Must follow the creation with the final text, since the fit depends on the text's width:
        // one 300 wide would need a scale of 0.8 to come down to 240.
        dialogs::shrinkToWidth(text, kWidestScore);
    }
}

void ScoreDialog::buildLeaderboardButton() {
    const ThemeProperty theme = game->getSEL_ThemeProperty();
    const bool isDark = game->getThemeId() == GAME_THEME_DARK;
    const float y = kPanelHeight * kFirstBarShare - kLeaderboardSteps * kBarStepShare * kPanelHeight;
    eng::ImageView* button =
        dialogs::addButton(this, ThemeSelector::getInstance()->getImageName(dialogs::kButtonImage), "leaderBoard",
                           {kPanelWidth / 2.0f, y}, kLeaderboardSize, [this](eng::Ref* sender) { handleClick(sender); });
    button->setColor(isDark ? theme.color26 : kLeaderboardGreen);
    if (RLabel* label = dialogs::addLabel(button, "LEADERBOARD", dialogs::kBoldFont, kLeaderboardTextSize,
                                          {kLeaderboardSize.width / 2, kLeaderboardSize.height / 2},
                                          isDark ? theme.color7 : theme.color10))
        label->setName("caption");
}

// Each step of the lookup tolerates a missing node, so a rank that was not built, such as 6, gives
// an empty string. A rank without a score gives the placeholder instead.
std::string ScoreDialog::getShownScore(int rank) const {
    eng::Node* bar = getChildByName("score" + std::to_string(rank));
    eng::Node* box = bar ? bar->getChildByName("box") : nullptr;
    auto* text = box ? dynamic_cast<RLabel*>(box->getChildByName("scoreText")) : nullptr;
    return text ? text->getString() : std::string();
}

void ScoreDialog::handleClick(eng::Ref* sender) {
    auto* widget = dynamic_cast<eng::Node*>(sender);
    if (!widget || !isShown) return;
    if (widget->getName() == "leaderBoard") {
        // No dialog action and no hide() here: the player comes back from the leaderboard to the
        // open dialog.
        PCShowLeaderboard();
        game->playSound(kClickSound);
    } else if (widget->getName() == "close") {
        setDialogAction(D_EVENT_CLOSE);
        hide();
    }
}
