#include "ui/OutOfCoinDialog.h"

#include <string>

#include "core/RGame.h"

OutOfCoinDialog* OutOfCoinDialog::createDialog(RScene* scene) {
    RGame* game = RGame::getInstance();
    auto* dialog = eng::createAutoreleased<OutOfCoinDialog>(scene, "Not enough coins", "You have " + std::to_string(game->getCoinsCount()) + " coins. A video for coins and the coins store are coming here.");
    if (dialog) dialog->setName("OutOfCoinDialog");
    return dialog;
}
