/*
 * Plain integer arithmetic with no state kept between calls, so each result depends on the
 * arguments alone. A move's merge points are summed, multiplied by the number of merges and turned
 * into text, with sums and product formed in 64 bits before they are narrowed. The counter
 * functions give one tick's next number, so a caller feeds the result back in as `shown` until it
 * stops changing.
 */
#include "board/ScoreRules.h"

#include <limits>

namespace board {

namespace {

constexpr int kBigStep = 100;
constexpr int kMiddleStep = 10;
constexpr int kMiddleBandStart = 51;

// Expects a distance of at least 1 and never returns more than it, so a counter can't overshoot. A
// distance of 163 takes one step of 100, two of 10 (63, 53) and then 43 of 1.
int stepFor(int distance) {
    if (distance > kBigStep) return kBigStep;
    if (distance >= kMiddleBandStart) return kMiddleStep;
    return 1;
}

// The level-up bonus: from this level on, 3 · level − 27 experience, never more than the cap.
constexpr int kBonusFromLevel = 10;
constexpr int kBonusPerLevel = 3;
constexpr int kBonusOffset = 27;
constexpr int kBonusCap = 60;

}  // namespace

int levelUpBonusXp(int level) {
    if (level < kBonusFromLevel) return 0;
    // Past the cap the product is never formed, so no level can overflow it.
    if (level >= (kBonusCap + kBonusOffset) / kBonusPerLevel) return kBonusCap;
    return kBonusPerLevel * level - kBonusOffset;
}

int saturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

MoveGain moveGain(const std::vector<int>& mergeScores) {
    MoveGain gain;
    gain.mergeCount = static_cast<int>(mergeScores.size());
    for (int points : mergeScores) gain.pointSum = saturatingAdd(gain.pointSum, points);
    // Two merges of 6 and 9 points give a sum of 15, 30 points and the text "2 x 15".
    const long long product = static_cast<long long>(gain.mergeCount) * gain.pointSum;
    gain.points = product > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                            : static_cast<int>(product);
    if (gain.mergeCount == 1) gain.comboText = std::to_string(gain.pointSum);
    if (gain.mergeCount >= 2) gain.comboText = std::to_string(gain.mergeCount) + " x " + std::to_string(gain.pointSum);
    return gain;
}

int coinCounterStep(int shown, int balance) {
    if (balance < shown) return shown - stepFor(shown - balance);
    if (balance > shown) return shown + stepFor(balance - shown);
    return shown;
}

int scoreCounterStep(int shown, int score) {
    if (shown < 0) shown = 0;
    // A score below the shown number leaves it standing: this counter doesn't run backwards.
    return shown < score ? shown + 1 : shown;
}

}  // namespace board
