/*
 * Finds the connected group of equal dice around a cell and works out the numbers that animate its
 * merge. The search numbers its waves from 1 without gaps, so the count of waves is also the last
 * wave's number, and the slide delays rest on that. Each copy in the group carries its parent's
 * centre, toward which the die later stretches and slides.
 */
#include "board/MergeSearch.h"

#include <algorithm>
#include <deque>

#include "core/DiceRules.h"

namespace board {

namespace {

constexpr float kRaiseShareForHighValues = 0.65f;
constexpr float kTintStartShare = 0.5f;
constexpr float kTintLengthShare = 0.4f;

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

float sign(float value) { return value > 0 ? 1.0f : value < 0 ? -1.0f : 0.0f; }

}  // namespace

// The start is not marked as visited, so an occupied start is met again from its first equal
// neighbour and joins the group there, but no wave. In the preview its cell is empty, so the same
// look back skips it.
void getAdjacentInfectedElements(GridCells& cells, const GameGridCell& start, bool requireOccupied,
                                 std::vector<int>& visitedCells, std::vector<GameGridCell>& mergeGroup,
                                 MergeWaves& mergeWaves) {
    std::deque<int> queue{start.tag};
    int wave = 1;
    while (!queue.empty()) {
        const int t = queue.front();
        queue.pop_front();
        if (!isValidCellIndex(t)) continue;
        GameGridCell current = cells[t];
        if (!requireOccupied && t == start.tag) {
            current.diceType = start.diceType;
            current.diceLevel = start.diceLevel;
        } else if (!current.isAllocated) {
            continue;
        }
        const int column = t % kGridColumns;
        // Indexes run on from row to row, so the sides need their own edge test: with six columns,
        // cell 6 minus 1 is cell 5, at the far end of the row below.
        const int neighbours[] = {column > 0 ? t - 1 : -1, t - kGridColumns, t + kGridColumns,
                                  column < kGridColumns - 1 ? t + 1 : -1};
        bool foundNew = false;
        for (int f : neighbours) {
            if (!isValidCellIndex(f) || contains(visitedCells, f)) continue;
            GameGridCell& stored = cells[f];
            stored.parentPoint = current.midPoint;
            stored.parentTag = t;
            if (!stored.isAllocated ||
                !dice::isSameDice(stored.diceType, stored.diceLevel, current.diceType, current.diceLevel))
                continue;
            mergeGroup.push_back(stored);
            visitedCells.push_back(f);
            queue.push_back(f);
            if (f != start.tag) {
                mergeWaves[wave].push_back(stored);
                foundNew = true;
            }
        }
        // The wave counts cells that found new dice, not the distance from the start: two
        // neighbours that each find one more die make waves 2 and 3.
        if (foundNew) ++wave;
    }
}

// Three waves slide for 0.42 s, tint from 0.21 s for 0.168 s and check again at 0.52 s; the raise
// comes at 0.42 s up to twos, at 0.273 s above.
MergeTiming mergeTimingFor(int waveCount, DICE_LEVEL level) {
    MergeTiming timing;
    timing.waveCount = waveCount;
    timing.slideSeconds = kMergeWaveSeconds * waveCount;
    timing.tintDelay = kTintStartShare * timing.slideSeconds;
    timing.tintSeconds = kTintLengthShare * timing.slideSeconds;
    timing.raiseDelay = level <= DICE_LEVEL_TWO ? timing.slideSeconds : kRaiseShareForHighValues * timing.slideSeconds;
    timing.nextCheckDelay = timing.slideSeconds + kChainCheckPause;
    return timing;
}

// The die grows by 24 but shifts by 12, so with a centred anchor its far edge stays where it was.
// Equal centres end in the downward case.
MergeStretch mergeStretchToward(const eng::Vec2& own, const eng::Vec2& parent) {
    const float half = kMergeStretch / 2;
    MergeStretch stretch;
    if (parent.x < own.x) {
        stretch.deltaWidth = kMergeStretch;
        stretch.shift = eng::Vec2(-half, 0);
    } else if (parent.x > own.x) {
        stretch.deltaWidth = kMergeStretch;
        stretch.shift = eng::Vec2(half, 0);
    } else if (parent.y > own.y) {
        stretch.deltaHeight = kMergeStretch;
        stretch.shift = eng::Vec2(0, half);
    } else {
        stretch.deltaHeight = kMergeStretch;
        stretch.shift = eng::Vec2(0, -half);
    }
    return stretch;
}

eng::Vec2 wobbleDirection(const eng::Vec2& own, const eng::Vec2& target) {
    return eng::Vec2(sign(target.x - own.x), sign(target.y - own.y));
}

}  // namespace board
