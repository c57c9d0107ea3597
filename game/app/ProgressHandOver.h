#pragma once
// A board handed over by the app's Java host: JSON text that the host may leave under
// "PROGRESS_JSON" in the engine's plain store, imported once at start as the saved game.
//
// The text is an object with a member "id_<n>" for each cell n of 0 … 35 that it fills, each an
// object of "tag", "mid_Point_x", "mid_Point_y", "isAllocated", "diceType", "diceLevel" and
// "specialFeature" (numbers; a missing member reads as 0); beside them "score" and
// "totalClearedCell" (integers, 0 when missing) and the tray dice "block1" and "block2"
// ({"box", "diceType", "diceLevel"}, each only when present). "xp" (the moves of the game) starts
// at 0.
//
// The cells go through the very checks a saved game's file passes (board/SavedGame.h): a member
// of another type than the table's (an integer must be one: 2.0 is not, nor is 3000000000) makes
// the cell damaged, and a damaged cell that holds a die rejects the whole hand-over. The player's
// own unfinished game is kept unless the hand-over yields a board, that is at least one sound
// cell; only then is the file replaced, atomically. The key is cleared whether or not the text
// yields a board, so the same text is never read twice; only a board that could not be written
// stays under the key for the next start, so that it is not lost.
#include <optional>
#include <string_view>

#include "board/SavedGame.h"

namespace eng {
class UserDefault;
}
namespace board {
class SavedGameFile;
}

/// What the import of a handed-over board did.
enum class HandOverResult {
    /// No text was waiting; nothing was touched.
    NONE,
    /// The board replaced the saved game.
    IMPORTED,
    /// The text was no board (malformed, no cell, damaged); the saved game was kept.
    REJECTED,
    /// The board could not be written; the saved game and the text were kept.
    WRITE_FAILED,
};

/// The saved game a hand-over text describes; nothing when the text is not JSON within the limits,
/// holds no sound cell, or is rejected by the saved game's checks. Safe on any input.
std::optional<board::SavedGame> parseHandOver(std::string_view json);

/// Imports the text waiting under "PROGRESS_JSON" in `store` into `file` and clears the key (the
/// caller flushes the store afterwards).
HandOverResult importHandOver(eng::UserDefault& store, board::SavedGameFile& file);
