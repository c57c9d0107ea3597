#pragma once
// A decided move played back on the board. The rules decided every merge, raise, chain step and
// blast when the die landed (MoveRules); the playback shows them one after the other with the
// board's timings: the dice of a merge slide into the die they join, taking its new colour on the
// way, that die rises with its sound (turning, from fours up), a seven blows away, and the next
// merge of a chain begins when the last one's time is up. It can be brought to its end at any
// moment, leaving the dice where the rules put them.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardGrid.h"
#include "board/DiceElement.h"
#include "board/MoveRules.h"
#include "board/StepAnimation.h"
#include "eng/Color.h"
#include "eng/Ref.h"

namespace eng {
class Node;
}

namespace board {

/// The sound of the raise of a merged die of the new value `level`: twos and threes at once,
/// fours and up after the turn.
const char* raiseSound(DICE_LEVEL level);

/// The picture of a seven blowing away on `cell` of `gridLayer`: a flash over the cell while its
/// die shakes, shrinks and goes. The caller empties the cell's record.
void playSevenBlast(eng::Node& gridLayer, const GameGridCell& cell);

/// Plays the merges of one decided move at a time on a board's grid.
class MovePlayback {
public:
    /// What the playback asks of the board it plays on.
    struct Hooks {
        /// Stops the placing preview's wobble of `dice`, if it wobbles.
        std::function<void(DiceElement*)> stopWobble;
        /// Plays one of the board's sounds.
        std::function<void(const std::string&)> playSound;
        /// The body colour of a die of `type` and `level` in the selected theme.
        std::function<eng::Color3B(DICE_TYPE, DICE_LEVEL)> diceColor;
        /// A merge begins to play; its points count toward the move from now on.
        std::function<void(const MergeStep&)> mergeBegun;
        /// A merge is resolved: dice of `type` and `level` merged, before the result rises.
        std::function<void(DICE_TYPE, DICE_LEVEL)> mergeResolved;
        /// The merged seven on cell `cellIndex` blows away (the move is still playing).
        std::function<void(int cellIndex)> blasted;
        /// The move has played to its end, with the points `scores`: after its last merge's
        /// time, or (`isBlasted`) as its seven blew away.
        std::function<void(const std::vector<int>& scores, bool isBlasted)> ended;
    };

    /// How a move brought to its end at once ended.
    struct Finish {
        /// The points of all its merges.
        std::vector<int> scores;
        /// Whether its last merge was a seven that blew away.
        bool isBlasted = false;
    };

    /// A playback on `cells`, whose steps run on the timers of `timers` under kCheckingNextKey
    /// and kMergeSoundKey.
    MovePlayback(GridCells& cells, eng::Node& timers, Hooks hooks);

    /// Plays back the merges of `outcome` into `dice` on cell `cellIndex`, or ends the move at
    /// once when there are none. `decidedCells` and `decidedScore` are the board and the score
    /// the move ends on.
    void start(int cellIndex, DiceElement* dice, const MoveOutcome& outcome, const GridCells& decidedCells,
               int decidedScore);
    /// Brings the move that is playing to its end at once, without its pictures: the dice stand
    /// as the rules decided. Empty when no move plays.
    std::optional<Finish> finish();

    /// Whether a move is playing.
    bool isPlaying() const { return move.has_value(); }
    /// The grid the playing move ends on, or null.
    const GridCells* getDecidedCells() const { return move ? &move->decidedCells : nullptr; }
    /// The score the playing move ends on (only while one plays).
    int getDecidedScore() const { return move ? move->decidedScore : 0; }

    /// Schedule key of the next step of a chain.
    static constexpr const char* kCheckingNextKey = "CheckingNext";
    /// Schedule key of the raise sound of fours and up.
    static constexpr const char* kMergeSoundKey = "mergeSoundPlay";
    /// The sound of a seven blast.
    static constexpr const char* kBlastSound = "sounds/merge.mp3";

private:
    // The die the merges go into, every merge as the rules found it, how far the pictures have
    // come, and the board the move ends on.
    struct Move {
        eng::RefPtr<DiceElement> dice;
        int cellIndex = -1;
        std::vector<MergeStep> steps;
        /// Merges whose slide has begun; the last of them has risen when `isRisen`.
        std::size_t started = 0;
        bool isRisen = true;
        /// The points of the merges begun so far.
        std::vector<int> scores;
        /// Dice of the begun merges still on their way into their parents.
        std::vector<eng::RefPtr<DiceElement>> sliding;
        GridCells decidedCells;
        int decidedScore = 0;
    };

    void runChainCheck();
    void beginMerge();
    void startMergingDie(const GameGridCell& member, int wave, const MergeTiming& timing, const eng::Color3B& newColor);
    void raiseMergedDice();
    bool raiseAtOnce(const MergeStep& step);
    std::vector<int> takeScores();

    GridCells& cells;
    eng::Node& timers;
    Hooks hooks;
    std::optional<Move> move;
};

}  // namespace board
