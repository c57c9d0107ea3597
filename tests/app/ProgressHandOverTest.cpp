/*
 * Checks how a hand-over, a JSON text with cells, counters and two tray dice, becomes a
 * `SavedGame`, and how the import puts it in place of the player's own saved game. The helpers at
 * the top build the JSON for a cell and the matching expected value, so the two must stay in step.
 * The parse tests call `parseHandOver` directly, with hand-made cases and with randomly damaged
 * text. The import tests leave text in the user defaults, run `importHandOver` and compare the
 * result code, the saved file and the text left in the store.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>

#include "GameTestFixture.h"
#include "app/ProgressHandOver.h"
#include "board/SavedGameFile.h"
#include "core/StoredKeys.h"

namespace {

using board::SavedGame;

// One cell member of a hand-over: a die when `type` and `level` name one, else an empty cell.
std::string cellJson(int index, int isAllocated, int type, int level, const std::string& extra = "") {
    // Cells are numbered row by row, six to a row, with centres 122 apart starting at 61. Index 35
    // gives column 5, row 5 and centre (671, 671); index 7 gives (183, 183).
    const int column = index % 6, row = index / 6;
    return "\"id_" + std::to_string(index) + "\":{\"tag\":" + std::to_string(index) +
           ",\"mid_Point_x\":" + std::to_string(61 + 122 * column) + ".0,\"mid_Point_y\":" + std::to_string(61 + 122 * row) +
           ",\"isAllocated\":" + std::to_string(isAllocated) + ",\"diceType\":" + std::to_string(type) +
           ",\"diceLevel\":" + std::to_string(level) + ",\"specialFeature\":2" + extra + "}";
}
// The defaults, type 1 and level 3, are the numbers behind the defaults of `dieCell`, so
// `dieJson(i)` and `dieCell(i)` describe the same cell.
std::string dieJson(int index, int type = 1, int level = 3) { return cellJson(index, 1, type, level); }
// Type 4 and level 8 are the numbers for no die; they are read as `DICE_TYPE_NONE` and
// `DICE_LEVEL_NONE`.
std::string emptyJson(int index) { return cellJson(index, 0, 4, 8); }

// The closing 2 is the special feature that `cellJson` writes. Changing one without the other
// breaks the comparisons.
board::SavedCell dieCell(int index, DICE_TYPE type = DICE_TYPE_COLORED, DICE_LEVEL level = DICE_LEVEL_THREE) {
    const GameGridCell fresh = board::makeFreshCell(index % 6, index / 6);
    return {index, fresh.midPoint.x, fresh.midPoint.y, true, type, level, 2};
}

// The saved game holds every cell: those a hand-over leaves out are the empty cells of a fresh grid.
std::map<int, board::SavedCell> freshCells() {
    std::map<int, board::SavedCell> cells;
    for (const auto& [index, cell] : board::makeFreshGrid()) cells[index] = board::SavedCell::fromGridCell(cell);
    return cells;
}

TEST(HandOverParse, CellsZeroAndThirtyFiveOnly) {
    // Takes the first and last valid index together with two beyond the grid. The extra members
    // are well-formed cells, so only their index can keep them out.
    const std::optional<SavedGame> game = parseHandOver(
        "{" + dieJson(0) + "," + dieJson(35, 2, 7) + "," + dieJson(36) + "," + dieJson(40) +
        ",\"score\":350,\"block1\":{\"box\":1,\"diceType\":2,\"diceLevel\":4}}");
    ASSERT_TRUE(game.has_value());
    SavedGame expected;
    expected.cells = freshCells();
    expected.cells[0] = dieCell(0);
    expected.cells[35] = dieCell(35, DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN);
    expected.score = 350;
    // The text names neither cleared cells nor experience. A counter that is absent becomes 0, not
    // an unset value.
    expected.totalClearedCell = 0;
    expected.xp = 0;
    expected.block1 = board::SavedTrayDice{1, DICE_TYPE_PLAIN, DICE_LEVEL_FOUR};
    EXPECT_EQ(*game, expected) << "members for 36 and beyond are not cells; the cells left out are empty; a "
                                  "missing block stays missing";
}

TEST(HandOverParse, WhatYieldsABoardAndWhatDoesNot) {
    struct Case {
        const char* what;
        std::string json;
        bool isBoard;
    };
    // The outer object counts as the first level, so `depth - 1` arrays are added inside it.
    // `nestedTo(32)` has 31 arrays and is accepted; one more is refused.
    const auto nestedTo = [](int depth) {
        std::string json = "{" + dieJson(0) + ",\"deep\":";
        for (int i = 1; i < depth; ++i) json += "[";
        for (int i = 1; i < depth; ++i) json += "]";
        return json + "}";
    };
    // One well-formed cell, even an empty one, is enough for a board, while one damaged die
    // refuses the whole text. A missing number is read as 0, so a die without a tag passes at
    // `id_0`, where 0 is the right tag, and fails at `id_5`. 3000000000 exceeds the 32-bit maximum
    // of 2147483647. The byte C3 opens a two-byte UTF-8 sequence that 28 cannot continue. The
    // padding alone is 1048576 bytes, so the last text is a little over 1 MiB.
    const Case cases[] = {
        {"empty text", "", false},
        {"an empty object", "{}", false},
        {"no cells, only score and block1", "{\"score\":5,\"block1\":{\"box\":1,\"diceType\":1,\"diceLevel\":2}}", false},
        {"invalid JSON", "{" + dieJson(0) + ",", false},
        {"an array", "[" + std::string("{") + dieJson(0) + "}]", false},
        {"a cell that is not an object", "{\"id_3\":7}", false},
        {"one empty cell", "{" + emptyJson(3) + "}", true},
        {"a die cell", "{" + dieJson(12) + "}", true},
        {"tag as 2.0 on a die", "{\"id_2\":{\"tag\":2.0,\"isAllocated\":1,\"diceType\":1,\"diceLevel\":3}}", false},
        {"tag beyond int", "{\"id_2\":{\"tag\":3000000000,\"isAllocated\":1,\"diceType\":1,\"diceLevel\":3}}", false},
        {"flag as a JSON boolean", "{\"id_2\":{\"tag\":2,\"isAllocated\":true,\"diceType\":1,\"diceLevel\":3}}", false},
        {"die kind as text", "{\"id_2\":{\"tag\":2,\"isAllocated\":1,\"diceType\":\"1\",\"diceLevel\":3}}", false},
        {"centre as text", "{\"id_2\":{\"tag\":2,\"isAllocated\":1,\"diceType\":1,\"diceLevel\":3,\"mid_Point_x\":\"x\"}}", false},
        {"members missing read as 0", "{\"id_0\":{\"isAllocated\":1,\"diceType\":1,\"diceLevel\":3}}", true},
        {"a die cell without its tag", "{\"id_5\":{\"isAllocated\":1,\"diceType\":1,\"diceLevel\":3}}", false},
        {"allocated without a die", "{" + cellJson(4, 1, 4, 8) + "}", false},
        {"invalid UTF-8", "{" + dieJson(0) + ",\"name\":\"\xC3\x28\"}", false},
        {"nested to the limit", nestedTo(32), true},
        {"nested deeper", nestedTo(33), false},
        {"too large", "{" + dieJson(0) + ",\"pad\":\"" + std::string(1024 * 1024, 'x') + "\"}", false},
    };
    for (const Case& c : cases) EXPECT_EQ(parseHandOver(c.json).has_value(), c.isBoard) << c.what;
}

TEST(HandOverParse, MembersOfTheWrongTypeCostOnlyWhatTheyMust) {
    const std::string cells = dieJson(7) + "," + emptyJson(3);
    struct Case {
        const char* what;
        std::string json;
        std::function<void(SavedGame&)> change;
    };
    // The expected game for `cells` with nothing else given. Cell 3 is written out because the
    // hand-over supplies it, special feature included: its centre is 61 + 122 * 3 = 427 across and
    // 61 up. Each case starts from a new copy and changes only what its damaged member costs.
    const auto base = [&] {
        SavedGame game;
        game.cells = freshCells();
        game.cells[7] = dieCell(7);
        game.cells[3] = board::SavedCell{3, 427, 61, false, DICE_TYPE_NONE, DICE_LEVEL_NONE, 2};
        game.score = 0;
        game.totalClearedCell = 0;
        game.xp = 0;
        return game;
    };
    // A counter that is present but unusable (text, 2.0, below 0) ends up unset, unlike an absent
    // one, which is 0. An empty cell with an unreadable kind costs only that cell, where a die
    // would cost the board. A tray block without `box` takes the number from its own name, 1 or 2;
    // without a usable level it is left out and the board stays. The integer centre 183 equals the
    // 183.0 that `cellJson` writes.
    const Case cases[] = {
        {"a sound board", "{" + cells + "}", [](SavedGame&) {}},
        {"score as text", "{" + cells + ",\"score\":\"12\"}", [](SavedGame& g) { g.score.reset(); }},
        {"score as 2.0", "{" + cells + ",\"score\":2.0}", [](SavedGame& g) { g.score.reset(); }},
        {"score below 0", "{" + cells + ",\"score\":-40}", [](SavedGame& g) { g.score.reset(); }},
        {"cleared cells below 0", "{" + cells + ",\"totalClearedCell\":-1}", [](SavedGame& g) { g.totalClearedCell.reset(); }},
        {"cleared cells given", "{" + cells + ",\"totalClearedCell\":44}", [](SavedGame& g) { g.totalClearedCell = 44; }},
        {"an empty cell with a kind as text",
         "{" + dieJson(7) + ",\"id_3\":{\"tag\":3,\"isAllocated\":0,\"diceType\":\"4\",\"diceLevel\":8}}",
         [](SavedGame& g) {
             g.cells[3] = board::SavedCell::fromGridCell(board::makeFreshCell(3, 0));  // read as a fresh empty cell
         }},
        {"centre as an integer",
         "{\"id_7\":{\"tag\":7,\"mid_Point_x\":183,\"mid_Point_y\":183,\"isAllocated\":1,\"diceType\":1,"
         "\"diceLevel\":3,\"specialFeature\":2}," + emptyJson(3) + "}",
         [](SavedGame&) {}},
        {"block1 without box", "{" + cells + ",\"block1\":{\"diceType\":1,\"diceLevel\":6}}",
         [](SavedGame& g) { g.block1 = board::SavedTrayDice{1, DICE_TYPE_COLORED, DICE_LEVEL_SIX}; }},
        {"block2 without box", "{" + cells + ",\"block2\":{\"diceType\":2,\"diceLevel\":1}}",
         [](SavedGame& g) { g.block2 = board::SavedTrayDice{2, DICE_TYPE_PLAIN, DICE_LEVEL_ONE}; }},
        {"block1 without a value", "{" + cells + ",\"block1\":{\"box\":1,\"diceType\":1}}", [](SavedGame&) {}},
        {"block1 not an object", "{" + cells + ",\"block1\":3}", [](SavedGame&) {}},
        {"block1 value as 3.0", "{" + cells + ",\"block1\":{\"box\":1,\"diceType\":1,\"diceLevel\":3.0}}", [](SavedGame&) {}},
    };
    for (const Case& c : cases) {
        SavedGame expected = base();
        c.change(expected);
        EXPECT_EQ(parseHandOver(c.json), expected) << c.what;
    }
}

TEST(HandOverParse, ScrambledTextGivesASoundBoardOrNothing) {
    constexpr int kRounds = 3000;
    const std::string handOver = "{" + dieJson(0) + "," + emptyJson(1) + "," + dieJson(35, 2, 7) +
                              ",\"score\":12,\"totalClearedCell\":3,\"block1\":{\"box\":1,\"diceType\":1,\"diceLevel\":2}}";
    // Mostly characters with a meaning in JSON, so that edits often hit its structure, plus bytes
    // that are invalid in UTF-8 and a zero byte.
    const char bytes[] = "{}[]\",:0123456789.-eE \\\x80\xff\x00tfn";
    // The fixed seed repeats the same edits on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(31);
    // The upper bound is inclusive. `sizeof bytes - 1` is the index of the array's terminating
    // zero, which can therefore be picked as well.
    std::uniform_int_distribution<int> pickByte(0, sizeof bytes - 1), edits(1, 6);
    int boards = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::string text = handOver;
        for (int n = edits(random); n > 0; --n) {
            std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
            // Bytes are overwritten, not inserted or removed, so the length stays the same and the
            // range of `at` is not empty. Two edits may hit the same place.
            text[at(random)] = bytes[pickByte(random)];
        }
        const std::optional<SavedGame> game = parseHandOver(text);
        if (!game) continue;
        ++boards;
        // Whatever survives the parser must hold these rules: there are cells, each index lies on
        // the grid, each tag equals its index, and an allocated cell holds a die that can be
        // played.
        ASSERT_FALSE(game->cells.empty());
        for (const auto& [index, cell] : game->cells) {
            ASSERT_TRUE(board::isValidCellIndex(index));
            ASSERT_EQ(cell.tag, index);
            if (cell.isAllocated) {
                ASSERT_TRUE(board::isPlayableDice(cell.diceType, cell.diceLevel));
            }
        }
    }
    // Guards the loop itself: if every edited text were refused, none of the checks above would
    // have run.
    EXPECT_GT(boards, 0) << "some edits leave a board";
}

// The import as the loading screen runs it, against the player's own saved game.
class HandOverImport : public gametest::GameTest {
protected:
    // The base set-up comes first. The score of 77 differs from the 9 in the hand-over, so it is
    // clear which of the two games is in the file.
    void SetUp() override {
        GameTest::SetUp();
        board::SavedCounters counters;
        counters.score = 77;
        playersGame = SavedGame::fromBoard(board::makeFreshGrid(), counters, {1, DICE_TYPE_COLORED, DICE_LEVEL_ONE},
                                           {2, DICE_TYPE_COLORED, DICE_LEVEL_TWO});
    }
    eng::UserDefault& store() { return eng::UserDefault::getInstance(); }
    std::string storedText() { return store().getStringForKey(keys::kProgressJson, "<none>"); }

    SavedGame playersGame;
};

TEST_F(HandOverImport, KeepsThePlayersGameUnlessTheHandOverIsABoard) {
    struct Case {
        const char* what;
        std::string json;
        HandOverResult result;
        bool isReplaced;
    };
    const std::string handOver = "{" + dieJson(0) + "," + dieJson(35) + ",\"score\":9}";
    const Case cases[] = {
        {"no cells", "{\"score\":5,\"block1\":{\"diceType\":1,\"diceLevel\":2}}", HandOverResult::REJECTED, false},
        {"invalid JSON", "{\"id_0\":", HandOverResult::REJECTED, false},
        {"a damaged die", "{\"id_0\":{\"tag\":0,\"isAllocated\":1,\"diceType\":9,\"diceLevel\":3}}",
         HandOverResult::REJECTED, false},
        {"a board", handOver, HandOverResult::IMPORTED, true},
    };
    for (const Case& c : cases) {
        board::SavedGameFile file;
        // Written again for each case, so that the outcome does not depend on what the case before
        // left in the file.
        ASSERT_TRUE(file.write(playersGame));
        store().setStringForKey(keys::kProgressJson, c.json);
        EXPECT_EQ(importHandOver(store(), file), c.result) << c.what;
        // A replaced game must equal what the parser makes of the same text; otherwise the
        // player's game must still be there in full.
        EXPECT_EQ(file.read(), c.isReplaced ? parseHandOver(c.json) : std::optional(playersGame)) << c.what;
        EXPECT_EQ(storedText(), "") << c.what << ": the same text is never read twice";
        // No temporary of the saved game may remain beside it, whether the import wrote a new game
        // or refused the text.
        EXPECT_TRUE(eng::testing::namesStartingWith(file.getFolderPath(), "GameSloat_1.plist.tmp-").empty()) << c.what;
    }
}

TEST_F(HandOverImport, WithNothingWaitingNoFileIsTouched) {
    board::SavedGameFile file;
    // The key has not been set yet here; further down it is set but holds no text. Both count as
    // nothing waiting.
    EXPECT_EQ(importHandOver(store(), file), HandOverResult::NONE);
    // Checked before the first write, which creates the folder itself and would hide one made by
    // the import.
    EXPECT_FALSE(file.hasFolder());
    ASSERT_TRUE(file.write(playersGame));
    const std::string before = gametest::readRaw(file.getPath());
    store().setStringForKey(keys::kProgressJson, "");
    EXPECT_EQ(importHandOver(store(), file), HandOverResult::NONE);
    EXPECT_EQ(gametest::readRaw(file.getPath()), before);
}

TEST_F(HandOverImport, ABoardThatCannotBeWrittenWaitsForTheNextStart) {
    board::SavedGameFile file;
    // A plain file under the folder's name makes creating the folder fail, whatever rights the
    // test runs with.
    gametest::writeRaw(writable() + "GamesData", "a file where the folder belongs");
    const std::string json = "{" + dieJson(4) + "}";
    store().setStringForKey(keys::kProgressJson, json);
    EXPECT_EQ(importHandOver(store(), file), HandOverResult::WRITE_FAILED);
    // A failed write keeps the text for another try, whereas refused text is cleared: its content
    // would fail again, while the disk may recover.
    EXPECT_EQ(storedText(), json);
}

}  // namespace
