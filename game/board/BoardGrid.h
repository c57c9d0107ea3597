#pragma once
// The grid model of a board: its size, its cells, where a point falls, and what stands on it.
#include <map>
#include <vector>

#include "board/GridCell.h"

namespace board {

/// The grid is 6 × 6 cells.
inline constexpr int kGridColumns = 6;
inline constexpr int kGridRows = 6;
inline constexpr int kCellCount = kGridColumns * kGridRows;
/// Distance between the centres of neighbouring cells.
inline constexpr float kCellPitch = 122.0f;
/// Width at which a die shows on the grid and in the tray.
inline constexpr float kCellDiceSize = 114.0f;
/// What a merge leaves in `specialFeature`, and what a fresh cell holds.
inline constexpr int kPlainSpecialFeature = 2;

/// The grid model, keyed by cell index; every index 0 … 35 is present.
using GridCells = std::map<int, GameGridCell>;

/// A fresh, empty cell at `column` and `row`.
GameGridCell makeFreshCell(int column, int row);
/// All 36 fresh cells.
GridCells makeFreshGrid();
/// Empties a cell record (no die, no kind, no value), keeping its index and place.
void clearCell(GameGridCell& cell);
/// The index of the cell under `point` (grid-node space), or −1 when the point is off the grid.
int cellIndexAtPoint(const eng::Vec2& point);
/// Whether `index` names a cell of the grid.
inline bool isValidCellIndex(int index) { return index >= 0 && index < kCellCount; }
/// The grid summary: one record per kind and value present, coloured values first, each ascending.
std::vector<GridDiceDetails> getDiceDetailsInGrid(const GridCells& cells);
/// How many cells hold no die.
int countEmptyCells(const GridCells& cells);

}  // namespace board
