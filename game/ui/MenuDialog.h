#pragma once
// The settings menu: the sound and music switches and four actions that depend on where it is
// opened. From the home screen or the challenge list: the credits, support, rating and the maker's
// page; from a board: a new game, a video for coins, the coins store and the maker's page.
#include <string>

#include "app/RDialog.h"

/// The menu dialog of the home screen, the challenge list and the boards.
class MenuDialog : public RDialog {
public:
    /// The menu on `scene`; `fromBoard` picks the board's actions. Null when it cannot be built.
    static MenuDialog* createDialog(RScene* scene, bool fromBoard);
    bool init(RScene* scene, bool fromBoard);

    /// The one click handler of every button, by the button's name (nothing while not shown).
    void handleClick(eng::Ref* sender);
    bool getFromBoard() const { return fromBoard; }

    /// The address of the maker's social page ("Like Us").
    static constexpr const char* kSocialPageUrl = "https://corvantis.games/community";
    /// The tag of a switch's "ON"/"OFF" label.
    static constexpr int kStateLabelTag = 7;
    /// The tag of a switch's icon, which an off switch shows struck through and dimmed.
    static constexpr int kIconTag = 8;
    static constexpr int kPanelWidth = 661;
    static constexpr int kPanelHeight = 765;

private:
    void buildSwitch(const char* name, const char* icon, bool isOn, float x, float gap);
    void buildActionRow(int row, const char* name, const char* icon, const char* caption);
    /// Shows "ON" or "OFF" on the switch `name`, and the off switch struck through and dimmed.
    void showSwitchState(const std::string& name, bool isOn);
    void toggleSound();
    void toggleMusic();

    bool fromBoard = false;
};
