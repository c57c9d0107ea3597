#pragma once
// A finger that plays moves on a running endless board, as a player does: it picks a tray die
// up, waits for the lift, brings it onto a cell or into the trash and lets go; it drags the
// grenade onto a die; after a full grid it takes the continue and taps dice away. Replays, tests
// and the soak drive the board through it, so that every move goes the player's way.
#include <deque>
#include <optional>

#include "board/Replay.h"
#include "eng/Geometry.h"
#include "eng/Ref.h"

class GameScene;

namespace board {

/// Plays queued moves on one board scene, a frame at a time.
class BoardPlayer {
public:
    /// The player's hand on `scene` (which it keeps alive while it plays).
    explicit BoardPlayer(GameScene* scene);
    ~BoardPlayer();
    BoardPlayer(const BoardPlayer&) = delete;
    BoardPlayer& operator=(const BoardPlayer&) = delete;

    /// Queues a move; a move with a time lets go at that time of the board's recording clock
    /// (not before), one without comes as soon as the board has settled.
    void queue(const ReplayMove& move);
    void queue(const BoardMove& move) { queue(ReplayMove{move, std::nullopt, 0}); }
    /// Whether every queued move has been made and no move is playing out on the board.
    bool isIdle() const;
    /// The first move the board would not take, and why; the player stops there.
    const std::optional<ReplayError>& getProblem() const { return problem; }
    /// Moves the board has taken from this player.
    int getMovesMade() const { return movesMade; }

    /// How long the finger holds a picked-up die or grenade before it moves (the lift takes 0.2 s).
    static constexpr double kLiftWait = 0.25;
    /// How long the player waits after a throw for the die to come back redrawn.
    static constexpr double kTrashSettle = 0.1;

private:
    enum class Phase { READY, HOLDING, TAPPING, SETTLING };

    void update();
    void begin(const ReplayMove& move);
    void release();
    void finish();
    void stop(const std::string& why);
    std::optional<std::string> refusal(const BoardMove& move) const;
    bool isCellShown(const BoardMove& move) const;
    eng::Vec2 targetOf(const BoardMove& move) const;
    eng::Vec2 heldPoint() const;
    double boardTime() const;
    double now() const;
    int recordedMoves() const;

    eng::RefPtr<GameScene> scene;
    std::deque<ReplayMove> moves;
    Phase phase = Phase::READY;
    double phaseStart = 0;
    eng::Vec2 finger;
    int recordedBefore = 0;
    bool isContinueAsked = false;
    std::optional<ReplayError> problem;
    int movesMade = 0;
};

}  // namespace board
