#include "CheckPlayers.h"

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "board/MoveRules.h"
#include "bot/BotPolicy.h"
#include "challenges/ChallengeRules.h"
#include "core/DiceRules.h"
#include "eng/Random.h"

namespace check {

namespace {

using challenges::ChallengeProgress;

/// The search player's taste: what a move made toward the goal, and how the grid looks after it
/// (room, crowding below a number of empty cells, neighbours that match, more so on the way to a
/// merge goal's dice), and how much the other tray die's best next move counts.
struct Taste {
    double goal;
    double emptyCell;
    double pair;
    double targetPair;
    int crowdedBelow;
    double crowdedPenalty;
    double followUpShare;
    /// The follow-up is weighed for this many of the placements that look best on their own.
    std::size_t followUpWidth;
};
constexpr Taste kTaste{1000, 4, 3, 25, 8, 60, 0.5, 8};

/// Whether dice of `type` and `level` lead toward a merge target still needed: the target itself,
/// or a lower value of its kind that merges up to it.
bool leadsToTarget(const ChallengeProgress& goal, DICE_TYPE type, DICE_LEVEL level) {
    for (std::size_t i = 0; i < goal.targetDice.size() && i < goal.targetCountsLeft.size(); ++i)
        if (goal.targetCountsLeft[i] > 0 && dice::getDiceTypeFromNo(goal.targetDice[i]) == type &&
            level <= dice::getDiceLevelFromNo(goal.targetDice[i]))
            return true;
    return false;
}

/// How promising the grid looks: room, and neighbours that match.
double gridValue(const board::BoardState& state, const ChallengeProgress& goal) {
    const int empty = board::countEmptyCells(state.cells);
    double value = kTaste.emptyCell * empty;
    if (empty < kTaste.crowdedBelow) value -= kTaste.crowdedPenalty * (kTaste.crowdedBelow - empty);
    for (const auto& [index, cell] : state.cells) {
        if (!cell.isAllocated) continue;
        const int column = index % board::kGridColumns;
        const int neighbours[] = {column + 1 < board::kGridColumns ? index + 1 : -1, index + board::kGridColumns};
        for (int other : neighbours) {
            if (!board::isValidCellIndex(other)) continue;
            const GameGridCell& next = state.cells.at(other);
            if (!next.isAllocated || next.diceType != cell.diceType || next.diceLevel != cell.diceLevel) continue;
            const bool helps =
                goal.goalKind == challenges::GOAL_MERGE && leadsToTarget(goal, cell.diceType, cell.diceLevel);
            value += (helps ? kTaste.targetPair : kTaste.pair) * static_cast<int>(cell.diceLevel);
        }
    }
    return value;
}

/// What a move is worth to the goal.
double goalValue(ChallengeProgress goal, const board::MoveOutcome& outcome) {
    double made = 0;
    for (const board::DrawnDice& merged : outcome.mergedDice) made += goal.countMerge(merged.type, merged.level).size();
    const int before = goal.goalLeft;
    goal.countChain(outcome.gain);
    made += goal.goalKind == challenges::GOAL_SCORE ? 0 : before - goal.goalLeft;
    const double reached = goal.isGoalReached() ? 1 : 0;
    return kTaste.goal * (made + 10 * reached) + outcome.gain.points;
}

/// The best the die left in the tray could do on the next move (the player can see it).
double bestFollowUp(const board::BoardState& state, const board::DrawnDice& dice, const ChallengeProgress& goal) {
    double best = 0;
    for (const auto& [index, cell] : state.cells) {
        if (cell.isAllocated) continue;
        const board::MoveOutcome outcome = board::previewDrop(state.cells, index, dice);
        if (outcome.isPlayed) best = std::max(best, goalValue(goal, outcome));
    }
    return best;
}

/// The search player's placement by a look at this move and, for the most promising placements, at
/// what the other tray die could do after it. The look draws no new tray die.
std::pair<int, int> searchMove(const board::BoardState& state, const ChallengeProgress& goal) {
    struct Candidate {
        int box;
        int cell;
        double value;
        board::BoardState after;
        ChallengeProgress progress;
    };
    std::vector<Candidate> candidates;
    const bool sameDice = state.tray[0].type == state.tray[1].type && state.tray[0].level == state.tray[1].level;
    for (int box = 1; box <= (sameDice ? 1 : 2); ++box) {
        for (const auto& [index, cell] : state.cells) {
            if (cell.isAllocated) continue;
            board::BoardState trial = state;
            const board::MoveOutcome outcome = board::previewDiceAt(trial, box, index);
            if (!outcome.isPlayed) continue;
            ChallengeProgress after = goal;
            for (const board::DrawnDice& merged : outcome.mergedDice) after.countMerge(merged.type, merged.level);
            after.countChain(outcome.gain);
            const double value = goalValue(goal, outcome) + gridValue(trial, after);
            candidates.push_back({box, index, value, std::move(trial), std::move(after)});
        }
    }
    if (candidates.empty()) return {1, -1};
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.value > b.value; });
    if (candidates.size() > kTaste.followUpWidth) candidates.resize(kTaste.followUpWidth);
    const Candidate* best = nullptr;
    double bestValue = -1e18;
    for (const Candidate& candidate : candidates) {
        const board::DrawnDice& other = state.tray[candidate.box == 1 ? 1 : 0];
        const double value = candidate.value + kTaste.followUpShare * bestFollowUp(candidate.after, other, candidate.progress);
        if (value > bestValue) {
            bestValue = value;
            best = &candidate;
        }
    }
    return {best->box, best->cell};
}

/// The balance bot's lookahead without power-ups: the goal plays no part in its choice.
std::pair<int, int> lookaheadMove(const board::BoardState& state) {
    static std::mt19937 unused;  // only the bot's random policy draws from it
    constexpr bot::PowerUpRule noPowerUps{false, false};
    const board::BoardMove move = bot::chooseMove(state, bot::Policy::LOOKAHEAD, noPowerUps, unused);
    if (move.kind != board::BoardMove::Kind::PLACE) return {1, -1};
    return {move.box, move.cellIndex};
}

}  // namespace

std::optional<Player> playerFromName(std::string_view name) {
    if (name == "search") return Player::SEARCH;
    if (name == "lookahead") return Player::LOOKAHEAD;
    return std::nullopt;
}

const char* playerName(Player player) { return player == Player::SEARCH ? "search" : "lookahead"; }

std::pair<int, int> chooseMove(Player player, const board::BoardState& state, const ChallengeProgress& goal) {
    return player == Player::SEARCH ? searchMove(state, goal) : lookaheadMove(state);
}

Attempt play(const eng::ValueMap& record, std::uint32_t seed, Player player) {
    eng::random::seed(seed);
    ChallengeProgress goal = ChallengeProgress::fromRecord(record);
    board::BoardState state;
    state.difficulty = goal.difficulty;
    board::drawTray(state);
    Attempt attempt;
    const int moveCap = goal.limitKind == challenges::LIMIT_MOVES ? goal.movesLeft : kMostMovesWithoutLimit;
    while (attempt.movesUsed < moveCap && !state.isFull) {
        if (goal.limitKind == challenges::LIMIT_TIME && attempt.secondsUsed >= goal.timeLeft) break;
        const auto [box, cell] = chooseMove(player, state, goal);
        if (cell < 0) break;
        const board::MoveOutcome outcome = board::playDiceAt(state, box, cell);
        ++attempt.movesUsed;
        attempt.secondsUsed += kSeconds.placement + kSeconds.merge * static_cast<double>(outcome.mergedDice.size());
        for (const board::DrawnDice& merged : outcome.mergedDice) goal.countMerge(merged.type, merged.level);
        goal.countChain(outcome.gain);
        if (goal.isGoalReached()) {
            // A time limit counts whole seconds; a goal met within the last one still counts.
            attempt.isWon = goal.limitKind != challenges::LIMIT_TIME || attempt.secondsUsed <= goal.timeLeft + 1;
            break;
        }
    }
    return attempt;
}

}  // namespace check
