#pragma once
// Finding the group of equal dice a placed die would merge with, wave by wave, and the clock of a merge.
#include <map>
#include <vector>

#include "board/BoardGrid.h"

namespace board {

/// The cells reached by a merge search, grouped by the wave in which they were found.
using MergeWaves = std::map<int, std::vector<GameGridCell>>;

/// Breadth-first search over cell sides from `start` for equal, occupied dice.
///
/// The caller clears the three lists first. Every neighbour looked at gets its parent (the cell it
/// was looked at from) written into `cells`. `mergeGroup` ends up holding the whole connected group
/// including the start, or nothing when the start has no equal neighbour; `mergeWaves` holds the
/// same cells without the start. With `requireOccupied` false (the placing preview) the start is an
/// empty cell imagined to hold `start`'s kind and value, and it never joins the group.
void getAdjacentInfectedElements(GridCells& cells, const GameGridCell& start, bool requireOccupied,
                                 std::vector<int>& visitedCells, std::vector<GameGridCell>& mergeGroup,
                                 MergeWaves& mergeWaves);

/// Fewest connected equal dice, the placed one included, that merge.
inline constexpr int kMinimumMergeSize = 3;
/// Time each wave of a merge waits for the one after it.
inline constexpr float kMergeWaveSeconds = 0.14f;
/// How long a merging die takes to slide into its parent, and to shrink back from its stretch.
inline constexpr float kMergeSlideSeconds = 0.14f;
inline constexpr float kMergeUnstretchSeconds = 0.1f;
/// How far a merging die stretches toward its parent (it also shifts half of it that way).
inline constexpr float kMergeStretch = 24.0f;
/// The pause between a raise and the check for a chain.
inline constexpr float kChainCheckPause = 0.1f;

/// The clock of one merge of `waveCount` waves, all from the moment it starts.
struct MergeTiming {
    /// G: the time the whole slide takes, 0.14 s per wave.
    float slideSeconds = 0;
    /// When the dice start taking the new colour, and how long that takes.
    float tintDelay = 0;
    float tintSeconds = 0;
    /// When the placed die rises to its new value (earlier for threes and up).
    float raiseDelay = 0;
    /// When the raised die is checked again for a chain.
    float nextCheckDelay = 0;
    /// How long the dice of wave `wave` wait before they slide (the last wave goes first).
    float slideDelay(int wave) const { return (waveCount - wave) * kMergeWaveSeconds; }
    int waveCount = 0;
};

/// The clock of a merge of `waveCount` waves of dice of value `level`.
MergeTiming mergeTimingFor(int waveCount, DICE_LEVEL level);

/// Where a die stretches toward its parent: the growth of its content size and its shift.
struct MergeStretch {
    float deltaWidth = 0;
    float deltaHeight = 0;
    eng::Vec2 shift;
};

/// The stretch of a die at `own` toward a parent at `parent` (sideways when they share a row).
MergeStretch mergeStretchToward(const eng::Vec2& own, const eng::Vec2& parent);

/// The step (−1, 0 or +1 on each axis) of the wobble of a die at `own` toward the hovered `target`.
eng::Vec2 wobbleDirection(const eng::Vec2& own, const eng::Vec2& target);

}  // namespace board
