// Instant moves a second on one thread: the rules of a move without pictures (place, merge,
// chain, blast, score, the new tray die, the full-grid check) on mid-game boards, and what the
// balance bot's choices cost on top.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "bot/BotGame.h"
#include "eng/Random.h"

namespace {

/// A mid-game board: a greedy game stopped after this many dice, some twenty on the grid.
constexpr int kMidGameMoves = 60;
constexpr int kBoards = 32;
/// A board plays this many moves (or until it is full) before the next mid-game board takes over.
constexpr int kMovesPerBoard = 10;

struct MidGame {
    board::BoardState board;
    std::mt19937 dice;
};

const std::vector<MidGame>& midGames() {
    static const std::vector<MidGame> games = [] {
        std::vector<MidGame> found;
        bot::BotSettings settings;
        settings.mostMoves = kMidGameMoves;
        for (std::uint32_t seed = 1; found.size() < kBoards; ++seed) {
            board::BoardState last;
            bot::playGame(seed, settings, [&last](const board::BoardState& b, const board::BoardMove&) { last = b; });
            if (!last.isFull && last.moves == kMidGameMoves) found.push_back({last, eng::random::engine()});
        }
        return found;
    }();
    return games;
}

int diceOnGrid(const board::BoardState& board) { return board::kCellCount - board::countEmptyCells(board.cells); }

/// Drops a tray die on a random empty cell, the rules resolving the whole move.
void InstantMove(benchmark::State& state) {
    const std::vector<MidGame>& games = midGames();
    std::mt19937 choices(7);
    std::size_t next = 0;
    board::BoardState board = games[0].board;
    eng::random::engine() = games[0].dice;
    int played = 0;
    long long dice = 0;
    for (auto _ : state) {
        std::array<int, board::kCellCount> empty{};
        int emptyCount = 0;
        for (const auto& [index, cell] : board.cells)
            if (!cell.isAllocated) empty[static_cast<std::size_t>(emptyCount++)] = index;
        const int cell = empty[std::uniform_int_distribution<int>(0, emptyCount - 1)(choices)];
        benchmark::DoNotOptimize(board::playDiceAt(board, played % 2 + 1, cell));
        dice += diceOnGrid(board);
        if (board.isFull || ++played >= kMovesPerBoard) {
            next = (next + 1) % games.size();
            board = games[next].board;
            played = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["dice on grid"] = static_cast<double>(dice) / static_cast<double>(state.iterations());
}
BENCHMARK(InstantMove);

/// One move of the bot: its choice (every placement tried on the rules) and the move itself.
void BotMove(benchmark::State& state) {
    const bot::Policy policy = static_cast<bot::Policy>(state.range(0));
    const std::vector<MidGame>& games = midGames();
    std::mt19937 choices(7);
    std::size_t next = 0;
    board::BoardState board = games[0].board;
    int played = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(board::playMove(board, bot::chooseMove(board, policy, {}, choices)));
        if (board.isFull || ++played >= kMovesPerBoard) {
            next = (next + 1) % games.size();
            board = games[next].board;
            played = 0;
        }
    }
    state.SetLabel(bot::policyName(policy));
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BotMove)->Arg(static_cast<int>(bot::Policy::RANDOM))->Arg(static_cast<int>(bot::Policy::GREEDY))->Arg(static_cast<int>(bot::Policy::LOOKAHEAD));

/// A whole greedy game from the first tray to the full grid, as the balance bot plays it.
void GreedyGame(benchmark::State& state) {
    std::uint32_t seed = 1;
    long long moves = 0;
    for (auto _ : state) moves += bot::playGame(seed++, {}).moves;
    state.counters["games/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(GreedyGame);

}  // namespace

BENCHMARK_MAIN();
