#include "ui/MenuDialog.h"

MenuDialog* MenuDialog::createDialog(RScene* scene, bool fromBoard) {
    return eng::createAutoreleased<MenuDialog>(scene, fromBoard);
}

bool MenuDialog::init(RScene* scene, bool fromBoard) {
    if (!StandInDialog::init(scene, "Menu", "Sound and music switches, the coins store, support and rating are coming here."))
        return false;
    setName("MenuDialog");
    this->fromBoard = fromBoard;
    if (fromBoard) addActionButton(kResetTitle, D_EVENT_RESET);
    return true;
}
