#pragma once
// The coins store: the balance and a rewarded video for free coins. For now a stand-in that says
// what it will hold.
#include "ui/StandInDialog.h"

/// The coins store dialog.
class ShopDialog : public StandInDialog {
public:
    /// The store on `scene`; null when its set-up fails. The caller calls show().
    static ShopDialog* createDialog(RScene* scene);
    bool init(RScene* scene);
};
