#pragma once
// The menu (sound, music, reset, support, rating); until it is built, a stand-in that already
// offers the board's reset.
#include "ui/StandInDialog.h"

/// The menu dialog of the home screen and the boards.
class MenuDialog : public StandInDialog {
public:
    /// The menu on `scene`; from a board (`fromBoard`) it offers the reset of the game.
    static MenuDialog* createDialog(RScene* scene, bool fromBoard);
    using StandInDialog::init;
    bool init(RScene* scene, bool fromBoard);
    bool getFromBoard() const { return fromBoard; }
    /// The title of the reset button.
    static constexpr const char* kResetTitle = "Reset";

private:
    bool fromBoard = false;
};
