// The face table: dot layouts and which theme colours body and dots take.
#include <gtest/gtest.h>

#include "board/DiceFace.h"
#include "core/DiceColors.h"

namespace {

using namespace board;
using namespace dice;

TEST(DiceFace, EachValueHasItsDotsInLayoutOrder) {
    // Indexed by level. Levels 0 and 8 lie just outside the seven values and have no dots; -2
    // below shows that a negative level gives an empty layout too instead of reading outside the
    // table.
    const std::size_t counts[] = {0, 1, 2, 3, 4, 5, 6, 7, 0};
    for (int level = 0; level <= 8; ++level)
        EXPECT_EQ(dotLayout(static_cast<DICE_LEVEL>(level)).size(), counts[level]) << level;
    EXPECT_TRUE(dotLayout(static_cast<DICE_LEVEL>(-2)).empty());
    EXPECT_EQ(dotLayout(DICE_LEVEL_TWO)[0], eng::Vec2(0.375f, 0.375f));
    EXPECT_EQ(dotLayout(DICE_LEVEL_FOUR)[1], eng::Vec2(0.3f, 0.7f));
    EXPECT_EQ(dotLayout(DICE_LEVEL_FIVE)[2], eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(dotLayout(DICE_LEVEL_SIX)[3], eng::Vec2(0.75f, 0.25f));
    EXPECT_EQ(dotLayout(DICE_LEVEL_SEVEN)[6], eng::Vec2(0.645f, 0.79f));
}

TEST(DiceFace, BodyAndDotColoursByKindAndValue) {
    // The odd rows fix the fallbacks: a coloured die without a value takes the colour of a one,
    // 22, and a die without a kind is coloured like a plain one. A seven ignores its kind, so both
    // seven rows expect the same colours.
    struct Case { DICE_TYPE type; DICE_LEVEL level; int body; int dots; };
    const Case cases[] = {
        {DICE_TYPE_COLORED, DICE_LEVEL_ONE, 22, 28},   {DICE_TYPE_COLORED, DICE_LEVEL_FOUR, 25, 28},
        {DICE_TYPE_COLORED, DICE_LEVEL_SIX, 27, 28},   {DICE_TYPE_COLORED, DICE_LEVEL_NONE, 22, 28},
        {DICE_TYPE_PLAIN, DICE_LEVEL_FOUR, 16, 29},    {DICE_TYPE_NONE, DICE_LEVEL_TWO, 16, 29},
        {DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN, kWhiteBody, 30}, {DICE_TYPE_COLORED, DICE_LEVEL_SEVEN, kWhiteBody, 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(diceBodyColorNumber(c.type, c.level), c.body) << c.type << "/" << c.level;
        EXPECT_EQ(dotColorNumber(c.type, c.level), c.dots) << c.type << "/" << c.level;
    }
}

}  // namespace
