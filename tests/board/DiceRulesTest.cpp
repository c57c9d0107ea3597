// The value rules of dice and the grid model's geometry and summary.
#include <gtest/gtest.h>

#include "board/BoardGrid.h"
#include "core/DiceRules.h"

namespace {

using namespace board;
using namespace dice;

// Only 1 to 6 go up by one. Seven is the top and stays; any other number, whether 0, negative or
// above seven, starts again at one.
TEST(DiceRules, NextLevelRaisesByOneKeepsSevensAndRestartsTheRest) {
    const std::pair<int, DICE_LEVEL> cases[] = {
        {1, DICE_LEVEL_TWO},   {2, DICE_LEVEL_THREE}, {3, DICE_LEVEL_FOUR}, {4, DICE_LEVEL_FIVE},
        {5, DICE_LEVEL_SIX},   {6, DICE_LEVEL_SEVEN}, {7, DICE_LEVEL_SEVEN}, {8, DICE_LEVEL_ONE},
        {9, DICE_LEVEL_ONE},   {0, DICE_LEVEL_ONE},   {-3, DICE_LEVEL_ONE},  {100, DICE_LEVEL_ONE},
    };
    for (auto [level, next] : cases) EXPECT_EQ(getNextLevel(static_cast<DICE_LEVEL>(level)), next) << level;
}

// Numbers 1 to 6 are coloured dice of that value, and lower numbers count as a coloured one. Both
// 7 and 8 mean a plain seven, and from 9 on the result is a plain one. Kind and value come from
// two functions, which have to agree on these limits.
TEST(DiceRules, ChallengeNumbersNameKindAndValue) {
    struct Case { int number; DICE_TYPE type; DICE_LEVEL level; };
    const Case cases[] = {
        {-1, DICE_TYPE_COLORED, DICE_LEVEL_ONE}, {0, DICE_TYPE_COLORED, DICE_LEVEL_ONE},
        {1, DICE_TYPE_COLORED, DICE_LEVEL_ONE},  {2, DICE_TYPE_COLORED, DICE_LEVEL_TWO},
        {6, DICE_TYPE_COLORED, DICE_LEVEL_SIX},  {7, DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN},
        {8, DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN},  {9, DICE_TYPE_PLAIN, DICE_LEVEL_ONE},
        {42, DICE_TYPE_PLAIN, DICE_LEVEL_ONE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getDiceTypeFromNo(c.number), c.type) << c.number;
        EXPECT_EQ(getDiceLevelFromNo(c.number), c.level) << c.number;
    }
}

TEST(BoardGrid, FreshGridHasEveryCellEmptyAtItsCentre) {
    const GridCells cells = makeFreshGrid();
    ASSERT_EQ(cells.size(), 36u);
    // Index = row × 6 + column, so 2 × 6 + 1 = 13. Cells are 122 units wide with the first centre
    // at 61, which gives 61 + 122 = 183 across and 61 + 2 × 122 = 305 up.
    const GameGridCell& cell = cells.at(13);  // column 1, row 2
    EXPECT_EQ(cell.tag, 13);
    EXPECT_EQ(cell.midPoint, eng::Vec2(183, 305));
    EXPECT_FALSE(cell.isAllocated);
    EXPECT_EQ(cell.dice, nullptr);
    EXPECT_EQ(cell.diceType, DICE_TYPE_NONE);
    EXPECT_EQ(cell.diceLevel, DICE_LEVEL_NONE);
    EXPECT_EQ(cell.specialFeature, 2);
    EXPECT_EQ(cell.parentPoint, eng::Vec2(0, 0));
    EXPECT_EQ(cell.parentTag, -1);
    EXPECT_EQ(countEmptyCells(cells), 36);
}

TEST(BoardGrid, PointsFallOnTheCellBelowThemOrOffTheGrid) {
    // The grid spans 6 × 122 = 732 units each way, and its outer edges, 0 and 732, are already off
    // it. For (731.9, 600) the column is 5 and the row 4, so the index is 4 × 6 + 5 = 29.
    const std::pair<eng::Vec2, int> cases[] = {
        {{61, 61}, 0},       {{0.5f, 0.5f}, 0},   {{121.9f, 10}, 0},   {{122.5f, 10}, 1},
        {{700, 10}, 5},      {{10, 130}, 6},      {{700, 700}, 35},    {{731.9f, 600}, 29},
        {{0, 50}, -1},       {{50, 0}, -1},       {{-5, 50}, -1},      {{50, 733}, -1},      {{50, 732}, -1},
    };
    for (auto [point, index] : cases) EXPECT_EQ(cellIndexAtPoint(point), index) << point.x << "," << point.y;
}

TEST(BoardGrid, SummaryListsColouredValuesFirstThenPlainEachAscending) {
    GridCells cells = makeFreshGrid();
    // Out of order on purpose, with two coloured threes that must share one entry: six dice give
    // five entries.
    const std::tuple<int, DICE_TYPE, DICE_LEVEL> dice[] = {
        {0, DICE_TYPE_PLAIN, DICE_LEVEL_TWO},    {1, DICE_TYPE_COLORED, DICE_LEVEL_THREE},
        {2, DICE_TYPE_COLORED, DICE_LEVEL_ONE},  {3, DICE_TYPE_COLORED, DICE_LEVEL_THREE},
        {4, DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN},  {5, DICE_TYPE_PLAIN, DICE_LEVEL_ONE},
    };
    for (auto [index, type, level] : dice) {
        // No die node is set, so the summary has to work from the flag, kind and value in the
        // records alone.
        cells[index].isAllocated = true;
        cells[index].diceType = type;
        cells[index].diceLevel = level;
    }
    // A record that says no die stands here is not counted, whatever kind it still names.
    cells[6].diceType = DICE_TYPE_COLORED;
    cells[6].diceLevel = DICE_LEVEL_ONE;

    const auto details = getDiceDetailsInGrid(cells);
    // Fatal, because the loop below uses the same index for `expected`, which has five rows.
    ASSERT_EQ(details.size(), 5u);
    const std::tuple<DICE_TYPE, DICE_LEVEL, int> expected[] = {
        {DICE_TYPE_COLORED, DICE_LEVEL_ONE, 1}, {DICE_TYPE_COLORED, DICE_LEVEL_THREE, 2},
        {DICE_TYPE_PLAIN, DICE_LEVEL_ONE, 1},   {DICE_TYPE_PLAIN, DICE_LEVEL_TWO, 1},
        {DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN, 1},
    };
    for (std::size_t i = 0; i < details.size(); ++i) {
        EXPECT_EQ(details[i].type, std::get<0>(expected[i])) << i;
        EXPECT_EQ(details[i].level, std::get<1>(expected[i])) << i;
        EXPECT_EQ(details[i].count, std::get<2>(expected[i])) << i;
    }
    EXPECT_TRUE(getDiceDetailsInGrid(makeFreshGrid()).empty());
}

}  // namespace
