#include "ui/ScoreDialog.h"

#include <string>

#include "core/RGame.h"

ScoreDialog* ScoreDialog::createDialog(RScene* scene) {
    RGame* game = RGame::getInstance();
    auto* dialog = eng::createAutoreleased<ScoreDialog>(scene, "Best scores", "Your best: " + std::to_string(game->getGameHighScore()) + ". The five best scores and the leaderboard are coming here.");
    if (dialog) dialog->setName("ScoreDialog");
    return dialog;
}
