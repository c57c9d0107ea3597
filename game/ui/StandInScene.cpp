/*
 * Shows a screen whose only content is one dialog, and leads home when that dialog goes. The texts
 * are stored by init and used on the first onEnter, where the dialog is created and shown; its
 * onHide then switches to the home screen. If the dialog cannot be created the scene goes home at
 * once, so the player is not left on an empty screen.
 */
#include "ui/StandInScene.h"

#include "app/Screens.h"
#include "ui/StandInDialog.h"

namespace {

/// The dialog of a stand-in screen: closing it goes home.
class StandInScreenDialog : public StandInDialog {
public:
    bool init(RScene* scene, const std::string& title, const std::string& line) {
        if (!initStandIn(scene, title, line)) return false;
        setName("StandInScreenDialog");
        return true;
    }
    // Hooked to the hiding and not to the cross, so that whatever ends in onHide leads home.
    void onHide() override { screens::goToHomeScreen(); }
};

}  // namespace

StandInScene* StandInScene::createScene(const std::string& title, const std::string& line) {
    return eng::createAutoreleased<StandInScene>(title, line);
}

bool StandInScene::init(const std::string& screenTitle, const std::string& screenLine) {
    if (!RScene::init()) return false;
    setName("StandInScene");
    title = screenTitle;
    line = screenLine;
    return true;
}

void StandInScene::onEnter() {
    RScene::onEnter();
    // A scene can be entered more than once; the flag, set before the dialog is created, keeps a
    // later entry from opening a second one.
    if (hasShownDialog) return;
    hasShownDialog = true;
    if (auto* dialog = eng::createAutoreleased<StandInScreenDialog>(this, title, line)) {
        dialog->show();
    } else {
        screens::goToHomeScreen();
    }
}
