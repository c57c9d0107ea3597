#pragma once
// The records the board keeps about its cells and the dice on them.
#include "core/DiceTypes.h"
#include "eng/Geometry.h"

class DiceElement;

/// What the board knows about one cell of the grid; copied freely, it only points to its die.
struct GameGridCell {
    /// Cell index: column + 6 · row, row 0 at the bottom.
    int tag = 0;
    /// Centre of the cell in the grid node's space.
    eng::Vec2 midPoint;
    /// Whether a die stands on the cell.
    bool isAllocated = false;
    /// The die standing on the cell; the grid node owns it.
    DiceElement* dice = nullptr;
    DICE_TYPE diceType = DICE_TYPE_NONE;
    DICE_LEVEL diceLevel = DICE_LEVEL_NONE;
    /// Kept with the cell and in the saved game; no board rule reads it.
    int specialFeature = 2;
    /// During a merge search: the centre of the cell this one was reached from.
    eng::Vec2 parentPoint;
    /// During a merge search: the index of that cell, −1 for none.
    int parentTag = -1;
};

/// How many dice of one kind and value stand on the grid.
struct GridDiceDetails {
    DICE_TYPE type = DICE_TYPE_NONE;
    DICE_LEVEL level = DICE_LEVEL_NONE;
    int count = 0;
};
