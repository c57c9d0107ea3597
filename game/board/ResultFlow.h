#pragma once
// What the endless board does around its result panels, beside their pictures (ResultPanel): it
// opens the game-over and the level-up panel with their titles' schedule keys, stops a title's
// animation, closes the panel, shows the bonus coins of a paid game-over
// video rising, and knows the rules of the analytics events and of the rating prompt that a
// level-up's Continue may bring.
#include <string>
#include <vector>

#include "board/ResultPanel.h"
#include "eng/Color.h"
#include "eng/Geometry.h"
#include "eng/Value.h"

namespace eng {
class LayerColor;
class Node;
}  // namespace eng

namespace board {

/// What the analytics event of a game over says about the player and the game.
struct GameOverFacts {
    int xp = 0;
    int score = 0;
    /// The level the board showed.
    int level = 1;
    bool isTrashUsed = false;
    bool isGrenadeUsed = false;
    int coins = 0;
    int cohort = 0;
};

/// The parameters of the "game_over" event: experience, score, "level_<n>", whether the trash and
/// the grenade were ever used, whether the coins reach the grenade's price ("enough_coins"), and
/// the cohort.
eng::ValueMap gameOverEventParams(const GameOverFacts& facts);
/// The parameters of the "level_up" event for reaching `level`: experience, "level_<n>", the theme
/// as "dark" or "light", and the cohort.
eng::ValueMap levelUpEventParams(int xp, int level, bool isDarkTheme, int cohort);
/// The events a level-up to `level` sends besides "level_up": "level_up_<n>" at 2, 5, 10 and 15.
std::vector<std::string> levelUpMilestoneEvents(int level);

/// The rating prompts that the level-up panel's Continue brings at `level`.
struct RatePrompts {
    /// How many prompts open (one above level 14 until the player was once asked there, one at 6).
    int count = 0;
    /// Whether the one-time prompt above level 14 is among them (it is then not asked again).
    bool isOnceAboveFourteen = false;
};
/// The prompts at `level` when the one-time prompt has (`wasAskedOnce`) or has not been asked.
RatePrompts ratePromptsAfterLevelUp(int level, bool wasAskedOnce);

/// The result panels of one board.
class ResultFlow {
public:
    /// Opens the game-over panel on `overlay`, with `values`, the keep-playing
    /// offer when `hasLastChance` and the bonus offer otherwise; its title animates on `owner`.
    void openGameOver(eng::LayerColor* overlay, eng::Node* owner, const PanelMetrics& metrics,
                      const PanelValues& values, bool hasLastChance, ResultPanel::ButtonHandler handler);
    /// Opens the level-up panel on `overlay`, with the bonus button when
    /// `hasVideo`; its title animates on `owner`.
    void openLevelUp(eng::LayerColor* overlay, eng::Node* owner, const PanelMetrics& metrics,
                     const PanelValues& values, bool hasVideo, ResultPanel::ButtonHandler handler);
    /// Stops the game-over title's fall and hops on `owner`.
    static void stopGameOverTitle(eng::Node* owner);
    /// Stops the level-up title's fall and hops on `owner`.
    static void stopLevelUpTitle(eng::Node* owner);
    /// Takes the panel off `overlay` and clears the overlay's darkening.
    static void close(eng::LayerColor* overlay);
    /// "+ 400" in the theme's `colour`, rising and fading over the middle of `overlay` (of the
    /// visible size `visible`) for 1.2 s; named "bonusLabel".
    static void showBonusCoins(eng::LayerColor* overlay, const eng::Size& visible, const eng::Color3B& colour);

    /// The panel shown now (empty while none is).
    ResultPanel& getPanel() { return panel; }
    const ResultPanel& getPanel() const { return panel; }

    /// Schedule keys of the titles' animations: their letters fall in, then hop.
    static constexpr const char* kGameOverFallingKey = "GS_GO_Falling_Animation";
    static constexpr const char* kGameOverAnimationKey = "GS_GO_Animation";
    static constexpr const char* kLevelUpFallingKey = "GS_LvUp_Falling_Animation";
    static constexpr const char* kLevelUpAnimationKey = "GS_lvUp_Animation";
    /// The sounds of the two panels.
    static constexpr const char* kGameOverSound = "sounds/gameover.mp3";
    static constexpr const char* kLevelUpSound = "sounds/LevelUp.mp3";

private:
    ResultPanel panel;
};

}  // namespace board
