#include "ui/ExitDialog.h"

ExitDialog* ExitDialog::createDialog(RScene* scene) { return eng::createAutoreleased<ExitDialog>(scene); }

bool ExitDialog::init(RScene* owner) {
    if (!initStandIn(owner, "Leave the game?", "The choice to leave or keep playing will be here.")) return false;
    setName("ExitDialog");
    return true;
}
