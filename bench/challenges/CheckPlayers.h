#pragma once
// The players of the catalogue check. Both play a challenge on the board's own rules (the instant
// move, the new-dice rule at the challenge's difficulty, the challenge's own counting) and spend no
// coins:
// - the search player weighs each placement of either tray die, and the best the other die could
//   do after it, by the challenge's goal: a careful player who knows what the challenge asks for;
// - the lookahead player is the balance bot's lookahead, which plays the endless game (points,
//   room, pairs) and never looks at the goal: a casual player who plays as usual.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "board/MoveRules.h"
#include "challenges/ChallengeRules.h"
#include "eng/Value.h"

namespace check {

enum class Player { SEARCH, LOOKAHEAD };

/// The player named "search" or "lookahead".
std::optional<Player> playerFromName(std::string_view name);
const char* playerName(Player player);

/// The clock of an attempt: a placement, and each merge of its chain, while the player waits for
/// the chain before the next drop.
struct SecondsModel {
    double placement;
    double merge;
};
inline constexpr SecondsModel kSeconds{1.5, 0.5};

/// An attempt without a limit stops here if the grid never fills.
inline constexpr int kMostMovesWithoutLimit = 400;

struct Attempt {
    bool isWon = false;
    int movesUsed = 0;
    double secondsUsed = 0;
};

/// The placement (box, cell) `player` chooses on `state` toward `goal`; cell -1 when there is none.
/// The shared random engine is left as it was.
std::pair<int, int> chooseMove(Player player, const board::BoardState& state, const challenges::ChallengeProgress& goal);

/// One attempt at the challenge of `record` by `player`, its dice following `seed`. Uses the shared
/// random engine (reseeded), so one attempt at a time in a process.
Attempt play(const eng::ValueMap& record, std::uint32_t seed, Player player);

}  // namespace check
