/*
 * Holds the face tables of the dice: dot places by value, and the rules that map a kind and value
 * to a theme colour number. The seven is tested before the kind in both colour functions, so its
 * look never depends on the kind.
 */
#include "board/DiceFace.h"

#include <array>

namespace board {

namespace {

constexpr int kFirstColoredBody = 22;  // color22 is the body of a coloured one, up to color27 for a six
constexpr int kPlainBody = 16;
constexpr int kColoredDots = 28;
constexpr int kPlainDots = 29;
constexpr int kSevenDots = 30;

// Indexed by the value itself; entry 0 is empty and serves values without a face.
const std::array<std::vector<eng::Vec2>, 8> kLayouts{{
    {},
    {{0.5f, 0.5f}},
    {{0.375f, 0.375f}, {0.625f, 0.625f}},
    {{0.25f, 0.25f}, {0.5f, 0.5f}, {0.75f, 0.75f}},
    {{0.3f, 0.3f}, {0.3f, 0.7f}, {0.7f, 0.3f}, {0.7f, 0.7f}},
    {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.5f, 0.5f}, {0.75f, 0.25f}, {0.75f, 0.75f}},
    {{0.25f, 0.25f}, {0.25f, 0.5f}, {0.25f, 0.75f}, {0.75f, 0.25f}, {0.75f, 0.5f}, {0.75f, 0.75f}},
    {{0.21f, 0.21f}, {0.5f, 0.21f}, {0.79f, 0.21f}, {0.355f, 0.5f}, {0.645f, 0.5f}, {0.355f, 0.79f}, {0.645f, 0.79f}},
}};

}  // namespace

const std::vector<eng::Vec2>& dotLayout(DICE_LEVEL level) {
    // DICE_LEVEL_NONE is 8, one past the table's end, so the range test must come before the
    // lookup.
    if (level < DICE_LEVEL_ONE || level > DICE_LEVEL_SEVEN) return kLayouts[0];
    return kLayouts[level];
}

int diceBodyColorNumber(DICE_TYPE type, DICE_LEVEL level) {
    if (level == DICE_LEVEL_SEVEN) return kWhiteBody;
    if (type != DICE_TYPE_COLORED) return kPlainBody;
    // The six coloured bodies follow each other: a three gives 22 + 2 = 24.
    if (level >= DICE_LEVEL_ONE && level <= DICE_LEVEL_SIX) return kFirstColoredBody + (level - DICE_LEVEL_ONE);
    // A coloured die without a value still needs a tint and takes the first one.
    return kFirstColoredBody;
}

int dotColorNumber(DICE_TYPE type, DICE_LEVEL level) {
    if (level == DICE_LEVEL_SEVEN) return kSevenDots;
    return type == DICE_TYPE_COLORED ? kColoredDots : kPlainDots;
}

}  // namespace board
