#pragma once
// The home screen, the hub the player comes back to: the title logo, the play button with the
// level ring, the challenge and leaderboard tabs with their badges, and the row of round buttons
// (more apps, store, menu, theme). It pays the daily bonus and greets a returning player with at
// most one prompt.
#include <string>
#include <vector>

#include "app/RDialog.h"
#include "app/RScene.h"
#include "eng/Widget.h"
#include "ui/HomeLayout.h"

namespace eng {
class Button;
class LabelLetter;
class ProgressTimer;
class Sprite;
}  // namespace eng
class RLabel;

/// The home screen.
class HomeScene : public RScene {
public:
    /// The buttons' tags.
    enum Tag : int {
        kPlayTag = 1,
        kStoreTag = 2,
        kMoreAppsTag = 3,
        kMenuTag = 4,
        kLeaderboardTag = 6,
        kChallengesTag = 7,
        kThemeTag = 8,
    };

    /// A new home screen; null when its set-up fails. Callers replace the running scene with it.
    static HomeScene* createScene();
    /// Builds the screen, starts its entrance and plans the daily bonus and the greeting.
    bool init() override;

    /// The one handler of every button's touches, by the button's tag.
    void touchEvent(eng::Ref* sender, eng::Widget::TouchEventType type);
    /// Leaves for the endless board.
    void goToGameScreen();
    /// Leaves for the challenge list.
    void goToQuestScreen();
    /// Told how the menu closed: its credits result leaves for the credits.
    void dialogCloseEvent(RDialog::D_EventType event);
    /// Fades the screen out; touches are ignored from now on.
    void exitAnimation();
    /// Replaces the running scene with a fresh home screen (after a theme switch).
    void themeChange();
    /// The back key: the exit confirmation (after telling the host, once the session is old enough).
    void onBackButtonPressed() override;

    /// Where everything stands on this screen.
    const home::HomeLayout& getLayout() const { return layout; }
    /// Whether the exit animation has started.
    bool getIsLeaving() const { return isLeaving; }

    /// The address of the store page listing the maker's other apps.
    static constexpr const char* kMoreAppsUrl = "https://corvantis.games/apps";
    /// Seconds away after which the daily bonus is paid (22 hours, less one second).
    static constexpr int kDailyBonusAfterSeconds = 79199;
    static constexpr int kDailyBonusCoins = 300;
    /// The difficulty of the new-dice rule whenever the home screen opens.
    static constexpr int kHomeDifficulty = 45;

    // Schedule keys.
    static constexpr const char* kLogoFallingKey = "HS_LOGO_Falling_Animation";
    static constexpr const char* kLogoHopKey = "HS_LOGO_Animation";
    static constexpr const char* kDailyBonusKey = "freeCoinsEarnedScheduler";
    static constexpr const char* kInterstitialPromptKey = "PopUpInterstitial_PENDING";
    static constexpr const char* kChallengePromptKey = "PopUpCHALLENGE_PENDING";
    static constexpr const char* kGoToGameKey = "goToGameScreen";
    static constexpr const char* kGoToQuestListKey = "goToQuestListScreen";
    static constexpr const char* kGoToCreditsKey = "goToCreditScreen";

    /// The most times the pending-challenges reminder is planned, over the player's whole life.
    static constexpr int kMostChallengeReminders = 3;

private:
    void buildLayoutBox();
    void buildLogo();
    void buildTabs();
    void buildPlayButton();
    void buildBottomRow();
    void entranceAnimation();
    void logoFallingAnimation();
    void logoHopAnimation();
    void runDailyBonus();
    void showBonusLabel(int coins);
    void chooseGreetingPrompt();
    void onRelease(int tag, eng::Node* button);
    void switchTheme();
    void leaveAfterExit(const char* key, eng::Scene* (*destination)());

    eng::Button* addButton(int imageId, int tag, const eng::Vec2& position, const char* name);
    RLabel* addLabel(const std::string& text, const char* font, float size, const eng::Vec2& position,
                     const char* name);

    home::HomeLayout layout;
    eng::LayerColor* layoutBox = nullptr;
    RLabel* bigWord = nullptr;
    RLabel* smallWord = nullptr;
    eng::Sprite* woodLogo = nullptr;
    eng::Button* playButton = nullptr;
    eng::ProgressTimer* levelRing = nullptr;
    RLabel* levelNumber = nullptr;
    RLabel* levelCaption = nullptr;
    eng::Button* challengesTab = nullptr;
    eng::Button* leaderboardTab = nullptr;
    eng::Sprite* challengesBadge = nullptr;
    eng::Sprite* leaderboardBadge = nullptr;
    bool isLeaving = false;
    float logoDropDistance = 0;
    /// The logo's letters, big word first.
    std::vector<eng::LabelLetter*> logoLetters;
    /// The play button, ring and level labels, which fade in together.
    std::vector<eng::Node*> centreElements;
    /// The round buttons and their captions, which fade in rising together.
    std::vector<eng::Node*> rowElements;
};
