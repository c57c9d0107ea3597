// What each try of the catalogue check needed, for tuning a challenge's numbers: per challenge,
// player and try (the check's seeds), the moves and seconds at which the goal was reached with the
// limit lifted (-1: the grid filled first, or 400 moves went by), and for a score goal the points
// made within the challenge's own limit with the goal lifted. A limit of L moves is won by the tries
// that needed L moves or fewer, a time limit of T seconds by those that needed T + 1 or fewer, a
// score goal of G by those that made G or more.
//
//   challenge_tune [--tries N] [--catalogue FILE] [--players search,lookahead]
//
// One line a try: idx player try moves seconds points.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "CheckPlayers.h"
#include "challenges/ChallengeCatalogue.h"
#include "eng/Random.h"

namespace {

using challenges::ChallengeProgress;

constexpr std::uint32_t kFirstSeed = 1000;

struct Needed {
    int moves = -1;
    double seconds = -1;
};

/// Plays `goal` without a limit until it is reached or the grid is full.
Needed playToGoal(ChallengeProgress goal, int difficulty, std::uint32_t seed, check::Player player) {
    eng::random::seed(seed);
    board::BoardState state;
    state.difficulty = difficulty;
    board::drawTray(state);
    int moves = 0;
    double seconds = 0;
    while (moves < check::kMostMovesWithoutLimit && !state.isFull) {
        const auto [box, cell] = check::chooseMove(player, state, goal);
        if (cell < 0) break;
        const board::MoveOutcome outcome = board::playDiceAt(state, box, cell);
        ++moves;
        seconds += check::kSeconds.placement + check::kSeconds.merge * static_cast<double>(outcome.mergedDice.size());
        for (const board::DrawnDice& merged : outcome.mergedDice) goal.countMerge(merged.type, merged.level);
        goal.countChain(outcome.gain);
        if (goal.isGoalReached()) return {moves, seconds};
    }
    return {};
}

/// The points made within the limit of `goal` when the score goal is out of reach.
int pointsWithinLimit(ChallengeProgress goal, std::uint32_t seed, check::Player player) {
    eng::random::seed(seed);
    goal.goalLeft = goal.goalAmount = std::numeric_limits<int>::max() / 2;
    board::BoardState state;
    state.difficulty = goal.difficulty;
    board::drawTray(state);
    int moves = 0, points = 0;
    double seconds = 0;
    const int moveCap = goal.limitKind == challenges::LIMIT_MOVES ? goal.movesLeft : check::kMostMovesWithoutLimit;
    while (moves < moveCap && !state.isFull) {
        if (goal.limitKind == challenges::LIMIT_TIME && seconds >= goal.timeLeft) break;
        const auto [box, cell] = check::chooseMove(player, state, goal);
        if (cell < 0) break;
        const board::MoveOutcome outcome = board::playDiceAt(state, box, cell);
        ++moves;
        seconds += check::kSeconds.placement + check::kSeconds.merge * static_cast<double>(outcome.mergedDice.size());
        if (goal.limitKind == challenges::LIMIT_TIME && seconds > goal.timeLeft + 1) break;
        goal.countChain(outcome.gain);
        points += outcome.gain.points;
    }
    return points;
}

}  // namespace

int main(int argc, char** argv) {
    int tries = 40;
    std::string path = "assets/data/json/challenges.json";
    std::string players = "search,lookahead";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--tries") tries = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--catalogue") path = argv[i + 1];
        if (option == "--players") players = argv[i + 1];
    }
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto records = challenges::parseCatalogue(text);
    if (!records) {
        std::fprintf(stderr, "challenge_tune: %s is not a catalogue\n", path.c_str());
        return 2;
    }
    for (const eng::ValueMap& record : *records) {
        const ChallengeProgress goal = ChallengeProgress::fromRecord(record);
        const int idx = eng::valueAt(record, challenges::kIdx).asInt();
        for (check::Player player : {check::Player::SEARCH, check::Player::LOOKAHEAD}) {
            if (players.find(check::playerName(player)) == std::string::npos) continue;
            for (int t = 0; t < tries; ++t) {
                const std::uint32_t seed = kFirstSeed + static_cast<std::uint32_t>(t);
                const Needed needed = playToGoal(goal, goal.difficulty, seed, player);
                const int points = goal.goalKind == challenges::GOAL_SCORE ? pointsWithinLimit(goal, seed, player) : -1;
                std::printf("%d %s %d %d %.1f %d\n", idx, check::playerName(player), t, needed.moves, needed.seconds, points);
            }
        }
        std::fflush(stdout);
    }
    return 0;
}
