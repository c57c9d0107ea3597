#pragma once
// How the balance bot chooses its moves on the instant rules: at random, greedily (the best move
// now by points and a look at the board it leaves), or looking one die further (the best pair of
// placements of both tray dice).
#include <optional>
#include <random>
#include <string_view>

#include "board/MoveRules.h"

namespace bot {

/// The bot's ways of playing.
enum class Policy { RANDOM, GREEDY, LOOKAHEAD };

/// The policy named "random", "greedy" or "lookahead".
std::optional<Policy> policyFromName(std::string_view name);
/// The policy's name on the command line.
const char* policyName(Policy policy);

/// What the bot may do besides placing dice.
struct PowerUpRule {
    /// Whether the bot throws dice away, and whether it uses the grenade.
    bool usesTrash = true;
    bool usesGrenade = true;
    /// When this few cells are left and no placement merges, the grenade takes the die whose going
    /// leaves the best placement, or (with coins that do not pay a grenade) a tray die is thrown away.
    /// Tried on 1 000 greedy games, grenades pay far better than throws for the same coins.
    int grenadeAtEmptyCells = 2;
    int trashAtEmptyCells = 2;
};

/// The rule named "on" (both), "off" (neither), "trash" or "grenade" (that one only).
std::optional<PowerUpRule> powerUpsFromName(std::string_view name);
/// The name of the rule's choice of power-ups.
const char* powerUpsName(const PowerUpRule& rule);

/// How much a board is worth to the bot beyond its score: room, and equal dice side by side.
double boardValue(const board::BoardState& board);

/// The bot's next move on `board`, which is in play (not full, no continue under way). The
/// random policy draws from `choices`; the rules' own engine is never touched while choosing.
board::BoardMove chooseMove(const board::BoardState& board, Policy policy, const PowerUpRule& powerUps,
                            std::mt19937& choices);

}  // namespace bot
