#pragma once
// The menu dialog: sound and music switches and the actions of the screen it was opened from.
// For now a stand-in that says what it will hold.
#include "ui/StandInDialog.h"

/// The settings menu of the home screen, the challenge list and the boards.
class MenuDialog : public StandInDialog {
public:
    /// The menu on `scene`, opened from a board when `fromBoard`; null when its set-up fails. The
    /// caller sets a close callback if it wants the result and calls show().
    static MenuDialog* createDialog(RScene* scene, bool fromBoard);
    bool init(RScene* scene, bool fromBoard);
    bool getFromBoard() const { return fromBoard; }

private:
    bool fromBoard = false;
};
