#pragma once
// Plays a recorded endless game again on the board scene, in the window or headless: the board
// starts from the recorded start (written as the saved game, so the board resumes it as it would
// any game), its dice follow the recorded seed, a finger makes each move at its recorded time, and
// at the end the board is compared with the recorded end board.
#include <memory>
#include <string>

#include "board/BoardPlayer.h"
#include "board/Replay.h"

class GameScene;

namespace board {

/// One playback of a replay.
class ReplayPlayer {
public:
    explicit ReplayPlayer(Replay replay);
    ~ReplayPlayer();

    /// Readies the game object and the writable folder for the recorded game, before the board is
    /// built: the tutorial done, the player at the start of a long level (no level-up panel stops
    /// the moves), coins for every power-up, the recorded difficulty, the start board as the saved game
    /// and the recorded seed for the next game's dice. Meant for a profile of its own.
    void prepareGame();
    /// Moves the player to the start of a long level (see kPlaybackLevel): the player's
    /// experience only ever grows, so each call moves on to the next such level.
    static void skipToALongLevel();
    /// Starts the moves on `scene`, the board built after prepareGame.
    void attach(GameScene* scene);
    /// Whether every move has been made (or the playback stopped at one) and the board has settled.
    bool isFinished() const;
    /// Whether the playback made every move and ended on the recorded end board (when there is one).
    bool hasPassed() const;
    /// What the playback did, in a sentence or two.
    std::string describeOutcome() const;
    const Replay& getReplay() const { return replay; }

    /// A playback starts at level 200 or, for a player already beyond it, at the next level: the
    /// level after is 2 412 dice or more away.
    static constexpr int kPlaybackLevel = 200;
    /// The coins a playback starts with: every recorded trash and grenade was paid for.
    static constexpr int kPlaybackCoins = 1000000;

private:
    std::string difference() const;

    Replay replay;
    std::unique_ptr<BoardPlayer> player;
    GameScene* scene = nullptr;
};

}  // namespace board
