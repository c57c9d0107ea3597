/*
 * Keeps a fixed table of dot positions and hands out the row for a die's value by reference, so a
 * lookup builds nothing new.
 */
#include "board/DiceFace.h"

#include <array>

namespace board {

namespace {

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
    // Any value outside one to seven gets the empty row, so the index below stays inside the
    // table.
    if (level < DICE_LEVEL_ONE || level > DICE_LEVEL_SEVEN) return kLayouts[0];
    return kLayouts[level];
}

}  // namespace board
