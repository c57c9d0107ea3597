#pragma once
// What a die is: its kind and its value.

/// The kind of a die: coloured by value, or the theme's one plain colour.
enum DICE_TYPE : int {
    DICE_TYPE_COLORED = 1,
    DICE_TYPE_PLAIN = 2,
    /// No die (an empty cell); in a draw, excludes nothing.
    DICE_TYPE_NONE = 4,
};

/// The value of a die: the number of dots, or the seven with its own face.
enum DICE_LEVEL : int {
    DICE_LEVEL_ONE = 1,
    DICE_LEVEL_TWO = 2,
    DICE_LEVEL_THREE = 3,
    DICE_LEVEL_FOUR = 4,
    DICE_LEVEL_FIVE = 5,
    DICE_LEVEL_SIX = 6,
    DICE_LEVEL_SEVEN = 7,
    /// No die; in a draw, excludes nothing.
    DICE_LEVEL_NONE = 8,
};
