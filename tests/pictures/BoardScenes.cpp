// The endless board's scenes of the catalogue: a board with dice of every value and kind, a merge
// in mid-flight, the seven's shine, a drag with its preview and wobble, a combo, a die over the
// open trash, the grenade's preview, the game-over panel with its countdown, the level-up panel
// with its bonus or its ranking, tap-to-clear, the way out, leaving a moment after a big merge and
// coming back, a restart while a chain plays, and the tutorial board.
#include "SceneCatalogue.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/Screens.h"
#include "board/GameScene.h"
#include "core/RGame.h"
#include "eng/Director.h"
#include "eng/Random.h"

namespace {

using pictures::Moment;

// The board's entrance is over by then.
constexpr double kSettled = 1.5;

// Every value of both kinds, sevens included, with no three equal dice touching.
void putEveryDie(GameScene* scene) {
    for (int level = 1; level <= 6; ++level) {
        scene->putDiceOnCell(level - 1, DICE_TYPE_COLORED, static_cast<DICE_LEVEL>(level));
        scene->putDiceOnCell(6 + level - 1, DICE_TYPE_PLAIN, static_cast<DICE_LEVEL>(level));
        scene->putDiceOnCell(24 + 6 - level, DICE_TYPE_COLORED, static_cast<DICE_LEVEL>(level));
    }
    for (int column : {0, 2, 4}) scene->putDiceOnCell(12 + column, DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN);
    for (int column : {1, 3, 5}) scene->putDiceOnCell(18 + column, DICE_TYPE_PLAIN, static_cast<DICE_LEVEL>(column));
    scene->putDiceOnCell(31, DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN);
    scene->putDiceOnCell(34, DICE_TYPE_COLORED, DICE_LEVEL_SIX);
    scene->getTrayDice(1)->setDiceType(DICE_TYPE_COLORED);
    scene->getTrayDice(1)->setDiceLevel(DICE_LEVEL_FIVE);
    scene->getTrayDice(2)->setDiceType(DICE_TYPE_PLAIN);
    scene->getTrayDice(2)->setDiceLevel(DICE_LEVEL_SEVEN);
}

void touch(eng::EventTouch::Phase phase, const eng::Vec2& point) {
    eng::Director::getInstance()->dispatchTouch(phase, 0, point);
}

// Drags from `from` so that `node` (in the board layer, lifted toward the finger on pick-up)
// lands on the world point `to`, 0.25 s after the finger went down; with `letsGo` it is dropped there.
void dragOnto(GameScene* scene, eng::Node* node, const eng::Vec2& to, bool letsGo = false) {
    const eng::Vec2 from = scene->getBoardLayer()->convertToWorldSpace(node->getPosition());
    touch(eng::EventTouch::Phase::BEGAN, from);
    eng::RefPtr<eng::Node> held(node);
    scene->scheduleOnce(
        [scene, held, from, to, letsGo](float) {
            const eng::Vec2 at = scene->getBoardLayer()->convertToWorldSpace(held->getPosition());
            const eng::Vec2 finger = from + (to - at) / 1.01f;
            touch(eng::EventTouch::Phase::MOVED, finger);
            if (letsGo) touch(eng::EventTouch::Phase::ENDED, finger);
        },
        0.25f, "boardScreensMove");
}

eng::Vec2 cellInWorld(GameScene* scene, int cellIndex) {
    return scene->getGridLayer()->convertToWorldSpace(scene->getGridCells().at(cellIndex).midPoint);
}

// Drops a coloured `level` from tray box 1 on cell 14 once the board has settled, and presses the
// HUD button `tag` 0.05 s after the drop.
void dropThenPress(GameScene* scene, DICE_LEVEL level, int tag) {
    scene->getTrayDice(1)->setDiceType(DICE_TYPE_COLORED);
    scene->getTrayDice(1)->setDiceLevel(level);
    scene->scheduleOnce([scene](float) { dragOnto(scene, scene->getTrayDice(1), cellInWorld(scene, 14), true); },
                        static_cast<float>(kSettled), "boardScreensDrag");
    scene->scheduleOnce([scene, tag](float) { scene->buttonAction(tag); }, static_cast<float>(kSettled + 0.3),
                        "boardScreensPress");
}

// The panels show level 11 (the number a little left of the centre) going to 12.
constexpr int kPanelLevel = 11;
// The experience at which `level` begins.
int levelXp(int level) { return 6 * level * (level + 1); }

// Fills the grid with ones and twos that cannot merge.
void putFiller(GameScene* scene, int index) {
    const int column = index % 6, row = index / 6;
    scene->putDiceOnCell(index, row % 2 ? DICE_TYPE_PLAIN : DICE_TYPE_COLORED,
                         (column + row) % 2 ? DICE_LEVEL_TWO : DICE_LEVEL_ONE);
}

void fillGrid(GameScene* scene) {
    for (int index = 0; index < 36; ++index) putFiller(scene, index);
}

// The seven cells the continue clears in the second game over: no two of them touch.
constexpr int kClearedCells[] = {0, 2, 4, 13, 15, 17, 30};

// What each scene puts on the board and sets going.
void prepare(GameScene* scene, const std::string& name) {
    if (name == "combo") {
        scene->putDiceOnCell(15, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
        scene->putDiceOnCell(16, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
        scene->putDiceOnCell(8, DICE_TYPE_COLORED, DICE_LEVEL_THREE);
        scene->putDiceOnCell(20, DICE_TYPE_COLORED, DICE_LEVEL_THREE);
        scene->scheduleOnce(
            [scene](float) {
                scene->putDiceOnCell(14, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
                scene->getInfectedElements(14, false);
            },
            static_cast<float>(kSettled), "boardScreensMerge");
    }
    if (name == "trash")
        scene->scheduleOnce(
            [scene](float) {
                eng::Node* slot = scene->getTrash().getSlot();
                dragOnto(scene, scene->getTrayDice(1), slot->getParent()->convertToWorldSpace(slot->getPosition()));
            },
            static_cast<float>(kSettled), "boardScreensDrag");
    if (name == "grenade") {
        scene->putDiceOnCell(14, DICE_TYPE_COLORED, DICE_LEVEL_FIVE);
        scene->putDiceOnCell(15, DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN);
        scene->scheduleOnce(
            [scene](float) {
                const eng::Vec2 cell = scene->getGridLayer()->convertToWorldSpace(scene->getGridCells().at(14).midPoint);
                dragOnto(scene, scene->getGrenade().getIcon(), cell);
            },
            static_cast<float>(kSettled), "boardScreensDrag");
    }
    if (name == "gameover" || name == "gameover-level") {
        fillGrid(scene);
        const bool reachesLevel = name == "gameover-level";
        scene->scheduleOnce(
            [scene, reachesLevel](float) {
                // The move that fills the board may also reach the next level.
                if (reachesLevel) RGame::getInstance()->setPlayerXp(levelXp(kPanelLevel + 1) + 5);
                scene->checkGameOverCondition();
            },
            static_cast<float>(kSettled), "boardScreensFull");
    }
    if (name == "levelup-bonus" || name == "levelup-ranking") {
        putEveryDie(scene);
        scene->scheduleOnce(
            [scene](float) {
                RGame::getInstance()->setPlayerXp(levelXp(kPanelLevel + 1) + 5);
                scene->checkGameOverCondition();
            },
            static_cast<float>(kSettled), "boardScreensLevel");
    }
    if (name == "taptoclear" || name == "gameover-bonus") {
        // A full board, the game over, the continue's video watched, then cells tapped clear.
        fillGrid(scene);
        scene->scheduleOnce([scene](float) { scene->checkGameOverCondition(); }, static_cast<float>(kSettled),
                            "boardScreensFull");
        scene->scheduleOnce([](float) { RGame::getInstance()->sendCustomEvent("VIDEO_GAMEOVER", true); },
                            static_cast<float>(kSettled + 1.2), "boardScreensVideo");
        const bool clearsAll = name == "gameover-bonus";
        scene->scheduleOnce(
            [scene, clearsAll](float) {
                const std::vector<int> cells = clearsAll ? std::vector<int>(std::begin(kClearedCells), std::end(kClearedCells))
                                                         : std::vector<int>{14, 21};
                for (int index : cells) {
                    const eng::Vec2 at = scene->getGridLayer()->convertToWorldSpace(scene->getGridCells().at(index).midPoint);
                    touch(eng::EventTouch::Phase::BEGAN, at);
                    touch(eng::EventTouch::Phase::ENDED, at);
                }
            },
            static_cast<float>(kSettled + 1.8), "boardScreensTaps");
        // The continue spent, the grid filled again: the second game over offers the bonus coins.
        if (clearsAll)
            scene->scheduleOnce(
                [scene](float) {
                    for (int index : kClearedCells) putFiller(scene, index);
                    scene->checkGameOverCondition();
                },
                static_cast<float>(kSettled + 2.8), "boardScreensFullAgain");
    }
    if (name == "tutorialend")
        scene->scheduleOnce([scene](float) { scene->tutorialComplete(); }, static_cast<float>(kSettled),
                            "boardScreensTutorialEnd");
    if (name == "exit") {
        putEveryDie(scene);
        scene->scheduleOnce([scene](float) { scene->exitAnimation(); }, static_cast<float>(kSettled), "boardScreensExit");
    }
    if (name == "leave-merge") {
        // Ten twos around 14 and a two dropped there: eleven dice merge; the home button goes 0.05 s
        // after the drop, and a second later the board is entered again from its saved game.
        for (int cellIndex : {12, 13, 15, 16, 17, 8, 2, 20, 26, 32})
            scene->putDiceOnCell(cellIndex, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
        dropThenPress(scene, DICE_LEVEL_TWO, board::BoardHud::kHomeTag);
        static const int comingBack = 0;
        eng::Director::getInstance()->getScheduler()->schedule(
            [](float) { eng::Director::getInstance()->replaceScene(GameScene::createScene()); }, &comingBack, 0, 0,
            static_cast<float>(kSettled + 1.3), false, "boardScreensBack");
    }
    if (name == "reset-chain") {
        // A one dropped on 14 chains four times; the menu's reset comes during the last merge.
        const std::pair<int, DICE_LEVEL> chain[] = {{13, DICE_LEVEL_ONE},   {12, DICE_LEVEL_ONE},  {8, DICE_LEVEL_TWO},
                                                    {2, DICE_LEVEL_TWO},    {20, DICE_LEVEL_THREE}, {26, DICE_LEVEL_THREE},
                                                    {15, DICE_LEVEL_FOUR}, {16, DICE_LEVEL_FOUR}};
        for (const auto& [cellIndex, level] : chain) scene->putDiceOnCell(cellIndex, DICE_TYPE_COLORED, level);
        dropThenPress(scene, DICE_LEVEL_ONE, board::BoardHud::kMenuTag);
        scene->scheduleOnce(
            [scene](float) {
                eng::Node* menu = scene->getOverlayLayer()->getChildByName("MenuDialog");
                eng::Node* reset = menu ? menu->getChildByName("reset") : nullptr;
                if (!reset) return;
                const eng::Vec2 at = reset->getParent()->convertToWorldSpace(reset->getPosition());
                touch(eng::EventTouch::Phase::BEGAN, at);
                touch(eng::EventTouch::Phase::ENDED, at);
            },
            static_cast<float>(kSettled + 1.0), "boardScreensReset");
    }
    if (name == "faces") putEveryDie(scene);
    if (name == "shine") {
        scene->putDiceOnCell(14, DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN);
        scene->putDiceOnCell(21, DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN);
    }
    if (name == "merge" || name == "chain") {
        // Twos on 15 and 16, threes above and below 14; a two dropped on 14 merges, then chains.
        scene->putDiceOnCell(15, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
        scene->putDiceOnCell(16, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
        if (name == "chain") {
            scene->putDiceOnCell(8, DICE_TYPE_COLORED, DICE_LEVEL_THREE);
            scene->putDiceOnCell(20, DICE_TYPE_COLORED, DICE_LEVEL_THREE);
        }
        scene->putDiceOnCell(2, DICE_TYPE_PLAIN, DICE_LEVEL_FIVE);
        scene->putDiceOnCell(29, DICE_TYPE_COLORED, DICE_LEVEL_SIX);
        scene->scheduleOnce(
            [scene](float) {
                scene->putDiceOnCell(14, DICE_TYPE_COLORED, DICE_LEVEL_TWO);
                scene->getInfectedElements(14, false);
            },
            static_cast<float>(kSettled), "boardScreensMerge");
    }
    if (name == "drag") {
        scene->putDiceOnCell(15, DICE_TYPE_COLORED, DICE_LEVEL_THREE);
        scene->putDiceOnCell(21, DICE_TYPE_COLORED, DICE_LEVEL_THREE);
        scene->putDiceOnCell(16, DICE_TYPE_PLAIN, DICE_LEVEL_THREE);
        scene->putDiceOnCell(7, DICE_TYPE_COLORED, DICE_LEVEL_FOUR);
        scene->getTrayDice(1)->setDiceType(DICE_TYPE_COLORED);
        scene->getTrayDice(1)->setDiceLevel(DICE_LEVEL_THREE);
        scene->scheduleOnce(
            [scene](float) {
                const eng::Vec2 tray = scene->getBoardLayer()->convertToWorldSpace(scene->getTrayDice(1)->getPosition());
                touch(eng::EventTouch::Phase::BEGAN, tray);
                scene->scheduleOnce(
                    [scene, tray](float) {
                        DiceElement* held = scene->getHeldDice();
                        if (!held) return;
                        const eng::Vec2 at = scene->getBoardLayer()->convertToWorldSpace(held->getPosition());
                        const eng::Vec2 cell = scene->getGridLayer()->convertToWorldSpace(scene->getGridCells().at(14).midPoint);
                        touch(eng::EventTouch::Phase::MOVED, tray + (cell - at) / 1.01f);
                    },
                    0.25f, "boardScreensMove");
            },
            static_cast<float>(kSettled), "boardScreensDrag");
    }
}

// The moments worth a picture in each scene.
std::vector<Moment> momentsOf(const std::string& name) {
    if (name == "faces") return {{kSettled, "settled"}};
    // A sweep of the shine starts every 3.9 s from the moment the face was made.
    if (name == "shine") return {{3.9 + 0.15, "sweep-start"}, {3.9 + 0.3, "sweep-middle"}, {3.9 + 0.45, "sweep-end"}};
    if (name == "merge") return {{kSettled + 0.07, "stretch"}, {kSettled + 0.2, "slide"}, {kSettled + 0.3, "raise"}};
    if (name == "chain")
        return {{kSettled + 0.45, "second-merge"}, {kSettled + 0.55, "second-raise"}, {kSettled + 1.2, "four"}};
    // The finger lifts the die for 0.25 s, then hovers; the wobble begins 0.3 s later.
    if (name == "drag") return {{kSettled + 0.35, "preview"}, {kSettled + 1.05, "wobble"}};
    // The chain's second merge ends about 0.9 s after the drop; the combo peaks 0.25 s later.
    if (name == "combo") return {{kSettled + 1.2, "peak"}, {kSettled + 1.6, "counting"}};
    if (name == "trash") return {{kSettled + 0.6, "open"}};
    if (name == "grenade") return {{kSettled + 0.6, "preview"}};
    // The panel fades in over 1.76 s; the countdown runs from 1.08 s to 5.08 s after it opens, the
    // level fill from 1.44 s to 2.44 s, and a new level number grows back by 3.24 s.
    if (name == "gameover" || name == "gameover-level")
        return {{kSettled + 0.7, "appearing"}, {kSettled + 3.1, "countdown"}, {kSettled + 5.6, "after"}};
    if (name == "levelup-bonus" || name == "levelup-ranking") return {{kSettled + 0.7, "appearing"}, {kSettled + 3.5, "hopping"}, {kSettled + 5, "shown"}};
    if (name == "taptoclear") return {{kSettled + 1.0, "game-over"}, {kSettled + 2.2, "two-cleared"}};
    if (name == "gameover-bonus") return {{kSettled + 2.8 + 3.1, "countdown"}};
    if (name == "exit") return {{kSettled + 0.2, "leaving"}};
    if (name == "leave-merge")
        return {{kSettled + 0.28, "merging"}, {kSettled + 0.5, "leaving"}, {kSettled + 1.2, "home"}, {kSettled + 3.2, "back"}};
    if (name == "reset-chain")
        return {{kSettled + 0.9, "menu-over-chain"}, {kSettled + 1.6, "restarting"}, {kSettled + 2.8, "new-game"}};
    if (name == "tutorialend") return {{kSettled + 2.0, "panel"}};
    // The tutorial's first step: the hand shows where the die goes.
    if (name == "tutorial") return {{kSettled + 1.0, "first-step"}};
    return {};
}

// Sets the game object up as a player of level 11 who has done the tutorial (or not, for the
// tutorial board) and builds the board with what the scene sets going.
eng::Scene* openBoard(GAME_THEME theme, const std::string& name) {
    eng::random::seed(7);
    pictures::selectTheme(theme);
    RGame* game = RGame::getInstance();
    game->setPlayerXp(levelXp(kPanelLevel) + 40);
    if (name != "tutorial") game->completeTutorial();
    screens::prepareWithoutSplash();
    GameScene* scene = GameScene::createScene();
    if (scene) prepare(scene, name);
    return scene;
}

}  // namespace

namespace pictures {

void addBoardScenes(std::vector<SceneEntry>& out) {
    const char* const names[] = {"faces",    "merge",          "shine",         "drag",          "chain",
                                 "combo",    "trash",          "grenade",       "gameover",      "gameover-level",
                                 "levelup-bonus", "levelup-ranking", "taptoclear", "exit",        "tutorialend",
                                 "tutorial", "gameover-bonus", "leave-merge", "reset-chain"};
    for (const char* name : names) {
        SceneEntry entry;
        entry.name = std::string("board-") + name;
        entry.moments = momentsOf(name);
        // The level-up panel offers its bonus only when the host has a video ready.
        if (std::string(name) == "levelup-ranking") entry.hostSettings.push_back("video=off");
        const std::string scene = name;
        entry.open = [scene](GAME_THEME theme) { return openBoard(theme, scene); };
        out.push_back(entry);
    }
}

}  // namespace pictures
