#pragma once
// One seeded game played two ways at once: on the animated board scene with a finger (drops,
// throws, grenades, the continue and its taps) and with the instant rules from the same start and
// the same dice seed, compared after every move.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "board/GameScene.h"
#include "board/MoveRules.h"
#include "eng/HeadlessStage.h"

namespace board_test {

/// What a two-ways game found.
struct TwoWaysResult {
    int moves = 0;
    /// Every difference between the two ways, and every move the scene would not take.
    std::vector<std::string> failures;
    /// Whether the game reached a full grid, and went on after the continue.
    bool isOver = false;
    bool wasContinued = false;
    /// What the game's moves did, so that a run can tell that it met every rule.
    int sevensBlasted = 0;
    int chainedMoves = 0;
    int trashes = 0;
    int grenades = 0;
    int taps = 0;
};

/// Plays one game on `scene` (a fresh game on the stage, its entrance over) and on the instant rules.
class TwoWaysGame {
public:
    /// The player's choices come from `choiceSeed`, never from the dice's engine.
    TwoWaysGame(eng::HeadlessStage& stage, GameScene* scene, std::uint32_t choiceSeed);
    /// Plays until the game is over for good (a second full grid) or `mostMoves` moves; after
    /// every move `afterMove` (when given) is told which move it was and may add failures.
    TwoWaysResult play(int mostMoves, const std::function<void(const std::string& when, std::vector<std::string>& failures)>&
                                          afterMove = nullptr);
    /// The instant board as it is now.
    const board::BoardState& getInstantBoard() const { return instant; }

    /// Coins the player keeps back: no trash below 300 coins, no grenade below 400, so that the
    /// video-for-coins offer (below 200) never covers the board.
    static constexpr int kTrashAbove = 300;
    static constexpr int kGrenadeAbove = 400;

private:
    board::BoardMove chooseMove();
    int pick(const std::vector<int>& cells);
    void compare(const std::string& when);

    eng::HeadlessStage& stage;
    GameScene* scene;
    std::mt19937 choices;
    board::BoardState instant;
    std::mt19937 instantDice;
    TwoWaysResult result;
};

}  // namespace board_test
