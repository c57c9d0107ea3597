#pragma once
// One endless game of the balance bot on the instant rules, and what it did.
//
// The coin model: every game is a new player's, starting with the game's 500 coins. The game
// pays coins only for videos (free coins, the game-over bonus, the level-up gift) and the daily
// bonus, none of which a bot can have, so a bot earns nothing and its power-ups come out of
// those 500 coins. For the same reason it never takes the keep-playing continue (a video): its
// game ends with the first full grid.
#include <cstdint>
#include <random>

#include "board/Replay.h"
#include "bot/BotPolicy.h"

namespace bot {

/// How the bot plays its games.
struct BotSettings {
    Policy policy = Policy::GREEDY;
    PowerUpRule powerUps;
    /// The coins a game starts with (the game's default for a new player).
    int startCoins = 500;
    /// The difficulty of the endless game (the home screen sets it whenever it opens).
    int difficulty = 45;
    /// A game stops after this many moves even when the grid never fills.
    int mostMoves = 100000;
};

/// What one game did.
struct GameStats {
    /// The seed of the game's dice.
    std::uint32_t seed = 0;
    int score = 0;
    /// Dice placed.
    int moves = 0;
    /// The highest value that stood on the grid or was made by a merge.
    int highestDie = 0;
    int sevensBlasted = 0;
    /// The level a new player reaches with this game's experience.
    int level = 1;
    int coinsEarned = 0;
    int coinsSpent = 0;
    int trashUses = 0;
    int grenadeUses = 0;

    bool operator==(const GameStats&) const = default;
};

/// The seed of game `game` (counting from 0) of a run seeded with `runSeed`.
std::uint32_t gameSeed(std::uint32_t runSeed, int game);

/// Plays one game whose dice follow `seed`, with the bot's choices seeded from it too. As on the
/// board, the tray is drawn first and the game's dice then get a seed of their own. Uses the
/// shared random engine (reseeded), so one game at a time.
GameStats playGame(std::uint32_t seed, const BotSettings& settings);

/// Calls `afterMove` with the board after every move of a game, and writes the game into
/// `replay` when given (a replay that `./play --replay` plays on the board); the rest as playGame.
template <typename AfterMove>
GameStats playGame(std::uint32_t seed, const BotSettings& settings, AfterMove afterMove, board::Replay* replay = nullptr);

}  // namespace bot

#include "bot/BotGame.inl"
