// The catalogue check: plays every challenge of the catalogue headlessly, on the board's own rules
// (the instant move of MoveRules, the new-dice rule at the challenge's difficulty, the challenge's
// own counting), with a simple search player (each placement of either tray die, and the best the
// other die could do after it), over N seeded tries, and prints per
// challenge how often it was won and the median moves or seconds a win took. It spends no coins.
//
//   challenge_check [--tries N] [--catalogue FILE]
//
// Seconds are a model (kSeconds): a placement takes 1.5 s and each merge of its chain 0.5 s more.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "board/MoveRules.h"
#include "challenges/ChallengeCatalogue.h"
#include "challenges/ChallengeRules.h"
#include "core/DiceRules.h"
#include "eng/Random.h"

namespace {

using challenges::ChallengeProgress;

/// What a run is made of unless the command line says otherwise.
struct RunDefaults {
    int tries;
    const char* catalogue;
    /// An attempt without a limit stops here if the grid never fills.
    int mostMovesWithoutLimit;
};
constexpr RunDefaults kDefaults{20, "assets/data/json/challenges.json", 400};

/// The clock of an attempt: a placement, and each merge of its chain, while the player waits for
/// the chain before the next drop.
struct SecondsModel {
    double placement;
    double merge;
};
constexpr SecondsModel kSeconds{1.5, 0.5};

/// The player's taste: what a move made toward the goal, and how the grid looks after it (room,
/// crowding below a number of empty cells, neighbours that match, more so on the way to a merge
/// goal's dice), and how much the other tray die's best next move counts.
struct Taste {
    double goal;
    double emptyCell;
    double pair;
    double targetPair;
    int crowdedBelow;
    double crowdedPenalty;
    double followUpShare;
};
constexpr Taste kTaste{1000, 4, 3, 25, 8, 60, 0.5};

struct Attempt {
    bool isWon = false;
    int movesUsed = 0;
    double secondsUsed = 0;
};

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

/// The best placement by a look at this move and at what the other tray die could do after it,
/// with the random draws of the look undone.
std::pair<int, int> chooseMove(const board::BoardState& state, const ChallengeProgress& goal) {
    std::pair<int, int> best{1, -1};
    double bestValue = -1e18;
    const std::mt19937 saved = eng::random::engine();
    for (int box = 1; box <= 2; ++box) {
        for (const auto& [index, cell] : state.cells) {
            if (cell.isAllocated) continue;
            board::BoardState trial = state;
            const board::MoveOutcome outcome = board::playDiceAt(trial, box, index);
            eng::random::engine() = saved;
            if (!outcome.isPlayed) continue;
            ChallengeProgress after = goal;
            for (const board::DrawnDice& merged : outcome.mergedDice) after.countMerge(merged.type, merged.level);
            after.countChain(outcome.gain);
            const board::DrawnDice& other = state.tray[box == 1 ? 1 : 0];
            const double value =
                goalValue(goal, outcome) + gridValue(trial, after) + kTaste.followUpShare * bestFollowUp(trial, other, after);
            if (value > bestValue) {
                bestValue = value;
                best = {box, index};
            }
        }
    }
    return best;
}

Attempt play(const eng::ValueMap& record, std::uint32_t seed) {
    eng::random::seed(seed);
    ChallengeProgress goal = ChallengeProgress::fromRecord(record);
    board::BoardState state;
    state.difficulty = goal.difficulty;
    board::drawTray(state);
    Attempt attempt;
    const int moveCap = goal.limitKind == challenges::LIMIT_MOVES ? goal.movesLeft : kDefaults.mostMovesWithoutLimit;
    while (attempt.movesUsed < moveCap && !state.isFull) {
        if (goal.limitKind == challenges::LIMIT_TIME && attempt.secondsUsed >= goal.timeLeft) break;
        const auto [box, cell] = chooseMove(state, goal);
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

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string titleOf(const eng::ValueMap& record) {
    const eng::Value& title = eng::valueAt(record, challenges::kTitle);
    return title.getType() == eng::Value::Type::STRING ? title.asString() : "(no title)";
}

}  // namespace

int main(int argc, char** argv) {
    int tries = kDefaults.tries;
    std::string path = kDefaults.catalogue;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--tries") tries = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--catalogue") path = argv[i + 1];
    }
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto records = challenges::parseCatalogue(text);
    if (!records) {
        std::fprintf(stderr, "challenge_check: %s is not a catalogue\n", path.c_str());
        return 1;
    }
    std::printf("%-4s %-5s %-6s %-5s %-6s %-9s %s\n", "idx", "limit", "goal", "diff", "wins", "median", "challenge");
    int neverWon = 0, alwaysWon = 0;
    std::vector<std::string> unwinnable;
    for (const eng::ValueMap& record : *records) {
        const ChallengeProgress goal = ChallengeProgress::fromRecord(record);
        std::vector<double> used;
        int wins = 0;
        for (int t = 0; t < tries; ++t) {
            const Attempt attempt = play(record, static_cast<std::uint32_t>(1000 + t));
            if (!attempt.isWon) continue;
            ++wins;
            used.push_back(goal.limitKind == challenges::LIMIT_TIME ? attempt.secondsUsed : attempt.movesUsed);
        }
        const eng::Value& idx = eng::valueAt(record, challenges::kIdx);
        const bool isTime = goal.limitKind == challenges::LIMIT_TIME;
        const int limit = isTime ? goal.timeLeft : goal.movesLeft;
        char usedText[32] = "-";
        if (wins) std::snprintf(usedText, sizeof usedText, "%.0f%s/%d", median(used), isTime ? "s" : "", limit);
        std::printf("%-4d %-5s %-6s %-5d %2d/%-3d %-9s %s\n", idx.asInt(), isTime ? "time" : "moves",
                    challenges::goalTitle(goal.goalKind), goal.difficulty, wins, tries, usedText,
                    titleOf(record).c_str());
        if (wins == 0) {
            ++neverWon;
            unwinnable.push_back(std::to_string(idx.asInt()));
        }
        if (wins == tries) ++alwaysWon;
    }
    std::printf("\n%zu challenges, %d tries each: %d always won, %d never won", records->size(), tries, alwaysWon,
                neverWon);
    for (std::size_t i = 0; i < unwinnable.size(); ++i) std::printf("%s%s", i ? ", " : " (idx ", unwinnable[i].c_str());
    std::printf("%s\n", unwinnable.empty() ? "" : ")");
    return 0;
}
