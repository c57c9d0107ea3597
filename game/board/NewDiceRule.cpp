/*
 * Draws a new die in four steps: its kind, the weights of the seven values, the spreading of what
 * those weights lack to 100, and the value itself. The weights blend the counts of same-kind dice
 * on the grid with a fixed table chosen by two bands, and the difficulty sets the proportion.
 * Every roll comes from the shared random engine, so the number and order of rolls decide the dice
 * that follow. `startGameDice` reseeds that engine, which is what makes a game repeatable from its
 * seed.
 */
#include "board/NewDiceRule.h"

#include <algorithm>
#include <optional>

#include "eng/Random.h"

namespace board {

namespace {

constexpr int kPercent = 100;
// The roll must be below the threshold, so 40 makes 39 rolls in 100 plain.
constexpr int kEmptyGridThreshold = 40;
constexpr int kPlainThresholdBase = 32;
constexpr float kPlainThresholdSpan = 20.0f;
// Below this many kinds and values on the grid, the opening weights hold.
constexpr int kOpeningRecordCount = 3;
// These already sum to 100, so an opening draw has no rest to spread.
constexpr DiceWeights kOpeningWeights{38, 38, 24, 0, 0, 0, 0};
constexpr int kWideRestLimit = 24;
constexpr int kNarrowRestLimit = 3;
constexpr int kRestToTwos = 2;
constexpr int kRestSpreadValues = 4;
constexpr int kFlatWeight = 25;
constexpr double kSixesDamping = 0.6;
constexpr double kSevensDamping = 0.5;
// A trash redraw on a grid of more than this many dice follows the grid alone.
constexpr int kTrashFullShareDice = 10;

// Dice on the grid from which fives, sixes and sevens may come, and from which the bands move up.
constexpr int kFivesFromDice = 16;
constexpr int kSixesFromDice = 23;
constexpr int kSevensFromDice = 27;
constexpr int kTopBandAboveDice = 24;
constexpr int kMiddleBandAboveDice = 11;

struct BandRow {
    int upperBand;
    int lowerBand;
    std::array<double, 7> fractions;
};

// The share of each value in the part of the weights that follows the bands.
constexpr std::array<BandRow, 12> kBandTable{{
    {3, 1, {0.30, 0.35, 0.30, 0.05, 0, 0, 0}},
    {3, 2, {0, 0.35, 0.35, 0.30, 0, 0, 0}},
    {3, 3, {0, 0.10, 0.40, 0.40, 0.10, 0, 0}},
    {5, 1, {0.10, 0.27, 0.26, 0.27, 0.10, 0, 0}},
    {5, 2, {0, 0.10, 0.38, 0.37, 0.15, 0, 0}},
    {5, 3, {0, 0.05, 0.37, 0.38, 0.20, 0, 0}},
    {6, 1, {0.12, 0.13, 0.27, 0.27, 0.13, 0.08, 0}},
    {6, 2, {0, 0.08, 0.32, 0.32, 0.18, 0.10, 0}},
    {6, 3, {0, 0.04, 0.32, 0.32, 0.18, 0.12, 0.02}},
    {7, 1, {0.10, 0.14, 0.25, 0.27, 0.12, 0.10, 0}},
    {7, 2, {0, 0.15, 0.28, 0.28, 0.15, 0.12, 0}},
    // Sums to 1.32; the rest step takes the excess out of the twos.
    {7, 3, {0, 0.40, 0.27, 0.28, 0.20, 0.17, 0}},
}};

// The table has a row for each pairing of the upper bands 3, 5, 6 and 7 with the lower bands 1 to
// 3, which are the ones `planDiceWeights` produces. The first row answers for other pairs.
const std::array<double, 7>& bandFractions(int upperBand, int lowerBand) {
    for (const BandRow& row : kBandTable)
        if (row.upperBand == upperBand && row.lowerBand == lowerBand) return row.fractions;
    return kBandTable.front().fractions;
}

// The fuller the grid, the more the new dice follow what lies on it.
constexpr int kFullDifficultyFromDice = 27;
constexpr int kHighDifficultyFromDice = 21;
constexpr int kMiddleDifficultyFromDice = 11;
constexpr double kHighDifficultyFactor = 0.9;
constexpr double kMiddleDifficultyFactor = 0.8;
constexpr double kLowDifficultyFactor = 0.7;

// At difficulty 50 the result is 35 with up to 10 dice on the grid, 40 from 11, 45 from 21 and the
// full 50 from 27.
double scaledDifficulty(int difficulty, int diceOnGrid) {
    if (diceOnGrid >= kFullDifficultyFromDice) return difficulty;
    if (diceOnGrid >= kHighDifficultyFromDice) return kHighDifficultyFactor * difficulty;
    if (diceOnGrid >= kMiddleDifficultyFromDice) return kMiddleDifficultyFactor * difficulty;
    return kLowDifficultyFactor * difficulty;
}

}  // namespace

// Counts records, not dice: ten coloured twos weigh as much as a single coloured six. The
// threshold runs from 52 with no coloured record down to 32 with nothing else; two coloured
// records out of four give 10 + 32 = 42.
int plainKindThreshold(const std::vector<GridDiceDetails>& details) {
    if (details.empty()) return kEmptyGridThreshold;
    const auto colored = std::count_if(details.begin(), details.end(),
                                       [](const GridDiceDetails& d) { return d.type == DICE_TYPE_COLORED; });
    const float coloredPercent = 100.0f * static_cast<float>(colored) / static_cast<float>(details.size());
    return static_cast<int>((100.0f - coloredPercent) / 100.0f * kPlainThresholdSpan) + kPlainThresholdBase;
}

DiceWeightPlan planDiceWeights(const std::vector<GridDiceDetails>& details, DICE_TYPE kind, bool excludeGiven,
                               DICE_TYPE excludedType, DICE_LEVEL excludedLevel, int difficulty) {
    DiceWeightPlan plan;
    // This too counts records, so a grid with many dice but only two combinations of kind and
    // value still gets the opening weights.
    if (static_cast<int>(details.size()) < kOpeningRecordCount) {
        plan.weights = kOpeningWeights;
        plan.isOpening = true;
        return plan;
    }
    int diceOnGrid = 0;
    for (const GridDiceDetails& d : details) diceOnGrid += d.count;

    // The size of the grid sets the starting lower band: 1 up to 11 dice, 2 from 12 to 24, 3 above
    // that. Ones and twos of the drawn kind can only pull it down, while `upperBand` starts at 3
    // and can only rise.
    int lowerBand = diceOnGrid > kTopBandAboveDice ? 3 : diceOnGrid > kMiddleBandAboveDice ? 2 : 1;
    int upperBand = 3;
    std::array<int, 7> counts{};
    for (const GridDiceDetails& d : details) {
        // A skipped record adds no count and moves no band, which steers the redraw away from the
        // thrown die. Its dice still count in `diceOnGrid`.
        if (excludeGiven && d.type == excludedType && d.level == excludedLevel) continue;
        if (d.type != kind || d.level < DICE_LEVEL_ONE || d.level > DICE_LEVEL_SEVEN) continue;
        switch (d.level) {
            case DICE_LEVEL_ONE:
                lowerBand = std::min(lowerBand, 1);
                counts[0] = d.count;
                // Ones also stand in for fives until a record of fives says otherwise.
                counts[4] = d.count;
                break;
            case DICE_LEVEL_TWO:
                lowerBand = std::min(lowerBand, 2);
                counts[1] = d.count;
                break;
            case DICE_LEVEL_THREE: counts[2] = d.count; break;
            case DICE_LEVEL_FOUR:
                upperBand = std::max(upperBand, 5);
                counts[3] = d.count;
                break;
            case DICE_LEVEL_FIVE:
                // On a smaller grid the record of fives is passed over, and whatever the ones put
                // into `counts[4]` stands.
                if (diceOnGrid >= kFivesFromDice) {
                    upperBand = std::max(upperBand, 6);
                    counts[4] = d.count;
                }
                break;
            case DICE_LEVEL_SIX:
                if (diceOnGrid >= kSixesFromDice) {
                    upperBand = std::max(upperBand, 6);
                    counts[5] = d.count;
                }
                break;
            case DICE_LEVEL_SEVEN:
                if (diceOnGrid >= kSevensFromDice) {
                    upperBand = std::max(upperBand, 7);
                    counts[6] = d.count;
                }
                break;
            default: break;
        }
    }
    // The casts cut off fractions: three sixes count as 1 (1.8), and a single six or seven counts
    // as 0, although it has already lifted the upper band.
    counts[5] = static_cast<int>(counts[5] * kSixesDamping);
    counts[6] = static_cast<int>(counts[6] * kSevensDamping);
    int total = 0;
    for (int c : counts) total += c;
    std::array<float, 7> shares{};
    // With nothing counted the shares stay 0, which also avoids a division by zero. The grid's
    // part then falls to the rest: at a share of 35 with bands 3 and 1, the weights are 19, 22, 19
    // and 3, leaving a rest of 37.
    if (total > 0)
        for (std::size_t k = 0; k < shares.size(); ++k)
            shares[k] = static_cast<float>(counts[k]) / static_cast<float>(total);

    // A trash redraw on more than 10 dice gets a share of 100, so the band part is 0 and the
    // difficulty plays no role.
    const int share = excludeGiven && diceOnGrid > kTrashFullShareDice
                          ? kPercent
                          : static_cast<int>(scaledDifficulty(difficulty, diceOnGrid));
    const int bandShare = kPercent - share;
    const auto& fractions = bandFractions(upperBand, lowerBand);
    int sum = 0;
    for (std::size_t k = 0; k < plan.weights.size(); ++k) {
        // Both parts are cut to whole numbers separately, so a few percent usually go missing
        // here; `rest` collects them.
        const int base = static_cast<int>(bandShare * fractions[k]);
        const int fromGrid = static_cast<int>(shares[k] * static_cast<float>(share));
        plan.weights[k] = std::max(0, base + fromGrid);
        sum += plan.weights[k];
    }
    // Can be negative. With a band share of 50, the row for bands 7 and 3 gives 20, 13, 14, 10 and
    // 8, or 65; another 50 from the grid makes the rest -15.
    plan.rest = kPercent - sum;
    plan.lowerBand = lowerBand;
    plan.upperBand = upperBand;
    plan.difficultyShare = share;
    plan.bandShare = bandShare;
    return plan;
}

// A rest above 24 throws the weights away for an even 25 on each of the values 1 to 4. From 3 to
// 24, all but two points go one by one to random values among those four, and the twos get the
// last two. Anything smaller, negative included, goes to the twos.
DiceWeights settleRest(const DiceWeightPlan& plan) {
    DiceWeights weights = plan.weights;
    if (plan.isOpening) return weights;
    if (plan.rest > kWideRestLimit) {
        weights = {kFlatWeight, kFlatWeight, kFlatWeight, kFlatWeight, 0, 0, 0};
    } else if (plan.rest >= kNarrowRestLimit) {
        // Takes one roll per point, so a rest of 7 uses five rolls. Changing this count would
        // shift every later roll of a seeded game.
        for (int i = 0; i < plan.rest - kRestToTwos; ++i) weights[eng::random::uniformInt(1, kRestSpreadValues) - 1] += 1;
        weights[1] += kRestToTwos;
    } else {
        weights[1] += plan.rest;
    }
    return weights;
}

// With the opening weights 38, 38 and 24, rolls 1 to 38 give a one, 39 to 76 a two and 77 to 100 a
// three. A value of weight 0 adds nothing to the running sum and so cannot be picked. A roll above
// the whole sum gives a one.
DICE_LEVEL pickLevel(const DiceWeights& weights, int roll) {
    int running = 0;
    for (std::size_t k = 0; k < weights.size(); ++k) {
        running += weights[k];
        if (running >= roll) return static_cast<DICE_LEVEL>(k + 1);
    }
    return DICE_LEVEL_ONE;
}

DrawnDice drawNewDice(const std::vector<GridDiceDetails>& details, bool excludeGiven, DICE_TYPE excludedType,
                      DICE_LEVEL excludedLevel, int difficulty) {
    DrawnDice drawn;
    // The kind comes first because the weights count only grid dice of that kind.
    drawn.type = eng::random::uniformInt(1, kPercent) < plainKindThreshold(details) ? DICE_TYPE_PLAIN : DICE_TYPE_COLORED;
    const DiceWeightPlan plan = planDiceWeights(details, drawn.type, excludeGiven, excludedType, excludedLevel, difficulty);
    // The rest's draws come before the value's. Written as the two arguments of one call, the order
    // was the compiler's choice: x86-64 builds drew the value first, arm64 builds the rest.
    const DiceWeights weights = settleRest(plan);
    drawn.level = pickLevel(weights, eng::random::uniformInt(1, kPercent));
    // Done last, since the weights were worked out for the kind rolled first; a seven is plain
    // whichever kind that was.
    if (drawn.level == DICE_LEVEL_SEVEN) drawn.type = DICE_TYPE_PLAIN;
    return drawn;
}

namespace {

// Holds the seed between `setNextGameSeed` and `startGameDice`; empty means that the next game
// draws its own.
std::optional<std::uint32_t>& nextGameSeed() {
    static std::optional<std::uint32_t> seed;
    return seed;
}

}  // namespace

// Has to run before the game's first draw, or those dice would not follow from the returned seed.
// A preset seed is cleared on use, so it serves one game and the one after draws afresh.
std::uint32_t startGameDice() {
    const std::uint32_t seed = nextGameSeed() ? *nextGameSeed() : static_cast<std::uint32_t>(eng::random::engine()());
    nextGameSeed().reset();
    eng::random::engine().seed(seed);
    return seed;
}

void setNextGameSeed(std::uint32_t seed) { nextGameSeed() = seed; }

}  // namespace board
