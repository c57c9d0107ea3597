#pragma once
// The unfinished endless game as it is kept between visits: a plain record of what the file
// "GamesData/GameSloat_1.plist" holds, its property-list form, and the checks a stored (or handed
// over) board passes before the board scene puts it back.
//
// The property list's root is a dictionary:
//   "0" … "35"            one cell dictionary per grid cell: "tag" (integer, the cell index),
//                         "mid_Point_x", "mid_Point_y" (reals, the centre in the grid node),
//                         "isAllocated" (boolean), "diceType", "diceLevel", "specialFeature"
//                         (integers; an empty cell holds DICE_TYPE_NONE and DICE_LEVEL_NONE);
//   "score", "totalClearedCell", "xp" (the dice placed in this game)      integers;
//   "watchVideoChance", "grenadeTutorialShown"                             booleans;
//   "block1", "block2"    the left and right tray dice: "box", "diceType", "diceLevel" (integers).
// A restore sets each counter only when its key is there, so the record keeps which were.
//
// How damage is treated. Our own writer always writes all 36 cells with every key, so anything
// else comes from a damaged or foreign file. The one rule: no die is lost or moved without the
// whole file being set aside.
//  - A root that is not a property-list dictionary: the engine's reader moves the file aside and
//    the board starts a fresh game.
//  - A root without any of the keys "0" … "35" is a board without dice (the counters and tray dice
//    are still read); keys other than "0" … "35" are ignored.
//  - A cell whose "isAllocated" reads as false but that is otherwise damaged (a key missing or of
//    the wrong kind, "tag" included; a tag outside 0 … 35 or other than its own key, a kind or
//    value outside the enumerations, a die named on an empty cell, a centre that is no finite
//    number): that cell is read as a fresh grid's empty cell. No die is lost, since it held none.
//    A coloured seven is no die either: the game's sevens are plain.
//  - Every other damaged cell holds, or may hold, a die: a cell key that is missing while others
//    are there, one that holds no dictionary, one whose "isAllocated" cannot be read, and such
//    damage on a cell that holds a die. The whole file is rejected (moved aside with one line, a
//    fresh game starts): restoring the rest would show the player a board with a die missing or
//    moved, and a score earned on another board.
//  - A counter of the wrong kind, or a "score", "totalClearedCell" or "xp" below 0, is treated as
//    absent. A tray die that is not a dictionary, or whose kind and value are not a die, is not
//    restored (the board draws a new one); a "box" that is missing or not the die's own number (1
//    for "block1", 2 for "block2") reads as that number.
//  - Not damage: a board with three or more connected equal dice that should have merged is
//    restored as it stands (our writer never writes one).
// Numbers are taken only from values of their own kind: an integer key must hold an integer (a
// real such as 2.0 does not count), a boolean key a boolean or the integer 0 or 1 (the form a
// handed-over board stores), a centre any finite number within float range.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "board/BoardGrid.h"
#include "board/GridCell.h"
#include "eng/Value.h"

namespace board {

/// The slot number in the saved game's file name; the game keeps one unfinished game.
inline constexpr int kSavedGameSlot = 1;

/// One grid cell as the saved game keeps it.
struct SavedCell {
    /// The cell index (column + 6 · row), also the key the cell is stored under.
    int tag = 0;
    /// The centre of the cell in the grid node.
    float midPointX = 0;
    float midPointY = 0;
    bool isAllocated = false;
    DICE_TYPE diceType = DICE_TYPE_NONE;
    DICE_LEVEL diceLevel = DICE_LEVEL_NONE;
    int specialFeature = kPlainSpecialFeature;

    /// The saved form of a cell record of the board.
    static SavedCell fromGridCell(const GameGridCell& cell);
    /// Puts the saved values back into `cell`; its die and its merge-search fields stay as they are.
    void applyTo(GameGridCell& cell) const;

    bool operator==(const SavedCell&) const = default;
};

/// One tray die as the saved game keeps it.
struct SavedTrayDice {
    /// 1 for the left die ("block1"), 2 for the right one ("block2").
    int box = 1;
    DICE_TYPE diceType = DICE_TYPE_NONE;
    DICE_LEVEL diceLevel = DICE_LEVEL_NONE;

    bool operator==(const SavedTrayDice&) const = default;
};

/// The counters of a running game that the saved game keeps beside the board.
struct SavedCounters {
    /// `currentScore`.
    int score = 0;
    /// `lastChanceAvailable`: the game-over offer to keep playing is still to come.
    bool watchVideoChance = true;
    int totalClearedCell = 0;
    /// `grenadeHintShown`.
    bool grenadeTutorialShown = false;
    /// `gameMoves`: the dice placed in this game (stored as "xp").
    int gameMoves = 0;
};

/// A saved unfinished game: the cells that were read, and each counter and tray die whose key was there.
struct SavedGame {
    /// The cells by index: all 36, or none for a board without dice (a cell that is not here starts empty).
    std::map<int, SavedCell> cells;
    std::optional<int> score;
    std::optional<bool> watchVideoChance;
    std::optional<int> totalClearedCell;
    std::optional<bool> grenadeTutorialShown;
    /// The dice placed in this game ("xp" in the file).
    std::optional<int> xp;
    /// The left and right tray dice.
    std::optional<SavedTrayDice> block1;
    std::optional<SavedTrayDice> block2;

    /// The record of a board: every cell of `cells` in index order, the counters and both tray dice.
    static SavedGame fromBoard(const GridCells& cells, const SavedCounters& counters, const SavedTrayDice& left,
                               const SavedTrayDice& right);
    /// The property-list dictionary of this record (absent counters and tray dice are left out).
    eng::ValueMap toValueMap() const;

    bool operator==(const SavedGame&) const = default;
};

/// Whether `type` and `level` make a die that can stand on the grid or in the tray (a seven is plain).
bool isPlayableDice(DICE_TYPE type, DICE_LEVEL level);

/// Reads a saved game from its property-list dictionary by the rules above; nothing when the whole
/// file must be rejected, with the first reason in `fault` when it is given. Safe on any input.
std::optional<SavedGame> savedGameFromValueMap(const eng::ValueMap& root, std::string* fault = nullptr);
/// Reads a saved game from property-list text; nothing when the text is no property-list
/// dictionary or the file must be rejected. Safe on any input.
std::optional<SavedGame> savedGameFromPlistText(std::string_view text);

}  // namespace board
