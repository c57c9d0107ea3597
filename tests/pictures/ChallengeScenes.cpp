// The challenges' scenes of the catalogue: the challenge board with each kind of limit and goal,
// its completed, failed and exit dialogs, and the challenge list with rows to play and to claim.
#include "SceneCatalogue.h"

#include <string>
#include <vector>

#include "app/Screens.h"
#include "challenges/ChallengeGameScene.h"
#include "challenges/ChallengeManager.h"
#include "challenges/ChallengePanel.h"
#include "challenges/QuestListScene.h"
#include "core/RGame.h"
#include "eng/Random.h"

namespace {

using pictures::Moment;

// Each name selects its moments in momentsOf() and its setup in firstScene(), and appears in the
// catalogue behind "challenge-". A name added here needs a branch in momentsOf(), or its entry has
// no moments.
const char* const kScenes[] = {"moves",  "time",        "merge", "combos", "none", "completed",
                               "claimed", "failed", "offer-ended", "exit",  "list",   "empty", "store-timeout"};

// The board's entrance is over by then.
constexpr double kSettled = 1.5;

std::vector<Moment> momentsOf(const std::string& name) {
    if (name == "moves" || name == "merge" || name == "combos" || name == "none") return {{kSettled, "settled"}};
    if (name == "time") return {{kSettled, "settled"}, {kSettled + 2.05, "two-seconds-on"}};
    if (name == "completed" || name == "exit") return {{kSettled + 0.8, "open"}};
    if (name == "claimed") return {{kSettled + 1.3, "claiming"}};
    if (name == "failed") return {{kSettled + 0.8, "open"}, {kSettled + 3.0, "counting-down"}};
    if (name == "offer-ended") return {{kSettled + 6.5, "exit-shown"}};
    if (name == "list" || name == "empty") return {{0.8, "settled"}};
    // The coins store stays open until the time challenge's 60 s run out under it.
    if (name == "store-timeout") return {{kSettled + 1, "store-open"}, {59.5, "last-second"}, {61.2, "failed"}};
    return {};
}

// The shipped catalogue's challenges by kind of limit and goal.
int challengeOf(const std::string& name) {
    if (name == "time" || name == "store-timeout") return 3;
    if (name == "merge") return 9;
    if (name == "combos") return 4;
    // Also the choice for the dialog scenes, such as "completed" and "failed", which have no
    // branch of their own.
    return 1;
}

// Dice on the board so that it looks played.
void putSomeDice(ChallengeGameScene* board) {
    const int cells[] = {0, 1, 7, 8, 13, 20, 26, 27};
    const DICE_LEVEL levels[] = {DICE_LEVEL_ONE,  DICE_LEVEL_TWO, DICE_LEVEL_THREE, DICE_LEVEL_ONE,
                                 DICE_LEVEL_FOUR, DICE_LEVEL_TWO, DICE_LEVEL_FIVE,  DICE_LEVEL_THREE};
    // The two arrays are read in parallel and must both hold eight entries. Indices 0, 3 and 6
    // become plain dice, the others coloured. Counting six cells to a row, no two touching dice
    // share a level.
    for (int i = 0; i < 8; ++i) board->putDiceOnCell(cells[i], i % 3 ? DICE_TYPE_COLORED : DICE_TYPE_PLAIN, levels[i]);
}

// Sets the random seed, theme and player state before a scene is created, since the scene is built
// from them. The list scenes return early; the others get a board with dice and at most two
// scheduled actions. Returns null if the board cannot be created.
eng::Scene* firstScene(GAME_THEME theme, const std::string& name) {
    eng::random::seed(11);
    pictures::selectTheme(theme);
    RGame::getInstance()->setPlayerXp(54);
    RGame::getInstance()->completeTutorial();
    screens::prepareWithoutSplash();
    ChallengeManager* manager = ChallengeManager::getInstance();
    if (name == "list") {
        // Completed but not redeemed, so these two rows are there to claim while others remain to
        // play.
        manager->setCompletedChallengeAt(2);
        manager->setCompletedChallengeAt(5);
        return QuestListScene::createScene();
    }
    if (name == "empty") {
        // Redeems challenges 1 to 10, which leaves the list with no rows to show.
        for (int idx = 1; idx <= 10; ++idx) manager->setRedeemChallengeAt(idx);
        return QuestListScene::createScene();
    }
    // "none" bypasses challengeOf(), whose fallback would give it challenge 1 and its limit.
    ChallengeGameScene* board = ChallengeGameScene::createScene(name == "none" ? 1000 : challengeOf(name));
    if (!board) return nullptr;
    putSomeDice(board);
    const auto at = static_cast<float>(kSettled);
    if (name == "completed" || name == "claimed")
        board->scheduleOnce([board](float) { board->challengeCompletedDialog(); }, at, "screensDialog");
    // Pressed 0.9 s after the dialog was scheduled, because the panel must be open before its
    // button can be pressed.
    if (name == "claimed")
        board->scheduleOnce([board](float) { board->getPanel()->press("Claim"); }, at + 0.9f, "screensClaim");
    if (name == "failed" || name == "offer-ended")
        board->scheduleOnce([board](float) { board->challengeFailedDialog(); }, at, "screensDialog");
    if (name == "exit") board->scheduleOnce([board](float) { board->onBackButtonPressed(); }, at, "screensDialog");
    // Only the store is opened here; the failure comes from the challenge's own clock running out,
    // so no dialog is scheduled for it.
    if (name == "store-timeout")
        board->scheduleOnce([board](float) { board->buttonAction(ChallengeGameScene::kCoinsTag); }, at, "screensDialog");
    return board;
}

}  // namespace

namespace pictures {

// Appends to the entries already in the list. No scene is built yet: `open` keeps its own copy of
// the name and builds the scene when called with a theme, so one entry can serve several themes.
void addChallengeScenes(std::vector<SceneEntry>& out) {
    for (const char* name : kScenes) {
        SceneEntry entry;
        entry.name = std::string("challenge-") + name;
        entry.moments = momentsOf(name);
        const std::string scene = name;
        entry.open = [scene](GAME_THEME theme) { return firstScene(theme, scene); };
        out.push_back(entry);
    }
}

}  // namespace pictures
