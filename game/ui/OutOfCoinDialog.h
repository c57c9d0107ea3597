#pragma once
// What the player sees when a power-up costs more coins than they have.
#include "ui/StandInDialog.h"

/// The out-of-coins dialog.
class OutOfCoinDialog : public StandInDialog {
public:
    /// The dialog on `scene`; null when it cannot be built. The caller shows it.
    static OutOfCoinDialog* createDialog(RScene* scene);
};
