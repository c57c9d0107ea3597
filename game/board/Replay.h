#pragma once
// The replay of an endless game: the board it started from, the seed of its dice and its moves,
// kept as a small text file that a person can read.
//
//   pipstacks-replay 1
//   seed 2718281828          the seed the game's dice were drawn from after the start
//   difficulty 45            the difficulty the new-dice rule read
//   board 12a.......................3.....b.   the start grid: 36 dice from cell 0 (bottom left) on
//   tray 3b                  the start tray, box 1 then box 2
//   score 0                  the start's score and dice placed (a resumed game has both)
//   moves 0
//   last-chance yes          whether the game's one continue is still to come
//   place 1 14 2.480         tray die 1 on cell 14, 2.48 s after the start
//   trash 2 5.120            tray die 2 into the trash (the time of the throw, when its redraw is decided)
//   grenade 20 9.007         the grenade on cell 20
//   clear 9 30.125           after the continue, the die of cell 9 tapped away
//   end 1.a...(36 dice) 4c 57     the board when the moves had settled: grid, tray, score
//
// A die is one character: '.' no die, '1' … '6' a coloured die of that value, 'a' … 'g' a plain
// one (a is 1, g is the seven, which is always plain). Blank lines and lines starting with '#'
// are ignored; the time of a move may be left out (the move then comes as soon as the board has
// settled).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/MoveRules.h"

namespace board {

/// A move of a replay, with when it was made.
struct ReplayMove {
    BoardMove move;
    /// Seconds since the start of the recording; none: as soon as the board has settled.
    std::optional<double> time;
    /// The line of the file it was read from (0 for a move recorded in this run).
    int line = 0;
};

/// A replay as the file holds it.
struct Replay {
    std::uint32_t seed = 0;
    int difficulty = 0;
    /// The board the recording starts from: grid, tray, score, moves and the last chance.
    BoardState start;
    std::vector<ReplayMove> moves;
    /// The board when the last move had settled (grid, tray and score), when it was written.
    std::optional<BoardState> end;
};

/// Where a replay file is wrong: its line (0 for the file as a whole) and what is wrong there.
struct ReplayError {
    int line = 0;
    std::string message;
    /// "line 7: …", or the message alone for the whole file.
    std::string describe() const;
};

/// The longest replay file read, and the longest line; more is a damaged file.
inline constexpr std::size_t kMostReplayBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMostReplayLineBytes = 256;

/// The file text of `replay`.
std::string formatReplay(const Replay& replay);
/// Reads a replay; nothing, with the first fault in `error`, when the text is not a whole replay.
/// Safe on any input.
std::optional<Replay> parseReplay(std::string_view text, ReplayError& error);

/// A move as a replay line writes it, without its time: "place 1 14", "trash 2", "grenade 20", "clear 9".
std::string moveText(const BoardMove& move);
/// The 36 characters of a grid, cell 0 first.
std::string gridText(const GridCells& cells);
/// The character of a die (`DICE_TYPE_NONE` gives '.').
char diceChar(DICE_TYPE type, DICE_LEVEL level);

/// Where two boards differ in grid, tray and score (and, with `withCounters`, in coins, dice
/// placed, the end of the game, the continue and its taps), in words; empty when they agree.
std::string boardDifference(const BoardState& expected, const BoardState& actual, bool withCounters);

}  // namespace board
