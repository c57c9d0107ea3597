/*
 * Creates, empties, finds and counts the cells of the grid. It all rests on one numbering, column
 * + 6 × row, so makeFreshCell() and cellIndexAtPoint() have to change together.
 */
#include "board/BoardGrid.h"

#include <array>

namespace board {

GameGridCell makeFreshCell(int column, int row) {
    GameGridCell cell;
    cell.tag = column + kGridColumns * row;
    // The half steps reach the cell's middle: column 2 in row 1 has tag 8 and its centre at (305,
    // 183).
    cell.midPoint = eng::Vec2((column + 0.5f) * kCellPitch, (row + 0.5f) * kCellPitch);
    return cell;
}

GridCells makeFreshGrid() {
    GridCells cells;
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kGridColumns; ++column) {
            GameGridCell cell = makeFreshCell(column, row);
            cells[cell.tag] = cell;
        }
    return cells;
}

void clearCell(GameGridCell& cell) {
    cell.isAllocated = false;
    cell.dice = nullptr;
    cell.diceType = DICE_TYPE_NONE;
    cell.diceLevel = DICE_LEVEL_NONE;
}

int cellIndexAtPoint(const eng::Vec2& point) {
    const float width = kGridColumns * kCellPitch;
    const float height = kGridRows * kCellPitch;
    // Written as a negated test so that a coordinate that is not a number also counts as off the
    // grid.
    if (!(point.x > 0 && point.x <= width && point.y > 0 && point.y <= height)) return -1;
    // Dropping the fraction gives column and row: (300, 130) falls in column 2, row 1, hence index
    // 8.
    const int index = static_cast<int>(point.x / kCellPitch) + kGridColumns * static_cast<int>(point.y / kCellPitch);
    return isValidCellIndex(index) ? index : -1;
}

std::vector<GridDiceDetails> getDiceDetailsInGrid(const GridCells& cells) {
    // Index 1 … 7 by value; values outside are not dice and are not counted.
    std::array<int, DICE_LEVEL_NONE> colored{};
    // Takes every kind that is not coloured; the summary reports them all as plain.
    std::array<int, DICE_LEVEL_NONE> others{};
    for (const auto& [index, cell] : cells) {
        if (!cell.isAllocated || cell.diceLevel < DICE_LEVEL_ONE || cell.diceLevel > DICE_LEVEL_SEVEN) continue;
        (cell.diceType == DICE_TYPE_COLORED ? colored : others)[cell.diceLevel]++;
    }
    std::vector<GridDiceDetails> details;
    for (int level = DICE_LEVEL_ONE; level <= DICE_LEVEL_SEVEN; ++level)
        if (colored[level] > 0) details.push_back({DICE_TYPE_COLORED, static_cast<DICE_LEVEL>(level), colored[level]});
    for (int level = DICE_LEVEL_ONE; level <= DICE_LEVEL_SEVEN; ++level)
        if (others[level] > 0) details.push_back({DICE_TYPE_PLAIN, static_cast<DICE_LEVEL>(level), others[level]});
    return details;
}

int countEmptyCells(const GridCells& cells) {
    int empty = 0;
    for (const auto& [index, cell] : cells)
        if (!cell.isAllocated) ++empty;
    return empty;
}

}  // namespace board
