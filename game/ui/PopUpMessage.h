#pragma once
// The game's small prompts: the rating request, the video-for-coins offer, the pending-challenges
// reminder, the coin gift and the interstitial offer.
#include "ui/StandInDialog.h"

/// The kinds of prompt.
enum P_PopUpType : int {
    POPUP_RATE_APP = 0,
    POPUP_WATCH_VIDEO = 1,
    POPUP_CHALLENGE_PENDING = 2,
    POPUP_GIFT_COINS = 3,
    POPUP_INTERSTITIAL = 5,
};

/// A prompt of one kind.
class PopUpMessage : public StandInDialog {
public:
    /// The prompt of `kind` on `scene`; null when it cannot be built. The caller shows it.
    static PopUpMessage* createPopUp(RScene* scene, P_PopUpType kind);
    using StandInDialog::init;
    bool init(RScene* scene, P_PopUpType kind);
    P_PopUpType getKind() const { return kind; }

private:
    P_PopUpType kind = POPUP_RATE_APP;
};
