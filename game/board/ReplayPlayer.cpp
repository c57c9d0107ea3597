/*
 * Replays a recording on the real board scene and judges the result. The calls have an order:
 * prepareGame() writes the start state before the scene is built, attach() then hands all moves to
 * a BoardPlayer, and the outcome methods read that player and the scene. The scene is held as a
 * bare pointer, so it must outlive any question about the outcome.
 */
#include "board/ReplayPlayer.h"

#include <algorithm>

#include "board/BoardSnapshot.h"
#include "board/GameScene.h"
#include "board/SavedGameFile.h"
#include "core/RGame.h"

namespace board {

ReplayPlayer::ReplayPlayer(Replay recorded) : replay(std::move(recorded)) {}

ReplayPlayer::~ReplayPlayer() = default;

void ReplayPlayer::prepareGame() {
    RGame* game = RGame::getInstance();
    if (game->getTutorial()) game->completeTutorial();
    skipToALongLevel();
    // Taking off the present balance first keeps the playback coins from adding to what an earlier
    // run left.
    game->deductCoinsCount(game->getCoinsCount());
    game->addCoinsCount(kPlaybackCoins);
    game->setGameDifficulty(replay.difficulty);
    const BoardState& start = replay.start;
    SavedCounters counters;
    counters.score = start.score;
    counters.watchVideoChance = start.isLastChanceAvailable;
    counters.gameMoves = start.moves;
    const SavedTrayDice left{1, start.tray[0].type, start.tray[0].level};
    const SavedTrayDice right{2, start.tray[1].type, start.tray[1].level};
    SavedGameFile().write(SavedGame::fromBoard(start.cells, counters, left, right));
    setNextGameSeed(replay.seed);
}

void ReplayPlayer::skipToALongLevel() {
    RGame* game = RGame::getInstance();
    // At level 150 this gives 200, so 200 * 201 = 40200 units of experience; at level 200 it gives
    // 201.
    const int level = std::max(kPlaybackLevel, game->getCurrentLevel() + 1);
    game->setPlayerXp(RGame::kXpUnit * level * (level + 1));
}

void ReplayPlayer::attach(GameScene* board) {
    scene = board;
    player = std::make_unique<BoardPlayer>(board);
    for (const ReplayMove& move : replay.moves) player->queue(move);
}

bool ReplayPlayer::isFinished() const { return player && player->isIdle(); }

std::string ReplayPlayer::difference() const {
    // Empty also when there is nothing to compare, so hasPassed() accepts a replay without an end
    // board once its moves are made.
    if (!scene || !replay.end) return {};
    return boardDifference(*replay.end, snapshotOf(*scene), false);
}

bool ReplayPlayer::hasPassed() const { return isFinished() && !player->getProblem() && difference().empty(); }

std::string ReplayPlayer::describeOutcome() const {
    if (!player) return "the replay was not played";
    const std::string played = std::to_string(player->getMovesMade()) + " of " + std::to_string(replay.moves.size()) + " moves played";
    // Tested before isFinished(), so a refused move is reported as the reason for stopping.
    if (const std::optional<ReplayError>& problem = player->getProblem())
        return played + "; the board would not take the next one (" + problem->describe() + ")";
    if (!isFinished()) return played + " so far";
    const std::string score = " (score " + std::to_string(snapshotOf(*scene).score) + ")";
    if (!replay.end) return played + "; the replay records no end board to compare with" + score;
    const std::string differs = difference();
    if (differs.empty()) return played + "; the board is the recorded end board" + score;
    return played + "; the board is not the recorded end board: " + differs;
}

}  // namespace board
