// The game loop of the balance bot (included by BotGame.h).
#include <algorithm>

#include "core/LevelRule.h"
#include "eng/Random.h"

namespace bot {

namespace detail {

/// The bot's choices follow the game's seed, away from the dice's own sequence.
inline constexpr std::uint32_t kChoiceSeedSalt = 0x9e3779b9u;

inline int highestOnGrid(const board::BoardState& board) {
    int highest = 0;
    for (const auto& [index, cell] : board.cells)
        if (cell.isAllocated) highest = std::max(highest, static_cast<int>(cell.diceLevel));
    return highest;
}

}  // namespace detail

template <typename AfterMove>
GameStats playGame(std::uint32_t seed, const BotSettings& settings, AfterMove afterMove, board::Replay* replay) {
    GameStats stats;
    stats.seed = seed;
    eng::random::engine().seed(seed);
    std::mt19937 choices(seed ^ detail::kChoiceSeedSalt);
    board::BoardState board;
    board.coins = settings.startCoins;
    board.difficulty = settings.difficulty;
    board::drawTray(board);
    const std::uint32_t diceSeed = board::startGameDice();
    if (replay) {
        *replay = board::Replay{diceSeed, settings.difficulty, board, {}, std::nullopt};
        replay->start.coins = 0;
    }
    while (!board.isFull && board.moves < settings.mostMoves) {
        const board::BoardMove move = chooseMove(board, settings.policy, settings.powerUps, choices);
        const board::MoveOutcome outcome = board::playMove(board, move);
        if (!outcome.isPlayed) break;  // a policy that offers a move the rules refuse has lost its way
        stats.sevensBlasted += outcome.sevensBlasted;
        stats.coinsSpent += outcome.coinsSpent;
        stats.trashUses += move.kind == board::BoardMove::Kind::TRASH;
        stats.grenadeUses += move.kind == board::BoardMove::Kind::GRENADE;
        if (outcome.highestMade != DICE_LEVEL_NONE) stats.highestDie = std::max(stats.highestDie, static_cast<int>(outcome.highestMade));
        stats.highestDie = std::max(stats.highestDie, detail::highestOnGrid(board));
        if (replay) replay->moves.push_back({move, std::nullopt, 0});
        afterMove(board, move);
    }
    if (replay) replay->end = board;
    stats.score = board.score;
    stats.moves = board.moves;
    stats.level = core::levelFromXp(board.xp);
    return stats;
}

}  // namespace bot
