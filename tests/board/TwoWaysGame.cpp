#include "TwoWaysGame.h"

#include <utility>

#include "board/BoardPlayer.h"
#include "board/BoardSnapshot.h"
#include "board/Replay.h"
#include "bot/BotPolicy.h"
#include "eng/Random.h"

namespace board_test {

namespace {

/// A move that takes longer than this to play out on the board is stuck.
constexpr double kMostSecondsPerMove = 20;
constexpr int kTrashPercent = 6;
constexpr int kGrenadePercent = 12;
/// Most drops are the greedy bot's, so that games grow long, chain merges and make sevens; the
/// rest go anywhere.
constexpr int kRandomDropPercent = 30;

}  // namespace

TwoWaysGame::TwoWaysGame(eng::HeadlessStage& stage, GameScene* scene, std::uint32_t choiceSeed)
    : stage(stage), scene(scene), choices(choiceSeed), instant(board::snapshotOf(*scene)),
      instantDice(scene->getReplayRecorder().getReplay().seed) {}

int TwoWaysGame::pick(const std::vector<int>& cells) {
    return cells[std::uniform_int_distribution<std::size_t>(0, cells.size() - 1)(choices)];
}

board::BoardMove TwoWaysGame::chooseMove() {
    std::vector<int> empty, occupied;
    for (const auto& [index, cell] : instant.cells) (cell.isAllocated ? occupied : empty).push_back(index);
    if (instant.tapToClearLeft > 0) return {board::BoardMove::Kind::CLEAR, 0, pick(occupied)};
    const int box = std::uniform_int_distribution<int>(1, 2)(choices);
    const int roll = std::uniform_int_distribution<int>(1, 100)(choices);
    if (roll <= kTrashPercent && instant.coins >= kTrashAbove) return {board::BoardMove::Kind::TRASH, box, -1};
    if (roll <= kGrenadePercent && instant.coins >= kGrenadeAbove && !occupied.empty())
        return {board::BoardMove::Kind::GRENADE, 0, pick(occupied)};
    if (roll <= kGrenadePercent + kRandomDropPercent) return {board::BoardMove::Kind::PLACE, box, pick(empty)};
    // The bot keeps to drops here: its own power-ups would spend the coins below the offer's line.
    const bot::PowerUpRule dropsOnly = *bot::powerUpsFromName("off");
    return bot::chooseMove(instant, bot::Policy::GREEDY, dropsOnly, choices);
}

void TwoWaysGame::compare(const std::string& when) {
    const std::string difference = board::boardDifference(instant, board::snapshotOf(*scene), true);
    if (!difference.empty()) result.failures.push_back(when + ": the scene differs from the instant rules: " + difference);
}

TwoWaysResult TwoWaysGame::play(
    int mostMoves, const std::function<void(const std::string& when, std::vector<std::string>& failures)>& afterMove) {
    // From the start on, only the game draws from the shared engine: it must still be where the
    // game's seed put it.
    if (!(eng::random::engine() == instantDice))
        result.failures.push_back("something drew from the dice's random engine before the first move");
    compare("at the start");
    board::BoardPlayer player(scene);
    while (result.moves < mostMoves && result.failures.empty()) {
        if (instant.isFull) {
            result.isOver = true;
            if (!board::continueGame(instant).isPlayed) break;
            result.wasContinued = true;
        }
        const board::BoardMove move = chooseMove();
        const std::string when = "move " + std::to_string(result.moves + 1) + " (" + board::moveText(move) + ")";
        player.queue(move);
        for (double waited = 0; !player.isIdle() && waited < kMostSecondsPerMove; waited += eng::HeadlessStage::kFrame)
            stage.step();
        if (player.getProblem()) {
            result.failures.push_back(when + ": " + player.getProblem()->describe());
            break;
        }
        if (!player.isIdle()) {
            result.failures.push_back(when + ": the move never settled on the scene");
            break;
        }
        // The instant rules draw from their own copy of the dice's engine, the scene from its own.
        std::swap(eng::random::engine(), instantDice);
        const board::MoveOutcome outcome = board::playMove(instant, move);
        std::swap(eng::random::engine(), instantDice);
        if (!outcome.isPlayed) result.failures.push_back(when + ": the instant rules refused a move the scene took");
        result.sevensBlasted += outcome.sevensBlasted;
        result.chainedMoves += outcome.mergeScores.size() >= 2;
        result.trashes += move.kind == board::BoardMove::Kind::TRASH;
        result.grenades += move.kind == board::BoardMove::Kind::GRENADE;
        result.taps += move.kind == board::BoardMove::Kind::CLEAR;
        ++result.moves;
        compare(when);
        if (afterMove) afterMove(when, result.failures);
    }
    return result;
}

}  // namespace board_test
