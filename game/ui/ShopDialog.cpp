#include "ui/ShopDialog.h"

ShopDialog* ShopDialog::createDialog(RScene* scene) { return eng::createAutoreleased<ShopDialog>(scene); }

bool ShopDialog::init(RScene* owner) {
    if (!initStandIn(owner, "Coins store", "Your coins and a video for free coins will be here.")) return false;
    setName("ShopDialog");
    return true;
}
