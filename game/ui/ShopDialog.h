#pragma once
// The coins store.
#include "ui/StandInDialog.h"

/// The coins store dialog.
class ShopDialog : public StandInDialog {
public:
    /// The dialog on `scene`; null when it cannot be built. The caller shows it.
    static ShopDialog* createDialog(RScene* scene);
};
