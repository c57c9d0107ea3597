#pragma once
// The one small dialog behind every prompt the game makes on its own: the rating request, the
// video-for-coins offer, the pending-challenges reminder, the coin gift and the interstitial
// offer. For now a stand-in that says which prompt will be there.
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
    /// The prompt of `kind` on `scene`; null when its set-up fails. The caller calls show().
    static PopUpMessage* createPopUp(RScene* scene, P_PopUpType kind);
    bool init(RScene* scene, P_PopUpType kind);
    P_PopUpType getKind() const { return kind; }

private:
    P_PopUpType kind = POPUP_RATE_APP;
};
