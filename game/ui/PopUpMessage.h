#pragma once
// The game's small prompts: the rating request, the video-for-coins offer, the pending-challenges
// reminder, the coin gift and the interstitial offer. Each has one message, an action button and a
// close button; it slides up from below the screen, and what follows its close depends on its kind
// and on the button used.
#include "app/RDialog.h"

/// The kinds of prompt (4 is not used).
enum P_PopUpType : int {
    POPUP_RATE_APP = 0,
    POPUP_WATCH_VIDEO = 1,
    POPUP_CHALLENGE_PENDING = 2,
    POPUP_GIFT_COINS = 3,
    POPUP_INTERSTITIAL = 5,
};

/// A prompt of one kind.
class PopUpMessage : public RDialog {
public:
    /// The prompt of `kind` on `scene`; null when it cannot be built. The caller shows it. The
    /// coin gift is paid here, whatever closes it later.
    static PopUpMessage* createPopUp(RScene* scene, P_PopUpType kind);
    bool init(RScene* scene, P_PopUpType kind);

    /// The one click handler of both buttons, "but_action" and "close" (nothing while not shown).
    void handleClick(eng::Ref* sender);

    P_PopUpType getKind() const { return kind; }
    /// The coins the interstitial offer's button still grants (0 once paid, and for other kinds).
    int getCoinAmount() const { return coinAmount; }
    /// kShowAdAfterHide: a full-screen ad follows once the prompt has left the screen.
    int getAfterHideAction() const { return afterHideAction; }
    /// What the message says.
    const std::string& getMessage() const { return message; }

    /// The after-hide action that asks for a full-screen ad.
    static constexpr int kShowAdAfterHide = 2;
    /// The after-hide action of a used button (nothing follows), and of a prompt not yet answered.
    static constexpr int kNothingAfterHide = 1;
    static constexpr int kUnansweredAfterHide = 3;
    static constexpr int kPanelWidth = 760;
    static constexpr int kPanelHeight = 310;
    /// The coins of the interstitial offer.
    static constexpr int kInterstitialCoins = 200;
    /// The first coin gift, and the gifts drawn after it.
    static constexpr int kFirstGiftCoins = 400;
    static constexpr int kGiftChoices[] = {300, 350, 400};

protected:
    /// Up from below: resting above the footer.
    eng::Vec2 getShownPosition() const override;
    /// Back below the bottom edge.
    eng::Vec2 getHiddenPosition() const override;
    /// Asks for the full-screen ad the interstitial offer's button promised.
    void onSlidAway() override;

private:
    /// The gift's amount: 400 the first time, then 300, 350 or 400.
    int drawGiftCoins();
    void onActionButton();
    void onCloseButton();

    P_PopUpType kind = POPUP_RATE_APP;
    int coinAmount = 0;
    int afterHideAction = kUnansweredAfterHide;
    std::string message;
};
