#pragma once
// The coins store: the player's balance and a rewarded video for coins.
#include "app/RDialog.h"

class RLabel;

namespace eng {
class Sprite;
}

/// The coins store dialog.
class ShopDialog : public RDialog {
public:
    /// The store on `scene`; null when it cannot be built. The caller shows it.
    static ShopDialog* createDialog(RScene* scene);
    bool init(RScene* scene);

    /// The click handler of the video row "store5" and "close" (nothing while not shown).
    void handleClick(eng::Ref* sender);
    /// Shows the new balance, with a pop, when the coins change ("UPDATE_COINS").
    void onNewCustomEvent(std::string name) override;
    /// The balance as shown.
    RLabel* getBalanceLabel() const { return balanceLabel; }

    static constexpr int kPanelWidth = 740;
    /// As high as its rows need: the title, the balance and the video row.
    static constexpr int kPanelHeight = 520;
    /// The widest the balance is shown; a wider one is scaled down to fit.
    static constexpr float kWidestBalance = 200;

private:
    void buildVideoRow();
    void buildBalance();
    /// Sets the balance text and fits it; returns the fitted scale.
    float showBalance();

    RLabel* balanceLabel = nullptr;
    eng::Sprite* balanceIcon = nullptr;
};
