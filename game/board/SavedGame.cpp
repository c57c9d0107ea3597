/*
 * Turns a board's state into a value map for saving, and turns a value map or plist text back into
 * a game. Going out, fromBoard gathers cells, counters and tray dice, and toValueMap writes them
 * under fixed keys. Coming in, savedGameFromPlistText parses and hands over to
 * savedGameFromValueMap, where typed readers yield nothing for a value of the wrong kind or range.
 * Cells are strict, since one missing or untrustworthy cell refuses the whole game, while a bad
 * counter or tray die is just left absent.
 */
#include "board/SavedGame.h"

#include <cmath>
#include <limits>
#include <string>

#include "eng/Plist.h"

namespace board {

namespace {

namespace key {
// Writing and reading share these strings, so changing one makes existing saves read as if that
// field were missing.
constexpr const char* kTag = "tag";
constexpr const char* kMidPointX = "mid_Point_x";
constexpr const char* kMidPointY = "mid_Point_y";
constexpr const char* kIsAllocated = "isAllocated";
constexpr const char* kDiceType = "diceType";
constexpr const char* kDiceLevel = "diceLevel";
constexpr const char* kSpecialFeature = "specialFeature";
constexpr const char* kScore = "score";
constexpr const char* kWatchVideoChance = "watchVideoChance";
constexpr const char* kTotalClearedCell = "totalClearedCell";
constexpr const char* kGrenadeTutorialShown = "grenadeTutorialShown";
constexpr const char* kXp = "xp";
constexpr const char* kBlock1 = "block1";
constexpr const char* kBlock2 = "block2";
constexpr const char* kBox = "box";
}  // namespace key

constexpr int kLeftBox = 1;
constexpr int kRightBox = 2;

// Typed reads: a value of another kind reads as nothing.
std::optional<int> integerOf(const eng::Value& value) {
    if (value.getType() != eng::Value::Type::INTEGER) return std::nullopt;
    return value.asInt();
}

// Takes the integers 0 and 1 as well as real booleans; a 2 reads as nothing rather than as true.
std::optional<bool> flagOf(const eng::Value& value) {
    if (value.getType() == eng::Value::Type::BOOLEAN) return value.asBool();
    if (value.getType() == eng::Value::Type::INTEGER && (value.asInt() == 0 || value.asInt() == 1))
        return value.asInt() == 1;
    return std::nullopt;
}

std::optional<float> coordinateOf(const eng::Value& value) {
    if (!value.isNumber()) return std::nullopt;
    const double number = value.asDouble();
    // The range test must come before the cast, because converting a double too large for a float,
    // such as 1e39, is undefined behaviour.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(number);
}

std::optional<DICE_TYPE> diceTypeOf(const eng::Value& value) {
    const std::optional<int> number = integerOf(value);
    if (!number) return std::nullopt;
    switch (*number) {
        case DICE_TYPE_COLORED:
        case DICE_TYPE_PLAIN:
        case DICE_TYPE_NONE: return static_cast<DICE_TYPE>(*number);
        default: return std::nullopt;
    }
}

std::optional<DICE_LEVEL> diceLevelOf(const eng::Value& value) {
    const std::optional<int> number = integerOf(value);
    // Bounds are checked before the cast, and DICE_LEVEL_NONE is let through because empty cells
    // are stored with it.
    if (!number || *number < DICE_LEVEL_ONE || *number > DICE_LEVEL_NONE) return std::nullopt;
    return static_cast<DICE_LEVEL>(*number);
}

enum class CellReading {
    RESTORED,  // the cell is read and sound
    REJECTED,  // a damaged cell that held no die: it starts empty
    DAMAGED,   // a damaged cell that held, or may have held, a die: the file cannot be trusted
};

// Fills `cell` only when it returns RESTORED; for the other two results the caller's cell stays as
// it was.
CellReading readCell(int index, const eng::Value& entry, SavedCell& cell) {
    if (entry.getType() != eng::Value::Type::MAP) return CellReading::DAMAGED;
    const eng::ValueMap& fields = entry.asValueMap();
    const std::optional<bool> isAllocated = flagOf(eng::valueAt(fields, key::kIsAllocated));
    const std::optional<int> tag = integerOf(eng::valueAt(fields, key::kTag));
    const std::optional<float> x = coordinateOf(eng::valueAt(fields, key::kMidPointX));
    const std::optional<float> y = coordinateOf(eng::valueAt(fields, key::kMidPointY));
    const std::optional<DICE_TYPE> type = diceTypeOf(eng::valueAt(fields, key::kDiceType));
    const std::optional<DICE_LEVEL> level = diceLevelOf(eng::valueAt(fields, key::kDiceLevel));
    const std::optional<int> specialFeature = integerOf(eng::valueAt(fields, key::kSpecialFeature));

    // The tag must repeat the key the entry was found under: an entry at "7" with tag 8 is
    // unsound.
    bool isSound = isAllocated && tag && x && y && type && level && specialFeature && *tag == index;
    if (isSound) {
        const bool hasDice = isPlayableDice(*type, *level);
        const bool isEmpty = *type == DICE_TYPE_NONE && *level == DICE_LEVEL_NONE;
        // Flag and die must agree: an allocated cell needs a playable die, an unallocated one
        // needs NONE for both type and level.
        isSound = *isAllocated ? hasDice : isEmpty;
    }
    // Only a readable flag of false proves that no die is lost. False with a coloured type gives
    // REJECTED; true with type NONE, or a flag that is missing or unreadable, gives DAMAGED.
    if (!isSound) return isAllocated && !*isAllocated ? CellReading::REJECTED : CellReading::DAMAGED;

    cell = SavedCell{*tag, *x, *y, *isAllocated, *type, *level, *specialFeature};
    return CellReading::RESTORED;
}

// A counter of the game: a whole number of 0 or more, else absent.
std::optional<int> counterOf(const eng::Value& value) {
    const std::optional<int> number = integerOf(value);
    if (!number || *number < 0) return std::nullopt;
    return number;
}

// A single cell key is enough to make the full set required. Keys outside 0 to kCellCount - 1 do
// not count.
bool hasAnyCell(const eng::ValueMap& root) {
    for (int index = 0; index < kCellCount; ++index)
        if (root.count(std::to_string(index))) return true;
    return false;
}

// The box number comes from the caller, and the stored one is not consulted, so a die read from
// block1 gets box 1 whatever its entry says.
std::optional<SavedTrayDice> readTrayDice(const eng::Value& entry, int ownBox) {
    if (entry.getType() != eng::Value::Type::MAP || entry.asValueMap().empty()) return std::nullopt;
    const eng::ValueMap& fields = entry.asValueMap();
    const auto typeEntry = fields.find(key::kDiceType);
    const auto levelEntry = fields.find(key::kDiceLevel);
    // A missing field becomes NONE and an unreadable one becomes nothing; the check below turns
    // both into "no die".
    const std::optional<DICE_TYPE> type =
        typeEntry == fields.end() ? std::optional(DICE_TYPE_NONE) : diceTypeOf(typeEntry->second);
    const std::optional<DICE_LEVEL> level =
        levelEntry == fields.end() ? std::optional(DICE_LEVEL_NONE) : diceLevelOf(levelEntry->second);
    if (!type || !level || !isPlayableDice(*type, *level)) return std::nullopt;
    return SavedTrayDice{ownBox, *type, *level};
}

// Writes all seven fields that readCell demands. The enums go out as plain integers because
// integerOf accepts no other kind; leaving a field out would make an occupied cell read back as
// DAMAGED.
eng::ValueMap cellMap(const SavedCell& cell) {
    return {{key::kTag, cell.tag},
            {key::kMidPointX, cell.midPointX},
            {key::kMidPointY, cell.midPointY},
            {key::kIsAllocated, cell.isAllocated},
            {key::kDiceType, static_cast<int>(cell.diceType)},
            {key::kDiceLevel, static_cast<int>(cell.diceLevel)},
            {key::kSpecialFeature, cell.specialFeature}};
}

eng::ValueMap trayDiceMap(const SavedTrayDice& dice) {
    return {{key::kBox, dice.box},
            {key::kDiceType, static_cast<int>(dice.diceType)},
            {key::kDiceLevel, static_cast<int>(dice.diceLevel)}};
}

template <class T>
void putIfPresent(eng::ValueMap& map, const char* name, const std::optional<T>& value) {
    // An absent value writes no key, so it comes back as absent and not as 0 or false.
    if (value) map[name] = *value;
}

}  // namespace

SavedCell SavedCell::fromGridCell(const GameGridCell& cell) {
    // An empty cell is stored as holding no die at all, whatever kind a merge left in its record.
    const DICE_TYPE type = cell.isAllocated ? cell.diceType : DICE_TYPE_NONE;
    // readCell accepts an unallocated cell only with both type and level NONE. A leftover level
    // would get it REJECTED and replaced by a fresh cell, losing its stored midpoint and special
    // feature.
    const DICE_LEVEL level = cell.isAllocated ? cell.diceLevel : DICE_LEVEL_NONE;
    return SavedCell{cell.tag, cell.midPoint.x, cell.midPoint.y, cell.isAllocated, type, level, cell.specialFeature};
}

// Copies without checking, so flag, type and level must already agree, as readCell ensures for
// loaded cells.
void SavedCell::applyTo(GameGridCell& cell) const {
    cell.tag = tag;
    cell.midPoint = eng::Vec2(midPointX, midPointY);
    cell.isAllocated = isAllocated;
    cell.diceType = diceType;
    cell.diceLevel = diceLevel;
    cell.specialFeature = specialFeature;
}

SavedGame SavedGame::fromBoard(const GridCells& cells, const SavedCounters& counters, const SavedTrayDice& left,
                               const SavedTrayDice& right) {
    SavedGame game;
    // An index absent from `cells` is skipped. The grid should hold all indices or none, as a
    // partly filled one produces a map that savedGameFromValueMap refuses.
    for (int index = 0; index < kCellCount; ++index)
        if (auto found = cells.find(index); found != cells.end()) game.cells[index] = SavedCell::fromGridCell(found->second);
    game.score = counters.score;
    game.watchVideoChance = counters.watchVideoChance;
    game.totalClearedCell = counters.totalClearedCell;
    game.grenadeTutorialShown = counters.grenadeTutorialShown;
    // The xp entry carries the board's gameMoves counter.
    game.xp = counters.gameMoves;
    // Both tray dice are stored unchecked; one that is not playable is still written and then
    // dropped by readTrayDice on loading.
    game.block1 = left;
    game.block2 = right;
    return game;
}

eng::ValueMap SavedGame::toValueMap() const {
    eng::ValueMap root;
    for (const auto& [index, cell] : cells) root[std::to_string(index)] = cellMap(cell);
    putIfPresent(root, key::kScore, score);
    putIfPresent(root, key::kWatchVideoChance, watchVideoChance);
    putIfPresent(root, key::kTotalClearedCell, totalClearedCell);
    putIfPresent(root, key::kGrenadeTutorialShown, grenadeTutorialShown);
    putIfPresent(root, key::kXp, xp);
    if (block1) root[key::kBlock1] = trayDiceMap(*block1);
    if (block2) root[key::kBlock2] = trayDiceMap(*block2);
    return root;
}

bool isPlayableDice(DICE_TYPE type, DICE_LEVEL level) {
    // A seven is always plain: the game never makes a coloured one, and a replay could not say it.
    if (level == DICE_LEVEL_SEVEN) return type == DICE_TYPE_PLAIN;
    // Below seven both kinds are playable, so a coloured ONE passes while a coloured SEVEN or a
    // type of NONE does not.
    return (type == DICE_TYPE_COLORED || type == DICE_TYPE_PLAIN) && level >= DICE_LEVEL_ONE && level < DICE_LEVEL_SEVEN;
}

// `fault` may be null. It is written only when the game is refused, so a caller should look at it
// only after an empty result.
std::optional<SavedGame> savedGameFromValueMap(const eng::ValueMap& root, std::string* fault) {
    SavedGame game;
    // A root without any cell is a board without dice; one with cells must have all 36.
    const bool hasCells = hasAnyCell(root);
    // Without any cell key the loop is skipped and `game.cells` stays empty, which still counts as
    // a successful read.
    for (int index = 0; hasCells && index < kCellCount; ++index) {
        const auto entry = root.find(std::to_string(index));
        if (entry == root.end()) {
            if (fault) *fault = "cell " + std::to_string(index) + " is missing";
            return std::nullopt;
        }
        SavedCell cell;
        switch (readCell(index, entry->second, cell)) {
            case CellReading::RESTORED: game.cells[index] = cell; break;
            // The index counts along a row first, so the remainder by kGridColumns is the column
            // and the quotient is the row.
            case CellReading::REJECTED:
                // It starts as a fresh grid's cell does, and is saved as one.
                game.cells[index] = SavedCell::fromGridCell(makeFreshCell(index % kGridColumns, index / kGridColumns));
                break;
            case CellReading::DAMAGED:
                if (fault) *fault = "cell " + std::to_string(index) + " is damaged and may have held a die";
                return std::nullopt;
        }
    }
    // From here on nothing refuses the game: a negative or mistyped counter, such as a score of
    // -5, is left absent.
    game.score = counterOf(eng::valueAt(root, key::kScore));
    game.watchVideoChance = flagOf(eng::valueAt(root, key::kWatchVideoChance));
    game.totalClearedCell = counterOf(eng::valueAt(root, key::kTotalClearedCell));
    game.grenadeTutorialShown = flagOf(eng::valueAt(root, key::kGrenadeTutorialShown));
    game.xp = counterOf(eng::valueAt(root, key::kXp));
    game.block1 = readTrayDice(eng::valueAt(root, key::kBlock1), kLeftBox);
    game.block2 = readTrayDice(eng::valueAt(root, key::kBlock2), kRightBox);
    return game;
}

std::optional<SavedGame> savedGameFromPlistText(std::string_view text) {
    // Text that does not parse as a dictionary gives no game, but an empty dictionary gives one
    // without cells. The reason for a refusal is not passed on here; call savedGameFromValueMap
    // directly to get it.
    const std::optional<eng::ValueMap> root = eng::plist::parseDictionary(text);
    if (!root) return std::nullopt;
    return savedGameFromValueMap(*root);
}

}  // namespace board
