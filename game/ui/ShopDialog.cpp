#include "ui/ShopDialog.h"

#include <string>

#include "core/RGame.h"

ShopDialog* ShopDialog::createDialog(RScene* scene) {
    RGame* game = RGame::getInstance();
    auto* dialog = eng::createAutoreleased<ShopDialog>(scene, "Coins store", "You have " + std::to_string(game->getCoinsCount()) + " coins. The store's offers are coming here.");
    if (dialog) dialog->setName("ShopDialog");
    return dialog;
}
