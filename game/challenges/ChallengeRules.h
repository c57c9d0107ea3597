#pragma once
// The rules of a challenge without pictures: what its record asks for (a move or time limit, a goal
// of points, merges, combos or "make") and how each chain of merges, each merge and each move or
// second counts toward it. The challenge board and the catalogue check both play by these.
#include <string>
#include <vector>

#include "board/ScoreRules.h"
#include "core/DiceTypes.h"
#include "eng/Value.h"

namespace challenges {

/// What limits an attempt.
enum LIMIT_KIND : int {
    LIMIT_MOVES = 2,
    LIMIT_TIME = 3,
    LIMIT_NONE = 4,
};

/// What an attempt has to reach.
enum GOAL_KIND : int {
    GOAL_SCORE = 2,
    GOAL_MERGE = 3,
    GOAL_COMBOS = 4,
    /// Shown like a score goal and never counted.
    GOAL_MAKE = 5,
};

/// The new-dice rule's difficulty while a challenge without one is played.
inline constexpr int kDefaultDifficulty = 50;
/// What the last-chance video gives back: moves on a move limit, seconds on a time limit.
inline constexpr int kLastChanceMoves = 15;
inline constexpr int kLastChanceSeconds = 30;

/// One attempt's limit and goal, and how much of each is left.
struct ChallengeProgress {
    LIMIT_KIND limitKind = LIMIT_NONE;
    int movesLeft = 0;
    int timeLeft = 0;
    GOAL_KIND goalKind = GOAL_SCORE;
    /// The goal still to make, and the goal at the start.
    int goalLeft = 0;
    int goalAmount = 0;
    /// The die numbers a merge goal names, the merges of each still needed, and how many it asked for.
    std::vector<int> targetDice;
    std::vector<int> targetCountsLeft;
    std::vector<int> targetCounts;
    /// Coins paid on claiming (never below 0).
    int rewardCoins = 0;
    /// The new-dice rule's difficulty during the attempt.
    int difficulty = kDefaultDifficulty;

    /// The attempt a challenge record sets up (an empty record: no limit, a score goal of 0).
    static ChallengeProgress fromRecord(const eng::ValueMap& record);

    /// Counts a chain of merges worth `gain` toward a score or combo goal; true when it counted.
    bool countChain(const board::MoveGain& gain);
    /// Counts one merge of dice of `type` and `level` toward a merge goal; the positions of
    /// `targetDice` whose count dropped.
    std::vector<int> countMerge(DICE_TYPE type, DICE_LEVEL level);
    /// Whether the goal is met (a "make" goal never is).
    bool isGoalReached() const;

    /// Takes one move off a move limit; true when none is left.
    bool useMove();
    /// Takes one second off a time limit; true when none is left.
    bool useSecond();
    /// Whether the limit refuses another drop while `movesInFlight` placed dice are still merging.
    bool refusesDrop(int movesInFlight) const;
    /// The last chance: more moves, or more seconds, by the limit.
    void addLastChance();

    /// What the limit shows: the moves left, the time text, or nothing.
    std::string limitText() const;
};

/// The time text of `seconds`: "09" under a minute, "1:05" under an hour, "1:0:05" from an hour.
std::string timeText(int seconds);
/// The tab over the limit: "MOVES", or "TIME".
const char* limitTitle(LIMIT_KIND kind);
/// The title of the goal: "SCORE" (also for "make"), "MERGE" or "COMBO".
const char* goalTitle(GOAL_KIND kind);

}  // namespace challenges
