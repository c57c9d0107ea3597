#pragma once
// What the player sees when a power-up costs more coins than they have: the way to the coins
// store, or a rewarded video for coins.
#include "app/RDialog.h"

/// The out-of-coins dialog.
class OutOfCoinDialog : public RDialog {
public:
    /// The dialog on `scene`; null when it cannot be built. The caller shows it.
    static OutOfCoinDialog* createDialog(RScene* scene);
    bool init(RScene* scene);

    /// The click handler of "close", "store" and "watch" (nothing while not shown).
    void handleClick(eng::Ref* sender);

    static constexpr int kPanelWidth = 740;
    static constexpr int kPanelHeight = 760;

private:
    /// A 330 × 90 button with its icon and caption where the shares of the button say.
    void addChoice(const char* name, float y, const char* icon, const eng::Vec2& iconShare, const char* caption,
                   float captionSize);
};
