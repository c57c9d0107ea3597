#include "ui/PopUpMessage.h"

namespace {

const char* lineFor(P_PopUpType kind) {
    switch (kind) {
        case POPUP_RATE_APP: return "A request to rate the game will be here.";
        case POPUP_WATCH_VIDEO: return "An offer of coins for watching a video will be here.";
        case POPUP_CHALLENGE_PENDING: return "A reminder of your pending challenges will be here.";
        case POPUP_GIFT_COINS: return "The coins you were given will be shown here.";
        case POPUP_INTERSTITIAL: return "An offer of 200 coins for watching an ad will be here.";
    }
    return "A prompt will be here.";
}

}  // namespace

PopUpMessage* PopUpMessage::createPopUp(RScene* scene, P_PopUpType kind) {
    return eng::createAutoreleased<PopUpMessage>(scene, kind);
}

bool PopUpMessage::init(RScene* owner, P_PopUpType popUpKind) {
    kind = popUpKind;
    if (!initStandIn(owner, "Prompt", lineFor(popUpKind))) return false;
    setName("PopUpMessage");
    return true;
}
