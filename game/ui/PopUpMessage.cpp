#include "ui/PopUpMessage.h"

#include <string>

#include "host/HostBridge.h"

namespace {

struct PromptText {
    P_PopUpType kind;
    const char* text;
    const char* button;
    RDialog::D_EventType action;
};

// The prompts' own panels come later; until then each shows its text and its button.
const PromptText kPrompts[] = {
    {POPUP_RATE_APP, "Well done! Would you\nrate your experience?", "Sure!", RDialog::D_EVENT_CLOSE},
    {POPUP_WATCH_VIDEO, "Watch an ad to get %d coins!", "Watch Ad!", RDialog::D_EVENT_WATCH_VIDEO},
    {POPUP_CHALLENGE_PENDING, "Complete all pending\nchallenges to earn free coins!", "Play", RDialog::D_EVENT_CLOSE},
    {POPUP_GIFT_COINS, "You earned %d coins!", "OK", RDialog::D_EVENT_CLOSE},
    {POPUP_INTERSTITIAL, "Need 200 more coins?", "Okay!", RDialog::D_EVENT_CLOSE},
};

std::string withAmount(const char* format, int amount) {
    std::string text = format;
    if (auto at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(amount));
    return text;
}

}  // namespace

PopUpMessage* PopUpMessage::createPopUp(RScene* scene, P_PopUpType kind) {
    return eng::createAutoreleased<PopUpMessage>(scene, kind);
}

bool PopUpMessage::init(RScene* scene, P_PopUpType popUpKind) {
    const PromptText* prompt = nullptr;
    for (const PromptText& p : kPrompts)
        if (p.kind == popUpKind) prompt = &p;
    if (!prompt || !StandInDialog::init(scene, "", withAmount(prompt->text, kFreeCoinsVideoReward))) return false;
    kind = popUpKind;
    setName("PopUpMessage");
    if (prompt->action != D_EVENT_CLOSE) addActionButton(prompt->button, prompt->action);
    return true;
}
