// The rules of a move without pictures: what a move is allowed, what a merge, a chain and a blast
// leave, and that the new tray die is drawn where the board draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "CaseName.h"
#include "board/MoveRules.h"
#include "eng/Random.h"

namespace {

using board::BoardMove;
using board::BoardState;

// The cell is added to the message because a failure inside a fill would not otherwise tell which
// cell refused the die.
void put(BoardState& board, int cell, DICE_LEVEL level, DICE_TYPE type = DICE_TYPE_COLORED) {
    ASSERT_TRUE(board::placeDiceOnCell(board.cells, cell, type, level)) << cell;
}

/// Fills every cell but `except` with dice that cannot merge (a checkerboard of ones and twos).
void fillAllBut(BoardState& board, std::initializer_list<int> except) {
    for (int cell = 0; cell < board::kCellCount; ++cell) {
        // Cells already taken are passed over too, so dice a test has placed before stay as they
        // are.
        if (std::find(except.begin(), except.end(), cell) != except.end() || board.cells[cell].isAllocated) continue;
        // Neighbours across a side differ by one in column or row, so the sum changes parity and
        // the levels differ. With six columns, cell 14 is column 2, row 2, sum 4: a one. Cells 15
        // and 20 have the sum 5: twos.
        const int column = cell % board::kGridColumns, row = cell / board::kGridColumns;
        put(board, cell, (column + row) % 2 == 0 ? DICE_LEVEL_ONE : DICE_LEVEL_TWO,
            row % 2 == 0 ? DICE_TYPE_COLORED : DICE_TYPE_PLAIN);
    }
}

// setUp runs after the test has given the board 1000 coins and a four and a five in the tray, so a
// case names only what it needs to be different.
struct AllowCase {
    const char* what;
    std::function<void(BoardState&)> setUp;
    BoardMove move;
    bool isPlayed;
};

class MoveAllowed : public ::testing::TestWithParam<AllowCase> {};

TEST_P(MoveAllowed, TheRulesTakeOrRefuseTheMove) {
    const AllowCase& c = GetParam();
    // A move that is played may draw a new die; the seed keeps that draw the same on each run.
    eng::random::seed(4);
    BoardState board;
    board.coins = 1000;
    board.tray[0] = {DICE_TYPE_COLORED, DICE_LEVEL_FOUR};
    board.tray[1] = {DICE_TYPE_PLAIN, DICE_LEVEL_FIVE};
    c.setUp(board);
    // Taken after setUp, because a setUp may itself play on the board, as the continue does. Only
    // what the move changes is to be compared.
    const BoardState before = board;
    const board::MoveOutcome outcome = board::playMove(board, c.move);
    EXPECT_EQ(outcome.isPlayed, c.isPlayed) << c.what;
    // A refused move must leave no trace: no price paid, no move counted, no cell filled or
    // emptied. What a played move does is left to the tests below.
    if (!c.isPlayed) {
        EXPECT_EQ(board.coins, before.coins) << c.what;
        EXPECT_EQ(board.moves, before.moves) << c.what;
        EXPECT_EQ(board::countEmptyCells(board.cells), board::countEmptyCells(before.cells)) << c.what;
    }
}

// The second value is the tray box, counted from 1, so box 1 plays tray[0]; the third is the cell.
// A throw has no cell and carries -1, while the grenade and the tap carry 0 for the box.
const BoardMove kPlace{BoardMove::Kind::PLACE, 1, 14};
const BoardMove kTrash{BoardMove::Kind::TRASH, 2, -1};
const BoardMove kGrenade{BoardMove::Kind::GRENADE, 0, 20};
const BoardMove kClear{BoardMove::Kind::CLEAR, 0, 20};
auto noSetUp = [](BoardState&) {};
auto dieOn20 = [](BoardState& b) { put(b, 20, DICE_LEVEL_THREE); };
auto fullGrid = [](BoardState& b) {
    fillAllBut(b, {});
    // Filling the cells directly does not go through a move, so the flag that the grid is full has
    // to be set by hand.
    b.isFull = true;
};
// Leaves the board right after the continue: the grid is still crowded and the taps are due, which
// is why placing and the grenade are refused in the cases that use it.
auto continued = [](BoardState& b) {
    fillAllBut(b, {});
    b.isFull = true;
    ASSERT_TRUE(board::continueGame(b).isPlayed);
};
auto coins = [](int amount, std::function<void(BoardState&)> more) {
    return [amount, more](BoardState& b) {
        // The other set-up runs first, so the amount given here has the last word. Both values are
        // captured by copy, since the returned function is called long after coins() has returned.
        more(b);
        b.coins = amount;
    };
};

// The cases come in pairs around each limit: 100 and 99 coins for a throw, 200 and 199 for a
// grenade. Box 3 and cell 36 are the first numbers past the two boxes and the cells 0 to 35.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveAllowed,
    ::testing::Values(AllowCase{"a die on an empty cell", noSetUp, kPlace, true},
                      AllowCase{"a die on a taken cell", [](BoardState& b) { put(b, 14, DICE_LEVEL_SIX); }, kPlace, false},
                      AllowCase{"a die from a box that is no box", noSetUp, {BoardMove::Kind::PLACE, 3, 14}, false},
                      AllowCase{"a die off the grid", noSetUp, {BoardMove::Kind::PLACE, 1, 36}, false},
                      AllowCase{"a die on a full grid", fullGrid, {BoardMove::Kind::PLACE, 1, 0}, false},
                      AllowCase{"a throw with 100 coins", coins(100, noSetUp), kTrash, true},
                      AllowCase{"a throw with 99 coins", coins(99, noSetUp), kTrash, false},
                      AllowCase{"a throw on a full grid", fullGrid, kTrash, false},
                      AllowCase{"a grenade with 200 coins", coins(200, dieOn20), kGrenade, true},
                      AllowCase{"a grenade with 199 coins", coins(199, dieOn20), kGrenade, false},
                      AllowCase{"a grenade on an empty cell", noSetUp, kGrenade, false},
                      AllowCase{"a grenade once the grid is full", fullGrid, kGrenade, false},
                      AllowCase{"a die while the continue's taps are due", continued, {BoardMove::Kind::PLACE, 1, 0}, false},
                      AllowCase{"a grenade while the continue's taps are due", continued, kGrenade, false},
                      AllowCase{"a tap after the continue", continued, kClear, true},
                      AllowCase{"a tap without a continue", dieOn20, kClear, false},
                      AllowCase{"a tap on an empty cell", [](BoardState& b) {
                                    fillAllBut(b, {});
                                    b.isFull = true;
                                    board::continueGame(b);
                                    // The first tap empties cell 20 with further taps still due,
                                    // so the second is refused for the empty cell and not for want
                                    // of a continue.
                                    board::clearDiceByTap(b, 20);
                                }, kClear, false}),
    casename::ByWhat());

TEST(MoveRules, TheContinueComesOnceAGameAndEndsAfterSevenTaps) {
    BoardState board;
    fillAllBut(board, {});
    board.isFull = true;
    BoardState notFull;
    EXPECT_FALSE(board::continueGame(notFull).isPlayed) << "no continue before the grid is full";
    ASSERT_TRUE(board::continueGame(board).isPlayed);
    EXPECT_FALSE(board.isFull);
    // Each tap goes to a cell of its own, because a tap on an emptied cell would be refused and
    // not counted.
    for (int tap = 0; tap < board::kTapToClearDice; ++tap) EXPECT_TRUE(board::clearDiceByTap(board, tap).isPlayed) << tap;
    EXPECT_EQ(board.tapToClearLeft, 0);
    EXPECT_EQ(board::countEmptyCells(board.cells), board::kTapToClearDice);
    // Cell 0 was emptied by the first tap, and placing is allowed again only because no tap is due
    // any more.
    EXPECT_TRUE(board::playDiceAt(board, 1, 0).isPlayed) << "the game goes on";
    fillAllBut(board, {});
    board.isFull = true;
    // The grid is full and flagged as before, so the refusal can come only from the continue
    // already used.
    EXPECT_FALSE(board::continueGame(board).isPlayed) << "the second full grid ends the game";
}

TEST(MoveRules, AChainMultipliesItsMergesAndTheNewDieIsDrawnBeforeTheRaise) {
    // Two ones beside the drop, two twos beside those: 3 ones make a two, 3 twos make a three.
    BoardState board;
    // The same difficulty is handed to the expected draw below; with another value the two draws
    // could part.
    board.difficulty = 45;
    put(board, 13, DICE_LEVEL_ONE);
    put(board, 15, DICE_LEVEL_ONE);
    put(board, 8, DICE_LEVEL_TWO);
    put(board, 2, DICE_LEVEL_TWO);
    board.tray[0] = {DICE_TYPE_COLORED, DICE_LEVEL_ONE};
    // The new die comes from the grid with the ones taken off and the placed one not yet raised.
    BoardState drawnFrom = board;
    // The lambda is run before the call is entered, so the merge is found with the die already on
    // 14. Only the first merge is taken off: the twos on 8 and 2 are still counted when the new
    // die is drawn.
    board::takeMergedDiceOff(drawnFrom.cells, *[&] {
        board::placeDiceOnCell(drawnFrom.cells, 14, DICE_TYPE_COLORED, DICE_LEVEL_ONE);
        return board::findMerge(drawnFrom.cells, 14);
    }());
    eng::random::seed(99);
    const board::DrawnDice expected = board::drawNewDice(board::getDiceDetailsInGrid(drawnFrom.cells), false, DICE_TYPE_NONE,
                                                         DICE_LEVEL_NONE, 45);
    // Seeded anew so the move starts from the same random state as the expected draw. Any other
    // draw made earlier in the move would shift the result.
    eng::random::seed(99);
    const board::MoveOutcome outcome = board::playDiceAt(board, 1, 14);
    // Three ones score 3 and three twos score 6. The sum of 9 is multiplied by the number of
    // merges, 2, which gives 18.
    EXPECT_EQ(outcome.mergeScores, (std::vector<int>{3, 6}));
    EXPECT_EQ(outcome.gain.points, 2 * 9);
    EXPECT_EQ(outcome.gain.comboText, "2 x 9");
    EXPECT_EQ(board.score, 18);
    EXPECT_EQ(board.cells[14].diceLevel, DICE_LEVEL_THREE);
    // Of the five dice only the one on 14 is left, raised twice.
    EXPECT_EQ(board::countEmptyCells(board.cells), board::kCellCount - 1);
    EXPECT_EQ(board.tray[0].type, expected.type);
    EXPECT_EQ(board.tray[0].level, expected.level);
    EXPECT_EQ(outcome.highestMade, DICE_LEVEL_THREE);
    // The move counts once, and so does its experience, however many merges it sets off.
    EXPECT_EQ(board.moves, 1);
    EXPECT_EQ(board.xp, 1);
}

TEST(MoveRules, ThreeSevensBlowAwayAndEndTheChain) {
    BoardState board;
    put(board, 0, DICE_LEVEL_SEVEN, DICE_TYPE_PLAIN);
    put(board, 2, DICE_LEVEL_SEVEN, DICE_TYPE_PLAIN);
    board.tray[1] = {DICE_TYPE_PLAIN, DICE_LEVEL_SEVEN};
    // Box 2 is tray[1], and cell 1 closes the gap between the two sevens.
    const board::MoveOutcome outcome = board::playDiceAt(board, 2, 1);
    EXPECT_EQ(outcome.sevensBlasted, 1);
    // Three sevens score 21, and with a single merge the multiplier is 1, so the board's score is
    // 21 as well.
    EXPECT_EQ(outcome.mergeScores, (std::vector<int>{21}));
    EXPECT_EQ(board.score, 21);
    // Unlike other merges, the blast leaves no die on the played cell.
    EXPECT_EQ(board::countEmptyCells(board.cells), board::kCellCount);
}

TEST(MoveRules, APreviewDrawsNothingAndLeavesTheTray) {
    BoardState board;
    eng::random::seed(5);
    board::drawTray(board);
    // Copied after the tray is drawn, since that uses random numbers itself. Equal engine states
    // afterwards prove that the preview took none.
    const std::mt19937 before = eng::random::engine();
    const board::DrawnDice held = board.tray[0];
    EXPECT_TRUE(board::previewDiceAt(board, 1, 7).isPlayed);
    EXPECT_TRUE(eng::random::engine() == before);
    EXPECT_EQ(board.tray[0].level, held.level);
    // The preview does place the die on the board it is given, so a caller who wants to keep a
    // board must hand over a copy.
    EXPECT_TRUE(board.cells[7].isAllocated);
}

}  // namespace
