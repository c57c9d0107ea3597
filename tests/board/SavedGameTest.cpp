/*
 * Checks the saved game at three levels: the value map a SavedGame turns into, the property-list
 * text made from that map, and the game read back from either. The tests start from a known or a
 * random game, alter its map or text where needed, hand it to a reader and compare the optional
 * result. An empty optional means the whole file is refused, while damage that hides no die costs
 * one cell or one field. SavedGame equality carries most of the comparisons, so a field left out
 * of it would go unnoticed here. The random tests use constant seeds and keep no state between
 * tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "SavedGameSamples.h"
#include "board/Replay.h"
#include "board/SavedGame.h"
#include "eng/Plist.h"
#include "eng/ScratchFiles.h"

namespace {

using board::SavedGame;
using saved_game_test::fixedGame;
using saved_game_test::kColoredThreeCell;
using saved_game_test::kEmptyCell;
using saved_game_test::kPlainSevenCell;
using Type = eng::Value::Type;

// Gives a reference into root, so what a damage case writes or erases through it changes the very
// map the reader gets. The key is the plain decimal index: 7 becomes "7", and "07" would be
// another entry.
eng::ValueMap& cellOf(eng::ValueMap& root, int index) { return root[std::to_string(index)].asValueMap(); }

// The file of the fixed game, as it comes back from disk.
eng::ValueMap writtenAndReadBack(const SavedGame& game) {
    // Going through text matters because the in-memory map and the parsed one are built by
    // different code. EXPECT is used since ASSERT cannot stand in a function that returns a value;
    // if writing fails, the empty text leads to an empty map at worst and the caller's checks
    // report the rest.
    const std::optional<std::string> text = eng::plist::write(eng::Value(game.toValueMap()));
    EXPECT_TRUE(text.has_value());
    return eng::plist::parseDictionary(text.value_or("")).value_or(eng::ValueMap{});
}

// Works on the map as built, before any text is written, so the kinds checked are those the game
// hands to the writer.
TEST(SavedGameFormat, EveryKeyHasTheKindTheFileUses) {
    const eng::ValueMap root = fixedGame().toValueMap();
    // The exact count, 43, is what catches an added key: the loops below look up known names and
    // would pass over an extra one. It stops the test because the later checks assume this layout.
    ASSERT_EQ(root.size(), 36u + 7u) << "36 cells, five counters, two tray dice";
    struct Expected {
        const char* key;
        Type type;
    };
    const Expected rootKinds[] = {{"score", Type::INTEGER},         {"watchVideoChance", Type::BOOLEAN},
                                  {"totalClearedCell", Type::INTEGER}, {"grenadeTutorialShown", Type::BOOLEAN},
                                  {"xp", Type::INTEGER},            {"block1", Type::MAP},
                                  {"block2", Type::MAP}};
    // EXPECT with the key as message lets one run report all wrong kinds at the root instead of
    // the first alone.
    for (const Expected& e : rootKinds) EXPECT_EQ(eng::valueAt(root, e.key).getType(), e.type) << e.key;
    const Expected cellKinds[] = {{"tag", Type::INTEGER},       {"mid_Point_x", Type::FLOAT},
                                  {"mid_Point_y", Type::FLOAT}, {"isAllocated", Type::BOOLEAN},
                                  {"diceType", Type::INTEGER},  {"diceLevel", Type::INTEGER},
                                  {"specialFeature", Type::INTEGER}};
    for (int index = 0; index < board::kCellCount; ++index) {
        const eng::ValueMap& cell = eng::valueAt(root, std::to_string(index)).asValueMap();
        // The size together with the seven names checked next proves that a cell holds these keys
        // and no others. A new cell field has to be added to cellKinds or this stops at cell 0.
        ASSERT_EQ(cell.size(), std::size(cellKinds)) << "cell " << index;
        for (const Expected& e : cellKinds) EXPECT_EQ(eng::valueAt(cell, e.key).getType(), e.type) << e.key;
    }
    for (const char* block : {"block1", "block2"}) {
        const eng::ValueMap& dice = eng::valueAt(root, block).asValueMap();
        // Three entries, all integers, so a tray die has no flag; the reader has to tell a die
        // from its kind and value.
        EXPECT_EQ(dice.size(), 3u);
        for (const char* key : {"box", "diceType", "diceLevel"})
            EXPECT_EQ(eng::valueAt(dice, key).getType(), Type::INTEGER) << block << " " << key;
    }
}

TEST(SavedGameFormat, ValuesOfTheBoardLandUnderTheirKeys) {
    const eng::ValueMap root = writtenAndReadBack(fixedGame());
    // Cell 7 lies in column 7 % 6 = 1 and row 7 / 6 = 1 and holds the coloured three, hence the
    // name of the variable.
    const eng::ValueMap& three = eng::valueAt(root, "7").asValueMap();
    EXPECT_EQ(eng::valueAt(three, "tag").asInt(), 7);
    // A centre is half a pitch past the cell's near edge: column 1 gives (1 + 0.5) pitches. Row 1
    // gives the same for y, so swapped axes would not show on this cell.
    EXPECT_FLOAT_EQ(eng::valueAt(three, "mid_Point_x").asFloat(), 1.5f * board::kCellPitch);
    EXPECT_FLOAT_EQ(eng::valueAt(three, "mid_Point_y").asFloat(), 1.5f * board::kCellPitch);
    EXPECT_EQ(eng::valueAt(three, "isAllocated"), eng::Value(true));
    EXPECT_EQ(eng::valueAt(three, "diceType").asInt(), DICE_TYPE_COLORED);
    EXPECT_EQ(eng::valueAt(three, "diceLevel").asInt(), DICE_LEVEL_THREE);
    EXPECT_EQ(eng::valueAt(three, "specialFeature").asInt(), 2);
    // Cell 3 has no die, yet it is written with all its fields; the reader needs such a cell to be
    // there, as the damage cases show.
    const eng::ValueMap& empty = eng::valueAt(root, "3").asValueMap();
    EXPECT_EQ(eng::valueAt(empty, "isAllocated"), eng::Value(false));
    EXPECT_EQ(eng::valueAt(empty, "diceType").asInt(), DICE_TYPE_NONE);
    EXPECT_EQ(eng::valueAt(empty, "diceLevel").asInt(), DICE_LEVEL_NONE);
    EXPECT_EQ(eng::valueAt(root, "score").asInt(), 120);
    EXPECT_EQ(eng::valueAt(root, "watchVideoChance"), eng::Value(false));
    EXPECT_EQ(eng::valueAt(root, "totalClearedCell").asInt(), 9);
    EXPECT_EQ(eng::valueAt(root, "grenadeTutorialShown"), eng::Value(true));
    EXPECT_EQ(eng::valueAt(root, "xp").asInt(), 14) << "the moves of this game";
    // The right die is plain and the cell looked at above is coloured, so both kinds pass through
    // the file.
    const eng::ValueMap& right = eng::valueAt(root, "block2").asValueMap();
    EXPECT_EQ(eng::valueAt(right, "box").asInt(), 2);
    EXPECT_EQ(eng::valueAt(right, "diceType").asInt(), DICE_TYPE_PLAIN);
    EXPECT_EQ(eng::valueAt(right, "diceLevel").asInt(), DICE_LEVEL_FIVE);

    // The checks above go through the parser, which could accept several spellings of a number or
    // a flag. This part looks at the written text itself.
    std::string text = eng::plist::write(eng::Value(fixedGame().toValueMap())).value_or("");
    // Line ends and tabs are dropped so that the searches depend on the elements and their order,
    // not on the indentation. Spaces stay, which is why the one in "<true />" counts.
    std::erase_if(text, [](char c) { return c == '\n' || c == '\t'; });
    EXPECT_NE(text.find("<key>mid_Point_x</key><real>183</real>"), std::string::npos) << "centres are reals";
    EXPECT_NE(text.find("<key>isAllocated</key><true />"), std::string::npos) << "the flag is a boolean";
}

TEST(SavedGameFormat, TheTutorialBoardReadsAsAFullBoard) {
    const std::string text = eng::testing::readRaw(std::string(PIP_TEST_RESOURCES_DIR) + "/tutorial/tutorial_1.plist");
    // Stops here on an empty text, so that an unreadable resource is not mistaken for a board in a
    // wrong format.
    ASSERT_FALSE(text.empty()) << "the tutorial board is built into " << PIP_TEST_RESOURCES_DIR;
    const std::optional<SavedGame> tutorial = board::savedGameFromPlistText(text);
    ASSERT_TRUE(tutorial.has_value());
    // A value alone would prove little, because a root without any cell also reads as a game. The
    // 36 cells show that the board was really found.
    EXPECT_EQ(tutorial->cells.size(), 36u) << "it is in the cell format of the saved game";
}

TEST(SavedGameFormat, TheCellRecordGoesBackIntoTheGridKeepingItsDieAndSearchFields) {
    // Column 1, row 1 is cell 7, the tag of the record applied below. The search field and the die
    // are set by hand first, so that a reset of either would be seen.
    GameGridCell cell = board::makeFreshCell(1, 1);
    cell.parentTag = 3;
    // A made-up address that is not null. The test compares it and never follows it, and no die
    // has to be built for that.
    auto* die = reinterpret_cast<DiceElement*>(0x10);
    cell.dice = die;
    // 10.5 and -4.25 have exact binary forms, and neither is the centre of cell 7, so equality
    // after applyTo shows that the centre came from the record and not from the fresh cell.
    const board::SavedCell saved{7, 10.5f, -4.25f, true, DICE_TYPE_PLAIN, DICE_LEVEL_SIX, 5};
    saved.applyTo(cell);
    EXPECT_EQ(board::SavedCell::fromGridCell(cell), saved);
    EXPECT_EQ(cell.dice, die);
    EXPECT_EQ(cell.parentTag, 3);
}

// Damaged cells: what each kind of damage costs. The fixed board has dice on cells 7 and 8; cell 3 is empty.
enum class Outcome { RESTORED, CELL_LEFT_EMPTY, FILE_REJECTED };

// One row of the damage table. The change is made to the map of the fixed game before it is read,
// and the outcome says how far the loss may spread: nowhere, to the named cell, or to the whole
// file.
struct CellDamage {
    const char* what;
    std::function<void(eng::ValueMap&)> damage;
    // Index of the cell whose expected content is replaced before the comparison. It has no part
    // in the check when the file is to be rejected.
    int cell;
    Outcome outcome;
};

// Has no members of its own; it ties the parameter type to the test below.
class DamagedCell : public testing::TestWithParam<CellDamage> {};

// Starts from a sound map each time, so the cases do not depend on their order. A rejected file
// ends the test early, as there is no game to compare.
TEST_P(DamagedCell, CostsNoMoreThanItMust) {
    const CellDamage& c = GetParam();
    eng::ValueMap root = fixedGame().toValueMap();
    c.damage(root);
    const std::optional<SavedGame> read = board::savedGameFromValueMap(root);
    if (c.outcome == Outcome::FILE_REJECTED) {
        EXPECT_FALSE(read.has_value());
        return;
    }
    ASSERT_TRUE(read.has_value());
    SavedGame expected = fixedGame();
    // A cell left empty must equal a fresh one, not keep its damaged fields. For cell 3 that is
    // column 3, row 0, so a tag of 36 or a centre that is not a number is replaced by the cell's
    // own.
    if (c.outcome == Outcome::CELL_LEFT_EMPTY)
        expected.cells[c.cell] = board::SavedCell::fromGridCell(board::makeFreshCell(c.cell % 6, c.cell / 6));
    // The cell is taken over as it was read, so the comparison below covers the other cells and
    // the fields of the root. at() throws if the cell is not in the map.
    if (c.outcome == Outcome::RESTORED) expected.cells[c.cell] = read->cells.at(c.cell);
    EXPECT_EQ(*read, expected) << "the rest of the game is restored as it was";
    // Reading must settle in one pass: a game restored from a damaged file, written and read
    // again, may not lose or change anything more.
    EXPECT_EQ(board::savedGameFromValueMap(read->toValueMap()), read) << "and saved again, it reads back the same";
}

// Stands at namespace scope, so the capture-less lambdas of the table can use it.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The rows pair the same damage on a die and on an empty cell. A lost tag costs cell 3 nothing but
// its content, yet on cell 7 it rejects the file, since a die would vanish. A flag that is gone, a
// text or 2 rejects the file even on cell 3, because nothing then says whether a die was there;
// the integers 0 and 1 still count as flags. A centre may be an integer, but a tag may not be a
// real.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedCell,
    testing::Values(
        CellDamage{"SoundBoard", [](eng::ValueMap&) {}, kColoredThreeCell, Outcome::RESTORED},
        // A cell that is not there, or not a cell, may have held a die: the board cannot be trusted.
        CellDamage{"DieCellMissing", [](eng::ValueMap& r) { r.erase("7"); }, kColoredThreeCell, Outcome::FILE_REJECTED},
        CellDamage{"FirstCellMissing", [](eng::ValueMap& r) { r.erase("0"); }, 0, Outcome::FILE_REJECTED},
        CellDamage{"EmptyCellMissing", [](eng::ValueMap& r) { r.erase("3"); }, kEmptyCell, Outcome::FILE_REJECTED},
        CellDamage{"DieCellWithoutTag", [](eng::ValueMap& r) { cellOf(r, 7).erase("tag"); }, kColoredThreeCell,
                   Outcome::FILE_REJECTED},
        CellDamage{"EmptyCellWithoutTag", [](eng::ValueMap& r) { cellOf(r, 3).erase("tag"); }, kEmptyCell,
                   Outcome::CELL_LEFT_EMPTY},
        CellDamage{"CellNotADictionary", [](eng::ValueMap& r) { r["7"] = 7; }, kColoredThreeCell,
                   Outcome::FILE_REJECTED},
        CellDamage{"EmptyCellNotADictionary", [](eng::ValueMap& r) { r["3"] = eng::ValueVector{}; }, kEmptyCell,
                   Outcome::FILE_REJECTED},
        CellDamage{"KeysBeyondTheGridIgnored",
                   [](eng::ValueMap& r) {
                       // The grid's keys run from "0" to "35", so 36 is the first one past it,
                       // even when it holds a well-formed cell.
                       r["36"] = r["7"];
                       r["-1"] = "x";
                       // Names the number 7 but is not its key; the real entry "7" stays beside it
                       // and is the one read.
                       r["07"] = 3;
                   },
                   kColoredThreeCell, Outcome::RESTORED},
        CellDamage{"EmptyCellTagOutsideTheGrid", [](eng::ValueMap& r) { cellOf(r, 3)["tag"] = 36; }, kEmptyCell,
                   Outcome::CELL_LEFT_EMPTY},
        CellDamage{"EmptyCellTagOfAnotherCell", [](eng::ValueMap& r) { cellOf(r, 3)["tag"] = 4; }, kEmptyCell,
                   Outcome::CELL_LEFT_EMPTY},
        CellDamage{"EmptyCellNamesADie",
                   [](eng::ValueMap& r) {
                       // Kind and value are each within range here, but the flag says empty. The
                       // flag decides, so no die appears on the cell.
                       cellOf(r, 3)["diceType"] = 1;
                       cellOf(r, 3)["diceLevel"] = 2;
                   },
                   kEmptyCell, Outcome::CELL_LEFT_EMPTY},
        CellDamage{"EmptyCellLevelOutsideTheValues", [](eng::ValueMap& r) { cellOf(r, 3)["diceLevel"] = 9; },
                   kEmptyCell, Outcome::CELL_LEFT_EMPTY},
        CellDamage{"EmptyCellFeatureAsText", [](eng::ValueMap& r) { cellOf(r, 3)["specialFeature"] = "2"; },
                   kEmptyCell, Outcome::CELL_LEFT_EMPTY},
        CellDamage{"EmptyCellCentreNotANumber", [](eng::ValueMap& r) { cellOf(r, 3)["mid_Point_x"] = kNaN; },
                   kEmptyCell, Outcome::CELL_LEFT_EMPTY},
        CellDamage{"EmptyCellFlagAsZero", [](eng::ValueMap& r) { cellOf(r, 3)["isAllocated"] = 0; }, kEmptyCell,
                   Outcome::RESTORED},
        CellDamage{"DieCellFlagAsOne", [](eng::ValueMap& r) { cellOf(r, 7)["isAllocated"] = 1; },
                   kColoredThreeCell, Outcome::RESTORED},
        CellDamage{"DieCellCentreAsInteger", [](eng::ValueMap& r) { cellOf(r, 7)["mid_Point_x"] = 183; },
                   kColoredThreeCell, Outcome::RESTORED},
        CellDamage{"DieCellTagAsReal", [](eng::ValueMap& r) { cellOf(r, 7)["tag"] = 7.0; }, kColoredThreeCell,
                   Outcome::FILE_REJECTED},
        CellDamage{"DieCellTagBeyondInt", [](eng::ValueMap& r) { cellOf(r, 7)["tag"] = 3000000000.0; },
                   kColoredThreeCell, Outcome::FILE_REJECTED},
        CellDamage{"DieCellTagNegative", [](eng::ValueMap& r) { cellOf(r, 7)["tag"] = -1; }, kColoredThreeCell,
                   Outcome::FILE_REJECTED},
        CellDamage{"DieCellTagOfAnotherCell", [](eng::ValueMap& r) { cellOf(r, 7)["tag"] = 8; }, kColoredThreeCell,
                   Outcome::FILE_REJECTED},
        CellDamage{"DieCellTypeOutsideTheKinds", [](eng::ValueMap& r) { cellOf(r, 7)["diceType"] = 3; },
                   kColoredThreeCell, Outcome::FILE_REJECTED},
        CellDamage{"DieCellColouredSeven", [](eng::ValueMap& r) { cellOf(r, 7)["diceLevel"] = 7; }, kColoredThreeCell,
                   Outcome::FILE_REJECTED},
        CellDamage{"DieCellLevelZero", [](eng::ValueMap& r) { cellOf(r, 7)["diceLevel"] = 0; }, kColoredThreeCell,
                   Outcome::FILE_REJECTED},
        CellDamage{"AllocatedCellWithoutAValue", [](eng::ValueMap& r) { cellOf(r, 8)["diceLevel"] = 8; },
                   kPlainSevenCell, Outcome::FILE_REJECTED},
        CellDamage{"AllocatedCellWithoutAKind", [](eng::ValueMap& r) { cellOf(r, 8)["diceType"] = 4; },
                   kPlainSevenCell, Outcome::FILE_REJECTED},
        CellDamage{"DieCellLevelMissing", [](eng::ValueMap& r) { cellOf(r, 7).erase("diceLevel"); },
                   kColoredThreeCell, Outcome::FILE_REJECTED},
        CellDamage{"DieCellCentreMissing", [](eng::ValueMap& r) { cellOf(r, 7).erase("mid_Point_y"); },
                   kColoredThreeCell, Outcome::FILE_REJECTED},
        CellDamage{"DieCellCentreBeyondFloat", [](eng::ValueMap& r) { cellOf(r, 7)["mid_Point_y"] = 1e300; },
                   kColoredThreeCell, Outcome::FILE_REJECTED},
        CellDamage{"FlagMissing", [](eng::ValueMap& r) { cellOf(r, 3).erase("isAllocated"); }, kEmptyCell,
                   Outcome::FILE_REJECTED},
        CellDamage{"FlagAsText", [](eng::ValueMap& r) { cellOf(r, 3)["isAllocated"] = "false"; }, kEmptyCell,
                   Outcome::FILE_REJECTED},
        CellDamage{"FlagAsTwo", [](eng::ValueMap& r) { cellOf(r, 3)["isAllocated"] = 2; }, kEmptyCell,
                   Outcome::FILE_REJECTED}),
    [](const testing::TestParamInfo<CellDamage>& info) { return std::string(info.param.what); });

// A counter that cannot be read is left unset and the game is still restored, unlike a damaged
// die. An unset counter stays distinct from one that was saved as 0.
TEST(SavedGameCounters, EachIsSetOnlyFromAValueOfItsKind) {
    struct Case {
        const char* key;
        eng::Value value;
        std::optional<int> expected;
    };
    using Field = std::function<std::optional<int>(const SavedGame&)>;
    // Brings the flags into the same optional int as the counters, so that one table serves both:
    // false becomes 0, true becomes 1, and unset stays unset.
    const auto asInt = [](std::optional<bool> flag) { return flag ? std::optional<int>(*flag) : std::nullopt; };
    // Maps a file key to the member it should fill. The two flag readers hold asInt by reference,
    // which works because both live until the test ends.
    const std::map<std::string, Field> fields = {
        {"score", [](const SavedGame& g) { return g.score; }},
        {"totalClearedCell", [](const SavedGame& g) { return g.totalClearedCell; }},
        {"xp", [](const SavedGame& g) { return g.xp; }},
        {"watchVideoChance", [&](const SavedGame& g) { return asInt(g.watchVideoChance); }},
        {"grenadeTutorialShown", [&](const SavedGame& g) { return asInt(g.grenadeTutorialShown); }},
    };
    // Counters take integers from 0 up to the largest int. A negative one, a real such as 4200.0,
    // a text or a boolean leaves the field unset. Flags take a boolean, and 0 is accepted as false
    // while 2 is refused.
    const Case cases[] = {
        {"score", 4200, 4200},          {"score", -3, std::nullopt}, {"score", 0, 0},
        {"score", std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
        {"xp", -1, std::nullopt},       {"xp", 0, 0}, {"totalClearedCell", -40, std::nullopt},
        {"totalClearedCell", std::numeric_limits<int>::min(), std::nullopt},
        {"score", 4200.0, std::nullopt}, {"score", "4200", std::nullopt},
        {"score", eng::Value(), std::nullopt}, {"xp", true, std::nullopt},
        {"totalClearedCell", 3000000000.0, std::nullopt}, {"watchVideoChance", true, 1},
        {"watchVideoChance", 0, 0},     {"watchVideoChance", 2, std::nullopt},
        {"grenadeTutorialShown", "true", std::nullopt}, {"grenadeTutorialShown", false, 0},
    };
    for (const Case& c : cases) {
        eng::ValueMap root = fixedGame().toValueMap();
        // A null value in the table stands for a key that is not in the file, so the entry is
        // erased instead of being set to null.
        if (c.value.isNull()) root.erase(c.key);
        else root[c.key] = c.value;
        const std::optional<SavedGame> read = board::savedGameFromValueMap(root);
        ASSERT_TRUE(read.has_value()) << c.key;
        EXPECT_EQ(fields.at(c.key)(*read), c.expected) << c.key << " = " << c.value.asString();
    }
}

// The board a saved game restores is what the recorder writes as a replay's start: the replay's
// reader must take every score and moves count the saved game takes, and the saved game none that
// the reader refuses.
TEST(SavedGameCounters, AgreeWithTheReplayReader) {
    // The values sit on both sides of zero and at both ends of int, where two separately written
    // range checks would most likely part.
    for (const int value : {std::numeric_limits<int>::min(), -40, -1, 0, 1, 4200, std::numeric_limits<int>::max()}) {
        eng::ValueMap root = fixedGame().toValueMap();
        root["score"] = value;
        root["xp"] = value;
        const std::optional<SavedGame> read = board::savedGameFromValueMap(root);
        ASSERT_TRUE(read.has_value()) << value;
        // Builds the shortest replay this test needs: 36 dots for a board without dice, one tray
        // die, and the same number as score and moves. One parse therefore answers for both
        // fields, and a change of either range shows up below.
        const std::string replay = "pipstacks-replay 1\nseed 1\ndifficulty 50\nboard " + std::string(36, '.') +
                                   "\ntray 1a\nscore " + std::to_string(value) + "\nmoves " + std::to_string(value) + "\n";
        board::ReplayError error;
        const bool isReplayable = board::parseReplay(replay, error).has_value();
        // Compares acceptance and not the numbers: both readers must take the value or both refuse
        // it.
        EXPECT_EQ(read->score.has_value(), isReplayable) << value << ": " << error.describe();
        EXPECT_EQ(read->xp.has_value(), isReplayable) << value << ": " << error.describe();
    }
}

TEST(SavedGameRead, SaysWhyABoardIsRejected) {
    eng::ValueMap root = fixedGame().toValueMap();
    // One absent cell out of 36 is a damaged board, which differs from the last part of this test,
    // where no cell is there at all.
    root.erase("0");
    std::string fault;
    EXPECT_FALSE(board::savedGameFromValueMap(root, &fault).has_value());
    EXPECT_EQ(fault, "cell 0 is missing");
    root = fixedGame().toValueMap();
    // The same string receives the second message, so the reader has to replace the earlier text
    // and not add to it.
    cellOf(root, 7).erase("tag");
    EXPECT_FALSE(board::savedGameFromValueMap(root, &fault).has_value());
    EXPECT_EQ(fault, "cell 7 is damaged and may have held a die");
    // Replaces the whole map, leaving two counters. With no cell entry there is nothing that could
    // have held a die, so the game is read with an empty cell map.
    root = {{"score", 30}, {"xp", 4}};
    const std::optional<SavedGame> noCells = board::savedGameFromValueMap(root);
    ASSERT_TRUE(noCells.has_value()) << "a root without any cell is a board without dice";
    EXPECT_TRUE(noCells->cells.empty());
    EXPECT_EQ(noCells->score, 30);
}

// A tray die is restored from its kind and value; its box is secondary and falls back to the box
// of the key it is stored under.
TEST(SavedGameTrayDice, RestoredOnlyAsADieWithItsOwnBox) {
    struct Case {
        const char* what;
        eng::Value block;
        std::optional<board::SavedTrayDice> expected;
    };
    // Wraps the entries in a Value, so that rows with a dictionary and rows with a number or null
    // fit the same field.
    const auto dice = [](std::initializer_list<std::pair<const std::string, eng::Value>> entries) {
        return eng::Value(eng::ValueMap(entries));
    };
    // A box that is absent, of the other die or a text does not cost the die: {2, 5} without a box
    // becomes a plain five in box 1. Kind and value must both be integers and match: 7 is good for
    // a plain die and refused for a coloured one.
    const Case cases[] = {
        {"whole", dice({{"box", 1}, {"diceType", 1}, {"diceLevel", 3}}), board::SavedTrayDice{1, DICE_TYPE_COLORED, DICE_LEVEL_THREE}},
        {"without box", dice({{"diceType", 2}, {"diceLevel", 5}}), board::SavedTrayDice{1, DICE_TYPE_PLAIN, DICE_LEVEL_FIVE}},
        {"box of the other die", dice({{"box", 2}, {"diceType", 1}, {"diceLevel", 3}}), board::SavedTrayDice{1, DICE_TYPE_COLORED, DICE_LEVEL_THREE}},
        {"box as text", dice({{"box", "1"}, {"diceType", 1}, {"diceLevel", 3}}), board::SavedTrayDice{1, DICE_TYPE_COLORED, DICE_LEVEL_THREE}},
        {"a seven", dice({{"box", 1}, {"diceType", 2}, {"diceLevel", 7}}), board::SavedTrayDice{1, DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN}},
        {"a coloured seven", dice({{"box", 1}, {"diceType", 1}, {"diceLevel", 7}}), std::nullopt},
        {"without kind", dice({{"box", 1}, {"diceLevel", 3}}), std::nullopt},
        {"without value", dice({{"box", 1}, {"diceType", 1}}), std::nullopt},
        {"only a box", dice({{"box", 1}}), std::nullopt},
        {"no die", dice({{"box", 1}, {"diceType", 4}, {"diceLevel", 8}}), std::nullopt},
        {"kind outside", dice({{"box", 1}, {"diceType", 3}, {"diceLevel", 3}}), std::nullopt},
        {"value as real", dice({{"box", 1}, {"diceType", 1}, {"diceLevel", 3.0}}), std::nullopt},
        {"empty dictionary", dice({}), std::nullopt},
        {"not a dictionary", eng::Value(13), std::nullopt},
        {"missing", eng::Value(), std::nullopt},
    };
    for (const Case& c : cases) {
        eng::ValueMap root = fixedGame().toValueMap();
        // As with the counters, null means that the key is taken out of the file.
        if (c.block.isNull()) root.erase("block1");
        else root["block1"] = c.block;
        const std::optional<SavedGame> read = board::savedGameFromValueMap(root);
        ASSERT_TRUE(read.has_value()) << c.what;
        EXPECT_EQ(read->block1, c.expected) << c.what;
        // Damage to one tray die must not reach the other, so block2 is compared in all rows, the
        // refused ones included.
        EXPECT_EQ(read->block2, fixedGame().block2) << c.what;
    }
    eng::ValueMap root = fixedGame().toValueMap();
    // The table above touches block1 alone, where a constant default of 1 would pass as well. Here
    // the box has to follow from the key.
    root["block2"] = dice({{"diceType", 1}, {"diceLevel", 6}});
    EXPECT_EQ(board::savedGameFromValueMap(root)->block2, (board::SavedTrayDice{2, DICE_TYPE_COLORED, DICE_LEVEL_SIX}))
        << "the right die's default box is 2";
}

TEST(SavedGameRead, AnEmptyRootIsAnEmptyGame) {
    const std::optional<SavedGame> read = board::savedGameFromValueMap({});
    ASSERT_TRUE(read.has_value());
    // Compared with a default-built game, so no counter or tray die may be filled in with a
    // made-up value.
    EXPECT_EQ(*read, SavedGame{});
    // An empty dictionary is a game, but text that is no property list and a root of another kind
    // are not. The caller can thus tell a file without content from one that cannot be read.
    EXPECT_FALSE(board::savedGameFromPlistText("not a property list").has_value());
    EXPECT_FALSE(board::savedGameFromPlistText("<plist><array/></plist>").has_value()) << "the root must be a dictionary";
}

TEST(SavedGameRoundTrip, ManyRandomGamesComeBackAsTheyWereWritten) {
    constexpr int kGames = 400;
    // The generator's sequence for a given seed is set by the C++ standard, so a failing round
    // number can be run again.
    std::mt19937 random(20260611);
    for (int round = 0; round < kGames; ++round) {
        const SavedGame game = saved_game_test::randomGame(random);
        // Unlike the damage cases, this goes through the written text, so centres and counters
        // must survive being printed and parsed with no loss at all.
        const std::optional<std::string> text = eng::plist::write(eng::Value(game.toValueMap()));
        ASSERT_TRUE(text.has_value());
        const std::optional<SavedGame> read = board::savedGameFromPlistText(*text);
        ASSERT_TRUE(read.has_value()) << "round " << round;
        ASSERT_EQ(*read, game) << "round " << round;
    }
}

// Whatever a file holds, reading it never fails hard, and what it gives is a board the scene can show.
TEST(SavedGameRead, ScrambledFilesGiveSoundBoardsOrNothing) {
    constexpr int kRounds = 3000;
    std::mt19937 random(77);
    // Mixes wrong kinds with numbers just outside a range. 1e39 is finite as a double but beyond
    // the largest float, about 3.4e38, and 3000000000.0 is beyond the largest int, 2147483647.
    const eng::Value oddValues[] = {eng::Value(),   -1,           36,   8,     4,    0,      1,    2,
                                    7.0,            kNaN,         1e39, -1e39, true, false,  "7",  "",
                                    eng::ValueVector{}, eng::ValueMap{}, 3000000000.0, std::numeric_limits<int>::min()};
    const char* keys[] = {"tag", "mid_Point_x", "mid_Point_y", "isAllocated", "diceType", "diceLevel", "specialFeature"};
    // Both bounds are included, hence the "- 1" on the sizes. Cells from -1 to 37 also hit keys on
    // either side of the grid's 0 to 35.
    std::uniform_int_distribution<int> pickCell(-1, 37), pickKey(0, std::size(keys) - 1),
        pickValue(0, std::size(oddValues) - 1), damages(1, 4);
    int rejected = 0;
    for (int round = 0; round < kRounds; ++round) {
        eng::ValueMap root = saved_game_test::randomGame(random).toValueMap();
        for (int n = damages(random); n > 0; --n) {
            eng::Value& entry = root[std::to_string(pickCell(random))];
            // When the entry is no dictionary, an odd draw, 10 of the 20 possible, turns it into
            // an empty one, which then gets a single field below. This yields cells with nearly
            // everything gone, next to cells that are no dictionaries.
            if (entry.getType() != Type::MAP && pickValue(random) % 2) entry = eng::ValueMap{};
            if (entry.getType() == Type::MAP) entry.asValueMap()[keys[pickKey(random)]] = oddValues[pickValue(random)];
            else entry = oddValues[pickValue(random)];
        }
        const std::optional<SavedGame> read = board::savedGameFromValueMap(root);
        // Refusal is a valid answer to a scrambled file; the promises below concern the games that
        // are handed out.
        if (!read) {
            ++rejected;
            continue;
        }
        // What the scene may rely on after a read: indexes within the grid, a tag equal to the
        // index, finite centres, and a flag that agrees with the die.
        for (const auto& [index, cell] : read->cells) {
            ASSERT_TRUE(board::isValidCellIndex(index));
            ASSERT_EQ(cell.tag, index);
            ASSERT_TRUE(std::isfinite(cell.midPointX) && std::isfinite(cell.midPointY));
            if (cell.isAllocated) ASSERT_TRUE(board::isPlayableDice(cell.diceType, cell.diceLevel));
            else ASSERT_TRUE(cell.diceType == DICE_TYPE_NONE && cell.diceLevel == DICE_LEVEL_NONE);
        }
    }
    // Both bounds guard the test itself. If nothing were rejected the damage would be too mild,
    // and if all were, the loop above would never have checked a cell.
    EXPECT_GT(rejected, 0);
    EXPECT_LT(rejected, kRounds);
}

}  // namespace
