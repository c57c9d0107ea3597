#include "ui/MenuDialog.h"

MenuDialog* MenuDialog::createDialog(RScene* scene, bool fromBoard) {
    return eng::createAutoreleased<MenuDialog>(scene, fromBoard);
}

bool MenuDialog::init(RScene* owner, bool openedFromBoard) {
    fromBoard = openedFromBoard;
    if (!initStandIn(owner, "Menu",
                       openedFromBoard ? "Sound, music, restart, a video for coins and the store will be here."
                                       : "Sound, music, credits, support and rating will be here.")) return false;
    setName("MenuDialog");
    return true;
}
