/*
 * Plays queued moves by sending touches through the director, so the scene handles them like a
 * real finger's. Each scheduled update looks at the front move and takes it from READY to HOLDING
 * or TAPPING, then SETTLING, and back to READY. A move counts as made when the scene's replay
 * recorder holds exactly one entry more than before the touch. The first refusal or failure goes
 * to stop(), which empties the queue and keeps update() from playing further moves.
 */
#include "board/BoardPlayer.h"

#include "board/GameScene.h"
#include "board/GrenadeControl.h"
#include "board/TrashCan.h"
#include "core/GameConstants.h"
#include "core/RGame.h"
#include "eng/Director.h"

namespace board {

namespace {

/// The finger's touch.
constexpr int kTouchId = 0;
/// The drag of the board does not follow the finger one to one; a few small corrections put the
/// held die where it is meant to go whatever the drag's factor.
constexpr int kAimingMoves = 3;

}  // namespace

// The callback holds a raw `this` and is registered under the same pointer, which the destructor
// uses to remove it; otherwise the scheduler would call into a destroyed player.
BoardPlayer::BoardPlayer(GameScene* board) : scene(board) {
    eng::Director::getInstance()->getScheduler()->scheduleUpdate([this](float) { update(); }, this, 0, false);
}

BoardPlayer::~BoardPlayer() { eng::Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void BoardPlayer::queue(const ReplayMove& move) { moves.push_back(move); }

// A stopped player counts as idle too, so a caller reads getProblem() to tell failure from
// success. Moves still resolving on the scene keep it busy either way.
bool BoardPlayer::isIdle() const {
    return (problem || (moves.empty() && phase == Phase::READY)) && scene && scene->getResolvingMoveCount() == 0;
}

double BoardPlayer::now() const { return eng::Director::getInstance()->getTotalTime(); }

double BoardPlayer::boardTime() const { return now() - scene->getReplayRecorder().getStartTime(); }

int BoardPlayer::recordedMoves() const { return static_cast<int>(scene->getReplayRecorder().getReplay().moves.size()); }

void BoardPlayer::stop(const std::string& why) {
    // The finger is down only in these two phases; in the others there is no touch to cancel.
    if (phase == Phase::HOLDING || phase == Phase::TAPPING) eng::Director::getInstance()->dispatchTouch(eng::EventTouch::Phase::CANCELLED, kTouchId, finger);
    const int line = moves.empty() ? 0 : moves.front().line;
    const std::string what = moves.empty() ? std::string() : moveText(moves.front().move) + ": ";
    problem = ReplayError{line, what + why};
    moves.clear();
    phase = Phase::READY;
}

// Gives the reason to refuse the move now, or nothing when no check objects. begin() depends on
// it, since it uses the tray dice and the grenade icon without testing them.
std::optional<std::string> BoardPlayer::refusal(const BoardMove& move) const {
    const GridCells& cells = scene->getGridCells();
    const bool isCell = isValidCellIndex(move.cellIndex);
    const int coins = RGame::getInstance()->getCoinsCount();
    if (scene->getIsResultPanelShown() && !scene->getIsGameFinished()) return "a panel covers the board";
    if (move.kind == BoardMove::Kind::CLEAR) {
        if (!scene->getIsTapToClear() && !(scene->getIsGameFinished() && scene->getLastChanceAvailable()))
            return std::string("the board is not clearing dice after a full grid");
        if (!isCell || !cells.at(move.cellIndex).isAllocated) return "cell " + std::to_string(move.cellIndex) + " holds no die";
        return std::nullopt;
    }
    if (scene->getIsGameFinished()) return std::string("the game is already over on the board");
    if (scene->getIsTapToClear()) return std::string("the board is still clearing dice after a full grid");
    switch (move.kind) {
        case BoardMove::Kind::PLACE:
            // An index outside the grid is reported as taken too; testing it first keeps at() away
            // from a cell that does not exist.
            if (!isCell || cells.at(move.cellIndex).isAllocated) return "cell " + std::to_string(move.cellIndex) + " is taken";
            break;
        case BoardMove::Kind::TRASH:
            if (coins < TrashCan::kPrice) return std::string("the coins do not pay for the trash");
            break;
        case BoardMove::Kind::GRENADE:
            if (!isCell || !cells.at(move.cellIndex).isAllocated) return "cell " + std::to_string(move.cellIndex) + " holds no die";
            if (coins < GrenadeControl::kPrice) return std::string("the coins do not pay for the grenade");
            break;
        case BoardMove::Kind::CLEAR: break;
    }
    if (!scene->getTrayDice(1) || !scene->getTrayDice(2) || !scene->getGrenade().getIcon())
        return std::string("the board has no tray or grenade");
    return std::nullopt;
}

void BoardPlayer::update() {
    if (problem || !scene) return;
    switch (phase) {
        case Phase::READY: {
            if (moves.empty()) return;
            const ReplayMove& next = moves.front();
            if (!next.time && scene->getResolvingMoveCount() > 0) return;
            // The pick-up starts kLiftWait early so that the drop can fall on the recorded time: a
            // drag timed at 10 s begins from 9.75 s and lets go at 10 s or on the first frame
            // after.
            if (next.time && boardTime() < *next.time - kLiftWait) return;
            if (next.move.kind == BoardMove::Kind::CLEAR && scene->getIsGameFinished() && scene->getLastChanceAvailable()) {
                // The recorded player watched the video of the continue: it comes as it did for them.
                if (!isContinueAsked) RGame::getInstance()->sendCustomEvent(kEventVideoGameOver, true);
                // The event goes out once; later frames return here until the scene leaves the
                // finished state or loses its last chance.
                isContinueAsked = true;
                return;
            }
            if (std::optional<std::string> why = refusal(next.move)) return stop(*why);
            // This is no refusal: the same move is tried again next frame until its cell has grown
            // enough.
            if (!isCellShown(next.move)) return;
            begin(next);
            return;
        }
        case Phase::HOLDING: {
            const ReplayMove& current = moves.front();
            if (now() - phaseStart < kLiftWait) return;
            if (current.time && boardTime() < *current.time) return;
            release();
            return;
        }
        case Phase::TAPPING:
            eng::Director::getInstance()->dispatchTouch(eng::EventTouch::Phase::ENDED, kTouchId, finger);
            phase = Phase::SETTLING;
            phaseStart = now();
            return;
        case Phase::SETTLING:
            if (moves.front().move.kind == BoardMove::Kind::TRASH && now() - phaseStart < kTrashSettle) return;
            finish();
            return;
    }
}

void BoardPlayer::begin(const ReplayMove& move) {
    recordedBefore = recordedMoves();
    eng::Node* boardLayer = scene->getBoardLayer();
    switch (move.move.kind) {
        case BoardMove::Kind::PLACE:
        case BoardMove::Kind::TRASH:
            finger = boardLayer->convertToWorldSpace(scene->getTrayDice(move.move.box)->getPosition());
            phase = Phase::HOLDING;
            break;
        case BoardMove::Kind::GRENADE:
            finger = boardLayer->convertToWorldSpace(scene->getGrenade().getIcon()->getPosition());
            phase = Phase::HOLDING;
            break;
        case BoardMove::Kind::CLEAR:
            finger = targetOf(move.move);
            phase = Phase::TAPPING;
            break;
    }
    phaseStart = now();
    eng::Director::getInstance()->dispatchTouch(eng::EventTouch::Phase::BEGAN, kTouchId, finger);
}

bool BoardPlayer::isCellShown(const BoardMove& move) const {
    // The cells grow in with the board's entrance; a die dropped on a cell not yet shown goes back.
    if (move.kind != BoardMove::Kind::PLACE && move.kind != BoardMove::Kind::GRENADE) return true;
    const eng::Sprite* cell = scene->getCellSprite(move.cellIndex);
    return cell && cell->getBoundingBox().size.width >= kCellPitch / 2;
}

// The world point to drop on or tap. The trash slot is placed in the board layer but cell
// midpoints in the grid layer, so each needs its own conversion.
eng::Vec2 BoardPlayer::targetOf(const BoardMove& move) const {
    if (move.kind == BoardMove::Kind::TRASH)
        return scene->getBoardLayer()->convertToWorldSpace(scene->getTrash().getSlot()->getPosition());
    return scene->getGridLayer()->convertToWorldSpace(scene->getGridCells().at(move.cellIndex).midPoint);
}

eng::Vec2 BoardPlayer::heldPoint() const {
    const eng::Node* held = scene->getIsGrenadeDragging() ? static_cast<const eng::Node*>(scene->getGrenade().getIcon())
                                                          : scene->getHeldDice();
    return held ? scene->getBoardLayer()->convertToWorldSpace(held->getPosition()) : finger;
}

void BoardPlayer::release() {
    eng::Director* director = eng::Director::getInstance();
    const BoardMove& move = moves.front().move;
    if (!scene->getHeldDice() && !scene->getIsGrenadeDragging()) return stop("the board did not let the finger pick it up");
    const eng::Vec2 target = targetOf(move);
    for (int aim = 0; aim < kAimingMoves; ++aim) {
        // Each pass measures the remaining error again and moves the finger by it. If the die
        // moves 1.2 times as far as the finger and the target is 100 away, the finger goes to 100,
        // 80 and 84 while the die goes to 120, 96 and 100.8.
        finger = finger + (target - heldPoint());
        director->dispatchTouch(eng::EventTouch::Phase::MOVED, kTouchId, finger);
    }
    director->dispatchTouch(eng::EventTouch::Phase::ENDED, kTouchId, finger);
    phase = Phase::SETTLING;
    phaseStart = now();
}

void BoardPlayer::finish() {
    if (recordedMoves() != recordedBefore + 1) return stop("the board did not take the move");
    ++movesMade;
    // The move stays at the front until here, because stop() takes its line and text from there.
    moves.pop_front();
    phase = Phase::READY;
    isContinueAsked = false;
}

}  // namespace board
