#pragma once
// The scoring rules of a move, without pictures: the merges of one move multiply each other, and
// the counters on the board count toward their targets in bands.
#include <string>
#include <vector>

namespace board {

/// What a move's merges are worth.
struct MoveGain {
    /// Number of merges in the move (n) and the sum of their points (s).
    int mergeCount = 0;
    int pointSum = 0;
    /// n · s, the points the move adds to the score.
    int points = 0;
    /// "s" for a single merge, "n x s" for a combo.
    std::string comboText;
};

/// The gain of a move whose merges scored `mergeScores` (a merge of N dice of value v scores v · N).
MoveGain moveGain(const std::vector<int>& mergeScores);

/// The next number the coin counter shows on its way from `shown` to `balance`: steps of 100 while
/// more than 100 away, of 10 from 51 to 100 away, of 1 closer than that.
int coinCounterStep(int shown, int balance);

/// The next number the score counter shows on its way up to `score` (one point a tick; a shown
/// number below 0 counts as 0).
int scoreCounterStep(int shown, int score);

/// The experience a level-up to `level` brings: none below level 10, then 3 · level − 27 up to 60
/// (3 at level 10, 60 from level 29 on).
int levelUpBonusXp(int level);

/// `a + b` held within the range of int, so that no stored number can overflow a sum.
int saturatingAdd(int a, int b);

}  // namespace board
