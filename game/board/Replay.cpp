/*
 * Turns a recorded game into lines of text and back, and puts into words how two boards differ. On
 * the way in, `parseReplay` hands the text to a fresh `ReplayReader`, which cuts it into lines and
 * words and accepts them in a fixed order: header, start of the game, moves, then an optional end.
 * The first fault stops the reading and goes out through `ReplayError`. On the way out,
 * `formatReplay` writes the same order, so its helpers and the reader's must agree on every
 * character and word. Moves are only read and written here, not played.
 */
#include "board/Replay.h"

#include "core/StoredKeys.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "eng/NumberChars.h"

namespace board {

namespace {

// The header and version are also spelled out in `formatReplay` and in the reader's messages, so a
// change here has to be made there too.
constexpr const char* kHeader = "pipstacks-replay";
constexpr int kVersion = 1;
/// A time beyond this (about four months of play) is no game's.
constexpr double kMostSeconds = 1e7;
/// How much of a wrong line a message repeats.
constexpr std::size_t kQuotedChars = 40;
// Stands for an empty cell in a grid. `diceOf` does not know it, so a tray cannot hold it.
constexpr char kNoDice = '.';

// Splits at any run of spaces and tabs. The words are views into `line`, so the text behind it
// must outlive them.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        // Blanks at the end of a line leave `end` equal to `at`, and no empty word is added.
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// Both bounds are included. The number has to fill the whole text: "12x", an empty word or a value
// too large for `long long` gives nothing, as does a leading plus sign.
std::optional<long long> wholeNumber(std::string_view text, long long low, long long high) {
    long long value = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (fault != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<double> seconds(std::string_view text) {
    double value = 0;
    const auto [end, fault] = eng::numberFromChars(text.data(), text.data() + text.size(), value);
    // The finite check is needed for NaN, which would pass both range comparisons because each of
    // them is false for it.
    if (fault != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0 ||
        value > kMostSeconds)
        return std::nullopt;
    return value;
}

// The inverse of `diceChar`: '3' is a coloured three, 'c' a plain three ('c' − 'a' + 1 = 3). '7'
// is refused, because a seven is written 'g'.
std::optional<DrawnDice> diceOf(char c) {
    if (c >= '1' && c <= '6') return DrawnDice{DICE_TYPE_COLORED, static_cast<DICE_LEVEL>(c - '0')};
    if (c >= 'a' && c <= 'g') return DrawnDice{DICE_TYPE_PLAIN, static_cast<DICE_LEVEL>(c - 'a' + 1)};
    return std::nullopt;
}

// The character at position n is the die of cell n, so the text must have exactly `kCellCount`
// characters. One unknown character refuses the whole grid.
std::optional<GridCells> gridOf(std::string_view text) {
    if (text.size() != static_cast<std::size_t>(kCellCount)) return std::nullopt;
    GridCells cells = makeFreshGrid();
    for (int index = 0; index < kCellCount; ++index) {
        const char c = text[static_cast<std::size_t>(index)];
        if (c == kNoDice) continue;
        const std::optional<DrawnDice> dice = diceOf(c);
        if (!dice || !placeDiceOnCell(cells, index, dice->type, dice->level)) return std::nullopt;
    }
    return cells;
}

// With a text like "4x" the first box is already overwritten when the second fails, so `tray` must
// not be used after false.
bool trayOf(std::string_view text, DrawnDice (&tray)[2]) {
    if (text.size() != 2) return false;
    for (int box = 0; box < 2; ++box) {
        const std::optional<DrawnDice> dice = diceOf(text[static_cast<std::size_t>(box)]);
        if (!dice) return false;
        tray[box] = *dice;
    }
    return true;
}

// A tray slot without a valid die becomes '.', which `trayOf` refuses: both dice must be there for
// the text to be read again.
std::string trayText(const DrawnDice (&tray)[2]) {
    return {diceChar(tray[0].type, tray[0].level), diceChar(tray[1].type, tray[1].level)};
}

// Rounds to milliseconds, 12.3456 to "12.346". Rounding can make two times equal but cannot swap
// them, so the order `readMove` checks survives.
std::string timeText(double time) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", time);
    return text;
}

std::string quoted(std::string_view line) {
    std::string text(1, '"');
    text.append(line.substr(0, kQuotedChars));
    text.append(line.size() > kQuotedChars ? "…\"" : "\"");
    return text;
}

// `level` is ignored when there is no die, so callers may pass whatever an empty cell still holds.
std::string diceName(DICE_TYPE type, DICE_LEVEL level) {
    if (type == DICE_TYPE_NONE) return "no die";
    return std::string(type == DICE_TYPE_PLAIN ? "plain " : "coloured ") + std::to_string(static_cast<int>(level));
}

/// Reads a replay line by line, keeping the first fault.
class ReplayReader {
public:
    // Good for one call: the fields collect what has been seen and are not reset. `error` is
    // written only on failure.
    std::optional<Replay> read(std::string_view text, ReplayError& error) {
        if (text.size() > kMostReplayBytes) return fail(error, 0, "the file is larger than a replay can be");
        int lineNumber = 0;
        std::size_t at = 0;
        // `at` may equal the size, so an empty text or one ending in a newline gives one last
        // empty line, which is skipped. After the last line `at` is size + 1 and the loop ends.
        while (at <= text.size()) {
            std::size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(at, end - at);
            at = end + 1;
            ++lineNumber;
            // Files with CRLF line ends would otherwise keep the '\r' on the last word, and its
            // number or dice would be refused.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.size() > kMostReplayLineBytes) return fail(error, lineNumber, "the line is too long for a replay");
            const std::vector<std::string_view> words = wordsOf(line);
            // Blank lines and comments are allowed anywhere, even before the header or after the
            // end, but still count in the line number.
            if (words.empty() || words[0].front() == '#') continue;
            currentLine = lineNumber;
            // An empty string from `readLine` and the functions below it means the line was
            // accepted.
            if (std::string fault = readLine(words, line); !fault.empty()) return fail(error, lineNumber, fault);
            if (end == text.size()) break;
        }
        if (!hasHeader) return fail(error, 0, "this is no replay: it has no \"pipstacks-replay 1\" line");
        // Score, moves and last-chance are not required; without their lines the start keeps the
        // values it was created with.
        if (!seed || !difficulty || !hasBoard || !hasTray)
            return fail(error, 0, "the replay does not say where the game started (seed, difficulty, board and tray)");
        replay.seed = static_cast<std::uint32_t>(*seed);
        replay.difficulty = static_cast<int>(*difficulty);
        replay.start.difficulty = replay.difficulty;
        // Not stored in the text but worked out from the grid: a start with no empty cell counts
        // as full.
        replay.start.isFull = countEmptyCells(replay.start.cells) == 0;
        return std::move(replay);
    }

private:
    // Returns `nullopt` so that `read` can fill in the error and leave in one statement.
    static std::nullopt_t fail(ReplayError& error, int line, std::string message) {
        error.line = line;
        error.message = std::move(message);
        return std::nullopt;
    }

    // The order of the checks is the grammar: nothing comes before the header, nothing after the
    // end, and no start line after the first move.
    std::string readLine(const std::vector<std::string_view>& words, std::string_view line) {
        const std::string_view command = words[0];
        if (!hasHeader) {
            if (command != kHeader) return "a replay starts with \"pipstacks-replay 1\", not " + quoted(line);
            if (words.size() != 2 || wholeNumber(words[1], kVersion, kVersion) == std::nullopt)
                return "this replay is of a version the game cannot play: " + quoted(line);
            hasHeader = true;
            return {};
        }
        if (hasEnd) return "nothing may follow the \"end\" line: " + quoted(line);
        if (command == "place" || command == "trash" || command == "grenade" || command == "clear")
            return readMove(words, line);
        if (command == "end") return readEnd(words, line);
        if (!replay.moves.empty()) return "the start of the game comes before its moves: " + quoted(line);
        return readStart(words, line);
    }

    std::string readStart(const std::vector<std::string_view>& words, std::string_view line) {
        const std::string_view key = words[0];
        // An unknown word is reported before the words are counted, so a misspelt line is named as
        // such and not as one with too many values.
        constexpr std::string_view kKeys[] = {"seed", "difficulty", "board", "tray", "score", "moves", "last-chance"};
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
            return "the game knows no " + quoted(key) + " line";
        if (words.size() != 2) return quoted(key) + " takes one value: " + quoted(line);
        const std::string_view value = words[1];
        // Marks a line as seen and returns false the second time. Seed and difficulty need no
        // flag, since their optionals already tell.
        auto once = [&](bool& seen) {
            if (seen) return false;
            seen = true;
            return true;
        };
        if (key == "seed") {
            if (seed) return "the seed is given twice";
            // The upper bound does not fit an `int`, hence the `long long`; the range check makes
            // the later cast to 32 bits lossless.
            seed = wholeNumber(value, 0, std::numeric_limits<std::uint32_t>::max());
            return seed ? "" : "the seed is a whole number from 0 to 4294967295, not " + quoted(value);
        }
        if (key == "difficulty") {
            if (difficulty) return "the difficulty is given twice";
            difficulty = wholeNumber(value, keys::kLeastDifficulty, keys::kMostDifficulty);
            return difficulty ? "" : "the difficulty is a whole number from 0 to 100, not " + quoted(value);
        }
        if (key == "board") {
            if (!once(hasBoard)) return "the board is given twice";
            std::optional<GridCells> cells = gridOf(value);
            if (!cells) return "the board is 36 dice (. 1-6 a-g), not " + quoted(value);
            replay.start.cells = std::move(*cells);
            return {};
        }
        if (key == "tray") {
            if (!once(hasTray)) return "the tray is given twice";
            return trayOf(value, replay.start.tray) ? "" : "the tray is two dice (1-6 a-g), not " + quoted(value);
        }
        if (key == "score" || key == "moves") {
            if (!once(key == "score" ? hasScore : hasMoves)) return quoted(key) + " is given twice";
            // Capped at the largest `int`, so the cast below cannot overflow.
            const std::optional<long long> number = wholeNumber(value, 0, std::numeric_limits<int>::max());
            if (!number) return quoted(key) + " is a whole number of 0 or more, not " + quoted(value);
            (key == "score" ? replay.start.score : replay.start.moves) = static_cast<int>(*number);
            return {};
        }
        if (key == "last-chance") {
            if (!once(hasLastChance)) return "\"last-chance\" is given twice";
            if (value != "yes" && value != "no") return "\"last-chance\" is yes or no, not " + quoted(value);
            replay.start.isLastChanceAvailable = value == "yes";
            return {};
        }
        return {};
    }

    std::string readMove(const std::vector<std::string_view>& words, std::string_view line) {
        // A missing seed or difficulty is not noticed here but at the end of `read`; it can no
        // longer be supplied, as start lines are refused once a move is stored.
        if (!hasBoard || !hasTray) return "a move comes before the board and the tray it starts from";
        const std::string_view command = words[0];
        const bool isTrayMove = command == "place" || command == "trash";
        const bool hasCell = command != "trash";
        // Counts the command itself: "place 1 14" needs 3 words, "trash 2" and "grenade 14" need
        // 2. One word more is the time, as in "place 1 14 3.250".
        const std::size_t needed = 1 + (isTrayMove ? 1 : 0) + (hasCell ? 1 : 0);
        if (words.size() != needed && words.size() != needed + 1) return "the move is not written as a move: " + quoted(line);
        ReplayMove move;
        move.move.kind = command == "place"   ? BoardMove::Kind::PLACE
                         : command == "trash" ? BoardMove::Kind::TRASH
                         : command == "grenade" ? BoardMove::Kind::GRENADE
                                                : BoardMove::Kind::CLEAR;
        // Walks over the words in the order box, cell, time; a part the command lacks is skipped
        // and its field keeps the default.
        std::size_t next = 1;
        if (isTrayMove) {
            const std::optional<long long> box = wholeNumber(words[next++], 1, 2);
            if (!box) return "the tray box is 1 or 2: " + quoted(line);
            move.move.box = static_cast<int>(*box);
        }
        if (hasCell) {
            const std::optional<long long> cell = wholeNumber(words[next++], 0, kCellCount - 1);
            if (!cell) return "the cell is a number from 0 to 35: " + quoted(line);
            move.move.cellIndex = static_cast<int>(*cell);
        }
        if (next < words.size()) {
            move.time = seconds(words[next]);
            if (!move.time) return "the time of a move is seconds of 0 or more: " + quoted(line);
            // Equal times are fine. A move without a time leaves `lastTime` alone, so 5, none, 4
            // is still refused.
            if (*move.time < lastTime) return "the move is earlier than the move before it: " + quoted(line);
            lastTime = *move.time;
        }
        // Keeps the line in the file, blank lines and comments counted, not the number of the
        // move.
        move.line = currentLine;
        replay.moves.push_back(move);
        return {};
    }

    std::string readEnd(const std::vector<std::string_view>& words, std::string_view line) {
        // Only grid, tray and score get filled in; the other counters stay at their defaults, so
        // this end is to be compared without `withCounters`.
        BoardState end;
        std::optional<GridCells> cells = words.size() == 4 ? gridOf(words[1]) : std::nullopt;
        const std::optional<long long> score =
            words.size() == 4 ? wholeNumber(words[3], 0, std::numeric_limits<int>::max()) : std::nullopt;
        // `cells` has to be tested first: it is set only when there are four words, which makes
        // reading `words[2]` valid.
        if (!cells || !trayOf(words[2], end.tray) || !score)
            return "\"end\" is the grid's 36 dice, the tray's two and the score: " + quoted(line);
        end.cells = std::move(*cells);
        end.score = static_cast<int>(*score);
        replay.end = std::move(end);
        hasEnd = true;
        return {};
    }

    Replay replay;
    int currentLine = 0;
    bool hasHeader = false;
    bool hasBoard = false;
    bool hasTray = false;
    bool hasScore = false;
    bool hasMoves = false;
    bool hasLastChance = false;
    bool hasEnd = false;
    // Empty until its line has been read, which serves both the check for a second line and the
    // one for a missing line.
    std::optional<long long> seed;
    std::optional<long long> difficulty;
    // Starting at 0 lets the first move have any time that `seconds` accepts.
    double lastTime = 0;
};

}  // namespace

std::string ReplayError::describe() const {
    return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
}

// A coloured four gives '4', a plain four 'd' ('a' + 4 − 1). A level outside one to seven, or
// another type, gives '.'. A coloured seven is written 'g' and so comes back plain.
char diceChar(DICE_TYPE type, DICE_LEVEL level) {
    if (level < DICE_LEVEL_ONE || level > DICE_LEVEL_SEVEN) return kNoDice;
    // A seven is always plain.
    if (type == DICE_TYPE_COLORED && level != DICE_LEVEL_SEVEN) return static_cast<char>('0' + level);
    if (type == DICE_TYPE_COLORED) return 'g';
    if (type == DICE_TYPE_PLAIN) return static_cast<char>('a' + level - 1);
    return kNoDice;
}

// Starts from all dots, so cells that are empty or absent from the map need no step of their own.
// Each die goes to the position of its index, whatever order the map is walked in.
std::string gridText(const GridCells& cells) {
    std::string text(static_cast<std::size_t>(kCellCount), kNoDice);
    for (const auto& [index, cell] : cells)
        if (cell.isAllocated && isValidCellIndex(index)) text[static_cast<std::size_t>(index)] = diceChar(cell.diceType, cell.diceLevel);
    return text;
}

// The words and their order must match what `readMove` expects; the time is added by
// `formatReplay`.
std::string moveText(const BoardMove& move) {
    switch (move.kind) {
        case BoardMove::Kind::PLACE: return "place " + std::to_string(move.box) + " " + std::to_string(move.cellIndex);
        case BoardMove::Kind::TRASH: return "trash " + std::to_string(move.box);
        case BoardMove::Kind::GRENADE: return "grenade " + std::to_string(move.cellIndex);
        case BoardMove::Kind::CLEAR: return "clear " + std::to_string(move.cellIndex);
    }
    return {};
}

// Start lines go before the moves and the end goes last, or the reader would refuse the text.
// Coins, experience, the full flag and the taps left are not written, so they do not survive a
// round trip.
std::string formatReplay(const Replay& replay) {
    const BoardState& start = replay.start;
    std::string text = "pipstacks-replay 1\n";
    text += "seed " + std::to_string(replay.seed) + "\n";
    text += "difficulty " + std::to_string(replay.difficulty) + "\n";
    text += "board " + gridText(start.cells) + "\n";
    text += "tray " + trayText(start.tray) + "\n";
    text += "score " + std::to_string(start.score) + "\n";
    text += "moves " + std::to_string(start.moves) + "\n";
    text += start.isLastChanceAvailable ? "last-chance yes\n" : "last-chance no\n";
    for (const ReplayMove& move : replay.moves) {
        text += moveText(move.move);
        if (move.time) {
            text += ' ';
            text += timeText(*move.time);
        }
        text += '\n';
    }
    if (replay.end)
        text += "end " + gridText(replay.end->cells) + " " + trayText(replay.end->tray) + " " +
                std::to_string(replay.end->score) + "\n";
    return text;
}

// Whether it worked is told by the result, not by `error`, which keeps its old content on success.
std::optional<Replay> parseReplay(std::string_view text, ReplayError& error) {
    ReplayReader reader;
    return reader.read(text, error);
}

// An empty result means no difference was found. Both grids must hold an entry for every cell
// index, since `at` is used for each. Experience and difficulty are not compared.
std::string boardDifference(const BoardState& expected, const BoardState& actual, bool withCounters) {
    std::string difference;
    auto add = [&difference](const std::string& part) { difference += (difference.empty() ? "" : "; ") + part; };
    for (int index = 0; index < kCellCount; ++index) {
        const GameGridCell& want = expected.cells.at(index);
        const GameGridCell& got = actual.cells.at(index);
        // An unallocated cell counts as no die whatever type it still carries, so leftovers in
        // empty cells make no difference.
        const DICE_TYPE wantType = want.isAllocated ? want.diceType : DICE_TYPE_NONE;
        const DICE_TYPE gotType = got.isAllocated ? got.diceType : DICE_TYPE_NONE;
        if (wantType != gotType || (want.isAllocated && want.diceLevel != got.diceLevel))
            add("cell " + std::to_string(index) + " holds " + diceName(gotType, got.diceLevel) + ", not " +
                diceName(wantType, want.diceLevel));
    }
    for (int box = 0; box < 2; ++box)
        if (expected.tray[box].type != actual.tray[box].type || expected.tray[box].level != actual.tray[box].level)
            add("tray die " + std::to_string(box + 1) + " is " + diceName(actual.tray[box].type, actual.tray[box].level) +
                ", not " + diceName(expected.tray[box].type, expected.tray[box].level));
    if (expected.score != actual.score)
        add("the score is " + std::to_string(actual.score) + ", not " + std::to_string(expected.score));
    // These need an expected board with real counters, such as one that was played, not one read
    // from an "end" line.
    if (withCounters) {
        if (expected.coins != actual.coins)
            add("the coins are " + std::to_string(actual.coins) + ", not " + std::to_string(expected.coins));
        if (expected.moves != actual.moves)
            add(std::to_string(actual.moves) + " dice placed, not " + std::to_string(expected.moves));
        // Worded from the actual board: "over early" when it is full and the expected one is not.
        if (expected.isFull != actual.isFull) add(actual.isFull ? "the game is over early" : "the game is not over");
        if (expected.isLastChanceAvailable != actual.isLastChanceAvailable)
            add(actual.isLastChanceAvailable ? "the continue is still to come" : "the continue is spent");
        if (expected.tapToClearLeft != actual.tapToClearLeft)
            add(std::to_string(actual.tapToClearLeft) + " taps to clear left, not " + std::to_string(expected.tapToClearLeft));
    }
    return difference;
}

}  // namespace board
