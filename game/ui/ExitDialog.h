#pragma once
// The confirmation before the player leaves the game from the home screen. For now a stand-in
// that says what it will hold.
#include "ui/StandInDialog.h"

/// The exit confirmation dialog.
class ExitDialog : public StandInDialog {
public:
    /// The confirmation on `scene`; null when its set-up fails. The caller calls show().
    static ExitDialog* createDialog(RScene* scene);
    bool init(RScene* scene);
};
