// The replay reader: any text gives a replay or a fault with a message; a replay it reads is
// written again by the game's own writer and reads back the same, and its moves play on the
// instant rules from the board it starts on, leaving a board the scene could show.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "board/Replay.h"
#include "eng/Random.h"

namespace {

// The writer keeps a move's time to the millisecond.
constexpr double kTimeStep = 0.0005;

void checkBoard(const board::BoardState& state) {
    for (const auto& [index, cell] : state.cells) {
        if (!board::isValidCellIndex(index) || cell.tag != index) fuzz::fail();
        if (cell.isAllocated && board::diceChar(cell.diceType, cell.diceLevel) == '.') fuzz::fail();
    }
    if (state.cells.size() != static_cast<std::size_t>(board::kCellCount)) fuzz::fail();
    if (state.score < 0 || state.moves < 0 || state.coins < 0 || state.tapToClearLeft < 0) fuzz::fail();
}

bool sameMoves(const board::Replay& a, const board::Replay& b) {
    if (a.moves.size() != b.moves.size()) return false;
    for (std::size_t i = 0; i < a.moves.size(); ++i) {
        const board::ReplayMove& x = a.moves[i];
        const board::ReplayMove& y = b.moves[i];
        if (!(x.move == y.move) || x.time.has_value() != y.time.has_value()) return false;
        if (x.time && std::fabs(*x.time - *y.time) > kTimeStep) return false;
    }
    return true;
}

bool sameStart(const board::BoardState& a, const board::BoardState& b) {
    return board::boardDifference(a, b, false).empty() && a.moves == b.moves &&
           a.isLastChanceAvailable == b.isLastChanceAvailable && a.difficulty == b.difficulty;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    board::ReplayError error;
    const std::optional<board::Replay> replay = board::parseReplay(fuzz::asText(data, size), error);
    if (!replay) {
        if (error.message.empty() || error.line < 0) fuzz::fail();
        return 0;
    }
    checkBoard(replay->start);
    if (replay->end) checkBoard(*replay->end);

    const std::string text = board::formatReplay(*replay);
    board::ReplayError againError;
    const std::optional<board::Replay> again = board::parseReplay(text, againError);
    if (!again || again->seed != replay->seed || again->difficulty != replay->difficulty) fuzz::fail();
    if (!sameStart(again->start, replay->start) || !sameMoves(*again, *replay)) fuzz::fail();
    if (again->end.has_value() != replay->end.has_value()) fuzz::fail();
    if (again->end && !board::boardDifference(*again->end, *replay->end, false).empty()) fuzz::fail();
    if (board::formatReplay(*again) != text) fuzz::fail();

    // The moves on the instant rules, as a playback makes them: the continue comes when a tap
    // needs it.
    eng::random::engine().seed(replay->seed);
    board::BoardState state = replay->start;
    for (const board::ReplayMove& move : replay->moves) {
        if (move.move.kind == board::BoardMove::Kind::CLEAR && state.isFull && state.tapToClearLeft == 0)
            board::continueGame(state);
        board::playMove(state, move.move);
        checkBoard(state);
    }
    return 0;
}
